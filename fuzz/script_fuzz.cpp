// The script reader and the runner's check of every line, as the program runs them before anything
// else: a script is accepted or refused with the reason; nothing may crash or throw. Every word of it
// also goes through the number reader, whose accepted numbers must be exactly what they look like,
// and the first line's words through the command line's options.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "FuzzSupport.h"
#include "app/GameSetup.h"
#include "app/Numbers.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "platform/Engine.h"

namespace {

bool Digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An accepted whole number is digits (after one "-") that print back as its value.
void CheckWhole(std::string_view word) {
    const app::NumberRead<int64_t> n = app::ReadWhole(word, INT64_MIN, INT64_MAX);
    if (n.value.has_value() != n.error.empty()) std::abort();
    if (!n.value) return;
    const bool negative = word.front() == '-';
    std::string_view digits = word.substr(negative ? 1 : 0);
    if (!Digits(digits)) std::abort();
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    const std::string shown = std::to_string(*n.value);
    if (shown != (negative && digits != "0" ? "-" : "") + std::string(digits)) std::abort();
    const app::NumberRead<uint64_t> u = app::ReadUnsigned(word, UINT64_MAX);
    if (u.value && (negative || *u.value != static_cast<uint64_t>(*n.value))) std::abort();
}

// An accepted real is digits with an optional fraction, finite and within the range asked for.
void CheckReal(std::string_view word) {
    const app::NumberRead<double> r = app::ReadReal(word, -1e6, 1e6);
    if (r.value.has_value() != r.error.empty()) std::abort();
    if (!r.value) return;
    std::string_view rest = word.substr(word.front() == '-' ? 1 : 0);
    const std::size_t dot = rest.find('.');
    if (!Digits(rest.substr(0, dot)) || (dot != std::string_view::npos && !Digits(rest.substr(dot + 1)))) std::abort();
    if (!std::isfinite(*r.value) || *r.value < -1e6 || *r.value > 1e6) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static platform::Engine engine(platform::EngineOptions{.contentRoot = fuzz_support::ScratchDir()});
    static std::ostringstream out;
    static app::ScriptRunner* runner = [] {
        app::RegisterAllTypes(engine);
        auto* r = new app::ScriptRunner(engine, out, 60);
        app::InstallRunnerCommands(engine, *r);
        return r;
    }();
    std::string error;
    auto lines = app::ParseScript(std::string(fuzz_support::AsText(data, size)), error);
    if (!lines) return 0;
    runner->Check(*lines);
    for (const app::ScriptLine& line : *lines) {
        CheckWhole(line.command);
        CheckReal(line.command);
        for (const std::string& word : line.args) {
            CheckWhole(word);
            CheckReal(word);
        }
    }
    // The options that take numbers, given the first line's words; --version ends the program after
    // they are read.
    if (!lines->empty() && lines->front().args.size() >= 3) {
        const app::ScriptLine& first = lines->front();
        std::vector<std::string> args = {"sorelume",          "--seed",   first.command,   "--fps",
                                         first.args[0],       "--screen", first.args[1],   "--frames",
                                         first.args[2],       "--window", first.args[1],   "--picture-budget",
                                         first.args[2],       "--version"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::ostringstream o, e;
        app::RunProgram(static_cast<int>(argv.size()), argv.data(), o, e);
    }
    return 0;
}
