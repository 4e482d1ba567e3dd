#pragma once

#include <string>

#include "events/touch/EventTemplates.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Refs.h"
#include "platform/util/OrderedMap.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

class MiniGameTimerManager;
class MiniGameUIManager;

namespace minigame {
// The clock on "Canvas/Base/Text" and the button bar on "Canvas"; null when missing (an error names
// the caller).
MiniGameTimerManager* Clock(platform::Engine& engine, const std::string& caller);
MiniGameUIManager* Bar(platform::Engine& engine, const std::string& caller);
// Sets the clock running or stops it, where there is one.
void SetClockStopped(platform::Engine& engine, bool stopped, const std::string& caller);
// "m:ss"-style clock text (both at least two digits) and the result's "m分ss秒".
std::string ClockText(float seconds);
std::string ResultText(float seconds);
}  // namespace minigame

// A touch target of a view or a button of an event template; its event is its object's name.
class MiniGameTouchObjectScript : public platform::Component {
public:
    // On the scalpel template: the place whose scalpel it is (0: the running event's place).
    int keyPlaceNo = 0;

    void OnEnable() override;
    void OnDestroy() override;
    void TouchEvent();
    void OnTouchEventCanMulti();
    void OnTouchEventAndDestroy();
    void OnGetKey();

private:
    int tapHandler_ = -1;
};

// Moves the running event on as soon as its template starts.
class MiniGameEventNextScript : public platform::Component {
public:
    void Start() override;
};

// The event templates' talk-back in the mini game. Resuming, jumping and the back button address a story
// sequencer on "Manager", which this scene has not, so they only do their own part; the jump that
// removes the template starts its event on the mini game's controller.
class MiniGameEventPrefabScript final : public EventTemplateHooks {
public:
    void OnEndTutorial();
    void DestroyPrefab();

protected:
    EventController* Sequencer() override;
    void JumpBeforeDestroy(const std::string& event_key) override;
};

// The clock: frame times summed while it runs, shown as minutes and seconds.
class MiniGameTimerManager : public platform::Component {
public:
    bool isStop = false;

    void Start() override;
    void Update() override;

private:
    void Show();
};

// The button bar: the three scalpel slots, the map and the exit button, one popup at a time.
class MiniGameUIManager : public platform::Component {
public:
    static constexpr const char* MAP_POPUP = "Prefab/MiniGame/MapPop";
    static constexpr const char* EXIT_POPUP = "Prefab/MiniGame/ExitPop";
    static constexpr int SLOTS = 3;

    platform::Handle<platform::SceneObject> OpenPopup;

    void Start() override;
    void SetKeyImg();
    bool CheckCreateHeaderPopup();
    void OnMap();
    void OnExit();
    void ClosePopup();
    void PlaySE(const std::string& se_name);

private:
    bool Open(const char* path);
};

// The mini game's floor map: one plate at a time, its place buttons move to the place's first view.
class MiniGameMapScript : public platform::Component {
public:
    static constexpr const char* PLATE_PATH = "Prefab/UI/MAP_";
    static constexpr const char* PLATE_PREFIX = "MAP_";
    static constexpr const char* TRAVEL_SE = "28";
    static constexpr double FADE_SECONDS = 0.5;

    int now_floor_num = 1;
    int F1 = 1;
    int F2 = 2;
    int B1 = 0;

    void Start() override;
    void PushPrevButton();
    void PushNextButton();
    void MovePlace(const std::string& place_name);
    void MoveScene(const std::string& scene_name);
    void CloseMapPopup();
    void PlaySE(const std::string& se_name);
    std::string GetFloorString() const;

private:
    void CreateFloor(const std::string& floor);
    void FlipFloor(int step);
};

// The sparkle over the slot a picked-up scalpel lights.
class KeyEffectScript : public platform::Component {
public:
    static constexpr double LIFE_SECONDS = 0.4;
    static constexpr const char* SE = "153";
    platform::TemplateRef Effect01;

    void DisplayEffect(int no);
    // Where the sparkle for the no-th scalpel appears.
    static float EffectX(int no);
};

// The result screen: the time, one of twelve closing lines, title and retry.
class MiniGameEndScript : public platform::Component {
public:
    static constexpr int LINES = 12;
    static constexpr const char* LINE_KEY_PREFIX = "MINIGAME_HINT_";

    platform::OrderedMap<int, std::string> msgDic;
    std::string time;
    std::string msgTxt;

    void Start() override;
    void OnTitle();
    void OnRetry();
    void PlaySE(const std::string& se_name);

    // Sharing the time: Twitter with "mImgName.jpg" of the data folder, written from "Twitter/MiniGame"
    // first (without that picture the post goes without one), and LINE.
    static constexpr const char* PICTURE_FILE = "mImgName.jpg";
    void OnTwitter();
    void OnLine();
    void OnResultTwitter(const std::string& res);
};

// The exit popup's yes and no.
class ExitScript : public platform::Component {
public:
    void OnYes();
    void OnNo();
    void PlaySE(const std::string& se_name);
};
