/*
 * Sends share posts to a plugin and brings Twitter results back on a later step. PostTwitter asks
 * the concrete plugin at once but queues the answer, and ShareResultModule calls Deliver at the
 * start of a step to run the callbacks. LINE and Facebook posts have no result. One implementation
 * here logs the posts, the other opens share pages through OpenURL.
 */
#include "platform/host/SharePlugin.h"

#include "platform/host/UrlOpener.h"
#include "platform/log/Log.h"

namespace platform {

std::string_view ShareServiceName(ShareService service) {
    switch (service) {
        case ShareService::Twitter: return "Twitter";
        case ShareService::Line: return "LINE";
        case ShareService::Facebook: return "Facebook";
    }
    return "?";
}

std::string_view ShareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Success: return "success";
        case ShareResult::NotAvailable: return "not available";
        case ShareResult::Error: return "error";
    }
    return "?";
}

std::string QuoteShareText(std::string_view text) {
    std::string plain;
    plain.reserve(text.size() + 2);
    plain += '"';
    for (char c : text) {
        switch (c) {
            // Backslashes are escaped too, so a typed backslash followed by n comes out as \\n and
            // stays distinct from a line feed, written \n.
            case '\\': plain += "\\\\"; break;
            case '"': plain += "\\\""; break;
            case '\n': plain += "\\n"; break;
            case '\r': plain += "\\r"; break;
            case '\t': plain += "\\t"; break;
            default: plain += c;
        }
    }
    plain += '"';
    return EscapeForLog(plain);  // what is left: other control bytes and broken UTF-8
}

void SharePlugin::PostTwitter(const std::string& message, const std::string& image, TwitterDone done,
                              Handle<Component> owner) {
    // Runs before the lock is taken, so a plugin's own work does not hold up other users of the
    // queue.
    ShareResult result = Twitter(message, image);
    // Without a callback nothing is queued, so such a post does not show in Pending.
    if (!done) return;
    std::lock_guard lock(mutex_);
    answers_.push_back({std::move(done), owner, result});
}

void SharePlugin::Deliver() {
    std::vector<Answer> ready;
    {
        std::lock_guard lock(mutex_);
        // The callbacks run on a private list with the mutex free. A callback may therefore post
        // again; that answer goes into the now empty queue and waits for the next Deliver.
        ready.swap(answers_);
    }
    for (Answer& a : ready) {
        // A null handle means the post was made without an owner, and its callback runs
        // regardless. A handle that was set but no longer resolves drops the answer.
        if (!a.owner.IsNull() && !a.owner.Get()) continue;  // the popup that asked is gone
        a.done(a.result);
    }
}

size_t SharePlugin::Pending() const {
    std::lock_guard lock(mutex_);
    return answers_.size();
}

void LoggingSharePlugin::Logged(ShareService service, const std::string& text, const std::string& image) {
    last_ = {service, text, image};
    // A nonzero count is what makes Last return the stored post.
    ++posts_;
    log_.Info("share: " + std::string(ShareServiceName(service)) + " " + QuoteShareText(text) +
              " image=" + (image.empty() ? std::string("none") : image));
}

ShareResult LoggingSharePlugin::Twitter(const std::string& message, const std::string& image) {
    Logged(ShareService::Twitter, message, image);
    return next_;
}

void LoggingSharePlugin::PostLine(const std::string& message) { Logged(ShareService::Line, message, {}); }

void LoggingSharePlugin::PostMessage(ShareService service, const std::string& message) { Logged(service, message, {}); }

void BrowserSharePlugin::Open(const char* setting, const std::string& page, const std::string& key,
                              const std::string& message) {
    if (page.empty() || key.empty()) {
        engine_.GetLog().Error(std::string("Settings.json: no \"") + setting + "\" set: nothing is shared");
        return;
    }
    OpenURL(engine_, WithQueryValue(page, key, message));
}

void BrowserSharePlugin::PostLine(const std::string& message) {
    Open("line_share_page", pages_.line, pages_.lineQuery, message);
}

void BrowserSharePlugin::PostMessage(ShareService service, const std::string& message) {
    switch (service) {
        case ShareService::Facebook: Open("facebook_share_page", pages_.facebook, pages_.facebookQuery, message); return;
        case ShareService::Line: PostLine(message); return;
        case ShareService::Twitter:
            engine_.GetLog().Error("a message to Twitter goes through its own post: nothing is shared");
            return;
    }
}

void ShareResultModule::BeginStep(Engine& engine, double) {
    // The plugin is looked up on every step, so one installed later is served by the same module.
    if (SharePlugin* plugin = engine.GetService<SharePlugin>()) plugin->Deliver();
}

void InstallSharePlugin(Engine& engine, std::shared_ptr<SharePlugin> plugin) {
    engine.SetService<SharePlugin>(std::move(plugin));
    if (!engine.GetModule<ShareResultModule>()) engine.AddModule(std::make_unique<ShareResultModule>());
}

}  // namespace platform
