#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// One command line of a headless script.
struct ScriptLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
    std::string text;  // the line as written, for messages
};

// Splits a script into command lines: one command a line, "#" starts a comment, arguments separated by
// blanks, an argument may be quoted ("a b", with \" and \\ inside). Returns nothing and sets error on a
// malformed line.
std::optional<std::vector<ScriptLine>> ParseScript(const std::string& text, std::string& error);

}  // namespace app
