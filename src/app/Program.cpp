/*
 * Takes the program from its command line to its exit status. The options are read into one
 * Arguments record; RunProgram then either answers at once (help, version, content check) or
 * builds an engine with its services, window and sound, loads the first scene or the panorama
 * preview, and hands over to the window's loop or the script runner. The order of the set-up
 * matters: services, component types and script commands are in place before a scene is built, and
 * a script is checked in full before its first line runs. Status 2 reports a command line or a
 * set-up that failed, while a script's own status is passed through.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/DevTools.h"
#include "app/GameSetup.h"
#include "app/InputCommands.h"
#include "app/Numbers.h"
#include "app/PanoramaPreview.h"
#include "app/Runner.h"
#include "app/demo/DemoComponents.h"
#include "check/ContentCheck.h"
#include "desktop/SdlUrlOpener.h"
#include "desktop/Window.h"
#include "online/Client.h"
#include "online/ShareSettings.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/host/DataFolder.h"
#include "platform/host/DeviceId.h"
#include "platform/host/SharePlugin.h"
#include "platform/host/UrlOpener.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/scene/Template.h"
#include "platform/util/Files.h"
#include "platform/world/World.h"

namespace app {
namespace {

// A variable that is set but empty counts as unset. With neither variable the folder is relative,
// so it then depends on the working directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "sorelume";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "sorelume";
    return "sorelume-data";
}

// The sample content next to the program: "content" beside it (the build tree links it there), or
// the installed share folder. The places looked at, in order, for the error when none is there.
std::vector<std::filesystem::path> ContentCandidates() {
    std::error_code ec;
    // The link names the running binary itself, so the places found do not depend on the working
    // directory or on how the program was called.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::filesystem::path dir = exe.parent_path();
    // A program at /usr/bin/sorelume gives /usr/bin/content first and /usr/share/sorelume/content
    // second.
    return {dir / "content", dir.parent_path() / "share" / "sorelume" / "content"};
}

// What the command line asked for. The initial values are what stands when an option is absent,
// and several of them double as the mark for "not given": an empty text or path, and -1 for the
// frames.
struct Arguments {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool strict = false;
    std::filesystem::path content;  // empty: the sample content next to the program
    // ParseArguments puts the default folder here before it reads any option, so --data simply
    // overwrites it.
    std::filesystem::path data;
    std::string script;
    uint64_t seed = 1;
    double fps = 60;
    glm::vec2 screen{platform::DESIGN_SCREEN_WIDTH, platform::DESIGN_SCREEN_HEIGHT};
    std::vector<std::string> traces;
    bool check = false;
    // Stays empty when not given, which is how RunProgram can tell a --format without --check.
    std::string format;  // of the check's report
    bool demoTypes = false;
    std::string screenshot;
    int frames = -1;  // the window's frames to draw before the screenshot or the exit; -1: play on
    bool dev = false;
    std::string apiUrl;  // the game server, over the content's setting
    std::string apiCa;
    std::string frameTimes;
    std::string panorama;
    desktop::WindowOptions window;
    // Set by the options' own readers, because a value alone does not show that it was asked for;
    // ParseArguments uses it to refuse these options together with --headless.
    bool windowOptions = false;  // one of the window's own options was given
};

// One command-line option: its names, the value it takes (empty: none), what it does, and how it
// reads its value into the arguments (returns the empty text or why the value is refused).
struct Option {
    std::vector<std::string> names;
    // This is both the placeholder shown in the help and the switch for parsing: when it is not
    // empty, the next argument is consumed as the value.
    const char* value;
    const char* help;
    std::function<std::string(Arguments&, const std::string&)> apply;
};

std::string ParseSeed(Arguments& a, const std::string& v) {
    const NumberRead<uint64_t> n = ReadUnsigned(v, UINT64_MAX);
    if (!n.value) return "--seed takes a whole number from 0 to " + std::to_string(UINT64_MAX) + ": " + n.error;
    a.seed = *n.value;
    return {};
}

std::string ParseFps(Arguments& a, const std::string& v) {
    const NumberRead<double> n = ReadReal(v, 1, 1000);
    if (!n.value) return "--fps takes a number from 1 to 1000: " + n.error;
    a.fps = *n.value;
    return {};
}

// WIDTHxHEIGHT, each a whole number from 1 to 16384; what is wrong with it, or nothing.
std::string ParseSize(const std::string& v, glm::ivec2& size) {
    // The split is at the first "x", so "10x20x30" has the height "20x30", which is then refused
    // as no whole number. The messages begin with "," or ":" because the callers append them to a
    // sentence of their own.
    const auto x = v.find('x');
    if (x == std::string::npos) return ", not " + v;
    const NumberRead<int64_t> w = ReadWhole(std::string_view(v).substr(0, x), 1, 16384);
    const NumberRead<int64_t> h = ReadWhole(std::string_view(v).substr(x + 1), 1, 16384);
    if (!w.value) return ": the width " + w.error;
    if (!h.value) return ": the height " + h.error;
    // Written only once both sides are good, so a refused text leaves size as it was.
    size = {static_cast<int>(*w.value), static_cast<int>(*h.value)};
    return {};
}

std::string ParseScreen(Arguments& a, const std::string& v) {
    glm::ivec2 size;
    const std::string error = ParseSize(v, size);
    if (!error.empty()) return "--screen takes WIDTHxHEIGHT in points, each 1 to 16384 (750x1334)" + error;
    a.screen = glm::vec2(size);
    return {};
}

std::string ParseWindow(Arguments& a, const std::string& v) {
    a.windowOptions = true;
    const std::string error = ParseSize(v, a.window.size);
    if (error.empty()) return {};
    return "--window takes WIDTHxHEIGHT in pixels, each 1 to 16384 (750x1334)" + error;
}

std::string ParsePictureBudget(Arguments& a, const std::string& v) {
    a.windowOptions = true;
    const NumberRead<int64_t> n = ReadWhole(v, 1, 65536);
    if (!n.value) return "--picture-budget takes a whole number of MB from 1 to 65536: " + n.error;
    // The shift turns MB into bytes: 48 becomes 50331648.
    a.window.pictureBudget = static_cast<std::size_t>(*n.value) << 20;
    return {};
}

std::string ParseFrames(Arguments& a, const std::string& v) {
    // The lower limit of 1 keeps a given count apart from the -1 that means no count was given.
    const NumberRead<int64_t> n = ReadWhole(v, 1, 1000000);
    if (!n.value) return "--frames takes a whole number from 1 to 1000000: " + n.error;
    a.frames = static_cast<int>(*n.value);
    return {};
}

std::string ParseTraces(Arguments& a, const std::string& v) {
    std::stringstream ss(v);
    std::string item;
    // An empty item between two commas, as in "audio,,net", is refused as an unknown category,
    // while a comma at the very end adds no item. A repeated --trace adds to the list instead of
    // replacing it.
    while (std::getline(ss, item, ',')) {
        if (item != "audio" && item != "timers" && item != "scenes" && item != "input" && item != "net")
            return "unknown trace category " + item + " (audio, timers, scenes, input, net)";
        a.traces.push_back(item);
    }
    return {};
}

// The one table behind both the parsing and the help, which lists the options in this order. It is
// a function static, so every call returns the same vector and iterators taken from separate calls
// can be compared, as ParseArguments does.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {{"--headless"}, "", "run without a window on the virtual clock (without it: the window)",
         [](Arguments& a, const std::string&) { a.headless = true; return std::string(); }},
        {{"--content"}, "DIR", "the content folder (default: the sample content installed with the program)",
         [](Arguments& a, const std::string& v) { a.content = v; return std::string(); }},
        {{"--data"}, "DIR", "where the save and settings are kept (default $XDG_DATA_HOME/sorelume)",
         [](Arguments& a, const std::string& v) { a.data = v; return std::string(); }},
        {{"--script"}, "FILE", "drive the game with a headless script",
         [](Arguments& a, const std::string& v) { a.script = v; return std::string(); }},
        {{"--strict"}, "", "an [error] log line fails the script",
         [](Arguments& a, const std::string&) { a.strict = true; return std::string(); }},
        {{"--seed"}, "N", "seed of the random source (default 1)", ParseSeed},
        {{"--fps"}, "N", "frames per second of the virtual clock (default 60)", ParseFps},
        {{"--screen"}, "WxH", "the screen size in points (default 750x1334)", ParseScreen},
        {{"--trace"}, "LIST", "trace lines of audio,timers,scenes,input,net", ParseTraces},
        {{"--api-url"}, "URL", "the game server's API (https, ending in /) instead of the content's api_url",
         [](Arguments& a, const std::string& v) {
             // The address is stored before it is checked; that does no harm, since a refusal ends
             // the parse and the program with it.
             a.apiUrl = v;
             std::string why = platform::CheckApiBaseUrl(v);
             return why.empty() ? why : "--api-url " + v + ": " + why;
         }},
        {{"--api-ca"}, "FILE", "trust the certificates of FILE (PEM) for the game server instead of the system's",
         [](Arguments& a, const std::string& v) { a.apiCa = v; return std::string(); }},
        {{"--check"}, "", "check the content folder and report every fault, without running the game",
         [](Arguments& a, const std::string&) { a.check = true; return std::string(); }},
        {{"--format"}, "FORMAT", "the check's report: text (default) or json",
         [](Arguments& a, const std::string& v) {
             a.format = v;
             return v == "text" || v == "json" ? std::string() : "--format takes text or json, not " + v;
         }},
        {{"--demo-types"}, "", "also offer the engine demo types to the content, as the test fixtures need",
         [](Arguments& a, const std::string&) { a.demoTypes = true; return std::string(); }},
        {{"--screenshot"}, "FILE", "in the window: write a PNG of the last of the --frames (default 1) as shown",
         [](Arguments& a, const std::string& v) { a.screenshot = v; return std::string(); }},
        {{"--frames"}, "N", "in the window: draw N frames on the virtual clock after the script, then exit", ParseFrames},
        {{"--dev"}, "", "in the window: the developer overlay (F1) and live reload of the content (F5)",
         [](Arguments& a, const std::string&) { a.dev = true; return std::string(); }},
        {{"--window"}, "WxH", "the window's size in pixels (default: the design's shape, as large as fits)", ParseWindow},
        {{"--no-vsync"}, "", "in the window: present frames as fast as they are drawn",
         [](Arguments& a, const std::string&) {
             a.windowOptions = true;
             a.window.vsync = false;
             return std::string();
         }},
        {{"--frame-times"}, "FILE", "in the window: write every frame's times to FILE as JSON at the exit",
         [](Arguments& a, const std::string& v) {
             a.windowOptions = true;
             a.frameTimes = v;
             return std::string();
         }},
        {{"--panorama"}, "FILE", "in the window: show the equirectangular picture FILE as a panorama view",
         [](Arguments& a, const std::string& v) {
             a.windowOptions = true;
             a.panorama = v;
             return std::string();
         }},
        {{"--picture-budget"}, "MB", "in the window: the pictures kept in memory, in MB (default 48)", ParsePictureBudget},
        {{"--version"}, "", "print the version and exit",
         [](Arguments& a, const std::string&) { a.version = true; return std::string(); }},
        {{"--help", "-h"}, "", "print this help and exit",
         [](Arguments& a, const std::string&) { a.help = true; return std::string(); }},
    };
    return options;
}

std::string Usage() {
    std::string usage = "usage: sorelume [--headless] [options]\n";
    for (const Option& o : Options()) {
        std::string names;
        for (const auto& n : o.names) names += (names.empty() ? "" : ", ") + n;
        if (*o.value) names += std::string(" ") + o.value;
        // Pads the column of names to 18 characters but leaves at least two blanks after a longer
        // one: "--panorama FILE" has 15 and becomes 18, "--picture-budget MB" has 19 and becomes
        // 21.
        names.resize(std::max<size_t>(names.size() + 2, 18), ' ');
        usage += "  " + names + o.help + "\n";
    }
    return usage;
}

// Reads the arguments from left to right and stops at the first fault, with the reason in `error`.
// When a single-valued option is repeated, the last one wins. Rules between options are checked
// after the loop, so the order on the command line makes no difference to them.
bool ParseArguments(int argc, char** argv, Arguments& a, std::string& error) {
    a.data = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto option = std::find_if(Options().begin(), Options().end(), [&](const Option& o) {
            return std::find(o.names.begin(), o.names.end(), arg) != o.names.end();
        });
        if (option == Options().end()) {
            error = "unknown argument " + arg;
            return false;
        }
        std::string value;
        if (*option->value) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is taken as it stands, even if it looks like an option: "--script
            // --dev" names a script file called "--dev".
            value = argv[++i];
        }
        error = option->apply(a, value);
        if (!error.empty()) return false;
    }
    // Testing frames for more than 0 is enough, since ParseFrames accepts nothing below 1 and the
    // default is -1.
    if (a.headless && (!a.screenshot.empty() || a.frames > 0 || a.windowOptions)) {
        error = "--screenshot, --frames, --window, --no-vsync, --frame-times, --panorama and --picture-budget draw "
                "the window; they do not go with --headless";
        return false;
    }
    if (a.headless && a.dev) {
        error = "--dev is the window's developer overlay; it does not go with --headless (scripts have dev-list, "
                "dev-jump and dev-reload without it)";
        return false;
    }
    // A screenshot needs a run with an end. Left at -1, the count would send PlayWindow into
    // real-time play, which returns without writing the file.
    if (!a.screenshot.empty() && a.frames < 0) a.frames = 1;
    return true;
}

// How long the frame a screenshot names may wait for its pictures.
constexpr double PICTURE_WAIT_SECONDS = 30;

// The window's loop. With a script, the script runs first on the virtual clock, every frame drawn; a
// failed expectation ends the program with its status. Then --frames N draws N more frames on that
// clock (and --screenshot saves the last once it is shown, whole: it waits for its pictures), or the
// game plays on in real time until the window closes.
int PlayWindow(desktop::Window& window, ScriptRunner& runner, const std::vector<ScriptLine>& lines,
               const Arguments& args, std::ostream& err) {
    // The frame hooks below hold this flag and `whole` by reference, so the runner must step no
    // frames after this function has returned.
    bool closed = false;
    RouteInputThroughWindow(runner, window);
    if (args.dev) window.EnableDevOverlay(DevTools::Of(runner.GetEngine()));
    runner.SetFrameHook([&] {
        // Closing the window while a script runs is only noted here: the script still plays to its
        // end, and the flag is looked at afterwards.
        if (!window.PumpEvents()) closed = true;
        window.Draw();
        window.Show();
    });
    if (!lines.empty()) {
        int status = runner.Run(lines, args.script);
        // A failed script ends things here, before the --frames are drawn, so it leaves no
        // screenshot.
        if (status != 0) return status;
    }
    if (args.frames < 0) {
        // The window's own loop takes over, so the hook for stepped frames is taken off first.
        runner.SetFrameHook({});
        if (!closed) window.Run();
        return 0;
    }
    int frame = 0;
    // Stays true unless the captured frame reports otherwise, so runs without a screenshot do not
    // trip the test below.
    bool whole = true;
    runner.SetFrameHook([&] {
        if (!window.PumpEvents()) closed = true;
        // The count starts after the script, and the increment comes first: with --frames 3 the
        // third call of the hook is the one captured.
        if (++frame == args.frames && !args.screenshot.empty()) {
            whole = window.DrawWhole(PICTURE_WAIT_SECONDS);
            // This has to stand before Show below, because the next Show is the one to be
            // captured.
            window.CaptureNextShow();
        } else {
            window.Draw();
        }
        window.Show();
    });
    // One frame at a time, so that a closed window ends the run between two frames; a single call
    // with the full count would go on to the last.
    for (int i = 0; i < args.frames && !closed; ++i) runner.Frames(1);
    if (!args.screenshot.empty()) {
        std::string error;
        // Tested before saving, so that a frame with pictures still absent is reported and not
        // written to the file.
        if (!whole) {
            err << "sorelume: the pictures of the frame to capture did not load in "
                << PICTURE_WAIT_SECONDS << " s\n";
            return 2;
        }
        if (!window.SaveScreenshot(args.screenshot, error)) {
            err << "sorelume: " << error << "\n";
            return 2;
        }
    }
    return 0;
}

int RunWindow(desktop::Window& window, ScriptRunner& runner, const std::vector<ScriptLine>& lines,
              const Arguments& args, std::ostream& err) {
    // Recording starts before PlayWindow, so the frames of a script are asked for as well as those
    // after it.
    if (!args.frameTimes.empty()) window.RecordFrameTimes();
    int status = PlayWindow(window, runner, lines, args, err);
    std::string error;
    // The times are written even when the script failed, since PlayWindow's status is only looked
    // at afterwards.
    if (!args.frameTimes.empty() && !window.WriteFrameTimes(args.frameTimes, error)) {
        err << "sorelume: " << error << "\n";
        // The script's failure outranks the file's: a status of 1 stays 1, and only a run that
        // went well turns into 2.
        return status ? status : 2;
    }
    return status;
}

}  // namespace

// Does all the set-up in one function so that its locals live as long as the run. They are
// destroyed in reverse order: the preview, the runner and the window go before the engine they
// were built on.
int RunProgram(int argc, char** argv, std::ostream& out, std::ostream& err) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, args, error)) {
        err << "sorelume: " << error << "\n" << Usage();
        return 2;
    }
    // Reached only when the whole command line was good: "--help --bogus" is still an error.
    if (args.help) {
        out << Usage();
        return 0;
    }
    if (args.version) {
        out << "sorelume " << SORELUME_VERSION << "\n";
        return 0;
    }
    if (!args.apiCa.empty() && args.apiUrl.empty()) {
        err << "sorelume: --api-ca belongs to --api-url\n" << Usage();
        return 2;
    }
    if (!args.format.empty() && !args.check) {
        err << "sorelume: --format belongs to --check\n" << Usage();
        return 2;
    }
    std::error_code ec;
    if (args.content.empty()) {
        std::string tried;
        for (const auto& candidate : ContentCandidates()) {
            // With an error code passed in, a path that cannot be examined counts as no folder
            // instead of throwing.
            if (std::filesystem::is_directory(candidate, ec)) {
                args.content = candidate;
                break;
            }
            tried += " " + candidate.string();
        }
        if (args.content.empty()) {
            err << "sorelume: no sample content next to the program (looked in" << tried
                << "); name one with --content DIR\n";
            return 2;
        }
    } else if (!std::filesystem::is_directory(args.content, ec)) {
        err << "sorelume: content folder not found: " << args.content.string() << "\n";
        return 2;
    }
    // The check gets a headless engine of its own and returns before the save, the device
    // identifier or a window is opened, so it leaves the player's data folder alone.
    if (args.check) {
        platform::Engine engine(platform::EngineOptions{.contentRoot = args.content, .headless = true});
        RegisterAllTypes(engine);
        if (args.demoTypes) demo::RegisterDemoTypes(engine.Types());
        return check::RunCheck(engine, args.format, out);
    }
    std::string scriptText;
    if (!args.script.empty()) {
        // Read before the engine is built, so a wrong script path ends the program before a window
        // appears.
        const platform::FileRead read = platform::ReadWholeFile(args.script, platform::FileKinds::AlsoStreams, scriptText);
        if (read.result != platform::FileRead::Result::Ok) {
            err << "sorelume: cannot read script " << args.script << ": it " << read.why << "\n";
            return 2;
        }
    }

    platform::EngineOptions options;
    options.contentRoot = args.content;
    options.headless = args.headless;
    options.seed = args.seed;
    platform::Engine engine(options);
    // Added before the services are opened, so that their messages are printed too. The sink keeps
    // `out` by reference, and each line is flushed so that it shows at once.
    engine.GetLog().AddSink([&out](const platform::LogLine& line) {
        out << platform::LogLevelTag(line.level) << ' ' << line.text << '\n';
        out.flush();
    });
    for (auto& t : args.traces) engine.GetLog().EnableTrace(t);

    std::shared_ptr<platform::PreferencesStore> prefs;
    try {
        // A preview is no game: it keeps the player's save out of it.
        if (!args.panorama.empty()) {
            prefs = platform::MakeMemoryPreferences();
        } else {
            // A damaged store is set aside and the game goes on: the player reads where the copy is.
            prefs = platform::OpenSqlitePreferences(
                args.data, {}, [&engine](const std::string& message) { engine.GetLog().Error(message); });
        }
    } catch (const platform::PreferencesError& e) {
        // Without a store for the save the program does not start, unlike the device identifier
        // and the sound below, which it can do without.
        err << "sorelume: " << e.what() << "\n";
        return 2;
    }
    engine.SetService<platform::PreferencesStore>(prefs);
    if (!args.panorama.empty()) {
        // nor its device identifier
    } else if (auto device = platform::OpenDeviceId(args.data, error)) {
        engine.SetService<platform::DeviceId>(device);
    } else {
        // Only a warning: the run goes on with no DeviceId service set.
        err << "sorelume: " << error << "; no account can be made on the game server\n";
    }
    if (args.panorama.empty())
        engine.SetService<platform::DataFolder>(std::make_shared<platform::DataFolder>(platform::DataFolder{args.data}));
    platform::InstallHttpClient(engine);
    if (!args.apiUrl.empty())
        engine.SetService<ServerAddress>(std::make_shared<ServerAddress>(ServerAddress{args.apiUrl, args.apiCa}));

    // Declared after the engine so that it is destroyed before it. It stays null in a headless
    // run, and the code below uses that to tell the two ways of running apart.
    std::unique_ptr<desktop::Window> window;
    std::shared_ptr<platform::AudioBackend> audio;
    if (!args.headless) {
        window = std::make_unique<desktop::Window>(engine);
        auto opened = window->Open(error, args.window);
        // Kept apart from the other failures because only here is --headless the way out worth
        // naming.
        if (opened == desktop::Window::OpenResult::NoDisplay) {
            err << "sorelume: " << error << "; run with --headless to play without a window\n";
            return 2;
        }
        if (opened != desktop::Window::OpenResult::Ok) {
            err << "sorelume: " << error << "\n";
            return 2;
        }
        // A failure leaves `audio` null, and the silent backend below then fills the place, as it
        // does in a headless run.
        audio = window->OpenAudio(error);
        if (!audio) err << "sorelume: " << error << "; the game plays silent\n";
        if (args.script.empty()) {
            // A player at the window: links open in the browser. A script keeps the runner's stand-ins,
            // so no test starts a browser.
            engine.SetService<platform::UrlOpener>(std::make_shared<desktop::SdlUrlOpener>(engine.GetLog()));
            platform::InstallSharePlugin(
                engine, std::make_shared<platform::BrowserSharePlugin>(engine, share_settings::SharePages(engine)));
        }
    }
    if (!audio) {
        // Sounds keep their exact state and length but play nothing; --trace audio shows each call.
        audio = std::make_shared<platform::NullAudioBackend>();
    }
    // Placed after the fallback, so there is a backend to trace whichever one was chosen.
    platform::TraceAudioCalls(*audio, engine.GetLog());
    engine.SetService<platform::AudioBackend>(audio);
    engine.AddModule(std::make_unique<platform::AudioModule>());

    // The window's shape decides the screen there.
    if (!window) platform::World::Of(engine).SetScreenSize(args.screen);
    // The types come before any scene is built, because a scene's components are named by type in
    // the content.
    RegisterAllTypes(engine);
    if (args.demoTypes) demo::RegisterDemoTypes(engine.Types());
    // The runner listens to the log from its construction on. Errors logged while the first scene
    // loads therefore count for --strict, but those logged earlier, such as the notice of a
    // damaged store, do not.
    ScriptRunner runner(engine, out, args.fps);
    runner.SetStrict(args.strict);
    // Must come before the script is checked, since Check refuses every command that has not been
    // added.
    InstallRunnerCommands(engine, runner);

    std::vector<ScriptLine> lines;
    if (!args.script.empty()) {
        auto parsed = ParseScript(scriptText, error);
        if (!parsed) {
            err << "sorelume: " << args.script << ": " << error << "\n";
            return 2;
        }
        lines = std::move(*parsed);
        // The whole script is checked before a scene is loaded, so a mistyped last line is
        // reported without playing the lines before it.
        std::string why = runner.Check(lines);
        if (!why.empty()) {
            err << "sorelume: " << args.script << ": " << why << "\n";
            return 2;
        }
    }

    // Held at this level so that the template is still there while RunWindow plays the scene built
    // from it.
    std::unique_ptr<platform::Template> preview;
    if (!args.panorama.empty()) {
        preview = StartPanoramaPreview(engine, args.panorama, error);
        if (!preview) {
            err << "sorelume: " << error << "\n";
            return 2;
        }
        // The window exists here: --panorama counts as one of the window's own options, and
        // ParseArguments refuses those with --headless.
        return RunWindow(*window, runner, lines, args, err);
    }
    auto scenes = engine.BuildScenes();
    if (scenes.empty()) {
        err << "sorelume: the content has no scene to start (Scenes/build.json lists none)\n";
        return 2;
    }
    // The first scene of the list is the one the game starts with.
    if (!engine.LoadSceneNow(scenes.front())) {
        err << "sorelume: the first scene \"" << scenes.front() << "\" cannot be loaded\n";
        return 2;
    }
    if (window) return RunWindow(*window, runner, lines, args, err);
    // A headless run without lines has nothing that would end it, so it steps a single frame and
    // reports success. A script that yields no lines goes the same way and prints no [pass] line.
    if (lines.empty()) {
        runner.Frames(1);
        return 0;
    }
    return runner.Run(lines, args.script);
}

}  // namespace app
