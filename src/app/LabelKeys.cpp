#include "app/DevTools.h"

namespace app {

// The labels' record of the keys they met lives with the label components of src/publisher
// (LocalText2::xx); until that folder is part of the build there is none, and nothing is met.
const std::string& MetLabelKeys() {
    static const std::string none;
    return none;
}

}  // namespace app
