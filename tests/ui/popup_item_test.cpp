#include <gtest/gtest.h>

#include "ui/ItemScript.h"
#include "ui/popup_world.h"

using popup_test::PopupWorld;

namespace {

constexpr const char* POP = "Canvas/ItemPop";
std::string Icon(const std::string& item) { return std::string(POP) + "/List/ItemListBack/" + item; }

glm::vec3 LocalOf(PopupWorld& w, const std::string& path) { return w.Object(path)->GetTransform().localPosition; }

TEST(PopupItem, GridFollowsTheOwnedMapAndTheHeldItemOpensSelected) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    w.Own({"item_coin", "item_button", "item_ribbon", "item_pen", "item_card", "item_tape", "item_oil"});
    w.Game().SetHeldItem("item_oil");
    w.Open<ItemScript>(&UIController::PushItem, "ItemPop");

    const glm::vec2 expected[] = {{-264, 67}, {-133, 67}, {-2, 67}, {129, 67}, {260, 67}, {-264, -63}, {-133, -63}};
    const char* order[] = {"item_coin", "item_button", "item_ribbon", "item_pen", "item_card", "item_tape", "item_oil"};
    for (int i = 0; i < 7; ++i) {
        glm::vec3 p = LocalOf(w, Icon(order[i]));
        EXPECT_EQ(glm::vec2(p.x, p.y), expected[i]) << order[i];
    }
    // Grid icons are "icon_" + key, from the second sheet when the first lacks it.
    EXPECT_EQ(w.Sprite(Icon("item_coin")), "icon_item_coin");
    EXPECT_EQ(w.Sprite(Icon("item_oil")), "icon_item_oil");
    // The held item is shown selected with its description; the held item stays.
    EXPECT_TRUE(w.Active(std::string(POP) + "/ItemDetail"));
    EXPECT_EQ(w.Text(std::string(POP) + "/ItemDetail/Name"), "油");
    EXPECT_EQ(w.Text(std::string(POP) + "/ItemDetail/Text"), "ランプ用の油。");
    EXPECT_EQ(w.Sprite(std::string(POP) + "/ItemDetail/Image"), "item_oil");
    EXPECT_EQ(w.Sprite(std::string(POP) + "/ItemBtn/Use"), "item_button_use");
    EXPECT_EQ(w.Object(Icon("item_oil"))->GetComponent<platform::Image>()->color, (platform::Colour{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(w.Stored("/set_item"), "item_oil");

    // The selected icon again: nothing selected, nothing held.
    w.Tap(Icon("item_oil"));
    EXPECT_FALSE(w.Active(std::string(POP) + "/ItemDetail"));
    EXPECT_FALSE(w.Active(std::string(POP) + "/ItemBtn"));
    EXPECT_EQ(w.Object(Icon("item_oil"))->GetComponent<platform::Image>()->color, (platform::Colour{}));
    EXPECT_EQ(w.Stored("/set_item"), "");
}

struct PairCase {
    const char* first;
    const char* second;
    bool combines;
};

TEST(PopupItem, CombiningFollowsTheFirstItemsRowOnly) {
    const PairCase cases[] = {
        {"item_lamp", "item_oil", true},
        {"item_oil", "item_lamp", false},   // only the lamp names the oil
        {"item_lamp", "item_coin", false},  // not in the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + c.second);
        PopupWorld w;
        w.Enter("SCENE_WARD");
        w.Own({"item_coin", "item_lamp", "item_oil"});
        auto& items = w.Open<ItemScript>(&UIController::PushItem, "ItemPop");
        w.Tap(Icon(c.first));
        w.Tap(std::string(POP) + "/ItemBtn/Match");
        EXPECT_FALSE(items.isUse);
        EXPECT_EQ(items.match_item_key, c.first);
        EXPECT_EQ(w.Sprite(std::string(POP) + "/ItemBtn/Use"), "item_back");
        // The first item again is refused: nothing selected, Match stays off.
        w.Tap(Icon(c.first));
        EXPECT_EQ(items.select_item_key, "");
        EXPECT_FALSE(w.Interactable(std::string(POP) + "/ItemBtn/Match"));
        w.Tap(Icon(c.second));
        EXPECT_TRUE(w.Interactable(std::string(POP) + "/ItemBtn/Match"));
        w.Tap(std::string(POP) + "/ItemBtn/Match");
        w.Frames(1);
        if (c.combines) {
            // Both used up, the new one owned and shown selected with nothing held; its event ran.
            EXPECT_EQ(w.Stored("/has_item_data/item_lamp_lit"), true);
            EXPECT_EQ(w.Stored("/has_item_data/item_lamp"), false);
            EXPECT_EQ(w.Stored("/has_item_data/item_oil"), false);
            EXPECT_EQ(w.Stored("/set_item"), "");
            EXPECT_EQ(w.Stored("/has_archive_data/archive_photo"), true);
            EXPECT_TRUE(items.isUse);
            EXPECT_EQ(items.select_item_key, "item_lamp_lit");
            EXPECT_EQ(w.Text(std::string(POP) + "/ItemDetail/Name"), "灯ったランプ");
            EXPECT_EQ(w.Text(std::string(POP) + "/MatchEnd/Text"), "灯ったランプができた");
            EXPECT_FALSE(w.Active(std::string(POP) + "/MatchEnd"));
            EXPECT_EQ(w.Object(Icon("item_lamp")), nullptr);
            EXPECT_EQ(w.Object(Icon("item_oil")), nullptr);
            EXPECT_EQ(w.Object(Icon("item_lamp_lit"))->GetComponent<platform::Image>()->color,
                      (platform::Colour{0.5f, 0.5f, 0.5f, 1}));
        } else {
            // The failure line; nothing changes and the pair stays selected.
            EXPECT_TRUE(w.Active(std::string(POP) + "/MatchDetail/Text"));
            EXPECT_EQ(w.Stored("/has_item_data/item_lamp"), true);
            EXPECT_EQ(w.Stored("/has_item_data/item_oil"), true);
            EXPECT_EQ(w.Stored("/has_item_data/item_lamp_lit"), false);
            EXPECT_EQ(items.match_item_key, c.first);
            EXPECT_EQ(items.select_item_key, c.second);
            // Back: use mode, nothing selected, nothing held.
            w.Tap(std::string(POP) + "/ItemBtn/Use");
            EXPECT_TRUE(items.isUse);
            EXPECT_EQ(items.select_item_key, "");
            EXPECT_FALSE(w.Active(std::string(POP) + "/MatchDetail"));
            EXPECT_FALSE(w.Active(std::string(POP) + "/ItemBtn"));
        }
    }
}

TEST(PopupItem, UseHoldsTheSelectionAndClosingInItsPlaceStartsItsEvent) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    w.Own({"item_coin", "item_lamp_lit"});
    w.Game().SetHeldItem("item_coin");
    // Use with nothing selected (the held coin pressed off first) clears the held item and closes.
    w.Open<ItemScript>(&UIController::PushItem, "ItemPop");
    w.Tap(Icon("item_coin"));
    w.Object(POP)->GetComponent<ItemScript>()->PushItemUse();
    w.Frames(1);
    EXPECT_EQ(w.Stored("/set_item"), "");
    EXPECT_TRUE(w.log->Contains("sss"));
    EXPECT_FALSE(w.Active(POP));
    w.Frames(6);
    EXPECT_TRUE(w.Game().canTouch);

    // The lit lamp held ready in the ward: closing starts its use event; the room taps stay closed.
    w.Open<ItemScript>(&UIController::PushItem, "ItemPop");
    w.Tap(Icon("item_lamp_lit"));
    w.Tap(std::string(POP) + "/ItemBtn/Use");
    EXPECT_EQ(w.Stored("/set_item"), "item_lamp_lit");
    EXPECT_TRUE(w.log->Contains("222"));
    EXPECT_EQ(w.Text("Canvas/Message/Text"), "扉の向こうが照らされた。");
    w.Frames(6);
    EXPECT_FALSE(w.Game().canTouch);
}

}  // namespace
