/*
 * Exercises the engine's world components (box colliders with ray casts, cameras, the grid, the
 * renderers) through a real engine instead of mocks. Scenes are built either in code or from
 * prefab JSON written to a temporary content folder and then instantiated. No test here steps the
 * engine: each changes transforms or fields and queries at once, so the queries must read current
 * state and not values cached by a frame. Distances and points are worked out by hand from box
 * centres and half sizes, with +z as forward and x to the right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/world/Camera.h"
#include "platform/world/Grid.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "support/TempContent.h"
#include "support/CaseName.h"

using namespace platform;

namespace {

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    // Compares the length of the difference, so the tolerance is a radius around the expected
    // point and not a limit per axis. A NaN in either vector makes the comparison false and so
    // fails the check.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Gives each test its own engine and content folder, so objects, tags and prefabs made by one test
// do not reach the next.
class WorldTest : public ::testing::Test {
protected:
    // The world types are installed before a test body runs, so that both AddComponent and prefabs
    // naming those types can rely on them.
    WorldTest() : engine(EngineOptions{.contentRoot = dir.Path()}) { InstallWorld(engine); }

    // The returned reference is held while more objects are created, and tests compare its address
    // with the collider in a hit, so existing components must stay where they are.
    BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().localPosition = position;
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    // Angles are in degrees as pitch, yaw, roll: a yaw of 90 turns the view from +z to +x, and a
    // pitch of 90 turns it straight down.
    Camera& MakeCamera(const std::string& name, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f)) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().localPosition = position;
        o.GetTransform().SetLocalEulerAngles(euler);
        return o.AddComponent<Camera>();
    }

    // Must stay above the engine. Members are initialised in declaration order, so the path exists
    // when the engine takes it, and they are destroyed in reverse, so the folder outlives the
    // engine.
    testing_support::TempDir dir;
    Engine engine;
};

// Starts at the origin, so a unit box centred at z = 5 is entered at 5 - 0.5 = 4.5.
const Ray FORWARD{{0, 0, 0}, {0, 0, 1}};

// ---- ray casts ----

TEST_F(WorldTest, RayHitsTheNearerBoxWithinItsLength) {
    // The far box is created first, so a cast that returned the first match in creation order
    // would fail here.
    BoxCollider& far = Box("Far", {0, 0, 10});
    BoxCollider& near = Box("Near", {0, 0, 5});

    auto hit = Physics::Raycast(engine, FORWARD, Physics::INFINITE);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_FLOAT_EQ(hit->distance, 4.5f);
    EXPECT_TRUE(Near(hit->point, {0, 0, 4.5f}));

    // The length limit is inclusive: 4.49 stops short of the face at 4.5, while exactly 4.5
    // reaches it.
    EXPECT_FALSE(Physics::Raycast(engine, FORWARD, 4.49f));
    EXPECT_TRUE(Physics::Raycast(engine, FORWARD, 4.5f));
    // The direction need not be unit length; distances are world units all the same.
    auto scaled = Physics::Raycast(engine, Ray{{0, 0, 0}, {0, 0, 7}}, 100.0f);
    ASSERT_TRUE(scaled);
    // Measured in multiples of the direction vector, this would be 4.5 / 7, about 0.64.
    EXPECT_FLOAT_EQ(scaled->distance, 4.5f);

    // The list is ordered by distance, not by creation: the near box comes first although it was
    // added second.
    auto all = Physics::RaycastAll(engine, FORWARD, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &near);
    EXPECT_EQ(all[1].collider, &far);

    // Against one collider only, the nearer one does not block.
    auto only = Physics::Raycast(engine, FORWARD, 100.0f, far);
    ASSERT_TRUE(only);
    EXPECT_FLOAT_EQ(only->distance, 9.5f);
    // The far box is entered at 10 - 0.5 = 9.5, beyond this limit.
    EXPECT_FALSE(Physics::Raycast(engine, FORWARD, 9.0f, far));

    // A disabled collider drops out of the general cast and also of the cast that names it
    // directly.
    near.SetEnabled(false);
    hit = Physics::Raycast(engine, FORWARD, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &far);
    EXPECT_FALSE(Physics::Raycast(engine, FORWARD, 100.0f, near));

    // Deactivating the object has the same effect as disabling its collider, although the
    // component itself is still enabled.
    far.Object().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(engine, FORWARD, 100.0f));
}

TEST_F(WorldTest, RayIgnoresBoxesBehindItAndTheBoxItStartsIn) {
    Box("Behind", {0, 0, -5});
    // Spans -2 to 2 on each axis and so contains the ray's origin. The far side at z = 2 must not
    // count as a hit either, which the cast against this box alone checks below.
    BoxCollider& around = Box("Around", {0, 0, 0}, glm::vec3(4.0f));
    BoxCollider& ahead = Box("Ahead", {0, 0, 6});
    auto hit = Physics::Raycast(engine, FORWARD, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ahead);
    EXPECT_FALSE(Physics::Raycast(engine, FORWARD, 100.0f, around));
    // A zero direction cannot be normalised, and a negative length covers nothing. Both give a
    // miss instead of an error or a NaN distance.
    EXPECT_FALSE(Physics::Raycast(engine, Ray{{0, 0, 0}, {0, 0, 0}}, 100.0f));
    EXPECT_FALSE(Physics::Raycast(engine, FORWARD, -1.0f));
}

TEST_F(WorldTest, TriggersAreHitUnlessIgnored) {
    // The trigger is entered at 2.5 and the solid box at 7.5, so the trigger hides the solid one
    // unless the query ignores triggers. By default triggers count.
    BoxCollider& trigger = Box("Trigger", {0, 0, 3});
    trigger.isTrigger = true;
    BoxCollider& solid = Box("Solid", {0, 0, 8});
    EXPECT_EQ(Physics::Raycast(engine, FORWARD, 100.0f)->collider, &trigger);
    EXPECT_EQ(Physics::Raycast(engine, FORWARD, 100.0f, TriggerQuery::Ignore)->collider, &solid);
    EXPECT_EQ(Physics::RaycastAll(engine, FORWARD, 100.0f, TriggerQuery::Ignore).size(), 1u);
}

// One box placed at z = 10 and one ray. Size and centre are given in the box's own space, before
// scale and rotation are applied.
struct BoxCase {
    // Also becomes the generated test name, so it must differ between cases: GoogleTest rejects
    // duplicate names.
    const char* what;
    glm::vec3 euler;
    glm::vec3 scale;
    // Scaled along with the box: centre z = 1 at scale 2 puts the middle at 12, and the half depth
    // of 1 gives an entry at 11.
    glm::vec3 center;
    glm::vec3 size;
    float rayX;                  // the ray runs along +z at this x
    std::optional<float> entry;  // expected distance, or none for a miss
};

// WorldTest already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class RotatedBoxTest : public WorldTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(RotatedBoxTest, SlabTestInTheBoxSpace) {
    const BoxCase& c = GetParam();
    BoxCollider& box = Box("Box", {0, 0, 10}, c.size);
    box.center = c.center;
    box.Object().GetTransform().SetLocalEulerAngles(c.euler);
    box.Object().GetTransform().localScale = c.scale;
    auto hit = Physics::Raycast(engine, Ray{{c.rayX, 0, 0}, {0, 0, 1}}, 100.0f);
    if (!c.entry) {
        // The message is evaluated only when the expectation fails, which means there is a hit, so
        // reading its distance here never touches an empty optional.
        EXPECT_FALSE(hit) << c.what << ": hit at " << hit->distance;
        return;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_NEAR(hit->distance, *c.entry, 1e-4f) << c.what;
}

// The stretched box is 4 long, so along z it starts at 10 - 2 = 8. Turned by 90 degrees it spans x
// from -2 to 2, which is why the ray at 1.5 now meets it, at 10 - 0.5 = 9.5. The 45 degree cube
// shows its half diagonal, about 0.707. A negative scale counts by its magnitude: 10 - 1 = 9. A
// box with no depth can still be hit, at its plane, but a zero scale gives a miss even though the
// ray runs through the box's centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotatedBoxTest,
    ::testing::Values(
        BoxCase{"stretched along z", {0, 0, 0}, {1, 1, 4}, {0, 0, 0}, {1, 1, 1}, 0.0f, 8.0f},
        BoxCase{"stretched along z, ray beside it",
                {0, 0, 0},
                {1, 1, 4},
                {0, 0, 0},
                {1, 1, 1},
                1.5f,
                std::nullopt},
        BoxCase{"stretched, then turned onto x", {0, 90, 0}, {1, 1, 4}, {0, 0, 0}, {1, 1, 1}, 0.0f, 9.5f},
        BoxCase{"turned onto x reaches the ray beside it",
                {0, 90, 0},
                {1, 1, 4},
                {0, 0, 0},
                {1, 1, 1},
                1.5f,
                9.5f},
        BoxCase{"cube turned 45 degrees meets the ray with an edge",
                {0, 45, 0},
                {1, 1, 1},
                {0, 0, 0},
                {1, 1, 1},
                0.0f,
                10.0f - std::sqrt(0.5f)},
        BoxCase{"scaled centre offset", {0, 0, 0}, {2, 2, 2}, {0, 0, 1}, {1, 1, 1}, 0.0f, 11.0f},
        BoxCase{"negative scale", {0, 0, 0}, {1, 1, -2}, {0, 0, 0}, {1, 1, 1}, 0.0f, 9.0f},
        BoxCase{"flat box", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 0}, 0.0f, 10.0f},
        BoxCase{"zero scale", {0, 0, 0}, {0, 1, 1}, {0, 0, 0}, {1, 1, 1}, 0.0f, std::nullopt}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return testing_support::CaseName(info.param.what); });

TEST_F(WorldTest, ColliderFollowsParentTransforms) {
    SceneObject& parent = engine.CreateObject("Parent");
    parent.GetTransform().localPosition = {0, 0, 20};
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().localScale = glm::vec3(2.0f);
    SceneObject& child = engine.CreateObject("Child", &parent);
    auto& box = child.AddComponent<BoxCollider>();
    box.center = {0, 0, 1};  // the parent turns its +z onto world +x
    // The offset is scaled first, (0, 0, 2), then turned to (2, 0, 0), then moved by the parent's
    // position to (2, 0, 20).
    EXPECT_TRUE(Near(box.WorldCenter(), {2, 0, 20}));
    OrientedBox world = box.WorldBox();
    // Half extents include the inherited scale: 0.5 × 2 = 1. With the centre at z = 20, the ray
    // below enters at 19.
    EXPECT_TRUE(Near(world.halfExtents, {1, 1, 1}));
    auto hit = Physics::Raycast(engine, Ray{{2, 0, 0}, {0, 0, 1}}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 19.0f, 1e-4f);
}

// ---- cameras ----

TEST_F(WorldTest, CameraLooksAlongItsForwardWithRightAndUpOnScreen) {
    Camera& camera = MakeCamera("Camera", {0, 0, 0});
    // The test screen is 750 by 1334 points, so its middle is (375, 667). The third component is
    // the depth along the camera's forward axis in world units, not a screen value.
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({0, 0, 5}), {375, 667, 5}));
    glm::vec3 right = camera.WorldToScreenPoint({1, 0, 5});
    glm::vec3 up = camera.WorldToScreenPoint({0, 1, 5});
    EXPECT_GT(right.x, 375);
    EXPECT_FLOAT_EQ(right.y, 667);
    EXPECT_GT(up.y, 667);
    EXPECT_FLOAT_EQ(up.x, 375);
    // A point behind the camera still gets screen coordinates, so the negative depth is what tells
    // it apart.
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0);
    // The top edge of a 60 degree view at distance d is d * tan(30 degrees) up.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 5 * std::tan(glm::radians(30.0f)), 5}).y, 1334, 1e-2);

    // Turning right by 90 degrees looks along +x.
    camera.Object().GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({5, 0, 0}), {375, 667, 5}));
    EXPECT_TRUE(Near(camera.ScreenPointToRay({375, 667}).direction, {1, 0, 0}));
    // Pitch 90 looks down.
    camera.Object().GetTransform().SetLocalEulerAngles({90, 0, 0});
    EXPECT_TRUE(Near(camera.ScreenPointToRay({375, 667}).direction, {0, -1, 0}));
}

// Checks that the projection, its inverse, the screen ray and the matrices agree with one another,
// for both kinds of camera and with rotations that would expose a swapped axis or sign.
TEST_F(WorldTest, ScreenPointsRoundTripThroughTheWorld) {
    Camera& perspective = MakeCamera("Perspective", {1, 2, 3}, {10, 30, 0});
    perspective.fieldOfView = 45;
    Camera& ortho = MakeCamera("Ortho", {-4, 1, 0}, {0, -60, 5});
    ortho.orthographic = true;
    ortho.orthographicSize = 1334 * 0.5f / 100;
    // Fractions of the screen as x, y, width, height, here the points (187.5, 133.4) with size 375
    // by 1067.2. Some of the sample points therefore lie outside this viewport, and x = -50 is off
    // the screen for both cameras; they must round trip all the same.
    ortho.rect = {0.25f, 0.1f, 0.5f, 0.8f};
    for (Camera* camera : {&perspective, &ortho})
        for (glm::vec3 screen : {glm::vec3(375, 667, 5), glm::vec3(0, 0, 1), glm::vec3(750, 1334, 20),
                                 glm::vec3(100, 1200, 0.5f), glm::vec3(-50, 700, 3)}) {
            SCOPED_TRACE(camera->Object().Name());
            glm::vec3 world = camera->ScreenToWorldPoint(screen);
            // The allowed error grows with depth, since a rounding error in the world position
            // weighs more there: 0.2 at depth 20, and 0.01 at depth 1 or less.
            EXPECT_TRUE(Near(camera->WorldToScreenPoint(world), screen, 1e-2f * std::max(1.0f, screen.z)));
            Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // The world point lies on the ray, in front of its origin.
            glm::vec3 toPoint = world - ray.origin;
            // The direction has unit length, so this is the distance along the ray. What remains
            // after subtracting that part is the point's distance from the ray.
            float along = glm::dot(toPoint, ray.direction);
            EXPECT_GT(along, -1e-4f);
            EXPECT_LT(glm::length(toPoint - ray.direction * along), 1e-3f);
            // The matrices a renderer reads put the point at the same place on screen.
            glm::vec4 clip = camera->ViewProjectionMatrix() * glm::vec4(world, 1.0f);
            glm::vec4 r = camera->PixelRect();
            // Maps normalised coordinates from -1..1 onto the viewport: -1 gives its lower left
            // corner, and +1 gives the corner plus its size.
            glm::vec2 fromMatrix(r.x + (clip.x / clip.w + 1) * 0.5f * r.z,
                                 r.y + (clip.y / clip.w + 1) * 0.5f * r.w);
            EXPECT_NEAR(fromMatrix.x, screen.x, 1e-2f * std::max(1.0f, screen.z));
            EXPECT_NEAR(fromMatrix.y, screen.y, 1e-2f * std::max(1.0f, screen.z));
            EXPECT_LE(std::abs(clip.z / clip.w), 1.0f);  // between the near and far planes
            // The origin lies on the near plane.
            EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->nearClipPlane, 1e-4f);
        }
    // An orthographic camera's rays are parallel.
    EXPECT_TRUE(Near(ortho.ScreenPointToRay({300, 300}).direction,
                     ortho.ScreenPointToRay({450, 900}).direction, 1e-5f));
}

TEST_F(WorldTest, OrthographicSizeIsHalfTheViewportHeight) {
    Camera& camera = MakeCamera("Camera", {0, 0, -10});
    camera.orthographic = true;
    camera.orthographicSize = 6.67f;
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 6.67f, 0}).y, 1334, 1e-2);
    EXPECT_NEAR(camera.WorldToScreenPoint({0, -6.67f, 0}).y, 0, 1e-2);
    // Width follows the viewport's aspect: half of 750 points is 3.75 units at 100 points a unit.
    EXPECT_NEAR(camera.WorldToScreenPoint({3.75f, 0, 0}).x, 750, 0.5);
    // The right half of the screen starts at 375 and is 375 wide, so its middle is 375 + 187.5 =
    // 562.5.
    camera.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 0}).x, 562.5f, 1e-3);
}

TEST_F(WorldTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(engine), nullptr);
    // Made before the tagged cameras, so picking simply the first camera would return this one.
    Camera& untagged = MakeCamera("Other", {0, 0, 0});
    Camera& first = MakeCamera("Main Camera", {0, 0, 0});
    first.Object().SetTag("MainCamera");
    Camera& second = MakeCamera("Second", {0, 0, 0});
    second.Object().SetTag("MainCamera");
    (void)untagged;
    EXPECT_EQ(Camera::Main(engine), &first);
    // The main camera is looked up anew on each call, so disabling one hands over to the next
    // tagged camera and enabling it again restores the order.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), &second);
    first.SetEnabled(true);
    second.Object().SetActive(false);
    first.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(engine), nullptr);
    second.Object().SetActive(true);
    EXPECT_EQ(Camera::Main(engine), &second);
    // The other tagged camera is still inactive, and no step has run, so a destroyed object must
    // drop out of the lookup immediately.
    engine.Destroy(second.Object());
    EXPECT_EQ(Camera::Main(engine), nullptr);
}

TEST_F(WorldTest, CameraWithoutAProjectionIsReported) {
    // Created before the camera so that anything logged while the camera is added is captured.
    LogCapture log(engine.GetLog());
    Camera& camera = MakeCamera("Bad", {0, 0, 0});
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Camera on Bad"));
    camera.nearClipPlane = 0;  // set after Awake: not reported, but still unusable
    EXPECT_FALSE(camera.HasValidProjection());
    // Screen point (0, 0) is a corner, where a working perspective camera would give a slanted
    // ray. Without a usable projection the ray falls back to the camera's forward axis.
    Ray ray = camera.ScreenPointToRay({0, 0});
    EXPECT_TRUE(Near(ray.direction, {0, 0, 1}));

    dir.Write(
        "Prefab/BadCamera.json",
        R"({"name": "BadCamera", "components": [{"type": "Camera", "nearClipPlane": 5, "farClipPlane": 1}]})");
    // The near plane lies beyond the far one. The prefab is still instantiated; the fault shows
    // only in the log.
    ASSERT_TRUE(engine.Instantiate("Prefab/BadCamera"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Camera on BadCamera: no usable projection"));
}

// ---- content ----

TEST_F(WorldTest, ContentSetsFieldsAndCanStartAColliderDisabled) {
    // The camera is turned by 90 degrees to face +x, where the door stands, so its centre ray can
    // test the door's collider. The file has to be written before Instantiate reads it.
    dir.Write("Prefab/Room.json", R"({"name": "Room", "children": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"rotation": [0, 90, 0]},
         "components": [{"type": "Camera", "fieldOfView": 40, "rect": [0, 0, 1, 1], "cullingMask": ["Default"]}]},
        {"name": "Door", "transform": {"position": [6, 0, 0]},
         "components": [{"type": "BoxCollider", "size": [1, 2, 1], "enabled": false},
                        {"type": "MeshRenderer", "boundsSize": [1, 2, 1], "materialName": "wood"}]},
        {"name": "Board", "transform": {"position": [0, -1, 0]},
         "components": [{"type": "Grid", "cellSize": [0.5, 1, 0.5]},
                        {"type": "Rigidbody", "isKinematic": true, "freezeRotationY": true}]},
        {"name": "Sphere", "components": [{"type": "PanoramaSphere", "texture": "Background/ward_01", "radius": 10}]}
    ]})");
    auto room = engine.Instantiate("Prefab/Room");
    ASSERT_TRUE(room);
    Camera* main = Camera::Main(engine);
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->fieldOfView, 40);
    SceneObject* door = room->FindChild("Door");
    auto* collider = door->GetComponent<BoxCollider>();
    EXPECT_FALSE(collider->Enabled());
    Ray ray = main->ScreenPointToRay({375, 667});
    // The door is in the ray's path, so this miss shows that "enabled": false in content takes
    // effect without any code.
    EXPECT_FALSE(Physics::Raycast(engine, ray, 100.0f));
    collider->SetEnabled(true);
    auto hit = Physics::Raycast(engine, ray, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider);
    // The door's near face is at 6 - 0.5 = 5.5 from the camera, and the ray has already covered
    // the near plane distance at its origin.
    EXPECT_NEAR(hit->distance, 5.5f - main->nearClipPlane, 1e-4f);  // rays start on the near plane
    EXPECT_EQ(door->GetComponent<MeshRenderer>()->materialName, "wood");
    EXPECT_FLOAT_EQ(room->FindChild("Board")->GetComponent<Grid>()->cellSize.x, 0.5f);
    EXPECT_TRUE(room->FindChild("Board")->GetComponent<Rigidbody>()->freezeRotationY);

    auto* sphere = room->FindChild("Sphere")->GetComponent<PanoramaSphere>();
    // The texture named in content is already loaded once Instantiate returns, with no call to
    // SetTexture.
    ASSERT_NE(sphere->LoadedTexture(), nullptr);
    EXPECT_EQ(sphere->LoadedTexture()->path, "Background/ward_01");
    EXPECT_FLOAT_EQ(sphere->radius, 10);
}

TEST_F(WorldTest, SphereAndRendererSwapWhatTheyShowByName) {
    dir.Write("Prefab/View.json", R"({"name": "View", "children": [
        {"name": "Sphere", "components": [{"type": "PanoramaSphere"}]},
        {"name": "Block", "components": [{"type": "MeshRenderer", "materialName": "default"}]}]})");
    auto view = engine.Instantiate("Prefab/View");
    ASSERT_TRUE(view);
    auto* sphere = view->FindChild("Sphere")->GetComponent<PanoramaSphere>();
    EXPECT_EQ(sphere->LoadedTexture(), nullptr);
    // Goes through the registry by method name, the way a caller without the C++ type would, which
    // also checks that the method is registered and takes a string value.
    std::string err =
        Registry::Call(*sphere, *sphere->Type()->FindMethod("SetTexture"), Value("Background/lobby"));
    EXPECT_EQ(err, "");
    ASSERT_NE(sphere->LoadedTexture(), nullptr);
    EXPECT_EQ(sphere->LoadedTexture()->path, "Background/lobby");
    // Compares pointers: the resource store hands out the same texture object for the same path,
    // so the sphere holds no separate copy.
    EXPECT_EQ(sphere->LoadedTexture(), engine.Resources().GetTexture("Background/lobby"));
    sphere->SetTexture("");
    EXPECT_EQ(sphere->LoadedTexture(), nullptr);
    // A path the store refuses leaves the sphere bare.
    LogCapture log(engine.GetLog());
    sphere->SetTexture("../outside");
    EXPECT_EQ(sphere->LoadedTexture(), nullptr);

    auto* block = view->FindChild("Block")->GetComponent<MeshRenderer>();
    // The message finds the method by name on the object's components, so renaming it would break
    // callers without a compile error.
    engine.SendMessage(block->Object(), "SetMaterial", Value("red"));
    EXPECT_EQ(block->materialName, "red");
}

// ---- grid ----

TEST_F(WorldTest, GridSnapsPointsToCellCentres) {
    SceneObject& board = engine.CreateObject("Board");
    auto& grid = board.AddComponent<Grid>();
    EXPECT_EQ(grid.WorldToCell({0.4f, 0.2f, 1.7f}), glm::ivec3(0, 0, 1));
    // Cells are found by rounding down, not towards zero. Truncating would put both -0.2 and 0.4
    // in cell 0 and make that cell twice as wide.
    EXPECT_EQ(grid.WorldToCell({-0.2f, 0, 0}), glm::ivec3(-1, 0, 0));
    // A cell's centre is its index plus a half, times the cell size: -1 gives -0.5 and 2 gives
    // 2.5.
    EXPECT_TRUE(Near(grid.CellToWorld({-1, 0, 2}), {-0.5f, 0.5f, 2.5f}));
    // Aligning finds the cell and returns its centre: -1.2 lies in cell -2, whose centre is -1.5.
    EXPECT_TRUE(Near(grid.Align({0.99f, 0.01f, -1.2f}), {0.5f, 0.5f, -1.5f}));
    // Grid coordinates keep their fraction, unlike cell indices.
    EXPECT_TRUE(Near(grid.WorldToGrid({0.05f, 0, 2.25f}), {0.05f, 0, 2.25f}));

    // Placed, turned and with larger cells.
    board.GetTransform().localPosition = {10, 0, 0};
    board.GetTransform().SetLocalEulerAngles({0, 90, 0});
    board.GetTransform().localScale = glm::vec3(3.0f);  // does not change the cells
    // Grid coordinates count cells, so one step along x or z is now 2 world units.
    grid.cellSize = {2, 1, 2};
    // Grid +x runs along world -z, grid +z along world +x.
    EXPECT_TRUE(Near(grid.GridToWorld({1, 0, 0}), {10, 0, -2}));
    EXPECT_TRUE(Near(grid.GridToWorld({0, 0, 1}), {12, 0, 0}));
    // Relative to the board the point is (3, 0.5, -1). Undoing the turn and dividing by the cell
    // size gives (0.5, 0.5, 1.5), the centre of cell (0, 0, 1), so aligning it below leaves it
    // unchanged.
    EXPECT_EQ(grid.WorldToCell({13, 0.5f, -1}), glm::ivec3(0, 0, 1));
    EXPECT_TRUE(Near(grid.Align({13, 0.5f, -1}), {13, 0.5f, -1}));
    // In grid coordinates this is (0.05, 0.2, 1.95), close to the cell's border but still in the
    // same cell, so it moves to the same centre.
    EXPECT_TRUE(Near(grid.Align({13.9f, 0.2f, -0.1f}), {13, 0.5f, -1}));
    EXPECT_TRUE(Near(grid.WorldToGrid(grid.GridToWorld({0.35f, 1.5f, -2.5f})), {0.35f, 1.5f, -2.5f}));
}

TEST_F(WorldTest, GridAlignsLargerThingsToFillWholeCells) {
    auto& grid = engine.CreateObject("Board").AddComponent<Grid>();
    // Two cells long along x: its centre goes to a cell corner; one cell along z: to a centre.
    EXPECT_TRUE(Near(grid.Align({1.3f, 0.2f, 0.2f}, {2, 1, 1}), {1, 0.5f, 0.5f}));
    // Corners lie at whole numbers, so 1.3 goes to 1 and 1.7 to 2. An odd length of 3 goes to a
    // cell centre again, here 1.5.
    EXPECT_TRUE(Near(grid.Align({1.7f, 0.2f, 0.2f}, {2, 1, 1}), {2, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(grid.Align({1.7f, 0.2f, 0.2f}, {3, 1, 1}), {1.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(grid.Align({1.7f, 0.2f, 0.2f}, {1, 1, 1}), grid.Align({1.7f, 0.2f, 0.2f})));
}

TEST_F(WorldTest, GridWithAFaultyCellSizeIsReported) {
    LogCapture log(engine.GetLog());
    dir.Write("Prefab/Board.json",
              R"({"name": "Board", "components": [{"type": "Grid", "cellSize": [1, 0, 1]}]})");
    auto board = engine.Instantiate("Prefab/Board");
    ASSERT_TRUE(board);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Grid on Board: cellSize must be positive"));
    // The faulty axis still gives a finite cell: 2.5 falls in cell 2, as it would with a cell size
    // of 1, so the zero is never used as a divisor.
    EXPECT_EQ(board->GetComponent<Grid>()->WorldToCell({0.5f, 2.5f, 0.5f}), glm::ivec3(0, 2, 0));
}

}  // namespace
