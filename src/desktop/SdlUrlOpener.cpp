/*
 * Checks that a text is a web address and hands it to SDL, logging refusals, the address opened
 * and SDL's failures.
 */
#include "desktop/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/log/Log.h"

namespace desktop {

void SdlUrlOpener::Open(const std::string& url) {
    if (!platform::IsWebAddress(url)) {
        log_.Error("not a web address, not opened: \"" + url + "\"");
        return;
    }
    log_.Info("open URL: " + url);
    if (SDL_OpenURL(url.c_str()) != 0) log_.Error("the browser did not open " + url + ": " + SDL_GetError());
}

}  // namespace desktop
