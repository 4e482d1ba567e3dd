/*
 * Checks when a touch target in a room accepts a tap, what it then starts, and how the templates
 * shown by an event hand control back to it. Panorama targets switch a BoxCollider and flat ones a
 * GraphicCast, but being switched on is just the first hurdle: the tap handler tests gates, flags
 * and items again by itself. Tests therefore check the component state and the logged event
 * separately. The later tests call the template script's hooks directly on an event that is
 * waiting, and read a flag or the scene key to see whether it moved on.
 */
#include <gtest/gtest.h>

#include "events/touch/EventTemplates.h"
#include "events/touch/TouchTargets.h"
#include "platform/input/TapGesture.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Graphic.h"
#include "platform/world/Renderers.h"
#include "room_world.h"

namespace {

using rooms_test::RoomWorld;

// Looks the target up by path on each call, so after a view is rebuilt it returns the new view's
// collider and not a stale pointer.
platform::BoxCollider* Collider(RoomWorld& w, const std::string& name) {
    return w.Get("View/Lobby/" + name).GetComponent<platform::BoxCollider>();
}

TEST(TouchTargetsTest, PanoramaTapsAreIgnoredWhileAPictureShows) {
    RoomWorld w("SCENE_LOBBY");
    w.Get("FullImgCanvas/Image").GetComponent<platform::Image>()->SetEnabled(true);
    // Keeps the picture from catching the tap itself, so the refusal has to come from the target
    // noticing that a picture shows.
    w.Get("FullImgCanvas/Image").GetComponent<platform::Image>()->raycastTarget = false;
    // Both gates are known to be open here, which rules them out as the reason for the refusal
    // below.
    ASSERT_TRUE(w.Data().canTouch && w.Data().canPushUI);
    w.Tap("View/Lobby/LOBBY_ZOOM");
    EXPECT_FALSE(w.Logged("EVENT:LOBBY_ZOOM"));
    w.Get("FullImgCanvas/Image").GetComponent<platform::Image>()->SetEnabled(false);
    // The same tap with the picture off goes through, which shows that the target was otherwise
    // ready.
    w.Tap("View/Lobby/LOBBY_ZOOM");
    EXPECT_TRUE(w.Logged("EVENT:LOBBY_ZOOM"));
}

// The counter is a threshold and does not start over after firing: taps 1 and 2 do nothing, and
// from tap 3 on each tap starts the event.
TEST(TouchTargetsTest, ThreeTapTargetStartsOnTheThirdTapAndOnEveryLaterOne) {
    {
        RoomWorld w("SCENE_LOBBY");
        for (int tap = 1; tap <= 5; ++tap) {
            w.Tap("View/Lobby/LOBBY_PICTURE");
            // Total starts so far: tap 3 gives 1, tap 4 gives 2 and tap 5 gives 3.
            EXPECT_EQ(w.capture->Count("EVENT:LOBBY_PICTURE"), tap < 3 ? 0 : tap - 2) << "tap " << tap;
        }
    }
    // Refused taps (room touch closed) are not counted.
    RoomWorld closed("SCENE_LOBBY");
    // One refused tap and two accepted ones. If the refused one counted, the last tap would be the
    // third and start the event.
    closed.Data().canTouch = false;
    closed.Tap("View/Lobby/LOBBY_PICTURE");
    closed.Data().canTouch = true;
    closed.Tap("View/Lobby/LOBBY_PICTURE");
    closed.Tap("View/Lobby/LOBBY_PICTURE");
    EXPECT_EQ(closed.capture->Count("EVENT:LOBBY_PICTURE"), 0);
}

// The condition names an item, but the check that switches the collider looks for a flag of that
// name and finds none, so the target stays on. The tap handler does look at items, and refuses
// while item_key is held.
TEST(TouchTargetsTest, AnItemInLimitFlgNothingRefusesTapsButTheFlagCheckLeavesTheTargetOn) {
    RoomWorld w("SCENE_LOBBY", [](GameData& g) { g.SetItemGet("item_key"); });
    // Built here: its flag check looks the item key up as a flag, which logs a miss.
    platform::SceneObject& guard = w.engine.CreateObject("LOBBY_GUARD", &w.Get("View/Lobby"));
    guard.GetTransform().localPosition = {1, -1.2f, 5};
    guard.AddComponent<platform::BoxCollider>().size = glm::vec3(0.6f);
    guard.AddComponent<platform::TapGesture>();
    // Added after the collider and the gesture because its checks run at once: the log line is
    // expected without a frame in between.
    guard.AddComponent<EventView>();
    EXPECT_TRUE(w.Logged("イベントフラグない:item_key"));
    EXPECT_TRUE(Collider(w, "LOBBY_GUARD")->Enabled());
    w.Tap("View/Lobby/LOBBY_GUARD");
    EXPECT_FALSE(w.Logged("EVENT:LOBBY_GUARD"));
    // Dropping the item is enough; the target is neither rebuilt nor checked again before the next
    // tap succeeds.
    w.Data().DeleteItem("item_key");
    w.Tap("View/Lobby/LOBBY_GUARD");
    EXPECT_TRUE(w.Logged("EVENT:LOBBY_GUARD"));
}

// Setting a flag updates the colliders from the flags and can switch on a target that the scene
// rules out. An enabled collider is thus no proof that a tap will be accepted.
TEST(TouchTargetsTest, SetFlgEnablesATargetTheSceneCheckDisabledButItsTapsStayRefused) {
    RoomWorld w("SCENE_LOBBY");
    EXPECT_FALSE(Collider(w, "LOBBY_GATED")->Enabled());
    w.Sequencer().SetEventFlg("FLG_GATE");
    EXPECT_TRUE(Collider(w, "LOBBY_GATED")->Enabled());
    w.Tap("View/Lobby/LOBBY_GATED");
    EXPECT_FALSE(w.Logged("EVENT:LOBBY_GATED"));
}

// The pickup is remembered under a flag named after the target itself. That flag both blocks a
// second pickup in this visit and switches the collider off when the view is built again.
TEST(TouchTargetsTest, PanoramaMagatamaFiresOnceKeepsRoomTouchOpenAndStaysOffOnTheNextVisit) {
    RoomWorld w("SCENE_LOBBY");
    w.Tap("View/Lobby/MAGATAMA_LOBBY");
    EXPECT_TRUE(w.Logged("EVENT:MAGATAMA_LOBBY"));
    EXPECT_TRUE(w.Data().GetEventFlg("MAGATAMA_LOBBY"));
    EXPECT_EQ(w.Data().GetFreeMagatama(), 1);
    // Unlike the flat view's pickup, this one leaves the room open while its effect shows.
    EXPECT_TRUE(w.Data().canTouch);
    ASSERT_NE(w.Find("GET_MAGATAMA_3D"), nullptr);
    // The effect is a world object of its own and is expected at this position, not at the origin.
    EXPECT_EQ(w.Get("GET_MAGATAMA_3D").GetTransform().WorldPosition(), glm::vec3(-1, 0, 5));
    w.Tap("View/Lobby/MAGATAMA_LOBBY");
    EXPECT_EQ(w.capture->Count("EVENT:MAGATAMA_LOBBY"), 1);
    EXPECT_EQ(w.Data().GetFreeMagatama(), 1);
    w.Enter();
    EXPECT_FALSE(Collider(w, "MAGATAMA_LOBBY")->Enabled());
}

TEST(TouchTargetsTest, FlatViewDrawerOpensOnceAndItsMagatamaWaitsForItsTemplateToReopenTouch) {
    RoomWorld w("SCENE_LOBBY_DESK");
    auto cast = [&](const char* name) {
        // In the flat view the part that catches taps is a child named GraphicCast, so that
        // child's component shows whether the target is on.
        return w.Get(std::string("FullImgCanvas/LobbyDesk/") + name + "/GraphicCast")
            .GetComponent<platform::GraphicCast>();
    };
    EXPECT_TRUE(cast("DESK_DRAWER")->Enabled());
    w.Tap("FullImgCanvas/LobbyDesk/DESK_DRAWER");
    EXPECT_TRUE(w.Data().GetItem("item_key"));
    EXPECT_FALSE(cast("DESK_DRAWER")->Enabled());
    // The flat view's picture stays when the event ends.
    EXPECT_TRUE(w.Get("FullImgCanvas/Image").GetComponent<platform::Image>()->IsActiveAndEnabled());
    // The drawer must also stay shut in a newly built view, so its state has to come from saved
    // data and not from the old object.
    w.Enter();
    EXPECT_FALSE(cast("DESK_DRAWER")->Enabled());

    w.Tap("FullImgCanvas/LobbyDesk/MAGATAMA_DESK");
    EXPECT_EQ(w.Data().GetFreeMagatama(), 1);
    EXPECT_FALSE(cast("MAGATAMA_DESK")->Enabled());
    EXPECT_NE(w.Get("FullImgCanvas/LobbyDesk/MAGATAMA_DESK").FindChild("GET_MAGATAMA"), nullptr);
    // The pickup closes the room, and it is the GET_MAGATAMA template that opens it again, within
    // 1.1 s. Without that template room touch would stay closed.
    EXPECT_FALSE(w.Data().canTouch);
    w.Seconds(1.1);
    EXPECT_TRUE(w.Data().canTouch);
    // Calls the handler directly, past the switched-off cast, so the handler itself must refuse to
    // add a second one.
    w.Get("FullImgCanvas/LobbyDesk/MAGATAMA_DESK").GetComponent<EventView>()->TouchMagatama();
    EXPECT_EQ(w.Data().GetFreeMagatama(), 1);
}

TEST(TouchTargetsTest, ButtonHandlersFollowTheButtonGateOnly) {
    RoomWorld w("SCENE_LOBBY_DESK");
    auto* back = w.Get("FullImgCanvas/LobbyDesk/DESK_BACK").GetComponent<EventView>();
    w.Data().canPushUI = false;
    // Refused with the button gate closed. The frames that follow give a delayed scene change time
    // to show before the key is read.
    back->TouchEventInEventSceneAtTouchOK();
    w.Frames(2);
    EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY_DESK");
    w.Data().canPushUI = true;
    // Now the gates are the other way round, and the closed room gate does not hold the button
    // back.
    w.Data().canTouch = false;
    back->TouchEventInEventSceneAtTouchOK();
    EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY");
}

// A target whose name has no definition is logged and left switched on, so a misnamed object
// answers taps instead of going dead without a trace.
TEST(TouchTargetsTest, TargetWithoutDefinitionWorksEverywhereAndTimedTargetSwitchesOff) {
    RoomWorld w("SCENE_LOBBY");
    platform::SceneObject& stray = w.engine.CreateObject("STRAY", &w.Get("View"));
    stray.AddComponent<platform::BoxCollider>();
    stray.AddComponent<EventView>();
    EXPECT_TRUE(w.Logged("あれーキーないよー:STRAY: prefab出しっぱ気をつけてー"));
    EXPECT_TRUE(stray.GetComponent<platform::BoxCollider>()->Enabled());

    auto* timed = w.Get("View/Lobby/LOBBY_TIMED").GetComponent<platform::Button>();
    EXPECT_TRUE(timed->IsInteractable());
    // Just past the two second mark; both the interactable flag and the component itself must be
    // off.
    w.Seconds(2.1);
    EXPECT_FALSE(timed->interactable);
    EXPECT_FALSE(timed->Enabled());
}

// The template removes itself after two seconds either way. If its flag is set, the event is left
// where it stands; if not, the removal also moves the event on to its end.
TEST(TouchTargetsTest, AutoDestroyWithASetFlagLeavesTheEventWaiting) {
    for (bool skip : {true, false}) {
        RoomWorld w("SCENE_LOBBY", [skip](GameData& g) {
            if (skip) g.SetEventFlg("FLG_SKIP");
        });
        EventController& seq = w.Sequencer();
        seq.SetEvent("EVENT_WAIT", false);
        seq.StartEvent();
        w.Frames(1);
        ASSERT_EQ(w.Count("WAIT_TEMPLATE"), 1) << skip;
        // Together with the next wait this brackets the lifetime: present after 1.9 s, gone after
        // 2.1 s.
        w.Seconds(1.9);
        EXPECT_EQ(w.Count("WAIT_TEMPLATE"), 1) << skip;
        w.Seconds(0.2);
        EXPECT_EQ(w.Count("WAIT_TEMPLATE"), 0) << skip;
        EXPECT_EQ(w.Data().GetEventFlg("FLG_PICTURE_SEEN"), !skip) << skip;
        // An empty key means the event has finished. With FLG_SKIP set the key remains, because
        // nothing resumed the event.
        EXPECT_EQ(seq.event_key.empty(), !skip) << skip;
        EXPECT_EQ(w.Logged("フラグないから次進むよー"), !skip) << skip;
    }
}

// A template with the talk-back component, on an event waiting at step 1 (kept off the full-image
// canvas, so the event's end does not take it away).
struct WaitingTemplate {
    // Puts the event in place without its own template and attaches the script to a bare object,
    // so a test can call one hook at a time.
    explicit WaitingTemplate(RoomWorld& w) : world(w) {
        w.Sequencer().SetEvent("EVENT_WAIT", false);
        platform::SceneObject& o = w.engine.CreateObject("Template", &w.Get("Canvas"));
        script = &o.AddComponent<EventPrefabScript>();
    }
    // The rest of EVENT_WAIT sets this flag. It stays set in the world's data, so within one world
    // it proves something just until the first resume.
    bool Resumed() const { return world.Data().GetEventFlg("FLG_PICTURE_SEEN"); }
    // A reference, so the world must outlive this object; script likewise points to a component
    // inside that world.
    RoomWorld& world;
    EventPrefabScript* script;
};

TEST(TouchTargetsTest, EndEventNextEventTestsOnlyTheFirstConditionGiven) {
    struct Case {
        const char* flg;
        const char* item;
        bool holdItem;
        bool resumes;
    };
    // With item_key as the condition, holding the item keeps the event waiting and lacking it lets
    // the event resume. With both names empty nothing is tested, and it resumes even though the
    // item is held.
    for (const Case& c : {Case{"", "item_key", true, false}, Case{"", "item_key", false, true},
                          Case{"FLG_GATE", "item_key", false, true}, Case{"", "", true, true}}) {
        RoomWorld w("SCENE_STAFF_ROOM_DOOR");
        if (c.holdItem) w.Data().SetItemGet("item_key");
        WaitingTemplate t(w);
        t.script->nextEvent_nothingFlg = c.flg;
        t.script->nextEvent_nothingItem = c.item;
        t.script->EndEventNextEvent();
        EXPECT_EQ(t.Resumed(), c.resumes) << c.flg << "/" << c.item << "/" << c.holdItem;
        // This hook leaves its template alone, unlike the ones that remove it and resume the
        // event.
        EXPECT_FALSE(t.script->Object().IsDestroying());
    }
}

TEST(TouchTargetsTest, TemplateHooksResumeJumpOrJustGo) {
    // All blocks share this world, and their order matters: the resumed flag is read before and
    // during the second block, and the last block starts from the scene the third one jumped to.
    RoomWorld w("SCENE_STAFF_ROOM_DOOR");
    {
        WaitingTemplate t(w);
        t.script->EndEventInDestoryPrefabOnly();
        EXPECT_TRUE(t.script->Object().IsDestroying());
        EXPECT_FALSE(t.Resumed());
    }
    {
        WaitingTemplate t(w);
        t.script->EndEventInDestoryPrefabAndNextEvent();
        EXPECT_TRUE(t.Resumed());
        EXPECT_TRUE(t.script->Object().IsDestroying());
    }
    {
        WaitingTemplate t(w);
        // The jump needs more calls than this number: with 2, the first two calls do nothing and
        // the third runs the LOBBY_ZOOM event.
        t.script->event_happen_touch_count = 2;
        t.script->MultiTapAndEventJump("LOBBY_ZOOM");
        t.script->MultiTapAndEventJump("LOBBY_ZOOM");
        EXPECT_EQ(w.Data().SceneString(), "SCENE_STAFF_ROOM_DOOR");
        t.script->MultiTapAndEventJump("LOBBY_ZOOM");
        EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY_2");
    }
    {
        WaitingTemplate t(w);
        t.script->use_item_event = "LOBBY_BACK2";
        t.script->DestroyUseItemChanging();  // not an item template: nothing
        EXPECT_FALSE(t.script->Object().IsDestroying());
        t.script->isItemPrefab = true;
        t.script->DestroyUseItemChanging();
        // The scene was SCENE_LOBBY_2 after the block above, so this change shows that the
        // use_item_event ran.
        EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY");
        EXPECT_TRUE(t.script->Object().IsDestroying());
    }
}

// The text is split at commas: piece one names the sheet under Event/, piece two the sprite, and
// further pieces are ignored. With fewer than two pieces the image is left untouched.
TEST(TouchTargetsTest, ChengeImageTakesTheSheetAndTheSpriteFromTheFirstTwoPieces) {
    struct Case {
        const char* text;
        bool shows;
        const char* log;
    };
    for (const Case& c : {Case{"Door,door_open", true, nullptr}, Case{"Door,door_open,extra", true, nullptr},
                          Case{"Door,nothing", false, "ChengeImage: no sprite \"nothing\" in Event/Door"},
                          Case{"Door", true, "ChengeImage: \"Door\" is not atlas,sprite"}}) {
        RoomWorld w("SCENE_LOBBY");
        platform::SceneObject& root = w.engine.CreateObject("Template", &w.Get("Canvas"));
        auto& script = root.AddComponent<EventPrefabScript>();
        // The image sits on a child, while the script is on the root, so the hook has to search
        // below its own object.
        auto& image = w.engine.CreateObject("Picture", &root).AddComponent<platform::Image>();
        // A missing comma leaves what was there.
        if (std::string(c.text) == "Door") image.SetSprite("Event/Door", "door_open");
        script.ChengeImage(c.text);
        EXPECT_EQ(image.Sprite() != nullptr, c.shows) << c.text;
        // The sheet is read just where a sprite is expected, since its path is not promised after
        // a failed lookup.
        if (c.shows) {
            EXPECT_EQ(image.Sheet()->path, "Event/Door") << c.text;
        }
        if (c.log) {
            EXPECT_TRUE(w.Logged(c.log)) << c.text;
        }
    }
}

// The result tells whether the sheet was found, not the sprite: a missing sprite in a known sheet
// still returns true, but clears the image instead of keeping the old picture.
TEST(TouchTargetsTest, SetAtlasSpriteNeedsTheSheetAndEmptiesTheImageForAMissingSprite) {
    RoomWorld w("SCENE_LOBBY");
    platform::SceneObject& o = w.engine.CreateObject("Icon", &w.Get("Canvas"));
    auto& image = o.AddComponent<platform::Image>();
    EXPECT_FALSE(SetAtlasSprite::SetSprite(&o, "img/none", "x", false));
    EXPECT_TRUE(w.Logged("Atlas nothig:img/none"));
    EXPECT_TRUE(SetAtlasSprite::SetSprite(&o, "Background/Background", "staff_door", true));
    ASSERT_NE(image.Sprite(), nullptr);
    EXPECT_EQ(platform::RectTransform::Of(o).Size(), glm::vec2(4, 4));
    EXPECT_TRUE(SetAtlasSprite::SetSprite(&o, "Background/Background", "nothing", false));
    EXPECT_EQ(image.Sprite(), nullptr);
}

TEST(TouchTargetsTest, SeenThreeTimesCountsOnlyInTheBinView) {
    RoomWorld w("SCENE_LOBBY");
    platform::SceneObject& o = w.engine.CreateObject("LOBBY_PICTURE", &w.Get("View"));
    auto& child = o.AddComponent<ChildScript>();
    child.SetTouchInScene();
    // Three sightings would be enough in the right view; here they must not even be counted, so
    // none carry over to the part below.
    for (int i = 0; i < 3; ++i) child.OnBecameVisible();
    EXPECT_EQ(child.display_count, 0);
    w.Data().SetSceneString("SCENE_EXAMINATION_ROOM_BIN");
    // Sent after the key has changed, so that the component judges the new scene before the next
    // sighting.
    w.engine.BroadcastMessage(w.Get("View"), "SetTouchInScene");
    child.OnBecameVisible();
    child.OnBecameVisible();
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_PICTURE_SEEN"));
    // The third counted sighting sets the flag and removes the object; after two the flag was
    // still clear.
    child.OnBecameVisible();
    EXPECT_TRUE(w.Data().GetEventFlg("FLG_PICTURE_SEEN"));
    EXPECT_TRUE(o.IsDestroying());
}

}  // namespace
