#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

enum class SoundFormat { Wav, OggVorbis };

// What a sound file's header says; read without decoding any audio.
struct SoundInfo {
    SoundFormat format = SoundFormat::Wav;
    double lengthSeconds = 0.0;
    int channels = 0;
    int sampleRate = 0;
};

// Either info or a non-empty error of the form "<path>: <what is wrong>".
struct SoundHeader {
    std::optional<SoundInfo> info;
    std::string error;
};

// Reads the header of a WAV (RIFF/WAVE) or Ogg Vorbis file; the format is recognised by its first bytes,
// not by the file name. Never throws for a bad file: the error names the file and the fault.
// WAV: length = whole frames of the data chunk / sample rate (PCM, IEEE float, A-law, mu-law, and
// WAVE_FORMAT_EXTENSIBLE over those); other encodings need a fact chunk, which gives the frame count.
// Ogg: length = granule position of the stream's last intact page / the identification header's
// sample rate. Only the first page and the tail of the file are read.
SoundHeader ReadSoundHeader(const std::filesystem::path& path);

// A named sound asset. Creating one touches no file: the header is read on the first call that needs it
// (Info, Error, Length) and the answer, good or bad, is kept. Main thread only.
class Sound {
public:
    Sound(std::string name, std::filesystem::path path);
    // Named by the file's stem: "Audio/140.wav" is "140".
    static Sound FromFile(std::filesystem::path path);

    const std::string& Name() const { return name_; }
    const std::filesystem::path& Path() const { return path_; }

    // Empty when the header cannot be read; Error() then says why.
    const std::optional<SoundInfo>& Info() const;
    // Empty while the header is readable.
    const std::string& Error() const;
    // Seconds; 0 for a sound whose header cannot be read, which players treat as silent.
    double Length() const;

private:
    void ReadHeaderOnce() const;

    std::string name_;
    std::filesystem::path path_;
    mutable bool headerRead_ = false;
    mutable SoundHeader header_;
};

}  // namespace platform
