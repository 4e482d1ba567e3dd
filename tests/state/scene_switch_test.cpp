/*
 * Checks what survives a scene change and what is dropped at engine shutdown. The LoadLevelWith
 * functions put a parameter on the shared GlobalObject and request a load; the switch happens in a
 * later frame, and scripts of the new scene then read the parameter. GameData also keeps its first
 * instance when a scene brings another copy. The shared pointers are static, so they outlast a
 * single test unless shutdown or Reset clears them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StateWorld.h"
#include "state/Singleton.h"
#include "support/CaseName.h"

namespace {

using platform::LogLevel;
using state_test::StateWorld;

int CountObjects(platform::Engine& engine, const std::string& name) {
    int n = 0;
    // The comparison yields 0 or 1, so inactive copies that share a name are counted too, which a
    // lookup by name would not reveal.
    engine.ForEachObject([&](platform::SceneObject& o) { n += o.Name() == name; });
    return n;
}

TEST(SceneSwitchTest, TheFirstGlobalObjectBecomesSharedAndLogsAnUnsetParameterAsEmpty) {
    StateWorld w;
    w.Start();
    ASSERT_NE(GlobalObject::getInstance(), nullptr);
    EXPECT_FALSE(GlobalObject::getInstance()->StringParam().has_value());
    ASSERT_GE(w.Log().Lines().size(), 2u);
    EXPECT_TRUE(w.Log().Contains(LogLevel::Info, "Awake GlobalObject"));
    bool exact = false;
    // Compares whole lines, because a substring search for "StringParam = " would also accept a
    // line with a value after it.
    for (const auto& line : w.Log().Lines()) exact |= line.text == "StringParam = ";
    EXPECT_TRUE(exact);
    EXPECT_TRUE(w.engine->Find("GlobalObject")->IsPersistent());
}

TEST(SceneSwitchTest, TheParameterSurvivesTheLoadAndTheNewSceneReadsIt) {
    StateWorld w;
    w.Start();
    GlobalObject* shared = GlobalObject::getInstance();
    // Removes the first scene's Awake line; otherwise the check that the copy logs none would
    // fail.
    w.capture->Clear();
    ASSERT_TRUE(GlobalObject::LoadLevelWithString("test", "game"));
    // The call only queues the load. The scene changes during the frame that follows.
    EXPECT_TRUE(w.engine->SceneLoadPending());
    w.Frames(1);
    EXPECT_EQ(w.engine->ActiveSceneName(), "test");
    EXPECT_EQ(GlobalObject::getInstance(), shared);  // the copy of the reloaded scene does not take over
    EXPECT_EQ(GlobalObject::getInstance()->StringParam(), "game");
    EXPECT_FALSE(w.Log().Contains("Awake GlobalObject"));
    EXPECT_TRUE(w.Log().Contains(LogLevel::Info, "StringParam = game"));
    EXPECT_EQ(CountObjects(*w.engine, "GlobalObject"), 2);  // the copy stays, without effect
}

TEST(SceneSwitchTest, TheStringParameterCanBeWrittenByName) {
    StateWorld w;
    w.Start();
    GlobalObject* shared = GlobalObject::getInstance();
    ASSERT_NE(shared, nullptr);
    w.engine->SendMessage(shared->Object(), "StringParam", "minigame");
    EXPECT_EQ(shared->StringParam(), "minigame");
    w.engine->SendMessage(shared->Object(), "SetStringParam", "");
    // An empty string counts as a set value: an optional without a value would not compare equal
    // to "".
    EXPECT_EQ(shared->StringParam(), "");
}

TEST(SceneSwitchTest, ObjectParametersAreCarriedToo) {
    StateWorld w;
    w.Start();
    ASSERT_TRUE(GlobalObject::LoadLevelWithObject("test", std::any(42)));
    w.Frames(1);
    EXPECT_EQ(std::any_cast<int>(GlobalObject::getInstance()->Param()), 42);
    // The text is wrapped as std::string on purpose. A bare "a" would be held as const char*, and
    // the any_cast to std::string below would throw.
    ASSERT_TRUE(GlobalObject::LoadLevelWithParams("test", {std::any(std::string("a")), std::any(2.5)}));
    w.Frames(1);
    ASSERT_EQ(GlobalObject::getInstance()->Params().size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(GlobalObject::getInstance()->Params()[0]), "a");
    EXPECT_FALSE(GlobalObject::getInstance()->StringParam().has_value());
}

TEST(SceneSwitchTest, WithoutASharedInstanceNothingIsLoadedAndTheEngineFormSaysSo) {
    StateWorld w;
    // Creates an engine but loads no scene, so no GlobalObject has become the shared one.
    w.NewEngine();
    EXPECT_FALSE(GlobalObject::LoadLevelWithString("test", "game"));
    EXPECT_FALSE(GlobalObject::LoadLevelWithString(*w.engine, "test", "game"));
    EXPECT_FALSE(w.engine->SceneLoadPending());
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "no GlobalObject"));
}

// The parameter is optional so that "never set" and "set to empty" are separate cases.
class BlackPassThroughTest : public testing::TestWithParam<std::optional<std::string>> {};

TEST_P(BlackPassThroughTest, AnyParameterButMinigameEndsInTestWithTitle) {
    StateWorld w;
    GameData& g = w.Start();
    // Both flags start false to show which ones the pass through Black turns on: here only
    // canPushUI, with minigame canTouch as well.
    g.canPushUI = false;
    g.canTouch = false;
    ASSERT_TRUE(GlobalObject::LoadLevelWithString("Black", GetParam()));
    w.Frames(1);
    EXPECT_EQ(w.engine->ActiveSceneName(), "Black");
    w.Frames(1);  // LoadScript starts and asks for the next load
    EXPECT_EQ(w.engine->ActiveSceneName(), "test");
    EXPECT_EQ(GlobalObject::getInstance()->StringParam(), "title");
    EXPECT_TRUE(g.canPushUI);
    EXPECT_FALSE(g.canTouch);
}

// "MINIGAME" and "minigame " are near misses: the match is exact in case and spacing, so both end
// at the title.
INSTANTIATE_TEST_SUITE_P(Parameters, BlackPassThroughTest,
                         testing::Values(std::nullopt, std::string(), std::string("game"),
                                         std::string("MINIGAME"), std::string("minigame "),
                                         std::string("start")),
                         [](const testing::TestParamInfo<std::optional<std::string>>& info) {
                             return testing_support::CaseName(info.param);
                         });

TEST(SceneSwitchTest, BlackWithMinigameStartsTheMiniGame) {
    StateWorld w;
    GameData& g = w.Start();
    g.canPushUI = false;
    g.canTouch = false;
    ASSERT_TRUE(GlobalObject::LoadLevelWithString("Black", "minigame"));
    // The first frame brings in Black; in the second its script starts and moves on to MiniGame.
    w.Frames(2);
    EXPECT_EQ(w.engine->ActiveSceneName(), "MiniGame");
    EXPECT_EQ(GlobalObject::getInstance()->StringParam(), "start");
    EXPECT_TRUE(g.canPushUI);
    EXPECT_TRUE(g.canTouch);
}

TEST(SceneSwitchTest, ASecondGameDataDisappearsAndTheFirstKeepsItsRecord) {
    StateWorld w;
    GameData& first = w.Start();
    first.SetEventFlg("FLG_A");
    first.savedata.free_magatama = 77;  // in memory only: a reload of the store would lose it
    const int setsBefore = w.store->sets;
    platform::Handle<GameData> handle = first.HandleAs<GameData>();

    ASSERT_TRUE(GlobalObject::LoadLevelWithString("test", "game"));
    w.Frames(1);

    ASSERT_EQ(GameData::GetInstance(), handle.Get());
    EXPECT_EQ(GameData::GetInstance()->GetFreeMagatama(), 77);
    EXPECT_TRUE(GameData::GetInstance()->GetEventFlg("FLG_A"));
    EXPECT_EQ(w.store->sets, setsBefore);  // the copy neither loaded nor saved
    // Gives the second GameData one more frame to disappear before objects are counted.
    w.Frames(1);
    EXPECT_EQ(CountObjects(*w.engine, "GameData"), 1);
    EXPECT_EQ(CountObjects(*w.engine, "GAv4"), 1);
}

TEST(SceneSwitchTest, ReturnHomeLoadsTheFirstSceneOfTheBuildAndKeepsTheParameter) {
    StateWorld w;
    w.Start();
    ASSERT_TRUE(GlobalObject::LoadLevelWithString("MiniGame", "start"));
    w.Frames(1);
    // Added after the switch, so that the load of MiniGame cannot remove it.
    auto& home = w.engine->CreateObject("Home").AddComponent<ReturnHome>();
    // The method is found by its text name, so this spelling has to match the registered one
    // exactly.
    w.engine->SendMessage(home.Object(), "LoadScence");
    w.Frames(1);
    EXPECT_EQ(w.engine->ActiveSceneName(), "test");
    EXPECT_EQ(GlobalObject::getInstance()->StringParam(), "start");
}

TEST(SceneSwitchTest, EngineShutdownClearsTheSharedInstance) {
    {
        // The inner scope destroys the world, and its engine with it, before the pointer is
        // checked.
        StateWorld w;
        w.Start();
        EXPECT_NE(GlobalObject::sharedInstance, nullptr);
    }
    EXPECT_EQ(GlobalObject::sharedInstance, nullptr);
}

// Constructor and destructor are private, so only the befriended Singleton can create or delete
// the object. The static counter shows how often that happened.
class Service {
public:
    int calls = 0;
    static int constructed;

private:
    friend class Singleton<Service>;
    Service() { ++constructed; }
    ~Service() = default;
};
int Service::constructed = 0;

TEST(SingletonTest, CreatesOneObjectOnFirstAccessEvenWithANonPublicConstructor) {
    // The instance and the counter are static and may hold values from an earlier test, so both
    // are reset first.
    Singleton<Service>::Reset();
    Service::constructed = 0;
    EXPECT_FALSE(Singleton<Service>::HasInstance());
    Service& a = Singleton<Service>::Instance();
    a.calls = 3;
    Service& b = Singleton<Service>::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.calls, 3);
    EXPECT_EQ(Service::constructed, 1);
}

TEST(SingletonTest, EngineShutdownCanDropTheObject) {
    Singleton<Service>::Reset();
    {
        platform::Engine engine;
        // Ties the object's life to this engine: leaving the block destroys the engine and drops
        // the object.
        ResetSingletonOnShutdown<Service>(engine);
        Singleton<Service>::Instance().calls = 5;
    }
    EXPECT_FALSE(Singleton<Service>::HasInstance());
    // Access after the drop builds a new object, so calls is 0 again rather than 5.
    EXPECT_EQ(Singleton<Service>::Instance().calls, 0);
    // Removes the object that the line above created, leaving nothing behind for other tests.
    Singleton<Service>::Reset();
}

}  // namespace
