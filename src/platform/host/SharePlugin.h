#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/scene/Handle.h"

namespace platform {

class Log;

enum class ShareService { Twitter, Line, Facebook };
enum class ShareResult { Success, NotAvailable, Error };

// "Twitter", "LINE", "Facebook": the names the log and the runner use.
std::string_view ShareServiceName(ShareService service);
// "success", "not available", "error".
std::string_view ShareResultName(ShareResult result);

// The text in double quotes with "\", '"', line feed, carriage return and tab written as a script writes
// them (\\ \" \n \r \t) and every other control byte or byte outside UTF-8 as \xNN: a post stays one
// line of the log, and a script can quote it back.
std::string QuoteShareText(std::string_view text);

// The host's share plugin: posts to Twitter (with a picture file or none, and a result), to LINE, and a
// message to a chosen service (Facebook). A Twitter result reaches the main thread at the start of a
// later step (ShareResultModule), never inside the call, and not at all once its owner is gone.
class SharePlugin {
public:
    using TwitterDone = std::function<void(ShareResult)>;
    virtual ~SharePlugin() = default;

    // `image`: a file's path, or empty for none.
    void PostTwitter(const std::string& message, const std::string& image, TwitterDone done,
                     Handle<Component> owner = {});
    virtual void PostLine(const std::string& message) = 0;
    virtual void PostMessage(ShareService service, const std::string& message) = 0;

    // Runs the Twitter results that came so far, oldest first (the engine's step does this at its start).
    void Deliver();
    size_t Pending() const;

protected:
    // What the host answered this post.
    virtual ShareResult Twitter(const std::string& message, const std::string& image) = 0;

private:
    struct Answer {
        TwitterDone done;
        Handle<Component> owner;
        ShareResult result;
    };
    mutable std::mutex mutex_;
    std::vector<Answer> answers_;
};

// The headless stand-in: a `share: SERVICE "TEXT" image=PATH|none` line per post (LINE and Facebook
// posts say image=none). Every Twitter post answers NextTwitterResult(), success unless set.
class LoggingSharePlugin : public SharePlugin {
public:
    explicit LoggingSharePlugin(Log& log) : log_(log) {}
    void PostLine(const std::string& message) override;
    void PostMessage(ShareService service, const std::string& message) override;
    void SetTwitterResult(ShareResult result) { next_ = result; }

    struct Post {
        ShareService service;
        std::string text, image;  // image empty: none
    };
    // The last post, if any: what `expect-share` compares.
    const Post* Last() const { return posts_ ? &last_ : nullptr; }

protected:
    ShareResult Twitter(const std::string& message, const std::string& image) override;

private:
    void Logged(ShareService service, const std::string& text, const std::string& image);
    Log& log_;
    ShareResult next_ = ShareResult::Success;
    Post last_{};
    size_t posts_ = 0;
};

// Keeps every post (tests); Twitter answers `twitterResult`.
class RecordingSharePlugin : public SharePlugin {
public:
    struct Post {
        ShareService service;
        std::string text, image;
    };
    std::vector<Post> posts;
    ShareResult twitterResult = ShareResult::Success;
    void PostLine(const std::string& message) override { posts.push_back({ShareService::Line, message, {}}); }
    void PostMessage(ShareService service, const std::string& message) override { posts.push_back({service, message, {}}); }

protected:
    ShareResult Twitter(const std::string& message, const std::string& image) override {
        posts.push_back({ShareService::Twitter, message, image});
        return twitterResult;
    }
};

// A computer has no Twitter or LINE app: Twitter answers "not available" (the game then opens the
// tweet-intent page itself), and LINE and Facebook posts open their share pages in the browser, the
// message as the page's query value. A page left empty is an error naming it, and nothing opens.
struct SharePages {
    std::string line, lineQuery;          // e.g. "https://line.example/share", "text"
    std::string facebook, facebookQuery;  // e.g. "https://facebook.example/sharer.php", "u"
};
class BrowserSharePlugin : public SharePlugin {
public:
    BrowserSharePlugin(Engine& engine, SharePages pages) : engine_(engine), pages_(std::move(pages)) {}
    void PostLine(const std::string& message) override;
    void PostMessage(ShareService service, const std::string& message) override;

protected:
    ShareResult Twitter(const std::string&, const std::string&) override { return ShareResult::NotAvailable; }

private:
    void Open(const char* setting, const std::string& page, const std::string& key, const std::string& message);
    Engine& engine_;
    SharePages pages_;
};

// Delivers the engine's SharePlugin's results at the start of each step.
class ShareResultModule : public EngineModule {
public:
    void BeginStep(Engine& engine, double dt) override;
};

// The plugin as the engine's SharePlugin, with its delivery (added once per engine).
void InstallSharePlugin(Engine& engine, std::shared_ptr<SharePlugin> plugin);

}  // namespace platform
