#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "ui/SkinSprites.h"

// The inventory popup "ItemPop": the icon grid of owned items, the selected item's name and description,
// holding one ready for use ("Use") and combining two ("Match").
class ItemScript : public platform::Component {
public:
    static constexpr const char* ICON_PATH = "Prefab/ItemIcon";
    static constexpr const char* POPUP_PATH = "Canvas/ItemPop";
    static constexpr const char* UI_SHEET = ui::skin::SHEET;
    static constexpr const char* USE_SPRITE = ui::skin::ITEM_USE;
    static constexpr const char* BACK_SPRITE = ui::skin::ITEM_BACK;
    static constexpr const char* MATCH_SE = "113";
    // The grid: five columns 131 apart, rows 130 apart, the first icon at (-264, 67).
    static constexpr int COLUMNS = 5;
    static constexpr float COLUMN_STEP = 131;
    static constexpr float ROW_STEP = 130;
    static constexpr float FIRST_X = -264;
    static constexpr float FIRST_Y = 67;

    // Set in the template.
    platform::ObjectRef ItemListBack;  // the icon grid's parent
    platform::ObjectRef ItemBtn;       // "Use", "Match"
    platform::ObjectRef ItemDetail;    // "Image", "Text", "Name"
    platform::ObjectRef MatchDetail;   // "Before/Image", "Before/Text", "After/Image", "After/Text", "Text"
    platform::ObjectRef MatchEnd;      // "Image", "Text", "Name"

    std::string select_item_key;
    std::string match_item_key;
    bool isUse = true;

    void Start() override;

    // ---- buttons ----
    // Use mode: hold the selection ready and close. Combine mode: back to use mode.
    void PushItemUse();
    // Use mode: combine the selection with a second item. Combine mode: try the pair.
    void PushItemMatch();
    void CloseItemPopup();
    void PushBackInMatch();
    void PlaySE(const std::string& se_name);
    // Called by the icons.
    void SelectItem(const std::string& item_name);

    // Builds an icon per owned item under ItemListBack, in the owned-item map's order.
    void CreateItemIcon();

private:
    void ColourIcon(const std::string& item, bool selected);
    void SetUsePicture(const char* sprite);
    void ShowItem(platform::SceneObject* pane, const std::string& item);
    void Combine();
};

// One icon of the grid, named with its item key.
class ItemIconScript : public platform::Component {
public:
    void PushItemIcon();
    // Reached by the broadcast "DestroyIcon".
    void DestroyIcon();
    void PlaySE(const std::string& se_name);
};
