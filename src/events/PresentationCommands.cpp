// The commands that stage an event: pauses, templates, fades, camera work, pictures, vibration, sound.

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "events/CommandRules.h"
#include "events/Define.h"
#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "events/EventController.h"
#include "events/LogMarkers.h"
#include "events/ResourcePaths.h"
#include "events/SequencerCommands.h"
#include "events/ViewCamera.h"
#include "platform/Engine.h"
#include "platform/host/Vibration.h"
#include "platform/widgets/Graphic.h"
#include "platform/world/Camera.h"
#include "platform/world/Renderers.h"
#include "sound/SoundController.h"

namespace log_marker = events::log_marker;

namespace {

using view_camera::MainCamera;

constexpr const char* CAMERA_RIG = view_camera::RIG;
constexpr const char* SPHERE = "View/Sphere";
constexpr const char* BLACK_OUT_PATH = "Prefab/BLACK";
constexpr const char* BLACK_IN_PATH = "Prefab/BLACK_IN";
// The fixed wait between spawning the BLACK_IN template and moving the event on; BLACK_OUT has no
// such wait.
constexpr double BLACK_IN_SECONDS = 0.5;
constexpr double SHAKE_AMPLITUDE = 0.5;

// A row's volume: the default when it does not parse, `zeroAs` for a parsed 0.
float VolumeOf(const std::string& text, float fallback, float zeroAs) {
    // PLAY_SE passes 1.0 and 0.5, so text that is no number plays at 1.0, a written 0 at 0.5 and
    // "0.3" at 0.3. The repeated and the environment sounds pass one value twice, so for them a 0
    // and an unreadable text come out alike.
    const auto v = event_args::ParseReal(text);
    if (!v) return fallback;
    return *v == 0.0f ? zeroAs : *v;
}

// The sound controller when the sound exists; otherwise the miss is reported with the row.
SoundController* SoundFor(EventController& controller, std::string_view command, const std::string& name) {
    // A missing clip is reported but the controller is still returned, so the caller makes its
    // play call all the same. Null comes back only when there is no sound controller, and then
    // nothing is reported.
    SoundController* sound = events::Sound();
    if (sound && !sound->audioClips.contains(name))
        events::ReportMissing(controller, command, "no sound \"" + name + "\"");
    return sound;
}

}  // namespace

// The step returns at once and the event moves on when the timer fires, which is why the table
// marks it as waiting. Text that is no number arms no timer, so the event stays at this step.
void EventController::SetDelay(const std::string& context) {
    const auto seconds = event_args::ParseReal(context);
    if (!seconds) {
        events::ReportMissing(*this, "DELAY", "not a number of seconds: \"" + context + "\"");
        return;
    }
    // Both timers get the same delay; the continuation is armed before the log line.
    Invoke([this] { Continue(); }, *seconds);
    Invoke([this] { GetLog().Info(log_marker::DELAY_DONE); }, *seconds);
}

// Prefers a template made for the current place and falls back to the shared one: with the place
// "Room" and the name "Door" it takes "Prefab/Room/Door" if that .json exists, else "Prefab/Door".
// Every early return leaves without continuing, so a fault holds the event at this step.
void EventController::CreatePrefab(const std::string& context, const std::string& parent) {
    platform::Engine& engine = GetEngine();
    const std::string place = events::Game() ? events::Game()->GetNowPlaceKey() : std::string();
    GetLog().Info(log_marker::CREATE_PREFAB_PATH + place + "/" + context);
    GetLog().Info(log_marker::CREATE_PREFAB_PLACE + place + "  " + context);
    const std::string placePath = "Prefab/" + place + "/" + context;
    const std::string path = engine.Resources().Exists(placePath, ".json") ? placePath : "Prefab/" + context;

    // The parent is settled first, so that a fault leaves nothing half made.
    platform::SceneObject* under = nullptr;
    // The parent text has four readings. Empty means the full-image canvas; a whole number such as
    // "2" means the canvas too, with the number as sibling index; a text containing "first" means
    // no parent at all, so `under` stays null; anything else is the name of an object that must be
    // found.
    const std::optional<int32_t> siblingIndex = event_args::ParseWhole(parent);
    if (parent.empty() || siblingIndex) {
        under = FullImageObject();
        if (!under) {
            GetLog().Error("CREATE_PREFAB: no full-image canvas for " + path + " (" + Where() + ")");
            return;
        }
    } else if (parent.find("first") == std::string::npos) {
        under = engine.Find(parent);
        if (!under) {
            GetLog().Error("CREATE_PREFAB: no parent object \"" + parent + "\" for " + path + " (" + Where() + ")");
            return;
        }
    }
    platform::SceneObject* object = events::Spawn(*this, "CREATE_PREFAB", path, under, context);
    if (!object) return;
    // At the origin with no rotation, in the parent's space.
    object->GetTransform().localPosition = glm::vec3(0.0f);
    // The glm constructor takes w first, so these four numbers are the identity rotation.
    object->GetTransform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // A negative index is raised to 0, so "-3" gives the first place among the siblings.
    if (siblingIndex) object->SetSiblingIndex(std::max(*siblingIndex, 0));
    // The template resumes the event (SetEventNo) when it is done.
}

// An object that is not there is no fault: the event moves on either way.
void EventController::DeletePrefab(const std::string& prefab_name) {
    if (platform::SceneObject* object = GetEngine().Find(prefab_name)) GetEngine().Destroy(*object);
    Continue();
}

void EventController::Chenge360View(const std::string& context) {
    platform::SceneObject* object = GetEngine().Find(SPHERE);
    auto* sphere = object ? object->GetComponent<platform::PanoramaSphere>() : nullptr;
    // In a view without the sphere the step changes nothing and reports nothing, but still
    // continues.
    if (sphere) {
        const std::string path = events::BackgroundPath(context);
        sphere->SetTexture(path);
        // Read back only after the texture is set, because hasFile tells whether the path just
        // given was backed by a file. A miss is reported and does not hold the event.
        const platform::Texture* texture = sphere->LoadedTexture();
        if (!texture || !texture->hasFile) events::ReportMissing(*this, "VIEW_CHANGE", "no texture " + path);
    }
    Continue();
}

void EventController::SetSprite(const std::string& object_name, const std::string& sprite_name) {
    // The argument "door,door_open" means the sprite "door_open" in the sheet "Event/door".
    // Without a comma the sprite name is empty and the whole text is the sheet. Reading parts[0]
    // relies on SplitComma returning at least one piece.
    const auto parts = event_args::SplitComma(sprite_name);
    const std::string sheetPath = events::EventSheetPath(parts[0]);
    const std::string sprite = parts.size() > 1 ? parts[1] : std::string();
    if (platform::SceneObject* object = GetEngine().Find(object_name)) {
        if (platform::Image* image = object->GetComponent<platform::Image>()) {
            // An object that is missing, or has no image, is passed over without a report; only a
            // sprite that cannot be set is reported.
            if (!image->SetSprite(sheetPath, sprite))
                events::ReportMissing(*this, "SET_SPRITE", "no sprite \"" + sprite + "\" in " + sheetPath);
        }
    }
    Continue();
}

// The yaw is absolute, not added to the present one, and pitch and roll go back to 0. Text that is
// no number leaves the rig alone.
void EventController::SetCameraRotateY(const std::string& context) {
    if (const auto yaw = event_args::ParseReal(context))
        if (platform::SceneObject* rig = GetEngine().Find(CAMERA_RIG))
            rig->GetTransform().SetLocalEulerAngles({0.0f, *yaw, 0.0f});
    Continue();
}

// Starts a chain of timers that turns the rig while the event already goes on with its next step.
// The start time travels by value through the chain, so each tick can work out how long the turn
// has been running.
void EventController::SetCameraRotateAnimX(const std::string& context) {
    if (const auto pitch = event_args::ParseReal(context)) {
        const float start = static_cast<float>(GetEngine().Time().RunningTime());
        // One flag serves the pitch and the yaw turn: whatever clears it keeps both chains from
        // arming another tick. It must be set before the first tick, which re-arms only while it
        // is true.
        isRotateCamera = true;
        Invoke([this, r = *pitch, start] { RepeatCameraRotateAnimX(r, start); }, ANIM_TICK);
    }
    Continue();
}

// Same set-up as the pitch turn, but the chain it starts has no end of its own; see
// RepeatCameraRotateAnimY.
void EventController::SetCameraRotateAnimY(const std::string& context) {
    if (const auto yaw = event_args::ParseReal(context)) {
        const float start = static_cast<float>(GetEngine().Time().RunningTime());
        isRotateCamera = true;
        Invoke([this, r = *yaw, start] { RepeatCameraRotateAnimY(r, start); }, ANIM_TICK);
    }
    Continue();
}

namespace {

// Turns the rig a step from where it is toward `target` (Euler degrees); t of 1 or more arrives.
void TurnToward(platform::Transform& rig, const glm::vec3& target, float t) {
    // The blend starts from the present rotation, not from where the turn began, so t is a share
    // of what is left. Turning from 0 to 90 degrees about one axis, a tick at t 0.1 reaches 9, and
    // a tick at t 0.2 then adds a fifth of the remaining 81 and reaches 25.2.
    rig.localRotation = glm::slerp(rig.localRotation, platform::EulerToQuat(target), std::clamp(t, 0.0f, 1.0f));
}

}  // namespace

// One tick of the pitch turn. The rig and its angles are looked up afresh each time, since the
// view may have changed between ticks; without a rig the chain just ends.
void EventController::RepeatCameraRotateAnimX(float rotate, float starTime) {
    platform::SceneObject* rig = GetEngine().Find(CAMERA_RIG);
    if (!rig) return;
    platform::Transform& transform = rig->GetTransform();
    const glm::vec3 euler = transform.LocalEulerAngles();
    // A pitch that has reached the target, or was above it from the start, is set to the target
    // exactly and ends the turn. With a target of 30, a pitch of 10 is turned step by step, while
    // one of 40 is put at 30 on the first tick.
    if (rotate <= euler.x) {
        GetLog().Info(log_marker::TURN_DONE);
        isRotateCamera = false;
        transform.SetLocalEulerAngles({rotate, euler.y, euler.z});
    } else {
        // Seconds since the start serve directly as the blend share, so from one second on the
        // step lands on the target.
        const float t = static_cast<float>(GetEngine().Time().RunningTime()) - starTime;
        TurnToward(transform, {rotate, euler.y, euler.z}, t);
    }
    if (isRotateCamera) Invoke([this, rotate, starTime] { RepeatCameraRotateAnimX(rotate, starTime); }, ANIM_TICK);
}

// One tick of the yaw turn. There is no arrival test: after one second t is held at 1 and each
// tick sets the target yaw again, until isRotateCamera is cleared, as ResetCamera does.
void EventController::RepeatCameraRotateAnimY(float rotate, float starTime) {
    platform::SceneObject* rig = GetEngine().Find(CAMERA_RIG);
    if (!rig) return;
    platform::Transform& transform = rig->GetTransform();
    const glm::vec3 euler = transform.LocalEulerAngles();
    const float t = static_cast<float>(GetEngine().Time().RunningTime()) - starTime;
    TurnToward(transform, {euler.x, rotate, euler.z}, t);
    if (isRotateCamera) Invoke([this, rotate, starTime] { RepeatCameraRotateAnimY(rotate, starTime); }, ANIM_TICK);
}

void EventController::SetCameraZoom(const std::string& context) {
    // Unreadable text becomes a target of 0 degrees, so the zoom still runs, toward 0.
    const float target = event_args::ParseReal(context).value_or(0.0f);
    if (platform::Camera* camera = MainCamera(GetEngine())) {
        // The zoom only narrows the view. A target wider than the present field of view is logged
        // and nothing is armed.
        if (camera->fieldOfView < target) {
            GetLog().Info(log_marker::ZOOM_WIDER);
        } else {
            Invoke([this, target] { RepeatCameraZoom(target); }, ANIM_TICK);
        }
    }
    Continue();
}

void EventController::RepeatCameraZoom(float fov) {
    platform::Camera* camera = MainCamera(GetEngine());
    if (!camera) return;
    // Goes one whole degree per tick: from 60 to a target of 40 takes 20 steps. A target between
    // whole steps is passed by less than a degree; 40.5 ends at 40, because 41 is still above it.
    if (fov < camera->fieldOfView) {
        camera->fieldOfView -= 1.0f;
        Invoke([this, fov] { RepeatCameraZoom(fov); }, ANIM_TICK);
    } else {
        GetLog().Info(log_marker::ZOOM_DONE);
    }
}

// Text that is no number gives neither shake nor vibration, and the event moves on just once.
// Otherwise it moves on twice, which the table records as NextThenAgain.
void EventController::ShakeCamera(const std::string& context) {
    const auto seconds = event_args::ParseReal(context);
    if (!seconds) {
        Continue();
        return;
    }
    view_camera::Shake(GetEngine(), FullImageObject(), SHAKE_AMPLITUDE, *seconds);
    // The vibration step continues at once; the shake's end moves the event on a second time, armed
    // once the steps it continued into have run.
    StartVibrate("1");
    AfterContinuation([this, s = *seconds] { Invoke([this] { Continue(); }, s); });
}

void EventController::SetBlackOut() {
    // A template that cannot be made does not hold the event, as the result of Spawn is not looked
    // at.
    events::Spawn(*this, "BLACK_OUT", BLACK_OUT_PATH, nullptr, "BLACK");
    Continue();
}

void EventController::SetBlackIn() {
    events::Spawn(*this, "BLACK_IN", BLACK_IN_PATH, nullptr, "BLACK_IN");
    Invoke([this] { Continue(); }, BLACK_IN_SECONDS);
}

void EventController::StartVibrate(const std::string& context) {
    const GameData* game = events::Game();
    // With vibration switched off the text is not parsed at all, so a bad number holds the event
    // only for players who have it on. A missing vibration host does not hold it.
    if (game && game->IsVIBRATE()) {
        const auto amount = event_args::ParseWhole(context);
        if (!amount) {
            GetLog().Info(log_marker::NOT_A_WHOLE_NUMBER);
            return;
        }
        if (auto* host = GetEngine().GetService<platform::VibrationHost>()) host->Vibrate(*amount);
    }
    Continue();
}

void EventController::PlaySE(const std::string& se_name, const std::string& volume) {
    if (SoundController* sound = SoundFor(*this, "PLAY_SE", se_name))
        sound->PlaySEWithVolume(se_name, VolumeOf(volume, 1.0f, 0.5f));
    Continue();
}

// Goes through the controller's BGM calls, so its counterpart is StopSE, which calls StopBGM, and
// not a stop for PLAY_SE.
void EventController::PlaySERepeat(const std::string& bgm_name, const std::string& volume) {
    if (SoundController* sound = SoundFor(*this, "PLAY_SE_REPEAT", bgm_name))
        sound->PlayBGMWithVolume(bgm_name, VolumeOf(volume, 1.0f, 1.0f));
    Continue();
}

void EventController::StopSE() {
    if (SoundController* sound = events::Sound()) sound->StopBGM();
    Continue();
}

void EventController::PlaySEEnviroment(const std::string& se_name, const std::string& volume) {
    if (SoundController* sound = SoundFor(*this, "PLAY_SE_ENVIROMENT", se_name))
        sound->PlayEnvironmentalBGM(se_name, VolumeOf(volume, 0.5f, 0.5f));
    Continue();
}

void EventController::StopEnviromentSE() {
    if (SoundController* sound = events::Sound()) sound->StopEnvironmentalBGM();
    Continue();
}

// Does not continue the event: EndEvent calls it in the middle of its clean-up and decides
// afterwards how the event goes on. The flag is cleared before the camera test, so a running turn
// is ended in a flat view as well.
void EventController::ResetCamera() {
    isRotateCamera = false;
    // Without a main camera (a flat view) the rig is left as it is too.
    if (MainCamera(GetEngine())) view_camera::Reset(GetEngine(), static_cast<float>(CurrentViewFov()), std::nullopt);
}

// ---- the presentation family's table ----

namespace {

using events::Continuation;
using events::Names;
using events::rules::C;
using events::rules::NextOnly;
using events::rules::O;
using events::rules::RealArgument;
using E = EventController;
using R = events::RowCheck;

// An empty volume is a normal way to ask for the default, so only a written one is checked as a
// number.
void SoundRule(R& r) {
    r.Needs("content", Names::Sound, C(r));
    if (!O(r).empty()) RealArgument(r, "other", O(r), false, "the default volume plays");
    r.Next(true);
}

void TurnRule(R& r) {
    RealArgument(r, "content", C(r), false, "the camera is not turned");
    r.Next(true);
}

// Each row ties a command word to its handler, to the way the event goes on after it, and to the
// rule by which the content check judges a row. The handler and its rule are separate code, so a
// change to what a handler accepts or when it continues has to be made in both.
constexpr events::SequencerCommand PRESENTATION[] = {
    {define::EVE_DELAY, events::ContentArgument<&E::SetDelay>, Continuation::Waits,
     [](R& r) {
         // True here, where bad text stops the event; the rows below whose commands carry on
         // regardless pass false.
         RealArgument(r, "content", C(r), true, "DELAY stops the event");
         r.Next(true);
     }},
    {define::EVE_CREATE_PREFAB, events::ContentAndOther<&E::CreatePrefab>, Continuation::Waits,
     [](R& r) {
         r.NeedsEventTemplate("content", C(r));
         r.Next(false);  // the template resumes the event, or ends it its own way
     }},
    {define::EVE_VIEW_CHANGE, events::ContentArgument<&E::Chenge360View>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Texture, events::BackgroundPath(C(r)));
         r.Next(true);
     }},
    {define::EVE_CAMERA_ROTATE_Y, events::ContentArgument<&E::SetCameraRotateY>, Continuation::Next, TurnRule},
    {define::EVE_BLACK_OUT, events::NoArguments<&E::SetBlackOut>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Template, BLACK_OUT_PATH);
         r.Next(true);
     }},
    {define::EVE_BLACK_IN, events::NoArguments<&E::SetBlackIn>, Continuation::Waits,
     [](R& r) {
         r.Needs("content", Names::Template, BLACK_IN_PATH);
         r.Next(true);
     }},
    {define::EVE_CAMERA_ZOOM, events::ContentArgument<&E::SetCameraZoom>, Continuation::Next,
     [](R& r) {
         RealArgument(r, "content", C(r), false, "the zoom aims at 0 degrees");
         r.Next(true);
     }},
    {define::EVE_CAMERA_ROTATE_ANIM_X, events::ContentArgument<&E::SetCameraRotateAnimX>, Continuation::Next,
     TurnRule},
    {define::EVE_CAMERA_ROTATE_ANIM_Y, events::ContentArgument<&E::SetCameraRotateAnimY>, Continuation::Next,
     TurnRule},
    {define::EVE_VIBRATE, events::ContentArgument<&E::StartVibrate>, Continuation::Next,
     [](R& r) {
         events::rules::WholeArgument(r, "content", C(r), "the event stops here when vibration is on");
         r.Next(true);
     }},
    {define::EVE_DELETE_PREFAB, events::ContentArgument<&E::DeletePrefab>, Continuation::Next, NextOnly},
    {define::EVE_SET_SPRITE, events::ContentAndOther<&E::SetSprite>, Continuation::Next,
     [](R& r) {
         // o is "atlas,sprite"; the sprite is the second piece.
         const auto pieces = event_args::SplitComma(O(r));
         // Splits the argument just as SetSprite does, so the check asks for the same sheet and
         // sprite that the game will use.
         if (pieces.size() < 2) {
             r.Warning("other",
                       "\"" + O(r) + "\" has no comma: SET_SPRITE takes \"atlas,sprite\" (the image is emptied)");
         } else {
             r.NeedsSprite("other", "other", {events::EventSheetPath(pieces[0])}, pieces[1]);
         }
         r.Next(true);
     }},
    {define::EVE_CAMERA_SHAKE, events::ContentArgument<&E::ShakeCamera>, Continuation::NextThenAgain,
     [](R& r) {
         RealArgument(r, "content", C(r), false, "the camera does not shake");
         r.Next(true);
     }},
    {define::EVE_PLAY_SE, events::ContentAndOther<&E::PlaySE>, Continuation::Next, SoundRule},
    {define::EVE_PLAY_SE_REPEAT, events::ContentAndOther<&E::PlaySERepeat>, Continuation::Next, SoundRule},
    {define::EVE_STOP_SE, events::NoArguments<&E::StopSE>, Continuation::Next, NextOnly},
    {define::EVE_PLAY_SE_ENVIROMENT, events::ContentAndOther<&E::PlaySEEnviroment>, Continuation::Next, SoundRule},
    {define::EVE_STOP_SE_ENVIROMENT, events::NoArguments<&E::StopEnviromentSE>, Continuation::Next, NextOnly},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const events::SequencerCommand> events::PresentationCommands() { return PRESENTATION; }
