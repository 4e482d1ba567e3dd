/*
 * Runs a test server from scripts and checks what the game's client sent to it. The commands share
 * one state object: starting the server publishes its address to the engine and makes an existing
 * client reconnect, further commands prepare accounts, answers and faults, and the expectations
 * read back requests and balances. A cursor moves past each matched request, so successive
 * expectations follow the order of the traffic. Waiting for the network runs frames until the HTTP
 * client has nothing pending. Arguments are checked first, and the handlers dereference parsed
 * values on the strength of that.
 */
#include "app/NetCommands.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "TestServer.h"
#include "app/Numbers.h"
#include "app/Runner.h"
#include "online/Client.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PreferencesStore.h"

namespace app {

namespace {

// The scripts' strict numbers; these commands word their own messages.
std::optional<double> ReadNumber(const std::string& text, double min, double max, bool whole) {
    // Whole numbers go through the integer reader and come back as a double, which is exact for
    // the ranges used here, at most 2147483647.
    if (whole) {
        const NumberRead<int64_t> v = ReadWhole(text, static_cast<int64_t>(min), static_cast<int64_t>(max));
        return v.value ? std::optional<double>(static_cast<double>(*v.value)) : std::nullopt;
    }
    return ReadReal(text, min, max).value;
}

// Seconds of real time, not of game frames.
constexpr double DEFAULT_NET_WAIT = 10;
// The limit is also written out as 600 in net-wait's message, so change both together.
constexpr double MAX_NET_WAIT = 600;

// The argument check and the start handler both read this list, so a name added here is accepted
// and applied at once; the messages spell the names out separately.
const std::vector<std::pair<std::string, test_server::Certificate>>& Certificates() {
    static const std::vector<std::pair<std::string, test_server::Certificate>> names = {
        {"trusted", test_server::Certificate::Trusted},
        {"other-ca", test_server::Certificate::OtherCa},
        {"other-host", test_server::Certificate::OtherHost},
    };
    return names;
}

// Values a failure message leaves out: they open the session or the account.
bool IsSecret(const std::string& name) {
    return name == "login_hash" || name == "token" || name == "data" || name == "public_key";
}

// Form fields are listed by name alone, members with their values unless those are secret. Members
// user=7 and token=abc read {user: "7", token: …}.
std::string Describe(const test_server::Request& r) {
    std::string form;
    for (const auto& [name, value] : r.form) form += (form.empty() ? "" : ", ") + name;
    std::string text = r.path + " (form: " + form + ")";
    if (!r.members.empty()) {
        text += " {";
        bool first = true;
        for (const auto& [name, value] : r.members) {
            text += std::string(first ? "" : ", ") + name + ": " +
                    (IsSecret(name) ? std::string("…") : nlohmann::json(value).dump());
            first = false;
        }
        text += "}";
    }
    if (!r.fault.empty()) text += " [fault " + r.fault + "]";
    if (!r.refusal.empty()) text += " refused: " + r.refusal;
    return text;
}

// What an expectation compares with: the decrypted members, for the handshake its form.
const test_server::Fields& Compared(const test_server::Request& r) {
    // The result refers into the request, which must stay alive while it is used.
    return r.path == Client::loginPath ? r.form : r.members;
}

// Names must agree in number and order, since ordered JSON keeps the order the script wrote. The
// text "*" accepts any value, and other strings must be equal. Wanting {"a":"1","b":"*"} matches
// a=1, b=9 but not b=9, a=1. A wanted value that is not a string, such as a bare 1, matches
// nothing, and neither does a refused request.
bool Matches(const test_server::Request& r, const nlohmann::ordered_json& want) {
    const test_server::Fields& have = Compared(r);
    if (!r.refusal.empty() || have.size() != want.size()) return false;
    size_t i = 0;
    for (const auto& [name, value] : want.items()) {
        if (have[i].first != name) return false;
        if (!(value.is_string() && value.get<std::string>() == "*") &&
            !(value.is_string() && value.get<std::string>() == have[i].second))
            return false;
        ++i;
    }
    return true;
}

// Held by shared_ptr in the commands that use it, so it lives as long as they do. The server is
// null until the first start.
struct NetState {
    std::unique_ptr<test_server::TestServer> server;
    size_t cursor = 0;  // requests before it were matched by an expect-request
};

// A missing store, a key without a value and a PreferencesError all give an empty result, so
// callers can report just that nothing is kept.
std::optional<std::string> Stored(platform::Engine& engine, const char* key) {
    platform::PreferencesStore* prefs = engine.GetService<platform::PreferencesStore>();
    try {
        return prefs ? prefs->Get(key) : std::nullopt;
    } catch (const platform::PreferencesError&) {
        return std::nullopt;
    }
}

std::string CheckServer(const ScriptLine& l) {
    const std::string& what = l.args[0];
    // Counts what follows the subcommand word, so "server stop" has n = 0.
    const size_t n = l.args.size() - 1;
    if (what == "start") {
        if (n > 1) return "server start takes [trusted|other-ca|other-host]";
        if (n == 1 && std::none_of(Certificates().begin(), Certificates().end(),
                                   [&](const auto& c) { return c.first == l.args[1]; }))
            return "unknown certificate " + l.args[1] + " (trusted, other-ca, other-host)";
        return {};
    }
    if (what == "stop") return n == 0 ? std::string() : "server stop takes nothing";
    if (what == "account") {
        // One argument is the balance alone; three put the user and the hash before it. The
        // balance is last either way, which is why it is read with back().
        if (n != 1 && n != 3) return "server account takes [USER_ID LOGIN_HASH] MAGATAMA";
        if (!ReadNumber(l.args.back(), 0, INT32_MAX, true)) return "not a balance from 0 to 2147483647: " + l.args.back();
        return {};
    }
    if (what == "answer") {
        if (n != 2) return "server answer takes PATH JSON";
        // Parsing without exceptions turns bad text into a discarded value, which is not an object
        // and so fails the next test. The handler can then parse the same text with the throwing
        // form.
        nlohmann::ordered_json members = nlohmann::ordered_json::parse(l.args[2], nullptr, false);
        if (!members.is_object()) return "not a JSON object: " + l.args[2];
        return {};
    }
    if (what == "fault") {
        if (n != 2 && n != 3) return "server fault takes PATH FAULT [COUNT]";
        // The handler dereferences this same lookup, so an unknown name has to stop here. The
        // message takes its list from the server's own names and needs no upkeep.
        if (!test_server::FaultByName(l.args[2])) {
            std::string names;
            for (const auto& [fault, name] : test_server::FaultNames()) names += (names.empty() ? "" : ", ") + name;
            return "unknown fault " + l.args[2] + " (" + names + ")";
        }
        if (n == 3 && !ReadNumber(l.args[3], 1, 1000000, true)) return "not a count from 1: " + l.args[3];
        return {};
    }
    return "unknown server command " + what + " (start, stop, account, answer, fault)";
}

}  // namespace

void InstallNetCommands(platform::Engine& engine, ScriptRunner& runner) {
    auto state = std::make_shared<NetState>();

    runner.AddCommand(
        "server", 1, 4,
        [&engine, state](const ScriptLine& l) {
            const std::string& what = l.args[0];
            if (what == "start") {
                if (state->server && state->server->Running()) return CommandResult::Fail("the test server is running");
                test_server::TestServer::Options options;
                // Without a name on the line, the options keep their default certificate.
                for (const auto& [name, certificate] : Certificates())
                    if (l.args.size() > 1 && l.args[1] == name) options.certificate = certificate;
                state->server = std::make_unique<test_server::TestServer>(options);
                // The new server has its own list of requests, so a position in the old list would
                // skip some of them.
                state->cursor = 0;
                std::string error;
                if (!state->server->Start(error)) return CommandResult{2, "the test server does not start: " + error};
                // The address goes in before Reconnect, so that a client looking it up then finds
                // this server. With no client yet there is nothing to reconnect.
                engine.SetService<ServerAddress>(
                    std::make_shared<ServerAddress>(ServerAddress{state->server->Url(), state->server->CaFile()}));
                if (Client* client = Client::GetInstance()) client->Reconnect();
                engine.GetLog().Info("test server at " + state->server->Url());
                return CommandResult::Ok();
            }
            // Passes once a server has been created, even after a stop, since stopping keeps the
            // object.
            if (!state->server) return CommandResult::Fail("no test server: server start first");
            if (what == "stop") {
                // The object is not reset, so the expectations can still ask it for requests and
                // accounts. A later start replaces it.
                state->server->Stop();
                return CommandResult::Ok();
            }
            if (what == "account") {
                const int64_t magatama = static_cast<int64_t>(*ReadNumber(l.args.back(), 0, INT32_MAX, true));
                test_server::Account account;
                account.magatama = magatama;
                // Four arguments include the word "account" itself, so this is the form that names
                // the user and the hash.
                if (l.args.size() == 4) {
                    account.userId = l.args[1];
                    account.loginHash = l.args[2];
                } else {
                    // The account the game keeps, as the server would remember it.
                    std::optional<std::string> user = Stored(engine, Client::USER_ID_KEY);
                    std::optional<std::string> hash = Stored(engine, Client::LOGIN_HASH_KEY);
                    if (!user || !hash) return CommandResult::Fail("the game keeps no account (user_id, login_hash)");
                    account.userId = *user;
                    account.loginHash = *hash;
                }
                state->server->PutAccount(account);
                return CommandResult::Ok();
            }
            if (what == "answer") {
                state->server->SetAnswer(l.args[1], nlohmann::ordered_json::parse(l.args[2]));
                return CommandResult::Ok();
            }
            // fault
            const int count = l.args.size() > 3 ? static_cast<int>(*ReadNumber(l.args[3], 1, 1000000, true)) : 1;
            // The count is 1 when the script gives none.
            state->server->InjectFault(l.args[1], *test_server::FaultByName(l.args[2]), count);
            return CommandResult::Ok();
        },
        CheckServer);

    runner.AddCommand(
        "expect-request", 2, 2,
        [state](const ScriptLine& l) {
            if (!state->server) return CommandResult::Fail("no test server: server start first");
            const nlohmann::ordered_json want = nlohmann::ordered_json::parse(l.args[1]);
            // One snapshot serves both the search and the failure report, so the two agree even if
            // more requests arrive meanwhile.
            const std::vector<test_server::Request> requests = state->server->Requests();
            // Requests that do not match are passed over, not treated as errors: from cursor 2, a
            // match at index 4 moves the cursor to 5, and later expectations on this server no
            // longer see 2 and 3. A failed search leaves the cursor where it was.
            for (size_t i = state->cursor; i < requests.size(); ++i)
                if (requests[i].path == l.args[0] && Matches(requests[i], want)) {
                    state->cursor = i + 1;
                    return CommandResult::Ok();
                }
            std::string seen;
            for (size_t i = state->cursor; i < requests.size(); ++i) seen += "\n  " + Describe(requests[i]);
            return CommandResult::Fail("no request to " + l.args[0] + " with " + want.dump() +
                                       "; since the previous expect-request:" + (seen.empty() ? " none" : seen));
        },
        [](const ScriptLine& l) {
            nlohmann::ordered_json want = nlohmann::ordered_json::parse(l.args[1], nullptr, false);
            return want.is_object() ? std::string() : "not a JSON object: " + l.args[1];
        });

    runner.AddCommand(
        "expect-account", 1, 1,
        [&engine, state](const ScriptLine& l) {
            if (!state->server) return CommandResult::Fail("no test server: server start first");
            std::optional<std::string> user = Stored(engine, Client::USER_ID_KEY);
            if (!user) return CommandResult::Fail("the game keeps no user_id");
            std::optional<test_server::Account> account = state->server->FindAccount(*user);
            if (!account) return CommandResult::Fail("the server has no account " + *user);
            // Compares decimal text, so the argument is not parsed a second time.
            if (std::to_string(account->magatama) == l.args[0]) return CommandResult::Ok();
            return CommandResult::Fail("the server's account " + *user + " has " + std::to_string(account->magatama));
        },
        [](const ScriptLine& l) {
            return ReadNumber(l.args[0], 0, INT32_MAX, true) ? std::string() : "not a balance: " + l.args[0];
        });

    runner.AddCommand(
        "net-wait", 0, 1,
        [&engine, &runner](const ScriptLine& l) {
            platform::HttpClient* http = engine.GetService<platform::HttpClient>();
            if (!http) return CommandResult::Fail("the engine has no HTTP client");
            const double seconds = l.args.empty() ? DEFAULT_NET_WAIT : *ReadNumber(l.args[0], 0, MAX_NET_WAIT, false);
            // One deadline covers all the rounds below, follow-up requests included. The steady
            // clock is not moved by changes to the system time.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            // One frame a batch of results; then one more, for what the answers set off in the game.
            do {
                while (http->Pending() > 0) {
                    // Worked out anew before each wait, so the waits share the time instead of
                    // each getting the full amount. With 0 seconds the command fails at once if a
                    // request is pending.
                    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
                    if (left <= 0)
                        return CommandResult::Fail(std::to_string(http->Pending()) +
                                                   " request(s) still open after the wait");
                    // A wait that ends without a result runs no frame and goes back to the
                    // deadline test.
                    if (http->WaitForResult(left)) runner.Frames(1);
                }
                // Runs even when nothing was pending, so the command advances at least one frame.
                // If the game sends a request during it, the outer loop starts another round and
                // waits for that one too.
                runner.Frames(1);
            } while (http->Pending() > 0);
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            // The handler reads the same text with the same limits, so what passes here can be
            // dereferenced there.
            return l.args.empty() || ReadNumber(l.args[0], 0, MAX_NET_WAIT, false)
                       ? std::string()
                       : "not seconds from 0 to 600: " + l.args[0];
        });
}

}  // namespace app
