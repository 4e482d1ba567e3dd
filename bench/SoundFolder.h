#pragma once

// A folder of 300 silent sounds of 0.1 s to 2 s (16-bit mono WAV), the size of the game's Audio
// folder, written once per run under the temporary directory and removed at exit.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempContent.h"

namespace bench_support {

constexpr int SOUND_COUNT = 300;

inline void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

// 16-bit mono 22050 Hz, frames of silence.
inline std::string SilentWav(uint32_t frames) {
    std::string out = "RIFF";
    Put32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put32(out, 1 | (1 << 16));  // PCM, one channel
    Put32(out, 22050);
    Put32(out, 22050 * 2);
    Put32(out, 2 | (16 << 16));  // block align 2, 16 bits
    out += "data";
    Put32(out, frames * 2);
    out.append(frames * 2, '\0');
    return out;
}

// A content folder whose "Audio" holds the sounds.
inline const std::filesystem::path& SoundContentRoot() {
    static testing_support::TempDir dir;
    static bool written = [] {
        for (int i = 0; i < SOUND_COUNT; ++i)
            dir.Write("Audio/" + std::to_string(i) + ".wav", SilentWav(2205 + (i * 1471) % 41895));
        return true;
    }();
    (void)written;
    return dir.Path();
}

}  // namespace bench_support
