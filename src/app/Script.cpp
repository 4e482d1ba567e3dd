/*
 * Turns script text into ScriptLine records in one pass over the characters, without knowing which
 * commands exist. Each line is cut into words; the first becomes the command and the rest its
 * arguments. The first malformed line ends the parse with nothing returned, so a caller gets the
 * whole script or none of it.
 */
#include "app/Script.h"

#include <sstream>

namespace app {

std::optional<std::vector<ScriptLine>> ParseScript(const std::string& text, std::string& error) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::vector<std::string> words;
        size_t i = 0;
        bool ok = true;
        while (i < raw.size()) {
            char c = raw[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // Reached only where a word would begin, so the '#' in a#b or inside quotes stays part
            // of the word.
            if (c == '#') break;
            std::string word;
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < raw.size()) {
                    char d = raw[i++];
                    // Escapes are tested before the closing quote, so \" does not end the word. A
                    // backslash before any other character is kept: "\d" gives both characters.
                    if (d == '\\' && i < raw.size() && (raw[i] == '"' || raw[i] == '\\')) {
                        word += raw[i++];
                    } else if (d == '\\' && i < raw.size() && (raw[i] == 'n' || raw[i] == 'r' || raw[i] == 't')) {
                        word += raw[i] == 'n' ? '\n' : raw[i] == 'r' ? '\r' : '\t';
                        ++i;
                    } else if (d == '"') {
                        closed = true;
                        break;
                    } else {
                        word += d;
                    }
                }
                if (!closed) {
                    error = "line " + std::to_string(number) + ": unclosed quote: " + raw;
                    ok = false;
                    break;
                }
                if (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') {
                    error = "line " + std::to_string(number) + ": text right after a closing quote: " + raw;
                    ok = false;
                    break;
                }
            } else {
                while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') word += raw[i++];
            }
            // Pushed even when empty, so "" counts as an argument.
            words.push_back(std::move(word));
        }
        if (!ok) return std::nullopt;
        // Blank and comment lines were counted above, so number still matches the script's own
        // lines.
        if (words.empty()) continue;
        ScriptLine line;
        line.number = number;
        line.command = words.front();
        line.args.assign(words.begin() + 1, words.end());
        line.text = raw;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace app
