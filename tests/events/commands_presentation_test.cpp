/*
 * Runs small scripted events against a simulated scene and checks what the presentation commands
 * do to pictures, templates, camera and vibration. Each test hands EventWorld rows of event key,
 * step, command word and arguments, starts an event with Run, moves simulated time on with Frames
 * or Seconds, then reads scene objects, game data and captured log lines. MESSAGE rows with "not"
 * serve as probes: their text shows how far the sequence got, and "<hidden>" means that no message
 * is showing. The order of Run and the time steps matters, because several commands go on working
 * over later frames after the sequence has moved past them.
 */
#include <gtest/gtest.h>

#include "platform/world/Renderers.h"
#include "sequencer_world.h"

namespace {

using events_test::EventWorld;
using events_test::Row;
using platform::LogLevel;

// Both lookups are dereferenced unchecked, so this suits only worlds whose view contains the
// camera rig.
platform::Camera& MainCamera(EventWorld& w) {
    return *w.Find("CameraObject/Main Camera")->GetComponent<platform::Camera>();
}
// Turns act on the rig, the parent object, while zoom and shake act on the camera below it. Angles
// are in degrees.
glm::vec3 RigAngles(EventWorld& w) { return w.Find("CameraObject")->GetTransform().LocalEulerAngles(); }

TEST(PresentationCommands, DelayAndBlackInWaitForTheirTimers) {
    struct Case {
        Row row;
        // Seconds from the start of step 1 until step 2 shows its message.
        double waits;
    };
    // Blanks around the DELAY number are accepted, and BLACK_IN waits half a second without being
    // given a number.
    for (const Case& c : {Case{{"K", 1, "DELAY", "0.75"}, 0.75}, Case{{"K", 1, "DELAY", " 2 "}, 2.0},
                          Case{{"K", 1, "BLACK_IN"}, 0.5}}) {
        EventWorld w({c.row, {"K", 2, "MESSAGE", "after", "not"}});
        w.Run("K");
        // Samples 0.05 s either side of the deadline: for 0.75 the message must be hidden at 0.70
        // and showing at 0.80.
        w.Seconds(c.waits - 0.05);
        EXPECT_EQ(w.MessageText(), "<hidden>") << c.row.word << " " << c.row.content;
        w.Seconds(0.1);
        EXPECT_EQ(w.MessageText(), "after") << c.row.word << " " << c.row.content;
    }
    EventWorld black({{"K", 1, "BLACK_OUT"}, {"K", 2, "BLACK_IN"}, {"K", 3, "MESSAGE", "m", "not"}});
    black.Run("K");
    // BLACK is still up while step 2 runs, so BLACK_IN does not take it down at its start.
    EXPECT_TRUE(black.Active("BLACK"));
    EXPECT_TRUE(black.Active("BLACK_IN"));

    // An unreadable delay is not treated as zero: the event stays at step 1, and the warning
    // quotes the text with its event and step.
    EventWorld bad({{"K", 1, "DELAY", "soon"}, {"K", 2, "MESSAGE", "after", "not"}});
    bad.Run("K");
    bad.Seconds(5);
    EXPECT_EQ(bad.MessageText(), "<hidden>");
    EXPECT_TRUE(bad.Logged(LogLevel::Warning, "DELAY: not a number of seconds: \"soon\" (event K step 1)"));
}

TEST(PresentationCommands, TemplatesFollowTheParentRuleAndPreferThePlacesOwn) {
    struct Case {
        const char* parent;
        const char* path;  // where the copy is found
        int sibling;       // its place among the parent's children; -1: not checked
    };
    // The parent argument selects the place: empty gives FullImgCanvas after the children already
    // there, "0" gives the same canvas at index 0, "first" and "at first" give /PLAIN outside both
    // canvases, and other text names the parent object.
    for (const Case& c : {Case{"", "FullImgCanvas/PLAIN", 2}, Case{"0", "FullImgCanvas/PLAIN", 0},
                          Case{"first", "/PLAIN", -1}, Case{"at first", "/PLAIN", -1},
                          Case{"Canvas", "Canvas/PLAIN", -1}}) {
        EventWorld w({{"K", 1, "CREATE_PREFAB", "PLAIN", c.parent}, {"K", 2, "MESSAGE", "next", "not"}});
        w.Run("K");
        platform::SceneObject* made = w.Find(c.path);
        ASSERT_NE(made, nullptr) << c.parent;
        if (c.sibling >= 0) {
            EXPECT_EQ(made->SiblingIndex(), c.sibling) << c.parent;
        }
        EXPECT_EQ(made->GetTransform().localPosition, glm::vec3(0.0f));
        EXPECT_EQ(w.Events().event_context_no, 1);  // waits for the template
        EXPECT_TRUE(w.Logged("crete:Prefab/Hall/PLAIN"));
        EXPECT_TRUE(w.Logged("创建Hall  PLAIN"));
    }
    // The HallMark child tells a copy of the place's own template from a copy of a general one
    // with the same name.
    EventWorld place({{"K", 1, "CREATE_PREFAB", "NOTE_POP"}});
    place.Run("K");
    EXPECT_TRUE(place.Active("FullImgCanvas/NOTE_POP/HallMark"));

    // An unknown template and an unknown parent both end in exactly one CREATE_PREFAB line. In the
    // second case PLAIN itself exists, so the check also shows that no active copy is left behind.
    for (const Row& bad : {Row{"K", 1, "CREATE_PREFAB", "NO_SUCH"}, Row{"K", 1, "CREATE_PREFAB", "PLAIN", "Nowhere"}}) {
        EventWorld w({bad});
        w.Run("K");
        EXPECT_EQ(w.LinesWith({"CREATE_PREFAB:"}).size(), 1u) << bad.other;
        EXPECT_TRUE(w.Logged(LogLevel::Error, "(event K step 1)"));
        EXPECT_FALSE(w.Active("PLAIN"));
    }
}

TEST(PresentationCommands, OnlyTemplatesUnderTheFullImageCanvasHearTheEndOfTheEvent) {
    for (const char* parent : {"", "first", "Canvas"}) {
        EventWorld w({{"K", 1, "CREATE_PREFAB", "NOTE_POP", parent}, {"K", 2, "END_EVENT"}});
        w.Run("K");
        // CREATE_PREFAB holds the event at step 1, so the test has to advance it by hand to reach
        // END_EVENT. The frame after it gives the removal time to take effect before the count.
        w.Events().SetEventNo();
        w.Frames(1);
        int left = 0;
        // Counts by name over the whole scene, since the copy's place differs with the parent
        // argument.
        w.engine->ForEachObject([&](platform::SceneObject& o) { left += o.Name() == "NOTE_POP"; });
        EXPECT_EQ(left, *parent ? 1 : 0) << "'" << parent << "'";
    }
}

TEST(PresentationCommands, PicturesTexturesAndDeletion) {
    // K comes to rest at its CREATE_PREFAB step, and D is then started over it. D's steps 2 to 4
    // name things that do not exist, so reaching "end" proves that none of them stalls the
    // sequence.
    EventWorld w({{"K", 1, "VIEW_CHANGE", "hall_02"},
                  {"K", 2, "SET_SPRITE", "Image", "pictures,door_open"},
                  {"K", 3, "CREATE_PREFAB", "PLAIN", "first"},
                  {"D", 1, "DELETE_PREFAB", "PLAIN"},
                  {"D", 2, "DELETE_PREFAB", "NOT_THERE"},
                  {"D", 3, "SET_SPRITE", "Image", "pictures,missing"},
                  {"D", 4, "VIEW_CHANGE", "nothing"},
                  {"D", 5, "MESSAGE", "end", "not"}});
    w.Run("K");
    auto* sphere = w.Find("View/Sphere")->GetComponent<platform::PanoramaSphere>();
    EXPECT_EQ(sphere->texture, "Background/hall_02");
    EXPECT_EQ(w.Picture().sprite, "door_open");
    w.Run("D");
    w.Frames(1);
    EXPECT_FALSE(w.Active("PLAIN"));
    // K had put door_open here; the failed SET_SPRITE in D clears it instead of leaving the old
    // picture.
    EXPECT_EQ(w.Picture().Sprite(), nullptr);
    EXPECT_TRUE(w.Logged(LogLevel::Warning, "SET_SPRITE: no sprite \"missing\" in Event/pictures (event D step 3)"));
    EXPECT_TRUE(w.Logged(LogLevel::Warning, "VIEW_CHANGE: no texture Background/nothing (event D step 4)"));
    EXPECT_EQ(w.MessageText(), "end");
}

TEST(PresentationCommands, SetSpriteEmptiesTheImageForAMissingSpriteOrSheet) {
    // Three ways to fail: a sprite the sheet lacks, a sheet that does not load, and an argument
    // with no comma and so no sprite name. Step 1 fills the image first, so a null sprite can only
    // come from step 2.
    for (const char* named : {"pictures,missing", "no_sheet,door_open", "pictures"}) {
        EventWorld w({{"K", 1, "SET_SPRITE", "Image", "pictures,door_open"},
                      {"K", 2, "SET_SPRITE", "Image", named},
                      {"K", 3, "MESSAGE", "end", "not"}});
        w.Run("K");
        EXPECT_EQ(w.Picture().Sprite(), nullptr) << named;
        EXPECT_TRUE(w.Logged(LogLevel::Warning, "SET_SPRITE: no sprite")) << named;
        EXPECT_EQ(w.MessageText(), "end") << named;
    }
}

TEST(PresentationCommands, ZoomNarrowsADegreeATickAndRefusesToWiden) {
    EventWorld w({{"K", 1, "CAMERA_ZOOM", "50.5"}, {"K", 2, "MESSAGE", "went on", "not"}});
    w.Run("K");
    EXPECT_EQ(w.MessageText(), "went on");
    // The message is already up while the view is still at 60, so the zoom does not hold up the
    // sequence.
    EXPECT_EQ(MainCamera(w).fieldOfView, 60.0f);
    w.Frames(1);
    EXPECT_EQ(MainCamera(w).fieldOfView, 59.0f);  // one tick a frame
    w.Frames(1);
    EXPECT_EQ(MainCamera(w).fieldOfView, 58.0f);
    // 51 is still above 50.5, so the tenth tick goes on to 50 and the zoom ends there. The
    // remaining 12 of the 22 frames must change nothing, and the end line must not be logged a
    // second time.
    w.Frames(20);
    EXPECT_EQ(MainCamera(w).fieldOfView, 50.0f);  // the first value not above the target
    EXPECT_EQ(w.LogCount("**** END ****"), 1);

    // 75 is wider than the current 60, so the command logs a refusal, leaves the view alone and
    // lets the event continue.
    EventWorld wide({{"K", 1, "CAMERA_ZOOM", "75"}, {"K", 2, "MESSAGE", "went on", "not"}});
    wide.Run("K");
    wide.Frames(10);
    EXPECT_TRUE(wide.Logged("ズームじゃない:"));
    EXPECT_EQ(MainCamera(wide).fieldOfView, 60.0f);
    EXPECT_EQ(wide.MessageText(), "went on");
}

TEST(PresentationCommands, PitchTurnEndsAtItsTargetAndYawTurnStaysPinnedUntilTheEventEnds) {
    EventWorld w({{"K", 1, "CAMERA_ROTATE_Y", "90"},
                  {"K", 2, "CAMERA_ROTATE_ANIM_X", "20"},
                  {"K", 3, "MESSAGE", "m", "not"}});
    w.Run("K");
    EXPECT_NEAR(RigAngles(w).y, 90.0f, 1e-3f);
    EXPECT_TRUE(w.Events().isRotateCamera);
    w.Seconds(1.5);
    // The pitch turn has finished within 1.5 s and has left the yaw set by step 1 untouched.
    EXPECT_NEAR(RigAngles(w).x, 20.0f, 1e-3f);
    EXPECT_NEAR(RigAngles(w).y, 90.0f, 1e-3f);

    // A negative pitch is below every angle the rig reports: it snaps at the first tick.
    EventWorld down({{"K", 1, "CAMERA_ROTATE_ANIM_X", "-10"}, {"K", 2, "MESSAGE", "m", "not"}});
    down.Run("K");
    down.Frames(1);
    // The rig reports -10 as 360 - 10 = 350, which is why the comparison is not made with the
    // negative value.
    EXPECT_NEAR(RigAngles(down).x, 350.0f, 1e-3f);
    EXPECT_FALSE(down.Events().isRotateCamera);
    EXPECT_TRUE(down.Logged("*** END ***"));

    EventWorld yaw({{"K", 1, "CAMERA_ROTATE_ANIM_Y", "45"}, {"K", 2, "MESSAGE", "m", "not"}});
    yaw.Run("K");
    yaw.Seconds(0.5);
    // Only a range is checked, so the test holds for different turning speeds as long as the turn
    // is under way after half a second.
    const float halfway = RigAngles(yaw).y;
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 45.0f);
    yaw.Seconds(1);
    EXPECT_NEAR(RigAngles(yaw).y, 45.0f, 1e-3f);
    // The player turns away; the turn brings the view back while it runs.
    yaw.Find("CameraObject")->GetTransform().SetLocalEulerAngles({0, 120, 0});
    yaw.Frames(2);
    EXPECT_NEAR(RigAngles(yaw).y, 45.0f, 1e-3f);
    // Without the "camera" keyword the end of the event also ends the yaw turn. The same 120
    // degrees that was pulled back to 45 before must now stay.
    yaw.Events().EndEvent("");
    yaw.Frames(2);
    yaw.Find("CameraObject")->GetTransform().SetLocalEulerAngles({0, 120, 0});
    yaw.Frames(2);
    EXPECT_NEAR(RigAngles(yaw).y, 120.0f, 1e-3f);
}

TEST(PresentationCommands, ShakeMovesOnAtOnceAndAgainWhenItEnds) {
    EventWorld w({{"K", 1, "CAMERA_SHAKE", "1.5"},
                  {"K", 2, "MESSAGE", "during", "not"},
                  {"K", 3, "MESSAGE", "after", "not"}});
    // With vibration switched on, the shake also asks for one vibration step, recorded below as
    // {1}.
    w.Data().SetIsVIBRATE(true);
    w.Run("K");
    EXPECT_EQ(w.MessageText(), "during");
    EXPECT_EQ(w.vibration->steps, std::vector<int>{1});
    w.Seconds(0.5);
    EXPECT_NE(w.Find("CameraObject/Main Camera")->GetTransform().localPosition, glm::vec3(0.0f));
    // 0.5 + 0.9 = 1.4 s is still inside the 1.5 s shake; another 0.2 s passes its end, and the
    // sequence advances a second time.
    w.Seconds(0.9);
    EXPECT_EQ(w.MessageText(), "during");
    w.Seconds(0.2);
    EXPECT_EQ(w.MessageText(), "after");

    // An unreadable duration starts no shake, yet the event goes on, unlike DELAY with bad text.
    EventWorld bad({{"K", 1, "CAMERA_SHAKE", "long"}, {"K", 2, "MESSAGE", "went on", "not"}});
    bad.Run("K");
    EXPECT_EQ(bad.MessageText(), "went on");
    bad.Seconds(2);
    EXPECT_EQ(bad.Find("CameraObject/Main Camera")->GetTransform().localPosition, glm::vec3(0.0f));
}

TEST(PresentationCommands, VibrationValidatesItsNumberOnlyWhenSwitchedOn) {
    struct Case {
        bool on;
        const char* amount;
        bool wentOn;
        std::vector<int> steps;
    };
    // With the setting off the argument is not examined, so even "x" lets the event continue and
    // no vibration is recorded. With it on, "x" and the empty string stop the event.
    for (const Case& c : {Case{true, "2", true, {2}}, Case{true, "x", false, {}}, Case{true, "", false, {}},
                          Case{false, "x", true, {}}, Case{false, "3", true, {}}}) {
        EventWorld w({{"K", 1, "VIBRATE", c.amount}, {"K", 2, "MESSAGE", "went on", "not"}});
        w.Data().SetIsVIBRATE(c.on);
        w.Run("K");
        EXPECT_EQ(w.MessageText() == "went on", c.wentOn) << c.on << " '" << c.amount << "'";
        // The conversion error must appear exactly in the cases that stopped.
        EXPECT_EQ(w.Logged("intにできない"), !c.wentOn);
        EXPECT_EQ(w.vibration->steps, c.steps);
    }
}

}  // namespace
