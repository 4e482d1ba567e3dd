// The preferences store over a pending file and a database count as a killed process, bad luck or
// a damaged disk leaves them: opening the store either refuses with PreferencesError or recovers,
// and then every change it acknowledged is there after it closes and opens again. Nothing may crash,
// hang or throw anything else.
//
// An input is one byte of flags, the database's change count (4 bytes, little-endian, signed) and
// the pending file's bytes. With flag 1 the target first puts right the hashes of every entry header
// it finds, so that mutated numbers, sizes and links are read as a store's own.
//
// With SORELUME_FUZZ_SEEDS_OUT=DIR set, the target writes inputs made of real stores' pending files
// into DIR as seeds and exits: scripts/fuzz does that first.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "platform/prefs/PendingLog.h"
#include "platform/prefs/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;
namespace prefs = platform::prefs;

// Small, so that the fuzzer reaches a full ring and a file larger than it, and passes the count's
// limit within a few changes.
constexpr platform::SqliteLogOptions OPTIONS{.pendingBytes = 4096, .changeLimit = 64};
constexpr std::size_t PREFIX = 5;
constexpr std::uint8_t RESEAL = 1;
// Where a database file keeps its change count (big-endian).
constexpr std::size_t COUNT_AT = 60;

fs::path PendingFile(const fs::path& dir) { return dir / (std::string(platform::PREFERENCES_FILE_NAME) + "-pending"); }

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A closed store's database holding a save record and the online keys, made once.
const std::string& DatabaseTemplate() {
    static const std::string bytes = [] {
        const fs::path dir = fuzz_support::ScratchDir() / "template";
        fs::remove_all(dir);
        {
            auto store = platform::OpenSqlitePreferences(dir);
            store->Set("GameData", "{\"scene\":\"SCENE_LOBBY\"}");
            store->Set("user_id", "12345");
            store->Set("login_hash", "abcdef");
        }
        std::string db = ReadAll(dir / platform::PREFERENCES_FILE_NAME);
        fs::remove_all(dir);
        return db;
    }();
    return bytes;
}

void Reseal(std::string& pending) {
    for (std::size_t at = 0; at + sizeof(prefs::PendingHeader) <= pending.size(); at += prefs::PENDING_ALIGN) {
        prefs::PendingHeader h;
        std::memcpy(&h, pending.data() + at, sizeof h);
        if (h.magic != prefs::PENDING_MAGIC) continue;
        const std::size_t body = at + sizeof h;
        if (std::uint64_t{h.keySize} + h.valueSize <= pending.size() - body) {
            h.bodyHash = prefs::PendingBodyHash({pending.data() + body, h.keySize},
                                                {pending.data() + body + h.keySize, h.valueSize});
        }
        h.headerHash = prefs::PendingHeaderHash(h);
        std::memcpy(pending.data() + at, &h, sizeof h);
    }
}

std::string Input(std::uint8_t flags, std::int32_t count, const std::string& pending) {
    std::string input(1, static_cast<char>(flags));
    auto bits = static_cast<std::uint32_t>(count);
    for (int i = 0; i < 4; ++i) input += static_cast<char>((bits >> (8 * i)) & 0xff);
    return input + pending;
}

// The pending file of a store that `changes` ran on, as it stood before the store closed.
std::string PendingAfter(const fs::path& dir, platform::SqliteLogOptions options,
                         void (*changes)(platform::PreferencesStore&)) {
    fs::remove_all(dir);
    auto store = platform::OpenSqlitePreferences(dir, options);
    changes(*store);
    return ReadAll(PendingFile(dir));
}

void WriteSeeds(const fs::path& out) {
    fs::create_directories(out);
    const fs::path scratch = fuzz_support::ScratchDir() / "seeds";
    const struct {
        const char* name;
        platform::SqliteLogOptions options;
        void (*changes)(platform::PreferencesStore&);
    } seeds[] = {
        {"one", OPTIONS, [](platform::PreferencesStore& s) { s.Set("GameData", "{\"scene\":\"SCENE_LOBBY\"}"); }},
        {"keys and a deletion", OPTIONS,
         [](platform::PreferencesStore& s) {
             s.Set("GameData", "first");
             s.Set("user_id", "12345");
             s.Delete("user_id");
             s.Set("GameData", std::string(300, 'x'));
         }},
        // Small enough that the ring wraps.
        {"wrapped", {.pendingBytes = 2048, .changeLimit = OPTIONS.changeLimit},
         [](platform::PreferencesStore& s) {
             for (int i = 0; i < 40; ++i) s.Set("key " + std::to_string(i % 3), std::string(100 + i, 'v'));
         }},
    };
    for (const auto& seed : seeds) {
        std::ofstream(out / seed.name, std::ios::binary)
            << Input(RESEAL, 0, PendingAfter(scratch, seed.options, seed.changes));
    }
    fs::remove_all(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* out = std::getenv("SORELUME_FUZZ_SEEDS_OUT")) {
        WriteSeeds(out);
        std::exit(0);
    }
    DatabaseTemplate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    input.resize(std::max(input.size(), PREFIX), '\0');
    std::string pending = input.substr(PREFIX);
    if (input[0] & RESEAL) Reseal(pending);
    std::string db = DatabaseTemplate();
    for (int i = 0; i < 4; ++i) db[COUNT_AT + 3 - i] = input[1 + i];

    const fs::path dir = fuzz_support::ScratchDir() / "store";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / platform::PREFERENCES_FILE_NAME, std::ios::binary) << db;
    std::ofstream(PendingFile(dir), std::ios::binary) << pending;

    // Enough changes to carry a count near its top past it.
    constexpr int SAVES = 6;
    try {
        auto store = platform::OpenSqlitePreferences(dir, OPTIONS, [](const std::string&) {});
        store->Get("GameData");
        store->Has("user_id");
        for (int i = 0; i < SAVES; ++i) store->Set("GameData", "after " + std::to_string(i));
        store->Set("user_id", "67890");
        store->Delete("login_hash");
    } catch (const platform::PreferencesError&) {
        return 0;
    }
    // What was acknowledged is there, and the store it left is sound.
    bool told = false;
    auto again = platform::OpenSqlitePreferences(dir, OPTIONS, [&](const std::string&) { told = true; });
    if (told || again->Get("GameData") != "after " + std::to_string(SAVES - 1) || again->Get("user_id") != "67890" ||
        again->Has("login_hash"))
        std::abort();
    return 0;
}
