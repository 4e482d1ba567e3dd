#pragma once

#include "online/Client.h"

namespace testing_support {

// Counts the account requests the shop makes.
class RecordingAccountClient : public AccountClient {
public:
    int createAccountRequests = 0;
    void CreateAccount() override { ++createAccountRequests; }
};

}  // namespace testing_support
