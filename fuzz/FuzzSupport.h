/*
 * Passes the fuzzer's raw bytes on in two forms: as a file, for loaders that open a path, or as a
 * text view, for parsers that read memory.
 */
#pragma once

// What the fuzz targets share: a scratch content folder that one input at a time is written into.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz_support {

inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        // The process id keeps fuzzers running side by side out of each other's files.
        auto d = std::filesystem::temp_directory_path() / ("sorelume-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::filesystem::path WriteInput(const std::string& relative, const uint8_t* data, std::size_t size) {
    auto file = ScratchDir() / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller opens the path.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return file;
}

// Nothing is copied or null-terminated: the view lasts only as long as `data`.
inline std::string_view AsText(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
