/*
 * Returns a reference to LocalText2's static string, not a copy.
 */
#include "app/DevTools.h"
#include "publisher/LocalText.h"

namespace app {

const std::string& MetLabelKeys() { return LocalText2::xx; }

}  // namespace app
