#include "online/Client.h"

#include "platform/Engine.h"

namespace {
// docs/content-format.md, "HintScript" (a pack bought without an account).
constexpr const char* NO_CLIENT = "no game server client: no account is created";
}  // namespace

namespace Client {

void CreateAccount(platform::Engine& engine) {
    if (AccountClient* client = engine.GetService<AccountClient>()) {
        client->CreateAccount();
        return;
    }
    engine.GetLog().Warning(NO_CLIENT);
}

}  // namespace Client
