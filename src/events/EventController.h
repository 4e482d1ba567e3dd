#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "state/Tables.h"

namespace platform {
class Engine;
class Image;
class SceneObject;
}  // namespace platform

// The event sequencer on "Manager": runs the rows of one event key of the event table in step order.
// A command either continues at once (step + 1, then StartEvent), jumps, or leaves the sequencer
// waiting for its own timer, a template calling SetEventNo, or nothing at all.
//
// A row's word is looked up in the command tables (SequencerCommands.h); each family of handlers keeps
// its table in its own file. The room operations (SetScnene, ChangeSceneOnly, LoadScene,
// DisplayTutorila1, StartCommonEvent, StartBlindfold, OnApplicationPause) live in EventControllerRoom.cpp.
class EventController : public platform::Component {
public:
    // One camera animation tick: the single-precision 0.01, widened.
    static constexpr double ANIM_TICK = static_cast<double>(0.01f);
    // The most steps one start runs at once (no wait, tap or delay between): beyond it the event
    // stops with an error, so content that jumps back without waiting cannot hang the game.
    static constexpr int MAX_IMMEDIATE_STEPS = 100000;

    // ---- sequencer state ----
    const EventData* data = nullptr;
    std::map<int32_t, const EventData::Param*> event_dic;  // rows of the current key by step
    std::string event_key;                                  // empty: no event running
    int32_t event_context_no = 1;
    int32_t msg_sec = -1;  // message countdown in whole seconds; -1 none
    float timeleft = 0;    // time left in the current second of the countdown
    float event_sec = 0;   // time left until the random occurrence; not above 0 disarmed
    bool isRotateCamera = false;

    // Set up with the scene (relative paths in the scene file).
    platform::ObjectRef Message;           // "Canvas/Message", child "Text"
    platform::ObjectRef FullImage;         // "FullImgCanvas", child "Image"
    platform::ObjectRef FullImageBackBtn;  // the back button over a full-screen picture
    platform::ObjectRef Item;              // the item panel, child "Image"

    // Loads the table, builds the room and arms the random occurrence.
    void Start() override;
    // The message countdown, then the random-occurrence timer.
    void Update() override;

    // ---- starting and resuming ----
    // Selects `key` and collects its rows; runs nothing. touch false closes room taps.
    void SetEvent(const std::string& key, bool touch);
    // Runs the current step and whatever follows at once.
    void StartEvent();
    // The resume call of a waiting step: step + 1, then StartEvent.
    void SetEventNo();
    // Re-arms the random occurrence with a fresh draw of 60 to 150 seconds.
    void RandomEvent();
    void DisplayBackBtn();
    void PushFullImageBackBtn();
    void SetAchievementInNotEvent(const std::string& context);
    // Hands the number to the platform's achievements service (none installed: nothing); the empty text
    // submits nothing.
    void SubmitAchievementInNotEvent(const std::string& context);

    // ---- story commands ----
    void DisplayMessage(const std::string& context, const std::string& other);
    void DisplayFullImage(const std::string& context, const std::string& sprite_name);
    void NotFullImage();
    void CheckFullImage(const std::string& image_name, const std::string& no);
    void GetItem(const std::string& context);
    void DisplayItem(const std::string& context, const std::string& other);
    void DeleteItem(const std::string& item_name);
    void GetArchieve(const std::string& context);
    void SetEventFlg(const std::string& context);
    void CheckFlg(const std::string& flg_name, const std::string& hasFlg_no);
    void CheckNotFlg(const std::string& flg_name, const std::string& hasFlg_no);
    void CheckUseItem(const std::string& item_name, const std::string& event_name);
    void JumpEvent(const std::string& event_name, const std::string& no);
    void RandumEvent(const std::string& event_name, const std::string& event_no);
    void EndEvent(const std::string& not_delete);
    void EndEventAndBackBtn(const std::string& not_delete, const std::string& event_name);
    void SetPushingUiButton(bool flg, const std::string& option);
    void UpdateUI(const std::string& key);
    void ImpossibleMap();
    void SetAchievement(const std::string& context);
    void SubmitAchievement(const std::string& context);
    void ReduceMagatama(const std::string& context);
    void SpecialEvent();
    void GetMagatama();

    // ---- presentation commands ----
    void SetDelay(const std::string& context);
    void CreatePrefab(const std::string& context, const std::string& parent);
    void DeletePrefab(const std::string& prefab_name);
    void Chenge360View(const std::string& context);
    void SetSprite(const std::string& object_name, const std::string& sprite_name);
    void SetCameraRotateY(const std::string& context);
    void SetCameraRotateAnimX(const std::string& context);
    void SetCameraRotateAnimY(const std::string& context);
    void SetCameraZoom(const std::string& context);
    void ShakeCamera(const std::string& context);
    void SetBlackOut();
    void SetBlackIn();
    void StartVibrate(const std::string& context);
    void PlaySE(const std::string& se_name, const std::string& volume);
    void PlaySERepeat(const std::string& bgm_name, const std::string& volume);
    void StopSE();
    void PlaySEEnviroment(const std::string& se_name, const std::string& volume);
    void StopEnviromentSE();
    // The animation ticks (one-shot timers of ANIM_TICK).
    void RepeatCameraRotateAnimX(float rotate, float starTime);
    void RepeatCameraRotateAnimY(float rotate, float starTime);
    void RepeatCameraZoom(float fov);

    // ---- room operations (EventControllerRoom.cpp) ----
    void SetScnene();
    void ChangeSceneOnly(const std::string& context);
    void LoadScene(const std::string& context);
    void DisplayTutorila1();
    void StartCommonEvent();
    void StartBlindfold();
    void OnApplicationPause(bool pauseStatus);

    // ---- for the commands and the room operations ----
    // Step + 1, then StartEvent. Inside a run this is queued for the run's loop, so a long stretch of
    // commands that continue at once does not grow the stack.
    void Continue();
    // Work a command does after the steps it continued into have run (the nested order of a
    // recursive sequencer).
    void AfterContinuation(std::function<void()> work);
    // The picture (child "Image" of FullImage) is showing: its image is active and enabled.
    bool IsFullImageShowing() const;
    // "key:step" of the running row, for log lines about bad content.
    std::string Where() const;
    void HideMessage();
    void HideItemPanel();
    void SetBackBtnActive(bool active);
    void SetFullImageEnabled(bool enabled);
    // The current view's camera_fov (0 when the scene key is missing from the scene map).
    int32_t CurrentViewFov() const;
    // The full-image canvas, or null.
    platform::SceneObject* FullImageObject() const;
    // The image of its child "Image" (the picture), or null.
    platform::Image* FullImagePicture() const;

private:
    struct Run;
    void RunSteps();
    // StartEvent from a command's last action: queued for the running loop.
    void Resume();
    // Runs the command of one row; false when the word has no handler (the sequencer stops).
    bool Dispatch(const EventData::Param& row);
    // A jump to a step given as text; false (and nothing run) when it is not a whole number.
    bool JumpTo(const std::string& step);
    void ArmRandomOccurrence();
    void ResetCamera();

    Run* run_ = nullptr;
    int immediateSteps_ = 0;  // dispatched since the outermost StartEvent began
    bool runaway_ = false;    // the bound was reached: nothing more runs until the next start
};

// The sequencer of the story scene (the EventController of "Manager"), or null (logged with who asked).
EventController* RoomSequencer(platform::Engine& engine, const std::string& caller);
