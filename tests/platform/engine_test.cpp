/*
 * Drives a real Engine one step at a time and compares the ordered record of component callbacks,
 * timer firings and stream reports with the expected one. Probe components append to the vector
 * that gCalls points at, and Take() hands over that record and empties it, so an expectation
 * covers what happened since the previous Take(). Prefabs and scenes are written as JSON into a
 * temporary directory that serves as the content root. The probe type has to be registered before
 * a template names it or a message reaches it. Teardown destroys the engine while gCalls still
 * points at the vector, because probes report their last callbacks then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "support/FlushProbe.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Set between SetUp and TearDown and null otherwise. A global is used because components built
// from a JSON template cannot be handed the vector through a constructor argument.
std::vector<std::string>* gCalls = nullptr;

// Records lifecycle calls as "<label>.<Phase>".
class Probe : public Component {
public:
    // The default argument also makes the type default-constructible, which AddComponent<Probe>()
    // without arguments relies on.
    explicit Probe(std::string name = "probe") : label(std::move(name)) {}
    std::string label;
    bool deactivateInAwake = false;
    bool destroyInAwake = false;
    // The call is recorded before the side effects run, so "Awake" stands ahead of whatever
    // SetActive or Destroy triggers from inside this method. Both flags are read here, so they
    // must be set before the object first wakes, either from JSON or while it is still inactive.
    void Awake() override {
        Note("Awake");
        if (deactivateInAwake) Object().SetActive(false);
        if (destroyInAwake) GetEngine().Destroy(Object());
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping(std::string arg) { Note("Ping:" + arg); }
    void Poke() { Note("Poke"); }
    // Label "a" and phase "Awake" give "a.Awake". The null check lets a probe run its callbacks
    // without a record to write to.
    void Note(const std::string& what) {
        if (gCalls) gCalls->push_back(label + "." + what);
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = &calls;
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = dir.Path()});
        // These strings are the names that JSON and messages use: the key "label" fills
        // Probe::label, and a message "Ping" calls Probe::Ping. Renaming one here breaks the
        // templates and SendMessage calls below.
        engine->Types()
            .Register<Probe>("Probe")
            .Field("label", &Probe::label)
            .Field("deactivateInAwake", &Probe::deactivateInAwake)
            .Field("destroyInAwake", &Probe::destroyInAwake)
            .Method("Ping", &Probe::Ping)
            .Method("Poke", &Probe::Poke);
    }
    void TearDown() override {
        // The shutdown test has already reset the engine by this point; resetting an empty
        // unique_ptr does nothing.
        engine.reset();
        gCalls = nullptr;
    }
    Probe& AddProbe(SceneObject& o, std::string label) { return o.AddComponent<Probe>(std::move(label)); }
    // The exchange empties the vector in place, so gCalls keeps pointing at a live object.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    void Step() { engine->Step(1.0 / 60); }

    // Members are destroyed in reverse order, so the engine goes before the record and the content
    // directory it uses.
    testing_support::TempDir dir;
    std::vector<std::string> calls;
    std::unique_ptr<Engine> engine;
};

using Calls = std::vector<std::string>;

// On an active object Awake and OnEnable run inside AddComponent itself, while Start waits for the
// first step and comes just before the first Update.
TEST_F(EngineTest, LifecycleRunsInOrderAcrossSteps) {
    SceneObject& o = engine->CreateObject("A");
    AddProbe(o, "a");
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
    Step();
    // 1/60 s is less than one 50 Hz fixed step: no FixedUpdate yet.
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    // The time left over from the first step counts: 0.0167 + 0.02 = 0.0367 s holds one fixed step
    // of 0.02 s, not two, so FixedUpdate runs once.
    engine->Step(0.02);
    EXPECT_EQ(Take(), (Calls{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    o.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));
    Step();
    EXPECT_TRUE(Take().empty());
    // Activating again brings OnEnable alone, since Awake belongs to the first activation.
    o.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"a.OnEnable"}));
    engine->Destroy(o);
    EXPECT_TRUE(Take().empty()) << "destroy waits for the end of the step";
    // An object marked for destruction gets no Update in its last step, just the two closing
    // calls, with OnDisable first because it was still enabled.
    Step();
    EXPECT_EQ(Take(), (Calls{"a.OnDisable", "a.OnDestroy"}));
}

// A component added under an inactive parent sleeps until the hierarchy becomes active. Disabling
// it beforehand holds back OnEnable and Start but not Awake.
TEST_F(EngineTest, InactiveObjectsWakeOnFirstActivationAndDisabledComponentsStillAwake) {
    SceneObject& parent = engine->CreateObject("P");
    parent.SetActive(false);
    SceneObject& child = engine->CreateObject("C", &parent);
    AddProbe(child, "c");
    auto& d = AddProbe(child, "d");
    EXPECT_TRUE(Take().empty());
    d.SetEnabled(false);
    parent.SetActive(true);
    // Each component finishes its own Awake and OnEnable before the next one wakes, so c.OnEnable
    // comes before d.Awake.
    EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable", "d.Awake"}));
    Step();
    EXPECT_EQ(Take(), (Calls{"c.Start", "c.Update", "c.LateUpdate"}));
    // OnEnable runs at once here, but Start waits for the step. There it precedes the fixed phase,
    // and each phase then goes through all components before the next phase begins.
    d.SetEnabled(true);
    Step();
    // Two 1/60 s steps make one 50 Hz fixed step.
    EXPECT_EQ(Take(), (Calls{"d.OnEnable", "d.Start", "c.FixedUpdate", "d.FixedUpdate", "c.Update", "d.Update",
                             "c.LateUpdate", "d.LateUpdate"}));
}

TEST_F(EngineTest, ComponentDeactivatingItsObjectInAwakeGetsNoOnEnable) {
    SceneObject& o = engine->CreateObject("A");
    auto& p = o.AddComponent<Probe>();
    (void)p;
    Take();
    SceneObject& b = engine->CreateObject("B");
    // B goes through an activation while it has no component. The later Awake therefore has to
    // depend on whether the component has woken, not on whether the object was active before.
    b.SetActive(false);
    b.SetActive(true);
    b.SetActive(false);
    auto& q = b.AddComponent<Probe>("q");
    q.deactivateInAwake = true;
    Take();
    // Awake calls SetActive(false) while this SetActive(true) is still running. The inner call
    // wins: B ends up inactive, and q gets neither OnEnable nor a matching OnDisable.
    b.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"q.Awake"}));
    EXPECT_FALSE(b.ActiveInHierarchy());
}

// The first component destroys the object from its own Awake. The sibling component and the child
// must then stay asleep, although the template lists them.
TEST_F(EngineTest, AnObjectDestroyedWhileWakingWakesNothingElse) {
    dir.Write("Prefab/Copy.json", R"({"name": "Copy", "components": [
        {"type": "Probe", "label": "first", "destroyInAwake": true}, {"type": "Probe", "label": "second"}],
        "children": [{"name": "Child", "components": [{"type": "Probe", "label": "child"}]}]})");
    auto h = engine->Instantiate("Prefab/Copy");
    EXPECT_EQ(Take(), (Calls{"first.Awake"}));
    // There is no OnDisable in the record because "first" was destroyed before it was ever
    // enabled. The handle empties in the same step.
    Step();
    EXPECT_EQ(Take(), (Calls{"first.OnDestroy"})) << "only the component that woke is told";
    EXPECT_FALSE(h);
}

// Destroy takes the object out of Find and FindChild immediately, while the handle stays valid and
// the callbacks wait for the end of the step. Code holding a reference can therefore finish its
// frame.
TEST_F(EngineTest, DestroyIsDeferredButInvisibleToLookupsAtOnce) {
    SceneObject& root = engine->CreateObject("Root");
    SceneObject& child = engine->CreateObject("Child", &root);
    AddProbe(child, "c");
    Handle<SceneObject> h = child.GetHandle();
    engine->Destroy(child);
    EXPECT_EQ(engine->Find("Root/Child"), nullptr);
    EXPECT_EQ(root.FindChild("Child"), nullptr);
    EXPECT_TRUE(h) << "the object itself lives until the end of the step";
    Take();
    Step();
    EXPECT_FALSE(h);
    EXPECT_EQ(Take(), (Calls{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(root.ChildCount(), 0);
}

// Destroying a component leaves its object alive: the typed handle empties and GetComponent
// returns null, but o can still be used.
TEST_F(EngineTest, DestroyedComponentHandleBecomesEmpty) {
    SceneObject& o = engine->CreateObject("A");
    auto& p = AddProbe(o, "a");
    Handle<Probe> h = p.HandleAs<Probe>();
    engine->Destroy(p);
    Step();
    EXPECT_FALSE(h);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
}

// Find needs the object and its ancestors to be active, whereas FindChild walks down from a known
// object and ignores the active state. An empty path names the starting object itself.
TEST_F(EngineTest, FindSeesActiveObjectsOnlyAndFindChildSeesInactiveChildren) {
    SceneObject& canvas = engine->CreateObject("Canvas");
    SceneObject& manager = engine->CreateObject("Manager", &canvas);
    SceneObject& key = engine->CreateObject("Key1", &manager);
    manager.SetActive(false);
    EXPECT_EQ(engine->Find("Canvas"), &canvas);
    EXPECT_EQ(engine->Find("Manager"), nullptr);
    EXPECT_EQ(engine->Find("Canvas/Manager"), nullptr);
    EXPECT_EQ(engine->Find("Canvas/Manager/Key1"), nullptr) << "active itself but under an inactive parent";
    EXPECT_EQ(canvas.FindChild("Manager/Key1"), &key);
    EXPECT_EQ(canvas.FindChild("Manager"), &manager);
    EXPECT_EQ(canvas.FindChild(""), &canvas);
    EXPECT_EQ(canvas.FindChild("Nope"), nullptr);
    manager.SetActive(true);
    EXPECT_EQ(engine->Find("Manager/Key1"), &key) << "a path may start below the roots";
    EXPECT_EQ(engine->Find("/Manager"), nullptr) << "a leading slash starts at the roots";
}

TEST_F(EngineTest, BroadcastReachesOnlyActiveObjectsAndNeedsNoReceiver) {
    SceneObject& root = engine->CreateObject("Root");
    SceneObject& on = engine->CreateObject("On", &root);
    SceneObject& off = engine->CreateObject("Off", &root);
    // Deep is active itself, but it sits under Off, so the broadcast skips it along with the
    // inactive branch.
    SceneObject& deep = engine->CreateObject("Deep", &off);
    engine->CreateObject("Silent", &root);  // no receiver: nothing happens
    AddProbe(root, "root");
    AddProbe(on, "on");
    AddProbe(deep, "deep");
    off.SetActive(false);
    Take();
    engine->BroadcastMessage(root, "Ping", Value("x"));
    EXPECT_EQ(Take(), (Calls{"root.Ping:x", "on.Ping:x"}));
    engine->SendMessage(deep, "Poke");
    EXPECT_EQ(Take(), (Calls{"deep.Poke"})) << "SendMessage reaches the object it names, active or not";
    // An unknown method name is not an error: the message finds no taker and no probe records
    // anything.
    engine->SendMessage(on, "NoSuchMethod");
    EXPECT_TRUE(Take().empty());
}

TEST_F(EngineTest, MessageArgumentsConvertOrAreRefusedWithALogLine) {
    SceneObject& o = engine->CreateObject("O");
    AddProbe(o, "o");
    Take();
    // The capture has to exist before the message is sent. Ping takes a string, so a call without
    // an argument is refused and the method is not run.
    LogCapture log(engine->GetLog());
    engine->SendMessage(o, "Ping");
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ping needs a text argument"));
}

// Due time comes before arming order: "owned" is armed last but is due at 0.0, so it fires first.
// The two timers due at 0.01 keep the order in which they were armed.
TEST_F(EngineTest, TimersFireInDueOrderFifoOnTies) {
    SceneObject& o = engine->CreateObject("O");
    auto& p = AddProbe(o, "t");
    std::vector<std::string> fired;
    engine->After(0.05, [&] { fired.push_back("late"); });
    engine->After(0.01, [&] { fired.push_back("first"); });
    engine->After(0.01, [&] { fired.push_back("second"); });
    p.Invoke([&] { fired.push_back("owned"); }, 0.0);
    Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"owned", "first", "second"}));
    // Four steps in total reach 0.067 s, clearly past 0.05. Three would land on 0.05 itself, where
    // rounding could decide the result.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(fired.back(), "late");
}

// A timer armed from a callback is left for the next step even with zero delay. Otherwise a
// callback that keeps rearming itself would stop the step from ending.
TEST_F(EngineTest, TimerArmedWhileServingWaitsForTheNextStep) {
    std::vector<int> fired;
    engine->After(0, [&] {
        fired.push_back(1);
        engine->After(0, [&] { fired.push_back(2); });
    });
    Step();
    EXPECT_EQ(fired, std::vector<int>{1});
    Step();
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST_F(EngineTest, TimerOfADestroyedOwnerIsDropped) {
    SceneObject& o = engine->CreateObject("O");
    auto& p = AddProbe(o, "t");
    bool fired = false;
    p.Invoke([&] { fired = true; }, 0.1);
    engine->Destroy(o);
    // Ten steps are about 0.17 s, past the 0.1 s delay. The owner is gone after the first of them,
    // so its timer has nobody left to fire for.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FALSE(fired);
}

TEST_F(EngineTest, CancelAndClearReachTimersDueInTheSameStep) {
    // Three timers due in one step: what the first one does to the others holds at once.
    std::vector<std::string> fired;
    // Captured by reference because the first callback is created before the second timer has an
    // id. The real id is assigned below, before the step runs the callback.
    TimerId second = 0;
    engine->After(0.01, [&] {
        fired.push_back("first cancels second");
        engine->Timers().Cancel(second);
    });
    second = engine->After(0.01, [&] { fired.push_back("second"); });
    engine->After(0.01, [&] { fired.push_back("third"); });
    EXPECT_EQ(engine->Timers().Pending(), 3u);
    Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"first cancels second", "third"}));
    EXPECT_EQ(engine->Timers().Pending(), 0u);

    // A scene change drops every pending timer, those of the batch being served included; what the
    // clearing callback arms afterwards belongs to the new state and fires in a later step.
    fired.clear();
    engine->After(0.01, [&] {
        fired.push_back("clears");
        engine->Timers().Clear();
        engine->After(0.0, [&] { fired.push_back("armed after clearing"); });
    });
    engine->After(0.01, [&] { fired.push_back("dropped"); });
    engine->After(0.5, [&] { fired.push_back("dropped later"); });
    Step();
    EXPECT_EQ(fired, std::vector<std::string>{"clears"});
    EXPECT_EQ(engine->Timers().Pending(), 1u);
    // Forty steps are about 0.67 s, enough to show that the timer due at 0.5 was dropped as well
    // and not merely late.
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"clears", "armed after clearing"}));

    // Cancelling a timer that has fired, or twice, changes nothing.
    fired.clear();
    TimerId once = engine->After(0, [&] { fired.push_back("once"); });
    Step();
    engine->Timers().Cancel(once);
    engine->Timers().Cancel(once);
    EXPECT_EQ(engine->Timers().Pending(), 0u);
    EXPECT_EQ(fired, std::vector<std::string>{"once"});
}

// Results follow the hierarchy depth first: a root, its children, then the next root. Hidden is
// tagged after UnderHidden yet is listed before it, so the order of tagging does not matter.
TEST_F(EngineTest, TagLookupsSeeActiveObjectsInSceneOrder) {
    SceneObject& header = engine->CreateObject("Header");
    SceneObject& item = engine->CreateObject("Item", &header);
    SceneObject& map = engine->CreateObject("Map", &header);
    SceneObject& hidden = engine->CreateObject("Hidden");
    SceneObject& underHidden = engine->CreateObject("UnderHidden", &hidden);
    SceneObject& later = engine->CreateObject("Later");
    for (SceneObject* o : {&item, &map, &underHidden, &later}) o->SetTag("UIButton");
    hidden.SetTag("UIButton");
    hidden.SetActive(false);

    EXPECT_EQ(engine->FindObjectsWithTag("UIButton"), (std::vector<SceneObject*>{&item, &map, &later}));
    EXPECT_EQ(engine->FindWithTag("UIButton"), &item);
    EXPECT_EQ(engine->FindWithTag("uibutton"), nullptr) << "tags compare exactly";
    EXPECT_TRUE(engine->FindObjectsWithTag("Slice").empty());

    hidden.SetActive(true);
    engine->Destroy(item);
    EXPECT_EQ(engine->FindObjectsWithTag("UIButton"),
              (std::vector<SceneObject*>{&map, &hidden, &underHidden, &later}))
        << "an object being destroyed is gone at once";
    EXPECT_EQ(engine->FindWithTag("UIButton"), &map);
}

TEST_F(EngineTest, FrameStreamReportsAtSubscriptionThenOnChangeAndEndsWithItsOwner) {
    SceneObject& o = engine->CreateObject("O");
    auto& p = AddProbe(o, "s");
    int value = 1;
    std::vector<int> seen;
    // Takes the owner, a function that reads the value and one that receives it. The first report
    // is made inside this call, before any step.
    engine->Streams().Observe<int>(p.GetHandle(), [&] { return value; }, [&](const int& v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<int>{1});
    Step();
    EXPECT_EQ(seen, std::vector<int>{1}) << "no change, no report";
    value = 2;
    value = 3;
    Step();
    EXPECT_EQ(seen, (std::vector<int>{1, 3})) << "once per step, with the value then";
    // The value changes after the owner is marked for destruction, so a stream that still served
    // it in its last step would report 4.
    engine->Destroy(o);
    value = 4;
    Step();
    Step();
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(engine->Streams().Count(), 0u);
}

TEST_F(EngineTest, SceneLoadKeepsPersistentObjectsRebuildsTheRestAndDropsTimers) {
    dir.Write("Scenes/one.json", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "Probe", "label": "keeper"}]},
        {"name": "Room", "components": [{"type": "Probe", "label": "room"}]}]})");
    dir.Write("Scenes/two.json", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "Probe", "label": "keeper2"}]},
        {"name": "Ward", "components": [{"type": "Probe", "label": "ward"}]}]})");
    // LoadSceneNow swaps the scene inside the call, while LoadScene below only requests it.
    ASSERT_TRUE(engine->LoadSceneNow("one"));
    SceneObject* keeper = engine->Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    engine->MarkPersistent(*keeper);
    Handle<SceneObject> keep = keeper->GetHandle();
    Handle<SceneObject> room = engine->Find("Room")->GetHandle();
    bool timerFired = false;
    engine->After(0.5, [&] { timerFired = true; });
    Step();
    Take();
    engine->LoadScene("two");
    EXPECT_TRUE(room) << "the load waits for the end of the step";
    Step();
    EXPECT_TRUE(keep);
    EXPECT_FALSE(room);
    EXPECT_EQ(engine->ActiveSceneName(), "two");
    EXPECT_NE(engine->Find("Ward"), nullptr);
    // The three are the old Keeper, the new scene's own Keeper and Ward. Loading does not merge
    // objects by name, so a persistent object can end up beside a namesake.
    EXPECT_EQ(engine->Roots().size(), 3u) << "the kept object and both roots of the new scene";
    // Sixty steps are one second, well past the 0.5 s timer armed before the load.
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_FALSE(timerFired);
}

// A failed load leaves the scene name and its objects as they were, and the error line carries the
// path that was looked for.
TEST_F(EngineTest, LoadingAMissingSceneKeepsTheCurrentOne) {
    dir.Write("Scenes/one.json", R"({"objects": [{"name": "Room"}]})");
    ASSERT_TRUE(engine->LoadSceneNow("one"));
    LogCapture log(engine->GetLog());
    engine->LoadScene("nowhere");
    Step();
    EXPECT_EQ(engine->ActiveSceneName(), "one");
    EXPECT_NE(engine->Find("Room"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scenes/nowhere.json"));
}

TEST_F(EngineTest, InstantiateResolvesReferencesAndBindingsWithinTheCopy) {
    dir.Write("Prefab/Pair.json", R"({"name": "Pair", "children": [
        {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
        {"name": "B", "active": false, "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Probe", "label": "b"}]}]})");
    SceneObject& parent = engine->CreateObject("Parent");
    parent.GetTransform().localPosition = {10, 0, 0};
    // The last argument renames the copy's root; without it the copy keeps the template's name,
    // "Pair". Both copies share a parent and wake independently, each waking just its A.
    auto first = engine->Instantiate("Prefab/Pair", &parent, true, "First");
    auto second = engine->Instantiate("Prefab/Pair", &parent, true);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->Name(), "First");
    EXPECT_EQ(second->Name(), "Pair");
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable", "a.Awake", "a.OnEnable"})) << "inactive B sleeps";
    SceneObject* b = first->FindChild("B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->ActiveSelf());
    // The template position is relative to the parent: (10, 0, 0) + (1, 2, 3) = (11, 2, 3).
    EXPECT_EQ(b->GetTransform().WorldPosition(), glm::vec3(11, 2, 3));
    // Asking twice yields the same template object, so it is loaded once and shared between
    // copies.
    EXPECT_EQ(engine->Resources().GetTemplate("Prefab/Pair"), engine->Resources().GetTemplate("Prefab/Pair"));
}

TEST_F(EngineTest, ShutdownRunsDestroyCallbacksAndResets) {
    SceneObject& o = engine->CreateObject("O");
    AddProbe(o, "o");
    bool reset = false;
    engine->OnShutdown([&] { reset = true; });
    Take();
    // The probe reports into the fixture's vector, which outlives the engine, so the closing calls
    // can still be read afterwards.
    engine.reset();
    EXPECT_EQ(Take(), (Calls{"o.OnDisable", "o.OnDestroy"}));
    EXPECT_TRUE(reset);
}

}  // namespace

TEST_F(EngineTest, GoingToTheBackgroundWritesThePreferencesOut) {
    // The test keeps its own shared pointer so that it can read the flush counter and switch on
    // the refusal after handing the store to the engine.
    auto store = std::make_shared<testing_support::FlushProbe>();
    engine->SetService<PreferencesStore>(store);
    AddProbe(engine->CreateObject("a"), "a");
    engine->SetApplicationPaused(false);
    EXPECT_EQ(store->flushes, 0);
    engine->SetApplicationPaused(true);
    EXPECT_EQ(store->flushes, 1);

    // A refusal is reported, not thrown into the host's loop.
    store->refuse = true;
    LogCapture log(engine->GetLog());
    // The engine is already paused here, and a repeated pause still attempts a flush, so the count
    // goes to 2 even though the write is refused.
    engine->SetApplicationPaused(true);
    EXPECT_EQ(store->flushes, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot write the pending changes: disk full"));
}
