#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/world/Visibility.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

// A touch target: the object's name is its touch definition and its event. Hit parts, tried in this
// order: a BoxCollider (panorama), a child "GraphicCast" with a GraphicCast, a Button.
class EventView : public platform::Component {
public:
    static constexpr const char* MAGATAMA_PREFIX = "MAGATAMA_";

    int canTouchSec = 0;  // switches the target off this many seconds after it is enabled; 0: never
    int touch_count = 0;  // taps counted so far

    void OnEnable() override;
    void OnDestroy() override;

    // Switches the hit part by the definition's scene list; true when the target belongs to this view.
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

class SetAtlasSprite {
public:
    // Puts the sprite of a sheet on the object's image (sized to the sprite when asked). False only when
    // the sheet cannot be loaded or the object has no image; a sheet without the sprite empties the image.
    static bool SetSprite(platform::SceneObject* obj, const std::string& atlasName,
                          const std::string& spriteName, bool isNativeSize);
};
