/*
 * Finds a sound's format, channel count, sample rate and length from its file without decoding the
 * audio. The first bytes select the reader: for WAV it walks the chunks and turns sizes into
 * frames, for Ogg Vorbis it takes the rate from the first page and the final sample position from
 * the last pages. Faults travel as exceptions inside and come out of ReadSoundHeader as text. A
 * Sound puts this work off until it is first asked and then keeps the result.
 */
#include "platform/audio/Sound.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// Internal only: carries a header fault up to ReadSoundHeader, which turns it into an error text.
struct HeaderFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class FileReader {
public:
    explicit FileReader(const std::filesystem::path& path) {
        std::error_code ignored;
        // Checked first because on some platforms fopen succeeds on a directory. The error_code
        // overload does not throw; if the status cannot be read, fopen reports the problem.
        if (std::filesystem::is_directory(path, ignored)) throw HeaderFault("is a directory");
        file_.reset(std::fopen(path.c_str(), "rb"));
        if (!file_) throw HeaderFault(std::string("cannot open: ") + std::strerror(errno));
        // The size is measured once by seeking to the end, and the readers check their offsets
        // against it.
        if (std::fseek(file_.get(), 0, SEEK_END) != 0) throw HeaderFault("cannot seek");
        long end = std::ftell(file_.get());
        if (end < 0) throw HeaderFault("cannot tell the file size");
        size_ = static_cast<uint64_t>(end);
    }

    uint64_t Size() const { return size_; }

    // Exactly count bytes at offset; the caller has checked they lie inside the file.
    void ReadAt(uint64_t offset, void* out, size_t count) {
        // An empty vector may pass a null pointer, so nothing is read for a count of 0.
        if (count == 0) return;
        // fseek takes a long, which is 32 bits on some platforms, so a larger offset is refused
        // before the cast could change it.
        if (offset > static_cast<uint64_t>(LONG_MAX) ||
            std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
            throw HeaderFault("cannot seek");
        }
        if (std::fread(out, 1, count, file_.get()) != count) throw HeaderFault("read error");
    }

    std::vector<uint8_t> ReadRange(uint64_t offset, uint64_t end) {
        // Requires offset <= end, since the unsigned difference would otherwise wrap to a huge
        // size.
        std::vector<uint8_t> bytes(static_cast<size_t>(end - offset));
        ReadAt(offset, bytes.data(), bytes.size());
        return bytes;
    }

private:
    std::unique_ptr<std::FILE, FileCloser> file_;
    uint64_t size_ = 0;
};

uint16_t Le16(const uint8_t* p) {
    // Built byte by byte, so neither the host's byte order nor alignment matters: bytes 44 AC give
    // 0xAC44, which is 44100.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const uint8_t* p) {
    return static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
}

// The array type admits just four-character tags plus the terminator. The caller must have four
// readable bytes at p.
bool Is(const uint8_t* p, const char (&tag)[5]) {
    return std::memcmp(p, tag, 4) == 0;
}

// A chunk id as readable text for messages; bytes that are not printable are shown as '?'.
std::string ChunkIdText(const uint8_t* p) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
    return text;
}

// Keeps zero out of the later division and values above INT_MAX out of the int result; `where`
// names the header in the message.
int CheckedSampleRate(uint32_t rate, const char* where) {
    if (rate == 0) throw HeaderFault(std::string(where) + " gives sample rate 0");
    if (rate > static_cast<uint32_t>(INT_MAX)) {
        throw HeaderFault(std::string(where) + " gives an impossible sample rate " + std::to_string(rate));
    }
    return static_cast<int>(rate);
}

// ---- WAV --------------------------------------------------------------------------------------------

constexpr uint16_t WAVE_PCM = 0x0001;
constexpr uint16_t WAVE_IEEE_FLOAT = 0x0003;
constexpr uint16_t WAVE_ALAW = 0x0006;
constexpr uint16_t WAVE_MULAW = 0x0007;
constexpr uint16_t WAVE_EXTENSIBLE = 0xFFFE;

std::string HexTag(uint16_t tag) {
    char text[8];
    // Padded to four digits, so tag 2 reads "0x0002": six characters and the terminator, which fit
    // the buffer.
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(tag));
    return text;
}

struct WavFormat {
    uint16_t encoding = 0;  // the format tag, or the sub-format of an extensible header
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;

    // Encodings whose frames are blockAlign bytes each, so the data size alone gives the length.
    bool FrameBased() const {
        return encoding == WAVE_PCM || encoding == WAVE_IEEE_FLOAT || encoding == WAVE_ALAW ||
               encoding == WAVE_MULAW;
    }
};

// Expects the first 40 bytes of the chunk, or as many as it has, while `size` is the size the
// chunk declares. The checks use the declared size, so it must not be cut down to the buffer's.
WavFormat ParseWavFormat(const uint8_t* body, uint32_t size) {
    // The fields read below end at byte 16.
    if (size < 16)
        throw HeaderFault("WAV fmt chunk is " + std::to_string(size) + " bytes, needs at least 16");
    WavFormat format;
    format.encoding = Le16(body);
    format.channels = Le16(body + 2);
    format.sampleRate = Le32(body + 4);
    format.blockAlign = Le16(body + 12);
    format.bitsPerSample = Le16(body + 14);
    // An extensible header puts its real encoding further in, so that tag replaces the outer one
    // before the encoding-dependent checks.
    if (format.encoding == WAVE_EXTENSIBLE) {
        if (size < 40 || Le16(body + 16) < 22) throw HeaderFault("WAV extensible fmt chunk is too short");
        // The sub-format GUID starts with the plain format tag.
        format.encoding = Le16(body + 24);
    }
    if (format.channels == 0) throw HeaderFault("WAV fmt chunk gives 0 channels");
    CheckedSampleRate(format.sampleRate, "WAV fmt chunk");
    if (format.blockAlign == 0) throw HeaderFault("WAV fmt chunk gives block align 0");
    if (format.FrameBased()) {
        // Samples take whole bytes, so bits are rounded up: 12 bits take 2 bytes, and a stereo
        // frame must then have block align 4.
        unsigned bytesPerSample = (format.bitsPerSample + 7u) / 8u;
        // The length is computed from blockAlign alone, so a value that contradicts channels and
        // bits is refused here instead of giving a wrong length.
        if (format.bitsPerSample == 0 || format.blockAlign != format.channels * bytesPerSample) {
            throw HeaderFault("WAV block align " + std::to_string(format.blockAlign) + " does not fit " +
                              std::to_string(format.channels) + " channels of " +
                              std::to_string(format.bitsPerSample) + " bits");
        }
    }
    return format;
}

// `riff` holds the file's first 12 bytes. Chunks may come in any order, so the walk collects what
// it finds and the length is worked out afterwards.
SoundInfo ReadWav(FileReader& file, const uint8_t* riff) {
    if (!Is(riff + 8, "WAVE"))
        throw HeaderFault("RIFF file is not WAVE (form type '" + ChunkIdText(riff + 8) + "')");

    std::optional<WavFormat> format;
    std::optional<uint64_t> dataSize;
    std::optional<uint32_t> factFrames;
    const uint64_t fileSize = file.Size();
    // The first chunk follows the RIFF id, its size field and the form type, 4 bytes each.
    uint64_t offset = 12;
    // The RIFF size field is often wrong in the wild; the file's real size bounds the walk instead.
    while (offset + 8 <= fileSize) {
        uint8_t head[8];
        file.ReadAt(offset, head, sizeof head);
        const uint32_t size = Le32(head + 4);
        const uint64_t body = offset + 8;
        // The sum is 64-bit, so a declared size near 4 GiB cannot wrap round and appear to fit.
        const bool fits = body + size <= fileSize;
        if (Is(head, "data")) {
            if (!fits) {
                throw HeaderFault("WAV data chunk is cut short (declares " + std::to_string(size) +
                                  " bytes, " + std::to_string(fileSize - body) + " present)");
            }
            // The first data chunk gives the length; a later one is passed over, though it too
            // must fit in the file.
            if (!dataSize) dataSize = size;
        } else if (Is(head, "fmt ") && !format) {
            if (!fits) throw HeaderFault("WAV fmt chunk runs past the end of the file");
            // Reads at most the 40 bytes the parser uses, however long the chunk is, and leaves
            // the rest zero when it is shorter.
            uint8_t fmt[40] = {};
            file.ReadAt(body, fmt, std::min<uint32_t>(size, sizeof fmt));
            format = ParseWavFormat(fmt, size);
        } else if (Is(head, "fact") && !factFrames && fits && size >= 4) {
            uint8_t frames[4];
            file.ReadAt(body, frames, sizeof frames);
            factFrames = Le32(frames);
        } else if (!fits) {
            throw HeaderFault("WAV chunk '" + ChunkIdText(head) + "' at byte " + std::to_string(offset) +
                              " runs past the end of the file");
        }
        // Stops once the length can be computed, so later chunks are not examined. Encodings that
        // are not frame-based go on, since their fact chunk may follow the data.
        if (format && dataSize && (format->FrameBased() || factFrames)) break;
        // Chunks are padded to an even size.
        offset = body + size + (size & 1u);
    }
    if (!format) throw HeaderFault("WAV has no fmt chunk");
    if (!dataSize) throw HeaderFault("WAV has no data chunk");

    uint64_t frames = 0;
    if (format->FrameBased()) {
        // 176400 bytes with block align 4 are 44100 frames, or 1 s at 44100 Hz. The integer
        // division drops an incomplete frame at the end.
        frames = *dataSize / format->blockAlign;
    } else if (factFrames) {
        // The size of such data does not tell its length, so the frame count stored in the file is
        // used.
        frames = *factFrames;
    } else {
        throw HeaderFault("WAV encoding " + HexTag(format->encoding) +
                          " needs a fact chunk giving its length, and has none");
    }
    SoundInfo info;
    info.format = SoundFormat::Wav;
    info.channels = format->channels;
    info.sampleRate = static_cast<int>(format->sampleRate);
    info.lengthSeconds = static_cast<double>(frames) / format->sampleRate;
    return info;
}

// ---- Ogg Vorbis -------------------------------------------------------------------------------------

constexpr size_t OGG_HEADER_SIZE = 27;
// Header, a full table of 255 segment sizes and 255 segments of 255 bytes: 65307 bytes. Reading
// this much from a page's start is enough to hold all of it.
constexpr size_t OGG_MAX_PAGE = OGG_HEADER_SIZE + 255 + 255 * 255;

// Entry i is the checksum remainder of byte i after eight shifts, highest bit first, computed at
// compile time. The loop in ParseOggPage must shift in the same direction.
constexpr std::array<uint32_t, 256> MakeOggCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
        table[i] = r;
    }
    return table;
}
constexpr std::array<uint32_t, 256> OGG_CRC_TABLE = MakeOggCrcTable();

// The kinds of failure are kept apart for the messages about the first page; the backward scan
// treats all but Ok alike.
enum class PageStatus { Ok, NotAPage, Truncated, BadChecksum };

// Header type, granule and serial are filled in just for status Ok.
struct OggPage {
    PageStatus status = PageStatus::NotAPage;
    uint8_t headerType = 0;
    int64_t granule = -1;
    uint32_t serial = 0;
    size_t headerSize = 0;
    size_t size = 0;  // header and body
};

// The page starting at data, if the available bytes hold all of it and its checksum is right.
OggPage ParseOggPage(const uint8_t* data, size_t available) {
    OggPage page;
    if (available < 4 || !Is(data, "OggS")) return page;
    if (available < OGG_HEADER_SIZE) {
        page.status = PageStatus::Truncated;
        return page;
    }
    // The status is still NotAPage here, so another version is handled like bytes that are no
    // page.
    if (data[4] != 0) return page;  // stream structure version
    // Byte 26 counts the segment sizes that follow the fixed header, so a page with 3 segments has
    // a 30-byte header.
    page.headerSize = OGG_HEADER_SIZE + data[26];
    if (available < page.headerSize) {
        page.status = PageStatus::Truncated;
        return page;
    }
    size_t bodySize = 0;
    // The body is the sum of the segment sizes: entries 255 and 45 make 300 bytes.
    for (size_t i = OGG_HEADER_SIZE; i < page.headerSize; ++i) bodySize += data[i];
    page.size = page.headerSize + bodySize;
    if (available < page.size) {
        page.status = PageStatus::Truncated;
        return page;
    }
    // The scan tries arbitrary offsets and may meet "OggS" inside packet data; the checksum keeps
    // such a match from passing as a page.
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size; ++i) {
        uint8_t byte = (i >= 22 && i < 26) ? 0 : data[i];  // the checksum field counts as zero
        crc = (crc << 8) ^ OGG_CRC_TABLE[((crc >> 24) ^ byte) & 0xFFu];
    }
    if (crc != Le32(data + 22)) {
        page.status = PageStatus::BadChecksum;
        return page;
    }
    page.status = PageStatus::Ok;
    page.headerType = data[5];
    page.granule = static_cast<int64_t>(Le64(data + 6));
    page.serial = Le32(data + 14);
    return page;
}

// The granule position of the stream's last intact page that carries one. Scans backwards from the end
// in blocks, each read with a page's worth of overlap, so a page straddling two blocks is still seen.
int64_t LastGranule(FileReader& file, uint32_t serial) {
    constexpr uint64_t BLOCK = 64 * 1024;
    uint64_t end = file.Size();
    while (end > 0) {
        const uint64_t start = end > BLOCK ? end - BLOCK : 0;
        // The overlap past `end` lets a page that starts just before the block's edge be read
        // whole; it is cut at the file's end.
        const std::vector<uint8_t> bytes = file.ReadRange(start, std::min(file.Size(), end + OGG_MAX_PAGE));
        // Each match replaces the one before, so the last page in the block wins. Blocks are taken
        // from the end of the file, so the first block with a match settles the result.
        std::optional<int64_t> found;
        size_t pos = 0;
        // Pages that start in the overlap belong to the block already searched, so start positions
        // stop at the block's edge.
        while (pos < end - start) {
            OggPage page = ParseOggPage(bytes.data() + pos, bytes.size() - pos);
            if (page.status != PageStatus::Ok) {
                // Moves on by one byte to find the next page start, since a block can begin in the
                // middle of a page and damaged pages may lie between good ones.
                ++pos;
                continue;
            }
            // -1 marks a page on which no packet ends; other negative values are invalid.
            if (page.serial == serial && page.granule >= 0) found = page.granule;
            pos += page.size;
        }
        if (found) return *found;
        end = start;
    }
    // No page of this stream carried a position, which gives the sound length 0.
    return 0;
}

SoundInfo ReadOggVorbis(FileReader& file) {
    const std::vector<uint8_t> first = file.ReadRange(0, std::min<uint64_t>(file.Size(), OGG_MAX_PAGE));
    const OggPage page = ParseOggPage(first.data(), first.size());
    if (page.status == PageStatus::Truncated) throw HeaderFault("Ogg first page is cut short");
    if (page.status == PageStatus::BadChecksum)
        throw HeaderFault("Ogg first page is damaged (checksum mismatch)");
    if (page.status != PageStatus::Ok) throw HeaderFault("Ogg first page is malformed");
    // This flag marks the first page of a logical stream; without it the identification header is
    // not expected here.
    if (!(page.headerType & 0x02)) throw HeaderFault("Ogg first page does not begin a stream");

    // The identification header is the first packet, alone on the first page.
    size_t packetSize = 0;
    for (size_t i = OGG_HEADER_SIZE; i < page.headerSize; ++i) {
        packetSize += first[i];
        // A segment shorter than 255 bytes ends the packet; a full one means that it continues.
        if (first[i] < 255) break;
    }
    const uint8_t* id = first.data() + page.headerSize;
    // Order matters: the page must have segments and the packet at least 30 bytes before id is
    // read, which puts every index up to id[29] inside the page just verified.
    if (page.headerSize == OGG_HEADER_SIZE || packetSize < 30 || id[0] != 1 ||
        std::memcmp(id + 1, "vorbis", 6) != 0) {
        throw HeaderFault("Ogg stream does not begin with a Vorbis identification header");
    }
    if (Le32(id + 7) != 0)
        throw HeaderFault("Vorbis version " + std::to_string(Le32(id + 7)) + " is not supported");
    const int channels = id[11];
    if (channels == 0) throw HeaderFault("Vorbis identification header gives 0 channels");
    const int sampleRate = CheckedSampleRate(Le32(id + 12), "Vorbis identification header");
    // One byte holds both block size exponents, the smaller in the low half: 0xB8 gives 8 and 11,
    // for blocks of 256 and 2048 samples.
    const int blockSize0 = id[28] & 0x0F;
    const int blockSize1 = id[28] >> 4;
    if (blockSize0 < 6 || blockSize1 > 13 || blockSize0 > blockSize1 || !(id[29] & 1)) {
        throw HeaderFault("Vorbis identification header is malformed");
    }

    SoundInfo info;
    info.format = SoundFormat::OggVorbis;
    info.channels = channels;
    info.sampleRate = sampleRate;
    // The last granule position counts samples per channel from the start, so 88200 at 44100 Hz
    // gives 2 s. The serial keeps pages of other streams in the file out of the count.
    info.lengthSeconds = static_cast<double>(LastGranule(file, page.serial)) / sampleRate;
    return info;
}

SoundInfo ReadHeader(const std::filesystem::path& path) {
    FileReader file(path);
    if (file.Size() == 0) throw HeaderFault("file is empty");
    // Zero-filled, so in a file shorter than 4 bytes the missing part cannot match a tag.
    uint8_t magic[12] = {};
    file.ReadAt(0, magic, static_cast<size_t>(std::min<uint64_t>(file.Size(), sizeof magic)));
    if (Is(magic, "RIFF")) {
        // ReadWav looks at the form type in bytes 8 to 11, so all 12 must have been read.
        if (file.Size() < 12) throw HeaderFault("RIFF header is cut short");
        return ReadWav(file, magic);
    }
    if (Is(magic, "RIFX")) throw HeaderFault("big-endian WAV (RIFX) is not supported");
    if (file.Size() >= 4 && Is(magic, "OggS")) return ReadOggVorbis(file);
    throw HeaderFault("not a WAV (RIFF/WAVE) or Ogg Vorbis file");
}

}  // namespace

SoundHeader ReadSoundHeader(const std::filesystem::path& path) {
    SoundHeader header;
    try {
        // Assigned just when reading succeeds, so after a fault info stays empty and error has the
        // text.
        header.info = ReadHeader(path);
    } catch (const HeaderFault& fault) {
        header.error = path.string() + ": " + fault.what();
    } catch (const std::bad_alloc&) {
        header.error = path.string() + ": out of memory while reading the header";
    }
    return header;
}

Sound::Sound(std::string name, std::filesystem::path path) : name_(std::move(name)), path_(std::move(path)) {}

Sound Sound::FromFile(std::filesystem::path path) {
    // Drops the directory and the last extension, so "se/140.ogg" is named "140". The name is
    // taken before path is moved from.
    std::string name = path.stem().string();
    return Sound(std::move(name), std::move(path));
}

void Sound::ReadHeaderOnce() const {
    // A failed read is kept as well, so the file is not opened again and later changes to it go
    // unnoticed by this object.
    if (headerRead_) return;
    header_ = ReadSoundHeader(path_);
    headerRead_ = true;
}

const std::optional<SoundInfo>& Sound::Info() const {
    ReadHeaderOnce();
    return header_.info;
}

const std::string& Sound::Error() const {
    ReadHeaderOnce();
    return header_.error;
}

double Sound::Length() const {
    ReadHeaderOnce();
    // An unreadable header gives 0, the same as an empty sound; Error() tells the two apart.
    return header_.info ? header_.info->lengthSeconds : 0.0;
}

}  // namespace platform
