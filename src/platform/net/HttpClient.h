#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Handle.h"

namespace platform {

class Engine;
class Component;

// Form fields in the order they are sent.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;  // https only
    HttpForm form;
    double timeoutSeconds = 30;
    std::string caFile;        // certificates to trust instead of the system's; empty: the system's
    size_t maxBodyBytes = 1 << 20;  // a longer answer is refused as a transport failure
};

struct HttpResponse {
    bool transportOk = false;  // false: no answer (refused, unreachable, timed out, cut off, too long, bad TLS)
    long status = 0;           // the HTTP status when transportOk
    std::string body;
    std::string error;  // why, when !transportOk
    double seconds = 0;  // from hand-over to the answer
    bool Succeeded() const { return transportOk && status >= 200 && status < 300; }
};

// The engine's HTTP service: a form POST over TLS with a time-out, run off the main thread. Answers reach
// the main thread at one point of the step: its very start (Engine::Step, before input dispatch), in
// the order they arrived. A callback whose owner (a component) is gone by then is skipped.
class HttpClient {
public:
    using Done = std::function<void(HttpResponse)>;
    // Work for the worker thread; it returns what then runs on the main thread at the same point as
    // answers (empty: nothing). `cancelled` turns true when the client shuts down: long work should stop.
    using Work = std::function<std::function<void()>(const std::atomic<bool>& cancelled)>;

    virtual ~HttpClient() = default;
    virtual void Post(HttpRequest request, Done done, Handle<Component> owner = {}) = 0;
    // For what must not stall a frame (key generation, RSA): the same worker, the same delivery.
    virtual void RunInBackground(Work work, Handle<Component> owner = {}) = 0;

    // Requests and work handed over whose results have not been delivered yet.
    virtual size_t Pending() const = 0;
    // Waits (real time, up to `seconds`) until a result is ready for delivery or nothing is pending.
    // True when a result is ready.
    virtual bool WaitForResult(double seconds) = 0;
    // Runs the callbacks of every result ready now (the engine's step does this at its start).
    virtual void Deliver() = 0;
};

// libcurl's multi interface over OpenSSL on one worker thread; redirects are not followed, peers and host
// names are always verified. Installed as the engine's HttpClient service with its delivery at the start
// of each step. Trace category "net": each request and answer, never a form's values or a body.
std::shared_ptr<HttpClient> InstallHttpClient(Engine& engine);

// Why `url` cannot serve as the base of a server's API (empty text when it can): https with a host, no
// user name or password, no query or fragment, a path ending in "/".
std::string CheckApiBaseUrl(const std::string& url);

}  // namespace platform
