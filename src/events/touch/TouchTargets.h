#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/world/Visibility.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

class EventController;

// The sequencer of the story scene (the EventController of "Manager"), or null (logged with who asked).
EventController* RoomSequencer(platform::Engine& engine, const std::string& caller);

// A touch target: the object's name is its touch definition and its event. Hit parts, tried in this
// order: a BoxCollider (panorama), a child "GraphicCast" with a GraphicCast, a Button.
class EventView : public platform::Component {
public:
    static constexpr const char* MAGATAMA_PREFIX = "MAGATAMA_";

    int canTouchSec = 0;  // switches the target off this many seconds after it is enabled; 0: never
    int touch_count = 0;  // taps counted so far

    void OnEnable() override;
    void OnDestroy() override;

    bool SetTouchInScene();
    void SetTouchInFlg();
    void TouchEvent();
    void TouchEventInEventScene();
    void TouchEventAndDestoryInEventScene();
    void TouchEventInEventSceneAtTouchOK();
    void TouchEventCanMulti();
    void TouchMagatama();
    void NotTouchSet();

private:
    enum class HitPart { None, Collider, GraphicCast, Button };
    HitPart FindHitPart() const;
    void SetHitEnabled(bool enabled);
    // Turns the hit part off; the "关闭" lines of the flag check name a GraphicCast child only.
    void DisableLogged(const std::string& graphicCastLog);
    // The "GraphicCast" child's component, else the button; a collider is left on.
    void DisableCastOrButton();
    void StartOwnEvent(bool touch);
    void AttachTap();
    void DetachTap();

    int tapHandler_ = -1;
    bool tapRetired_ = false;  // a magatama pickup listens no more
};

// Counts the third time it comes into view in the examination room's bin view, then starts its event.
class ChildScript : public platform::Component, public platform::VisibilityListener {
public:
    int display_count = 0;
    bool isScene = false;

    void SetTouchInScene();
    void OnBecameVisible() override;
};

// The talk-back of event templates: resumes, ends or jumps the running event and removes itself.
class EventPrefabScript : public platform::Component {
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

private:
    void Resume();
    void DestroySelf();
    void Jump(const std::string& event_key);
    bool ResumeUnlessFlg();
    bool ResumeUnlessItem();
    bool ResumeUnlessArchive();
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

// A cube face is solved while a camera tagged "Red" draws it.
class IsRendered : public platform::Component, public platform::VisibilityListener {
public:
    bool isSolve = false;

    void OnWillRenderObject(platform::Camera& camera) override;
    void OnBecameInvisible() override;
};

class SetAtlasSprite {
public:
    // Puts the sprite of a sheet on the object's image (sized to the sprite when asked). False only when
    // the sheet cannot be loaded or the object has no image; a sheet without the sprite empties the image.
    static bool SetSprite(platform::SceneObject* obj, const std::string& atlasName,
                          const std::string& spriteName, bool isNativeSize);
};
