#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "app/GameSetup.h"
#include "app/demo/DemoComponents.h"
#include "platform/Engine.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/world/Camera.h"
#include "platform/world/World.h"

using namespace platform;

namespace {

// The window's fixture: a panorama, a box, a bar with a sprite icon and a 9-slice button, two texts.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = SORELUME_SOURCE_DIR "/tests/fixtures/desktop"});
        app::RegisterAllTypes(*engine);
        app::demo::RegisterDemoTypes(engine->Types());
        ASSERT_TRUE(engine->LoadSceneNow("main"));
        engine->Step(1.0 / 60);
    }
    DrawList Build() {
        DrawList list;
        BuildDrawList(*engine, list);
        return list;
    }
    static std::string Name(const DrawCommand& c) { return c.object ? c.object->Name() : "-"; }
    static void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
        EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
        EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
        EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
        EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(DrawListTest, TheFrameBottomFirstWithTexturesColoursAndClips) {
    DrawList list = Build();
    struct Expected {
        DrawKind kind;
        const char* object;
        const char* texture;
        int quads;
    };
    // The world of the camera, then the canvas: parents before children, siblings in order; the icon
    // and the nine parts of the button share one texture and so one command.
    const Expected expected[] = {
        {DrawKind::Panorama, "Sphere", "Background/room", 0},
        {DrawKind::Mesh, "Crate", "", 0},
        {DrawKind::Quads, "Bar", "", 1},
        {DrawKind::Quads, "Icon", "img/ui", 10},
        {DrawKind::Text, "Label", "", 0},
        {DrawKind::Text, "Message", "", 0},
    };
    ASSERT_EQ(list.commands.size(), std::size(expected));
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        std::string what = "command " + std::to_string(i);
        EXPECT_EQ(c.kind, expected[i].kind) << what;
        EXPECT_EQ(Name(c), expected[i].object) << what;
        EXPECT_EQ(c.texture, expected[i].texture) << what;
        EXPECT_EQ(c.indexCount, uint32_t(expected[i].quads * 6)) << what;
        // Nothing asks for less than the whole design screen here.
        ExpectRect(c.clip, {0, 0}, {750, 1334}, what);
    }
    EXPECT_EQ(list.commands[1].color, (Colour{0.8f, 0.6f, 0.3f, 1.0f}));

    // The bar: its rectangle across the bottom, its colour and alpha on every corner.
    const DrawCommand& bar = list.commands[2];
    for (uint32_t k = 0; k < 6; ++k) {
        const DrawVertex& v = list.vertices[list.indices[bar.firstIndex + k]];
        EXPECT_EQ(v.color, (Colour{0.08f, 0.08f, 0.1f, 0.9f}));
        EXPECT_TRUE(v.position.x == 0 || v.position.x == 750);
        EXPECT_TRUE(v.position.y == 0 || v.position.y == 160);
    }
    // The icon's corners take the sprite half a texel inside its edges (top left of the 64 x 32 sheet).
    const DrawCommand& sprites = list.commands[3];
    const DrawVertex& iconTopLeft = list.vertices[list.indices[sprites.firstIndex]];
    EXPECT_EQ(iconTopLeft.position, glm::vec2(32, 128));
    EXPECT_NEAR(iconTopLeft.uv.x, 0.5 / 64, 1e-6);
    EXPECT_NEAR(iconTopLeft.uv.y, 0.5 / 32, 1e-6);
    // The button's first part is its top left corner: 8 x 8 points, whatever the button's size.
    const DrawVertex& cornerA = list.vertices[list.indices[sprites.firstIndex + 6]];
    const DrawVertex& cornerC = list.vertices[list.indices[sprites.firstIndex + 6 + 2]];
    EXPECT_EQ(cornerA.position, glm::vec2(750 - 150 - 120, 80 + 55));
    EXPECT_EQ(cornerC.position - cornerA.position, glm::vec2(8, -8));

    const DrawCommand& label = list.commands[4];
    EXPECT_EQ(label.text, "調べる");
    EXPECT_EQ(label.fontSize, 40);
    EXPECT_EQ(label.alignment, TextAlignment::MiddleCenter);
    ExpectRect(label.rect, {480, 25}, {720, 135}, "label");
    EXPECT_EQ(list.commands[5].color, (Colour{0.95f, 0.93f, 0.88f, 1.0f}));
}

TEST_F(DrawListTest, WhatIsOffOrHiddenIsNotDrawn) {
    SceneObject* button = engine->Find("Canvas/Bar/Button");
    ASSERT_NE(button, nullptr);
    button->SetActive(false);
    engine->Find("Canvas/Bar/Icon")->GetComponent<Image>()->SetEnabled(false);
    engine->Find("Canvas/Message")->GetComponent<Text>()->SetText("");
    DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(Name(list.commands.back()), "Bar");
}

// A screen wider than the design: the camera's screen fit leaves bars at the sides, and the world and
// the canvas bound to that camera are clipped to its viewport.
TEST_F(DrawListTest, ALetterboxedCameraClipsItsWorldAndItsCanvas) {
    World::Of(*engine).SetScreenSize({1000, 1334});
    Camera* camera = Camera::Main(*engine);
    ASSERT_NE(camera, nullptr);
    camera->rect = {0.125f, 0.0f, 0.75f, 1.0f};
    engine->Find("Canvas")->GetComponent<Canvas>()->SetWorldCamera(camera);
    DrawList list = Build();
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.screenSize, glm::vec2(1000, 1334));
    for (const DrawCommand& c : list.commands) ExpectRect(c.clip, {125, 0}, {875, 1334}, Name(c));
    EXPECT_EQ(list.commands[0].viewport, glm::vec4(125, 0, 750, 1334));
}

TEST(PanoramaUvTest, DirectionsMapToTheEquirectangularPicture) {
    struct Case {
        glm::vec3 direction;
        glm::vec2 uv;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0.5f, 0.5f}},  {{1, 0, 0}, {0.75f, 0.5f}}, {{-1, 0, 0}, {0.25f, 0.5f}},
        {{0, 1, 0}, {0.5f, 0.0f}},  {{0, -1, 0}, {0.5f, 1.0f}}, {{0, 1, 1}, {0.5f, 0.25f}},
        {{0, 0, -1}, {1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        glm::vec2 uv = PanoramaUv(c.direction);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-6) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_NEAR(uv.y, c.uv.y, 1e-6) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

}  // namespace
