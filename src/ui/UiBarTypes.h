#pragma once

namespace platform {
class Registry;
}

// UIController, UIControllerLink and Blinker, with the fields and methods content may name.
void RegisterUiBarTypes(platform::Registry& registry);
