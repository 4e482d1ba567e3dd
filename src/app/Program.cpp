#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/GameSetup.h"
#include "app/Runner.h"
#include "check/ContentCheck.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"

namespace app {
namespace {

constexpr const char* USAGE =
    "usage: sorelume --headless [--content DIR] [--data DIR] [--script FILE] [--seed N] [--fps N]\n"
    "                [--trace audio,timers,scenes,input]\n"
    "       sorelume --check [--content DIR] [--format text|json]\n";

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "sorelume";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "sorelume";
    return "sorelume-data";
}

struct Arguments {
    bool headless = false;
    std::filesystem::path content = "content";
    std::filesystem::path data;
    std::string script;
    uint64_t seed = 1;
    double fps = 60;
    std::vector<std::string> traces;
    bool check = false;
    std::string format;  // of the check's report
};

bool ParseArguments(int argc, char** argv, Arguments& a, std::string& error) {
    a.data = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--content") {
            if (!value(v)) return false;
            a.content = v;
        } else if (arg == "--data") {
            if (!value(v)) return false;
            a.data = v;
        } else if (arg == "--script") {
            if (!value(a.script)) return false;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            try {
                size_t used = 0;
                a.seed = std::stoull(v, &used);
                if (used != v.size()) throw std::invalid_argument(v);
            } catch (...) {
                error = "--seed takes a whole number, not " + v;
                return false;
            }
        } else if (arg == "--fps") {
            if (!value(v)) return false;
            try {
                size_t used = 0;
                a.fps = std::stod(v, &used);
                if (used != v.size() || !(a.fps >= 1 && a.fps <= 1000)) throw std::invalid_argument(v);
            } catch (...) {
                error = "--fps takes a number from 1 to 1000, not " + v;
                return false;
            }
        } else if (arg == "--check") {
            a.check = true;
        } else if (arg == "--format") {
            if (!value(a.format)) return false;
            if (a.format != "text" && a.format != "json") {
                error = "--format takes text or json, not " + a.format;
                return false;
            }
        } else if (arg == "--trace") {
            if (!value(v)) return false;
            std::stringstream ss(v);
            std::string item;
            while (std::getline(ss, item, ',')) {
                if (item != "audio" && item != "timers" && item != "scenes" && item != "input") {
                    error = "unknown trace category " + item + " (audio, timers, scenes, input)";
                    return false;
                }
                a.traces.push_back(item);
            }
        } else {
            error = "unknown argument " + arg;
            return false;
        }
    }
    return true;
}

}  // namespace

int RunProgram(int argc, char** argv, std::ostream& out, std::ostream& err) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, args, error)) {
        err << "sorelume: " << error << "\n" << USAGE;
        return 2;
    }
    if (!args.format.empty() && !args.check) {
        err << "sorelume: --format belongs to --check\n" << USAGE;
        return 2;
    }
    if (!args.headless && !args.check) {
        err << "sorelume: this build has no window yet; run with --headless\n" << USAGE;
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(args.content, ec)) {
        err << "sorelume: content folder not found: " << args.content.string() << "\n";
        return 2;
    }
    if (args.check) {
        platform::Engine engine(platform::EngineOptions{.contentRoot = args.content, .headless = true});
        RegisterAllTypes(engine);
        return check::RunCheck(engine, args.format, out);
    }
    std::string scriptText;
    if (!args.script.empty()) {
        std::ifstream in(args.script, std::ios::binary);
        if (!in) {
            err << "sorelume: cannot read script " << args.script << "\n";
            return 2;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        scriptText = ss.str();
    }

    platform::EngineOptions options;
    options.contentRoot = args.content;
    options.headless = true;
    options.seed = args.seed;
    platform::Engine engine(options);
    engine.GetLog().AddSink([&out](const platform::LogLine& line) {
        out << platform::LogLevelTag(line.level) << ' ' << line.text << '\n';
        out.flush();
    });
    for (auto& t : args.traces) engine.GetLog().EnableTrace(t);

    std::shared_ptr<platform::PreferencesStore> prefs;
    try {
        prefs = platform::OpenSqlitePreferences(args.data);
    } catch (const platform::PreferencesError& e) {
        err << "sorelume: " << e.what() << "\n";
        return 2;
    }
    engine.SetService<platform::PreferencesStore>(prefs);

    // Headless: sounds keep their exact state and length but play nothing; --trace audio shows each call.
    auto audio = std::make_shared<platform::NullAudioBackend>();
    platform::TraceAudioCalls(*audio, engine.GetLog());
    engine.SetService<platform::AudioBackend>(audio);
    engine.AddModule(std::make_unique<platform::AudioModule>());

    RegisterAllTypes(engine);
    ScriptRunner runner(engine, out, args.fps);
    InstallRunnerCommands(engine, runner);

    std::vector<ScriptLine> lines;
    if (!args.script.empty()) {
        auto parsed = ParseScript(scriptText, error);
        if (!parsed) {
            err << "sorelume: " << args.script << ": " << error << "\n";
            return 2;
        }
        lines = std::move(*parsed);
        std::string why = runner.Check(lines);
        if (!why.empty()) {
            err << "sorelume: " << args.script << ": " << why << "\n";
            return 2;
        }
    }

    auto scenes = engine.BuildScenes();
    if (scenes.empty()) {
        err << "sorelume: the content has no scene to start (Scenes/build.json lists none)\n";
        return 2;
    }
    if (!engine.LoadSceneNow(scenes.front())) {
        err << "sorelume: the first scene \"" << scenes.front() << "\" cannot be loaded\n";
        return 2;
    }
    if (lines.empty()) {
        runner.Frames(1);
        return 0;
    }
    return runner.Run(lines, args.script);
}

}  // namespace app
