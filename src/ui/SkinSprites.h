#pragma once

// The sprites that code puts on images by name, where no template or table names them: the content
// check asks the sheets for them and the art generator draws them. Nothing but the standard library,
// so the generator can read it too.

#include <array>
#include <string_view>

namespace ui::skin {

inline constexpr char SHEET[] = "img/ui";
inline constexpr char ITEM_USE[] = "item_button_use";  // the inventory's "Use" button in use mode
inline constexpr char ITEM_BACK[] = "item_back";       // the same button in combine mode
inline constexpr char HINT_THINKING[] = "hint_thinking";  // a hint entry not bought yet
inline constexpr char HINT_CLEARED[] = "hint_cleared";    // a bought one

struct CodeSprite {
    std::string_view sheet, sprite;
    std::string_view user;  // the component that asks for it
    std::string_view templ;  // the template it lives in: content without it never asks
};

inline constexpr std::array CODE_SPRITES = {
    CodeSprite{SHEET, ITEM_USE, "ItemScript", "Prefab/ItemPop"},
    CodeSprite{SHEET, ITEM_BACK, "ItemScript", "Prefab/ItemPop"},
    CodeSprite{SHEET, HINT_THINKING, "HintTitleScript", "Prefab/UI/HintTitle"},
    CodeSprite{SHEET, HINT_CLEARED, "HintTitleScript", "Prefab/UI/HintTitle"},
};

}  // namespace ui::skin
