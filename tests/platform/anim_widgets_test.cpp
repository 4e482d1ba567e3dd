/*
 * Loads a prefab whose animation fades an image in and its child text to half, then steps at 60
 * frames a second and reads the colours. Widget and animation types both have to be registered
 * before the prefab is instantiated.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/Widgets.h"
#include "support/TempContent.h"

using namespace platform;

// Alpha tracks reach the widgets' colours: popups fade in through their animations.
TEST(AnimWidgetsTest, AlphaTracksFadeImagesAndTexts) {
    testing_support::TempDir dir;
    dir.Write("Prefab/Pop.json", R"({"name": "Pop", "components": [
        {"type": "Image"},
        {"type": "Animator", "defaultState": "in", "states": {"in": {"length": 1, "tracks": [
            {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
            {"path": "Label", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.5}]}]}}}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]})");
    Engine engine(EngineOptions{.contentRoot = dir.Path()});
    RegisterWidgetTypes(engine.Types());
    RegisterAnimTypes(engine.Types());
    LogCapture log(engine.GetLog());
    auto pop = engine.Instantiate("Prefab/Pop");
    ASSERT_TRUE(pop) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    for (int i = 0; i < 31; ++i) engine.Step(1.0 / 60);
    // 31 steps are about 0.517 s, so the image is near 0.517 and the label near 1 - 0.5 * 0.517 =
    // 0.742; the tolerance covers both.
    EXPECT_NEAR(pop->GetComponent<Image>()->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(pop->FindChild("Label")->GetComponent<Text>()->color.a, 0.75f, 0.02f);
    // 71 steps in all pass the end at 1 s, where the last key holds.
    for (int i = 0; i < 40; ++i) engine.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(pop->GetComponent<Image>()->color.a, 1.0f);
    // The empty text matches any message, so a single logged error fails this.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Lines()[0].text;
}
