/*
 * Passes an account request to the AccountClient service when one is installed; otherwise it only
 * logs a warning.
 */
#include "online/Client.h"

#include "platform/Engine.h"

namespace Client {

void CreateAccount(platform::Engine& engine) {
    if (AccountClient* client = engine.GetService<AccountClient>()) {
        client->CreateAccount();
        return;
    }
    engine.GetLog().Warning("no game server client: no account is created");
}

}  // namespace Client
