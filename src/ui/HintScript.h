#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "ui/SkinSprites.h"

// The hint popup "HintPop": the hints that fit the current place, view, flags and held item, buying
// them with magatama and reading them, the magatama shop and the rewarded video.
class HintScript : public platform::Component {
public:
    static constexpr const char* TITLE_PATH = "Prefab/UI/HintTitle";
    static constexpr const char* LIST_CONTENT = "List/HintList/Content";
    static constexpr const char* POPUP_PATH = "Canvas/HintPop";
    static constexpr const char* VIDEO_ACTION = "WatchVideoAddMagatama";
    static constexpr int VIDEO_REWARD = 5;
    static constexpr const char* ALL_HINTS_ACHIEVEMENT = "13";
    // The five packs by number 1 to 5.
    static constexpr std::array<const char*, 5> PRODUCT_IDS = {"sorelume_magatama_5", "sorelume_magatama_11",
                                                               "sorelume_magatama_18", "sorelume_magatama_28",
                                                               "sorelume_magatama_40"};

    // Set in the template.
    platform::ObjectRef ListObject;
    platform::ObjectRef ContentObject;      // child "Text"
    platform::ObjectRef MagatamaPop;        // child "Count"
    platform::ObjectRef MagatamaPopSelect;  // yes / no
    platform::ObjectRef MagatamaPopShop;    // to the shop
    platform::ObjectRef ShopObject;

    std::string select_no;

    void Start() override;

    void ClosePopup();
    void DisplayContent(const std::string& no);
    void DisplayMagatamaPop(const std::string& no);
    void PushPopup(bool flg);
    void PushStoreBtn();
    // The shop pane's way back to where it was opened from.
    void CloseStore();
    void CloseDetail();
    void Add();
    void AddMagatama();
    void StartPurchase(int no);
    void PlaySE(const std::string& se_name);
    void PushAds() {}
    void WatchVideoAddMagatama() {}

    // The product ID of pack 1 to 5; empty for any other number.
    static std::string ProductId(int no);

private:
    void ListHints();
    std::optional<int> Price(const std::string& no) const;
};

// One entry of the hint list, named with its hint number.
class HintTitleScript : public platform::Component {
public:
    static constexpr const char* UI_SHEET = ui::skin::SHEET;
    static constexpr const char* THINKING_SPRITE = ui::skin::HINT_THINKING;
    static constexpr const char* CLEARED_SPRITE = ui::skin::HINT_CLEARED;
    static constexpr const char* UNLOCKED = "已解锁";

    platform::ObjectRef TitleObject;    // text
    platform::ObjectRef Magatamaobject;  // text: price or unlocked mark
    platform::ObjectRef BackObject;     // image

    std::string no;

    void SetInfo(const std::string& hint_no);
    // Also reached by the broadcast "UpdateBack".
    void UpdateBack();
    void PushBtn();
    void PlaySE(const std::string& se_name);
};
