/*
 * Talks to the game server: a handshake obtains a token and an AES key, after which requests go
 * out as encrypted JSON and their answers are decrypted for the call's receivers. Awake claims the
 * single instance and reads the settings, Start schedules the handshake, and Update acts on due
 * times and refused calls. Submit either posts a call, parks it in waiting_ until a session
 * exists, or puts it in refused_; Complete ends it with the server's answer or a locally made NG.
 * Slow RSA work runs in the background, and handshakeRun_ lets results from before a Reconnect be
 * recognised and dropped.
 */
#include "online/Client.h"

#include <charconv>
#include <cmath>

#include "platform/Engine.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/host/DeviceId.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "state/MagatamaReporter.h"

Client* Client::instance = nullptr;
// Remembers which engine the instance belongs to, so that the shutdown of one engine does not
// clear the client of another.
platform::Engine* Client::instanceEngine_ = nullptr;

namespace {

// Log lines that docs/server-protocol.md quotes and tests wait for.
constexpr const char* LOG_SEND = "Send";
constexpr const char* LOG_LOGIN_SUCCESS = "Login Success";
constexpr const char* LOG_LOGIN_ERROR = "Login Error";
constexpr const char* LOG_MAGATAMA = "magatama:";
constexpr const char* LOG_USER_ID = "user_id:";
constexpr const char* LOG_NG = "ng";
// docs/content-format.md, "HintScript" (a pack bought without an account).
constexpr const char* NO_CLIENT = "no game server client: no account is created";

constexpr const char* SETTINGS_PATH = "Settings";
constexpr const char* LOADING = "Loading";
// A body longer than this is logged cut, with its length.
constexpr size_t LOGGED_BODY_BYTES = 1024;
constexpr double MAX_TIMEOUT = 300;

// The defaults hold for each key the settings leave out, and for all of them when the settings
// cannot be read.
struct ServerSettings {
    std::string api_url;
    double api_timeout = 30;
    std::string api_ca_file;
    std::string iv = Client::DEFAULT_IV;
};

// An absent key keeps its default, but a key of the wrong type fails the whole document, and the
// client then stays offline instead of running on half-read settings. The error begins with the
// key's path, such as "/api_timeout".
std::unique_ptr<ServerSettings> ParseSettings(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "expected an object of settings";
        return nullptr;
    }
    auto s = std::make_unique<ServerSettings>();
    for (auto [name, out] : {std::pair{"api_url", &s->api_url}, {"api_ca_file", &s->api_ca_file}, {"iv", &s->iv}}) {
        auto it = doc.find(name);
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            error = std::string("/") + name + ": expected a text";
            return nullptr;
        }
        *out = it->get<std::string>();
    }
    if (auto it = doc.find("api_timeout"); it != doc.end()) {
        if (!it->is_number() || !(it->get<double>() > 0) || it->get<double>() > MAX_TIMEOUT) {
            error = "/api_timeout: expected seconds above 0 and at most 300";
            return nullptr;
        }
        s->api_timeout = it->get<double>();
    }
    return s;
}

std::string ShownBody(const std::string& body) {
    if (body.size() <= LOGGED_BODY_BYTES) return body;
    return body.substr(0, LOGGED_BODY_BYTES) + "… (" + std::to_string(body.size()) + " bytes)";
}

// Only the text "NG" counts as a refusal; a missing status or one of another type does not.
bool IsNg(const ClientResponse& response) {
    const nlohmann::ordered_json* status = response.Find("status");
    return status && status->is_string() && status->get<std::string>() == "NG";
}

// Local failures take the shape of a server refusal, so a receiver has one failure case to handle
// and cannot tell the two apart.
ClientResponse Ng() {
    ClientResponse r;
    r.Insert("status", nlohmann::ordered_json("NG"));
    return r;
}

// A whole number from 0 to 2^31 - 1, as decimal text or a JSON number; nothing otherwise.
std::optional<int> Balance(const nlohmann::ordered_json& value) {
    // An unsigned number of 2^63 or more turns negative when read as int64_t, so the lower bound
    // rejects it along with real negatives.
    if (value.is_number_unsigned() || value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v >= 0 && v <= INT32_MAX) return static_cast<int>(v);
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    int v = 0;
    // The whole text must be used up: "12a" stops at the letter and is rejected, and "2147483648"
    // is reported as out of range. The sign test is needed for "-0", which would otherwise parse
    // as 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    return v;
}

// Nothing is returned both for text that is not base64 and for bytes that do not decrypt; callers
// treat the two alike. Empty input needs no cipher work and gives empty output.
std::optional<std::string> DecryptWith(const platform::crypto::Aes128Cbc& cipher, const std::string& encrypted) {
    if (encrypted.empty()) return std::string();
    std::optional<std::string> bytes = platform::crypto::Base64Decode(encrypted);
    if (!bytes) return std::nullopt;
    return cipher.Decrypt(*bytes);
}

// The game's seams to the client: the paid balance spent and the shop's account, forwarded while the
// client lives.
class ClientServices final : public MagatamaReporter, public AccountClient {
public:
    explicit ClientServices(platform::Handle<Client> client) : client_(client) {}

    // Takes the balance as text and passes it on as an int. When the client is gone or the text is
    // not a whole number of 0 or more, it returns without calling onAnswer, so a caller must not
    // count on an answer.
    void SetMagatamaCount(std::string balance, std::function<void(std::string)> onAnswer) override {
        Client* c = client_.Get();
        if (!c) return;
        int value = 0;
        auto [end, ec] = std::from_chars(balance.data(), balance.data() + balance.size(), value);
        if (ec != std::errc() || end != balance.data() + balance.size() || value < 0) {
            c->GetLog().Error("account/setMagatamaCount: the paid balance is not a whole number: " + balance);
            return;
        }
        // The answer is handed over as one compact JSON object. The replace handler swaps invalid
        // UTF-8 for a substitute character, where the default would throw from inside the
        // callback.
        c->SetMagatamaCount(value, [onAnswer = std::move(onAnswer)](const ClientResponse& response) {
            if (!onAnswer) return;
            nlohmann::ordered_json object = nlohmann::ordered_json::object();
            for (const auto& [name, member] : response) object[name] = member;
            onAnswer(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        });
    }

    void CreateAccount() override {
        if (Client* c = client_.Get()) c->CreateAccount();
    }

private:
    platform::Handle<Client> client_;
};

}  // namespace

// ---- lifecycle ----

void Client::Awake() {
    platform::Engine& engine = GetEngine();
    if (instance && instance != this) {
        // The first client keeps its session across loads; this copy came with the scene again.
        engine.Destroy(Object());
        return;
    }
    engine.MarkPersistent(Object());
    instance = this;
    instanceEngine_ = &engine;
    // The engine check matters when another engine has since set up its own client: the older
    // engine's shutdown then leaves that one alone.
    engine.OnShutdown([&engine] {
        if (instanceEngine_ != &engine) return;
        instance = nullptr;
        instanceEngine_ = nullptr;
    });
    // One object serves both interfaces. It holds a handle, not ownership, so a service pointer
    // kept by someone else does not prolong the client's life.
    auto services = std::make_shared<ClientServices>(HandleAs<Client>());
    engine.SetService<MagatamaReporter>(services);
    engine.SetService<AccountClient>(services);
    ReadSettings();
}

// started_ is noted even when offline, because Reconnect uses it to decide whether it may schedule
// a handshake itself.
void Client::Start() {
    if (instance != this) return;
    started_ = true;
    if (Online()) ScheduleHandshake(1.0);
}

// Runs due work in a fixed order: handshake, balance retry, then refused calls. The added 1e-9 s
// absorbs rounding, so a due time that equals the clock but for the last digits is met in this
// frame and not the next.
void Client::Update() {
    if (instance != this) return;
    const double now = GetEngine().Time().RunningTime() + 1e-9;
    if (handshakeDue_ && now >= *handshakeDue_) RetryHandShake();
    // The due time is cleared before submitting, so one retry is sent per delay. The call to
    // repeat is still at the front of balances_, since Failing left it there.
    if (balanceRetryDue_ && now >= *balanceRetryDue_) {
        balanceRetryDue_.reset();
        if (!balances_.empty()) Submit(balances_.front());
    }
    // Refused calls are completed here, not in Submit, so their receivers do not run inside the
    // request that was refused. The list is moved out first because a receiver may make another
    // request; that one lands in the emptied list and is answered in the next frame.
    if (!refused_.empty()) {
        auto refused = std::move(refused_);
        refused_.clear();
        for (Refusal& r : refused) {
            if (r.error)
                GetLog().Error(r.why);
            else
                GetLog().Info(r.why);
            DestroyLoading();
            Complete(r.call, Ng());
        }
    }
}

// A duplicate destroyed by Awake also arrives here; the instance test keeps it from unregistering
// the services of the client that stays.
void Client::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    instanceEngine_ = nullptr;
    GetEngine().SetService<MagatamaReporter>(nullptr);
    GetEngine().SetService<AccountClient>(nullptr);
}

// On return to the foreground a failed session is tried again at once, without waiting for the
// scheduled time. RetryHandShake clears that time, so the attempt is not made twice.
void Client::OnApplicationPause(bool paused) {
    if (!paused && state == ServerState::Error && !handshakeInFlight_) RetryHandShake();
}

// Settles address, iv, timeout and CA file, or else a reason for being offline. An address given
// by the ServerAddress service goes before the one in the settings. In the chain of checks the
// first that fails supplies the reason, and the last line then empties apiUrl, so a stored reason
// and a usable address do not exist together.
void Client::ReadSettings() {
    platform::Engine& engine = GetEngine();
    offlineReason_.reset();
    const ServerSettings* read = engine.Resources().GetTyped<ServerSettings>(SETTINGS_PATH, ParseSettings);
    const ServerSettings settings = read ? *read : ServerSettings();
    const ServerAddress* address = engine.GetService<ServerAddress>();
    const bool given = address && !address->apiUrl.empty();
    const std::string where = given ? "the server's address (--api-url)" : "Settings.json: api_url";
    apiUrl = given ? address->apiUrl : settings.api_url;
    iv = settings.iv;
    timeoutSeconds_ = settings.api_timeout;
    caFile_.clear();
    if (given && !address->caFile.empty()) {
        caFile_ = address->caFile;
    } else if (!settings.api_ca_file.empty()) {
        // A CA file that cannot be resolved takes the client offline; it does not connect with
        // that setting ignored.
        std::optional<std::filesystem::path> file = engine.Resources().Resolve(settings.api_ca_file, "");
        if (file) caFile_ = file->string();
        else offlineReason_ = "Settings.json: api_ca_file is refused";
    }
    std::optional<std::string> ivBytes = platform::crypto::Base64Decode(iv);
    if (!read) {
        offlineReason_ = "Settings.json cannot be read";
    } else if (!ivBytes || ivBytes->size() != platform::crypto::Aes128Cbc::BLOCK_SIZE) {
        offlineReason_ = "Settings.json: iv is not the base64 text of 16 bytes";
        GetLog().Error(*offlineReason_ + "; the game server is not used");
    } else if (apiUrl.empty()) {
        offlineReason_ = "offline: no api_url is set";
        // Being offline is a valid setup, so it is a warning and is given once, however often
        // Reconnect reads the settings.
        if (!offlineWarned_) GetLog().Warning("Settings.json: api_url is empty: the game server is not used (offline)");
        offlineWarned_ = true;
    } else if (std::string why = platform::CheckApiBaseUrl(apiUrl); !why.empty()) {
        offlineReason_ = where + " is refused";
        GetLog().Error(where + " is refused: " + why + "; the game server is not used");
    } else if (!engine.GetService<platform::HttpClient>()) {
        offlineReason_ = "no HTTP client";
        GetLog().Error("Client: the engine has no HTTP client; the game server is not used");
    }
    if (offlineReason_) apiUrl.clear();
}

// Drops the session and begins again with fresh settings. Raising handshakeRun_ comes first in
// effect: key generation, posts and decryptions still under way carry the old number and are
// ignored when they return. Calls already in waiting_ stay there and go out when the new session
// is established.
void Client::Reconnect() {
    ++handshakeRun_;
    token.reset();
    key.clear();
    rm.reset();
    state = ServerState::Start;
    handshakeInFlight_ = false;
    handshakeDue_.reset();
    retryIndex_ = 0;
    ReadSettings();
    if (started_ && Online()) ScheduleHandshake(1.0);
}

// ---- the handshake ----

bool Client::HandshakeUnderWay() const {
    // Decides whether a new request is worth holding back. It is true while an attempt is in
    // flight and before the first one has started. Between later retries it is false, since
    // retryIndex_ is then above 0, and Submit refuses requests at once so that callers do not hang
    // for the length of a retry delay.
    if (!Online()) return false;
    if (handshakeInFlight_) return true;
    // The first one, due a second after the client starts.
    return state == ServerState::Start && retryIndex_ == 0 && (handshakeDue_ || !started_);
}

// Holds a single due time, so a later call replaces an earlier one.
void Client::ScheduleHandshake(double delay) { handshakeDue_ = GetEngine().Time().RunningTime() + delay; }

// Starts one attempt unless one is in flight. A ready key pair from HandshakeKeySource is used if
// there is one and the request leaves immediately; otherwise a pair is generated in the
// background. handshakeInFlight_ is set before either path, which keeps a second attempt out while
// the key is being made.
void Client::RetryHandShake() {
    if (handshakeInFlight_) return;
    handshakeDue_.reset();
    state = ServerState::Start;
    if (!Online()) return;
    platform::HttpClient* http = GetEngine().GetService<platform::HttpClient>();
    handshakeInFlight_ = true;
    const uint64_t run = handshakeRun_;
    if (HandshakeKeySource* keys = GetEngine().GetService<HandshakeKeySource>())
        if (std::optional<platform::crypto::RsaKeyPair> made = keys->Take()) {
            SendHandShake(run, made, ConvertPublicKey(made->Parameters()));
            return;
        }
    platform::Handle<Client> self = HandleAs<Client>();
    // The outer function works on its own data and gets the cancel flag, so a long key search can
    // be stopped. The function it returns is the part that touches the client, and it looks the
    // handle up first.
    http->RunInBackground(
        [self, run](const std::atomic<bool>& cancelled) -> std::function<void()> {
            std::optional<platform::crypto::RsaKeyPair> made =
                platform::crypto::RsaKeyPair::Generate(RSA_KEY_BITS, &cancelled);
            std::string publicKey = made ? ConvertPublicKey(made->Parameters()) : std::string();
            return [self, run, made, publicKey] {
                if (Client* c = self.Get()) c->SendHandShake(run, made, publicKey);
            };
        },
        self.As<platform::Component>());
}

// Sends the public half of the key pair as plain form data, marked encrypt=no because no shared
// key exists yet. The pair travels on inside the callback, as the answer can be opened only with
// its private half.
void Client::SendHandShake(uint64_t run, std::optional<platform::crypto::RsaKeyPair> rsa, std::string publicKey) {
    if (run != handshakeRun_) return;
    if (!rsa || publicKey.empty()) {
        ErrorHandShake(rsa, std::string(loginPath) + ": no RSA key pair could be made");
        return;
    }
    platform::HttpRequest request;
    request.url = apiUrl + loginPath;
    request.form = {{"encrypt", "no"}, {"public_key", std::move(publicKey)}};
    request.timeoutSeconds = timeoutSeconds_;
    request.caFile = caFile_;
    platform::Handle<Client> self = HandleAs<Client>();
    GetEngine().GetService<platform::HttpClient>()->Post(
        std::move(request),
        [self, run, rsa](platform::HttpResponse response) {
            if (Client* c = self.Get()) c->HandshakeAnswered(run, rsa, std::move(response));
        },
        self.As<platform::Component>());
}

// The run number is tested on arrival and again after the background decryption, because a
// Reconnect may fall in either gap. OpenHandShake uses none of the client's state, which is why
// the worker can call it.
void Client::HandshakeAnswered(uint64_t run, std::optional<platform::crypto::RsaKeyPair> rsa,
                               platform::HttpResponse response) {
    if (run != handshakeRun_) return;
    const std::string where = std::string(loginPath) + ": ";
    if (!response.transportOk) return ErrorHandShake(rsa, where + response.error);
    if (!response.Succeeded()) return ErrorHandShake(rsa, where + "HTTP " + std::to_string(response.status));
    // The RSA decryption is slow enough to show in a frame: the worker does it.
    platform::Handle<Client> self = HandleAs<Client>();
    GetEngine().GetService<platform::HttpClient>()->RunInBackground(
        [self, run, rsa, body = std::move(response.body)](const std::atomic<bool>&) -> std::function<void()> {
            auto opened = OpenHandShake(*rsa, body);
            return [self, run, rsa, opened]() mutable {
                Client* c = self.Get();
                if (!c || run != c->handshakeRun_) return;
                if (auto* session = std::get_if<Session>(&opened))
                    c->Establish(std::move(*session));
                else
                    c->ErrorHandShake(rsa, std::string(loginPath) + ": " + std::get<std::string>(opened));
            };
        },
        self.As<platform::Component>());
}

// Opens the answer and acts on it within the call, with no background step and no test of the run
// number.
void Client::SuccessHandShake(const platform::crypto::RsaKeyPair& rsa, const std::string& x) {
    auto opened = OpenHandShake(rsa, x);
    if (auto* session = std::get_if<Session>(&opened)) {
        Establish(std::move(*session));
        return;
    }
    // ErrorHandShake empties the optional it is given, so it gets a copy and the caller's key pair
    // is left as it was.
    std::optional<platform::crypto::RsaKeyPair> held = rsa;
    ErrorHandShake(held, std::string(loginPath) + ": " + std::get<std::string>(opened));
}

// Turns an opened handshake into a working session. ReadSettings has checked that iv is 16 bytes
// and OpenHandShake that the key is, so the cipher gets the sizes it needs. The cipher is made
// before session.key is moved away, and token, key and state are all set before the first waiting
// call is posted, because Post reads them.
void Client::Establish(Session session) {
    std::optional<std::string> ivBytes = platform::crypto::Base64Decode(iv);
    rm = platform::crypto::Aes128Cbc::Create(session.key, ivBytes.value_or(std::string()));
    token = std::move(session.token);
    key = std::move(session.key);
    state = ServerState::Success;
    handshakeInFlight_ = false;
    handshakeDue_.reset();
    retryIndex_ = 0;
    GetLog().Info(LOG_LOGIN_SUCCESS);
    // What waited for the session goes first, in the order it was asked for.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& call : waiting) Post(call);
    platform::PreferencesStore* prefs = GetEngine().GetService<platform::PreferencesStore>();
    bool hasUser = false;
    try {
        hasUser = prefs && prefs->Has(USER_ID_KEY);
    } catch (const platform::PreferencesError& e) {
        // Stopping here matters: taking unreadable preferences for "no user" would create a second
        // account beside one that may exist.
        GetLog().Error(std::string("Client: ") + e.what() + "; no account is looked up or made");
        return;
    }
    platform::Handle<Client> self = HandleAs<Client>();
    // A known user has the paid balance fetched from the server; otherwise an account is created,
    // whose own handler stores the new id for the next session.
    if (hasUser)
        GetUserInfo([self](const ClientResponse& r) {
            if (Client* c = self.Get()) c->GetUserInfoSuccess(r);
        });
    else
        CreateAccount();
}

// Ends a failed attempt: the key pair is dropped, waiting calls get NG and the next attempt is
// scheduled. The state becomes Error before those calls complete, so a request made by one of
// their receivers goes to refused_ and is answered in a later Update, not added to a queue that is
// being emptied.
void Client::ErrorHandShake(std::optional<platform::crypto::RsaKeyPair>& rsa, const std::string& why) {
    rsa.reset();
    handshakeInFlight_ = false;
    state = ServerState::Error;
    GetLog().Warning(why);
    GetLog().Warning(LOG_LOGIN_ERROR);
    DestroyLoading();
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& call : waiting) {
        GetLog().Error(call->path + ": no session with the game server (the handshake failed): not sent");
        Complete(call, Ng());
    }
    // The first failures use RETRY_DELAYS in turn, later ones RETRY_LATER with a random shift. The
    // draw runs from 0 to 2000, which maps to -1 to +1 times RETRY_JITTER: 500 gives -0.5 and 1000
    // gives no shift. If the random source fails, the plain delay is used.
    double delay = RETRY_LATER;
    if (retryIndex_ < RETRY_DELAYS.size()) {
        delay = RETRY_DELAYS[retryIndex_];
    } else if (std::optional<uint32_t> r = platform::crypto::SecureRandomBelow(2001)) {
        delay += (static_cast<double>(*r) / 1000.0 - 1.0) * RETRY_JITTER;
    }
    ++retryIndex_;
    ScheduleHandshake(delay);
}

// ---- requests ----

void Client::Submit(const CallPtr& call) {
    // The order of the tests counts. Being offline is refused as information, since it is a setup
    // and not a fault, while lacking a session when online is logged as an error. The offline
    // branch reads *offlineReason_, so that reason must be set whenever Online() is false.
    if (state == ServerState::Success) {
        Post(call);
    } else if (HandshakeUnderWay()) {
        waiting_.push_back(call);
    } else if (!Online()) {
        refused_.push_back({call, *offlineReason_ + ": " + call->path + " is not sent", false});
    } else {
        refused_.push_back({call, call->path + ": no session with the game server: not sent", true});
    }
}

// Builds, encrypts and sends one call. It needs a session, since token is dereferenced: it is
// reached from Submit in the Success state and from Establish. The parameters are copied, so
// call->data stays as given and a repeated send picks up the stored account anew.
void Client::Post(const CallPtr& call) {
    std::vector<std::pair<std::string, std::string>> data = call->data;
    auto has = [&data](const char* name) {
        return std::any_of(data.begin(), data.end(), [name](const auto& m) { return m.first == name; });
    };
    try {
        // Stored account values are added only where the call has none of that name, which lets
        // account creation send its own new login hash in place of a stored one.
        if (platform::PreferencesStore* prefs = GetEngine().GetService<platform::PreferencesStore>())
            for (const char* name : {LOGIN_HASH_KEY, USER_ID_KEY})
                if (!has(name))
                    if (std::optional<std::string> stored = prefs->Get(name)) data.emplace_back(name, *stored);
    } catch (const platform::PreferencesError& e) {
        refused_.push_back({call, call->path + ": the account cannot be read (" + e.what() + "): not sent", true});
        return;
    }
    // One JSON object, keys in the order added, every value a JSON string.
    std::string json = "{";
    // Dumping text that is not UTF-8 throws in this library, so a bad parameter ends as a refused
    // call. A balance of 120 gives {"magatama":"120"} followed by the stored account members:
    // numbers, too, are sent as text.
    try {
        for (const auto& [name, value] : data) {
            if (json.size() > 1) json += ',';
            json += nlohmann::json(name).dump() + ':' + nlohmann::json(value).dump();
        }
    } catch (const nlohmann::json::exception&) {
        refused_.push_back({call, call->path + ": a parameter is not UTF-8 text: not sent", true});
        return;
    }
    json += '}';
    // Taken at the moment of sending, not when the call was made, because balances sent while it
    // waited are already known by then. Complete compares these two values to tell whether the
    // answer is out of date.
    if (call->kind == Kind::UserInfo) {
        call->balancesAtSend = balancesMade_;
        call->balanceOpenAtSend = !balances_.empty();
    }
    platform::HttpRequest request;
    request.url = apiUrl + call->path;
    request.form = {{"encrypt", "yes"}, {"token", *token}, {"data", Encrypt(json).value_or(std::string())}};
    request.timeoutSeconds = timeoutSeconds_;
    request.caFile = caFile_;
    GetLog().Info(LOG_SEND);
    GetLog().Info(request.url);
    platform::Handle<Client> self = HandleAs<Client>();
    GetEngine().GetService<platform::HttpClient>()->Post(
        std::move(request),
        [self, call](platform::HttpResponse response) {
            if (Client* c = self.Get()) c->Answered(call, std::move(response));
        },
        self.As<platform::Component>());
}

// Only a failure of the transport is passed on as repeatable; an HTTP error means the server was
// reached, and the call ends. ReadAnswer gets a null cipher if a Reconnect has dropped the session
// meanwhile, and an answer with encrypted data then becomes NG.
void Client::Answered(const CallPtr& call, platform::HttpResponse response) {
    if (!response.transportOk) return Failing(call, response.error, true);
    if (!response.Succeeded()) return Failing(call, "HTTP " + std::to_string(response.status), false);
    GetLog().Info(ShownBody(response.body));
    std::string error;
    ClientResponse answer = ReadAnswer(response.body, rm ? &*rm : nullptr, error);
    if (!error.empty()) GetLog().Error(call->path + ": " + error);
    DestroyLoading();
    Complete(call, answer);
}

// Repeats a balance after a transport failure, up to BALANCE_RETRIES times, with delays of 2 to
// the power of the retry number: 2 s, 4 s, 8 s. The call must be the sole entry in balances_: if a
// newer balance is queued, the older one is given up with NG and Complete submits the newer. While
// a repeat is pending, the call stays in the queue and the loading object stays up.
void Client::Failing(const CallPtr& call, const std::string& why, bool transport) {
    const bool alone = balances_.size() == 1 && balances_.front() == call;
    if (transport && call->kind == Kind::Balance && alone && call->retries < BALANCE_RETRIES) {
        ++call->retries;
        const double delay = std::ldexp(1.0, call->retries);
        GetLog().Warning(call->path + ": " + why + "; sent again in " + std::to_string(static_cast<int>(delay)) + " s");
        balanceRetryDue_ = GetEngine().Time().RunningTime() + delay;
        return;
    }
    GetLog().Error(call->path + ": " + why);
    DestroyLoading();
    Complete(call, Ng());
}

void Client::Complete(const CallPtr& call, const ClientResponse& response) {
    // Released before the receivers run, so a receiver that asks for an account starts a new call
    // and does not join this finished one.
    if (call == account_) account_.reset();
    const bool balance = !balances_.empty() && balances_.front() == call;
    if (balance) balances_.pop_front();
    // An answer is out of date if a balance was open when the question was sent or another was
    // made since. With balancesMade_ 3 at sending and 4 now, the server may have read the old
    // value. The flag holds only while the receivers run, and GetUserInfoSuccess reads it there.
    if (call->kind == Kind::UserInfo)
        userInfoSuperseded_ = call->balanceOpenAtSend || balancesMade_ != call->balancesAtSend;
    // Working from a copy keeps the loop valid whatever a receiver does to the call.
    const std::vector<Receiver> receivers = call->receivers;
    for (const Receiver& receiver : receivers)
        if (receiver) receiver(response);
    userInfoSuperseded_ = false;
    if (balance && !balances_.empty()) Submit(balances_.front());
}

void Client::DestroyLoading() {
    if (platform::SceneObject* loading = GetEngine().Find(LOADING)) GetEngine().Destroy(*loading);
}

// ---- the operations ----

bool Client::AccountCall(Receiver receiver, bool own) {
    // With own set, the built-in handler that stores the account is attached; without it, just the
    // caller's receiver is, and storing is left to that receiver. The result is true on each path:
    // it says the request was taken, and the outcome comes through the receivers.
    platform::Handle<Client> self = HandleAs<Client>();
    Receiver ownHandler = [self](const ClientResponse& r) {
        if (Client* c = self.Get()) c->CreateAccountSuccess(r);
    };
    // If a caller's request comes first and two own requests follow, the receivers are the
    // caller's and one built-in handler; ownAccountHandler stops the second from storing the
    // account twice.
    if (account_) {
        // One account: a second request joins the one under way.
        if (own && !account_->ownAccountHandler) {
            account_->receivers.push_back(ownHandler);
            account_->ownAccountHandler = true;
        } else if (!own) {
            account_->receivers.push_back(std::move(receiver));
        }
        return true;
    }
    auto call = std::make_shared<Call>();
    call->kind = Kind::Account;
    call->path = createAccountPath;
    call->receivers.push_back(own ? ownHandler : std::move(receiver));
    call->ownAccountHandler = own;
    platform::DeviceId* device = GetEngine().GetService<platform::DeviceId>();
    std::optional<uint32_t> r = platform::crypto::SecureRandomBelow(2147483647u);
    // account_ is not yet set here, so after this refusal a later request starts afresh.
    if (!device || !r) {
        refused_.push_back({call,
                            std::string(createAccountPath) +
                                (device ? ": the secure random source failed" : ": the device has no id") +
                                ": no account is made",
                            true});
        return true;
    }
    call->data = {{LOGIN_HASH_KEY, AccountHash(device->UniqueIdentifier(), *r)}};
    account_ = call;
    Submit(call);
    return true;
}

bool Client::CreateAccount(Receiver receiver) { return AccountCall(std::move(receiver), false); }

bool Client::CreateAccount() { return AccountCall({}, true); }

bool Client::GetUserInfo(Receiver receiver) {
    auto call = std::make_shared<Call>();
    call->kind = Kind::UserInfo;
    call->path = getUserInfoPath;
    call->receivers.push_back(std::move(receiver));
    Submit(call);
    return true;
}

// The receipt goes out once. Failing repeats only a call held in balances_, so a transport failure
// reaches the receiver as NG and any repeat is up to the caller.
bool Client::CreateAppPurchaseData(const std::string& product_id, const std::string& receipt, Receiver receiver) {
    auto call = std::make_shared<Call>();
    call->path = createAppPurchaseDataPath;
    call->data = {{"product_id", product_id}, {"receipt", receipt}};
    call->receivers.push_back(std::move(receiver));
    Submit(call);
    return true;
}

bool Client::CreateGooglePurchaseData(const std::string& product_id, const std::string& order_id,
                                      const std::string& signature, const std::string& signedData,
                                      Receiver receiver) {
    auto call = std::make_shared<Call>();
    call->path = createGooglePurchaseDataPath;
    call->data = {{"product_id", product_id}, {"order_id", order_id}, {"signature", signature}, {"signedData", signedData}};
    call->receivers.push_back(std::move(receiver));
    Submit(call);
    return true;
}

bool Client::SetMagatamaCount(int magatama, Receiver receiver) {
    const std::string value = std::to_string(magatama);
    GetLog().Info(LOG_MAGATAMA + value);
    auto call = std::make_shared<Call>();
    call->kind = Kind::Balance;
    call->path = setMagatamaCountPath;
    call->data = {{"magatama", value}};
    call->receivers.push_back(std::move(receiver));
    // Counts balances ever made, not those still queued, so a user info answer can tell that one
    // was made and finished while it was under way.
    ++balancesMade_;
    balances_.push_back(call);
    // One at a time, in order: otherwise an older balance could land last.
    if (balances_.size() == 1) Submit(call);
    return true;
}

// Nothing is returned only for want of a session. Empty text stays empty with or without one, so
// no padding block is produced for it.
std::optional<std::string> Client::Encrypt(const std::string& plain) const {
    if (plain.empty()) return std::string();
    if (!rm) return std::nullopt;
    return platform::crypto::Base64Encode(rm->Encrypt(plain));
}

// Here nothing may mean no session, text that is not base64, or a failed decryption.
std::optional<std::string> Client::Decrypt(const std::string& encrypted) const {
    if (encrypted.empty()) return std::string();
    if (!rm) return std::nullopt;
    return DecryptWith(*rm, encrypted);
}

// ---- the completion handlers ----

void Client::CreateAccountSuccess(const ClientResponse& response) {
    // Despite its name this runs for refused calls as well, and leaves the stored account
    // untouched for them.
    if (IsNg(response)) return;
    const nlohmann::ordered_json* userId = response.Find(USER_ID_KEY);
    const nlohmann::ordered_json* loginHash = response.Find(LOGIN_HASH_KEY);
    // Both texts must be present and not empty before either is stored, as one without the other
    // does not identify an account.
    if (!userId || !userId->is_string() || userId->get_ref<const std::string&>().empty() || !loginHash ||
        !loginHash->is_string() || loginHash->get_ref<const std::string&>().empty()) {
        GetLog().Error(std::string(createAccountPath) +
                       ": the answer lacks the texts \"user_id\" and \"login_hash\"; no account is stored");
        return;
    }
    GetLog().Info(LOG_USER_ID + userId->get<std::string>());
    platform::PreferencesStore* prefs = GetEngine().GetService<platform::PreferencesStore>();
    if (!prefs) {
        GetLog().Error(std::string(createAccountPath) + ": no preferences store; the account is not kept");
        return;
    }
    try {
        // The user id is written last because Establish looks for it alone. If the second write
        // fails where no id was stored before, the next session finds none and creates an account
        // again.
        prefs->Set(LOGIN_HASH_KEY, loginHash->get<std::string>());
        prefs->Set(USER_ID_KEY, userId->get<std::string>());
    } catch (const platform::PreferencesError& e) {
        GetLog().Error(std::string(createAccountPath) + ": the account is not kept: " + e.what());
    }
}

void Client::GetUserInfoSuccess(const ClientResponse& response) {
    if (IsNg(response)) {
        GetLog().Info(LOG_NG);
        return;
    }
    const nlohmann::ordered_json* magatama = response.Find("magatama");
    // An invalid balance is not taken as 0, which would wipe out what the player paid for; the
    // value in GameData stays.
    std::optional<int> balance = magatama ? Balance(*magatama) : std::nullopt;
    if (!balance) {
        GetLog().Error(std::string(getUserInfoPath) + ": \"magatama\" is not a whole number from 0 to 2147483647 (" +
                       (magatama ? magatama->dump() : std::string("missing")) + "); the paid balance stays");
        return;
    }
    // Taking the answer now would put an older balance over one the player has since changed.
    if (userInfoSuperseded_) {
        GetLog().Info(std::string(getUserInfoPath) + ": a newer paid balance was sent meanwhile; the answer's " +
                      std::to_string(*balance) + " is not taken");
        return;
    }
    GameData* game = GameData::GetInstance();
    if (!game) {
        GetLog().Error(std::string(getUserInfoPath) + ": there is no GameData; the server's balance is not taken");
        return;
    }
    // The server's balance wins.
    if (*balance != game->GetPayMagatama()) game->SetPayMagatama(*balance);
}

// ---- the shop's way in ----

void Client::CreateAccount(platform::Engine& engine) {
    // Goes through the engine's service and not through instance, so it reaches the client of the
    // engine it is given.
    if (AccountClient* client = engine.GetService<AccountClient>()) {
        client->CreateAccount();
        return;
    }
    engine.GetLog().Warning(NO_CLIENT);
}

// ---- reading answers ----

ClientResponse Client::ReadAnswer(std::string_view body, const platform::crypto::Aes128Cbc* cipher, std::string& error) {
    // Each failure path gives an NG response and sets error; on success error is left as it was,
    // so the caller must pass it in empty.
    auto ng = [&error](std::string why) {
        error = std::move(why);
        return Ng();
    };
    if (std::string why = platform::CheckJsonText(body); !why.empty()) return ng("the answer is not JSON (" + why + ")");
    // With exceptions switched off the parser returns a discarded value, which is tested next, so
    // a malformed answer cannot throw into the HTTP callback.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(body, nullptr, false);
    if (parsed.is_discarded()) return ng("the answer is not JSON");
    if (!parsed.is_object() || !parsed.contains("status")) return ng("the answer has no \"status\"");
    ClientResponse response;
    response.Insert("status", parsed["status"]);
    auto data = parsed.find("data");
    // An answer without data is complete: the response then holds status alone.
    if (data == parsed.end()) return response;
    if (!data->is_string()) return ng("the answer's \"data\" is not a text");
    if (!cipher) return ng("there is no session to decrypt the answer's \"data\"");
    std::optional<std::string> plain = DecryptWith(*cipher, data->get<std::string>());
    if (!plain) return ng("the answer's \"data\" does not decrypt with the session's key");
    if (!platform::CheckJsonText(*plain).empty()) return ng("the answer's decrypted \"data\" is not a JSON object");
    nlohmann::ordered_json members = nlohmann::ordered_json::parse(*plain, nullptr, false);
    if (members.is_discarded() || !members.is_object()) return ng("the answer's decrypted \"data\" is not a JSON object");
    // A second status inside the encrypted part would conflict with the outer one, so the answer
    // is rejected. Otherwise the members are merged: status "OK" with data that decrypts to
    // {"magatama":"120"} gives a response of both.
    if (members.contains("status")) return ng("the answer's decrypted \"data\" repeats \"status\"");
    for (auto& [name, value] : members.items()) response.Insert(name, value);
    return response;
}

std::variant<Client::Session, std::string> Client::OpenHandShake(const platform::crypto::RsaKeyPair& rsa,
                                                                 std::string_view body) {
    // Returns either the session or the reason there is none. The key is wrapped twice: data is
    // base64 of an RSA block, and the decrypted block is again base64 text, so a 16-byte key
    // arrives as 24 characters inside it.
    if (std::string why = platform::CheckJsonText(body); !why.empty()) return "the answer is not JSON (" + why + ")";
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::string("the answer is not a JSON object");
    // A status is not required here, unlike in ReadAnswer; only an explicit "NG" ends the
    // handshake.
    if (auto status = parsed.find("status"); status != parsed.end() && *status == "NG")
        return std::string("the server answered \"NG\"");
    auto token = parsed.find("token");
    if (token == parsed.end() || !token->is_string() || token->get_ref<const std::string&>().empty())
        return std::string("the answer has no \"token\"");
    auto data = parsed.find("data");
    if (data == parsed.end() || !data->is_string()) return std::string("the answer has no \"data\"");
    std::optional<std::string> wrapped = platform::crypto::Base64Decode(data->get<std::string>());
    if (!wrapped) return std::string("the answer's \"data\" is not base64");
    std::optional<std::string> keyText = rsa.DecryptPkcs1(*wrapped);
    if (!keyText) return std::string("the answer's \"data\" does not decrypt with the handshake's key");
    std::optional<std::string> keyBytes = platform::crypto::Base64Decode(*keyText);
    if (!keyBytes) return std::string("the decrypted session key is not base64");
    // A key of another length is reported as a failed handshake here, before Establish builds the
    // cipher from it.
    if (keyBytes->size() != platform::crypto::Aes128Cbc::KEY_SIZE)
        return "the session key is " + std::to_string(keyBytes->size()) + " bytes, not 16";
    return Session{token->get<std::string>(), std::move(*keyBytes)};
}
