#pragma once

#include <string>

namespace platform {
class Engine;
}

// The part of the game server client the shop reaches: creating the player's account. The client itself
// installs its implementation as an engine service; it stores the new account under the preferences keys
// "user_id" and "login_hash" through its own CreateAccountSuccess.
class AccountClient {
public:
    virtual ~AccountClient() = default;
    virtual void CreateAccount() = 0;
};

namespace Client {

// Asks the engine's AccountClient for a new account; without one, a warning says that none is made.
void CreateAccount(platform::Engine& engine);

}  // namespace Client
