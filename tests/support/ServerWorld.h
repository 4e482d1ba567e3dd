#pragma once

// A game with the server client over TLS to the loopback test server, on the virtual clock. The
// handshake's RSA key is made once per test binary (2048 bits take long under the sanitizers).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <memory>
#include <string>

#include "TestServer.h"
#include "online/Client.h"
#include "online/OnlineTypes.h"
#include "platform/Engine.h"
#include "platform/host/DeviceId.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "state/StateTypes.h"
#include "support/TempContent.h"

namespace testing_support {

// CTest runs every test in a process of its own, so the key is also kept in the temporary folder for
// the processes after the first (written beside and renamed, so a parallel reader never sees half).
inline const platform::crypto::RsaKeyPair& HandshakeKey() {
    static const platform::crypto::RsaKeyPair key = [] {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "sorelume-test-handshake-key.der";
        std::ifstream in(file, std::ios::binary);
        const std::string der{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (auto kept = platform::crypto::RsaKeyPair::FromPrivateKeyDer(der); kept && kept->Bits() == Client::RSA_KEY_BITS)
            return *kept;
        platform::crypto::RsaKeyPair made = *platform::crypto::RsaKeyPair::Generate(Client::RSA_KEY_BITS);
        const std::filesystem::path temp = file.string() + "." + std::to_string(::getpid());
        std::ofstream(temp, std::ios::binary) << made.PrivateKeyDer();
        std::error_code ec;
        std::filesystem::rename(temp, file, ec);
        return made;
    }();
    return key;
}

// Hands every handshake the one key made in advance.
class PresetHandshakeKey : public HandshakeKeySource {
public:
    std::optional<platform::crypto::RsaKeyPair> Take() override {
        ++taken;
        return HandshakeKey();
    }
    int taken = 0;
};

inline constexpr double SERVER_FRAME = 1.0 / 60;

// Settings.json with a short time-out, so a held answer costs a test two seconds (long enough for a
// loaded machine under the sanitizers to answer everything else).
inline std::string ServerSettingsJson(const std::string& apiUrl = "", double timeout = 2) {
    return R"({"api_url": ")" + apiUrl + R"(", "api_timeout": )" + std::to_string(timeout) +
           R"(, "iv": "T3xkR9bWq2LmV8nYc4HsJw=="})";
}

class ServerWorld {
public:
    explicit ServerWorld(test_server::TestServer::Options options = {}) : server(options) {
        std::string error;
        started = server.Start(error);
        for (const char* table : {"SceneData", "MiniGameSceneData", "FlgData", "EventNameData", "ItemData",
                                  "ArchiveData", "PlaceData", "HintData", "AchievementData"})
            content.Write(std::string("Xml/Data/") + table + ".json", R"({"list": []})");
        content.Write("Scenes/build.json", R"({"scenes": ["test"]})");
        content.Write("Prefab/Common/GAv4.json", R"({"name": "Tracker"})");  // the game state's tracker
        content.Write("Scenes/test.json", R"({"objects": [
            {"name": "GameData", "components": [{"type": "GameData"}, {"type": "SaveDataManager"}]},
            {"name": "Client", "components": [{"type": "Client"}]}]})");
        content.Write("Settings.json", ServerSettingsJson());
    }

    ~ServerWorld() {
        capture.reset();
        engine.reset();  // before the server, so the client's connections close first
    }

    // A new engine over the content (the old one shuts down first); the store and the server stay, as a
    // phone's storage and the real server outlive the game. Loads "test" and runs the start phase.
    platform::Engine& Start(bool pointAtServer = true) {
        capture.reset();
        engine.reset();
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        capture = std::make_unique<platform::LogCapture>(engine->GetLog());
        engine->SetService<platform::PreferencesStore>(store);
        engine->SetService<platform::DeviceId>(std::make_shared<platform::FixedDeviceId>(deviceId));
        engine->SetService<HandshakeKeySource>(keys);
        if (pointAtServer)
            engine->SetService<ServerAddress>(std::make_shared<ServerAddress>(ServerAddress{server.Url(), server.CaFile()}));
        platform::InstallHttpClient(*engine);
        RegisterStateTypes(engine->Types());
        RegisterOnlineTypes(engine->Types());
        if (!engine->LoadSceneNow("test")) throw std::runtime_error("the server world's scene does not load");
        Frames(1);
        return *engine;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(SERVER_FRAME);
    }
    // Engine seconds in steps of `dt` (long waits for back-offs go in large steps).
    void Seconds(double seconds, double dt = SERVER_FRAME) {
        for (double t = 0; t + 1e-9 < seconds; t += dt) engine->Step(dt);
    }

    // Real time, one frame a batch of results, until nothing is pending (and a frame after, for what the
    // answers set off). False when something is still open after `timeout` seconds.
    bool Settle(double timeout = 20) {
        platform::HttpClient* http = engine->GetService<platform::HttpClient>();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        do {
            while (http->Pending() > 0) {
                double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
                if (left <= 0) return false;
                if (http->WaitForResult(left)) Frames(1);
            }
            Frames(1);
        } while (http->Pending() > 0);
        return true;
    }

    // Past the first handshake and what it sets off (thrown, and so a failed test, when it hangs).
    void Handshake() {
        Seconds(1.0);
        if (!Settle()) throw std::runtime_error("the network did not settle");
    }

    Client& client() { return *Client::GetInstance(); }
    GameData& game() { return *GameData::GetInstance(); }
    const platform::LogCapture& Log() const { return *capture; }
    int CountRequests(const std::string& path) const {
        int n = 0;
        for (const auto& r : server.Requests()) n += r.path == path;
        return n;
    }

    test_server::TestServer server;  // declared first: it outlives the engine
    bool started = false;
    TempDir content;
    std::string deviceId = "device-0001";
    std::shared_ptr<platform::PreferencesStore> store = platform::MakeMemoryPreferences();
    std::shared_ptr<PresetHandshakeKey> keys = std::make_shared<PresetHandshakeKey>();
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> capture;
};

}  // namespace testing_support
