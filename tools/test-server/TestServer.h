#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

// A game server for tests, on loopback over TLS: the handshake, sessions by token, accounts, paid
// balances and purchase records, as docs/server-protocol.md describes the peer. Its cryptography is
// OpenSSL's own, not the client's, so the two sides check each other. It records every request and
// can be told to misbehave.
namespace test_server {

// What the next answer on a path does instead of serving it.
enum class Fault {
    TimeOut,          // holds the answer until the server stops (or Options::holdSeconds)
    Http500,          // HTTP 500
    CloseConnection,  // headers, then the connection closes with the body short
    MalformedBody,    // a body that is not JSON
    NoStatus,         // an answer without "status"
    Ng,               // {"status": "NG"}
    WrongSessionKey,  // "data" encrypted with another key
    RepeatStatus,     // "data" holds "status" too
    TooLong,          // a body past 1 MiB
    Redirect,         // HTTP 302 to the same path
    NoToken,          // handshake: no "token"
    NoData,           // handshake: no "data"
    OtherPublicKey,   // handshake: the session key wrapped for another public key
    ShortKey,         // handshake: a session key of 15 bytes
};

// "time-out", "http-500", … (the runner's names) and back.
const std::vector<std::pair<Fault, std::string>>& FaultNames();
std::optional<Fault> FaultByName(std::string_view name);
std::string FaultName(Fault fault);

// Which certificate the server presents.
enum class Certificate {
    Trusted,    // the test CA's, for 127.0.0.1
    OtherCa,    // another CA's, for 127.0.0.1
    OtherHost,  // the test CA's, for another host name
};

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string path;  // "account/create"
    Fields form;       // as posted, decoded, in order
    Fields members;    // the decrypted "data", in order; none for the handshake
    int status = 0;    // the HTTP status answered
    std::string refusal;  // why the server refused it; empty when served
    std::string fault;    // the fault's name when one was injected
};

struct Account {
    std::string userId;
    std::string loginHash;
    int64_t magatama = 0;
    std::vector<Fields> purchases;  // the members of each purchase record
};

class TestServer {
public:
    struct Options {
        Certificate certificate = Certificate::Trusted;
        std::string iv = "T3xkR9bWq2LmV8nYc4HsJw==";  // the protocol's fixed IV, base64
        double holdSeconds = 60;                        // how long a time-out fault holds at most
        bool keepAlive = true;                          // false: every answer closes its connection
    };

    TestServer();
    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Binds 127.0.0.1 on a free port and serves from a thread of its own. False with `error` when it cannot.
    bool Start(std::string& error);
    // Stops serving; what a time-out fault holds is let go first. Safe to call twice.
    void Stop();
    bool Running() const;

    // "https://127.0.0.1:PORT/" once started.
    std::string Url() const;
    // A PEM file of the test CA, what a client must trust (removed with the server).
    const std::string& CaFile() const { return caFile_; }

    // A new account with this login hash and paid balance; returns its user id.
    std::string AddAccount(const std::string& loginHash, int64_t magatama);
    // An account with a given identity (as a server would remember it across the game's restarts).
    void PutAccount(const Account& account);
    std::optional<Account> FindAccount(const std::string& userId) const;

    // The next `count` requests on path (as "account/create") meet the fault.
    void InjectFault(const std::string& path, Fault fault, int count = 1);
    // The next served answer on path is {"status": "OK", "data": encrypted members} and changes nothing.
    void SetAnswer(const std::string& path, nlohmann::ordered_json members);

    std::vector<Request> Requests() const;
    // Waits (real time) until at least `count` requests were recorded.
    bool WaitForRequests(size_t count, double seconds) const;

private:
    struct Answer {
        int status = 200;
        std::string body;
        bool closeEarly = false;
        std::string location;
    };
    Answer Serve(const std::string& path, const std::string& body);
    Answer Handshake(const Fields& form, std::optional<Fault> fault, Request& record);
    Answer AccountCall(const std::string& path, const Fields& form, std::optional<Fault> fault, Request& record);
    std::optional<Fault> TakeFault(const std::string& path);

    Options options_;
    std::string iv_;  // 16 bytes
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::string dir_;
    std::string caFile_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, std::string> sessions_;  // token → AES key
    std::map<std::string, Account> accounts_;     // by user id
    int64_t nextUserId_ = 100001;
    std::map<std::string, std::vector<std::pair<Fault, int>>> faults_;
    std::map<std::string, nlohmann::ordered_json> answers_;
    std::vector<Request> requests_;
};

}  // namespace test_server
