// The engine's HTTP service against the loopback test server: verified TLS only, answers handed over at
// the start of a step, and nothing that outlives the engine.
#include <gtest/gtest.h>

#include <chrono>

#include "TestServer.h"
#include "platform/Engine.h"
#include "platform/crypto/Rsa.h"
#include "platform/net/HttpClient.h"

using namespace platform;

namespace {

// A running test server and an engine with the HTTP client installed, made afresh for each test or
// case. The server starts first because Request needs its address and CA file.
struct Net {
    explicit Net(test_server::TestServer::Options options = {}) : server(options) {
        std::string error;
        EXPECT_TRUE(server.Start(error)) << error;
        engine = std::make_unique<Engine>();
        // A plain pointer that Net does not delete; it must not be used once the engine has been
        // reset.
        http = InstallHttpClient(*engine).get();
    }
    // The engine goes while the server is still there. A test may have reset it already, and then
    // this does nothing.
    ~Net() { engine.reset(); }

    // A request the server's certificate can satisfy: it trusts the server's own CA file. Tests
    // change single fields of the result to provoke a failure.
    HttpRequest Request(const std::string& path, HttpForm form = {{"encrypt", "no"}}) {
        HttpRequest r;
        r.url = server.Url() + path;
        r.form = std::move(form);
        r.caFile = server.CaFile();
        r.timeoutSeconds = 5;
        return r;
    }
    // Posts and steps until the answer is handed over.
    HttpResponse Answer(HttpRequest request) {
        // The callback writes to this local by reference, so the loop must not leave while the
        // request is pending. If nothing is pending and no answer came, the loop ends, the
        // expectation fails and the caller gets an empty response.
        std::optional<HttpResponse> got;
        http->Post(std::move(request), [&](HttpResponse r) { got = std::move(r); });
        while (!got && http->Pending() > 0) {
            http->WaitForResult(10);
            engine->Step(1.0 / 60);
        }
        EXPECT_TRUE(got);
        return got.value_or(HttpResponse());
    }

    test_server::TestServer server;
    std::unique_ptr<Engine> engine;
    HttpClient* http = nullptr;
};

}  // namespace

TEST(HttpClient, AnswersAreHandedOverAtTheStartOfAStepAndSkippedWhenTheirOwnerIsGone) {
    Net net;
    int calls = 0;
    net.http->Post(net.Request("login/handshake"), [&](HttpResponse r) {
        ++calls;
        EXPECT_TRUE(r.transportOk) << r.error;
        // A 400 is still an answer: transportOk speaks of the connection, not of the status.
        EXPECT_EQ(r.status, 400);  // the form is not a handshake's
    });
    ASSERT_TRUE(net.http->WaitForResult(10));
    EXPECT_EQ(calls, 0) << "only the step hands answers over";
    net.engine->Step(1.0 / 60);
    EXPECT_EQ(calls, 1);

    SceneObject& owner = net.engine->CreateObject("Owner");
    Component& c = owner.AddComponent<Component>();
    net.http->Post(net.Request("login/handshake"), [&](HttpResponse) { ++calls; }, c.GetHandle());
    // The job returns a closure, and that closure is what would raise the count. Like the answer
    // above, it is tied to the component's handle.
    net.http->RunInBackground([&](const std::atomic<bool>&) { return [&] { ++calls; }; }, c.GetHandle());
    net.engine->Destroy(owner);
    net.engine->Step(1.0 / 60);
    // Runs until nothing is pending, so a late result gets its chance to call back before the
    // count is checked.
    while (net.http->Pending() > 0) {
        net.http->WaitForResult(10);
        net.engine->Step(1.0 / 60);
    }
    EXPECT_EQ(calls, 1);
}

TEST(HttpClient, FormValuesArrivePercentEncodedIntact) {
    Net net;
    // Each part breaks if sent raw: '+' would read as a space, '&' and '=' would split the form,
    // and %41 would turn into "A". The two escaped bytes are one UTF-8 letter.
    const std::string value = "a+b/c=d&e f%41\xC3\xBC==";
    net.Answer(net.Request("login/handshake", {{"encrypt", value}, {"public_key", "k=+/"}}));
    auto requests = net.server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form, (test_server::Fields{{"encrypt", value}, {"public_key", "k=+/"}}));
}

TEST(HttpClient, OnlyVerifiedHttpsToTheNamedHostIsSpoken) {
    struct Case {
        const char* name;
        test_server::Certificate certificate;
        // Runs after the request is built and before it is posted, so it can alter the request or
        // plant a fault in the server. It may be empty.
        std::function<void(HttpRequest&, Net&)> change;
        std::string error;  // part of the transport error; empty: an answer arrives
        long status;
    };
    // In the plain http case, substr(18) cuts the https scheme, the loopback address and the colon
    // from the server's URL, leaving the port and what follows.
    const std::vector<Case> cases = {
        {"plain http", test_server::Certificate::Trusted,
         [](HttpRequest& r, Net& n) { r.url = "http://127.0.0.1:" + n.server.Url().substr(18); }, "http", 0},
        {"another CA", test_server::Certificate::OtherCa, {}, "certificate", 0},
        {"another host", test_server::Certificate::OtherHost, {}, "127.0.0.1", 0},
        {"system CAs only", test_server::Certificate::Trusted, [](HttpRequest& r, Net&) { r.caFile.clear(); },
         "certificate", 0},
        {"a redirect is not followed", test_server::Certificate::Trusted,
         [](HttpRequest&, Net& n) { n.server.InjectFault("login/handshake", test_server::Fault::Redirect); }, "", 302},
        {"too long", test_server::Certificate::Trusted,
         [](HttpRequest&, Net& n) { n.server.InjectFault("login/handshake", test_server::Fault::TooLong); },
         "longer than 1048576 bytes", 0},
        {"held past the time-out", test_server::Certificate::Trusted,
         [](HttpRequest& r, Net& n) {
             // Shorter than the usual 5 seconds, so the case ends quickly.
             r.timeoutSeconds = 0.3;
             n.server.InjectFault("login/handshake", test_server::Fault::TimeOut);
         },
         "timed out", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, since the certificate is fixed at the start and neither
        // faults nor recorded requests may carry over.
        Net net({.certificate = c.certificate});
        HttpRequest request = net.Request("login/handshake");
        if (c.change) c.change(request, net);
        HttpResponse r = net.Answer(request);
        // The redirect case: the 302 itself is the answer, delivered intact but not counted as a
        // success.
        if (c.error.empty()) {
            EXPECT_TRUE(r.transportOk) << r.error;
            EXPECT_EQ(r.status, c.status);
            EXPECT_FALSE(r.Succeeded());
        } else {
            EXPECT_FALSE(r.transportOk);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            EXPECT_EQ(r.body, "");
        }
        // A followed redirect would show as a second request. Zero is fine too, for connections
        // refused before a request was sent.
        EXPECT_LE(net.server.Requests().size(), 1u) << "nothing followed";
    }
}

TEST(HttpClient, StopsWithoutWaitingForHeldAnswersOrKeysBeingMade) {
    Net net;
    net.server.InjectFault("login/handshake", test_server::Fault::TimeOut);
    bool answered = false;
    net.http->Post(net.Request("login/handshake"), [&](HttpResponse) { answered = true; });
    // The request must have reached the server before the engine goes, or there would be no held
    // answer to abandon.
    ASSERT_TRUE(net.server.WaitForRequests(1, 10));
    net.http->RunInBackground([](const std::atomic<bool>& cancelled) {
        crypto::RsaKeyPair::Generate(8192, &cancelled);  // many seconds, unless cancelled
        return std::function<void()>();
    });
    const auto start = std::chrono::steady_clock::now();
    // This is the step being timed: it has to drop the held request and set the flag that the key
    // generation watches.
    net.engine.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A hang would wait for the held answer (60 s) or the key; the figure itself is in performance.md.
    EXPECT_LT(seconds, 5.0);
    // Abandoned requests must not call back while the engine shuts down.
    EXPECT_FALSE(answered);
}

TEST(HttpClient, TheApiBaseMustBeHttpsWithAHostAndAFinalSlashAndNothingElse) {
    // An empty result means the address is accepted; otherwise the text says why not.
    EXPECT_EQ(CheckApiBaseUrl("https://api.example/v1/"), "");
    EXPECT_EQ(CheckApiBaseUrl("https://127.0.0.1:8443/"), "");
    for (const char* bad : {"", "api.example/", "http://api.example/", "https:///", "https://api.example/v1",
                            "https://u@api.example/", "https://u:p@api.example/", "https://api.example/?x=/",
                            "https://api.example/#f/", "https://api example/", "ftp://api.example/"})
        EXPECT_NE(CheckApiBaseUrl(bad), "") << bad;
}
