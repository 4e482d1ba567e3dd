/*
 * Checks the in-game bar: its popups, its header buttons, the blinking Map button and the held
 * item's icon and use event. Nearly every test builds its own BarWorld, calls the bar as a button
 * would, steps frames, and reads the scene objects, the game data and the log. Two gates run
 * through it all: canTouch lets taps reach the room, canPushUI lets the bar's buttons work.
 * Opening a popup shuts canTouch, and closing it opens canTouch again 0.1 s later unless an event
 * has taken over. That is why tests wait 0.1 s to see taps return, but 0.5 s to show that they
 * stay closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/widgets/Graphic.h"
#include "support/TempContent.h"
#include "ui/Blinker.h"
#include "ui/bar_world.h"

namespace bar_test {
namespace {

// ---- popups and the touch gates ----

TEST(BarPopups, OpensAsTheThirdChildOfCanvasNamedByPopupAndClosesRoomTaps) {
    // Holds a pointer to the bar's method, so that one body can test all the buttons.
    struct Case {
        void (UIController::*push)();
        const char* name;
    };
    // DisplayStore is expected to open the same HintPop as PushHint.
    for (const Case& c : {Case{&UIController::PushItem, "ItemPop"}, Case{&UIController::PushArchive, "ArchivePop"},
                          Case{&UIController::PushMap, "MapPop"}, Case{&UIController::PushHint, "HintPop"},
                          Case{&UIController::PushConfig, "ConfigPop"}, Case{&UIController::DisplayStore, "HintPop"}}) {
        SCOPED_TRACE(c.name);
        BarWorld w;
        (w.Bar().*c.push)();
        platform::SceneObject* popup = w.Canvas().FindChild(c.name);
        ASSERT_NE(popup, nullptr);
        // Sibling positions count from zero, so 2 is the third child.
        EXPECT_EQ(popup->SiblingIndex(), 2);
        EXPECT_EQ(w.Bar().OpenPopupObject(), popup);
        EXPECT_TRUE(w.Bar().isOpenUI());
        EXPECT_FALSE(w.Data().canTouch);
        // The popup's own close button: taps come back a tenth of a second later, not before.
        popup->FindChild("CloseBtn")->GetComponent<platform::Button>()->Press();
        EXPECT_FALSE(w.Bar().isOpenUI());
        // Five frames come to about 0.083 s; the sixth completes the 0.1 s.
        w.Frames(5);
        EXPECT_FALSE(w.Data().canTouch);
        w.Frames(1);
        EXPECT_TRUE(w.Data().canTouch);
        EXPECT_EQ(w.Canvas().FindChild(c.name), nullptr);
    }
}

// The first push opens the inventory and notes the held item in used_item; the second closes it
// and starts that item's event. From then on the taps belong to the event, so the close must not
// give them back.
TEST(BarPopups, ItemPressedTwiceStartsTheHeldItemsUseEventAndKeepsRoomTapsClosed) {
    BarWorld w;
    w.Data().SetHeldItem("item_key");
    w.Bar().PushItem();
    EXPECT_EQ(w.Bar().used_item, "item_key");
    ASSERT_TRUE(w.Bar().isOpenUI());

    w.Bar().PushItem();
    EXPECT_FALSE(w.Bar().isOpenUI());
    EXPECT_EQ(w.Sequencer().event_key, "EVENT_OPEN_DOOR");
    EXPECT_TRUE(w.Data().GetEventFlg("FLG_DOOR_OPEN"));
    // Five times the usual delay, so a reopening that was wrongly scheduled would have happened by
    // now.
    w.Seconds(0.5);
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_EQ(w.Canvas().FindChild("ItemPop"), nullptr);
}

// The item held at the second push is tried first. As item_plain has no use event, the bar goes
// back to item_key, remembered from the first push, and starts its event.
TEST(BarPopups, ItemPressedTwiceFallsBackToTheItemHeldWhenItOpened) {
    BarWorld w;
    w.Data().SetHeldItem("item_key");
    w.Bar().PushItem();
    // Chosen in the inventory: an item without a use event here.
    w.Data().SetHeldItem("item_plain");
    w.Bar().PushItem();
    EXPECT_TRUE(w.Logged("used_item:item_key"));
    EXPECT_TRUE(w.Logged("event_info[0]:EVENT_OPEN_DOOR"));
    EXPECT_EQ(w.Sequencer().event_key, "EVENT_OPEN_DOOR");
    w.Seconds(0.5);
    EXPECT_FALSE(w.Data().canTouch);
}

TEST(BarPopups, ItemPressedTwiceWithoutUseEventReopensRoomTaps) {
    BarWorld w;
    w.Data().SetHeldItem("item_lamp");  // its use event belongs to the ward
    w.Bar().PushItem();
    w.Bar().PushItem();
    // No event started, so nothing else would give the taps back: the close itself has to.
    EXPECT_TRUE(w.Sequencer().event_key.empty());
    w.Seconds(0.1);
    EXPECT_TRUE(w.Data().canTouch);
}

// One popup takes another's place in a single push. Closing the map must not schedule the taps'
// return, or they would come back under the open archive.
TEST(BarPopups, ArchiveWhileMapIsOpenReplacesItAndRoomTapsStayClosed) {
    BarWorld w;
    w.Bar().PushMap();
    platform::SceneObject* map = w.Canvas().FindChild("MapPop");
    ASSERT_NE(map, nullptr);
    w.Bar().PushArchive();
    // Read before any frame passes, while the object marked for destruction still exists.
    EXPECT_TRUE(map->IsDestroying());
    ASSERT_NE(w.Canvas().FindChild("ArchivePop"), nullptr);
    EXPECT_EQ(w.Canvas().FindChild("ArchivePop")->SiblingIndex(), 2);
    // This line belongs to the archive's own closing, so replacing the map must not log it.
    EXPECT_FALSE(w.Logged("关闭"));
    w.Seconds(0.5);
    EXPECT_EQ(w.Canvas().FindChild("MapPop"), nullptr);
    EXPECT_FALSE(w.Data().canTouch);
    // The same button again closes it, with the archive's own line.
    w.Bar().PushArchive();
    EXPECT_TRUE(w.Logged("关闭"));
    EXPECT_FALSE(w.Bar().isOpenUI());
}

// With canPushUI false a push on any button acts as a close: PushConfig shuts the hint popup and
// puts nothing in its place.
TEST(BarPopups, BarButtonWhileUiGateIsShutOnlyClosesWhatIsOpen) {
    BarWorld w;
    w.Bar().PushHint();
    w.Data().canPushUI = false;
    w.Bar().PushConfig();
    EXPECT_EQ(w.Canvas().FindChild("ConfigPop"), nullptr);
    EXPECT_FALSE(w.Bar().isOpenUI());
    w.Seconds(0.1);
    EXPECT_EQ(w.Canvas().FindChild("HintPop"), nullptr);
    EXPECT_TRUE(w.Data().canTouch);
    // With nothing open, the same: nothing opens, and the gate of room taps is not closed by it.
    w.Data().canTouch = true;
    w.Bar().PushItem();
    EXPECT_TRUE(w.Data().canTouch);
    EXPECT_FALSE(w.Bar().isOpenUI());
}

// Passing false holds back the return of the taps for this one close, for an event that will give
// them back itself.
TEST(BarPopups, ClosePopupFalseLeavesRoomTapsToTheEvent) {
    BarWorld w;
    w.Bar().PushConfig();
    w.Bar().ClosePopup(false);
    EXPECT_FALSE(w.Bar().isOpenUI());
    w.Seconds(0.5);
    EXPECT_FALSE(w.Data().canTouch);
    // The flag is spent: the next close reopens again.
    w.Bar().PushConfig();
    w.Bar().ClosePopupAfterAds();
    w.Seconds(0.1);
    EXPECT_TRUE(w.Data().canTouch);
}

// The close button must act on the popup it sits in, not on the one the bar remembers. The hint
// popup is still open afterwards, so taps stay closed.
TEST(BarPopups, LinkClosesAPopupTheBarDidNotOpenByItself) {
    BarWorld w;
    w.Bar().PushHint();
    // The settings opened elsewhere (the title puts them on its own canvas).
    platform::SceneObject* other = w.engine.Instantiate("Prefab/UI/ConfigPop", &w.Canvas(), true).Get();
    ASSERT_NE(other, nullptr);
    other->FindChild("CloseBtn")->GetComponent<platform::Button>()->Press();
    EXPECT_TRUE(other->IsDestroying());
    EXPECT_TRUE(w.Bar().isOpenUI());  // the bar's own popup stays
    w.Seconds(0.5);
    EXPECT_FALSE(w.Data().canTouch);
}

// A failed opening must not leave canTouch shut, since there would be no popup whose closing could
// open it again.
TEST(BarPopups, PopupTemplateThatCannotLoadLeavesRoomTapsOpen) {
    testing_support::TempDir content;
    // The fixture is copied, so removing a template does not affect other tests. The folder is
    // declared before the world and so outlives its engine.
    std::filesystem::copy(FixtureDir(), content.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(content.Path() / "Prefab/UI/HintPop.json");
    BarWorld w(content.Path());
    w.Bar().PushHint();
    EXPECT_FALSE(w.Bar().isOpenUI());
    EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, "popup HintPop could not be opened from Prefab/UI/HintPop"));
    w.Seconds(0.1);
    EXPECT_TRUE(w.Data().canTouch);
}

TEST(BarPopups, AdvertButtonAndAdvertCheckDoNothing) {
    for (bool popupOpen : {false, true}) {
        SCOPED_TRACE(popupOpen ? "a popup open" : "nothing open");
        BarWorld w;
        if (popupOpen) w.Bar().PushHint();
        const bool canTouch = w.Data().canTouch;
        // Opening the popup may have logged something, so the log is emptied just before the two
        // calls.
        w.capture->Clear();
        w.Bar().PushAds();
        w.Bar().CheckAdsPop();
        EXPECT_TRUE(w.capture->Lines().empty());
        EXPECT_EQ(w.Bar().isOpenUI(), popupOpen);
        w.Seconds(0.5);
        EXPECT_EQ(w.Data().canTouch, canTouch);
    }
}

// ---- the bar's buttons follow the UI gate ----

TEST(BarButtons, FollowTheUiGateFrameByFrameAndNameEachLockedButton) {
    BarWorld w;
    // MapBtn is missing here because it starts out hidden.
    const std::vector<std::string> shown = {"ItemBtn", "ArchiveBtn", "HintBtn", "ConfigBtn"};
    for (const auto& b : shown) EXPECT_TRUE(w.Interactable(b)) << b;

    // Changing the flag does nothing by itself; the bar notices the new value when the next frame
    // is stepped.
    w.Data().canPushUI = false;
    EXPECT_TRUE(w.Interactable("ItemBtn"));  // reported with the next frame
    w.Frames(1);
    for (const auto& b : shown) EXPECT_FALSE(w.Interactable(b)) << b;
    // Two start-ups (the controller's and the room set-up's header) each report.
    EXPECT_EQ(w.LogCount("name:ItemBtn"), 2);
    // The Map button was hidden when the buttons were collected: it is not among them.
    EXPECT_EQ(w.LogCount("name:MapBtn"), 0);
    // A button outside the collected list keeps its state even while the gate is shut.
    EXPECT_TRUE(w.Interactable("MapBtn"));

    w.Frames(3);  // no change, no report
    EXPECT_EQ(w.LogCount("name:ItemBtn"), 2);

    // A destroyed button is skipped.
    w.engine.Destroy(w.Under("Header/HintBtn"));
    // The frame lets the destruction finish before the gate changes, so the list then holds a
    // button that is gone.
    w.Frames(1);
    w.Data().canPushUI = true;
    w.Frames(1);
    EXPECT_TRUE(w.Interactable("ItemBtn"));
    EXPECT_TRUE(w.Interactable("ConfigBtn"));
    w.Data().canPushUI = false;
    w.Frames(1);
    // HintBtn keeps its 2 from the first lock, as it was gone by the second. ItemBtn has 2 + 2 =
    // 4, which also shows that opening the gate logs no name.
    EXPECT_EQ(w.LogCount("name:HintBtn"), 2);
    EXPECT_EQ(w.LogCount("name:ItemBtn"), 4);
}

TEST(BarButtons, DisplayHeaderCollectsTheButtonsOfAHeaderThatWasHidden) {
    BarWorld w;
    // Buttons under a hidden header are not active in the hierarchy, so collecting before showing
    // would find none.
    w.Under("Header").SetActive(false);
    // Shown first, so its buttons are found; the hidden Map button is not.
    w.Bar().DisplayHeader();
    EXPECT_TRUE(w.Under("Header").ActiveInHierarchy());
    EXPECT_EQ(w.Bar().headerButtons.size(), 4u);
    w.Under("Header/MapBtn").SetActive(true);
    w.Bar().DisplayHeader();
    // Five, not 4 + 5 = 9: each call builds the list anew instead of adding to it.
    EXPECT_EQ(w.Bar().headerButtons.size(), 5u);
    // Emptied so the count covers this one lock: two start-ups while the world was built and two
    // DisplayHeader calls make four reports.
    w.capture->Clear();
    w.Data().canPushUI = false;
    w.Frames(1);
    EXPECT_FALSE(w.Interactable("MapBtn"));
    // Every start-up's subscription stays and applies the gate to the current list.
    EXPECT_EQ(w.LogCount("name:MapBtn"), 4);
}

// ---- the Map button ----

TEST(BarMapButton, ChangeMapBtnWaitsForTheMapFlag) {
    // Showing the button needs the map flag; hiding it works whatever the flag says.
    BarWorld w;
    platform::SceneObject& map = w.Under("Header/MapBtn");
    ASSERT_FALSE(map.ActiveSelf());
    w.Bar().ChangeMapBtn(true);
    EXPECT_FALSE(map.ActiveSelf());
    w.Data().SetEventFlg("FLG_STAFF_ROOM_MAP");
    w.Bar().ChangeMapBtn(true);
    EXPECT_TRUE(map.ActiveSelf());
    w.Bar().ChangeMapBtn(false);
    EXPECT_FALSE(map.ActiveSelf());
    w.Bar().ChangeMapBtn(true);
    w.Bar().UndisplayMapButton();
    EXPECT_FALSE(map.ActiveSelf());
}

// UpdateUI shows the button without this test setting the map flag, and swaps its Animator for a
// Blinker. Opening the map swaps them back.
TEST(BarMapButton, UpdateUiMapBlinksUntilTheMapOpens) {
    BarWorld w;
    platform::SceneObject& map = w.Under("Header/MapBtn");
    auto* animator = map.GetComponent<platform::Animator>();
    // Only the exact text "MAP" counts: lower case or a trailing space changes nothing.
    for (const char* other : {"map", "", "ITEM", "MAP "}) {
        w.Bar().UpdateUI(other);
        EXPECT_FALSE(map.ActiveSelf()) << other;
        EXPECT_EQ(map.GetComponent<Blinker>(), nullptr) << other;
        EXPECT_TRUE(animator->Enabled()) << other;
    }
    w.Bar().UpdateUI("MAP");
    // The second call must not add a second Blinker, which would move the alpha twice in a frame.
    w.Bar().UpdateUI("MAP");
    EXPECT_TRUE(map.ActiveSelf());
    EXPECT_EQ(map.GetComponents<Blinker>().size(), 1u);
    EXPECT_FALSE(animator->Enabled());

    w.Bar().PushMap();
    ASSERT_TRUE(w.Bar().isOpenUI());
    EXPECT_TRUE(animator->Enabled());
    // The animator is back at once, but the removed Blinker is gone only after a frame.
    w.Frames(1);
    EXPECT_EQ(map.GetComponent<Blinker>(), nullptr);
}

TEST(BarBlinker, AlphaTurnsBackOnTheFirstFrameOutsideZeroToOne) {
    for (float start : {1.0f, 0.02f, 0.5f}) {
        SCOPED_TRACE(start);
        BarWorld w;
        platform::SceneObject& map = w.Under("Header/MapBtn");
        map.SetActive(true);
        auto* picture = map.GetComponent<platform::Image>();
        // A tint other than white, so the checks at the end can show that the Blinker sets red,
        // green and blue to 1.
        picture->color = {0.3f, 0.6f, 0.9f, start};
        map.AddComponent<Blinker>();  // starts and first updates in the next frame
        // The same arithmetic in single precision, one frame at a time.
        float alpha = start, step = 0.05f;
        bool overshotHigh = false, overshotLow = false;
        // A sweep from one end to the other takes about 20 steps of 0.05, so 80 frames pass both
        // ends from each starting value.
        for (int frame = 0; frame < 80; ++frame) {
            // The direction is checked before the move, so alpha goes one step past an end and
            // turns only in the following frame. From 0.02 it climbs to about 1.02, then drops to
            // 0.97.
            if (alpha < 0.0f || alpha > 1.0f) step = -step;
            alpha = alpha + step;
            w.Frames(1);
            // Exact equality works because both sides do the same float operations in the same
            // order. It stops at the first difference, as later frames would differ too.
            ASSERT_EQ(picture->color.a, alpha) << "frame " << frame;
            EXPECT_GE(picture->color.a, -0.05f - 1e-6f);
            EXPECT_LE(picture->color.a, 1.05f + 1e-6f);
            overshotHigh |= alpha > 1.0f;
            overshotLow |= alpha < 0.0f;
        }
        EXPECT_TRUE(overshotHigh && overshotLow);
        EXPECT_EQ(picture->color.r, 1.0f);
        EXPECT_EQ(picture->color.g, 1.0f);
        EXPECT_EQ(picture->color.b, 1.0f);
    }
}

TEST(BarBlinker, FromFullAlphaOvershootsOnceThenFallsInSteps) {
    BarWorld w;
    platform::SceneObject& map = w.Under("Header/MapBtn");
    map.SetActive(true);
    auto* picture = map.GetComponent<platform::Image>();
    map.AddComponent<Blinker>();
    // The expected values are written out by hand here, so a mistake shared by the Blinker and the
    // formula in the test above would still show.
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        w.Frames(1);
        seen.push_back(picture->color.a);
    }
    EXPECT_NEAR(seen[0], 1.05f, 1e-6);  // 1 is inside: one more step up
    EXPECT_NEAR(seen[1], 1.0f, 1e-6);   // found above 1: turned back
    EXPECT_NEAR(seen[2], 0.95f, 1e-6);
    EXPECT_NEAR(seen[3], 0.9f, 1e-6);
}

// ---- held item ----

TEST(BarHeldItem, IconComesFromTheFirstSheetThatHasIt) {
    struct Case {
        const char* item;
        std::optional<std::string> sheet;  // none: no sprite
    };
    // One world serves all the items, because the count of the missing-icon warning has to span
    // several refreshes.
    BarWorld w;
    platform::SceneObject& icon = w.Under("SetItemIcon");
    auto* picture = icon.FindChild("Item")->GetComponent<platform::Image>();
    // item_key is in the first sheet and item_lamp only in the second; item_note is in neither and
    // leaves the picture without a sprite, though the icon object stays active.
    for (const Case& c : {Case{"item_key", "img/item/item"}, Case{"item_lamp", "img/item/item2"},
                          Case{"item_note", std::nullopt}}) {
        SCOPED_TRACE(c.item);
        w.Data().SetHeldItem(c.item);
        w.Bar().RefreshHeldItemAndStartUseEvent();
        EXPECT_TRUE(icon.ActiveSelf());
        if (c.sheet) {
            EXPECT_EQ(picture->sheet, *c.sheet);
            EXPECT_EQ(picture->sprite, std::string("icon_") + c.item);
        } else {
            EXPECT_EQ(picture->Sprite(), nullptr);
        }
    }
    // The missing icon was said once, naming where and what; a refresh does not say it again.
    w.Bar().RefreshHeldItemAndStartUseEvent();
    const std::string missing =
        "Scenes/test: Canvas/SetItemIcon/Item: sprite \"icon_item_note\" is in no sheet (img/item/item or img/item/item2)";
    EXPECT_EQ(w.LogCount(missing), 1);
    EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Warning, missing));
    // With no item held the icon is hidden and false is returned, as there is no event to start.
    w.Data().SetHeldItem("");
    EXPECT_FALSE(w.Bar().RefreshHeldItemAndStartUseEvent());
    EXPECT_FALSE(icon.ActiveSelf());
    // Shown again first, so that NotActive has something to hide.
    w.Data().SetHeldItem("item_key");
    w.Bar().RefreshHeldItemAndStartUseEvent();
    w.Bar().NotActive();
    EXPECT_FALSE(icon.ActiveSelf());
}

TEST(BarHeldItem, UseEventOfTheCurrentPlace) {
    struct Case {
        const char* item;
        const char* scene;
        const char* event;  // "": none starts
    };
    // The same item can act differently by place: item_lamp starts nothing in SCENE_OP, as a test
    // above shows, but EVENT_LIGHT in SCENE_WARD.
    for (const Case& c : {
             Case{"item_key", "SCENE_OP", "EVENT_OPEN_DOOR"},
             Case{"item_key", "SCENE_WARD", ""},
             Case{"item_lamp", "SCENE_WARD", "EVENT_LIGHT"},
             // "Hall" and "EVENT_NOTEHall" have no "+": they never match.
             Case{"item_note", "SCENE_OP", ""},
             Case{"item_note", "SCENE_WARD", "EVENT_NOTE"},
             // The first entry for the place wins; a third part is not looked at.
             Case{"item_order", "SCENE_OP", "EVENT_OPEN_DOOR"},
             Case{"item_plain", "SCENE_OP", ""},
             Case{"item_unknown", "SCENE_OP", ""},
         }) {
        SCOPED_TRACE(std::string(c.item) + " in " + c.scene);
        // A new world for each row, so an event key left from an earlier row cannot satisfy a
        // later one.
        BarWorld w;
        w.Data().SetSceneString(c.scene);
        w.Data().SetHeldItem(c.item);
        // True is returned exactly when the row names an event; an empty text has the terminating
        // NUL as its first character.
        EXPECT_EQ(w.Bar().RefreshHeldItemAndStartUseEvent(), *c.event != '\0');
        EXPECT_EQ(w.Sequencer().event_key, c.event);
        // The held item is tried first, so the fallback's line comes only when it found nothing.
        EXPECT_EQ(w.Logged("used_item:"), *c.event == '\0');
    }
}

// ---- sprite sheets ----

TEST(BarSpriteSheets, LookupBySpriteNameReportsAMissingSheetOnce) {
    testing_support::TempDir content;
    // Only the first sheet is written, so item2 is a missing file for every lookup.
    content.Write("img/item/item.json", R"({"image": "item.png", "sprites": {"icon_a": {"x": 0, "y": 0, "w": 4, "h": 4}}})");
    platform::Engine engine(platform::EngineOptions{.contentRoot = content.Path()});
    // item.png is not written either. Allowing missing pictures keeps that out of the log, which
    // the final line count depends on.
    engine.Resources().SetAllowMissingPictures(true);
    platform::LogCapture log(engine.GetLog());
    platform::ResourceStore& store = engine.Resources();
    const platform::SpriteSheet* first = store.FindSpriteSheet({"img/item/item", "img/item/item2"}, "icon_a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path, "img/item/item");
    // Neither icon_b nor icon_c is in the first sheet, so both searches go on to the missing one;
    // the second must not report it again.
    EXPECT_EQ(store.FindSpriteSheet({"img/item/item", "img/item/item2"}, "icon_b"), nullptr);
    EXPECT_EQ(store.FindSpriteSheet({"img/item/item", "img/item/item2"}, "icon_c"), nullptr);
    EXPECT_EQ(log.Count("img/item/item2.json"), 1);
    // One line in all: a sprite found in no sheet is not logged here, and the caller learns of it
    // from the null result.
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace bar_test
