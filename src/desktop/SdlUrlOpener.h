#pragma once

#include "platform/host/UrlOpener.h"

namespace platform {
class Log;
}

namespace desktop {

// Opens web addresses in the desktop's browser through SDL (no shell in between). OpenURL hands it only
// what IsWebAddress accepts; it checks again, as it is the last step before another program.
class SdlUrlOpener : public platform::UrlOpener {
public:
    explicit SdlUrlOpener(platform::Log& log) : log_(log) {}
    void Open(const std::string& url) override;

private:
    platform::Log& log_;
};

}  // namespace desktop
