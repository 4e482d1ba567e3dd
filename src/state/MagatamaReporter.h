#pragma once

#include <functional>
#include <string>

// Sends a changed paid magatama balance to the game server. The game server client installs the real
// one as an engine service; without one, nothing is sent. The game state owns this seam because it
// spends the magatama; the client, a folder above, implements it.
class MagatamaReporter {
public:
    virtual ~MagatamaReporter() = default;
    // balance: the new paid balance as decimal text; onAnswer receives the server's answer.
    virtual void SetMagatamaCount(std::string balance, std::function<void(std::string)> onAnswer) = 0;
};

// Sends nothing.
class NullMagatamaReporter : public MagatamaReporter {
public:
    void SetMagatamaCount(std::string, std::function<void(std::string)>) override {}
};
