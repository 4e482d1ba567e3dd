/*
 * Plays test scripts against the engine on a virtual clock. Every command is an entry with
 * argument limits, a handler and an optional check; Check goes over all lines before anything
 * runs, and Run then calls the handlers in order and stops at the first failure. The handlers lean
 * on this and unwrap parsed arguments without testing them, so Run may only be given lines that
 * passed Check. Log lines come in through a sink while frames are stepped and wait in a bounded
 * queue for the log expectations. Code 2 marks a command the script got wrong, as opposed to an
 * expectation that was not met.
 */
#include "app/Runner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>

#include "app/Numbers.h"
#include "platform/scene/Inspect.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Transform.h"

namespace app {

using platform::SceneObject;

namespace {

// Scripts compare reals to this: what a frame's arithmetic and a text's digits can miss by.
constexpr double FIELD_TOLERANCE = 1e-4;

// Arrays are compared element by element with the same rule, so the numbers of a vector get the
// tolerance too: 0.30001 matches 0.3, 0.301 does not. Everything else, including numbers inside a
// JSON object, must be equal exactly.
bool SameFieldValue(const nlohmann::json& have, const nlohmann::json& want) {
    if (have.is_number() && want.is_number())
        return std::abs(have.get<double>() - want.get<double>()) <= FIELD_TOLERANCE;
    if (have.is_array() && want.is_array()) {
        if (have.size() != want.size()) return false;
        for (std::size_t i = 0; i < have.size(); ++i)
            if (!SameFieldValue(have[i], want[i])) return false;
        return true;
    }
    return have == want;
}

std::string Shown(const nlohmann::json& value) {
    // By default dump throws on text that is not valid UTF-8. Replacing the bad bytes keeps a dump
    // or a failure message from ending the run.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// + 0.0f turns the -0 that Euler angles come out with into 0.
nlohmann::json Vec3Json(const glm::vec3& v) { return {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}; }

// "TYPE.MEMBER" of `call` and `expect-field`, split at its dot; nothing when either side is empty.
std::optional<std::pair<std::string, std::string>> SplitTypeMember(const std::string& text) {
    // Only the first dot splits: "A.b.c" is type "A" and member "b.c".
    auto dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return std::nullopt;
    return std::pair{text.substr(0, dot), text.substr(dot + 1)};
}

// Leaves `out` untouched when the text is neither word, which is why the callers give it a value
// first.
bool ParseBool(const std::string& text, bool& out) {
    if (text == "true") {
        out = true;
        return true;
    }
    if (text == "false") {
        out = false;
        return true;
    }
    return false;
}

// The check of a line whose second argument is true or false.
std::string SecondIsTrueOrFalse(const ScriptLine& l) {
    bool b;
    return ParseBool(l.args[1], b) ? std::string() : std::string("expected true or false");
}

// The transform's fields as content writes them (local; rotation as Euler degrees).
const std::vector<std::pair<std::string, nlohmann::json (*)(const platform::Transform&)>>& TransformFields() {
    // DumpTree prints the fields in this order, and expect-field finds them here by name, so one
    // entry serves both commands.
    static const std::vector<std::pair<std::string, nlohmann::json (*)(const platform::Transform&)>> fields = {
        {"position", [](const platform::Transform& t) { return Vec3Json(t.localPosition); }},
        {"rotation", [](const platform::Transform& t) { return Vec3Json(t.LocalEulerAngles()); }},
        {"scale", [](const platform::Transform& t) { return Vec3Json(t.localScale); }},
    };
    return fields;
}

}  // namespace

ScriptRunner::ScriptRunner(platform::Engine& engine, std::ostream& out, double fps)
    : engine_(engine), out_(out), fps_(fps) {
    sinkId_ = engine_.GetLog().AddSink([this](const platform::LogLine& line) {
        // Trace lines are not kept, so switching on --trace cannot change what the log
        // expectations see.
        if (line.level == platform::LogLevel::Trace) return;
        // A full queue loses its oldest line for each new one. The loss is counted because
        // expect-no-log cannot vouch for lines it no longer has.
        if (log_.size() == MAX_LOG_LINES) {
            log_.pop_front();
            ++droppedLines_;
        }
        log_.push_back(line);
        // Kept apart from the queue, so neither a dropped line nor an expect-log that consumes
        // lines can hide the first error from --strict.
        if (line.level == platform::LogLevel::Error && !firstError_) firstError_ = line.text;
    });
    AddBuiltins();
}

// The sink holds `this`, so it must be off the engine's log before the runner is gone. The engine
// therefore has to outlive the runner.
ScriptRunner::~ScriptRunner() { engine_.GetLog().RemoveSink(sinkId_); }

// Adding a name that is already there replaces the earlier command. Commands have to be added
// before Check, which refuses unknown names.
void ScriptRunner::AddCommand(std::string name, int minArgs, int maxArgs, Handler handler,
                              std::function<std::string(const ScriptLine&)> check) {
    commands_[std::move(name)] = Command{minArgs, maxArgs, std::move(handler), std::move(check)};
}

// Returns the first fault with its line number, or an empty text when every line may be run.
// Nothing is executed, so what depends on the scene, such as whether an object exists, is left to
// the handlers.
std::string ScriptRunner::Check(const std::vector<ScriptLine>& lines) const {
    for (auto& line : lines) {
        auto it = commands_.find(line.command);
        std::string where = "line " + std::to_string(line.number) + ": ";
        if (it == commands_.end()) return where + "unknown command \"" + line.command + "\": " + line.text;
        int n = static_cast<int>(line.args.size());
        const Command& c = it->second;
        // A negative maximum means no upper limit: "random" with 1 and -1 is reported as "at least
        // 1", "spawn" with 1 and 3 as "1 to 3".
        if (n < c.minArgs || (c.maxArgs >= 0 && n > c.maxArgs))
            return where + line.command + " takes " +
                   (c.minArgs == c.maxArgs ? std::to_string(c.minArgs)
                    : c.maxArgs < 0        ? "at least " + std::to_string(c.minArgs)
                                           : std::to_string(c.minArgs) + " to " + std::to_string(c.maxArgs)) +
                   " argument(s): " + line.text;
        // Runs after the count was found good, so a command's own check may index the arguments
        // its minimum guarantees.
        if (c.check) {
            std::string why = c.check(line);
            if (!why.empty()) return where + line.command + ": " + why + ": " + line.text;
        }
    }
    return {};
}

// Returns 0 when all lines passed, else the code of the line that stopped the script; the program
// exits with it.
int ScriptRunner::Run(const std::vector<ScriptLine>& lines, const std::string& scriptName) {
    auto fail = [&](const std::string& where, const std::string& why) {
        out_ << "[fail] " << scriptName << ":" << where << ": " << why << "\n";
        out_.flush();
    };
    // What went wrong while the first scene loaded, before any line ran.
    if (strict_ && firstError_) {
        fail("0: before the first line", "error logged: " + *firstError_);
        return 1;
    }
    int expectations = 0;
    for (auto& line : lines) {
        // A name that was never added would make at() throw; Check has refused such lines
        // beforehand.
        CommandResult r = commands_.at(line.command).handler(line);
        if (r.exitCode != 0) {
            fail(std::to_string(line.number) + ": " + line.text, r.message);
            return r.exitCode;
        }
        // Looked at after each line, so the error is reported with the line during which it was
        // logged. If that line failed by itself, its own message has already been given instead.
        if (strict_ && firstError_) {
            fail(std::to_string(line.number) + ": " + line.text, "error logged: " + *firstError_);
            return 1;
        }
        // Counts the names that begin with "expect-", wherever they were added, so a new
        // expectation needs that prefix to appear in the total.
        if (line.command.rfind("expect-", 0) == 0) ++expectations;
    }
    out_ << "[pass] " << scriptName << ": " << lines.size() << " lines, " << expectations << " expectations met\n";
    out_.flush();
    return 0;
}

std::string ScriptRunner::DroppedLines() const {
    return std::to_string(droppedLines_) + " earlier lines since the previous expect-log were dropped: the runner keeps the last " +
           std::to_string(MAX_LOG_LINES);
}

void ScriptRunner::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // The engine moves first and the hook follows, so a hook that draws shows the state this
        // step produced. Each step has the same length, however long the drawing takes.
        engine_.Step(1.0 / fps_);
        if (frameHook_) frameHook_();
    }
}

// Time is rounded to whole frames: at 60 fps, 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1, and
// 0.005 s is 0.3 and becomes none.
void ScriptRunner::Seconds(double seconds) { Frames(static_cast<int>(std::llround(seconds * fps_))); }

// Finds the object at a path whose first part is an object's name and whose remainder is a path
// below it. Roots are tried first, then objects at any depth, so "A/B" also finds a B below an A
// that is itself nested. Returns null when nothing fits.
SceneObject* ScriptRunner::Lookup(const std::string& path) const {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    // For a path without a slash this is empty, and FindChild is relied on to answer that with the
    // object itself.
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    for (SceneObject* r : engine_.Roots())
        if (r->Name() == first)
            if (SceneObject* o = r->FindChild(rest)) return o;
    // Among nested objects the first match of the walk is kept. The walk itself goes on to the
    // end, but the test of `found` keeps later matches from replacing it.
    SceneObject* found = nullptr;
    engine_.ForEachObject([&](SceneObject& o) {
        if (!found && o.Name() == first) found = o.FindChild(rest);
    });
    return found;
}

// Writes one line for each object and then its children, indented by two more blanks for each
// level. The caller flushes the output.
void ScriptRunner::DumpTree(SceneObject& object, int depth, bool withFields) {
    out_ << std::string(depth * 2, ' ') << object.Name() << (object.ActiveSelf() ? "" : " (inactive)");
    for (auto& c : object.Components()) {
        out_ << " [" << (c->Type() ? c->Type()->name : std::string("?"));
        if (!c->Enabled()) out_ << " disabled";
        // Whether a component shows text or describes itself is asked by cast, since a component
        // of any type may offer either.
        if (auto* t = dynamic_cast<const platform::TextElement*>(c.get()))
            out_ << " text=" << nlohmann::json(t->DisplayedText()).dump();
        if (auto* i = dynamic_cast<const platform::Inspectable*>(c.get())) {
            std::string s = i->Inspect();
            if (!s.empty()) out_ << " " << s;
        }
        // Fields without a reader are left out here; expect-field refuses them by name.
        if (withFields && c->Type())
            for (const auto& field : c->Type()->fields)
                if (field.read) out_ << " " << field.name << "=" << Shown(field.read(*c));
        out_ << "]";
    }
    // The transform is not reached through the components above, so its fields are added under a
    // heading of their own.
    if (withFields) {
        out_ << " [Transform";
        for (const auto& [name, read] : TransformFields()) out_ << " " << name << "=" << Shown(read(object.GetTransform()));
        out_ << "]";
    }
    out_ << "\n";
    for (auto* child : object.Children())
        if (!child->IsDestroying()) DumpTree(*child, depth + 1, withFields);
}

// The handlers capture `this`, so they are valid only as long as the runner. Where a command has a
// check, handler and check read the same argument in the same way, and a change to one needs the
// same change in the other.
void ScriptRunner::AddBuiltins() {
    AddCommand(
        "wait", 1, 1,
        [this](const ScriptLine& l) {
            // The value is unwrapped untested because the check below has read the same text with
            // the same limits.
            Seconds(*ReadReal(l.args[0], 0, MaxSeconds()).value);
            return CommandResult::Ok();
        },
        [this](const ScriptLine& l) { return ReadReal(l.args[0], 0, MaxSeconds()).error; });
    AddCommand(
        "frames", 1, 1,
        [this](const ScriptLine& l) {
            Frames(static_cast<int>(*ReadWhole(l.args[0], 0, MAX_FRAMES).value));
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) { return ReadWhole(l.args[0], 0, MAX_FRAMES).error; });
    AddCommand("pause", 0, 0, [this](const ScriptLine&) {
        engine_.SetApplicationPaused(true);
        return CommandResult::Ok();
    });
    AddCommand("resume", 0, 0, [this](const ScriptLine&) {
        engine_.SetApplicationPaused(false);
        return CommandResult::Ok();
    });
    AddCommand(
        "call", 2, 3,
        [this](const ScriptLine& l) {
            SceneObject* o = Lookup(l.args[0]);
            if (!o) return CommandResult::Fail("no object at " + l.args[0]);
            const auto member = *SplitTypeMember(l.args[1]);
            const std::string &type = member.first, &method = member.second;
            platform::Component* c = o->GetComponentByType(type);
            if (!c) return CommandResult::Fail(l.args[0] + " has no " + type + " component");
            const platform::MethodInfo* m = c->Type()->FindMethod(method);
            // A missing object or component is an expectation the scene did not meet, but a method
            // the type does not have is a mistake in the script, hence code 2.
            if (!m) return CommandResult{2, type + " has no method " + method};
            platform::Value arg = l.args.size() > 2 ? platform::Value(l.args[2]) : platform::Value();
            // A number for the method is read as every number of a script is.
            if (l.args.size() > 2 && m->param == platform::ValueKind::Int) {
                // The kind of the parameter is known only once the component is found, so a bad
                // number is refused here, while the script runs, and not by Check.
                const NumberRead<int64_t> n =
                    ReadWhole(l.args[2], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                if (!n.value) return CommandResult{2, method + " takes a whole number: " + n.error};
                arg = platform::Value(static_cast<int>(*n.value));
            } else if (l.args.size() > 2 && m->param == platform::ValueKind::Real) {
                // Methods keep reals in single precision.
                const NumberRead<double> r = ReadReal(l.args[2], -std::numeric_limits<float>::max(),
                                                      std::numeric_limits<float>::max());
                if (!r.value) return CommandResult{2, method + " takes a number: " + r.error};
                arg = platform::Value(*r.value);
            }
            // An empty text means the call was made; otherwise it is the reason for the refusal.
            std::string err = platform::Registry::Call(*c, *m, arg);
            if (!err.empty()) return CommandResult{2, err};
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            return SplitTypeMember(l.args[1]) ? std::string() : std::string("the second argument is TYPE.METHOD");
        });
    AddCommand(
        "set-date", 1, 2,
        [this](const ScriptLine& l) {
            // The date and the time of day arrive as two arguments and are joined by a blank
            // again, exactly as the check below joins them.
            std::string text = l.args[0] + (l.args.size() > 1 ? " " + l.args[1] : "");
            engine_.Time().SetLocalNow(*platform::DateTime::ParseIso(text));
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            std::string text = l.args[0] + (l.args.size() > 1 ? " " + l.args[1] : "");
            return platform::DateTime::ParseIso(text) ? std::string() : "expected YYYY-MM-DD [HH:MM:SS]";
        });
    AddCommand(
        "random", 1, -1,
        [this](const ScriptLine& l) {
            std::vector<double> values;
            for (auto& a : l.args) values.push_back(*ReadReal(a, 0, 1).value);
            // The values are handed over together and in the order written.
            engine_.Rng().PushNext(values);
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            for (auto& a : l.args) {
                const NumberRead<double> v = ReadReal(a, 0, 1);
                if (!v.value) return v.error;
                // ReadReal's limits include both ends, so exactly 1 gets through it and has to be
                // refused here.
                if (*v.value >= 1) return "random values lie in [0, 1): " + a;
            }
            return std::string();
        });
    AddCommand("expect-log", 1, 1, [this](const ScriptLine& l) {
        // The next window starts right after the matching line, so lines of one frame can be expected in turn.
        for (size_t i = 0; i < log_.size(); ++i)
            if (log_[i].text.find(l.args[0]) != std::string::npos) {
                log_.erase(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                // The dropped lines were older than the match, so they do not belong to the window
                // that starts now.
                droppedLines_ = 0;
                return CommandResult::Ok();
            }
        std::string seen;
        if (droppedLines_ > 0) seen += "\n  (" + DroppedLines() + ")";
        for (auto& line : log_) seen += "\n  " + std::string(platform::LogLevelTag(line.level)) + " " + line.text;
        return CommandResult::Fail("no log line contains \"" + l.args[0] + "\"; since the previous expect-log:" +
                                   (seen.empty() ? std::string(" nothing") : seen));
    });
    AddCommand("expect-no-log", 1, 1, [this](const ScriptLine& l) {
        // Only the lines since the last matching expect-log are held, so that is the span this
        // command speaks for. It removes nothing, and several can follow each other on the same
        // lines.
        for (auto& line : log_)
            if (line.text.find(l.args[0]) != std::string::npos)
                return CommandResult::Fail("logged: " + std::string(platform::LogLevelTag(line.level)) + " " + line.text);
        // What is no longer held may have held it.
        if (droppedLines_ > 0) return CommandResult::Fail("cannot tell: " + DroppedLines());
        return CommandResult::Ok();
    });
    AddCommand(
        "expect-active", 2, 2,
        [this](const ScriptLine& l) {
            bool want = false;
            ParseBool(l.args[1], want);
            SceneObject* o = Lookup(l.args[0]);
            // An object that does not exist counts as inactive, so "expect-active PATH false" also
            // passes when nothing is at the path.
            bool active = o && o->ActiveInHierarchy();
            if (active == want) return CommandResult::Ok();
            return CommandResult::Fail(!o ? "no object at " + l.args[0]
                                          : l.args[0] + " is " + (active ? "active" : "inactive"));
        },
        SecondIsTrueOrFalse);
    AddCommand(
        "set-active", 2, 2,
        [this](const ScriptLine& l) {
            SceneObject* o = Lookup(l.args[0]);
            // Unlike expect-active, a missing object is a failure here, since there is nothing to
            // switch.
            if (!o) return CommandResult::Fail("no object at " + l.args[0]);
            bool active = false;
            ParseBool(l.args[1], active);
            o->SetActive(active);
            return CommandResult::Ok();
        },
        SecondIsTrueOrFalse);
    AddCommand("expect-text", 2, 2, [this](const ScriptLine& l) {
        SceneObject* o = Lookup(l.args[0]);
        if (!o) return CommandResult::Fail("no object at " + l.args[0]);
        const platform::TextElement* text = nullptr;
        // The first component that shows text decides; any further ones on the object are not
        // compared.
        for (auto& c : o->Components())
            if ((text = dynamic_cast<const platform::TextElement*>(c.get()))) break;
        if (!text) return CommandResult::Fail(l.args[0] + " has no text element");
        if (text->DisplayedText() == l.args[1]) return CommandResult::Ok();
        return CommandResult::Fail("shows " + nlohmann::json(text->DisplayedText()).dump());
    });
    AddCommand("spawn", 1, 3, [this](const ScriptLine& l) {
        SceneObject* parent = nullptr;
        // An empty second argument means no parent, which lets a script give the third argument
        // for an object at the top.
        if (l.args.size() > 1 && !l.args[1].empty()) {
            parent = Lookup(l.args[1]);
            if (!parent) return CommandResult::Fail("no object at " + l.args[1]);
        }
        auto made = engine_.Instantiate(l.args[0], parent, true, l.args.size() > 2 ? l.args[2] : "");
        if (!made) return CommandResult::Fail("template " + l.args[0] + " cannot be instantiated (see the log)");
        return CommandResult::Ok();
    });
    AddCommand("dump-tree", 0, 2, [this](const ScriptLine& l) {
        std::vector<std::string> args = l.args;
        // Works on a copy with the flag taken out, so --fields may stand before or after the path.
        bool withFields = std::erase(args, "--fields") > 0;
        // Two arguments pass the count of the command even when neither is --fields, so that case
        // has to be caught here.
        if (args.size() > 1) return CommandResult{2, "dump-tree takes [--fields] [PATH]"};
        if (!args.empty()) {
            SceneObject* o = Lookup(args[0]);
            if (!o) return CommandResult::Fail("no object at " + args[0]);
            DumpTree(*o, 0, withFields);
        } else {
            for (SceneObject* r : engine_.Roots()) DumpTree(*r, 0, withFields);
        }
        out_.flush();
        return CommandResult::Ok();
    });
    AddCommand(
        "expect-field", 3, 3,
        [this](const ScriptLine& l) {
            SceneObject* o = Lookup(l.args[0]);
            if (!o) return CommandResult::Fail("no object at " + l.args[0]);
            const auto member = *SplitTypeMember(l.args[1]);
            const std::string &type = member.first, &name = member.second;
            nlohmann::json have;
            // The transform is answered from the table of its fields, before any component is
            // looked up by that type name.
            if (type == "Transform") {
                auto field = std::find_if(TransformFields().begin(), TransformFields().end(),
                                          [&](const auto& f) { return f.first == name; });
                if (field == TransformFields().end())
                    return CommandResult{2, "Transform has position, rotation and scale, not " + name};
                have = field->second(o->GetTransform());
            } else {
                platform::Component* c = o->GetComponentByType(type);
                if (!c) return CommandResult::Fail(l.args[0] + " has no " + type + " component");
                const platform::FieldInfo* field = c->Type()->FindField(name);
                if (!field) return CommandResult{2, type + " has no field " + name};
                if (!field->read) return CommandResult{2, type + "." + name + " cannot be read by scripts"};
                have = field->read(*c);
            }
            // With exceptions switched off, text that is not JSON gives a discarded value instead
            // of throwing.
            nlohmann::json want = nlohmann::json::parse(l.args[2], nullptr, false);
            // The expected value may be JSON or bare text: abc is not JSON but still matches a
            // field holding the string "abc", and 5 matches both the number 5 and the string "5".
            bool same = (!want.is_discarded() && SameFieldValue(have, want)) ||
                        (have.is_string() && have.get<std::string>() == l.args[2]);
            if (same) return CommandResult::Ok();
            return CommandResult::Fail(l.args[0] + " " + l.args[1] + " is " + Shown(have));
        },
        [](const ScriptLine& l) -> std::string {
            if (!SplitTypeMember(l.args[1])) return "TYPE.FIELD expected, not " + l.args[1];
            return {};
        });
    AddCommand("dump-save", 0, 0, [this](const ScriptLine&) {
        // The function may be unset; that is reported in the same way as a record that is not
        // there.
        auto text = saveRecordText ? saveRecordText() : std::nullopt;
        if (!text) return CommandResult::Fail("there is no save record (nothing is stored under \"GameData\")");
        out_ << *text << "\n";
        out_.flush();
        return CommandResult::Ok();
    });
    AddCommand("expect-save", 2, 2, [this](const ScriptLine& l) {
        auto text = saveRecordText ? saveRecordText() : std::nullopt;
        if (!text) return CommandResult::Fail("there is no save record (nothing is stored under \"GameData\")");
        nlohmann::json record = nlohmann::json::parse(*text, nullptr, false);
        if (record.is_discarded()) return CommandResult::Fail("the save record is not JSON: " + *text);
        nlohmann::json::json_pointer pointer;
        // The constructor throws on a malformed pointer, for instance one that does not begin with
        // "/". This is a mistake in the script, so it gives code 2.
        try {
            pointer = nlohmann::json::json_pointer(l.args[0]);
        } catch (const std::exception& e) {
            return CommandResult{2, std::string("not a JSON pointer: ") + e.what()};
        }
        // Asked first because at() would throw on a path the record does not have.
        if (!record.contains(pointer)) return CommandResult::Fail("the save record has nothing at " + l.args[0]);
        const nlohmann::json& have = record.at(pointer);
        nlohmann::json want = nlohmann::json::parse(l.args[1], nullptr, false);
        // Numbers must be equal exactly here, without the tolerance that expect-field grants. As
        // there, bare text also matches a stored string.
        bool same = (!want.is_discarded() && have == want) || (have.is_string() && have.get<std::string>() == l.args[1]);
        if (same) return CommandResult::Ok();
        return CommandResult::Fail("the save record has " + have.dump() + " at " + l.args[0]);
    });
}

}  // namespace app
