#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/PreferencesStore.h"

namespace testing_support {

// A preferences store that holds nothing and counts the flushes asked of it (going to the background
// asks one); with `refuse` set, each flush throws as a database that will not take the changes.
class FlushProbe : public platform::PreferencesStore {
public:
    std::optional<std::string> Get(std::string_view) const override { return std::nullopt; }
    void Set(std::string_view, std::string_view) override {}
    bool Has(std::string_view) const override { return false; }
    void Delete(std::string_view) override {}
    void Flush() override {
        ++flushes;
        if (refuse)
            throw platform::PreferencesError("preferences file \"p\": cannot write the pending changes: disk full");
    }
    int flushes = 0;
    bool refuse = false;
};

}  // namespace testing_support
