/*
 * Lets a script drive the sound controller and test what its channels are doing. Each command
 * comes as a pair: a check that judges a line's arguments and returns an error text, empty when
 * the line is acceptable, and a run step that acts on it. The run steps look up operations and
 * unwrap parsed numbers without testing them, so they depend on the check having accepted the same
 * line first. One operation table feeds both halves of `sound`, which keeps argument shapes,
 * limits and calls in agreement; `expect-sound` compares a channel's state with the line.
 */
#include "app/SoundCommands.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "app/Numbers.h"
#include "app/Runner.h"
#include "sound/SoundController.h"

namespace app {
namespace {

// An operation of the controller and the arguments it takes after the operation's name.
struct SoundOp {
    enum class Args { None, Rate, NameNumber } args;
    // One signature fits every operation, so the caller needs no switch; a lambda ignores the name
    // or number its operation does not take.
    std::function<void(SoundController&, const std::string&, float)> call;
    double max = std::numeric_limits<float>::max();  // of its number, from 0: a volume's is 1
};

// PlaySE and PlayBGM leave this limit out, so `sound PlaySE bell 1.5` passes the range check while
// `sound PlaySEWithVolume bell 1.5` is refused.
constexpr double VOLUME = 1;

const std::map<std::string, SoundOp>& SoundOps() {
    using A = SoundOp::Args;
    using C = SoundController;
    // Lookup is case-sensitive, so StopSE and stopSE are separate entries. To add an operation,
    // one row here is enough: the check, the list of names in its error and the run step all read
    // this map.
    static const std::map<std::string, SoundOp> ops = {
        {"PlaySEWithVolume",
         {A::NameNumber, [](C& c, const std::string& n, float v) { c.PlaySEWithVolume(n, v); }, VOLUME}},
        {"PlaySE", {A::NameNumber, [](C& c, const std::string& n, float v) { c.PlaySE(n, v); }}},
        {"DelayPlaySE", {A::None, [](C& c, const std::string&, float) { c.DelayPlaySE(); }}},
        {"PlayRandumSEWithVolume",
         {A::NameNumber, [](C& c, const std::string& n, float v) { c.PlayRandumSEWithVolume(n, v); }, VOLUME}},
        {"StopSE", {A::None, [](C& c, const std::string&, float) { c.StopSE(); }}},
        {"stopSE", {A::None, [](C& c, const std::string&, float) { c.stopSE(); }}},
        {"PlayBGMWithVolume",
         {A::NameNumber, [](C& c, const std::string& n, float v) { c.PlayBGMWithVolume(n, v); }, VOLUME}},
        {"PlayBGM", {A::NameNumber, [](C& c, const std::string& n, float v) { c.PlayBGM(n, v); }}},
        {"FadeOutBGM", {A::Rate, [](C& c, const std::string&, float v) { c.FadeOutBGM(v); }}},
        {"StopBGM", {A::None, [](C& c, const std::string&, float) { c.StopBGM(); }}},
        {"PlayEnvironmentalBGM",
         {A::NameNumber, [](C& c, const std::string& n, float v) { c.PlayEnvironmentalBGM(n, v); }, VOLUME}},
        {"StopEnvironmentalBGM",
         {A::None, [](C& c, const std::string&, float) { c.StopEnvironmentalBGM(); }}},
        {"ResetEnvironmentalBGM",
         {A::None, [](C& c, const std::string&, float) { c.ResetEnvironmentalBGM(); }}},
        {"ReadAudioFile", {A::None, [](C& c, const std::string&, float) { c.ReadAudioFile(); }}},
    };
    return ops;
}

// A sound number: from 0 to the operation's maximum (a volume at most 1).
NumberRead<double> ReadSoundNumber(const std::string& text, double max) { return ReadReal(text, 0, max); }

std::string CheckSound(const ScriptLine& l) {
    auto it = SoundOps().find(l.args[0]);
    if (it == SoundOps().end()) {
        std::string names;
        for (auto& [name, op] : SoundOps()) names += (names.empty() ? "" : ", ") + name;
        return "unknown sound operation " + l.args[0] + " (" + names + ")";
    }
    const size_t given = l.args.size() - 1;
    const SoundOp& op = it->second;
    switch (op.args) {
        case SoundOp::Args::None:
            if (given != 0) return l.args[0] + " takes no argument";
            break;
        case SoundOp::Args::Rate:
            if (given != 1) return l.args[0] + " takes one number";
            return ReadSoundNumber(l.args[1], op.max).error;
        case SoundOp::Args::NameNumber:
            if (given != 2) return l.args[0] + " takes a sound name (\"\" for none) and a number";
            return ReadSoundNumber(l.args[2], op.max).error;
    }
    return {};
}

// Null has two causes: a name that is none of the four, or a controller whose source for that
// channel is not set. The source still belongs to the controller, so the caller must not delete
// it.
platform::AudioChannel* ChannelByName(SoundController& c, const std::string& name) {
    if (name == SoundController::SE_CHANNEL) return c.AttachSESource.get();
    if (name == SoundController::RANDUM_SE_CHANNEL) return c.AttachRandumSESource.get();
    if (name == SoundController::BGM_CHANNEL) return c.AttachBGMSource.get();
    if (name == SoundController::BGM2_CHANNEL) return c.AttachBGMSource2.get();
    return nullptr;
}

// Tests the name without a controller, so a script line can be checked before one exists. A
// channel added to ChannelByName has to be added here too, or the check refuses it.
bool IsChannelName(const std::string& name) {
    return name == SoundController::SE_CHANNEL || name == SoundController::RANDUM_SE_CHANNEL ||
           name == SoundController::BGM_CHANNEL || name == SoundController::BGM2_CHANNEL;
}

std::string VolumeText(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(volume));
    return text;
}

}  // namespace

void InstallSoundCommands(platform::Engine& engine, ScriptRunner& runner) {
    (void)engine;
    runner.AddCommand(
        "sound", 1, 3,
        [](const ScriptLine& l) {
            SoundController* controller = SoundController::GetInstance();
            if (!controller) return CommandResult::Fail("there is no SoundController");
            const SoundOp& op = SoundOps().at(l.args[0]);
            std::string name;
            float number = 0;
            // The range limit of the check keeps the double within what a float can hold, so this
            // narrowing cannot overflow.
            if (op.args == SoundOp::Args::Rate) number = static_cast<float>(*ReadSoundNumber(l.args[1], op.max).value);
            if (op.args == SoundOp::Args::NameNumber) {
                name = l.args[1];
                number = static_cast<float>(*ReadSoundNumber(l.args[2], op.max).value);
            }
            op.call(*controller, name, number);
            return CommandResult::Ok();
        },
        CheckSound);
    runner.AddCommand(
        "expect-sound", 2, 4,
        [](const ScriptLine& l) {
            SoundController* controller = SoundController::GetInstance();
            if (!controller) return CommandResult::Fail("there is no SoundController");
            platform::AudioChannel* channel = ChannelByName(*controller, l.args[0]);
            // The check has already accepted the name, so null here can only mean that the source
            // is not set.
            if (!channel) return CommandResult::Fail("the SoundController has no audio channels");
            const std::string assigned = channel->Assigned() ? channel->Assigned()->Name() : "-";
            // Built before the comparisons so that each mismatch reports the whole state, not just
            // the part that differed.
            const std::string seen = std::string(channel->IsPlaying() ? "playing" : "silent") + " " +
                                     assigned + " volume " + VolumeText(channel->Volume());
            const bool wantPlaying = l.args[1] == "playing";
            if (channel->IsPlaying() != wantPlaying) return CommandResult::Fail(l.args[0] + " is " + seen);
            if (l.args.size() > 2 && l.args[2] != assigned)
                return CommandResult::Fail(l.args[0] + " is " + seen);
            if (l.args.size() > 3) {
                const auto volume = static_cast<float>(*ReadSoundNumber(l.args[3], VOLUME).value);
                // Volumes are floats that may have been through arithmetic, so near is enough: for
                // 0.5, a channel at 0.50005 passes and one at 0.5002 fails.
                if (std::fabs(channel->Volume() - volume) > 1e-4f)
                    return CommandResult::Fail(l.args[0] + " is " + seen);
            }
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            if (!IsChannelName(l.args[0]))
                return "unknown channel " + l.args[0] + " (se, random-se, bgm, environment)";
            // The lambda has no declared return type, so each return must yield a std::string; a
            // bare literal would not compile.
            if (l.args[1] != "playing" && l.args[1] != "silent")
                return std::string("expected playing or silent");
            if (l.args.size() > 3) return ReadSoundNumber(l.args[3], VOLUME).error;
            return std::string();
        });
}

}  // namespace app
