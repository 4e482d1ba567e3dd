/*
 * Runs the colour dial from its buttons. The previous, next and decision buttons first pass
 * CheckPower; then Step changes one colour's setting and moves its knob, while PushDecision
 * compares the three settings with two combinations. Solving sets SOLVED_FLAG, which makes
 * CheckPower refuse later presses.
 */
#include "puzzles/XControlView.h"

#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "puzzles/PuzzleSupport.h"

namespace {

constexpr const char* SOLVED_FLAG = "FLG_X_CONTROLL_MANNEQUIN";

}  // namespace

void XControlView::Start() {
    // The name is paired with the ref so that the report can give both the field and the path that
    // failed to resolve.
    for (auto [ref, name] : {std::pair{&RedMemory, "RedMemory"}, std::pair{&GreenMemory, "GreenMemory"},
                             std::pair{&BlueMemory, "BlueMemory"}, std::pair{&Key, "Key"},
                             std::pair{&EventDisplay, "EventDisplay"}})
        if (!ref->Get()) puzzles::ReportMissingPart(*this, std::string(name) + " (\"" + ref->path + "\")");
    auto* animator = GetComponent<platform::Animator>();
    if (!animator || !animator->HasState(ANIMATION))
        puzzles::ReportMissingPart(*this, std::string("Animator state ") + ANIMATION);
}

// A solved panel refuses silently, while an unlit one answers with a sound and a text. The solved
// test comes first, so a finished panel never gives the power message.
bool XControlView::CheckPower() {
    if (puzzles::Flag(*this, SOLVED_FLAG)) return false;
    if (!puzzles::Flag(*this, "FLG_MORTUARY_LIGHT_ON")) {
        puzzles::PlayEffect(*this, "53", 0.5f);
        puzzles::StartStoryEvent(*this, "TEXT_X_CONTROLL_NOT_POWER");
        return false;
    }
    return true;
}

void XControlView::PushPrevButton(const std::string& color) {
    Step(color, -1);
}

void XControlView::PushNextButton(const std::string& color) {
    Step(color, +1);
}

// The sound plays before the colour and the limits are checked, so a press at either end of the
// slider is still heard.
void XControlView::Step(const std::string& color, int by) {
    if (!CheckPower()) return;
    puzzles::PlayEffect(*this, "55", 1.0f);
    int* setting = nullptr;
    platform::ObjectRef* knob = nullptr;
    if (color == "Red") {
        setting = &red_mem, knob = &RedMemory;
    } else if (color == "Green") {
        setting = &green_mem, knob = &GreenMemory;
    } else if (color == "Blue") {
        setting = &blue_mem, knob = &BlueMemory;
    } else {
        puzzles::ReportMissingPart(*this, "colour \"" + color + "\" (Red, Green or Blue)");
        return;
    }
    // Keeps the setting within 0 to MAX_SETTING: at 10 a next press changes nothing, and at 0 a
    // previous press does not.
    if ((by < 0 && *setting <= 0) || (by > 0 && *setting >= MAX_SETTING)) return;
    *setting += by;
    // Stepping green from 6 to 7 puts its knob at 7 * 41 - 204 = 83. The setting changes even when
    // the knob does not resolve.
    if (platform::SceneObject* k = knob->Get()) k->GetTransform().localPosition.x = KnobX(*setting);
}

void XControlView::PushDecision() {
    if (!CheckPower()) return;
    if (auto* animator = GetComponent<platform::Animator>(); animator && animator->HasState(ANIMATION))
        animator->Play(ANIMATION);
    puzzles::PlayEffect(*this, "57", 1.0f);
    if (red_mem == 4 && green_mem == 7 && blue_mem == 2) {
        // Without the mannequin the right combination gives just the animation and the sound, and
        // the panel stays open for another try.
        if (!puzzles::Flag(*this, "FLG_MANNEQUIN_PUT")) return;
        if (platform::SceneObject* key = Key.Get()) key->SetActive(true);
        // Set before the delayed message, so presses made during the wait are already refused.
        puzzles::SetFlag(*this, SOLVED_FLAG);
        Invoke([this] { DisplayCompleteMsg(); }, 1.0);
    } else if (red_mem == 5 && green_mem == 2 && blue_mem == 1) {
        if (platform::SceneObject* display = EventDisplay.Get()) display->SetActive(true);
        puzzles::PlayEffect(*this, "22", 1.0f);
        // The bonus leaves SOLVED_FLAG alone, so the key can still be won afterwards.
        Invoke(
            [this] {
                // The ref is resolved again when the delay ends, rather than keeping a pointer
                // from the press.
                if (platform::SceneObject* display = EventDisplay.Get()) display->SetActive(false);
            },
            3.0);
        if (EventController* sequencer = RoomSequencer(GetEngine(), puzzles::Where(*this) + "bonus")) {
            sequencer->SetAchievementInNotEvent("4");
            sequencer->SubmitAchievementInNotEvent("5");
        }
    } else if (platform::SceneObject* display = EventDisplay.Get()) {
        // A wrong combination hides the bonus display at once instead of waiting for its delay.
        display->SetActive(false);
    }
}

void XControlView::DisplayCompleteMsg() {
    puzzles::StartStoryEvent(*this, "TEXT_X_CONTROLL_COMPLETE");
}
