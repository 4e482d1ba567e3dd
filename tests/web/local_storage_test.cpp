/*
 * Tests the preferences store kept in the browser's localStorage. FreshStore() puts a new empty
 * storage in the page and opens a store over it, so no case sees another's items. The shared
 * contract runs over it first, then cases for the quota, the item names and a page without
 * storage.
 */
#include "web/LocalStoragePreferences.h"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include "support/PrefsContract.h"

namespace {

using platform::PreferencesError;
using prefs_contract::PreferencesContractTest;
using prefs_contract::StoreKind;

// Each case over an empty storage of the usual quota (storage-shim.js stands in for the browser's).
std::unique_ptr<platform::PreferencesStore> FreshStore(double quota = 5 * 1024 * 1024) {
    // Must come before the open, which fails when the page has no storage.
    EM_ASM({ globalThis.localStorage = globalThis.sorelumeStorageShim($0); }, quota);
    return web::OpenLocalStoragePreferences();
}

INSTANTIATE_TEST_SUITE_P(Web, PreferencesContractTest,
                         testing::Values(StoreKind{"LocalStorage", [](const auto&) { return FreshStore(); }}),
                         [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

TEST(LocalStoragePreferences, AValueThatDoesNotFitIsAnErrorAndTheOldOneStays) {
    auto store = FreshStore(4096);
    // 1000 characters fit into 4096 and 5000 do not, whether the quota counts one or two bytes for
    // each.
    store->Set("GameData", std::string(1000, 'a'));
    try {
        store->Set("GameData", std::string(5000, 'b'));
        // Reached only if Set did not throw.
        FAIL() << "a value past the quota was taken";
    } catch (const PreferencesError& e) {
        EXPECT_NE(std::string(e.what()).find("\"GameData\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("quota"), std::string::npos) << e.what();
    }
    EXPECT_EQ(store->Get("GameData"), std::string(1000, 'a'));
}

TEST(LocalStoragePreferences, EachSetIsOneItemUnderThePrefix) {
    auto store = FreshStore();
    store->Set("user_id", "12345");
    // Exactly one item: the store may keep no index or marker of its own beside the value.
    const int items = EM_ASM_INT({ return localStorage.length; });
    EXPECT_EQ(items, 1);
    // The comparison is made in JavaScript because EM_ASM_INT can hand back only a number.
    const int stored = EM_ASM_INT({ return localStorage.getItem("sorelume/user_id") === "12345" ? 1 : 0; });
    EXPECT_EQ(stored, 1);
}

TEST(LocalStoragePreferences, APageWithoutStorageIsRefused) {
    // Stays undefined after this case; the others begin with FreshStore(), which puts a storage
    // back.
    EM_ASM({ globalThis.localStorage = undefined; });
    EXPECT_THROW(web::OpenLocalStoragePreferences(), PreferencesError);
}

}  // namespace
