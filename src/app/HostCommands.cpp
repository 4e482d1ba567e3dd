/*
 * Turns a script line into a host event, posts it to the host bridge and runs one frame so that it
 * is delivered before the next script line. One table drives both halves: the check finds the
 * word's row and validates its argument, and the handler looks the row up again to fill the event.
 * The handler dereferences those results without testing them, so it relies on the check having
 * passed.
 */
#include "app/HostCommands.h"

#include <charconv>
#include <optional>

#include "app/Runner.h"
#include "platform/Engine.h"
#include "platform/host/HostBridge.h"

namespace app {
namespace {

using Kind = platform::HostEvent::Kind;

// One row of the command's grammar: the word a script writes, the event kind it stands for and
// which field of the event its argument fills.
struct EventForm {
    const char* word;
    Kind kind;
    enum class Arg { None, Index, Action } arg;
};

constexpr EventForm FORMS[] = {
    {"interstitial-closed", Kind::InterstitialClosed, EventForm::Arg::Index},
    {"interstitial-not-displayed", Kind::InterstitialNotDisplayed, EventForm::Arg::Index},
    {"video-finished", Kind::VideoFinished, EventForm::Arg::Action},
    {"video-not-finished", Kind::VideoNotFinished, EventForm::Arg::Action},
    {"advert-opening", Kind::AdvertOpening, EventForm::Arg::None},
};

const EventForm* FindForm(const std::string& word) {
    for (const EventForm& f : FORMS)
        if (word == f.word) return &f;
    return nullptr;
}

// Takes the whole text or nothing: "12" gives 12 and "-3" gives -3, while "12x", an empty text and
// a number too large for int give no value.
std::optional<int> ReadIndex(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The reason the line cannot be run, or the empty text.
std::string CheckLine(const ScriptLine& l) {
    const EventForm* form = FindForm(l.args[0]);
    if (!form)
        return "unknown host event \"" + l.args[0] +
               "\" (interstitial-closed N, interstitial-not-displayed N, video-finished ACTION, "
               "video-not-finished ACTION, advert-opening)";
    // The word itself counts, so a form with an argument wants two.
    const size_t want = form->arg == EventForm::Arg::None ? 1 : 2;
    if (l.args.size() != want)
        return std::string(form->word) + (want == 1 ? " takes nothing more" : " takes one argument");
    if (form->arg == EventForm::Arg::Index && !ReadIndex(l.args[1]))
        return "not a whole number: \"" + l.args[1] + "\"";
    if (form->arg == EventForm::Arg::Action && l.args[1].empty()) return "an action name is needed";
    return {};
}

}  // namespace

void InstallHostCommands(platform::Engine& engine, ScriptRunner& runner) {
    runner.AddCommand(
        "host-event", 1, 2,
        [&engine, &runner](const ScriptLine& l) {
            platform::HostBridge* host = engine.GetService<platform::HostBridge>();
            if (!host) return CommandResult::Fail("no host bridge to report through");
            const EventForm* form = FindForm(l.args[0]);
            platform::HostEvent event;
            event.kind = form->kind;
            if (form->arg == EventForm::Arg::Index) event.index = *ReadIndex(l.args[1]);
            if (form->arg == EventForm::Arg::Action) event.action = l.args[1];
            host->Post(std::move(event));
            // Delivered at the start of the frame.
            runner.Frames(1);
            return CommandResult::Ok();
        },
        CheckLine);
}

}  // namespace app
