#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Rsa.h"
#include "platform/scene/Component.h"
#include "platform/util/OrderedMap.h"

namespace platform {
class Engine;
struct HttpResponse;
}  // namespace platform

// The part of the game server client the shop reaches: creating the player's account. The client
// installs itself as this engine service; it stores the new account under the preferences keys
// "user_id" and "login_hash" through its own CreateAccountSuccess.
class AccountClient {
public:
    virtual ~AccountClient() = default;
    virtual void CreateAccount() = 0;
};

// An answer of the game server as the receivers see it: members in the order the server wrote them,
// always with "status".
using ClientResponse = platform::OrderedMap<std::string, nlohmann::ordered_json>;

enum class ServerState { Start = 0, Success = 1, Error = 2 };

// The server to talk to when the command line (--api-url, --api-ca) or the runner's `server start`
// names one: it wins over the content's settings. An engine service.
struct ServerAddress {
    std::string apiUrl;
    std::string caFile;  // empty: the system's certificates
};

// A key pair made in advance for the handshake. Tests give one, since a 2048-bit key takes long to make
// under the sanitizers; without this service each handshake makes its own on the network's worker thread.
class HandshakeKeySource {
public:
    virtual ~HandshakeKeySource() = default;
    virtual std::optional<platform::crypto::RsaKeyPair> Take() = 0;
};

// The game server client ("Client" in content): the handshake that opens an encrypted session, the
// account, the paid magatama balance and the purchase records (docs/server-protocol.md). It lives on a
// persistent object; a second copy removes itself. Every request's outcome reaches its receiver once,
// in a later step than the call, on the main thread.
class Client : public platform::Component {
public:
    using Receiver = std::function<void(const ClientResponse&)>;

    static constexpr const char* loginPath = "login/handshake";
    static constexpr const char* createAccountPath = "account/create";
    static constexpr const char* getUserInfoPath = "account/getUserInfo";
    static constexpr const char* createAppPurchaseDataPath = "account/createAppPurchaseData";
    static constexpr const char* createGooglePurchaseDataPath = "account/createGooglePurchaseData";
    static constexpr const char* setMagatamaCountPath = "account/setMagatamaCount";
    // The DER AlgorithmIdentifier of rsaEncryption with NULL parameters.
    static constexpr std::array<uint8_t, 15> RSA_OID = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                        0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
    static constexpr uint8_t INTEGER = 2;
    static constexpr uint8_t SEQUENCE = 48;
    static constexpr uint8_t BIT_STRING = 3;
    static constexpr uint8_t OCTET_STRING = 4;
    // The protocol's IV; the content's setting "iv" holds it too.
    static constexpr const char* DEFAULT_IV = "T3xkR9bWq2LmV8nYc4HsJw==";
    static constexpr int RSA_KEY_BITS = 2048;
    static constexpr const char* USER_ID_KEY = "user_id";
    static constexpr const char* LOGIN_HASH_KEY = "login_hash";
    // When the handshake is tried again after a failure (engine seconds); then every RETRY_LATER ± jitter.
    static constexpr std::array<double, 3> RETRY_DELAYS = {5, 15, 60};
    static constexpr double RETRY_LATER = 300;
    static constexpr double RETRY_JITTER = 30;
    // A balance report that met a transport failure is sent again this often at most, after 2, 4, 8 s,
    // unless a newer balance waits.
    static constexpr int BALANCE_RETRIES = 3;

    static Client* instance;
    static Client* GetInstance() { return instance; }

    // The process's session and settings, on the one live client.
    std::string apiUrl;                   // ends in "/"; empty: offline
    std::optional<std::string> token;     // from the handshake; none before
    std::string key;                      // the session's AES key (16 bytes)
    std::string iv = DEFAULT_IV;          // base64 of 16 bytes
    ServerState state = ServerState::Start;
    std::optional<platform::crypto::Aes128Cbc> rm;  // the session's cipher

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Coming back from the background retries a handshake that failed.
    void OnApplicationPause(bool paused);

    // The operations: each returns true; the outcome arrives through the receiver.
    bool CreateAccount(Receiver receiver);
    // With the client's own CreateAccountSuccess as the receiver, the one every caller in the game uses.
    bool CreateAccount();
    bool GetUserInfo(Receiver receiver);
    bool CreateAppPurchaseData(const std::string& product_id, const std::string& receipt, Receiver receiver);
    bool CreateGooglePurchaseData(const std::string& product_id, const std::string& order_id,
                                  const std::string& signature, const std::string& signedData, Receiver receiver);
    bool SetMagatamaCount(int magatama, Receiver receiver);

    ServerState IsReady() const { return state; }
    // Starts a handshake unless one is under way: state := Start, a new key pair, the public key posted.
    void RetryHandShake();

    // With the session's cipher; empty text gives empty text. Nothing without a session or, for
    // Decrypt, when the text does not decode and decrypt.
    std::optional<std::string> Encrypt(const std::string& plain) const;
    std::optional<std::string> Decrypt(const std::string& encrypted) const;

    // The key encoders, byte for byte after the protocol (base64 of DER). Lengths past 65535 bytes
    // cannot be written: the empty text.
    static std::string ConvertPublicKey(const platform::crypto::RsaParameters& parameters);
    static std::string ConvertPrivateKey(const platform::crypto::RsaParameters& parameters);
    // MD5 of the device id followed by r in decimal, as 32 lowercase hexadecimal digits.
    static std::string AccountHash(const std::string& deviceId, uint32_t r);

    // The completion handlers.
    void CreateAccountSuccess(const ClientResponse& response);
    void GetUserInfoSuccess(const ClientResponse& response);
    // x: the handshake's answer body. Decrypts on the calling thread (tests; the game does this part on
    // the worker and then establishes the session here).
    void SuccessHandShake(const platform::crypto::RsaKeyPair& rsa, const std::string& x);
    void ErrorHandShake(std::optional<platform::crypto::RsaKeyPair>& rsa, const std::string& why);

    // The shop's way in: the engine's AccountClient creates the account; without one a warning says
    // that none is made.
    static void CreateAccount(platform::Engine& engine);
    // Reads the settings and the ServerAddress service again (the runner's `server start` changed it): a
    // session with the former server ends and a handshake follows 1 s later.
    void Reconnect();

    // ---- the pure steps, for the worker, the fuzz target and tests ----
    struct Session {
        std::string token;
        std::string key;
    };
    // The handshake's answer opened with the key pair: the session, or why not.
    static std::variant<Session, std::string> OpenHandShake(const platform::crypto::RsaKeyPair& rsa,
                                                            std::string_view body);
    // Receiving without its side effects: the response, with "status" "NG" and `error` set when the body
    // or its "data" cannot be read.
    static ClientResponse ReadAnswer(std::string_view body, const platform::crypto::Aes128Cbc* cipher,
                                     std::string& error);

private:
    enum class Kind { Plain, Account, Balance, UserInfo };
    struct Call {
        Kind kind = Kind::Plain;
        std::string path;
        std::vector<std::pair<std::string, std::string>> data;  // the operation's own parameters
        std::vector<Receiver> receivers;
        bool ownAccountHandler = false;  // CreateAccountSuccess is among the receivers
        int retries = 0;
        uint64_t balancesAtSend = 0;  // balance reports made before it was sent (UserInfo)
        bool balanceOpenAtSend = false;
    };
    using CallPtr = std::shared_ptr<Call>;

    void ReadSettings();
    bool Online() const { return !offlineReason_.has_value(); }
    bool HandshakeUnderWay() const;
    void Submit(const CallPtr& call);
    void Post(const CallPtr& call);
    void Answered(const CallPtr& call, platform::HttpResponse response);
    void Failing(const CallPtr& call, const std::string& why, bool transport);
    void Complete(const CallPtr& call, const ClientResponse& response);
    void NextBalance();
    void DestroyLoading();
    void ScheduleHandshake(double delay);
    void SendHandShake(uint64_t run, std::optional<platform::crypto::RsaKeyPair> rsa, std::string publicKey);
    void HandshakeAnswered(uint64_t run, std::optional<platform::crypto::RsaKeyPair> rsa,
                           platform::HttpResponse response);
    void Establish(Session session);
    bool AccountCall(Receiver receiver, bool own);

    static platform::Engine* instanceEngine_;
    std::optional<std::string> offlineReason_;  // why nothing is sent, when so
    bool offlineWarned_ = false;
    std::string caFile_;
    double timeoutSeconds_ = 30;
    bool started_ = false;
    bool handshakeInFlight_ = false;
    uint64_t handshakeRun_ = 0;  // answers of an earlier run (another server) are dropped
    std::optional<double> handshakeDue_;  // engine running time
    size_t retryIndex_ = 0;
    std::deque<CallPtr> waiting_;    // for the session
    struct Refusal {
        CallPtr call;
        std::string why;
        bool error;  // an [error] line; offline it is only noted
    };
    std::vector<Refusal> refused_;  // answered "NG" in the next update
    CallPtr account_;                // the one account request under way
    std::deque<CallPtr> balances_;   // one at a time, in order; the first is under way
    std::optional<double> balanceRetryDue_;
    uint64_t balancesMade_ = 0;
    bool userInfoSuperseded_ = false;  // the answer GetUserInfoSuccess reads is older than a report
};
