/*
 * Builds rooms from a scene key inside a RoomWorld and compares the object tree, the log, the
 * saved data and the touch gates with what that key calls for. The view is already built when the
 * constructor returns; a test then acts through the event sequencer, taps, engine broadcasts or
 * passing time. Two GameData flags link the tests: canTouch gates the room and canPushUI gates the
 * buttons, and events close and reopen them. Where a step loads a view or removes an object,
 * frames must pass before the tree is read.
 */
#include <gtest/gtest.h>

#include "events/AdvertRecovery.h"
#include "events/ViewSetup.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "platform/world/Renderers.h"
#include "room_world.h"
#include "sound/SoundController.h"
#include "ui/UIController.h"

namespace {

using rooms_test::RoomWorld;

// Gives a marker text when no label is found, so a missing label shows up as a text mismatch in
// the report instead of a null dereference that ends the run.
std::string TextOf(platform::SceneObject& object) {
    auto* label = object.GetComponentInChildren<platform::TextLabel>(true);
    return label ? label->DisplayedText() : "<no text>";
}

// The staff room covers the panorama path and an entry event in one build, so the gates checked at
// the end are those of a running event, not of an idle room.
TEST(RoomBuilderTest, PanoramaViewTurnsTheCameraTexturesTheSphereAndOpensTheRoom) {
    RoomWorld w("SCENE_STAFF_ROOM");
    EXPECT_TRUE(w.Logged("**** 3D *****"));
    auto* camera = w.Get("CameraObject/Main Camera").GetComponent<platform::Camera>();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    // The angle is compared with a tolerance because a rotation read back as Euler angles need not
    // return exactly 90.
    EXPECT_NEAR(w.Get("CameraObject").GetTransform().LocalEulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(w.Get("View/Sphere").GetComponent<platform::PanoramaSphere>()->texture, "Background/staff_01");
    // The flat picture's object exists in both kinds of view; in a panorama its Image component is
    // switched off, and the flat view test expects the opposite.
    EXPECT_FALSE(w.Get("FullImgCanvas/Image").GetComponent<platform::Image>()->Enabled());
    EXPECT_NE(w.Find("View/Staff/STAFF_BOX"), nullptr);
    // The tap object sits at the origin whatever its template says.
    EXPECT_EQ(w.Get("TAP_OBJECT").GetTransform().WorldPosition(), glm::vec3(0.0f));
    // The room title is drawn behind the rest of the UI.
    platform::SceneObject& canvas = w.Get("Canvas");
    // ASSERT rather than EXPECT, because the next line reads the text of this same child and means
    // nothing if another object is first.
    ASSERT_EQ(canvas.Child(0)->Name(), "RoomName");
    EXPECT_EQ(TextOf(*canvas.Child(0)), "スタッフルーム");
    EXPECT_NE(w.Find("Canvas/Header"), nullptr);
    EXPECT_EQ(w.Find("Canvas/Header/MapBtn"), nullptr);  // FLG_STAFF_ROOM_MAP is not set
    EXPECT_NE(w.Find("FullImgCanvas/FLASH_LIGHT"), nullptr);
    EXPECT_EQ(SoundController::GetInstance()->AttachBGMSource2->Assigned()->Name(), "142");
    // The entry event runs with room touch closed; the buttons stay open.
    EXPECT_TRUE(w.Logged("シーンイベント:EVENT_ENTER_STAFF"));
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_TRUE(w.Data().canPushUI);
    EXPECT_EQ(TextOf(w.Get("Canvas/Message")), "寒気がする。");
}

// Mirror image of the panorama test: no camera or sphere objects can be found, the picture is on,
// and with no entry event running both gates end open.
TEST(RoomBuilderTest, FlatViewHidesThePanoramaAndPutsItsTouchTemplateJustAboveThePicture) {
    RoomWorld w("SCENE_LOBBY_DESK");
    EXPECT_TRUE(w.Logged("**** 2D *****"));
    EXPECT_FALSE(w.Logged("**** 3D *****"));
    EXPECT_EQ(w.Find("CameraObject"), nullptr);
    EXPECT_EQ(w.Find("View"), nullptr);
    auto* picture = w.Get("FullImgCanvas/Image").GetComponent<platform::Image>();
    EXPECT_TRUE(picture->IsActiveAndEnabled());
    // Not in the first sheet: taken from the second.
    ASSERT_NE(picture->Sheet(), nullptr);
    EXPECT_EQ(picture->Sheet()->path, "Background/Background2");
    EXPECT_NE(picture->Sprite(), nullptr);
    platform::SceneObject& canvas = w.Get("FullImgCanvas");
    // Sibling order decides both drawing and hit order on a canvas. The picture must stay at index
    // 0 and the touch template at 1, or the picture would cover its targets.
    EXPECT_EQ(canvas.Child(0)->Name(), "Image");
    EXPECT_EQ(canvas.Child(1)->Name(), "LobbyDesk");
    EXPECT_TRUE(w.Data().canTouch);
    EXPECT_TRUE(w.Data().canPushUI);
}

TEST(RoomBuilderTest, DrawingAgainInTheSameSceneReplacesTheTouchTemplate) {
    // The new-game popup draws the opening over the title's view.
    RoomWorld w("SCENE_LOBBY_DESK");
    // The key is changed directly and SetBackground is called by hand, without LoadScene, so
    // nothing but SetBackground itself can clear the old template away.
    w.Data().SetSceneString("SCENE_OP");
    ViewSetup::SetBackground(w.engine);
    // Gives the removed template a frame to leave the tree before it is counted.
    w.Frames(1);
    EXPECT_EQ(w.Count("LobbyDesk"), 0);
    w.Data().SetSceneString("SCENE_LOBBY_DESK");
    ViewSetup::SetBackground(w.engine);
    w.Frames(1);
    // An exact count catches a leftover copy, which a plain Find would miss. The index check after
    // it shows that the new template goes back to its place after the picture.
    EXPECT_EQ(w.Count("LobbyDesk"), 1);
    EXPECT_EQ(w.Get("FullImgCanvas").Child(1)->Name(), "LobbyDesk");
}

// Both objects depend on the scene key, and independently: the mortuary door has neither, the
// staff room door and the lobby have the tap object alone, the staff room and the WC have both.
TEST(RoomBuilderTest, TheExceptionsOfTheTapObjectAndTheFlashLight) {
    struct Case {
        const char* scene;
        bool tapObject;
        bool flashLight;
    };
    for (const Case& c : {Case{"SCENE_MORTUARY_DOOR", false, false},
                          Case{"SCENE_STAFF_ROOM_DOOR", true, false}, Case{"SCENE_STAFF_ROOM", true, true},
                          Case{"SCENE_WC", true, true}, Case{"SCENE_LOBBY", true, false}}) {
        // A fresh world for each key, so an object left by the previous case cannot satisfy the
        // count.
        RoomWorld w(c.scene);
        EXPECT_EQ(w.Count("TAP_OBJECT"), c.tapObject ? 1 : 0) << c.scene;
        EXPECT_EQ(w.Find("FLASH_LIGHT") != nullptr, c.flashLight) << c.scene;
    }
}

TEST(RoomBuilderTest, CutscenePlaceKeepsBothGatesClosedWithoutHeaderIconOrTitle) {
    // An item is held on purpose: the missing SetItem icon then comes from the cutscene and not
    // from an empty hand.
    RoomWorld w("SCENE_OP", [](GameData& g) { g.SetHeldItem("item_key"); });
    EXPECT_EQ(w.Find("Canvas/SetItem"), nullptr);
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_FALSE(w.Data().canPushUI);
    EXPECT_EQ(w.Find("Canvas/Header"), nullptr);
    EXPECT_EQ(w.Find("RoomName"), nullptr);
    w.Seconds(5);  // the "not" message waits for ever; nothing reopens them
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_FALSE(w.Data().canPushUI);
}

// Entering with a held item can put that item's use event in the sequencer. It leaves the gates
// open, while an entry event takes the single event_key slot and keeps room touch closed.
TEST(RoomBuilderTest, HeldItemUseEventRunsWithTheGatesReopenedUnlessAnEntryEventReplacesIt) {
    auto holdKey = [](GameData& g) { g.SetHeldItem("item_key"); };
    {
        // The inner block destroys this world before the second one is built, so the two do not
        // exist side by side.
        RoomWorld w("SCENE_STAFF_ROOM_DOOR", holdKey);
        EXPECT_NE(w.Find("Canvas/SetItem"), nullptr);
        EXPECT_EQ(w.Sequencer().event_key, "EVENT_USE_KEY");
        EXPECT_TRUE(w.Data().canTouch);
        EXPECT_TRUE(w.Data().canPushUI);
    }
    // Same item, but this room has an entry event, so event_key holds that one and EVENT_USE_KEY
    // is gone.
    RoomWorld w("SCENE_STAFF_ROOM", holdKey);
    EXPECT_EQ(w.Sequencer().event_key, "EVENT_ENTER_STAFF");
    EXPECT_FALSE(w.Data().canTouch);
}

TEST(RoomBuilderTest, LobbyTutorialComesOneSecondAfterEveryEntryUntilTheKeyFlag) {
    {
        RoomWorld w("SCENE_LOBBY");
        // The two waits bracket the one second delay: nothing at 0.9 s, shown at 0.9 + 0.2 = 1.1
        // s.
        w.Seconds(0.9);
        EXPECT_EQ(w.Count("Tutrial1"), 0);
        w.Seconds(0.2);
        EXPECT_NE(w.Find("Canvas/Tutrial1"), nullptr);
        // A second entry starts the delay again. The count must be 1 and not 2, which proves that
        // the first view's tutorial went away with that view.
        w.Enter();
        w.Seconds(1.1);
        EXPECT_EQ(w.Count("Tutrial1"), 1);  // the new view's own
    }
    // With the key flag already set on entry, two seconds are twice the delay, so a tutorial that
    // was merely late would still be caught.
    RoomWorld done("SCENE_LOBBY", [](GameData& g) { g.SetEventFlg("FLG_GET_STAFFROOM_KEY"); });
    done.Seconds(2);
    EXPECT_EQ(done.Count("Tutrial1"), 0);
    // "Drag to look around" over a flat picture, where dragging turns nothing, would mislead.
    RoomWorld flat("SCENE_LOBBY_DESK");
    flat.Seconds(2);
    EXPECT_EQ(flat.Count("Tutrial1"), 0);
}

// A fault in the content must produce a log line naming the scene and still leave both gates open
// and the header in place; otherwise the player would be stuck in a dead room.
TEST(RoomBuilderTest, BadContentIsNamedAndTheRoomStaysUsable) {
    struct Case {
        const char* scene;
        const char* log;
    };
    for (const Case& c :
         {Case{"SCENE_NOWHERE", "そんなシーンない：SCENE_NOWHERE"},
          Case{"SCENE_NO_TEXTURE", "SCENE_NO_TEXTURE: no picture file for Background/nothing_here"},
          Case{"SCENE_NO_SPRITE", "SCENE_NO_SPRITE: sprite \"nothing_here\" is in neither"},
          Case{"SCENE_BROKEN_TOUCH",
               "SCENE_BROKEN_TOUCH: touch template Prefab/Touch/Broken did not load"}}) {
        RoomWorld w(c.scene);
        EXPECT_TRUE(w.Logged(c.log)) << c.scene;
        EXPECT_TRUE(w.Data().canTouch) << c.scene;
        EXPECT_TRUE(w.Data().canPushUI) << c.scene;
        EXPECT_NE(w.Find("Canvas/Header"), nullptr) << c.scene;
    }
    // An empty key is not a key the table lacks: the view set-up says so in its own words.
    {
        // The empty key takes its own path: its message must appear and the unknown-key message
        // must not, yet the gates end open just the same.
        RoomWorld empty("");
        EXPECT_TRUE(empty.Logged("view set-up: the scene key is empty"));
        EXPECT_FALSE(empty.Logged("そんなシーンない"));
        EXPECT_TRUE(empty.Data().canTouch && empty.Data().canPushUI);
    }
    // An unknown key is reported twice, once by the view set-up, as in the table above, and once
    // by the room set-up.
    RoomWorld missing("SCENE_NOWHERE");
    EXPECT_TRUE(missing.Logged("room set-up: scene key not in table: SCENE_NOWHERE"));
    // The bar still opens its popups and the view can be left.
    missing.Sequencer().LoadScene("SCENE_LOBBY");
    // LoadScene does not build the view within the call; the lobby is looked up after these
    // frames.
    missing.Frames(2);
    EXPECT_NE(missing.Find("View/Lobby"), nullptr);
}

// LOBBY_ZOOM and LOBBY_BACK2 switch between two keys that share one view. The saved key changes
// and the colliders are switched to suit, but the objects stay as they are.
TEST(RoomBuilderTest, ChangeSceneMovesTheKeyAndReevaluatesTargetsWithoutRebuilding) {
    RoomWorld w("SCENE_LOBBY");
    // The address is kept to compare identity later: a rebuilt view would have the same name and
    // path but be a different object.
    platform::SceneObject* touchRoot = &w.Get("View/Lobby");
    auto collider = [&](const char* name) {
        return w.Get(std::string("View/Lobby/") + name).GetComponent<platform::BoxCollider>();
    };
    EXPECT_FALSE(collider("LOBBY_BACK2")->Enabled());
    w.Tap("View/Lobby/LOBBY_ZOOM");
    EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY_2");
    // Looks in the stored save text and not in memory, so the new key must have been written by
    // the time the tap returns.
    EXPECT_NE(w.store->Get("GameData")->find("\"scene\":\"SCENE_LOBBY_2\""), std::string::npos);
    EXPECT_TRUE(collider("LOBBY_BACK2")->Enabled());
    EXPECT_FALSE(collider("LOBBY_DOOR")->Enabled());
    EXPECT_EQ(&w.Get("View/Lobby"), touchRoot);
    EXPECT_EQ(w.Count("RoomName"), 1);
    w.Tap("View/Lobby/LOBBY_BACK2");
    EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY");
    EXPECT_TRUE(collider("LOBBY_DOOR")->Enabled());
}

TEST(RoomBuilderTest, LoadSceneDropsPendingTimersAndBuildsTheNextViewFromScratch) {
    RoomWorld w("SCENE_LOBBY");
    w.Seconds(0.5);  // the tutorial is half a second away
    w.Sequencer().LoadScene("SCENE_STAFF_ROOM");
    // The new key is already in the save before the frames that build the new view.
    EXPECT_NE(w.store->Get("GameData")->find("\"scene\":\"SCENE_STAFF_ROOM\""), std::string::npos);
    w.Frames(2);
    // Four times the half second the tutorial still needed, so a timer that survived the change
    // would have fired by now.
    w.Seconds(2);
    EXPECT_EQ(w.Count("Tutrial1"), 0);
    EXPECT_NE(w.Find("View/Staff"), nullptr);
    EXPECT_EQ(w.Count("Lobby"), 0);
    EXPECT_EQ(w.Count("TAP_OBJECT"), 1);
}

// The two occurrences have different conditions: a closed canTouch stops the mail but not the
// blindfold. Once started, each closes the buttons.
TEST(RoomBuilderTest, BlindfoldStartsWhileRoomTouchIsClosedAndTheMailDoesNot) {
    RoomWorld w("SCENE_LOBBY");
    EventController& seq = w.Sequencer();
    w.Data().canTouch = false;
    seq.StartCommonEvent();
    EXPECT_EQ(w.Find("MAIL"), nullptr);
    seq.StartBlindfold();
    ASSERT_NE(w.Find("BLINDFOLD"), nullptr);
    EXPECT_FALSE(w.Data().canPushUI);
    // Closing it reopens both gates, whoever closed them.
    w.Frames(1);
    w.Tap("BLINDFOLD/Close");
    w.Frames(1);
    EXPECT_EQ(w.Find("BLINDFOLD"), nullptr);
    // The test itself closed canTouch, so finding it open shows that the close handler sets both
    // gates instead of restoring their earlier values.
    EXPECT_TRUE(w.Data().canTouch);
    EXPECT_TRUE(w.Data().canPushUI);

    // The same call that did nothing above now works, since closing the blindfold has opened the
    // room.
    seq.StartCommonEvent();
    ASSERT_NE(w.Find("MAIL"), nullptr);
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_FALSE(w.Data().canPushUI);
}

TEST(RoomBuilderTest, NoOccurrenceWhileAPopupIsOpenOrTheButtonsAreClosed) {
    RoomWorld w("SCENE_LOBBY");
    EventController& seq = w.Sequencer();
    platform::SceneObject& popup = w.engine.CreateObject("ItemPop", &w.Get("Canvas"));
    // OpenPopup is a handle, so a bare object is enough to count as an open popup; no real popup
    // needs to be built.
    UIController::Of(w.engine)->OpenPopup = popup.GetHandle();
    seq.StartBlindfold();
    seq.StartCommonEvent();
    EXPECT_EQ(w.Find("BLINDFOLD"), nullptr);
    EXPECT_EQ(w.Find("MAIL"), nullptr);
    // The handle is cleared first so that the closed button gate is the one remaining reason to
    // refuse.
    UIController::Of(w.engine)->OpenPopup = {};
    w.Data().canPushUI = false;
    seq.StartBlindfold();
    EXPECT_EQ(w.Find("BLINDFOLD"), nullptr);
}

// Records what the room asks of the advert-recovery timer.
class RecordingRecovery : public platform::Component, public AdvertRecovery {
public:
    // Kept in call order, so one comparison checks the order and the number of requests together.
    std::vector<std::string> calls;
    void SetCalculate(bool value) override { calls.push_back(value ? "calculate" : "stop"); }
    void CalculateRocoveryTime() override { calls.push_back("recover"); }
};

// Going to the background stops the recovery timer, and each return asks it to recover. The orb is
// separate: a return with isAds set clears that flag and draws none.
TEST(RoomBuilderTest, ReturnFromTheBackgroundDrawsOneOrbUnlessAnAdvertTookItThere) {
    RoomWorld w("SCENE_LOBBY");
    auto& recovery = w.Get("GameData").AddComponent<RecordingRecovery>();
    w.engine.BroadcastToAll("OnApplicationPause", true);
    EXPECT_EQ(w.Find("ORB"), nullptr);

    w.Data().isAds = true;
    w.engine.BroadcastToAll("OnApplicationPause", false);
    EXPECT_EQ(w.Find("ORB"), nullptr);
    EXPECT_FALSE(w.Data().isAds);

    // The draw has eleven equal outcomes: (4/11 + 0.01) * 11 is about 4.11, which falls to 4. The
    // 0.01 keeps the value clear of the boundary, where rounding could decide.
    w.engine.Rng().PushNext({4.0 / 11 + 0.01});  // 4: red
    w.engine.BroadcastToAll("OnApplicationPause", false);
    ASSERT_NE(w.Find("ORB"), nullptr);
    EXPECT_NE(w.Get("ORB").FindChild("Red"), nullptr);
    EXPECT_EQ(w.Get("ORB").GetTransform().WorldPosition(), glm::vec3(0.0f));
    w.engine.BroadcastToAll("OnApplicationPause", false);
    EXPECT_EQ(w.Count("ORB"), 1);
    // One pause and three returns give one stop and three recoveries, so the return from an advert
    // recovers time too, although it draws no orb.
    EXPECT_EQ(recovery.calls, (std::vector<std::string>{"stop", "recover", "recover", "recover"}));
}

TEST(RoomBuilderTest, OrbColourFollowsTheDrawAndNeverComesInACutscene) {
    struct Case {
        double draw;
        const char* child;
    };
    // 0 to 4 of 0..10 are red, 5 to 10 white.
    for (const Case& c : {Case{0.0, "Red"}, Case{5.0 / 11 - 0.01, "Red"}, Case{5.0 / 11 + 0.01, "White"},
                          Case{0.999, "White"}}) {
        RoomWorld w("SCENE_LOBBY");
        // Must be queued before the broadcast, which is where the colour is drawn.
        w.engine.Rng().PushNext({c.draw});
        w.engine.BroadcastToAll("OnApplicationPause", false);
        ASSERT_NE(w.Find("ORB"), nullptr) << c.draw;
        EXPECT_NE(w.Get("ORB").FindChild(c.child), nullptr) << c.draw;
    }
    RoomWorld cut("SCENE_OP");
    cut.engine.BroadcastToAll("OnApplicationPause", false);
    EXPECT_EQ(cut.Find("ORB"), nullptr);
}

}  // namespace
