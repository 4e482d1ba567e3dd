/*
 * Runs the rows of one event key step by step and drives two frame timers, the message countdown
 * and the random occurrence. SetEvent collects the rows by step number, then StartEvent opens a
 * run whose loop looks up event_context_no and dispatches that row. A command that goes on at once
 * moves the step number and marks the run; one that leaves it unmarked ends the loop, and the
 * event waits for Continue or SetEventNo. SetEvent therefore has to come before StartEvent.
 */
#include "events/EventController.h"

#include <string_view>

#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "events/LogMarkers.h"
#include "events/SequencerCommands.h"
#include "platform/Engine.h"
#include "platform/widgets/Graphic.h"
#include "sound/SoundController.h"
#include "state/GameData.h"

namespace log_marker = events::log_marker;

namespace {
// Single-precision sums of frame times fall a few millionths short of a whole second; without this
// allowance every counted second of a message would last one frame too long.
constexpr float COUNTDOWN_TOLERANCE = 1e-4f;
}  // namespace

// One pass of the step loop. A command that continues at once only marks `pending`; the loop then runs
// the next step, so the stack stays flat however long the run of such commands is.
struct EventController::Run {
    bool pending = false;
    std::vector<std::function<void()>> after;  // run newest first once the loop is done
};

// The table has to be there before SetScnene, which may start the view's entry event at once.
// Without a table neither the room nor the random timer is set up.
void EventController::Start() {
    data = LoadTable<EventData>(GetEngine(), tables::EVENT_DATA);
    if (!data) {
        GetLog().Info(log_marker::NO_EVENT_TABLE);
        return;
    }
    SetScnene();
    ArmRandomOccurrence();
}

// The second that runs out and the action at zero fall in different frames: with msg_sec 1, one
// frame lowers it to 0 and the next one hides the text or continues the event. The rest of a frame
// is not carried over, as timeleft restarts at 1.
void EventController::Update() {
    const double dt = GetEngine().Time().FrameTime();
    if (msg_sec >= 1) {
        timeleft -= static_cast<float>(dt);
        if (timeleft <= COUNTDOWN_TOLERANCE) {
            msg_sec -= 1;
            timeleft = 1;
            GetLog().Info(log_marker::COUNTDOWN + std::to_string(msg_sec));
        }
    } else if (msg_sec == 0) {
        // Set to -1 before acting, because the steps run by Continue may start a new countdown
        // that a later reset would wipe out.
        msg_sec = -1;
        if (event_key.starts_with("TEXT_")) {
            HideMessage();
        } else {
            Continue();
            GetLog().Info(log_marker::COUNTDOWN_DONE);
        }
    }

    if (event_sec > 0) {
        event_sec -= static_cast<float>(dt);
        if (event_sec <= 0) {
            // Disarmed first, so the occurrence fires once and stays off until RandomEvent draws a
            // new time.
            event_sec = -1;
            if (events::Game() && events::Game()->GetNowPlaceKey() == "WC") {
                StartBlindfold();
            } else {
                StartCommonEvent();
            }
        }
    }
}

void EventController::ArmRandomOccurrence() { event_sec = GetEngine().Rng().Range(60.0f, 150.0f); }

void EventController::RandomEvent() { ArmRandomOccurrence(); }

// ---- selecting and running ----

void EventController::SetEvent(const std::string& key, bool touch) {
    event_key = key;
    if (key.starts_with("TEXT_")) {
        const std::string text = events::Game() ? events::Game()->GetTextEventContext(key) : std::string();
        if (!text.empty()) {
            DisplayMessage(text, "");
        } else {
            GetLog().Error(log_marker::NO_TEXT_FOR_KEY + key);
        }
        return;
    }
    if (!touch && events::Game()) events::Game()->canTouch = false;
    HideMessage();
    msg_sec = -1;
    SetBackBtnActive(false);

    event_dic.clear();
    event_context_no = 1;
    if (!data) return;
    // The table keeps each key's rows in stored order, so the first row of a step wins as in a full scan.
    if (const auto* positions = data->rowsByEvent.Find(key)) {
        for (size_t i : *positions) {
            const EventData::Param& row = data->list[i];
            // emplace keeps the entry already there: with steps 1, 2, 2 the third row is only
            // logged. The map holds pointers into data->list, so the list must not change while
            // they are in use.
            if (!event_dic.emplace(row.no, &row).second)
                GetLog().Error(log_marker::DUPLICATE_STEP + key + ":" + std::to_string(row.no));
        }
    }
}

// Runs can nest. Only the outermost start resets the step count and the runaway mark, so nested
// starts share one limit.
void EventController::StartEvent() {
    Run run;
    Run* outer = run_;
    if (!outer) {
        immediateSteps_ = 0;
        runaway_ = false;
    }
    run_ = &run;
    RunSteps();
    run_ = outer;
    // run_ is restored first, so work queued from here on goes to the outer run and cannot grow
    // the list being walked. With A queued before B, B runs first, as nested calls would unwind.
    for (auto it = run.after.rbegin(); it != run.after.rend(); ++it) (*it)();
}

void EventController::RunSteps() {
    for (;;) {
        run_->pending = false;
        if (runaway_ || event_key.empty()) return;
        if (event_key.starts_with("MAGATAMA_")) {
            GetMagatama();
            if (IsFullImageShowing() && events::Game() && events::Game()->GetNowPlaceKey() != "Lobby")
                DisplayBackBtn();
            return;
        }
        if (event_key.starts_with("TEXT_")) return;
        auto it = event_dic.find(event_context_no);
        if (it == event_dic.end()) {
            GetLog().Error(log_marker::NO_STEP + std::to_string(event_context_no) + log_marker::NO_STEP_KEY + event_key);
            return;
        }
        // Counted before dispatch, so 100000 steps run and the next one is refused; runaway_ then
        // also ends the outer runs at their next pass.
        if (++immediateSteps_ > MAX_IMMEDIATE_STEPS) {
            runaway_ = true;
            GetLog().Error(Where() + ": " + std::to_string(MAX_IMMEDIATE_STEPS) +
                           " steps ran at once, with no wait, tap or delay between: the event stops here");
            return;
        }
        Dispatch(*it->second);
        if (!run_->pending) return;
    }
}

void EventController::Continue() {
    ++event_context_no;
    Resume();
}

void EventController::Resume() {
    // A second request from the same command runs the first one's steps now, as a nested call would.
    if (run_ && run_->pending) {
        run_->pending = false;
        StartEvent();
    }
    if (run_) {
        run_->pending = true;
    } else {
        StartEvent();
    }
}

// Outside a run Continue has already finished its steps on return, so the work can run at once;
// call this after Continue, not before.
void EventController::AfterContinuation(std::function<void()> work) {
    if (run_) {
        run_->after.push_back(std::move(work));
    } else {
        work();
    }
}

// On text such as "x" the step number stays unchanged and nothing is resumed, so the caller still
// has to decide how to go on.
bool EventController::JumpTo(const std::string& step) {
    const auto n = event_args::ParseWhole(step);
    if (!n) return false;
    event_context_no = *n;
    Resume();
    return true;
}

// Unlike Continue, this opens a run of its own even inside another one, and the steps have run by
// the time it returns.
void EventController::SetEventNo() {
    ++event_context_no;
    StartEvent();
}

// ---- dispatch ----

const events::CommandTable<EventController>& events::SequencerCommands() {
    static const CommandTable<EventController> table{StoryCommands(), PresentationCommands(), RoomCommands()};
    return table;
}

// A word without a handler does not mark the run as pending, so RunSteps ends on its own and can
// ignore the result.
bool EventController::Dispatch(const EventData::Param& row) {
    const events::SequencerCommand* command = events::SequencerCommands().Find(row.event_content);
    if (!command || !command->run) return false;
    command->run(*this, row);
    return true;
}

// ---- shared helpers ----

namespace events {

SoundController* Sound() { return SoundController::GetInstance(); }

void ReportMissing(EventController& controller, std::string_view command, const std::string& what) {
    controller.GetLog().Warning(std::string(command) + ": " + what + " (" + controller.Where() + ")");
}

platform::SceneObject* Spawn(EventController& controller, std::string_view command, const std::string& path,
                             platform::SceneObject* parent, const std::string& name) {
    if (platform::SceneObject* object = controller.GetEngine().Instantiate(path, parent, true, name).Get())
        return object;
    controller.GetLog().Error(std::string(command) + ": no template " + path + " (" + controller.Where() + ")");
    return nullptr;
}

}  // namespace events


std::string EventController::Where() const {
    return "event " + event_key + " step " + std::to_string(event_context_no);
}

platform::SceneObject* EventController::FullImageObject() const { return FullImage.Get(); }

platform::Image* EventController::FullImagePicture() const {
    platform::SceneObject* canvas = FullImageObject();
    return canvas ? events::ImageOf(canvas->FindChild("Image")) : nullptr;
}

bool EventController::IsFullImageShowing() const {
    const platform::Image* image = FullImagePicture();
    return image && image->IsActiveAndEnabled();
}

void EventController::SetFullImageEnabled(bool enabled) {
    if (platform::Image* image = FullImagePicture()) image->SetEnabled(enabled);
}

void EventController::HideMessage() {
    if (platform::SceneObject* box = Message.Get()) box->SetActive(false);
}

void EventController::HideItemPanel() {
    if (platform::SceneObject* panel = Item.Get()) panel->SetActive(false);
}

void EventController::SetBackBtnActive(bool active) {
    if (platform::SceneObject* button = FullImageBackBtn.Get()) button->SetActive(active);
}

void EventController::DisplayBackBtn() { SetBackBtnActive(true); }

// Gives 0 without GameData too, so 0 cannot tell the two cases apart.
int32_t EventController::CurrentViewFov() const {
    const GameData* game = events::Game();
    if (!game) return 0;
    const SceneData::Param* view = game->scene_dic.Find(game->SceneString());
    return view ? view->camera_fov : 0;
}

EventController* RoomSequencer(platform::Engine& engine, const std::string& caller) {
    platform::SceneObject* manager = engine.Find("Manager");
    EventController* sequencer = manager ? manager->GetComponent<EventController>() : nullptr;
    if (!sequencer) engine.GetLog().Error(caller + ": no active \"Manager\" with an EventController");
    return sequencer;
}
