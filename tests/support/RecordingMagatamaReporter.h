#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "state/MagatamaReporter.h"

// Keeps what was sent; a test answers a request by calling its onAnswer.
class RecordingMagatamaReporter : public MagatamaReporter {
public:
    struct Request {
        std::string balance;
        std::function<void(std::string)> onAnswer;
    };
    std::vector<Request> requests;
    void SetMagatamaCount(std::string balance, std::function<void(std::string)> onAnswer) override {
        requests.push_back({std::move(balance), std::move(onAnswer)});
    }
};
