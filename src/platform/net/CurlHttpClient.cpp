/*
 * Runs HTTPS form posts and background jobs on one worker thread and brings their results back to
 * the main thread. Post and RunInBackground queue work under the mutex and wake the worker; its
 * loop drives curl, runs the jobs and publishes a callable per result. Deliver, called by the
 * engine module at the start of a step, runs those callables unless their owner is gone. The
 * queues, results and stop flag are shared under the mutex, while the running transfers belong to
 * the worker. A separate check judges whether a URL can serve as an API base.
 */
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// curl's process-wide setup runs once, however many clients are created.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One decimal place: 0.0123 seconds gives "12.3 ms".
std::string Millis(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    return text;
}

// A form as application/x-www-form-urlencoded text: every name and value percent-encoded, so "+", "/"
// and "=" in base64 reach the peer as written.
std::string EncodeForm(const HttpForm& form) {
    // The fields {a, "1+1"} and {b, ""} give "a=1%2B1&b=": an empty value keeps its "=".
    std::string out;
    auto append = [&out](const std::string& text) {
        // curl allocates the escaped text, so it has to be released with curl_free, which accepts
        // null.
        char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        if (escaped) out += escaped;
        curl_free(escaped);
    };
    for (const auto& [name, value] : form) {
        if (!out.empty()) out += '&';
        append(name);
        out += '=';
        append(value);
    }
    return out;
}

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(Log& log) : log_(log) {
        GlobalInit();
        multi_ = curl_multi_init();
        // Started in the body, not the initialiser list: worker_ is declared before the mutex and
        // the queues, which Loop uses at once.
        worker_ = std::thread([this] { Loop(); });
    }

    ~CurlHttpClient() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Separate from stopping_ because a running job gets only this flag and cannot look at the
        // guarded one. Without it, join would wait for a long job to run to its end.
        cancelled_ = true;
        curl_multi_wakeup(multi_);
        worker_.join();
        // Only after the join: the worker uses the multi handle until it has removed its last
        // transfer.
        curl_multi_cleanup(multi_);
    }

    void Post(HttpRequest request, Done done, Handle<Component> owner) override {
        // Logged before the request is moved away below. The text is built only when the category
        // is on, and it takes the field names, not their values.
        if (log_.TraceEnabled("net")) {
            std::string names;
            for (const auto& field : request.form) names += (names.empty() ? "" : ", ") + field.first;
            log_.Trace("net", "net post " + request.url + " (fields: " + names + ")");
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->done = std::move(done);
        transfer->owner = owner;
        Hand(std::move(transfer), {});
    }

    void RunInBackground(HttpClient::Work work, Handle<Component> owner) override {
        Hand(nullptr, Job{std::move(work), owner});
    }

    size_t Pending() const override { return pending_; }

    bool WaitForResult(double seconds) override {
        std::unique_lock lock(mutex_);
        // With nothing handed over no result can come, so waiting would only use up the time.
        if (pending_ == 0) return false;
        ready_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !results_.empty(); });
        return !results_.empty();
    }

    void Deliver() override {
        std::vector<Result> ready;
        {
            std::lock_guard lock(mutex_);
            // Taking the results out under the lock lets the callbacks run without it, so a
            // callback may call Post, which locks the same mutex. Results published meanwhile wait
            // for the next Deliver.
            ready.swap(results_);
        }
        for (Result& r : ready) {
            // Counted down before the callback runs and also when it is skipped, so a callback no
            // longer sees its own request in Pending.
            --pending_;
            if (r.hasOwner) {
                // Gone, or going at the end of this step: nobody is left to take the answer.
                Component* owner = r.owner.Get();
                if (!owner || owner->Object().IsDestroying()) continue;
            }
            if (r.run) r.run();
        }
    }

private:
    // Everything curl points into during a transfer. It lives on the heap behind a unique_ptr, so
    // its address holds while the pointer moves from queue to running list.
    struct Transfer {
        HttpRequest request;
        Done done;
        Handle<Component> owner;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string fields;
        HttpResponse response;
        bool tooLong = false;
        char error[CURL_ERROR_SIZE] = {};
        SteadyClock::time_point start;
    };
    struct Job {
        HttpClient::Work work;
        Handle<Component> owner;
    };
    struct Result {
        std::function<void()> run;
        Handle<Component> owner;
        // Tells a result that never had an owner, which always runs, from one whose owner has
        // since gone, which is skipped.
        bool hasOwner = false;
    };

    // Takes one of the two: a null transfer means the job is the thing to queue.
    void Hand(std::unique_ptr<Transfer> transfer, Job job) {
        {
            std::lock_guard lock(mutex_);
            ++pending_;
            if (transfer) {
                // The clock starts at hand-over, so the reported seconds include the wait in the
                // queue.
                transfer->start = SteadyClock::now();
                incoming_.push_back(std::move(transfer));
            } else {
                jobs_.push_back(std::move(job));
            }
        }
        curl_multi_wakeup(multi_);
    }

    void Publish(Result result) {
        {
            std::lock_guard lock(mutex_);
            results_.push_back(std::move(result));
        }
        ready_.notify_all();
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Checked before appending, so the body never exceeds the limit: with a limit of 10 and 8
        // bytes held, 2 more fit and 3 end the transfer.
        if (t->response.body.size() + n > t->request.maxBodyBytes) {
            t->tooLong = true;
            return 0;  // curl ends the transfer with a write error
        }
        t->response.body.append(data, n);
        return n;
    }

    // Everything a request's handle needs; the checks that keep the traffic honest cannot be turned off.
    void Begin(std::unique_ptr<Transfer> t) {
        CURL* e = curl_easy_init();
        t->easy = e;
        t->fields = EncodeForm(t->request.form);
        // An empty Expect: a small form needs no "100 Continue" round trip.
        t->headers = curl_slist_append(nullptr, "Expect:");
        // Milliseconds, cut to a whole number: 1.5 seconds becomes 1500. The same limit applies to
        // connecting and to the whole transfer.
        const long timeoutMs = static_cast<long>(t->request.timeoutSeconds * 1000);
        curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        // A redirect therefore comes back as an ordinary answer with its 3xx status, which
        // Succeeded reports as false.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t->request.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t->request.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying the text, which is why the encoded form is
        // stored in the transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->fields.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->fields.size()));
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Keeps curl from using signals for time-outs, which do not suit a program with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttpClient::Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi_, e);
        running_.push_back(std::move(t));
    }

    void Finish(CURL* easy, CURLcode code) {
        auto it = std::find_if(running_.begin(), running_.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == running_.end()) return;
        std::unique_ptr<Transfer> t = std::move(*it);
        running_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        HttpResponse& r = t->response;
        r.seconds = std::chrono::duration<double>(SteadyClock::now() - t->start).count();
        if (code == CURLE_OK) {
            r.transportOk = true;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        } else {
            // Drops a partly received body, so a failed response carries only the error text.
            r.body.clear();
            // The length limit comes first because curl itself reports it merely as a write error.
            // Next comes curl's detailed message, then its general text for the code.
            r.error = t->tooLong ? "the answer is longer than " + std::to_string(t->request.maxBodyBytes) + " bytes"
                      : t->error[0] ? std::string(t->error)
                                    : std::string(curl_easy_strerror(code));
        }
        curl_easy_cleanup(easy);
        curl_slist_free_all(t->headers);
        Result result;
        // The owner is read before the transfer is moved into the shared pointer.
        result.owner = t->owner;
        result.hasOwner = !t->owner.IsNull();
        // std::function needs a copyable callable, and a lambda holding a unique_ptr is not one.
        auto shared = std::shared_ptr<Transfer>(std::move(t));
        result.run = [this, shared] {
            // Runs inside Deliver, so the worker itself does not write to the log. It comes before
            // done, which receives the response by move.
            Trace(*shared);
            if (shared->done) shared->done(std::move(shared->response));
        };
        Publish(std::move(result));
    }

    void Trace(const Transfer& t) {
        if (!log_.TraceEnabled("net")) return;
        const HttpResponse& r = t.response;
        if (r.transportOk)
            log_.Trace("net", "net answer " + t.request.url + ": HTTP " + std::to_string(r.status) + ", " +
                                  std::to_string(r.body.size()) + " bytes, " + Millis(r.seconds));
        else
            log_.Trace("net", "net failed " + t.request.url + ": " + r.error + " (" + Millis(r.seconds) + ")");
    }

    void Loop() {
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> incoming;
            std::deque<Job> jobs;
            {
                std::lock_guard lock(mutex_);
                // Transfers and jobs still queued are never started; they are destroyed with the
                // client.
                if (stopping_) break;
                incoming.swap(incoming_);
                jobs.swap(jobs_);
            }
            for (auto& t : incoming) Begin(std::move(t));
            // Jobs run one after another on this thread, so transfers make no progress until they
            // have finished.
            for (auto& job : jobs) {
                Result result;
                result.owner = job.owner;
                result.hasOwner = !job.owner.IsNull();
                try {
                    result.run = job.work(cancelled_);
                } catch (const std::exception& e) {
                    // The failure travels as a result and is logged during delivery; like other
                    // results, it is skipped when the owner is gone.
                    result.run = [this, what = std::string(e.what())] { log_.Error("background work failed: " + what); };
                }
                Publish(std::move(result));
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
                if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
            // Sleeps until a socket is ready, curl has a time-out due, a wakeup arrives or a
            // second passes. A wakeup sent before this call still ends it at once, so work queued
            // since the swap is not left waiting.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: what is still running is dropped unanswered.
        for (auto& t : running_) {
            curl_multi_remove_handle(multi_, t->easy);
            curl_easy_cleanup(t->easy);
            curl_slist_free_all(t->headers);
        }
        running_.clear();
    }

    Log& log_;
    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::atomic<bool> cancelled_{false};

    std::mutex mutex_;
    std::condition_variable ready_;
    bool stopping_ = false;
    std::deque<std::unique_ptr<Transfer>> incoming_;
    std::deque<Job> jobs_;
    std::vector<Result> results_;
    size_t pending_ = 0;  // guarded by mutex_ where the worker could race; otherwise the main thread's

    std::vector<std::unique_ptr<Transfer>> running_;  // the worker's own
};

// Hands the answers over at the start of every step.
class HttpDelivery final : public EngineModule {
public:
    explicit HttpDelivery(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
    void BeginStep(Engine&, double) override { client_->Deliver(); }

private:
    std::shared_ptr<HttpClient> client_;
};

}  // namespace

std::shared_ptr<HttpClient> InstallHttpClient(Engine& engine) {
    auto client = std::make_shared<CurlHttpClient>(engine.GetLog());
    engine.SetService<HttpClient>(client);
    // The service and the delivery module share ownership of the client. It keeps a reference to
    // the engine's log, which must outlive it.
    engine.AddModule(std::make_unique<HttpDelivery>(client));
    return client;
}

std::string CheckApiBaseUrl(const std::string& url) {
    if (url.find_first_of(" \t\r\n") != std::string::npos) return "it holds a blank or a line break";
    CURLU* u = curl_url();
    std::string why;
    auto part = [u](CURLUPart which) {
        char* text = nullptr;
        std::string out;
        // A part the URL lacks makes curl return an error code, which becomes empty text here.
        if (curl_url_get(u, which, &text, 0) == CURLUE_OK && text) out = text;
        curl_free(text);
        return out;
    };
    // No scheme is guessed, so "example.com/" fails here, not at the https test.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "it is not a URL";
    } else if (part(CURLUPART_SCHEME) != "https") {
        why = "it must start with https://";
    } else if (part(CURLUPART_HOST).empty()) {
        why = "it names no host";
    } else if (!part(CURLUPART_USER).empty() || !part(CURLUPART_PASSWORD).empty() ||
               url.find('@') != std::string::npos) {
        why = "it must not carry a user name or password";
    } else if (!part(CURLUPART_QUERY).empty() || !part(CURLUPART_FRAGMENT).empty() ||
               url.find_first_of("?#") != std::string::npos) {
        why = "it must not carry a query or fragment";
    } else if (url.back() != '/') {
        why = "it must end with \"/\"";
    }
    curl_url_cleanup(u);
    return why;
}

}  // namespace platform
