/*
 * Adds script commands that choose the result a logging share plugin gives, compare its last post
 * with the expected one, and check that a picture in the data folder decodes. Each command comes
 * as a pair: a check that refuses bad arguments when the script is read, and a handler that runs
 * later and relies on that check. Handlers fetch their services from the engine on each run, so
 * the engine must outlive the runner's use of them. A missing service that a command cannot do
 * without gives status 2, an unmet expectation status 1.
 */
#include "app/ShareCommands.h"

#include <stb/stb_image.h>

#include <charconv>
#include <filesystem>

#include "app/Runner.h"
#include "platform/host/DataFolder.h"
#include "platform/host/SharePlugin.h"

namespace app {

namespace {

// The words a script may write, matched exactly and with case: "line" is not "LINE". Names lists
// them in this order in the refusal messages.
const std::pair<const char*, platform::ShareResult> RESULTS[] = {{"success", platform::ShareResult::Success},
                                                                 {"not-available", platform::ShareResult::NotAvailable},
                                                                 {"error", platform::ShareResult::Error}};
const std::pair<const char*, platform::ShareService> SERVICES[] = {{"Twitter", platform::ShareService::Twitter},
                                                                   {"LINE", platform::ShareService::Line},
                                                                   {"Facebook", platform::ShareService::Facebook}};

// The result points into the table itself, so it stays valid; null means the word is unknown.
template <class T, size_t N>
const T* Find(const std::pair<const char*, T> (&table)[N], const std::string& word) {
    for (auto& [name, value] : table)
        if (word == name) return &value;
    return nullptr;
}

template <class T, size_t N>
std::string Names(const std::pair<const char*, T> (&table)[N]) {
    std::string out;
    for (auto& [name, value] : table) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// "WxH" of whole numbers from 1 to 65535.
bool ReadSize(const std::string& text, int& w, int& h) {
    // The first 'x' splits the text, so in "12x34x5" the second half is "34x5" and is refused, as
    // from_chars stops before its end.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view s, int& v) {
        // Five digits are enough for 65535 and cannot overflow an int; 70000 passes here and is
        // refused by the range below. Signs fail too: "-5" parses but is less than 1.
        if (s.empty() || s.front() == '0' || s.size() > 5) return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && end == s.data() + s.size() && v >= 1 && v <= 65535;
    };
    return whole(std::string_view(text).substr(0, x), w) && whole(std::string_view(text).substr(x + 1), h);
}

// Null both when the engine has no share plugin and when the plugin is of another class; the
// handlers treat the two alike.
platform::LoggingSharePlugin* Logging(platform::Engine& engine) {
    return dynamic_cast<platform::LoggingSharePlugin*>(engine.GetService<platform::SharePlugin>());
}

}  // namespace

void InstallShareCommands(platform::Engine& engine, ScriptRunner& runner) {
    runner.AddCommand(
        "share-result", 1, 1,
        [&engine](const ScriptLine& l) {
            platform::LoggingSharePlugin* plugin = Logging(engine);
            if (!plugin) return CommandResult{2, "the share plugin is not the runner's stand-in"};
            // Find cannot return null here, because the check below has already refused unknown
            // words.
            plugin->SetTwitterResult(*Find(RESULTS, l.args[0]));
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            return Find(RESULTS, l.args[0]) ? std::string() : "share-result takes one of " + Names(RESULTS);
        });

    runner.AddCommand(
        "expect-share", 2, 3,
        [&engine](const ScriptLine& l) {
            platform::LoggingSharePlugin* plugin = Logging(engine);
            if (!plugin) return CommandResult{2, "the share plugin is not the runner's stand-in"};
            const platform::LoggingSharePlugin::Post* last = plugin->Last();
            if (!last) return CommandResult::Fail("nothing has been shared");
            // "none" becomes the empty text, which is how a post without an image compares. A
            // missing third argument gives the same empty text, but the comparison below then
            // skips the image.
            std::string image = l.args.size() > 2 && l.args[2] != "none" ? l.args[2] : "";
            // A bare file name is the data folder's: scripts do not know where that lies.
            if (!image.empty() && image.find('/') == std::string::npos)
                if (const platform::DataFolder* folder = engine.GetService<platform::DataFolder>())
                    image = (folder->path / image).string();
            const platform::ShareService service = *Find(SERVICES, l.args[0]);
            // With two arguments any image is accepted; with "none" the post must have no image.
            if (last->service == service && last->text == l.args[1] && (l.args.size() < 3 || last->image == image))
                return CommandResult::Ok();
            return CommandResult::Fail("the last post is " + std::string(platform::ShareServiceName(last->service)) +
                                       " " + platform::QuoteShareText(last->text) +
                                       " image=" + (last->image.empty() ? std::string("none") : last->image));
        },
        [](const ScriptLine& l) {
            return Find(SERVICES, l.args[0]) ? std::string() : "expect-share takes a service: " + Names(SERVICES);
        });

    runner.AddCommand(
        "expect-data-file", 1, 2,
        [&engine](const ScriptLine& l) {
            const platform::DataFolder* folder = engine.GetService<platform::DataFolder>();
            if (!folder) return CommandResult{2, "the game has no data folder"};
            const std::filesystem::path file = folder->path / l.args[0];
            int w = 0, h = 0, n = 0;
            // Decodes the pixels as three channels, though only the width and height are used
            // afterwards: a file that exists but does not decode must fail. The pixels can
            // therefore be freed at once.
            stbi_uc* px = stbi_load(file.c_str(), &w, &h, &n, 3);
            if (!px) return CommandResult::Fail(l.args[0] + " in the data folder is no picture that decodes");
            stbi_image_free(px);
            int wantW = 0, wantH = 0;
            // ReadSize fills the wanted size here; without a second argument any size passes. If
            // 640x480 is wanted and the picture is 320x480, the command fails and reports 320x480.
            if (l.args.size() > 1 && ReadSize(l.args[1], wantW, wantH) && (w != wantW || h != wantH))
                return CommandResult::Fail(l.args[0] + " is " + std::to_string(w) + "x" + std::to_string(h));
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            const std::string& name = l.args[0];
            // Joining a path that begins with '/' would replace the data folder instead of
            // extending it, and ".." would name its parent.
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
                return std::string("expect-data-file takes a file name of the data folder, without folders");
            int w = 0, h = 0;
            // The numbers read here are dropped; only the form matters, and the handler reads them
            // again.
            if (l.args.size() > 1 && !ReadSize(l.args[1], w, h)) return std::string("expect-data-file: the size is WxH");
            return std::string();
        });
}

}  // namespace app
