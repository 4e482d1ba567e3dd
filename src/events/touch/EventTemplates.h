#pragma once

#include <string>

#include "platform/scene/Component.h"

class EventController;

// The components event templates carry to talk back to the sequencer of "Manager": resume, end or jump
// the running event, hide the message box, remove themselves.

// The talk-back of event templates: resumes, ends or jumps the running event and removes itself. One
// implementation for the story's EventPrefabScript and the mini game's MiniGameEventPrefabScript, which
// differ only in whom they address.
class EventTemplateHooks : public platform::Component {
public:
    int autoDestorySet = 0;
    int autoDestoryOnlySet = 0;
    std::string nextEvent_nothingFlg;
    std::string nextEvent_nothingItem;
    std::string nextEvent_nothingArchive;
    bool isItemPrefab = false;
    std::string use_item_event;
    int event_happen_touch_count = 0;
    int touch_count = 0;

    void Start() override;

    void EndEventInDestoryPrefabFlgCheck();
    void EndEventInDestoryPrefabItemCheck();
    void EndEventInDestoryPrefabArchiveCheck();
    void EndEventInDestoryPrefabAndNextEvent();
    void EndEventInDestoryPrefabOnly();
    void EndEventInDestoryPrefabAndDisplayBackBtn();
    void EndEventNextEvent();
    void EndEventInDestoryAndEventJump(const std::string& event_key);
    void EndEventAndEventJump(const std::string& event_key);
    void MultiTapAndEventJump(const std::string& event_key);
    void DestroyUseItemChanging();
    void Chenge360View(const std::string& texture_name);
    void ChengeImage(const std::string& texture_name);
    void ShakeCamera(float sec);
    void VibrateEvent(float time);
    void PlaySE(const std::string& se_name);
    void PossibleTouch();
    void NotPossibleUITouch();
    void ClearCubeInMagatama();
    void ClearBlockPuzzleInMagatama();

protected:
    // The story's sequencer that resuming, jumping and the back button address; null: those hooks do
    // only their own part (log, count, remove the template).
    virtual EventController* Sequencer() = 0;
    // How EndEventInDestoryAndEventJump starts its event (never with the empty key).
    virtual void JumpBeforeDestroy(const std::string& event_key) { Jump(event_key); }
    void Jump(const std::string& event_key);
    void DestroySelf();

private:
    void Resume();
    bool ResumeUnlessFlg();
    bool ResumeUnlessItem();
    bool ResumeUnlessArchive();
};

// The story's event templates: a missing sequencer on "Manager" is an error naming the template.
class EventPrefabScript final : public EventTemplateHooks {
protected:
    EventController* Sequencer() override;
};

// Turns CREATE_PREFAB into a step that shows the template and goes on at once.
class EventNextScript : public platform::Component {
public:
    void Start() override;
};

// Hides the message box when its template starts.
class UnDisplayMessage : public platform::Component {
public:
    void Start() override;
};

// The message box's own button.
class MessageScript : public platform::Component {
public:
    void NotActiveMessage();
};

class DestoryObject : public platform::Component {
public:
    int time = 0;  // seconds until the object removes itself; 0: only Destory() does

    void Start() override;
    void Destory();
};
