#include "TestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestPki.h"

namespace test_server {

namespace {

// ---- OpenSSL directly, so the client's own wrappers are not what checks them ----

std::string Base64(const std::string& bytes) {
    // EVP_EncodeBlock also writes a final NUL that its result does not count. For 16 bytes the
    // buffer is 4 * 6 + 1 = 25, n is 24, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Unbase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so these are taken off by hand: 24 characters
    // ending in "==" decode to 18 bytes, of which 16 are data.
    size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

// Works in both directions. Encrypting always adds padding, a whole block if the input is already
// a multiple of 16, hence the 16 spare bytes: 32 bytes in give 48 out. When decrypting, a length
// that is no multiple of 16 or wrong padding fails in the final step and gives nullopt, which is
// how AccountCall notices a wrong key.
std::optional<std::string> Aes(bool encrypt, const std::string& key, const std::string& iv, const std::string& in) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(in.size() + 16, '\0');
    int n = 0, last = 0;
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0) == 1 &&
              EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                               reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) == 1 &&
              EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    out.resize(static_cast<size_t>(n + last));
    return out;
}

// The first EVP_PKEY_encrypt has no output buffer and only reports the room needed; the second
// encrypts and sets size to what it wrote. PKCS#1 v1.5 padding takes at least 11 bytes, so a
// 2048-bit key holds up to 245 bytes, and a key too small for the text gives nullopt.
std::optional<std::string> RsaWrap(EVP_PKEY* key, const std::string& plain) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
    size_t size = 0;
    std::string out;
    bool ok = ctx && EVP_PKEY_encrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
              EVP_PKEY_encrypt(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(plain.data()), plain.size()) == 1;
    if (ok) {
        out.resize(size);
        ok = EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &size,
                              reinterpret_cast<const unsigned char*>(plain.data()), plain.size()) == 1;
        out.resize(size);
    }
    EVP_PKEY_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return out;
}

// A key pair that is not the client's, for the fault "wrapped for another public key"; made once.
EVP_PKEY* OtherRsaKey() {
    static EVP_PKEY* key = EVP_RSA_gen(2048);
    return key;
}

std::string RandomBytes(size_t n) {
    std::string out(n, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n));
    return out;
}

std::string Hex(const std::string& bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

// application/x-www-form-urlencoded, in the order posted (the library's own parameters are sorted).
Fields ParseForm(const std::string& body) {
    // Pairs are split before they are decoded, so an escaped & or = inside a value does not cut
    // it. The loop runs once more when pos equals the size: "a=1&" yields a second, empty field,
    // which the callers' exact check of names then refuses. An empty body yields no fields.
    Fields fields;
    size_t pos = 0;
    while (pos <= body.size() && !body.empty()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string::npos) amp = body.size();
        std::string pair = body.substr(pos, amp - pos);
        size_t eq = pair.find('=');
        std::string name = pair.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        fields.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
        pos = amp + 1;
    }
    return fields;
}

std::vector<std::string> Names(const Fields& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    return names;
}

bool AllDigits(const std::string& text) {
    // The limit of 10 digits lets the caller use std::stoll without an overflow: the largest text,
    // 9999999999, fits in 64 bits.
    return !text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The members each path takes, in order, after the protocol's rule: the call's own parameters, then the
// stored "login_hash" and "user_id".
const std::map<std::string, std::vector<std::vector<std::string>>>& MemberOrders() {
    // Serve also uses these keys to decide which paths go to AccountCall, so a new call needs an
    // entry here. A path with several lists accepts any one of them, matched exactly.
    static const std::map<std::string, std::vector<std::vector<std::string>>> orders = {
        {"account/create", {{"login_hash"}, {"login_hash", "user_id"}}},
        {"account/getUserInfo", {{"login_hash", "user_id"}}},
        {"account/setMagatamaCount", {{"magatama", "login_hash", "user_id"}}},
        {"account/createAppPurchaseData", {{"product_id", "receipt", "login_hash", "user_id"}}},
        {"account/createGooglePurchaseData",
         {{"product_id", "order_id", "signature", "signedData", "login_hash", "user_id"}}},
    };
    return orders;
}

std::string Refuse(const std::string& why) {
    return nlohmann::json{{"status", "NG"}, {"error", why}}.dump();
}

}  // namespace

const std::vector<std::pair<Fault, std::string>>& FaultNames() {
    // FaultByName and FaultName both search this table, so a fault left out has no name to select
    // it by and is recorded as "?".
    static const std::vector<std::pair<Fault, std::string>> names = {
        {Fault::TimeOut, "time-out"},
        {Fault::Http500, "http-500"},
        {Fault::CloseConnection, "close"},
        {Fault::MalformedBody, "malformed"},
        {Fault::NoStatus, "no-status"},
        {Fault::Ng, "ng"},
        {Fault::WrongSessionKey, "wrong-key"},
        {Fault::RepeatStatus, "repeat-status"},
        {Fault::TooLong, "too-long"},
        {Fault::Redirect, "redirect"},
        {Fault::NoToken, "no-token"},
        {Fault::NoData, "no-data"},
        {Fault::OtherPublicKey, "other-public-key"},
        {Fault::ShortKey, "short-key"},
    };
    return names;
}

std::optional<Fault> FaultByName(std::string_view name) {
    for (const auto& [fault, text] : FaultNames())
        if (text == name) return fault;
    return std::nullopt;
}

std::string FaultName(Fault fault) {
    for (const auto& [f, text] : FaultNames())
        if (f == fault) return text;
    return "?";
}

TestServer::TestServer() : TestServer(Options()) {}

TestServer::TestServer(Options options) : options_(std::move(options)) {
    // A constructor cannot report an error by its result, so text that does not decode leaves iv_
    // empty and Start refuses it.
    iv_ = Unbase64(options_.iv).value_or(std::string());
}

// Stop comes first because it joins the thread whose handlers use this object. The folder goes
// only here, not in Stop, so the CA file keeps its path when the server is started again.
TestServer::~TestServer() {
    Stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

// Does nothing if the server already runs. The order matters: the port is bound before the thread
// starts, so Url is right as soon as this returns.
bool TestServer::Start(std::string& error) {
    if (server_) return true;
    stopping_ = false;
    // AES-CBC reads 16 bytes of IV through a bare pointer, without knowing the string's length.
    if (iv_.size() != 16) {
        error = "the IV is not the base64 of 16 bytes";
        return false;
    }
    const Pki& pki = TestPki();
    // The CA file below holds only pki.ca, so a client trusting it should reject OtherCa for its
    // issuer and OtherHost for its name.
    X509* cert = options_.certificate == Certificate::OtherCa     ? pki.otherCa
                 : options_.certificate == Certificate::OtherHost ? pki.otherHost
                                                                  : pki.server;
    if (dir_.empty()) {
        // mkdtemp replaces the six X's in place, so it needs a writable string, which then holds
        // the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "sorelume-test-server-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error = "no temporary folder for the CA file";
            return false;
        }
        dir_ = pattern;
        caFile_ = dir_ + "/ca.pem";
        std::ofstream(caFile_) << pki.caPem;
    }

    auto server = std::make_unique<httplib::SSLServer>(cert, pki.serverKey);
    if (!server->is_valid()) {
        error = "the TLS server cannot be set up";
        return false;
    }
    // Idle connections end soon, so stopping does not wait for them long.
    server->set_keep_alive_timeout(1);
    // One request per connection: each further request needs a new TLS connection.
    if (!options_.keepAlive) server->set_keep_alive_max_count(1);
    // Headers and body go out in separate writes: without this, a delayed ACK holds the body back 40 ms.
    server->set_tcp_nodelay(true);
    server->set_payload_max_length(4 << 20);
    // The captured group leaves out the leading slash, so Serve gets "login/handshake", the form
    // used as key for faults, answers and member orders.
    server->Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        Answer a = Serve(req.matches[1], req.body);
        res.status = a.status;
        if (!a.location.empty()) res.set_header("Location", a.location);
        // Promises 64 bytes, then the provider fails before giving any, so the connection ends
        // with the headers sent and the body missing.
        if (a.closeEarly) {
            res.set_content_provider(
                64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.set_content(a.body, "application/json");
    });
    port_ = server->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        error = "cannot bind 127.0.0.1";
        return false;
    }
    // Set only after every step that can fail, so after a failed Start Running stays false and
    // Start can be called again.
    server_ = std::move(server);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Until the loop runs, stop() would find nothing to stop and the join would wait for ever.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The flag is set under the mutex so that a handler about to wait cannot miss the wake-up. Without
// it, an answer held for Fault::TimeOut would keep the join waiting for the rest of holdSeconds.
// The server is destroyed only after the join, since the thread is still inside its listen call
// until then.
void TestServer::Stop() {
    if (!server_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

bool TestServer::Running() const { return server_ != nullptr; }

std::string TestServer::Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string TestServer::AddAccount(const std::string& loginHash, int64_t magatama) {
    std::lock_guard lock(mutex_);
    Account a;
    // The same counter serves account/create, so accounts added by a test and by the client get
    // different numbers.
    a.userId = std::to_string(nextUserId_++);
    a.loginHash = loginHash;
    a.magatama = magatama;
    accounts_[a.userId] = a;
    return a.userId;
}

void TestServer::PutAccount(const Account& account) {
    std::lock_guard lock(mutex_);
    // Stored under the caller's own userId, replacing an account already there.
    accounts_[account.userId] = account;
}

std::optional<Account> TestServer::FindAccount(const std::string& userId) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(userId);
    if (it == accounts_.end()) return std::nullopt;
    // A copy, so the caller can read it after the lock is released, while requests go on changing
    // the account.
    return it->second;
}

void TestServer::InjectFault(const std::string& path, Fault fault, int count) {
    // Made now, not while the client waits for the answer (it takes long under the sanitizers).
    if (fault == Fault::OtherPublicKey) OtherRsaKey();
    std::lock_guard lock(mutex_);
    // Faults for one path queue up: the next begins once the count of the one before is used up.
    faults_[path].emplace_back(fault, count);
}

void TestServer::SetAnswer(const std::string& path, nlohmann::ordered_json members) {
    std::lock_guard lock(mutex_);
    // Used for one request only: AccountCall erases it when it answers. Setting another before
    // then replaces it.
    answers_[path] = std::move(members);
}

std::vector<Request> TestServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts the requests recorded so far, including those from before the call, and returns false if
// the time runs out first. A request is recorded before its answer is sent, so true does not mean
// that the client has the answer.
bool TestServer::WaitForRequests(size_t count, double seconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_.size() >= count; });
}

// The caller holds mutex_. A count of 2 serves two requests: the first leaves 1, the second
// reaches 0 and removes the entry.
std::optional<Fault> TestServer::TakeFault(const std::string& path) {
    auto it = faults_.find(path);
    if (it == faults_.end() || it->second.empty()) return std::nullopt;
    auto& [fault, count] = it->second.front();
    // Copied first, because fault refers into the entry that the next line may erase.
    Fault f = fault;
    if (--count <= 0) it->second.erase(it->second.begin());
    return f;
}

// Faults that replace the whole answer are settled here, before a handler runs, so they create no
// session and change no account. The others go on to the handler, which spoils one part of a real
// answer. The lock covers all of this and is not recursive, so handlers must not call public
// methods that take it, such as FindAccount.
TestServer::Answer TestServer::Serve(const std::string& path, const std::string& body) {
    Request record;
    record.path = path;
    record.form = ParseForm(body);
    std::optional<Fault> fault;
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        fault = TakeFault(path);
        if (fault) record.fault = FaultName(*fault);
        if (fault == Fault::Http500) {
            answer = {500, Refuse("injected"), false, {}};
        } else if (fault == Fault::CloseConnection) {
            answer = {200, {}, true, {}};
        } else if (fault == Fault::Redirect) {
            answer = {302, {}, false, Url() + path};
        } else if (fault == Fault::MalformedBody) {
            answer = {200, "{\"status\": \"OK\", \"data\": ", false, {}};
        } else if (fault == Fault::TooLong) {
            // Well-formed JSON of just over 1 MiB (1 << 20 is 1048576 characters of padding), so
            // only its size is unusual.
            answer = {200, "{\"status\": \"OK\", \"pad\": \"" + std::string(1 << 20, 'x') + "\"}", false, {}};
        } else if (fault == Fault::Ng) {
            answer = {200, "{\"status\":\"NG\"}", false, {}};
        } else if (path == "login/handshake") {
            answer = Handshake(record.form, fault, record);
        } else if (MemberOrders().count(path)) {
            answer = AccountCall(path, record.form, fault, record);
        } else {
            answer = {404, Refuse("no such path"), false, {}};
            record.refusal = "no such path";
        }
        record.status = answer.status;
        // Recorded under the same lock that handled it, so the list keeps the order in which
        // requests took effect.
        requests_.push_back(record);
    }
    changed_.notify_all();
    // The request has already been carried out and recorded; only its answer is late. Waiting
    // releases the mutex, so other requests and the test go on meanwhile, and Stop ends the wait
    // early.
    if (fault == Fault::TimeOut) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::duration<double>(options_.holdSeconds), [this] { return stopping_; });
    }
    return answer;
}

// Runs with mutex_ held by Serve. Leaves the session key in sessions_ under a new token and
// returns it encrypted with the client's RSA key; each refusal is also noted in the record, so a
// test can see the reason.
TestServer::Answer TestServer::Handshake(const Fields& form, std::optional<Fault> fault, Request& record) {
    auto refuse = [&](const std::string& why) {
        record.refusal = why;
        return Answer{400, Refuse(why), false, {}};
    };
    // Compares the whole list, so a missing, extra, repeated or swapped field is refused, and the
    // indexes below are within range.
    if (Names(form) != std::vector<std::string>{"encrypt", "public_key"}) return refuse("the form is not encrypt, public_key");
    if (form[0].second != "no") return refuse("encrypt is not \"no\"");
    std::optional<std::string> der = Unbase64(form[1].second);
    if (!der) return refuse("public_key is not base64");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size()));
    // d2i_PUBKEY moves p past what it read, so a p short of the end means extra bytes after the
    // key. Freeing a null key is harmless.
    if (!key || p != reinterpret_cast<const unsigned char*>(der->data()) + der->size() ||
        EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return refuse("public_key is not an RSA SubjectPublicKeyInfo");
    }
    const std::string sessionKey = RandomBytes(fault == Fault::ShortKey ? 15 : 16);
    const std::string token = Hex(RandomBytes(16));
    // The RSA plaintext is the base64 text of the key, not its raw bytes: 24 characters for 16
    // bytes, 20 for the 15 of Fault::ShortKey.
    std::optional<std::string> wrapped = RsaWrap(fault == Fault::OtherPublicKey ? OtherRsaKey() : key, Base64(sessionKey));
    EVP_PKEY_free(key);
    if (!wrapped) return refuse("the key cannot be wrapped for this public key");
    sessions_[token] = sessionKey;
    nlohmann::ordered_json answer;
    // Each of these faults leaves out one member and keeps the rest; the session is stored all the
    // same.
    if (fault != Fault::NoStatus) answer["status"] = "OK";
    if (fault != Fault::NoToken) answer["token"] = token;
    if (fault != Fault::NoData) answer["data"] = Base64(*wrapped);
    return {200, answer.dump(), false, {}};
}

// Runs with mutex_ held by Serve. Finds the session by token, decrypts and checks the members,
// acts on the account, then seals the result with the same session key. Breaches of the protocol
// get status 400 or 403, while a refused account or amount gets 200 with status "NG"; refusals are
// not encrypted.
TestServer::Answer TestServer::AccountCall(const std::string& path, const Fields& form, std::optional<Fault> fault,
                                           Request& record) {
    auto refuse = [&](int status, const std::string& why) {
        record.refusal = why;
        return Answer{status, Refuse(why), false, {}};
    };
    if (Names(form) != std::vector<std::string>{"encrypt", "token", "data"}) return refuse(400, "the form is not encrypt, token, data");
    if (form[0].second != "yes") return refuse(400, "encrypt is not \"yes\"");
    auto session = sessions_.find(form[1].second);
    if (session == sessions_.end()) return refuse(403, "unknown token");
    const std::string& key = session->second;
    std::optional<std::string> cipher = Unbase64(form[2].second);
    std::optional<std::string> plain = cipher ? Aes(false, key, iv_, *cipher) : std::nullopt;
    if (!plain) return refuse(400, "data does not decrypt with the session's key");
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so fails
    // the next check. The ordered type keeps members as they were sent, which the order check
    // depends on.
    nlohmann::ordered_json members = nlohmann::ordered_json::parse(*plain, nullptr, false);
    if (!members.is_object()) return refuse(400, "data is not a JSON object");
    for (auto& [name, value] : members.items()) {
        if (!value.is_string()) return refuse(400, "data member " + name + " is not a text");
        // Recorded before the order is checked, so a test can see what was sent even when it is
        // refused.
        record.members.emplace_back(name, value.get<std::string>());
    }
    const auto& orders = MemberOrders().at(path);
    if (std::find(orders.begin(), orders.end(), Names(record.members)) == orders.end())
        return refuse(400, "data members are not in the protocol's order");
    auto member = [&](const std::string& name) {
        for (const auto& [n, v] : record.members)
            if (n == name) return v;
        return std::string();
    };

    nlohmann::ordered_json data;
    // A prepared answer replaces only the action: the request has passed every check above, but no
    // account is looked up or changed.
    auto it = answers_.find(path);
    if (it != answers_.end()) {
        data = it->second;
        answers_.erase(it);
    } else if (path == "account/create") {
        // Makes a new account at each call, even for a login_hash already in use; a user_id sent
        // along is not looked at.
        Account a;
        a.userId = std::to_string(nextUserId_++);
        a.loginHash = member("login_hash");
        accounts_[a.userId] = a;
        data = {{"user_id", a.userId}, {"login_hash", a.loginHash}};
    } else {
        auto account = accounts_.find(member("user_id"));
        // An unknown user and a wrong login_hash get the same refusal.
        if (account == accounts_.end() || account->second.loginHash != member("login_hash")) {
            record.refusal = "unknown account";
            return {200, Refuse("unknown account"), false, {}};
        }
        Account& a = account->second;
        if (path == "account/getUserInfo") {
            data = {{"magatama", std::to_string(a.magatama)}};
        } else if (path == "account/setMagatamaCount") {
            // AllDigits runs first, so std::stoll gets only digits it can convert. 2147483647 is
            // accepted and 2147483648 refused, as are a sign, a space or an empty text.
            if (!AllDigits(member("magatama")) || std::stoll(member("magatama")) > INT32_MAX) {
                record.refusal = "magatama is not a whole number";
                return {200, Refuse("magatama is not a whole number"), false, {}};
            }
            a.magatama = std::stoll(member("magatama"));
            data = {{"magatama", std::to_string(a.magatama)}};
        } else {
            // Drops the trailing login_hash and user_id, which the order check has guaranteed: six
            // members leave the four of the purchase itself.
            Fields purchase(record.members.begin(), record.members.end() - 2);
            a.purchases.push_back(purchase);
            data = {{"product_id", member("product_id")}};
        }
    }
    // Puts a second status inside the encrypted data, ahead of its other members; the outer one
    // stays.
    if (fault == Fault::RepeatStatus) {
        nlohmann::ordered_json repeated = {{"status", "OK"}};
        for (auto& [k, v] : data.items()) repeated[k] = v;
        data = repeated;
    }
    // The answer looks normal from outside, but the client's session key will not open it.
    const std::string sealKey = fault == Fault::WrongSessionKey ? std::string(16, '\x5a') : key;
    nlohmann::ordered_json answer;
    if (fault != Fault::NoStatus) answer["status"] = "OK";
    answer["data"] = Base64(*Aes(true, sealKey, iv_, data.dump()));
    return {200, answer.dump(), false, {}};
}

}  // namespace test_server
