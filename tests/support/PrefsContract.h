/*
 * Runs one set of parameterised cases against whichever kinds of preferences store a test file
 * supplies. For each case the fixture makes an empty folder, has the kind's open function build a
 * store in it, and the test body then works through that store alone. When the case ends the store
 * is closed before its folder is deleted, so no case sees another's data.
 */
#pragma once

// What every preferences store does, for each build's stores: a test file includes this once and
// instantiates PreferencesContractTest with its StoreKinds.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PreferencesStore.h"

namespace prefs_contract {

namespace fs = std::filesystem;
using namespace std::string_literals;
using platform::PreferencesStore;

// About the size of a late-game save record, with the non-ASCII text real saves hold.
inline std::string LargeValue() {
    // The size is counted in bytes, so the loop ends with the first entry that reaches 153600. For
    // i = 4 the entry is "FLG_4_扉の鍵":1, where the three Japanese characters take nine bytes.
    std::string value = "{\"event_flg_data\":{";
    for (int i = 0; value.size() < 150 * 1024; ++i) {
        value += "\"FLG_" + std::to_string(i) + "_扉の鍵\":" + std::to_string(i % 3) + ",";
    }
    // Each entry above ends in a comma, so a last one without a comma is needed to keep the text
    // valid JSON.
    value += "\"end\":0}}";
    return value;
}

// The suite's parameter: open receives the fixture's folder and hands over ownership of the store.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<PreferencesStore>(const fs::path&)> open;
};

class PreferencesContractTest : public testing::TestWithParam<StoreKind> {
protected:
    PreferencesContractTest() {
        // The counter keeps fixtures of one process apart; the random number does so for processes
        // running in parallel.
        static std::atomic<int> counter{0};
        std::random_device random;
        dir_ = fs::temp_directory_path() /
               ("sorelume-contract-" + std::to_string(counter++) + "-" + std::to_string(random()));
        fs::create_directories(dir_);
        // The folder exists by now, so a kind's open function need not create it.
        store = GetParam().open(dir_);
    }
    ~PreferencesContractTest() override {
        // Closed first, since some systems refuse to delete a file that is still open. The error
        // code keeps a failed removal from throwing out of the destructor.
        store.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::unique_ptr<PreferencesStore> store;
};

TEST_P(PreferencesContractTest, MissingKeyIsAbsent) {
    EXPECT_EQ(store->Get("user_id"), std::nullopt);
    EXPECT_FALSE(store->Has("user_id"));
    EXPECT_NO_THROW(store->Delete("user_id"));
    EXPECT_FALSE(store->Has("user_id"));
}

TEST_P(PreferencesContractTest, KeysAndValuesRoundTripByteForByte) {
    // Keys that differ only in case, a trailing NUL or a space are distinct; all are set before
    // any is read back, so a key cut short at a NUL would overwrite its neighbour.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GameData", LargeValue()},
        {"empty value", ""},
        {"", "under the empty key"},
        {"key", "plain"},
        {"Key", "capital"},
        {"key "s, "trailing space"},
        {"key\0tail"s, "after a NUL in the key"},
        {"nul in value", "a\0b\0\0c"s},
        {"名前", "日本語のテキスト — 👻 \u00e9\u0301"},
        {"'); DROP TABLE preferences; --", "x' OR '1'='1"},
        {"newlines", "line 1\nline 2\r\n\ttab"},
    };
    for (const auto& [key, value] : cases) store->Set(key, value);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_TRUE(store->Has(key));
        auto got = store->Get(key);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->size(), value.size());
        // Compared inside EXPECT_TRUE, so a mismatch in the large value does not print both texts;
        // the size check above still shows a cut.
        EXPECT_TRUE(*got == value);
    }
}

// Going from a large value to two bytes exposes leftovers of the old one. An empty value still
// counts as present.
TEST_P(PreferencesContractTest, SetReplacesTheWholeValue) {
    store->Set("GameData", LargeValue());
    store->Set("GameData", "{}");
    EXPECT_EQ(store->Get("GameData"), "{}");
    store->Set("GameData", "");
    EXPECT_EQ(store->Get("GameData"), "");
    EXPECT_TRUE(store->Has("GameData"));
}

TEST_P(PreferencesContractTest, DeleteRemovesOnlyThatKey) {
    store->Set("user_id", "12345");
    store->Set("login_hash", "abcdef");
    // Eight bytes against the seven of "user_id": a store that stopped at the NUL would treat both
    // as one key and lose this value with the delete.
    store->Set("user_id\0"s, "shadow");
    store->Delete("user_id");
    EXPECT_FALSE(store->Has("user_id"));
    EXPECT_EQ(store->Get("user_id"), std::nullopt);
    EXPECT_EQ(store->Get("login_hash"), "abcdef");
    EXPECT_EQ(store->Get("user_id\0"s), "shadow");
    store->Set("user_id", "67890");
    EXPECT_EQ(store->Get("user_id"), "67890");
}

#ifndef __EMSCRIPTEN__  // the browser build runs on one thread
// The four threads share the store without a lock of the test's own, so the store itself must cope
// with concurrent calls. Each thread has its own key, hence a read must give exactly what that
// thread wrote last.
TEST_P(PreferencesContractTest, ThreadsSeeTheirOwnValues) {
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::string key = "thread " + std::to_string(t);
            for (int i = 0; i < 100; ++i) {
                std::string value = key + " value " + std::to_string(i);
                store->Set(key, value);
                if (store->Get(key) != value || !store->Has(key)) ++mismatches;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace prefs_contract
