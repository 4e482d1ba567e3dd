/*
 * Drives the map popup in a running engine and checks what the player and the saved record would
 * see. Tests reach a button by its path under the floor plate now shown, so the plate on screen
 * decides which places can be tapped. Travel is followed through its stages: the choice is saved
 * at once, a black fade object appears, and the scene loads after a delay counted in frames. Log
 * text and recorded host calls stand as evidence for effects that leave nothing on screen.
 */
#include <gtest/gtest.h>

#include "online/OpenAD.h"
#include "state/GlobalObject.h"
#include "ui/MapScript.h"
#include "ui/popup_world.h"

using popup_test::PopupWorld;

namespace {

constexpr const char* POP = "Canvas/MapPop";
// Place("F1", "OpeRoom") gives "Canvas/MapPop/MAP_F1/OpeRoom". The path resolves only while that
// floor's plate is up.
std::string Place(const std::string& floor, const std::string& place) {
    return std::string(POP) + "/MAP_" + floor + "/" + place;
}
// The one floor plate under the popup.
std::string PlateOf(PopupWorld& w) {
    // Names are joined without a separator, so two live plates would read "MAP_F1MAP_F2" and fail
    // any comparison with a single name. Plates already being destroyed are skipped, since a
    // replaced one can still be among the children.
    std::string plates;
    for (platform::SceneObject* child : w.Object(POP)->Children())
        if (!child->IsDestroying() && child->Name().rfind("MAP_", 0) == 0) plates += child->Name();
    return plates;
}

TEST(PopupMap, ArrowsCycleTheFloorsAndOnlyTheOwnPlaceIsDisabled) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    auto& map = w.Open<MapScript>(&UIController::PushMap, "MapPop");
    EXPECT_EQ(map.now_floor_num, 1);
    EXPECT_EQ(PlateOf(w), "MAP_F1");
    EXPECT_FALSE(w.Interactable(Place("F1", "HospitalRoom")));
    EXPECT_TRUE(w.Interactable(Place("F1", "ExaminationRoom")));

    // Starting from F1, three steps forward pass F2 and B1 and wrap round to F1 again.
    const char* next[] = {"MAP_F2", "MAP_B1", "MAP_F1"};
    for (const char* plate : next) {
        w.Tap(std::string(POP) + "/Next");
        EXPECT_EQ(PlateOf(w), plate);
    }
    EXPECT_FALSE(w.Interactable(Place("F1", "HospitalRoom")));
    // Going back from F1 wraps to B1 first, which leaves the popup on F2 for the checks below.
    const char* prev[] = {"MAP_B1", "MAP_F2"};
    for (const char* plate : prev) {
        w.Tap(std::string(POP) + "/Prev");
        EXPECT_EQ(PlateOf(w), plate);
    }
    EXPECT_TRUE(w.Interactable(Place("F2", "OpeRoom")));
    EXPECT_EQ(map.GetFloorString(), "F2");
    // A floor number outside the known floors gives an empty string.
    map.now_floor_num = 7;
    EXPECT_EQ(map.GetFloorString(), "");
}

struct TravelCase {
    const char* what;
    bool doorOpen;
    const char* place;
    const char* arrives;  // empty: stays
};

TEST(PopupMap, TravelTakesTheFurthestOpenViewAfterTheFade) {
    const TravelCase cases[] = {
        {"view 2 open, view 5 locked", true, "ExaminationRoom", "SCENE_EXAM_2"},
        {"only view 1 open", false, "ExaminationRoom", "SCENE_EXAM_1"},
        {"every view locked", true, "Mortuary", ""},
    };
    // A new world for each case keeps the flag and the saved diagnosis place of one case out of
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PopupWorld w;
        w.Enter("SCENE_WARD");
        if (c.doorOpen) w.Game().SetEventFlg("FLG_DOOR_OPEN");
        auto& map = w.Open<MapScript>(&UIController::PushMap, "MapPop");
        map.MovePlace(c.place);
        // The first place chosen is the diagnosis place, open view or not.
        EXPECT_EQ(w.Stored("/diagnosisPlace"), c.place);
        // An empty arrival means no travel. Forty frames is longer than the 30-frame fade, so a
        // late load would show up as a closed popup.
        if (!*c.arrives) {
            EXPECT_EQ(w.Stored("/scene"), "SCENE_WARD");
            EXPECT_EQ(w.engine->Find("BLACK_IN"), nullptr);
            w.Frames(40);
            EXPECT_TRUE(w.Active(POP));
            continue;
        }
        EXPECT_EQ(w.Stored("/scene"), c.arrives);
        EXPECT_NE(w.engine->Find("BLACK_IN"), nullptr);
        // Closing the popup does not call the travel off; the story scene reloads 0.5 s later.
        UIController::Of(*w.engine)->ClosePopup(true);
        // 29 frames of 1/60 s are about 0.483 s, just short of the delay; the 30th reaches 0.5 s.
        // Clearing the log between them proves that the load message comes from that last frame.
        w.Frames(29);
        EXPECT_FALSE(w.engine->SceneLoadPending());
        EXPECT_TRUE(w.log->Contains(c.arrives));
        w.log->Clear();
        w.Frames(1);
        EXPECT_TRUE(w.log->Contains("StringParam = game"));
        // A later travel leaves the diagnosis place alone.
        w.Frames(2);
        // The two frames before this let the reload finish, so the popup is opened in the rebuilt
        // scene.
        w.Open<MapScript>(&UIController::PushMap, "MapPop").MovePlace("OpeRoom");
        EXPECT_EQ(w.Stored("/diagnosisPlace"), c.place);
        EXPECT_EQ(w.Stored("/scene"), "SCENE_OPE");
    }
}

TEST(PopupMap, PlaceButtonsTellTheHostAndReachTheMiniGameMapByName) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    w.Game().SetEventFlg("FLG_DOOR_OPEN");
    w.Open<MapScript>(&UIController::PushMap, "MapPop");
    // The player's own place: the disabled button does nothing.
    w.Tap(Place("F1", "HospitalRoom"));
    EXPECT_FALSE(w.log->Contains("地图1"));
    EXPECT_TRUE(w.host->calls.empty());
    w.Tap(Place("F1", "ExaminationRoom"));
    EXPECT_TRUE(w.log->Contains("长度3"));
    EXPECT_TRUE(w.log->Contains("地图1"));
    EXPECT_EQ(w.host->calls, std::vector<std::string>{"OpenPlayScene"});

    // A plate under something else than the story map: the mini game's MovePlace by name.
    platform::SceneObject& other = w.engine->CreateObject("MiniGameMap");
    platform::SceneObject* plate = w.engine->Instantiate("Prefab/UI/MAP_F2", &other).Get();
    plate->GetComponent<MapFloorScript>()->PushFloorButton("OpeRoom");
    EXPECT_TRUE(w.log->Contains("地图2"));
    // One call came from the tapped button above and the second from this plate.
    EXPECT_EQ(w.host->calls.size(), 2u);
    // The one-argument hook names the action in the log first.
    OpenAD::YSAD(*w.engine, "HomePage");
    EXPECT_TRUE(w.log->Contains("HomePage 播放广告"));
    EXPECT_EQ(w.host->calls.back(), "HomePage");
}

TEST(PopupMap, DirectViewButtonsLoadAtOnce) {
    PopupWorld w;
    w.Enter("SCENE_WARD");
    w.Open<MapScript>(&UIController::PushMap, "MapPop");
    // A plate's direct-view button goes through the plate to the popup.
    w.Object(std::string(POP) + "/MAP_F1")->GetComponent<MapFloorScript>()->MoveScene("SCENE_EXAM_5");
    // No frame is stepped after the call, so the load must already be pending without the fade's
    // wait. The diagnosis place stays empty because this route does not choose a place.
    EXPECT_EQ(w.Stored("/scene"), "SCENE_EXAM_5");
    EXPECT_TRUE(w.engine->SceneLoadPending());
    EXPECT_EQ(w.Stored("/diagnosisPlace"), "");
}

}  // namespace
