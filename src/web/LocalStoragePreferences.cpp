/*
 * Stores preferences in the browser's localStorage by crossing between C++ and JavaScript on each
 * call, with no cached copy on the C++ side. The class puts the prefix before the key and passes
 * pointers and lengths to the sl_storage functions, which build strings from the heap's bytes,
 * call the storage and answer with a status number. Exceptions are caught on the JavaScript side,
 * and the class turns the failing numbers into PreferencesError. OpenLocalStoragePreferences
 * probes the storage before it creates a store.
 */
#include "web/LocalStoragePreferences.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace web {
namespace {

// Bytes cross as "binary strings": one character (0-255) per byte, so nothing depends on the bytes
// being UTF-8.
// clang-format off
EM_JS(int, sl_storage_usable, (), {
    try {
        // Merely naming localStorage can throw where the browser blocks it, so this test has to
        // sit inside the try.
        if (typeof localStorage === "undefined" || localStorage === null) return 0;
        localStorage.getItem("");
        return 1;
    } catch (e) {
        return 0;
    }
});

// Returns 1 when found, 0 when the key is absent and -1 when the storage threw. Only a 1 fills
// value and valueLength; the buffer comes from malloc and the caller must free it.
EM_JS(int, sl_storage_get, (const char* key, int keyLength, char** value, int* valueLength), {
    function text(at, length) {
        let s = "";
        // Each byte becomes one argument of fromCharCode, and engines limit how many a call may
        // take. 20000 bytes therefore go in three calls of 8192, 8192 and 3616.
        for (let i = 0; i < length; i += 8192)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(at + i, at + Math.min(length, i + 8192)));
        return s;
    }
    let v;
    try {
        v = localStorage.getItem(text(key, keyLength));
    } catch (e) {
        return -1;
    }
    if (v === null) return 0;
    const out = _malloc(v.length + 1);
    for (let i = 0; i < v.length; ++i) HEAPU8[out + i] = v.charCodeAt(i) & 255;
    HEAP32[value >> 2] = out;
    HEAP32[valueLength >> 2] = v.length;
    return 1;
});

// 0 written; 1 refused for the quota; 2 refused otherwise.
EM_JS(int, sl_storage_set, (const char* key, int keyLength, const char* value, int valueLength), {
    function text(at, length) {
        let s = "";
        for (let i = 0; i < length; i += 8192)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(at + i, at + Math.min(length, i + 8192)));
        return s;
    }
    try {
        localStorage.setItem(text(key, keyLength), text(value, valueLength));
        return 0;
    } catch (e) {
        // Browsers differ in the name they give a full quota, and 22 is the older numeric code for
        // it. The leading test of e keeps a thrown null from raising again here.
        return e && (e.name === "QuotaExceededError" || e.name === "NS_ERROR_DOM_QUOTA_REACHED" || e.code === 22) ? 1 : 2;
    }
});

EM_JS(int, sl_storage_remove, (const char* key, int keyLength), {
    let s = "";
    for (let i = 0; i < keyLength; ++i) s += String.fromCharCode(HEAPU8[key + i]);
    try {
        localStorage.removeItem(s);
        return 0;
    } catch (e) {
        return 1;
    }
});

// Characters the page's storage holds (keys and values), as the browser counts its quota.
EM_JS(double, sl_storage_used, (), {
    let used = 0;
    try {
        // Counts every key the page can see, including those without the prefix, because they
        // share the quota. If a read throws, the sum so far is returned.
        for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            used += k.length + (localStorage.getItem(k) || "").length;
        }
    } catch (e) {
    }
    return used;
});
// clang-format on

class LocalStoragePreferences : public platform::PreferencesStore {
public:
    explicit LocalStoragePreferences(std::string prefix) : prefix_(std::move(prefix)) {}

    std::optional<std::string> Get(std::string_view key) const override {
        const std::string k = Key(key);
        char* bytes = nullptr;
        int length = 0;
        const int found = sl_storage_get(k.data(), int(k.size()), &bytes, &length);
        if (found < 0) throw platform::PreferencesError("the browser's storage cannot be read (key " + Quoted(key) + ")");
        if (found == 0) return std::nullopt;
        // Built from the length, not up to a terminator, so a value with zero bytes inside comes
        // back whole.
        std::string value(bytes, size_t(length));
        std::free(bytes);
        return value;
    }

    void Set(std::string_view key, std::string_view value) override {
        const std::string k = Key(key);
        const int result = sl_storage_set(k.data(), int(k.size()), value.data(), int(value.size()));
        if (result == 1)
            throw platform::PreferencesError(
                "cannot save " + Quoted(key) + " (" + std::to_string(value.size()) +
                " bytes): the browser's storage quota for this page is full (it holds " +
                std::to_string(static_cast<long long>(sl_storage_used())) +
                " characters); the saved value is kept as it was");
        if (result != 0)
            throw platform::PreferencesError("the browser's storage refuses to save " + Quoted(key));
    }

    // Reads and copies the whole value, and raises as Get does when the storage cannot be read.
    bool Has(std::string_view key) const override { return Get(key).has_value(); }

    void Delete(std::string_view key) override {
        const std::string k = Key(key);
        if (sl_storage_remove(k.data(), int(k.size())) != 0)
            throw platform::PreferencesError("the browser's storage refuses to delete " + Quoted(key));
    }

private:
    // With the prefix "sorelume/", the key "volume" is stored as "sorelume/volume". Error messages
    // quote the key without the prefix.
    std::string Key(std::string_view key) const { return prefix_ + std::string(key); }
    static std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

    std::string prefix_;
};

}  // namespace

std::unique_ptr<platform::PreferencesStore> OpenLocalStoragePreferences(std::string prefix) {
    if (!sl_storage_usable())
        throw platform::PreferencesError(
            "this browser gives the page no local storage (private mode or a site setting): the game cannot save");
    return std::make_unique<LocalStoragePreferences>(std::move(prefix));
}

}  // namespace web
