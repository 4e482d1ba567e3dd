/*
 * Places view components in a RoomWorld built on the lobby scene and checks what they leave on
 * cameras, transforms, tweens and the log. Each test has its own world, drives it with screen
 * sizes, pointer input, messages or taps, and steps frames where a component needs time to react.
 * Nothing is mocked: the components find their neighbours on the scene objects as they would in
 * the running program.
 */
#include <gtest/gtest.h>

#include "events/view/ViewControls.h"
#include "platform/input/TapGesture.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/Canvas.h"
#include "platform/world/World.h"
#include "room_world.h"

namespace {

using rooms_test::RoomWorld;

TEST(ViewControlsTest, ScreenFitKeepsTheDesignHeightAndCentresTheDesignWidth) {
    struct Case {
        float w, h;
        bool fullWidthOrMore;
    };
    RoomWorld world("SCENE_LOBBY");
    for (const Case& c : {Case{750, 1334, true}, Case{1125, 2436, true}, Case{1536, 2048, false}}) {
        platform::World::Of(world.engine).SetScreenSize({c.w, c.h});
        platform::SceneObject& o = world.engine.CreateObject("UICamera");
        auto& camera = o.AddComponent<platform::Camera>();
        o.AddComponent<CameraAspect>();
        // The screen is first scaled to the design height of 1334, then 750 is taken as a share of
        // the scaled width. 1536 by 2048 scales to 1000.5 wide, giving about 0.75; 1125 by 2436
        // scales to about 616, giving about 1.22, so the rect is wider than the screen and its
        // left edge negative.
        float expected = 750.0f / ((1334.0f / c.h) * c.w);
        EXPECT_NEAR(camera.orthographicSize, 6.67f, 1e-5) << c.w;
        EXPECT_NEAR(camera.rect[2], expected, 1e-5) << c.w;
        EXPECT_EQ(camera.rect[2] >= 1.0f - 1e-6f, c.fullWidthOrMore) << c.w;
        EXPECT_NEAR(camera.rect[0], (1.0f - expected) / 2.0f, 1e-6) << c.w;
        EXPECT_EQ(camera.rect[1], 0.0f);
        EXPECT_EQ(camera.rect[3], 1.0f);
        world.engine.Destroy(o);
        world.Frames(1);
    }
}

TEST(ViewControlsTest, ADragWhileRoomTouchIsClosedLeavesTheCoastingTurnAlone) {
    RoomWorld w("SCENE_LOBBY");
    auto* rig = w.Get("CameraObject").GetComponent<RotateCameraScript>();
    auto* input = w.engine.GetModule<platform::InputModule>();
    // Press, move and release each get a frame of their own, so the rig sees three separate input
    // states and not one collapsed change.
    auto drag = [&](float dx, int button) {
        input->PointerPress({300, 600}, button);
        w.Frames(1);
        input->PointerMove({300 + dx, 600});
        w.Frames(1);
        input->PointerRelease({300 + dx, 600}, button);
        w.Frames(1);
    };
    drag(100, 0);
    float speed = rig->orbitSpeedY;
    EXPECT_GT(speed, 0.0f);
    float yaw = w.Get("CameraObject").GetTransform().LocalEulerAngles().y;
    EXPECT_GT(yaw, 0.0f);
    w.Data().canTouch = false;
    drag(-200, 0);
    // The first drag, to the right, gave a positive speed. Had this leftward one been taken, the
    // sign would have turned, so a positive but smaller speed shows plain coasting.
    EXPECT_GT(rig->orbitSpeedY, 0.0f);
    EXPECT_LT(rig->orbitSpeedY, speed);  // still slowing down
    w.Data().canTouch = true;
    float before = rig->orbitSpeedY;
    drag(-200, 1);  // the secondary mouse button never turns the view
    EXPECT_GT(rig->orbitSpeedY, 0.0f);
    EXPECT_LT(rig->orbitSpeedY, before);
    // Only the yaw is kept: a pitch from elsewhere goes on the next frame.
    w.Get("CameraObject").GetTransform().SetLocalEulerAngles({20, 10, 0});
    w.Frames(1);
    EXPECT_NEAR(w.Get("CameraObject").GetTransform().LocalEulerAngles().x, 0.0f, 1e-3);
}

TEST(ViewControlsTest, ASecondShakeRestartsFromThePoseOfThatMomentAtFullStrength) {
    RoomWorld w("SCENE_LOBBY");
    platform::SceneObject& canvas = w.Get("FullImgCanvas");
    auto* shake = canvas.GetComponent<CameraScript>();
    w.engine.BroadcastMessage(canvas, "Shake");
    EXPECT_FLOAT_EQ(shake->shake_intensity, 0.2f);
    EXPECT_FLOAT_EQ(shake->shake_decay, 0.002f);
    w.Frames(10);
    // Ten frames at 0.002 each take 0.02 off the starting 0.2.
    EXPECT_NEAR(shake->shake_intensity, 0.18f, 1e-5);
    glm::vec3 moved = canvas.GetTransform().localPosition;
    EXPECT_NE(moved, glm::vec3(0.0f));
    EXPECT_LE(glm::length(moved), 0.2f + 1e-5f);
    w.engine.BroadcastMessage(canvas, "Shake");
    EXPECT_FLOAT_EQ(shake->shake_intensity, 0.2f);
    // The second shake takes the displaced position as its origin, not the place the canvas had
    // before the first one.
    EXPECT_EQ(shake->originPosition, moved);
    // 0.2 / 0.002 is 100 frames; one more covers the rounding of repeated float subtraction.
    w.Frames(101);
    EXPECT_LE(shake->shake_intensity, 0.0f);
    glm::vec3 rest = canvas.GetTransform().localPosition;
    w.Frames(5);
    EXPECT_EQ(canvas.GetTransform().localPosition, rest);  // over: nothing moves any more
}

TEST(ViewControlsTest, TapSparkleAppearsWhereTappedAndGoesAfterFourTenths) {
    RoomWorld w("SCENE_LOBBY");
    platform::SceneObject& o = w.engine.CreateObject("TouchEffect");
    o.AddComponent<platform::Camera>();
    o.AddComponent<platform::TapGesture>().fullscreen = true;
    o.AddComponent<TouchEffect>().Effect01 = {"Prefab/FLASH_LIGHT"};
    w.Frames(1);
    // The tap is at half of 750 by 1334, so the expected point lies on the camera's axis and just
    // the depth of 5 is left.
    w.TapAt({375, 667});
    ASSERT_EQ(w.Count("FlashLight"), 1);
    EXPECT_NEAR(glm::length(w.Get("FlashLight").GetTransform().WorldPosition() - glm::vec3(0, 0, 5)), 0.0f,
                1e-3);
    // Just past the 0.4 s the sparkle lasts, with room for the frame on which it is removed.
    w.Seconds(0.45);
    EXPECT_EQ(w.Count("FlashLight"), 0);

    // Without a camera or a sparkle every tap would pass unseen: the start says what is missing.
    platform::SceneObject& bare = w.engine.CreateObject("Bare");
    bare.AddComponent<platform::TapGesture>();
    bare.AddComponent<TouchEffect>();
    w.Frames(1);
    EXPECT_TRUE(w.Logged("Bare: TouchEffect: no Camera on the object"));
    EXPECT_TRUE(w.Logged("Bare: TouchEffect: Effect01 is not set"));
}

TEST(ViewControlsTest, ArrowBobsSidewaysAndCanvasCameraBindsToTheUiCamera) {
    RoomWorld w("SCENE_LOBBY");
    platform::SceneObject& arrow = w.engine.CreateObject("Arrow");
    arrow.AddComponent<ArrowScript>();
    w.Frames(1);
    EXPECT_EQ(platform::Tween::Count(arrow), 1);
    w.Seconds(0.1);
    EXPECT_GT(arrow.GetTransform().localPosition.x, 0.0f);

    platform::SceneObject& ui = w.engine.CreateObject("UICamera");
    auto& camera = ui.AddComponent<platform::Camera>();
    platform::SceneObject& canvas = w.engine.CreateObject("Board");
    auto& board = canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<CanvasCameraScript>();
    w.Frames(1);
    // Addresses are compared, since the canvas must hold this very component and not an equal
    // camera.
    EXPECT_EQ(board.WorldCamera(), &camera);
}

}  // namespace
