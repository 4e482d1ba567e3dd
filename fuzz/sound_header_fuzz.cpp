// The WAV and Ogg header reader over any file: an answer or an error naming the file.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/audio/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    auto file = fuzz_support::WriteInput("Audio/f.wav", data, size);
    platform::SoundHeader header = platform::ReadSoundHeader(file);
    if (!header.info && header.error.empty()) std::abort();
    return 0;
}
