// The game server client over TLS to the loopback test server: what sending and delivering cost the main
// thread, a step while requests hang, a round trip, and a whole handshake.
#include <benchmark/benchmark.h>

#include "FrameTimes.h"
#include "support/ServerWorld.h"

namespace {

using bench_support::Micros;
using bench_support::ReportPercentiles;
using testing_support::ServerWorld;

// A world past its handshake, with an account the server knows.
struct Ready : ServerWorld {
    explicit Ready(test_server::TestServer::Options options = {}) : ServerWorld(options) {
        const std::string user = server.AddAccount(std::string(32, 'a'), 7);
        store->Set("user_id", user);
        store->Set("login_hash", std::string(32, 'a'));
        content.Write("Settings.json", testing_support::ServerSettingsJson("", 30));
        Start();
        Handshake();
    }
};

// The call that sends a request (parameters, JSON, AES, base64, the hand-over) and the step that hands
// its answer to the receiver (parsing, base64, AES, the receiver).
void BM_ClientSendAndDeliver(benchmark::State& state) {
    Ready w;
    platform::HttpClient* http = w.engine->GetService<platform::HttpClient>();
    std::vector<double> send, deliver;
    int answers = 0;
    for (auto _ : state) {
        send.push_back(Micros([&] { w.client().GetUserInfo([&](const ClientResponse&) { ++answers; }); }));
        while (!http->WaitForResult(5)) {
        }
        deliver.push_back(Micros([&] { w.engine->Step(testing_support::SERVER_FRAME); }));
    }
    if (answers != static_cast<int>(state.iterations())) state.SkipWithError("an answer went missing");
    ReportPercentiles(state, send, "send_");
    ReportPercentiles(state, deliver, "deliver_");
}
BENCHMARK(BM_ClientSendAndDeliver)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A step of the client's world with nothing in flight, and with eight requests the server holds.
void BM_ClientStep(benchmark::State& state) {
    Ready w;
    const int stalled = static_cast<int>(state.range(0));
    w.server.InjectFault("account/getUserInfo", test_server::Fault::TimeOut, stalled);
    for (int i = 0; i < stalled; ++i) w.client().GetUserInfo({});
    if (stalled > 0 && !w.server.WaitForRequests(static_cast<size_t>(stalled) + 2, 10))
        state.SkipWithError("the requests did not reach the server");
    std::vector<double> micros;
    for (auto _ : state) micros.push_back(Micros([&] { w.engine->Step(testing_support::SERVER_FRAME); }));
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_ClientStep)->Arg(0)->Arg(8)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// A POST answered over loopback TLS, from hand-over to delivery: on a new connection each time (the
// server closes after every answer) or on the one kept open.
void BM_LoopbackRoundTrip(benchmark::State& state) {
    const bool reuse = state.range(0) != 0;
    Ready w({.keepAlive = reuse});
    platform::HttpClient* http = w.engine->GetService<platform::HttpClient>();
    std::vector<double> micros;
    for (auto _ : state) {
        bool done = false;
        micros.push_back(Micros([&] {
            platform::HttpRequest r;
            r.url = w.server.Url() + "login/handshake";
            r.form = {{"encrypt", "no"}};
            r.caFile = w.server.CaFile();
            http->Post(std::move(r), [&](platform::HttpResponse) { done = true; });
            while (!done) {
                http->WaitForResult(5);
                http->Deliver();
            }
        }));
    }
    ReportPercentiles(state, micros);
    state.SetLabel(reuse ? "reused connection" : "new connection");
}
BENCHMARK(BM_LoopbackRoundTrip)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A handshake as the game makes it: a new RSA-2048 key on the worker, the post, the unwrapping, the
// session; until the client reports Success.
void BM_HandshakeEndToEnd(benchmark::State& state) {
    ServerWorld w;
    w.Start();
    w.engine->SetService<HandshakeKeySource>(nullptr);  // every handshake makes its own key
    w.Handshake();
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(Micros([&] {
            w.client().state = ServerState::Error;
            w.client().RetryHandShake();
            while (w.client().IsReady() != ServerState::Success) {
                w.engine->GetService<platform::HttpClient>()->WaitForResult(5);
                w.engine->Step(testing_support::SERVER_FRAME);
            }
        }));
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_HandshakeEndToEnd)->Iterations(40)->Unit(benchmark::kMillisecond);

// Shutting the HTTP service down with an answer held by the server and a key being made: the worker
// drops the transfer and the key generation stops at its next progress call.
void BM_HttpClientShutdown(benchmark::State& state) {
    test_server::TestServer server;
    std::string error;
    if (!server.Start(error)) state.SkipWithError(error.c_str());
    std::vector<double> micros;
    for (auto _ : state) {
        auto engine = std::make_unique<platform::Engine>();
        platform::HttpClient* http = platform::InstallHttpClient(*engine).get();
        server.InjectFault("login/handshake", test_server::Fault::TimeOut);
        const size_t before = server.Requests().size();
        platform::HttpRequest r;
        r.url = server.Url() + "login/handshake";
        r.caFile = server.CaFile();
        http->Post(std::move(r), [](platform::HttpResponse) {});
        server.WaitForRequests(before + 1, 10);
        http->RunInBackground([](const std::atomic<bool>& cancelled) {
            platform::crypto::RsaKeyPair::Generate(8192, &cancelled);
            return std::function<void()>();
        });
        micros.push_back(Micros([&] { engine.reset(); }));
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_HttpClientShutdown)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
