#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
}

// The content check: loads every table, template and scene of a content folder and reports every
// reference that does not resolve, without running the game.
namespace check {

enum class Level { Warning, Error };

// One fault: the file (relative to the content folder), the place in it (a JSON pointer: "/list/12"
// is the table's 13th row) and what is wrong.
struct Finding {
    std::string file;
    std::string place;
    Level level = Level::Error;
    std::string what;
};

struct Report {
    std::vector<Finding> findings;  // sorted by file, place (numbers by value), level, text
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t files = 0;  // files read
};

// Checks the engine's content folder. The engine must have every content type registered (the
// template checks are the loader's own); it is left with the checked resources loaded.
Report CheckContent(platform::Engine& engine);

// "file:place: level: what" a line each, then the summary line.
void WriteText(const Report& report, std::ostream& out);
// {"findings": [{"file", "place", "level", "what"}], "errors", "warnings", "files"}.
void WriteJson(const Report& report, std::ostream& out);

// The `--check` command: checks, writes the report in `format` ("text" or "json") and returns the exit
// status (0 no errors, 1 errors).
int RunCheck(platform::Engine& engine, std::string_view format, std::ostream& out);

}  // namespace check
