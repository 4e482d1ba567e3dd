#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/Engine.h"

namespace app {

// What a command did: go on, or stop the script with an exit status and a message.
struct CommandResult {
    int exitCode = 0;  // 0: go on; 1: an expectation failed; 2: the command cannot be carried out as written
    std::string message;
    static CommandResult Ok() { return {}; }
    static CommandResult Fail(std::string what) { return {1, std::move(what)}; }
};

// Runs headless scripts against an engine on the virtual clock.
class ScriptRunner {
public:
    using Handler = std::function<CommandResult(const ScriptLine&)>;

    ScriptRunner(platform::Engine& engine, std::ostream& out, double fps);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // A command with between minArgs and maxArgs arguments (maxArgs -1: any number). `check` may refuse
    // arguments when the script is read (before anything runs): return the reason, or the empty text.
    void AddCommand(std::string name, int minArgs, int maxArgs, Handler handler,
                    std::function<std::string(const ScriptLine&)> check = {});
    bool HasCommand(const std::string& name) const { return commands_.count(name) > 0; }

    // Checks every line; returns the empty text, or the reason naming the line.
    std::string Check(const std::vector<ScriptLine>& lines) const;
    // Runs the lines in order; returns the exit status (0, 1, or 2). A script that runs to its end
    // prints "[pass] NAME: N lines, M expectations met".
    int Run(const std::vector<ScriptLine>& lines, const std::string& scriptName);

    // Strict: an [error] log line fails the script at the line during which it was logged.
    void SetStrict(bool strict) { strict_ = strict; }

    // Runs after every frame the runner steps (the window draws it there); empty: none.
    void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

    // The most frames one command may run (what a frame count holds).
    static constexpr int64_t MAX_FRAMES = 2147483647;
    // Lines kept between two expect-logs; older ones are dropped (and counted), so a flood of lines
    // cannot take the memory.
    static constexpr std::size_t MAX_LOG_LINES = 10000;

    // Advances the virtual clock by whole frames.
    void Frames(int count);
    void Seconds(double seconds);
    double FrameTime() const { return 1.0 / fps_; }
    // The longest time one command may run: MAX_FRAMES frames.
    double MaxSeconds() const { return static_cast<double>(MAX_FRAMES) / fps_; }

    // Objects by slash path from a scene root, inactive ones included (a first part that names no root is
    // searched for at any depth).
    platform::SceneObject* Lookup(const std::string& path) const;

    platform::Engine& GetEngine() { return engine_; }
    std::ostream& Out() { return out_; }

    // Lines logged since the previous expect-log (the newest MAX_LOG_LINES of them).
    const std::deque<platform::LogLine>& LogSince() const { return log_; }

    // The save record's JSON text, when the game has one (dump-save, expect-save).
    std::function<std::optional<std::string>()> saveRecordText;

    // Where the pointer and key commands go when set: a front end's own event mapping (the window's),
    // so that a script meets what a player's mouse and keyboard meet. Unset: the input module itself.
    struct InputRoute {
        enum class Pointer { Press, Move, Release };
        std::function<void(Pointer, glm::vec2 point)> pointer;
        std::function<void(const std::string& key, bool down)> key;
    };
    InputRoute inputRoute;

private:
    struct Command {
        int minArgs;
        int maxArgs;
        Handler handler;
        std::function<std::string(const ScriptLine&)> check;
    };
    void AddBuiltins();
    void DumpTree(platform::SceneObject& object, int depth, bool withFields);
    std::string DroppedLines() const;

    platform::Engine& engine_;
    std::ostream& out_;
    double fps_;
    std::map<std::string, Command> commands_;
    std::deque<platform::LogLine> log_;
    std::size_t droppedLines_ = 0;  // older lines since the previous expect-log that log_ no longer holds
    std::optional<std::string> firstError_;  // the first [error] line not yet reported
    bool strict_ = false;
    int sinkId_ = 0;
    std::function<void()> frameHook_;
};

// Sets up the runner's extra commands that belong to facilities beyond the core (input, game …).
using RunnerExtension = std::function<void(platform::Engine&, ScriptRunner&)>;

// The whole program: parses the command line, builds the engine and the game, runs. Returns the exit status.
int RunProgram(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace app
