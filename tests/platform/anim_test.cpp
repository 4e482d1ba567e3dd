/*
 * Checks how clips are parsed and how an Animator plays them: when events fire, how tracks pose an
 * object and its children, and what is logged for faulty content. Clips come from JSON text,
 * either parsed directly against the engine's type registry or loaded through prefabs written to a
 * temporary folder. A Recorder beside the Animator collects the event calls, and the tests step
 * the engine by fixed times and compare the calls taken since the last look. Component types must
 * be registered before a clip is parsed, because event method names are checked against them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/AnimClip.h"
#include "platform/anim/Animator.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

constexpr float EPS = 1e-4f;

// Notes the animation events it receives.
class Recorder : public Component {
public:
    std::vector<std::string> calls;
    std::string playOnMark;  // a state to play when "Mark" arrives with the text "switch"
    // The call is noted before it acts on the animator, so the list also holds the event that
    // switched or disabled it.
    void Mark(std::string what) {
        calls.push_back(what);
        if (what == "switch" && !playOnMark.empty()) GetComponent<Animator>()->Play(playOnMark);
        if (what == "off") GetComponent<Animator>()->SetEnabled(false);
    }
    void Ping() { calls.push_back("ping"); }
};

// Receives alpha tracks through AlphaTarget, so they can be tested without the widgets.
class Fader : public Component, public AlphaTarget {
public:
    // Starts at 1, so a pose that sets 0 at time 0 is visible as a change.
    float alpha = 1;
    void SetAlpha(float a) override { alpha = a; }
};

using Calls = std::vector<std::string>;

class AnimTest : public ::testing::Test {
protected:
    // The registry belongs to the engine, so it is filled anew for each test. Mark and Ping are
    // registered by name because a clip refers to its methods by text.
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = dir.Path()});
        RegisterAnimTypes(engine->Types());
        engine->Types()
            .Register<Recorder>("Recorder")
            .Method("Mark", &Recorder::Mark)
            .Method("Ping", &Recorder::Ping);
        engine->Types().Register<Fader>("Fader");
    }
    // A refused clip fails the test with the parser's message but still returns null, as EXPECT
    // does not stop the test.
    std::shared_ptr<const AnimClip> Clip(const std::string& text) {
        std::string error;
        std::shared_ptr<const AnimClip> clip =
            ParseAnimClip(nlohmann::json::parse(text), &engine->Types(), error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    // An object with a recorder and an animator, in that order.
    Animator& Make(const std::string& name = "Popup") {
        SceneObject& o = engine->CreateObject(name);
        // Each call points the fixture's recorder at the newest object, so Take() reads that one
        // alone.
        recorder = &o.AddComponent<Recorder>();
        return o.AddComponent<Animator>();
    }
    // 0.25 is exact in binary, so sums of steps land exactly on 0.5 and 1.0, and events at those
    // times need no tolerance.
    void Steps(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    // Empties the list while reading it, so each check sees just the calls made since the previous
    // one.
    Calls Take() { return std::exchange(recorder->calls, {}); }

    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    // Borrowed from the object, which the engine owns; it is null until Make() or a test sets it.
    Recorder* recorder = nullptr;
};

// The events are listed out of time order, so a passing test shows that firing follows the time
// and not the place in the list.
const char* THREE_EVENTS = R"({"length": 1, "events": [
    {"time": 1.0, "method": "Mark", "arg": "end"},
    {"time": 0, "method": "Mark", "arg": "start"},
    {"time": 0.5, "method": "Mark", "arg": "middle"}]})";

TEST_F(AnimTest, EventsFireOnceAtTheirTimeInOrder) {
    Animator& a = Make();
    a.AddState("Anim_in", Clip(THREE_EVENTS));
    a.Play("Anim_in");
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_EQ(a.CurrentState(), "Anim_in");
    EXPECT_TRUE(Take().empty());  // they fire as the clip advances
    // Covers 0 to 0.25; an event at time 0 belongs to the first step, not to Play().
    Steps(1);
    EXPECT_EQ(Take(), Calls{"start"});
    // This step ends exactly at 0.5, and an event on the end of a step fires in that step. The
    // next step must not fire it again.
    Steps(1);
    EXPECT_EQ(Take(), Calls{"middle"});
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.5f);
    Steps(2);
    EXPECT_EQ(Take(), Calls{"end"});
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 1.0f);
    // A finished clip stays at its end: another second brings no repeat of the last event.
    Steps(4);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnimTest, OneLongFrameFiresEveryEventItPassesInTimeOrder) {
    Animator& a = Make();
    a.AddState("Anim_in", Clip(THREE_EVENTS));
    a.Play("Anim_in");
    // Three seconds run far past the one second clip, yet each event comes once and playback stops
    // at the end.
    engine->Step(3.0);
    EXPECT_EQ(Take(), (Calls{"start", "middle", "end"}));
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(AnimTest, LoopingClipsFireAgainEachPass) {
    Animator& a = Make();
    a.AddState("Anim_idle", Clip(R"({"length": 1, "loop": true, "events": [
        {"time": 0, "method": "Mark", "arg": "a"}, {"time": 0.5, "method": "Ping"}]})"));
    a.Play("Anim_idle");
    Steps(8);  // 2 s: two passes and the start of a third
    // At exactly 2 s the second pass is complete and the third begins, so its event at 0 already
    // belongs to this step.
    EXPECT_EQ(Take(), (Calls{"a", "ping", "a", "ping", "a"}));
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_EQ(a.CompletedLoops(), 2);
    // Playing the state that is already current starts it over. From there 2.6 s is two passes
    // plus 0.6, which takes in the third ping at 0.5.
    a.Play("Anim_idle");
    engine->Step(2.6);
    EXPECT_EQ(Take(), (Calls{"a", "ping", "a", "ping", "a", "ping"}));
    EXPECT_NEAR(a.NormalizedTime(), 0.6f, EPS);
}

TEST_F(AnimTest, TracksInterpolateOnTheObjectAndItsChildren) {
    Animator& a = Make();
    SceneObject& root = a.Object();
    auto& fader = root.AddComponent<Fader>();
    SceneObject& icon = engine->CreateObject("Icon", &root);
    SceneObject& base = engine->CreateObject("Base", &root);
    SceneObject& key = engine->CreateObject("Key", &base);
    // The object starts inactive, so the path lookup must also find inactive children; otherwise a
    // track could not switch one on.
    key.SetActive(false);
    a.AddState("Anim_open", Clip(R"({"length": 1, "tracks": [
        {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        {"path": "Icon", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 0]}]},
        {"path": "Icon", "property": "scale", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]},
        {"path": "Icon", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]},
        {"path": "Base/Key", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]}]})"));
    a.Play("Anim_open");
    EXPECT_FLOAT_EQ(fader.alpha, 0.0f);  // the pose at time 0 at once
    // At 0.25 each linear track is a quarter of the way: alpha 0.25, position 2 and 4 give 0.5 and
    // 1, and the rotation of 90 gives 22.5.
    Steps(1);
    EXPECT_NEAR(fader.alpha, 0.25f, EPS);
    EXPECT_NEAR(icon.GetTransform().localPosition.x, 0.5f, EPS);
    EXPECT_NEAR(icon.GetTransform().localPosition.y, 1.0f, EPS);
    EXPECT_NEAR(icon.GetTransform().localScale.x, 1.0f, EPS);  // held before the first key
    EXPECT_NEAR(icon.GetTransform().LocalEulerAngles().z, 22.5f, 1e-2f);
    EXPECT_FALSE(key.ActiveSelf());
    // Now at 0.75, halfway between the scale keys at 0.5 and 1, so 1 to 3 gives 2.
    Steps(2);
    EXPECT_NEAR(icon.GetTransform().localScale.y, 2.0f, EPS);
    EXPECT_TRUE(key.ActiveSelf());  // a step at 0.5
    // These steps add up to 1.75 s; past the end the last keys hold.
    Steps(4);
    EXPECT_FLOAT_EQ(fader.alpha, 1.0f);
    EXPECT_NEAR(icon.GetTransform().localPosition.y, 4.0f, EPS);
}

TEST_F(AnimTest, PlayRestartsFromTheStart) {
    Animator& a = Make();
    SceneObject& icon = engine->CreateObject("Icon", &a.Object());
    a.AddState("Anim_in", Clip(R"({"length": 1, "tracks": [
        {"path": "Icon", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]}],
        "events": [{"time": 0, "method": "Mark", "arg": "start"}, {"time": 0.5, "method": "Mark", "arg": "middle"}]})"));
    a.Play("Anim_in");
    // Stops at 0.75, mid clip, so the second Play() has a displaced pose and fired events to undo.
    Steps(3);
    EXPECT_EQ(Take(), (Calls{"start", "middle"}));
    a.Play("Anim_in");
    // The pose of time 0 is applied inside Play(), while the event at 0 waits for the next step.
    EXPECT_FLOAT_EQ(icon.GetTransform().localPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.0f);
    Steps(2);
    EXPECT_EQ(Take(), (Calls{"start", "middle"}));
    EXPECT_NEAR(icon.GetTransform().localPosition.x, 2.0f, EPS);
}

TEST_F(AnimTest, ADisabledAnimatorDoesNotAdvance) {
    Animator& a = Make();
    a.AddState("Anim_in", Clip(THREE_EVENTS));
    a.Play("Anim_in");
    Steps(1);
    Take();
    a.SetEnabled(false);
    Steps(8);
    EXPECT_TRUE(Take().empty());
    // Eight steps went by while it was disabled, but the time still stands after the first one.
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.25f);
    a.SetEnabled(true);  // no default state: it goes on where it stopped
    Steps(1);
    EXPECT_EQ(Take(), Calls{"middle"});
    // An inactive object stops the animator as well, though the component itself stays enabled.
    a.Object().SetActive(false);
    Steps(8);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnimTest, TheDefaultStatePlaysFromItsStartWheneverEnabled) {
    Animator& a = Make();
    a.AddState("Anim_idle", Clip(THREE_EVENTS));
    // The animator was enabled before it had a default state, so it has to be switched off and on
    // for the state to start.
    a.defaultState = "Anim_idle";
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(a.CurrentState(), "Anim_idle");
    Steps(2);
    EXPECT_EQ(Take(), (Calls{"start", "middle"}));
    a.SetEnabled(false);  // the map button's animation switched off …
    a.SetEnabled(true);   // … and on again
    Steps(1);
    // Going on from 0.5 to 0.75 would have fired nothing, so "start" proves that the state began
    // again.
    EXPECT_EQ(Take(), Calls{"start"});
}

TEST_F(AnimTest, AHandlerThatPlaysAnotherStateEndsTheOldPass) {
    Animator& a = Make();
    recorder->playOnMark = "Anim_next";
    a.AddState("Anim_first", Clip(R"({"length": 1, "events": [
        {"time": 0.25, "method": "Mark", "arg": "switch"}, {"time": 0.5, "method": "Mark", "arg": "never"}]})"));
    a.AddState("Anim_next",
               Clip(R"({"length": 1, "events": [{"time": 0, "method": "Mark", "arg": "next"}]})"));
    a.Play("Anim_first");
    // One step passes both events of the first clip. The switch at 0.25 must end that pass, or
    // "never" would still fire from a state that is no longer current.
    engine->Step(1.0);
    EXPECT_EQ(Take(), Calls{"switch"});
    EXPECT_EQ(a.CurrentState(), "Anim_next");
    // The new state's event at 0 comes with the next step, not in the remainder of the one that
    // switched.
    Steps(1);
    EXPECT_EQ(Take(), Calls{"next"});
    // Disabling from a handler stops the pass there; the rest fires once enabled again.
    recorder->playOnMark.clear();
    a.AddState("Anim_off", Clip(R"({"length": 1, "events": [
        {"time": 0.25, "method": "Mark", "arg": "off"}, {"time": 0.5, "method": "Mark", "arg": "later"}]})"));
    a.Play("Anim_off");
    engine->Step(1.0);
    EXPECT_EQ(Take(), Calls{"off"});
    // No default state is set, so enabling resumes the interrupted pass, and the event at 0.5 that
    // the long step had not reached comes next.
    a.SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Take(), Calls{"later"});
}

TEST_F(AnimTest, MistakesAreLoggedByName) {
    Animator& a = Make();
    LogCapture log(engine->GetLog());
    a.Play("Anim_missing");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator on Popup: no state \"Anim_missing\""));
    EXPECT_FALSE(a.IsPlaying());
    // Some type has "Say", but not one on this object.
    engine->Types().Register<Fader>("Sayer").MethodFn("Say", ValueKind::Text, [](Fader&, const Value&) {});
    a.AddState("Anim_bad", Clip(R"({"length": 1, "tracks": [
        {"path": "Nowhere", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}],
        "events": [{"time": 0, "method": "Say", "arg": "x"}]})"));
    // A path that leads nowhere is reported when the state is played; the method error needs the
    // step below.
    a.Play("Anim_bad");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Animator on Popup: state \"Anim_bad\": no object at path \"Nowhere\""));
    Steps(1);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "event \"Say\" at 0 s of state \"Anim_bad\": no component of the object has this method"));
}

TEST_F(AnimTest, FaultyClipsAreRefusedWithThePlace) {
    struct Case {
        const char* json;
        // A part of the message, mostly with the place in the JSON, where /tracks/0/keys/0/value
        // is the value of the first key of the first track.
        const char* error;
    };
    for (
        Case c : {
            Case{R"({"length": 1, "tracks": [{"property": "colour", "keys": []}]})",
                 "/tracks/0/property: unknown property \"colour\""},
            Case{R"({"length": 1, "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": [1]}]}]})",
                 "/tracks/0/keys/0/value: alpha keys take a number"},
            Case{
                R"({"length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": [1, 2]}]}]})",
                "position keys take [x, y, z]"},
            Case{R"({"length": 1, "events": [{"time": 2, "method": "Ping"}]})",
                 "/length: a key or event at 2 s lies past the clip's length"},
            Case{R"({"length": 1, "events": [{"time": 0.5, "method": "Pong"}]})",
                 "/events/0/method: no component type has a method \"Pong\""},
            Case{R"({"length": 1, "events": [{"time": -1, "method": "Ping"}]})",
                 "/events/0/time: expected a time in seconds"},
            Case{R"({"loop": true})", "/length: a looping clip needs a length above 0"},
            Case{R"({"length": 1, "speed": 2})", "/speed: unknown clip member \"speed\""},
        }) {
        std::string error;
        EXPECT_FALSE(ParseAnimClip(nlohmann::json::parse(c.json), &engine->Types(), error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    // Without a registry the method name cannot be checked, and the clip is still accepted.
    auto clip = ParseAnimClip(nlohmann::json::parse(R"({"events": [{"time": 0.75, "method": "Ping"}]})"),
                              nullptr, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length, 0.75f);  // the last event or key when not given
}

TEST_F(AnimTest, ContentDefinesStatesInlineOrByResourcePath) {
    // The files are written before Instantiate(), because a state given as text is loaded by that
    // path under the content root.
    dir.Write("Anim/close.json",
              R"({"length": 0.5, "events": [{"time": 0.5, "method": "Mark", "arg": "closed"}]})");
    dir.Write("Prefab/Mail.json", R"({"name": "Mail", "components": [
        {"type": "Recorder"},
        {"type": "Animator", "defaultState": "Anim_mail_in", "states": {
            "Anim_mail_in": {"length": 1, "events": [{"time": 1, "method": "Mark", "arg": "opened"}],
                             "tracks": [{"path": "Text_", "property": "active",
                                         "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]}]},
            "Anim_mail_close": "Anim/close"}}],
        "children": [{"name": "Text_"}]})");
    Handle<SceneObject> mail = engine->Instantiate("Prefab/Mail");
    ASSERT_TRUE(mail);
    // This object comes from a prefab and not from Make(), so the fixture's recorder is set by
    // hand for Take().
    recorder = mail->GetComponent<Recorder>();
    auto* a = mail->GetComponent<Animator>();
    EXPECT_EQ(a->CurrentState(), "Anim_mail_in");
    // The default state already posed the child at time 0 during instantiation, before a step was
    // made.
    EXPECT_FALSE(mail->FindChild("Text_")->ActiveSelf());
    Steps(4);
    EXPECT_EQ(Take(), Calls{"opened"});
    EXPECT_TRUE(mail->FindChild("Text_")->ActiveSelf());
    a->Play("Anim_mail_close");
    Steps(2);
    EXPECT_EQ(Take(), Calls{"closed"});
    EXPECT_EQ(a->Inspect(), "state=\"Anim_mail_close\" normalizedTime=1.00 playing=false");
}

TEST_F(AnimTest, FaultyStatesInContentAreReportedWithTheFile) {
    dir.Write("Prefab/Bad.json", R"({"name": "Bad", "components": [
        {"type": "Animator", "states": {"Anim_x": {"length": 1, "tracks": [{"property": "wobble", "keys": []}]}}}]})");
    dir.Write("Prefab/BadFile.json", R"({"name": "BadFile", "components": [
        {"type": "Recorder"}, {"type": "Animator", "defaultState": "Anim_y", "states": {"Anim_y": "Anim/broken"}}]})");
    dir.Write("Anim/broken.json", R"({"length": 1, "events": [{"time": 0.5, "method": "Pong"}]})");
    LogCapture log(engine->GetLog());
    // A fault in an inline clip spoils the component's own data, so the whole prefab is refused.
    EXPECT_FALSE(engine->Instantiate("Prefab/Bad"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Bad.json: /components/0/states: Animator.states: state \"Anim_x\": "
                             "/tracks/0/property: unknown property \"wobble\""));
    // Here the fault is in a separate clip file: the object is still created, and both the file's
    // error and the state left without a clip are logged.
    Handle<SceneObject> h = engine->Instantiate("Prefab/BadFile");
    ASSERT_TRUE(h);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Anim/broken.json: /events/0/method: no component type has a method \"Pong\""));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "state \"Anim_y\" has no clip (Anim/broken.json did not load)"));
}

}  // namespace
