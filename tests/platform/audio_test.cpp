/*
 * Tests the reading of sound lengths from WAV and Ogg Vorbis headers and the backend that keeps
 * time for sounds without a device. Byte builders put together small files, valid or broken in one
 * chosen place, which are written to a temporary folder and read back through ReadSoundHeader or
 * Sound. The backend tests use such files as sounds of known length, advance the clock in fixed
 * steps and count how long a channel reports that it is playing. The final tests compare the trace
 * that an observer receives.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/Sound.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using Bytes = std::vector<uint8_t>;

// Owns a folder for the length of a test. The process id keeps parallel runs apart and the counter
// keeps folders within one process apart.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("sorelume-audio-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so a folder left by a run that was broken off is
        // cleared first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // With the error code overload a failed removal does not throw, which in a destructor
        // would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // ASSERT leaves just this function; the caller goes on, so a failed write may be followed by
    // further failures.
    ASSERT_TRUE(out.good()) << path;
}

// The low byte goes first, as WAV and Ogg expect: 22050 is 0x5622 and is written as 22 56. Writing
// by shifts makes this independent of the machine's byte order.
void Put16(Bytes& out, uint32_t value) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put64(Bytes& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutText(Bytes& out, std::string_view text) {
    // Byte by byte: g++ 12 at -O3 misreads a range insert into an empty vector as an overflow.
    for (char c : text) out.push_back(static_cast<uint8_t>(c));
}
// The length comes from the view. Text with zeros inside needs an sv literal, since a plain one
// would end at its first zero.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// ---- WAV building --------------------------------------------------------------------------------

// A RIFF chunk with the pad byte an odd size calls for.
Bytes Chunk(std::string_view id, const Bytes& body) {
    Bytes out;
    PutText(out, id);
    // The declared size leaves out the pad byte: a body of 5 declares 5 but the chunk takes 8 + 5
    // + 1 = 14 bytes.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

// A negative blockAlign means it is worked out from whole bytes per sample: 16-bit stereo gives 2
// * 2 = 4. Compressed formats and the mismatch case pass their own, as it does not follow from the
// bits there.
Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    uint16_t align = blockAlign >= 0 ? static_cast<uint16_t>(blockAlign)
                                     : static_cast<uint16_t>(channels * ((bits + 7) / 8));
    Bytes body;
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * align);
    Put16(body, align);
    Put16(body, bits);
    return Chunk("fmt ", body);
}

Bytes FmtExtensible(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits) {
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    Bytes body;
    Put16(body, 0xFFFE);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * align);
    Put16(body, align);
    Put16(body, bits);
    // Counts what follows this field: 2 for the valid bits, 4 for the mask, and 2 + 14 for the
    // sub-format.
    Put16(body, 22);    // extension size
    Put16(body, bits);  // valid bits
    Put32(body, 0x3);   // speaker mask
    // The tag at the front just says "extensible"; a reader has to take the real encoding from
    // these two bytes.
    Put16(body, subFormat);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), guidTail, guidTail + 14);
    return Chunk("fmt ", body);
}

// The sample values play no part in the checks, only the size does. An odd size gets its pad byte
// from Chunk().
Bytes Data(size_t size) {
    return Chunk("data", Bytes(size, 0x80));
}

Bytes Riff(const std::vector<Bytes>& chunks, std::string_view form = "WAVE") {
    Bytes body = Text(form);
    for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    Bytes out = Text("RIFF");
    // Covers the form and the chunks but not the 8 bytes before them: Wav8(1000) declares 4 + 24 +
    // 1008 = 1036 in a file of 1044.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Works on a copy and leaves the sizes declared inside as they were, which is what makes the
// result a truncated file. The size is meant to be smaller than the input; a larger one would
// append zeros.
Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// A 8-bit mono 22050 Hz sound of the given number of frames.
Bytes Wav8(size_t frames) {
    // One byte is one frame, so the length is frames / 22050: 11025 gives 0.5 s and 2205 gives 0.1
    // s.
    return Riff({Fmt(1, 1, 22050, 8), Data(frames)});
}

// ---- Ogg building --------------------------------------------------------------------------------

uint32_t OggCrc(const Bytes& bytes) {
    uint32_t crc = 0;
    for (uint8_t byte : bytes) {
        // The byte enters at the top and bits leave from the top, so the highest bit is handled
        // first. The common reflected CRC-32 would give other values.
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    return crc;
}

// Bits of the page's type byte; they may be combined, as for a stream that has a single page.
constexpr uint8_t OGG_CONTINUED = 0x01;
constexpr uint8_t OGG_BOS = 0x02;
constexpr uint8_t OGG_EOS = 0x04;

// One page holding the given packets; with openEnd the last packet goes on onto the next page.
Bytes OggPage(uint8_t type, int64_t granule, uint32_t serial, uint32_t sequence,
              const std::vector<Bytes>& packets, bool openEnd = false) {
    Bytes lacing;
    Bytes body;
    for (size_t i = 0; i < packets.size(); ++i) {
        size_t size = packets[i].size();
        // A packet's size is written as a run of 255s and one smaller value: 600 becomes 255, 255,
        // 90. A size of exactly 255 becomes 255, 0, since without the 0 the packet would seem to
        // go on.
        for (; size >= 255; size -= 255) lacing.push_back(255);
        // An open packet leaves out the closing value. Its size must then be a multiple of 255, or
        // the bytes left over would be in the page without being counted.
        if (!(openEnd && i + 1 == packets.size())) lacing.push_back(static_cast<uint8_t>(size));
        body.insert(body.end(), packets[i].begin(), packets[i].end());
    }
    Bytes page = Text("OggS");
    page.push_back(0);
    page.push_back(type);
    Put64(page, static_cast<uint64_t>(granule));
    Put32(page, serial);
    Put32(page, sequence);
    // The checksum is taken over the page with this field at zero and filled in afterwards.
    Put32(page, 0);
    // The count has one byte, so a page can hold at most 255 lacing values. A packet of 60000
    // bytes needs 236, which still fits.
    page.push_back(static_cast<uint8_t>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), body.begin(), body.end());
    uint32_t crc = OggCrc(page);
    // The field starts at 22: 4 for the mark, 1 + 1 for version and type, 8 for the granule, 4 for
    // the serial and 4 for the sequence.
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return page;
}

// Builds the identification packet, 30 bytes long. Channels and rate are written unchecked, so the
// malformed cases can pass 0 for either.
Bytes VorbisId(uint8_t channels, uint32_t rate) {
    Bytes id = {1};
    PutText(id, "vorbis");
    Put32(id, 0);  // version
    id.push_back(channels);
    Put32(id, rate);
    Put32(id, 0);
    Put32(id, 128000);
    Put32(id, 0);
    // Each half of the byte is a power of two, the smaller block in the low half: 8 gives 256 and
    // 11 gives 2048.
    id.push_back(0xB8);  // block sizes 256 and 2048
    id.push_back(1);     // framing
    return id;
}

// Marks the pages of the stream under test; the foreign page in one case uses the next number.
constexpr uint32_t SERIAL = 0x5EED;

// Identification page, then one page with the comment and setup packets: what every Vorbis file starts with.
Bytes VorbisHeaders(uint8_t channels, uint32_t rate) {
    // These pages take sequence numbers 0 and 1, so the callers' audio pages begin at 2. Both have
    // granule 0, which is why a file of headers alone has length 0.
    Bytes out = OggPage(OGG_BOS, 0, SERIAL, 0, {VorbisId(channels, rate)});
    // The two packets have a type byte and the codec's name but no real body, so the result is fit
    // for reading the header and not for decoding.
    Bytes more = OggPage(0, 0, SERIAL, 1, {Text("\x03vorbis-comment"), Text("\x05vorbis-setup")});
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

Bytes Join(std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Gives repeatable noise: the same seed always yields the same bytes, so a failure can be
// reproduced. Unsigned arithmetic wraps by definition, and the top byte is used because the low
// bits of such a generator repeat quickly.
Bytes Filler(size_t size, uint8_t seed) {
    Bytes out(size);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : out) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return out;
}

// ---- Header reading ------------------------------------------------------------------------------

class SoundHeaderTest : public ::testing::Test {
protected:
    // A file of the same name is overwritten, so the table tests can use one name for each of
    // their cases.
    fs::path Write(const std::string& name, const Bytes& bytes) {
        fs::path path = dir_.Path() / name;
        WriteFile(path, bytes);
        return path;
    }

    TempDir dir_;
};

// A file that must be read without error, with the values expected from it; shared by the WAV and
// Ogg tables.
struct GoodCase {
    const char* label;
    Bytes bytes;
    double length;
    int channels;
    int sampleRate;
};

TEST_F(SoundHeaderTest, WavLengthComesFromDataSizeBlockAlignAndRate) {
    // Five bytes force a pad byte, so a reader that skipped just the declared size would look for
    // the next chunk one byte too early.
    const Bytes odd5 = Text("abcde");
    // Length is whole frames over the rate. The partial case has 88203 bytes in frames of 4, so
    // 22050 frames count and 3 bytes are dropped. For ADPCM the frames come from the fact chunk
    // instead: 33 81 is 0x8133 = 33075, or 1.5 s at 22050.
    const GoodCase cases[] = {
        {"8-bit mono", Riff({Fmt(1, 1, 22050, 8), Data(11025)}), 0.5, 1, 22050},
        {"16-bit stereo", Riff({Fmt(1, 2, 44100, 16), Data(44100 * 4)}), 1.0, 2, 44100},
        {"8-bit stereo", Riff({Fmt(1, 2, 8000, 8), Data(8000 * 2 * 3)}), 3.0, 2, 8000},
        {"odd chunks before fmt and data",
         Riff({Chunk("JUNK", odd5), Fmt(1, 1, 22050, 16), Chunk("LIST", odd5), Data(22050 * 2)}), 1.0, 1,
         22050},
        {"data before fmt", Riff({Data(22050), Fmt(1, 1, 22050, 8)}), 1.0, 1, 22050},
        {"partial last frame", Riff({Fmt(1, 2, 22050, 16), Data(22050 * 4 + 3)}), 1.0, 2, 22050},
        {"32-bit float", Riff({Fmt(3, 1, 8000, 32), Data(8000 * 4 * 2)}), 2.0, 1, 8000},
        {"24-bit extensible", Riff({FmtExtensible(1, 2, 48000, 24), Data(48000 * 6 / 4)}), 0.25, 2, 48000},
        {"IMA ADPCM with fact",
         Riff({Fmt(0x11, 1, 22050, 4, 512), Chunk("fact", {0x33, 0x81, 0, 0}), Data(17000)}), 33075.0 / 22050,
         1, 22050},
        {"junk after data", Join({Riff({Fmt(1, 1, 22050, 8), Data(2205)}), Text("xyz")}), 0.1, 1, 22050},
        {"empty data", Riff({Fmt(1, 1, 22050, 16), Data(0)}), 0.0, 1, 22050},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.label);
        SoundHeader header = ReadSoundHeader(Write("sound.wav", c.bytes));
        ASSERT_TRUE(header.info) << header.error;
        EXPECT_EQ(header.error, "");
        EXPECT_EQ(header.info->format, SoundFormat::Wav);
        EXPECT_DOUBLE_EQ(header.info->lengthSeconds, c.length);
        EXPECT_EQ(header.info->channels, c.channels);
        EXPECT_EQ(header.info->sampleRate, c.sampleRate);
    }
}

TEST_F(SoundHeaderTest, OggLengthIsLastGranuleOverSampleRate) {
    const Bytes fake = [] {
        // A page header inside a packet, with a huge granule and no valid checksum: must not be taken.
        Bytes page = OggPage(0, 1'000'000'000, SERIAL, 99, {Text("not audio")});
        // One spoiled checksum byte is all that tells this page from a real one, so the reader
        // cannot go by the "OggS" mark alone.
        page[22] ^= 0xFF;
        return page;
    }();
    const Bytes cutStart = Join({VorbisHeaders(1, 22050), OggPage(0, 22050, SERIAL, 2, {Filler(400, 9)})});
    // 100 bytes are cut from this page in the table below. The length must then come from the page
    // before it, 22050 / 22050 = 1 s, and not from the 44100 that can still be read in its header.
    const Bytes cutLast = OggPage(OGG_EOS, 44100, SERIAL, 3, {Filler(400, 10)});
    // The last usable page of the file's own stream counts: 66150 / 44100 = 1.5. A granule of -1
    // means that no packet ends on the page, so the one before gives 11025 / 22050 = 0.5. The
    // foreign page's 999999 is passed over in favour of 8000 / 32000 = 0.25.
    const GoodCase cases[] = {
        {"small stream",
         Join({VorbisHeaders(2, 44100), OggPage(0, 22050, SERIAL, 2, {Filler(900, 1)}),
               OggPage(OGG_EOS, 66150, SERIAL, 3, {Filler(700, 2)})}),
         1.5, 2, 44100},
        {"pages larger than the scan block, fake page in the last",
         Join({VorbisHeaders(1, 48000), OggPage(0, 48000, SERIAL, 2, {Filler(60000, 3)}),
               OggPage(0, 96000, SERIAL, 3, {Filler(60000, 4)}),
               OggPage(OGG_EOS, 144000, SERIAL, 4, {Join({Filler(30000, 5), fake, Filler(29000, 6)})})}),
         3.0, 1, 48000},
        {"last page ends no packet, previous page in the block before",
         Join({VorbisHeaders(1, 22050), OggPage(0, 11025, SERIAL, 2, {Filler(60000, 7)}),
               OggPage(OGG_CONTINUED, -1, SERIAL, 3, {Filler(255 * 235, 8)}, true)}),
         0.5, 1, 22050},
        {"file cut inside the last page", Join({cutStart, Cut(cutLast, cutLast.size() - 100)}), 1.0, 1,
         22050},
        {"another stream's page at the end",
         Join({VorbisHeaders(2, 32000), OggPage(OGG_EOS, 8000, SERIAL, 2, {Filler(200, 11)}),
               OggPage(OGG_BOS | OGG_EOS, 999999, SERIAL + 1, 0, {Filler(100, 12)})}),
         0.25, 2, 32000},
        {"headers only", VorbisHeaders(1, 22050), 0.0, 1, 22050},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.label);
        SoundHeader header = ReadSoundHeader(Write("sound.ogg", c.bytes));
        ASSERT_TRUE(header.info) << header.error;
        EXPECT_EQ(header.info->format, SoundFormat::OggVorbis);
        EXPECT_DOUBLE_EQ(header.info->lengthSeconds, c.length);
        EXPECT_EQ(header.info->channels, c.channels);
        EXPECT_EQ(header.info->sampleRate, c.sampleRate);
    }
}

// Checks the builder itself. With a wrong checksum here, good streams would be refused and the
// broken ones would fail for a reason other than the one they name.
TEST(OggTestStream, ChecksumIsTheOggCrc) {
    // The published check value of CRC-32 with polynomial 04C11DB7, no reflection, no final xor.
    EXPECT_EQ(OggCrc(Text("123456789")), 0x89A1897Fu);
}

// A file that must be refused, with a part of the message expected for it.
struct BadCase {
    const char* label;
    Bytes bytes;
    const char* error;
};

TEST_F(SoundHeaderTest, MalformedFilesAreReportedWithFileAndFault) {
    // The headers take 44 bytes: 12 for RIFF, 24 for fmt and 8 for data. Cut to 500, the file
    // therefore has 456 of its 1000 data bytes, as the message must say.
    const Bytes wav = Riff({Fmt(1, 1, 22050, 8), Data(1000)});
    const Bytes ogg = Join({VorbisHeaders(1, 22050), OggPage(OGG_EOS, 22050, SERIAL, 2, {Filler(100, 1)})});
    Bytes badCrc = ogg;
    // The page header and its one lacing value take 28 bytes, so byte 40 lies inside the
    // identification packet; the stored checksum no longer matches it.
    badCrc[40] ^= 1;
    // The packet and its checksum are valid, and just the flag for the beginning of a stream is
    // absent.
    Bytes notBos = OggPage(0, 0, SERIAL, 0, {VorbisId(1, 22050)});
    Bytes riffx = wav;
    riffx[3] = 'X';
    // Each entry has one fault, so the message shows which check caught it. The chunk past the end
    // starts at 12 + 24 = 36 and declares 255 bytes where 3 follow.
    const BadCase cases[] = {
        {"empty", {}, "file is empty"},
        {"garbage", Text("hello, this is not a sound"), "not a WAV (RIFF/WAVE) or Ogg Vorbis file"},
        {"short RIFF", Text("RIFF\x10\0\0"sv), "RIFF header is cut short"},
        {"RIFF but AVI", Riff({Chunk("avih", Bytes(8))}, "AVI "), "not WAVE"},
        {"big-endian", riffx, "big-endian WAV"},
        {"truncated data", Cut(wav, 500), "data chunk is cut short (declares 1000 bytes, 456 present)"},
        {"truncated inside fmt", Cut(wav, 30), "fmt chunk runs past the end"},
        {"no fmt", Riff({Data(100)}), "no fmt chunk"},
        {"no data", Riff({Fmt(1, 1, 22050, 8)}), "no data chunk"},
        {"short fmt", Riff({Chunk("fmt ", Bytes(14)), Data(10)}), "fmt chunk is 14 bytes, needs at least 16"},
        {"no channels", Riff({Fmt(1, 0, 22050, 8, 1), Data(10)}), "0 channels"},
        {"no sample rate", Riff({Fmt(1, 1, 0, 8), Data(10)}), "sample rate 0"},
        {"block align mismatch", Riff({Fmt(1, 2, 22050, 16, 2), Data(10)}),
         "block align 2 does not fit 2 channels of 16 bits"},
        {"compressed without fact", Riff({Fmt(0x11, 1, 22050, 4, 512), Data(1024)}),
         "encoding 0x0011 needs a fact chunk"},
        {"chunk past the end", Join({Riff({Fmt(1, 1, 22050, 8)}), Text("LIST\xff\0\0\0abc"sv)}),
         "chunk 'LIST' at byte 36 runs past the end"},
        {"Ogg cut in the first page", Cut(ogg, 20), "Ogg first page is cut short"},
        {"Ogg bad checksum", badCrc, "checksum mismatch"},
        {"Ogg not beginning a stream", notBos, "does not begin a stream"},
        {"Ogg Opus", OggPage(OGG_BOS, 0, SERIAL, 0, {Join({Text("OpusHead"), Bytes(30)})}),
         "does not begin with a Vorbis identification header"},
        {"Vorbis without channels", OggPage(OGG_BOS, 0, SERIAL, 0, {VorbisId(0, 22050)}), "gives 0 channels"},
        {"Vorbis without rate", OggPage(OGG_BOS, 0, SERIAL, 0, {VorbisId(1, 0)}), "sample rate 0"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Ogg data gets the .wav name too, so the format has to be told from the contents and not
        // from the extension.
        const fs::path path = Write("bad.wav", c.bytes);
        Sound sound("bad", path);
        EXPECT_FALSE(sound.Info());
        EXPECT_EQ(sound.Length(), 0.0);
        // Searching backwards from position 0 can match only there, so this tests that the message
        // begins with the path.
        EXPECT_EQ(sound.Error().rfind(path.string() + ": ", 0), 0u) << sound.Error();
        EXPECT_NE(sound.Error().find(c.error), std::string::npos) << sound.Error();
    }
}

TEST_F(SoundHeaderTest, MissingFileAndDirectoryAreReported) {
    Sound missing("x", dir_.Path() / "nothing.wav");
    EXPECT_NE(missing.Error().find("nothing.wav: cannot open"), std::string::npos) << missing.Error();
    // The path exists, so it needs a message of its own and not the one for a missing file.
    Sound folder("y", dir_.Path());
    EXPECT_NE(folder.Error().find("is a directory"), std::string::npos) << folder.Error();
    EXPECT_EQ(folder.Length(), 0.0);
}

TEST_F(SoundHeaderTest, SoundReadsItsFileOnlyWhenFirstAsked) {
    const fs::path path = dir_.Path() / "Audio" / "140.wav";
    // Neither the file nor its folder exists yet. Reading here would leave an error behind, and
    // the checks after WriteFile() would fail.
    Sound sound = Sound::FromFile(path);
    // The name is the file name without its extension; asking for it does not read the file.
    EXPECT_EQ(sound.Name(), "140");
    EXPECT_EQ(sound.Path(), path);

    fs::create_directories(path.parent_path());
    WriteFile(path, Wav8(11025));
    EXPECT_DOUBLE_EQ(sound.Length(), 0.5);
    EXPECT_EQ(sound.Info()->sampleRate, 22050);
    EXPECT_EQ(sound.Error(), "");
}

TEST(SampleContent, EverySoundOfTheAudioFolderIsReadable) {
    const fs::path folder = fs::path(SORELUME_SOURCE_DIR) / "content" / "Audio";
    std::set<std::string> names;
    // Each entry of the folder is taken as a sound, so a stray file of another kind fails the
    // test.
    for (const auto& entry : fs::directory_iterator(folder)) {
        Sound sound = Sound::FromFile(entry.path());
        SCOPED_TRACE(sound.Name());
        ASSERT_TRUE(sound.Info()) << sound.Error();
        EXPECT_GT(sound.Length(), 0.0);
        names.insert(sound.Name());
    }
    // These names have to be present; further sounds in the folder do no harm.
    for (const char* name : {"9",   "13",  "15",  "17",  "28",  "37",  "53",  "83",  "90",  "106",
                             "113", "140", "142", "144", "145", "146", "147", "148", "149", "150"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

// ---- Null backend --------------------------------------------------------------------------------

class NullAudioTest : public ::testing::Test {
protected:
    // A Sound reads its file when first asked, so a name may be used again only once the earlier
    // sound of that name has been read or is no longer needed.
    std::shared_ptr<const Sound> MakeSound(const std::string& name, const Bytes& bytes) {
        fs::path path = dir_.Path() / (name + ".wav");
        WriteFile(path, bytes);
        return std::make_shared<const Sound>(name, path);
    }

    // Steps of dt until the channel falls silent; -1 if it still sounds after limit steps.
    int StepsUntilSilent(AudioChannel& channel, double dt, int limit = 100000) {
        // The check comes before the step, so a channel that is already silent gives 0, and the
        // result is the number of steps during which it sounded.
        for (int step = 0; step < limit; ++step) {
            if (!channel.IsPlaying()) return step;
            backend_.Advance(dt);
        }
        // Reached after limit steps; a sound that ended on the very last one still counts as
        // ended.
        return channel.IsPlaying() ? -1 : limit;
    }

    // Members are built in this order: the sounds below write their files into this folder, and
    // the channel is created from the backend, so both must come first.
    TempDir dir_;
    NullAudioBackend backend_;
    std::unique_ptr<AudioChannel> channel_ = backend_.CreateChannel("se");
    // The names in this group give the length in milliseconds, which makes the expected trace
    // lines readable.
    std::shared_ptr<const Sound> oneSecond_ = MakeSound("1000", Wav8(22050));
    std::shared_ptr<const Sound> halfSecond_ = MakeSound("500", Wav8(11025));
    std::shared_ptr<const Sound> tenth_ = MakeSound("100", Wav8(2205));
};

TEST_F(NullAudioTest, SoundLastsExactlyTheStepsCoveringItsLength) {
    struct Case {
        size_t frames;  // at 22050 Hz
        int fps;
        int steps;
    };
    // Steps are length times rate, rounded up: 2426 frames are 6.6 steps and need 7. Adding 1/60
    // sixty times is not exact in binary, yet one second must take 60 steps and not 61, while 5513
    // frames, barely over 15 steps, must take 16.
    const Case cases[] = {
        {22050, 60, 60}, {11025, 60, 30},  {2205, 60, 6},  {2205, 30, 3},
        {22050, 50, 50}, {44100, 60, 120}, {5513, 60, 16},  // 0.25002 s: just past 15 steps
        {2426, 60, 7},                                      // 0.11002 s: 6.6 steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.fps << " fps");
        auto sound = MakeSound("s", Wav8(c.frames));
        channel_->PlayOneShot(*sound);
        EXPECT_EQ(StepsUntilSilent(*channel_, 1.0 / c.fps), c.steps) << "one-shot";
        channel_->Assign(sound);
        channel_->Play();
        EXPECT_EQ(StepsUntilSilent(*channel_, 1.0 / c.fps), c.steps) << "assigned";
        // Leaves nothing assigned, so the next case again begins with its one-shot alone.
        channel_->Assign(nullptr);
    }
}

TEST_F(NullAudioTest, LoopingSoundsUntilStoppedAndFinishesItsPassWhenLoopIsSwitchedOff) {
    channel_->Assign(oneSecond_);
    channel_->SetLoop(true);
    channel_->Play();
    for (int step = 0; step < 60 * 600; ++step) backend_.Advance(1.0 / 60);  // ten minutes
    EXPECT_TRUE(channel_->IsPlaying());
    channel_->Stop();
    EXPECT_FALSE(channel_->IsPlaying());
    // Stop() ends the sound but keeps the assignment, so the Play() below needs no new Assign().
    EXPECT_EQ(channel_->Assigned(), oneSecond_);

    channel_->Play();
    for (int step = 0; step < 90; ++step) backend_.Advance(1.0 / 60);  // half way through the second pass
    channel_->SetLoop(false);
    // 90 steps are 1.5 s, so half of the second pass is left: 0.5 * 60 = 30 steps. Switching the
    // loop off neither cuts the pass short nor adds another.
    EXPECT_EQ(StepsUntilSilent(*channel_, 1.0 / 60), 30);
}

TEST_F(NullAudioTest, PlayRestartsTheAssignedSoundFromTheStart) {
    channel_->Assign(oneSecond_);
    channel_->Play();
    for (int step = 0; step < 45; ++step) backend_.Advance(1.0 / 60);
    channel_->Play();
    // The 45 steps already played do not count: the answer is a full 60 and not the 15 that were
    // left.
    EXPECT_EQ(StepsUntilSilent(*channel_, 1.0 / 60), 60);
}

TEST_F(NullAudioTest, OverlappingOneShotsSoundUntilTheLastEnds) {
    // Assigned but not played, to show that one-shots neither start nor replace it.
    channel_->Assign(tenth_);
    channel_->PlayOneShot(*oneSecond_);
    for (int step = 0; step < 45; ++step) backend_.Advance(1.0 / 60);
    channel_->PlayOneShot(*halfSecond_);  // ends at step 75, after the first
    channel_->PlayOneShot(*tenth_);
    // Counted from step 45, the first one-shot has 15 steps left, the short one 6 and the half
    // second one 30; the longest decides.
    EXPECT_EQ(StepsUntilSilent(*channel_, 1.0 / 60), 30);
    EXPECT_EQ(channel_->Assigned(), tenth_);
}

TEST_F(NullAudioTest, StopSilencesTheAssignedSoundAndEveryOneShot) {
    channel_->Assign(oneSecond_);
    channel_->Play();
    channel_->PlayOneShot(*halfSecond_);
    channel_->PlayOneShot(*oneSecond_);
    channel_->Stop();
    EXPECT_FALSE(channel_->IsPlaying());
    // Time moves on once more to show that no stopped sound comes back with the next step.
    backend_.Advance(1.0 / 60);
    EXPECT_FALSE(channel_->IsPlaying());
}

TEST_F(NullAudioTest, AssigningAnotherSoundStopsTheAssignedOneButNotOneShots) {
    channel_->Assign(oneSecond_);
    channel_->Play();
    channel_->Assign(oneSecond_);  // the same: goes on
    // Half of the one second has passed. If assigning the same sound had stopped it, the channel
    // would be silent now.
    backend_.Advance(0.5);
    EXPECT_TRUE(channel_->IsPlaying());

    channel_->Assign(halfSecond_);
    EXPECT_FALSE(channel_->IsPlaying());

    channel_->Play();
    channel_->PlayOneShot(*oneSecond_);
    channel_->Assign(nullptr);
    EXPECT_EQ(channel_->Assigned(), nullptr);
    // The assigned half second sound ended with its assignment, but the one-shot on the same
    // channel runs its full 60 steps.
    EXPECT_EQ(StepsUntilSilent(*channel_, 1.0 / 60), 60);
    channel_->Play();  // nothing assigned
    EXPECT_FALSE(channel_->IsPlaying());
}

TEST_F(NullAudioTest, EmptyAndUnreadableSoundsNeverSound) {
    // A valid header with no frames: the length is 0 without an error, unlike the broken file,
    // which has length 0 and an error.
    auto empty = MakeSound("empty", Wav8(0));
    auto broken = MakeSound("broken", Text("garbage"));
    for (const auto& sound : {empty, broken}) {
        SCOPED_TRACE(sound->Name());
        channel_->PlayOneShot(*sound);
        EXPECT_FALSE(channel_->IsPlaying());
        channel_->Assign(sound);
        // With the loop on, a sound of length 0 could never get through a pass, so playing it must
        // not start at all.
        channel_->SetLoop(true);
        channel_->Play();
        EXPECT_FALSE(channel_->IsPlaying());
        channel_->SetLoop(false);
    }
    EXPECT_NE(broken->Error(), "");
}

TEST_F(NullAudioTest, VolumeIsClampedAndBelongsToTheChannel) {
    channel_->PlayOneShot(*oneSecond_);
    channel_->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(channel_->Volume(), 0.3f);
    // A change of volume reaches the channel while it sounds and does not interrupt it.
    EXPECT_TRUE(channel_->IsPlaying());
    // NaN compares false with everything, so an ordinary clamp could let it through; it has to end
    // as silence.
    const std::pair<float, float> clamped[] = {
        {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto [set, seen] : clamped) {
        channel_->SetVolume(set);
        EXPECT_EQ(channel_->Volume(), seen) << set;
    }
    auto other = backend_.CreateChannel("bgm");
    // A new channel starts at full volume with the loop off.
    EXPECT_EQ(other->Volume(), 1.0f);
    EXPECT_FALSE(other->Loop());
}

TEST_F(NullAudioTest, AdvanceIgnoresTimeThatIsNotFiniteAndPositive) {
    channel_->PlayOneShot(*oneSecond_);
    // One infinite step would end the sound and a NaN would spoil its position for good, so such
    // values must leave the clock alone.
    for (double bad : {-5.0, 0.0, double(NAN), double(INFINITY)}) backend_.Advance(bad);
    // The full 60 steps are still to come, so none of the bad values moved the sound in either
    // direction.
    EXPECT_EQ(StepsUntilSilent(*channel_, 1.0 / 60), 60);
}

TEST_F(NullAudioTest, ChannelsAdvanceTogetherAndMayOutliveTheBackend) {
    auto backend = std::make_unique<NullAudioBackend>();
    auto a = backend->CreateChannel("a");
    auto b = backend->CreateChannel("b");
    a->PlayOneShot(*halfSecond_);
    b->PlayOneShot(*oneSecond_);
    // 0.75 s lies between the two lengths, so one call must end the first sound and leave the
    // second playing.
    backend->Advance(0.75);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    // The channel goes while its backend lives on; the next Advance() must no longer reach it.
    a.reset();
    backend->Advance(0.1);
    // Now the other way round: the remaining channel must keep working without the backend that
    // made it.
    backend.reset();
    EXPECT_TRUE(b->IsPlaying());  // time stands still without a backend
    b->Stop();
    EXPECT_FALSE(b->IsPlaying());
}

// ---- Trace ---------------------------------------------------------------------------------------

TEST_F(NullAudioTest, EveryCallIsReportedWithChannelSoundVolumeAndLoop) {
    std::vector<std::string> lines;
    // Set after the fixture made its channel, so the observer must hear existing channels as well
    // as the one created next.
    backend_.SetObserver([&](const AudioEvent& event) { lines.push_back(FormatAudioEvent(event)); });
    auto bgm = backend_.CreateChannel("bgm");

    channel_->SetVolume(0.3f);
    channel_->PlayOneShot(*tenth_);
    bgm->Assign(oneSecond_);
    bgm->SetLoop(true);
    bgm->SetVolume(0.15f);
    bgm->Play();
    bgm->Play();
    bgm->Stop();
    bgm->Assign(nullptr);
    channel_->Stop();

    // The sound in a line is the assigned one, or the one played for a one-shot; a dash means
    // none. Volume and loop are those after the call, so the second Play() gives the same line
    // again, and the last assign still shows the 0.15 and the loop that the channel keeps.
    const std::vector<std::string> expected = {
        "audio se volume - volume=0.3 loop=false",     "audio se one-shot 100 volume=0.3 loop=false",
        "audio bgm assign 1000 volume=1 loop=false",   "audio bgm loop 1000 volume=1 loop=true",
        "audio bgm volume 1000 volume=0.15 loop=true", "audio bgm play 1000 volume=0.15 loop=true",
        "audio bgm play 1000 volume=0.15 loop=true",   "audio bgm stop 1000 volume=0.15 loop=true",
        "audio bgm assign - volume=0.15 loop=true",    "audio se stop - volume=0.3 loop=false",
    };
    EXPECT_EQ(lines, expected);

    // The observer holds a reference to lines, a local that dies before the fixture's backend, so
    // it is removed before the test ends.
    backend_.SetObserver(nullptr);
    // With the observer gone a further call must add no line.
    channel_->Play();
    EXPECT_EQ(lines.size(), expected.size());
}

TEST(AudioEventFormat, VolumeIsWrittenInItsShortestForm) {
    // The fewest digits that still give back the same float. 0.1f is not exactly 0.1, and printing
    // it as a double would show the rounding, while 0.1234567 needs its seven digits.
    const std::pair<float, const char*> cases[] = {{1.0f, "volume=1"},
                                                   {0.0f, "volume=0"},
                                                   {0.1f, "volume=0.1"},
                                                   {0.85f, "volume=0.85"},
                                                   {0.1234567f, "volume=0.1234567"}};
    for (auto [volume, text] : cases) {
        // The event is filled in by hand, so the format is tested without a backend or a sound
        // file.
        AudioEvent event{"random", AudioOp::OneShot, "144", volume, false};
        EXPECT_EQ(FormatAudioEvent(event), std::string("audio random one-shot 144 ") + text + " loop=false");
    }
}

}  // namespace
}  // namespace platform
