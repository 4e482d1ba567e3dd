#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSetup.h"
#include "events/GameBar.h"
#include "online/Adverts.h"
#include "online/OpenAD.h"
#include "online/TimerController.h"
#include "platform/Engine.h"
#include "platform/host/HostBridge.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/time/DateTime.h"
#include "platform/widgets/Button.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"

namespace {

using platform::HostEvent;
using Kind = platform::HostEvent::Kind;

std::filesystem::path FixtureDir() { return std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/adverts"; }

// The adverts fixture (or another folder) with every game type, a memory store and a recording host.
class AdvertWorld {
public:
    explicit AdvertWorld(std::filesystem::path content = FixtureDir(), double frame = 1.0 / 60)
        : frame_(frame), engine(platform::EngineOptions{.contentRoot = std::move(content)}) {
        engine.SetService<platform::HostBridge>(host);
        engine.Resources().SetAllowMissingPictures(true);
        testing_support::SetUpGameEngine(engine, store);
        capture = std::make_unique<platform::LogCapture>(engine.GetLog());
    }
    ~AdvertWorld() { capture.reset(); }

    void Start() {
        ASSERT_TRUE(engine.LoadSceneNow("test"));
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(frame_);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / frame_ + 0.5)); }
    void Post(Kind kind, int index = 0, std::string action = {}) {
        host->Post(HostEvent{kind, index, std::move(action)});
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(host->calls.begin(), host->calls.end(), call));
    }
    int Objects(const std::string& name) const {
        int n = 0;
        engine.ForEachObject([&](platform::SceneObject& o) { n += o.Name() == name; });
        return n;
    }
    AdScript& Ads() { return *engine.Find("ADManager")->GetComponent<AdScript>(); }

    double frame_;
    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    std::shared_ptr<platform::RecordingHostBridge> host = std::make_shared<platform::RecordingHostBridge>();
    platform::Engine engine;
    std::unique_ptr<platform::LogCapture> capture;
};

// A bar that only counts what the interstitial asks of it, into a count that outlives it (a load may
// destroy the bar in the frame that asks).
class CountingBar : public platform::Component, public GameBar {
public:
    int* closedAfterAds = nullptr;
    bool isOpenUI() const override { return false; }
    void DisplayHeader() override {}
    void NotActive() override {}
    void ChangeMapBtn(bool) override {}
    void UndisplayMapButton() override {}
    void UpdateUI(const std::string&) override {}
    void ClosePopup(bool) override {}
    void ClosePopupAfterAds() override { ++*closedAfterAds; }
    bool RefreshHeldItemAndStartUseEvent() override { return false; }
};

// ---- the bridge ----

TEST(HostBridgeTest, EventsFromAnyThreadReachTheGameAtTheStartOfTheNextStepInOrder) {
    platform::Engine engine;
    auto host = std::make_shared<platform::RecordingHostBridge>();
    engine.SetService<platform::HostBridge>(host);
    std::vector<std::string> handled;
    platform::InstallHostEvents(engine, [&](platform::Engine& e, const HostEvent& event) {
        handled.push_back(platform::DescribeHostEvent(event));
        // Posted while handling: waits for the next step.
        if (event.kind == Kind::AdvertOpening) e.GetService<platform::HostBridge>()->Post({Kind::InterstitialClosed, 9, {}});
    });
    std::thread sdk([&] {
        host->Post({Kind::InterstitialClosed, 1, {}});
        host->Post({Kind::VideoFinished, 0, "WatchVideoAddMagatama"});
        host->Post({Kind::AdvertOpening, 0, {}});
    });
    sdk.join();
    EXPECT_TRUE(handled.empty()) << "nothing is handed over inside a post";
    engine.Step(1.0 / 60);
    EXPECT_EQ(handled, (std::vector<std::string>{"interstitial-closed 1", "video-finished WatchVideoAddMagatama",
                                                 "advert-opening"}));
    EXPECT_EQ(host->delivered, handled);
    engine.Step(1.0 / 60);
    EXPECT_EQ(handled.back(), "interstitial-closed 9");
    EXPECT_EQ(handled.size(), 4u);
}

TEST(HostBridgeTest, TheLoggingStandInWritesAHostLinePerCallAndPerEvent) {
    platform::Engine engine;
    platform::LogCapture log(engine.GetLog());
    platform::InstallHeadlessHost(engine);
    platform::InstallHostEvents(engine, {});
    platform::CallHostMethod(engine, "OpenPlayScene");
    platform::ShowHostBanner(engine, 0);
    platform::HideHostBanner(engine, 0);
    engine.GetService<platform::HostBridge>()->Post({Kind::InterstitialNotDisplayed, 4, {}});
    engine.GetService<platform::HostBridge>()->Post({Kind::VideoNotFinished, 0, "WatchVideoAddMagatama"});
    engine.Step(1.0 / 60);
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"host: OpenPlayScene", "host: show banner 0", "host: hide banner 0",
                                               "host: event interstitial-not-displayed 4",
                                               "host: event video-not-finished WatchVideoAddMagatama"}));
}

// ---- OpenAD ----

TEST(OpenADTest, BothFormsCallTheHostAndOnlyTheOneArgumentFormLogs) {
    AdvertWorld w;
    OpenAD::YSAD(w.engine, "HomePage");
    OpenAD::YSAD(w.engine, "OpenPlayScene", true);
    EXPECT_EQ(w.host->calls, (std::vector<std::string>{"HomePage", "OpenPlayScene"}));
    EXPECT_TRUE(w.capture->Contains("HomePage 播放广告"));
    EXPECT_FALSE(w.capture->Contains("OpenPlayScene 播放广告"));
}

TEST(OpenADTest, ANameThatIsNoActionNeverReachesTheHost) {
    AdvertWorld w;
    OpenAD::YSAD(w.engine, "rm -rf");
    OpenAD::YSAD(w.engine, "openplayscene", false);
    OpenAD::ADVideo(w.engine, "AddMagatama", [] { FAIL() << "no reward for a refused video"; });
    EXPECT_TRUE(w.host->calls.empty());
    for (const char* name : {"rm -rf", "openplayscene", "AddMagatama"})
        EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, std::string("\"") + name + "\"")) << name;
    EXPECT_FALSE(w.capture->Contains("播放广告"));
}

TEST(OpenADTest, AVideosRewardIsGrantedOnceWhenTheHostReportsThatActionFinished) {
    struct Case {
        const char* what;
        std::vector<HostEvent> reports;
        int granted;
        bool warned;
    };
    const std::string video = "WatchVideoAddMagatama";
    const Case cases[] = {
        {"finished", {{Kind::VideoFinished, 0, video}}, 1, false},
        {"finished twice", {{Kind::VideoFinished, 0, video}, {Kind::VideoFinished, 0, video}}, 1, true},
        {"another name", {{Kind::VideoFinished, 0, "Show30s"}}, 0, true},
        {"not finished, then finished", {{Kind::VideoNotFinished, 0, video}, {Kind::VideoFinished, 0, video}}, 0, true},
    };
    for (const Case& c : cases) {
        AdvertWorld w;
        int granted = 0;
        OpenAD::ADVideo(w.engine, video, [&] { ++granted; });
        EXPECT_EQ(w.host->calls, std::vector<std::string>{video}) << c.what;
        for (const HostEvent& e : c.reports) w.host->Post(e);
        EXPECT_EQ(granted, 0) << c.what << ": not inside the report";
        w.Frames(1);
        EXPECT_EQ(granted, c.granted) << c.what;
        EXPECT_EQ(w.capture->Contains(platform::LogLevel::Warning, "no advert waits on it"), c.warned) << c.what;
    }
}

TEST(OpenADTest, AWaitingRewardGoesWithItsEngineAndOnlyWithIt) {
    auto alive = std::make_shared<int>(0);
    {
        AdvertWorld w;
        OpenAD::ADVideo(w.engine, "WatchVideoAddMagatama", [alive] { ++*alive; });
        EXPECT_EQ(alive.use_count(), 2);
        {
            // The content check of a live reload builds and ends an engine of its own meanwhile.
            platform::Engine check;
            app::RegisterAllTypes(check);
        }
        EXPECT_TRUE(Singleton<OpenAD::Videos>::Instance().IsWaiting("WatchVideoAddMagatama"));
        w.Post(Kind::VideoFinished, 0, "WatchVideoAddMagatama");
        w.Frames(1);
        EXPECT_EQ(*alive, 1);
        OpenAD::ADVideo(w.engine, "WatchVideoAddMagatama", [alive] { ++*alive; });
    }
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_FALSE(Singleton<OpenAD::Videos>::HasInstance());
}

// ---- AdScript and the ad manager ----

TEST(AdScriptTest, TheBannerIsHiddenAtStartAndShownFiveSecondsLaterEvenAcrossALoad) {
    AdvertWorld w;
    w.Start();
    EXPECT_EQ(w.host->banners, std::vector<std::string>{"hide banner 0"});
    w.Seconds(2);
    ASSERT_TRUE(GlobalObject::LoadLevelWithString("MiniGame", ""));
    w.Seconds(2.9);
    EXPECT_EQ(w.host->banners.size(), 1u);
    w.Seconds(0.2);
    EXPECT_EQ(w.host->banners, (std::vector<std::string>{"hide banner 0", "show banner 0"}));
    w.Seconds(10);
    EXPECT_EQ(w.host->banners.size(), 2u);
}

TEST(AdScriptTest, EachInterstitialIndexDoesWhatItsRowSays) {
    struct Case {
        int index;
        bool backGone;
        bool fade;
        const char* loads;  // after 0.5 s, or at once for 3; "" none
        const char* param;
        int popupsClosed;
    };
    const Case cases[] = {
        {0, true, false, "", "", 0},     {1, true, true, "test", "game", 0}, {2, true, false, "", "", 1},
        {3, false, false, "Black", "", 0}, {4, true, true, "MiniGame", "", 0}, {7, false, false, "", "", 0},
        {-1, false, false, "", "", 0},
    };
    for (bool displayed : {true, false}) {
        for (const Case& c : cases) {
            const std::string what = std::string(displayed ? "closed " : "not displayed ") + std::to_string(c.index);
            AdvertWorld w;
            w.Start();
            // Kept across loads, so only the callback can remove it.
            w.engine.MarkPersistent(w.engine.CreateObject("AdsBack"));
            int closedAfterAds = 0;
            w.engine.CreateObject("Canvas").AddComponent<CountingBar>().closedAfterAds = &closedAfterAds;
            w.Post(displayed ? Kind::InterstitialClosed : Kind::InterstitialNotDisplayed, c.index);
            w.Frames(1);
            EXPECT_EQ(w.engine.Find("AdsBack") == nullptr, c.backGone) << what;
            EXPECT_EQ(w.engine.Find("BLACK_IN") != nullptr, c.fade) << what;
            EXPECT_EQ(closedAfterAds, c.popupsClosed) << what;
            if (c.index != 3) {
                EXPECT_FALSE(w.engine.SceneLoadPending()) << what;
                w.Seconds(0.4);
                EXPECT_EQ(w.engine.ActiveSceneName(), "test") << what << ": not before the fade";
            }
            w.Seconds(0.2);
            EXPECT_EQ(w.engine.ActiveSceneName(), *c.loads ? c.loads : "test") << what;
            if (*c.loads) {
                EXPECT_EQ(GlobalObject::StringParamText(), c.param) << what;
            }
            EXPECT_FALSE(w.capture->Contains(platform::LogLevel::Error, "")) << what;
        }
    }
}

TEST(AdScriptTest, IndexTwoWithoutABarSaysSoAndTheGameGoesOn) {
    AdvertWorld w;
    w.Start();
    ASSERT_TRUE(GlobalObject::LoadLevelWithString("MiniGame", ""));
    w.Frames(2);
    w.engine.CreateObject("AdsBack");
    w.Post(Kind::InterstitialClosed, 2);
    w.Frames(1);
    EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, "ADManager: AdScript: interstitial 2: \"Canvas\" has no UIController"));
    EXPECT_EQ(w.engine.Find("AdsBack"), nullptr);
    w.Post(Kind::InterstitialClosed, 3);
    w.Frames(1);
    EXPECT_EQ(w.engine.ActiveSceneName(), "Black");
}

TEST(AddADManagerTest, TheManagerIsMadeOnceAndHomePageSentInEveryScene) {
    AdvertWorld w;
    w.Start();
    EXPECT_EQ(w.Objects("ADManager"), 1);
    EXPECT_EQ(w.Count("HomePage"), 1);
    EXPECT_EQ(w.capture->Count("HomePage 播放广告"), 1);
    platform::SceneObject* manager = w.engine.Find("ADManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(w.engine.Find("AdsLoader")->GetComponent<AddADManager>()->aDManager.Get(), manager);
    for (const char* scene : {"MiniGame", "test"}) {
        ASSERT_TRUE(GlobalObject::LoadLevelWithString(scene, ""));
        w.Frames(2);
        EXPECT_EQ(w.Objects("ADManager"), 1) << scene;
        EXPECT_EQ(w.engine.Find("ADManager"), manager) << scene;
        EXPECT_EQ(w.engine.Find("AdsLoader")->GetComponent<AddADManager>()->aDManager.Get(), manager) << scene;
    }
    EXPECT_EQ(w.Count("HomePage"), 3);
    EXPECT_EQ(w.host->banners.size(), 1u) << "the manager started once";
}

TEST(AddADManagerTest, WithoutTheAssetTheErrorNamesItAndHomePageIsStillSent) {
    testing_support::TempDir dir;
    dir.Write("Scenes/test.json", R"({"objects": [{"name": "AdsLoader", "components": [{"type": "AddADManager"}]}]})");
    AdvertWorld w(dir.Path());
    w.Start();
    EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, "AdsLoader: AddADManager: no asset \"ADManager\""));
    EXPECT_EQ(w.host->calls, std::vector<std::string>{"HomePage"});
}

TEST(Add30ADTest, ShowThirtySecondsIsSentAfterTheFrameThatPassesThirtyThenCountsAgain) {
    // Frame times that add up to exactly 30 s, so "after 30" is told from "at 30".
    for (double frame : {1.0 / 64, 0.25}) {
        AdvertWorld w(FixtureDir(), frame);
        w.Start();
        const int thirty = static_cast<int>(30 / frame);
        w.Frames(thirty - 1);  // the start frame counted too: 30 s exactly
        EXPECT_EQ(w.Count("Show30s"), 0) << frame;
        w.Frames(1);
        EXPECT_EQ(w.Count("Show30s"), 1) << frame;
        EXPECT_FLOAT_EQ(w.engine.Find("ADManager")->GetComponent<Add30AD>()->addAD, 0.0f) << frame;
        w.Frames(thirty);
        EXPECT_EQ(w.Count("Show30s"), 1) << frame << ": 30 s again, not more";
        w.Frames(1);
        EXPECT_EQ(w.Count("Show30s"), 2) << frame;
        EXPECT_FALSE(w.capture->Contains("Show30s 播放广告")) << frame;
    }
}

// ---- JumpSceneOpenAD and ButtonOpenAD ----

TEST(JumpSceneOpenADTest, EachSetFlagSendsItsActionInOrderUnlessIsOpenSkipsOne) {
    struct Case {
        const char* what;
        std::vector<bool JumpSceneOpenAD::*> flags;
        bool isOpen;
        std::vector<std::string> sent;
    };
    using J = JumpSceneOpenAD;
    const Case cases[] = {
        {"all", {&J::difficultySelect, &J::lose, &J::win, &J::chapter, &J::quit, &J::set, &J::playerDeath,
                 &J::gameUI, &J::homePage, &J::paus, &J::scene},
         false,
         {"OpenPlayScene", "OpenPaus", "HomePage", "OpenGameUI", "PlayerDeath", "OpenSet", "OpenQuit", "OpenChapter",
          "OpenWin", "OpenLose", "OpenDifficultySelect"}},
        {"isOpen skips the first", {&J::homePage, &J::scene, &J::set}, true, {"HomePage", "OpenSet"}},
        {"none", {}, false, {}},
    };
    for (const Case& c : cases) {
        AdvertWorld w;
        platform::SceneObject& o = w.engine.CreateObject("Jump");
        o.SetActive(false);
        auto& jump = o.AddComponent<JumpSceneOpenAD>();
        jump.isOpen = c.isOpen;
        for (auto flag : c.flags) jump.*flag = true;
        o.SetActive(true);
        EXPECT_EQ(w.host->calls, c.sent) << c.what;
        EXPECT_FALSE(jump.isOpen) << c.what;
    }
}

TEST(JumpSceneOpenADTest, GameUIIsSkippedUntilIndexPassesIndexMaxOverRepeatedEnables) {
    AdvertWorld w;
    platform::SceneObject& o = w.engine.CreateObject("Jump");
    o.SetActive(false);
    auto& jump = o.AddComponent<JumpSceneOpenAD>();
    jump.gameUI = true;
    jump.isOpen = true;
    jump.indexMax = 2;
    std::vector<int> indexAfter;
    for (int i = 0; i < 5; ++i) {
        o.SetActive(true);
        indexAfter.push_back(jump.index);
        o.SetActive(false);
    }
    EXPECT_EQ(indexAfter, (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_EQ(w.Count("OpenGameUI"), 2);
}

TEST(ButtonOpenADTest, EachButtonSendsItsActionAndBadListsAreNamed) {
    AdvertWorld w;
    auto button = [&](const char* name) -> platform::ObjectRef {
        platform::SceneObject& b = w.engine.CreateObject(name);
        b.AddComponent<platform::Button>();
        return {name, b.GetHandle()};
    };
    auto make = [&](const char* name, std::vector<platform::ObjectRef> buttons, std::vector<std::string> names) {
        platform::SceneObject& o = w.engine.CreateObject(name);
        o.SetActive(false);
        auto& ads = o.AddComponent<ButtonOpenAD>();
        ads.buttons = std::move(buttons);
        ads.names = std::move(names);
        o.SetActive(true);
    };
    make("Good", {button("Pause"), button("Quit"), button("Bad")}, {"OpenPaus", "OpenQuit", "DeleteSave"});
    make("Uneven", {button("Lonely")}, {"OpenSet", "OpenWin"});
    for (const char* b : {"Quit", "Pause", "Bad", "Lonely", "Quit"})
        w.engine.Find(b)->GetComponent<platform::Button>()->InvokeClick();
    EXPECT_EQ(w.host->calls, (std::vector<std::string>{"OpenQuit", "OpenPaus", "OpenQuit"}));
    EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, "Good: ButtonOpenAD: names[2] \"DeleteSave\" is not an advert action"));
    EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, "Uneven: ButtonOpenAD: 1 buttons but 2 names"));
}

// ---- the advert interval ----

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { w.engine.Time().SetLocalNow(*platform::DateTime::ParseIso("2026-05-01 12:00:00")); }
    TimerController& Timer() { return *w.engine.Find("GameData")->GetComponent<TimerController>(); }
    AdvertWorld w;
};

TEST_F(TimerTest, WithAFreshRecordTheIntervalHasPassedAtStart) {
    w.Start();
    EXPECT_FLOAT_EQ(Timer().second, -1.0f);
    EXPECT_TRUE(Timer().isCalculate);
    EXPECT_TRUE(GameData::instance->IsDisplayAds());
    EXPECT_TRUE(GameData::instance->isAdPop);
}

TEST_F(TimerTest, ARecentAdvertCountsOnEngineTimeToTheIntervalAcrossPauseAndResume) {
    w.Start();
    GameData::instance->SetIsDisplayAds(false);
    GameData::instance->isAdPop = false;
    GameData::instance->SetADsTime(*platform::DateTime::ParseIso("2026-05-01 11:58:00"));
    Timer().CalculateRocoveryTime();
    EXPECT_NEAR(Timer().second, 120.0f, 0.001f);
    Timer().SetRecoveryTime();
    w.Seconds(600);
    EXPECT_NEAR(Timer().second, 600.0f, 0.1f);
    // In the background nothing counts; coming back measures from ADsTime again.
    AdvertRecovery& recovery = Timer();
    recovery.SetCalculate(false);
    w.Seconds(100);
    EXPECT_NEAR(Timer().second, 600.0f, 0.1f);
    recovery.CalculateRocoveryTime();
    EXPECT_NEAR(Timer().second, 120.0f + 700.0f, 1.0f) << "the local clock moved on with the game's";
    EXPECT_FALSE(GameData::instance->isAdPop);
    w.Seconds(250);  // engine time since SetRecoveryTime passes 900
    EXPECT_FLOAT_EQ(Timer().second, -1.0f);
    EXPECT_TRUE(GameData::instance->IsDisplayAds());
    EXPECT_TRUE(GameData::instance->isAdPop);
}

TEST(AdvertOpeningTest, TheHostsAdvertOpeningMarksTheReturn) {
    AdvertWorld w;
    w.Start();
    w.Post(Kind::AdvertOpening);
    EXPECT_FALSE(GameData::instance->isAds);
    w.Frames(1);
    EXPECT_TRUE(GameData::instance->isAds);
}

}  // namespace
