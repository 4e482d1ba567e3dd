#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/widgets/RectMask.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Widgets.h"
#include "platform/world/World.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// A pane of 200 x 300 centred at (375, 667) holding a list of six 100-high rows (only three fit).
class PopupScroll : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = dir.Path()});
        InstallWorld(*engine);
        InstallInput(*engine);
        input = engine->GetModule<InputModule>();
        SceneObject& canvas = engine->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        back = &Element(canvas, "Back", {750, 1334});
        back->AddComponent<Image>();
        pane = &Element(canvas, "Pane", {200, 300});
        pane->AddComponent<Image>();
        mask = &pane->AddComponent<RectMask>();
        list = &Element(*pane, "List", {200, 300});
        for (int i = 0; i < 6; ++i) {
            SceneObject& row = Element(*list, "Row" + std::to_string(i), {200, 100}, {0, 100.0f - 100.0f * i});
            row.AddComponent<Image>();
        }
        scroll = &pane->AddComponent<ScrollRect>();
        scroll->content = ObjectRef{"List", list->GetHandle()};
    }

    SceneObject& Element(SceneObject& parent, const std::string& name, glm::vec2 size, glm::vec2 position = {}) {
        SceneObject& o = engine->CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(position);
        return o;
    }
    std::string HitAt(glm::vec2 p) {
        auto hit = RaycastUi(*engine, p);
        return hit ? hit->graphic->Object().Name() : "nothing";
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        input->PointerPress(from);
        engine->Step(1.0 / 60);
        input->PointerMove(from + (to - from) * 0.5f);
        engine->Step(1.0 / 60);
        input->PointerMove(to);
        input->PointerRelease(to);
        engine->Step(1.0 / 60);
    }
    float ListY() const { return list->GetTransform().localPosition.y; }

    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    InputModule* input = nullptr;
    SceneObject *back = nullptr, *pane = nullptr, *list = nullptr;
    RectMask* mask = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(PopupScroll, MaskClipsDescendantsForHitsAndDrawing) {
    // Row 4 lies below the pane (its centre at y = 367): clipped, the tap goes to what is behind.
    EXPECT_EQ(HitAt({375, 667}), "Row1");
    EXPECT_EQ(HitAt({375, 367}), "Back");
    auto clip = ClipRectOf(*list->FindChild("Row4"));
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->min.y, 517);
    EXPECT_FLOAT_EQ(clip->max.y, 817);
    // The mask's own object is not clipped by it, nor is anything outside it.
    EXPECT_FALSE(ClipRectOf(*pane));
    EXPECT_FALSE(ClipRectOf(*back));

    // Nested masks intersect; masks that do not meet leave an empty clip that contains nothing.
    list->AddComponent<RectMask>();
    list->GetTransform().localPosition.x = 150;  // the list's rectangle now overlaps the pane by 50
    auto nested = ClipRectOf(*list->FindChild("Row1"));
    ASSERT_TRUE(nested);
    EXPECT_FLOAT_EQ(nested->min.x, 425);
    EXPECT_FLOAT_EQ(nested->max.x, 475);
    list->GetTransform().localPosition.x = 400;
    EXPECT_FALSE(ClipRectOf(*list->FindChild("Row1"))->Contains({700, 667}));

    // A mask switched off clips nothing.
    list->GetTransform().localPosition.x = 0;
    list->GetComponent<RectMask>()->SetEnabled(false);
    mask->SetEnabled(false);
    EXPECT_FALSE(ClipRectOf(*list->FindChild("Row4")));
    EXPECT_EQ(HitAt({375, 367}), "Row4");
}

TEST_F(PopupScroll, DragScrollsWithinTheContentsExtent) {
    engine->Step(1.0 / 60);
    // Dragging down at the top end: nothing above to show.
    Drag({375, 700}, {375, 600});
    EXPECT_FLOAT_EQ(ListY(), 0);
    // Up by 150: rows 3 and 4 come into view and take taps.
    Drag({375, 600}, {375, 750});
    EXPECT_FLOAT_EQ(ListY(), 150);
    EXPECT_EQ(HitAt({375, 567}), "Row4");
    // Further up stops where the last row's bottom meets the pane's bottom (300 in all).
    Drag({375, 600}, {375, 1000});
    EXPECT_FLOAT_EQ(ListY(), 300);
    // Sideways is off.
    Drag({375, 600}, {100, 600});
    EXPECT_FLOAT_EQ(list->GetTransform().localPosition.x, 0);
}

TEST_F(PopupScroll, DragOutsideTheListOrOverItDoesNotScroll) {
    engine->Step(1.0 / 60);
    // A drag that begins beside the pane.
    Drag({100, 700}, {100, 900});
    EXPECT_FLOAT_EQ(ListY(), 0);
    // A panel above the list takes the press: the list stays.
    SceneObject& cover = Element(*engine->Find("Canvas"), "Cover", {750, 1334});
    cover.AddComponent<Image>();
    Drag({375, 600}, {375, 800});
    EXPECT_FLOAT_EQ(ListY(), 0);
    cover.SetActive(false);
    // A drag that begins on a row clipped out of view is not the list's either.
    Drag({375, 400}, {375, 600});
    EXPECT_FLOAT_EQ(ListY(), 0);
}

}  // namespace
