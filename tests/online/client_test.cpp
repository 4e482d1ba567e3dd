// The game server client against the loopback test server over verified TLS: the handshake, the
// requests and their answers, the faults each path can meet.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/crypto/Base64.h"
#include "app/Runner.h"
#include "support/ServerWorld.h"

using testing_support::ServerWorld;
using test_server::Fault;

namespace {

// What one receiver saw.
struct Answers {
    std::vector<ClientResponse> seen;
    Client::Receiver Receiver() {
        return [this](const ClientResponse& r) { seen.push_back(r); };
    }
    std::string Status(size_t i = 0) const {
        const nlohmann::ordered_json* s = seen.at(i).Find("status");
        return s && s->is_string() ? s->get<std::string>() : (s ? s->dump() : "<none>");
    }
};

std::vector<std::string> Names(const test_server::Fields& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    return names;
}

std::string Member(const test_server::Request& r, const std::string& name) {
    for (const auto& [n, v] : r.members)
        if (n == name) return v;
    return "<none>";
}

const test_server::Request& Last(const std::vector<test_server::Request>& requests, const std::string& path) {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->path == path) return *it;
    static const test_server::Request none;
    ADD_FAILURE() << "no request to " << path;
    return none;
}

// A world whose player already has an account on the server.
struct AccountWorld : ServerWorld {
    AccountWorld() {
        userId = server.AddAccount(std::string(32, 'a'), 7);
        store->Set("user_id", userId);
        store->Set("login_hash", std::string(32, 'a'));
    }
    std::string userId;
};

}  // namespace

// ---- the handshake ----

TEST(ClientHandshake, OneSecondAfterStartTheSessionOpensAndAnAccountIsMadeAndKept) {
    ServerWorld w;
    ASSERT_TRUE(w.started);
    w.Start();
    w.Seconds(0.9);
    EXPECT_EQ(w.server.Requests().size(), 0u);
    EXPECT_EQ(w.client().IsReady(), ServerState::Start);
    w.Handshake();

    auto requests = w.server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The public key reached the server in a form OpenSSL's reader takes (it refuses anything else).
    EXPECT_EQ(Names(requests[0].form), (std::vector<std::string>{"encrypt", "public_key"}));
    EXPECT_EQ(requests[0].form[0].second, "no");
    EXPECT_EQ(requests[0].refusal, "");
    EXPECT_EQ(Names(requests[1].form), (std::vector<std::string>{"encrypt", "token", "data"}));
    EXPECT_EQ(Names(requests[1].members), (std::vector<std::string>{"login_hash"}));
    EXPECT_TRUE(std::regex_match(Member(requests[1], "login_hash"), std::regex("[0-9a-f]{32}")));

    EXPECT_EQ(w.client().IsReady(), ServerState::Success);
    EXPECT_TRUE(w.Log().Contains("Login Success"));
    const std::string user = w.store->Get("user_id").value_or("");
    EXPECT_TRUE(w.Log().Contains("user_id:" + user));
    auto account = w.server.FindAccount(user);
    ASSERT_TRUE(account);
    EXPECT_EQ(w.store->Get("login_hash"), account->loginHash);
    EXPECT_EQ(w.keys->taken, 1);
}

TEST(ClientHandshake, WithAStoredAccountTheServersBalanceWins) {
    AccountWorld w;
    w.Start();
    w.game().SetPayMagatama(5);
    w.Handshake();
    const auto requests = w.server.Requests();
    const auto& info = Last(requests, "account/getUserInfo");
    EXPECT_EQ(Names(info.members), (std::vector<std::string>{"login_hash", "user_id"}));
    EXPECT_EQ(w.game().GetPayMagatama(), 7);
    EXPECT_NE(w.store->Get("GameData").value_or("").find("\"pay_magatama\":7"), std::string::npos);
    EXPECT_EQ(w.CountRequests("account/create"), 0);
}

// Every way the handshake fails: the session stays closed, a request that waited for it is answered
// "NG" once, and the next attempt, 5 s later, opens it.
TEST(ClientHandshake, EachFailureIsAnErrorTheWaitingRequestHearsOnceAndTheRetryMends) {
    const std::vector<std::pair<Fault, std::string>> cases = {
        {Fault::Http500, "HTTP 500"},
        {Fault::CloseConnection, "login/handshake: "},
        {Fault::MalformedBody, "not a JSON object"},
        {Fault::Ng, "answered \"NG\""},
        {Fault::TooLong, "longer than 1048576 bytes"},
        {Fault::Redirect, "HTTP 302"},
        {Fault::NoToken, "no \"token\""},
        {Fault::NoData, "no \"data\""},
        {Fault::OtherPublicKey, "does not decrypt with the handshake's key"},
        {Fault::ShortKey, "15 bytes, not 16"},
        {Fault::TimeOut, "login/handshake: "},
    };
    for (const auto& [fault, why] : cases) {
        SCOPED_TRACE(test_server::FaultName(fault));
        AccountWorld w;
        w.server.InjectFault("login/handshake", fault);
        w.Start();
        Answers balance;
        w.client().SetMagatamaCount(3, balance.Receiver());
        w.Handshake();
        EXPECT_EQ(w.client().IsReady(), ServerState::Error);
        EXPECT_EQ(w.Log().Count("Login Error"), 1);
        EXPECT_TRUE(w.Log().Contains(why)) << "reason";
        ASSERT_EQ(balance.seen.size(), 1u);
        EXPECT_EQ(balance.Status(), "NG");
        EXPECT_TRUE(w.Log().Contains(platform::LogLevel::Error, "account/setMagatamaCount: no session"));
        EXPECT_EQ(w.CountRequests("account/setMagatamaCount"), 0);

        w.Seconds(4.9);
        EXPECT_EQ(w.CountRequests("login/handshake"), 1);
        w.Seconds(0.2);
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.CountRequests("login/handshake"), 2);
        EXPECT_EQ(w.client().IsReady(), ServerState::Success);
        EXPECT_EQ(balance.seen.size(), 1u);
    }
}

TEST(ClientHandshake, RetriesBackOffThenComeEveryFiveMinutesWithJitterAndOnResume) {
    AccountWorld w;
    w.server.InjectFault("login/handshake", Fault::Http500, 100);
    w.Start();
    std::vector<double> at;  // engine time of each attempt
    auto attempts = [&] { return w.CountRequests("login/handshake"); };
    const double step = 0.25;
    while (w.engine->Time().RunningTime() < 1000 && at.size() < 6) {
        w.engine->Step(step);
        if (w.engine->GetService<platform::HttpClient>()->Pending() > 0) {
            ASSERT_TRUE(w.Settle());
        }
        if (static_cast<size_t>(attempts()) > at.size()) at.push_back(w.engine->Time().RunningTime());
    }
    ASSERT_EQ(at.size(), 6u);
    const std::vector<double> gaps = {5, 15, 60};
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(at[i + 1] - at[i], gaps[i], 0.6) << i;
    for (size_t i = 4; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 300 - 30 - 0.6) << i;
        EXPECT_LE(at[i] - at[i - 1], 300 + 30 + 0.6) << i;
    }
    // Coming back from the background tries at once; one attempt at a time.
    w.engine->SetApplicationPaused(true);
    w.engine->SetApplicationPaused(false);
    w.engine->SetApplicationPaused(false);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(attempts(), 7);
}

TEST(ClientHandshake, APeerThatIsNotTheTrustedServerIsNeverTalkedTo) {
    for (auto certificate : {test_server::Certificate::OtherCa, test_server::Certificate::OtherHost}) {
        ServerWorld w({.certificate = certificate});
        w.Start();
        w.Handshake();
        EXPECT_EQ(w.client().IsReady(), ServerState::Error);
        EXPECT_TRUE(w.Log().Contains("Login Error"));
        EXPECT_EQ(w.server.Requests().size(), 0u) << "the form must not reach an unverified peer";
    }
}

TEST(ClientHandshake, ASecondClientRemovesItselfAndTheSessionSurvivesASceneLoad) {
    ServerWorld w;
    w.Start();
    w.Handshake();
    Client* first = &w.client();
    w.engine->LoadScene("test");
    w.Frames(2);
    EXPECT_EQ(&w.client(), first);
    int clients = 0;
    w.engine->ForEachObject([&](platform::SceneObject& o) { clients += o.GetComponent<Client>() != nullptr; });
    EXPECT_EQ(clients, 1);
    EXPECT_EQ(w.client().IsReady(), ServerState::Success);
    EXPECT_EQ(w.CountRequests("login/handshake"), 1);
}

// ---- settings ----

TEST(ClientSettings, WithoutAUsableAddressNothingIsSentAndRequestsHearNgLater) {
    struct Case {
        std::string url;
        platform::LogLevel level;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"", platform::LogLevel::Warning, "Settings.json: api_url is empty"},
        {"http://127.0.0.1:1/", platform::LogLevel::Error, "must start with https://"},
        {"https://127.0.0.1:1/api", platform::LogLevel::Error, "must end with \"/\""},
        {"https://user:secret@127.0.0.1:1/", platform::LogLevel::Error, "user name or password"},
        {"https://127.0.0.1:1/?a=b/", platform::LogLevel::Error, "query or fragment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ServerWorld w;
        w.content.Write("Settings.json", testing_support::ServerSettingsJson(c.url));
        w.Start(false);
        EXPECT_TRUE(w.Log().Contains(c.level, c.line));
        EXPECT_EQ(w.Log().Count(c.line), 1);
        if (!c.url.empty()) {
            EXPECT_TRUE(w.Log().Contains("Settings.json: api_url is refused"));
        }
        Answers answers;
        w.client().GetUserInfo(answers.Receiver());
        EXPECT_TRUE(answers.seen.empty()) << "never inside the call";
        w.Seconds(2);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.Status(), "NG");
        EXPECT_EQ(w.engine->GetService<platform::HttpClient>()->Pending(), 0u);
        EXPECT_EQ(w.server.Requests().size(), 0u);
    }
}

TEST(ClientSettings, AnIvThatIsNotSixteenBytesIsRefusedNamingTheSetting) {
    ServerWorld w;
    w.content.Write("Settings.json", R"({"api_url": "", "iv": "AAAA"})");
    w.Start();
    EXPECT_TRUE(w.Log().Contains(platform::LogLevel::Error, "Settings.json: iv is not the base64 text of 16 bytes"));
    w.Seconds(1.5);
    EXPECT_EQ(w.server.Requests().size(), 0u);
}

// ---- requests and answers ----

TEST(ClientRequests, ParametersGoInTheProtocolsOrderAndSurviveTheFormsEncoding) {
    AccountWorld w;
    w.Start();
    w.Handshake();
    Answers balance, app, google, account;
    w.client().SetMagatamaCount(4, balance.Receiver());
    w.client().CreateAppPurchaseData("sorelume_magatama_5", "a+b/c=d&e f%20ü", app.Receiver());
    w.client().CreateGooglePurchaseData("p", "o", "s+/=", "{\"x\":1}", google.Receiver());
    w.client().CreateAccount(account.Receiver());
    ASSERT_TRUE(w.Settle());
    const auto requests = w.server.Requests();
    const auto& set = Last(requests, "account/setMagatamaCount");
    EXPECT_EQ(set.members, (test_server::Fields{{"magatama", "4"}, {"login_hash", std::string(32, 'a')}, {"user_id", w.userId}}));
    EXPECT_TRUE(w.Log().Contains("magatama:4"));
    EXPECT_EQ(w.server.FindAccount(w.userId)->magatama, 4);
    EXPECT_EQ(Member(Last(requests, "account/createAppPurchaseData"), "receipt"), "a+b/c=d&e f%20ü");
    EXPECT_EQ(Names(Last(requests, "account/createGooglePurchaseData").members),
              (std::vector<std::string>{"product_id", "order_id", "signature", "signedData", "login_hash", "user_id"}));
    EXPECT_EQ(w.server.FindAccount(w.userId)->purchases.size(), 2u);
    // CreateAccount sends its own hash, never the stored one.
    const auto& created = Last(requests, "account/create");
    EXPECT_EQ(Names(created.members), (std::vector<std::string>{"login_hash", "user_id"}));
    EXPECT_NE(Member(created, "login_hash"), std::string(32, 'a'));
    for (Answers* a : {&balance, &app, &google, &account}) {
        ASSERT_EQ(a->seen.size(), 1u);
        EXPECT_EQ(a->Status(), "OK");
    }
    EXPECT_TRUE(w.Log().Contains("Send"));
    EXPECT_TRUE(w.Log().Contains(w.server.Url() + "account/setMagatamaCount"));
}

TEST(ClientRequests, AnAnswerReachesTheReceiverAsAnOrderedMapAndLoadingGoes) {
    AccountWorld w;
    w.Start();
    w.Handshake();
    w.server.SetAnswer("account/getUserInfo", {{"magatama", "7"}, {"name", "x"}, {"extra", {{"b", 1}, {"a", 2}}}});
    w.engine->CreateObject("Loading");
    Answers answers;
    w.client().GetUserInfo(answers.Receiver());
    ASSERT_TRUE(w.Settle());
    ASSERT_EQ(answers.seen.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : answers.seen[0]) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"status", "magatama", "name", "extra"}));
    EXPECT_EQ(answers.seen[0].Find("extra")->dump(), R"({"b":1,"a":2})");
    EXPECT_EQ(w.engine->Find("Loading"), nullptr);
}

// Each fault on an ordinary request: one "NG" at the receiver, an [error] naming the path (a plain "NG"
// from the server is an answer, not a fault), nothing changed.
TEST(ClientRequests, EachFaultReachesTheReceiverOnceAsNg) {
    const std::vector<std::pair<Fault, std::string>> cases = {
        {Fault::Http500, "account/getUserInfo: HTTP 500"},
        {Fault::CloseConnection, "account/getUserInfo: "},
        {Fault::MalformedBody, "account/getUserInfo: the answer is not JSON"},
        {Fault::NoStatus, "account/getUserInfo: the answer has no \"status\""},
        {Fault::WrongSessionKey, "account/getUserInfo: the answer's \"data\" does not decrypt"},
        {Fault::RepeatStatus, "account/getUserInfo: the answer's decrypted \"data\" repeats \"status\""},
        {Fault::TooLong, "account/getUserInfo: the answer is longer than 1048576 bytes"},
        {Fault::Redirect, "account/getUserInfo: HTTP 302"},
        {Fault::TimeOut, "account/getUserInfo: "},
        {Fault::Ng, ""},
    };
    AccountWorld w;
    w.Start();
    w.Handshake();
    w.game().SetPayMagatama(2);
    for (const auto& [fault, line] : cases) {
        SCOPED_TRACE(test_server::FaultName(fault));
        w.capture->Clear();
        w.server.InjectFault("account/getUserInfo", fault);
        w.engine->CreateObject("Loading");
        Answers answers;
        w.client().GetUserInfo(answers.Receiver());
        ASSERT_TRUE(w.Settle());
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.Status(), "NG");
        EXPECT_EQ(answers.seen[0].Size(), 1u);
        if (line.empty())
            EXPECT_FALSE(w.Log().Contains(platform::LogLevel::Error, "account/getUserInfo"));
        else
            EXPECT_TRUE(w.Log().Contains(platform::LogLevel::Error, line));
        EXPECT_EQ(w.engine->Find("Loading"), nullptr);
        w.client().GetUserInfoSuccess(answers.seen[0]);
        EXPECT_EQ(w.game().GetPayMagatama(), 2);
    }
}

TEST(ClientRequests, OnlyAWholeBalanceIn32BitsChangesThePaidMagatama) {
    const std::vector<std::pair<nlohmann::ordered_json, int>> cases = {
        {"7", 7}, {"0", 0}, {2147483647, 2147483647}, {"-1", 5}, {"+3", 5}, {"abc", 5}, {"2147483648", 5},
        {"7.5", 5}, {7.5, 5}, {"", 5}, {" 7", 5}, {nullptr, 5},
    };
    AccountWorld w;
    w.Start();
    w.Handshake();
    for (const auto& [value, after] : cases) {
        SCOPED_TRACE(value.dump());
        w.game().SetPayMagatama(5);
        w.capture->Clear();
        w.server.SetAnswer("account/getUserInfo", {{"magatama", value}});
        w.client().GetUserInfo([&](const ClientResponse& r) { w.client().GetUserInfoSuccess(r); });
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.game().GetPayMagatama(), after);
        EXPECT_EQ(w.Log().Contains(platform::LogLevel::Error, "\"magatama\" is not a whole number"), after == 5);
    }
}

TEST(ClientRequests, AnAccountAnswerWithoutBothTextsStoresNothing) {
    ServerWorld w;
    w.server.SetAnswer("account/create", {{"user_id", "9"}});
    w.Start();
    w.Handshake();
    EXPECT_TRUE(w.Log().Contains(platform::LogLevel::Error, "lacks the texts \"user_id\" and \"login_hash\""));
    EXPECT_FALSE(w.store->Has("user_id"));
    EXPECT_FALSE(w.store->Has("login_hash"));
}

TEST(ClientRequests, ASecondAccountRequestJoinsTheFirst) {
    ServerWorld w;
    w.Start();
    w.Seconds(1.0);  // the handshake is on its way; its completion asks for the account
    Answers a, b;
    w.client().CreateAccount(a.Receiver());
    w.client().CreateAccount(b.Receiver());
    Client::CreateAccount(*w.engine);  // the shop's way, with the client's own handler
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.CountRequests("account/create"), 1);
    EXPECT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(w.Log().Count("user_id:"), 1);
    EXPECT_TRUE(w.store->Has("user_id"));
}

// One client a process at a time (its instance is the game's singleton), so each world in turn.
TEST(ClientRequests, ARequestWithoutASessionWaitsForTheHandshakeOrHearsNgInALaterStep) {
    {
        AccountWorld w;
        w.Start();
        Answers early;
        w.client().GetUserInfo(early.Receiver());  // before the first handshake: it waits
        w.Handshake();
        ASSERT_EQ(early.seen.size(), 1u);
        EXPECT_EQ(early.Status(), "OK");
    }
    AccountWorld failed;
    failed.server.InjectFault("login/handshake", Fault::Http500);
    failed.Start();
    failed.Handshake();
    ASSERT_EQ(failed.client().IsReady(), ServerState::Error);
    Answers late;
    failed.client().GetUserInfo(late.Receiver());
    EXPECT_TRUE(late.seen.empty()) << "never inside the call";
    failed.Frames(1);
    ASSERT_EQ(late.seen.size(), 1u);
    EXPECT_EQ(late.Status(), "NG");
    EXPECT_TRUE(failed.Log().Contains(platform::LogLevel::Error, "account/getUserInfo: no session"));
}

// ---- the paid balance ----

TEST(ClientBalance, ReportsGoOneAtATimeInOrderSoTheNewestLandsLast) {
    AccountWorld w;
    w.Start();
    w.Handshake();
    Answers answers;
    for (int balance : {5, 4, 3}) w.client().SetMagatamaCount(balance, answers.Receiver());
    ASSERT_TRUE(w.Settle());
    std::vector<std::string> sent;
    for (const auto& r : w.server.Requests())
        if (r.path == "account/setMagatamaCount") sent.push_back(Member(r, "magatama"));
    EXPECT_EQ(sent, (std::vector<std::string>{"5", "4", "3"}));
    EXPECT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(w.server.FindAccount(w.userId)->magatama, 3);
}

TEST(ClientBalance, ATransportFailureIsSentAgainUnlessANewerBalanceWaits) {
    AccountWorld w;
    w.Start();
    w.Handshake();
    w.server.InjectFault("account/setMagatamaCount", Fault::CloseConnection);
    Answers alone;
    w.client().SetMagatamaCount(6, alone.Receiver());
    ASSERT_TRUE(w.Settle());
    EXPECT_TRUE(alone.seen.empty());
    EXPECT_TRUE(w.Log().Contains(platform::LogLevel::Warning, "sent again in 2 s"));
    w.Seconds(2.1);
    ASSERT_TRUE(w.Settle());
    ASSERT_EQ(alone.seen.size(), 1u);
    EXPECT_EQ(alone.Status(), "OK");
    EXPECT_EQ(w.server.FindAccount(w.userId)->magatama, 6);

    // With a newer balance behind it, the older one is given up and the newer one goes.
    w.server.InjectFault("account/setMagatamaCount", Fault::CloseConnection);
    Answers older, newer;
    w.client().SetMagatamaCount(5, older.Receiver());
    w.client().SetMagatamaCount(4, newer.Receiver());
    ASSERT_TRUE(w.Settle());
    ASSERT_EQ(older.seen.size(), 1u);
    EXPECT_EQ(older.Status(), "NG");
    ASSERT_EQ(newer.seen.size(), 1u);
    EXPECT_EQ(newer.Status(), "OK");
    EXPECT_EQ(w.server.FindAccount(w.userId)->magatama, 4);
}

TEST(ClientBalance, SpendingTheGameDataWayReportsThroughTheClient) {
    AccountWorld w;
    w.Start();
    w.Handshake();
    w.game().AddPayMagatama(3);  // 7 from the server, then 10
    w.game().ReduceMagatama(4);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.game().GetPayMagatama(), 6);
    EXPECT_EQ(w.server.FindAccount(w.userId)->magatama, 6);
}

TEST(ClientBalance, AUserInfoAnswerOlderThanAReportDoesNotTurnTheBalanceBack) {
    AccountWorld w;
    w.Start();
    w.Handshake();
    w.game().SetPayMagatama(7);
    w.client().GetUserInfo([&](const ClientResponse& r) { w.client().GetUserInfoSuccess(r); });
    w.game().ReduceMagatama(2);  // the report goes while the question is out
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.game().GetPayMagatama(), 5);
    EXPECT_EQ(w.server.FindAccount(w.userId)->magatama, 5);
}

// ---- what never reaches the log ----

TEST(ClientSecrets, TokenKeysAndTheLoginHashAreNeverLoggedOrTraced) {
    ServerWorld w;
    w.Start();
    w.engine->GetLog().EnableTrace("net");
    w.Handshake();
    w.client().SetMagatamaCount(1, {});
    ASSERT_TRUE(w.Settle());
    const std::string hash = w.store->Get("login_hash").value_or("?");
    const std::string token = *w.client().token;
    const std::string key = platform::crypto::Base64Encode(w.client().key);
    const std::string publicKey = w.server.Requests()[0].form[1].second;
    EXPECT_TRUE(w.Log().Contains("net answer"));
    for (const auto& line : w.Log().Lines())
        for (const std::string& secret : {hash, token, key, publicKey.substr(100, 40)})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

// ---- the program's options ----

TEST(ClientProgram, TheCommandLineNamesTheServerAndTheCertificatesToTrust) {
    ServerWorld w;  // its content and server; the program builds its own engine
    w.content.Write("Settings.json", testing_support::ServerSettingsJson("https://unused.invalid/", 5));
    testing_support::TempDir data, scripts;
    scripts.Write("s.play", "wait 1.1\nnet-wait 30\nexpect-log \"Login Success\"\nexpect-log \"user_id:100001\"\n");
    std::vector<std::string> args = {"sorelume", "--headless", "--content", w.content.Path().string(), "--data",
                                     data.Path().string(), "--script", (scripts.Path() / "s.play").string(),
                                     "--api-url", w.server.Url(), "--api-ca", w.server.CaFile(), "--strict"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    EXPECT_EQ(app::RunProgram(int(argv.size()), argv.data(), out, err), 0) << out.str() << err.str();
    EXPECT_EQ(w.CountRequests("account/create"), 1);
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "device-id"));
}
