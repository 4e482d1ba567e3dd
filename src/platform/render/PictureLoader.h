#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// How a picture is kept for the GPU: 8-bit RGBA texels, or DXT1 blocks (4 × 4 texels in 8 bytes, an
// eighth of RGBA, opaque only).
enum class PictureFormat { Rgba8, Dxt1 };

// A picture with its whole mip chain, down to 1 × 1.
struct PictureShape {
    int width = 0, height = 0;
    PictureFormat format = PictureFormat::Rgba8;

    int Levels() const;
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    size_t LevelBytes(int level) const;
    size_t Bytes() const;  // every level
};

// Read as a JPEG (by its extension, as the resource store finds pictures); anything else as a PNG.
bool IsJpegFile(const std::filesystem::path& file);

// Rows [y, y + rows) of one mip level, in the picture's format, ready to upload as they are.
struct PictureSlice {
    int level = 0;
    int y = 0, rows = 0;
    std::vector<uint8_t> bytes;
};

// Decodes pictures off the caller's thread, JPEG (libjpeg) and PNG (libpng), row by row as they are
// read, so a picture never lies decoded whole in memory; the mip chain is made from the rows as
// they come, and a DXT1 picture is compressed band by band on helper threads. What is done waits as
// slices for the caller (the renderer's thread) to take and upload a few at a time. Slices of one
// picture may come in any order; its Done (or Failed) comes after all of them.
class PictureLoader {
public:
    // `helpers`: threads that compress DXT1 bands besides the one that decodes (at least 1).
    explicit PictureLoader(int helpers);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Queues the file; its size must be `shape`'s (read from the file beforehand). Returns the job's id.
    uint64_t Load(const std::filesystem::path& file, const PictureShape& shape);
    // Forgets the job: nothing more of it is handed out.
    void Cancel(uint64_t job);

    struct Result {
        enum Kind { Slice, Done, Failed } kind = Done;
        uint64_t job = 0;
        PictureSlice slice;  // Slice
        std::string error;   // Failed: why the file cannot be read
    };
    // The oldest result waiting; false when none is.
    bool Take(Result& out);
    // Waits up to `seconds` until a result is waiting; false when none came.
    bool WaitForResult(double seconds);
    // Jobs queued or being decoded, and not yet Done or Failed.
    bool Busy() const;

    // Decoded bytes waiting in memory (bands to compress, slices not taken) above which the decoder
    // waits: the most a load adds to the process besides the picture itself.
    static constexpr size_t MAX_BYTES_IN_FLIGHT = 8u << 20;

private:
    struct Job {
        uint64_t id;
        std::filesystem::path file;
        PictureShape shape;
    };
    struct Band {
        uint64_t job;
        int level, y, rows, width;
        std::vector<uint8_t> rgba;
    };
    friend class MipCascade;

    void DecodeLoop();
    void HelperLoop();
    // Called by the decoder: false once the job is cancelled or the loader stops.
    bool Emit(uint64_t job, PictureFormat format, int level, int y, int rows, int width, std::vector<uint8_t> rgba);
    void Finish(uint64_t job, std::string error);
    void PostLocked(Result r);
    void SettleLocked(uint64_t job);
    bool Wanted(uint64_t job) const;  // with the lock held

    mutable std::mutex mutex_;
    // jobs queued; bands to compress; room in flight; results waiting
    std::condition_variable jobsReady_, bandsReady_, room_, results_;
    std::deque<Job> jobs_;
    std::deque<Band> bands_;
    std::deque<Result> done_;
    std::set<uint64_t> live_;  // queued or decoding, not cancelled
    struct Open {
        int bandsOut = 0;
        bool decoded = false;
        std::string error;
    };
    std::vector<std::pair<uint64_t, Open>> open_;  // jobs decoding or with bands still compressing
    Open* FindOpen(uint64_t job);
    size_t inFlight_ = 0;
    uint64_t nextId_ = 1;
    bool stopping_ = false;
    std::thread decoder_;
    std::vector<std::thread> helpers_;
};

}  // namespace platform
