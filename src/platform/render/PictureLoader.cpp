/*
 * Turns queued picture files into slices of a full mip chain, ready to upload. One decoder thread
 * reads a file row by row and feeds the rows to a MipCascade, which builds the smaller levels and
 * hands finished bands to Emit. RGBA bands go straight to the result queue; DXT1 bands pass
 * through the helper threads first. A job ends in SettleLocked, once its decoding is over and no
 * band of it is still out. One mutex guards the queues, the live jobs and the count of bytes in
 * flight, which holds the decoder back when results are taken slowly.
 */
#include "platform/render/PictureLoader.h"

#include <png.h>
#include <stb/stb_dxt.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace platform {

// Halves both sides, rounding down and holding the shorter one at 1, until both are 1: 5 × 2 goes
// to 2 × 1 and then 1 × 1, so it has three levels.
int PictureShape::Levels() const {
    int levels = 1;
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++levels;
    return levels;
}

// The shift rounds down just as the repeated halving in Levels does, so both agree on every size;
// the 1 is for a short side that has already shifted to 0.
int PictureShape::LevelWidth(int level) const { return std::max(1, width >> level); }
int PictureShape::LevelHeight(int level) const { return std::max(1, height >> level); }

size_t PictureShape::LevelBytes(int level) const {
    size_t w = size_t(LevelWidth(level)), h = size_t(LevelHeight(level));
    // Blocks are counted rounding up, so a 10 × 6 level takes 3 × 2 blocks, 48 bytes, and a 1 × 1
    // level still takes a whole block of 8.
    return format == PictureFormat::Dxt1 ? ((w + 3) / 4) * ((h + 3) / 4) * 8 : w * h * 4;
}

size_t PictureShape::Bytes() const {
    size_t total = 0;
    for (int l = 0; l < Levels(); ++l) total += LevelBytes(l);
    return total;
}

namespace {

// DXT1 bands are four block rows high: small enough to spread over the helpers, large enough that an
// upload call carries a useful amount.
constexpr int DXT_BAND_ROWS = 16;
// Divided by a level's row size to get its rows per band: at 1024 texels a row is 4096 bytes, so a
// band has 64 rows.
constexpr size_t RGBA_BAND_BYTES = 256u << 10;

// Compresses a band as if it were a picture of its own. Its blocks line up with the level's
// because DXT_BAND_ROWS is a multiple of 4 and only a level's last band may have another height.
std::vector<uint8_t> CompressDxt1(const std::vector<uint8_t>& rgba, int width, int rows) {
    int bw = (width + 3) / 4, bh = (rows + 3) / 4;
    std::vector<uint8_t> out(size_t(bw) * bh * 8);
    uint8_t block[64];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            // A band at the level's edge may be narrower or shorter than a block: its last texel repeats.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // At a width of 6 the second block wants columns 4 to 7 and gets 4, 5, 5, 5.
                    int sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, rows - 1);
                    std::memcpy(block + (y * 4 + x) * 4, &rgba[(size_t(sy) * width + sx) * 4], 4);
                }
            // The 0 leaves alpha out, which gives the 8-byte colour block that `out` is sized for.
            stb_compress_dxt_block(&out[(size_t(by) * bw + bx) * 8], block, 0, STB_DXT_NORMAL);
        }
    return out;
}

}  // namespace

// Takes the rows of level 0 in order and makes every smaller level from them as they come: each
// level's rows are averaged in pairs (2 × 2 boxes, the last row or column of an odd size left out, a
// single row or column averaged with itself) and handed on in bands.
class MipCascade {
public:
    MipCascade(PictureLoader& loader, uint64_t job, const PictureShape& shape) : loader_(loader), job_(job), shape_(shape) {
        for (int l = 0; l < shape.Levels(); ++l) {
            Level level;
            level.w = shape.LevelWidth(l), level.h = shape.LevelHeight(l);
            // A row larger than RGBA_BAND_BYTES divides to 0, which no band's row count would ever
            // equal, so at least one row is asked for; a small level gets a single band of its
            // whole height.
            level.bandRows = shape.format == PictureFormat::Dxt1
                                 ? DXT_BAND_ROWS
                                 : int(std::clamp<size_t>(RGBA_BAND_BYTES / (size_t(level.w) * 4), 1, size_t(level.h)));
            levels_.push_back(std::move(level));
        }
    }

    // A row of level 0, RGBA; false once the loader wants no more of this job.
    bool Row(const uint8_t* rgba) { return Push(0, rgba); }

private:
    // The open band holds the rows from bandY up to `received`. `pair` keeps the first row of a
    // pair while `paired` is set, and `down` is the scratch row made for the next level.
    struct Level {
        int w = 0, h = 0, received = 0, bandY = 0, bandRows = 0;
        std::vector<uint8_t> band, pair, down;
        bool paired = false;
    };

    // Stores a row in its level and, with every second row, calls itself with the averaged row for
    // the level below. A false from Emit goes back up through all these calls to Row, which tells
    // the file reader to stop.
    bool Push(int l, const uint8_t* row) {
        // The reference stays good through the recursion because levels_ does not grow after the
        // constructor.
        Level& level = levels_[l];
        if (level.received >= level.h) return true;
        size_t rowBytes = size_t(level.w) * 4;
        level.band.insert(level.band.end(), row, row + rowBytes);
        ++level.received;
        int rows = level.received - level.bandY;
        if (rows == level.bandRows || level.received == level.h) {
            if (!loader_.Emit(job_, shape_.format, l, level.bandY, rows, level.w, std::move(level.band))) return false;
            // The vector was moved into Emit, so it is brought back to a known empty state before
            // the next rows are added.
            level.band.clear();
            level.bandY = level.received;
        }
        if (l + 1 >= int(levels_.size())) return true;
        if (!level.paired) {
            level.pair.assign(row, row + rowBytes);
            level.paired = true;
        } else {
            Down(level, row);
            level.paired = false;
            if (!Push(l + 1, level.down.data())) return false;
        }
        // A last row without a partner. A level of height 1 averages it with itself, as the next
        // level still needs its one row; at height 5 the next level already has its two rows and
        // the fifth is dropped.
        if (level.received == level.h && level.paired) {
            level.paired = false;
            if (levels_[l + 1].received < levels_[l + 1].h) {
                Down(level, level.pair.data());
                if (!Push(l + 1, level.down.data())) return false;
            }
        }
        return true;
    }

    // The next level's row from the kept row and this one.
    static void Down(Level& level, const uint8_t* row) {
        int nw = std::max(1, level.w / 2);
        level.down.resize(size_t(nw) * 4);
        const uint8_t* a = level.pair.data();
        for (int x = 0; x < nw; ++x) {
            // A width of 5 makes two texels, from columns 0 and 1 and from 2 and 3; at a width of
            // 1 both indexes come down to column 0. The 2 added to the sum of four rounds to the
            // nearest value.
            int x0 = std::min(2 * x, level.w - 1) * 4, x1 = std::min(2 * x + 1, level.w - 1) * 4;
            for (int c = 0; c < 4; ++c)
                level.down[size_t(x) * 4 + c] = uint8_t((a[x0 + c] + a[x1 + c] + row[x0 + c] + row[x1 + c] + 2) / 4);
        }
    }

    PictureLoader& loader_;
    uint64_t job_;
    PictureShape shape_;
    std::vector<Level> levels_;
};

namespace {

// `manager` must stay the first member: libjpeg knows only the pointer to it, and the handlers
// cast that pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool failed;
};

// libjpeg does not expect this handler to return, so it jumps back into ReadJpeg. The message is
// formatted first, while the decompressor it describes still exists.
void JpegFail(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->jump, 1);
}

// A warning is corrupt data (a file cut short is filled with grey and goes on): the picture is refused.
void JpegMessage(j_common_ptr c, int level) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    // libjpeg gives warnings a negative level and trace messages 0 or more. Only the first
    // warning's text is kept, and decoding goes on until ReadJpeg looks at `failed`.
    if (level < 0 && !e->failed) {
        c->err->format_message(c, e->message);
        e->failed = true;
    }
}

// Reads the JPEG row by row into the cascade. Holds nothing that a jump out of the library would leak:
// the buffers are the caller's. Returns 1 when read whole, 0 when the cascade stopped it, -1 on a fault
// (e->message says which).
int ReadJpeg(std::FILE* file, const PictureShape& shape, JpegError& e, std::vector<uint8_t>& rows, MipCascade& cascade) {
    jpeg_decompress_struct c;
    c.err = jpeg_std_error(&e.manager);
    e.manager.error_exit = JpegFail;
    e.manager.emit_message = JpegMessage;
    e.failed = false;
    jpeg_create_decompress(&c);
    if (setjmp(e.jump)) {
        jpeg_destroy_decompress(&c);
        return -1;
    }
    jpeg_stdio_src(&c, file);
    jpeg_read_header(&c, TRUE);
    // An output format of libjpeg-turbo: four bytes per texel with alpha 255, the layout the
    // cascade takes.
    c.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&c);
    // The cascade copies shape.width texels out of each row, so a file of another size has to be
    // turned away before its first row is passed on.
    if (int(c.output_width) != shape.width || int(c.output_height) != shape.height) {
        std::snprintf(e.message, sizeof e.message, "it is %u x %u, not %d x %d as first read", c.output_width,
                      c.output_height, shape.width, shape.height);
        jpeg_destroy_decompress(&c);
        return -1;
    }
    size_t rowBytes = size_t(c.output_width) * 4;
    rows.resize(rowBytes * DXT_BAND_ROWS);
    JSAMPROW pointers[DXT_BAND_ROWS];
    for (int i = 0; i < DXT_BAND_ROWS; ++i) pointers[i] = rows.data() + rowBytes * i;
    while (c.output_scanline < c.output_height && !e.failed) {
        // The library may return fewer rows than asked for, so only `got` of them are passed on.
        JDIMENSION got = jpeg_read_scanlines(&c, pointers, DXT_BAND_ROWS);
        for (JDIMENSION i = 0; i < got; ++i)
            if (!cascade.Row(pointers[i])) {
                jpeg_destroy_decompress(&c);
                return 0;
            }
    }
    // Finishing reads on to the end of the image and may raise a warning itself, so `failed` is
    // looked at once more for the result.
    if (!e.failed) jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return e.failed ? -1 : 1;
}

struct PngError {
    std::jmp_buf jump;
    char message[200];
};

void PngFail(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", message);
    std::longjmp(e->jump, 1);
}

// Unlike a JPEG's, a PNG's warnings do not refuse the picture; only errors do.
void PngWarn(png_structp, png_const_charp) {}

// Reads the PNG row by row into the cascade as 8-bit RGBA (palettes, grey and 16-bit channels
// converted, opaque pictures given alpha 255); an interlaced one is read whole first, as its rows come
// in seven passes. Same contract as ReadJpeg.
int ReadPng(std::FILE* file, const PictureShape& shape, PngError& e, std::vector<uint8_t>& rows, MipCascade& cascade) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &e, PngFail, PngWarn);
    if (!png) {
        std::snprintf(e.message, sizeof e.message, "out of memory");
        return -1;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(e.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    // Asked only after setjmp, because png_error jumps there through PngFail.
    if (!info) png_error(png, "out of memory");
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (int(w) != shape.width || int(h) != shape.height) {
        std::snprintf(e.message, sizeof e.message, "it is %u x %u, not %d x %d as first read", w, h, shape.width,
                      shape.height);
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Fills in alpha only where a picture has none; transparency given by a palette or a key
    // colour was already made into alpha by png_set_expand.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(png);
    // Has to follow all the conversions above and come before the row size is asked for, which
    // would otherwise be that of the unconverted file.
    png_read_update_info(png, info);
    size_t rowBytes = size_t(w) * 4;
    // png_read_row writes rows of the library's size into `rows`, so another layout ends the read
    // before the buffer is used.
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    bool whole = passes > 1;
    rows.resize(whole ? rowBytes * h : rowBytes);
    // Each pass fills in more texels of the same rows, so the buffer must keep its contents from
    // one pass to the next.
    if (whole)
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, rows.data() + rowBytes * y, nullptr);
    for (png_uint_32 y = 0; y < h; ++y) {
        // Without interlacing a single row buffer is used again and again, which works because the
        // cascade copies what it needs before Row returns.
        uint8_t* row = rows.data() + (whole ? rowBytes * y : 0);
        if (!whole) png_read_row(png, row, nullptr);
        if (!cascade.Row(row)) {
            png_destroy_read_struct(&png, &info, nullptr);
            return 0;
        }
    }
    // Reads the chunks after the picture data, so a file cut off behind its last row still ends as
    // failed, even though its slices are already out.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

}  // namespace

bool IsJpegFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return ext == ".jpg" || ext == ".jpeg";
}

PictureLoader::PictureLoader(int helpers) {
    decoder_ = std::thread([this] { DecodeLoop(); });
    for (int i = 0; i < std::max(1, helpers); ++i) helpers_.emplace_back([this] { HelperLoop(); });
}

// The flag is set under the lock so that no thread can miss it between testing its condition and
// going to sleep. room_ is notified too, as the decoder may be waiting in Emit. Queued jobs and
// results not taken are dropped.
PictureLoader::~PictureLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobsReady_.notify_all();
    bandsReady_.notify_all();
    room_.notify_all();
    decoder_.join();
    for (auto& t : helpers_) t.join();
}

uint64_t PictureLoader::Load(const std::filesystem::path& file, const PictureShape& shape) {
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    jobs_.push_back({id, file, shape});
    live_.insert(id);
    jobsReady_.notify_one();
    return id;
}

// A job already decoding is stopped by leaving live_: its next Emit returns false. Bands out with
// the helpers are not recalled; HelperLoop counts them out and drops them.
void PictureLoader::Cancel(uint64_t job) {
    std::lock_guard lock(mutex_);
    live_.erase(job);
    std::erase_if(jobs_, [&](const Job& j) { return j.id == job; });
    std::erase_if(done_, [&](const Result& r) {
        if (r.job != job) return false;
        inFlight_ -= r.slice.bytes.size();
        return true;
    });
    room_.notify_all();
}

bool PictureLoader::Take(Result& out) {
    std::lock_guard lock(mutex_);
    if (done_.empty()) return false;
    out = std::move(done_.front());
    done_.pop_front();
    // The bytes are now in `out`, so they are counted there; a Done or Failed has an empty slice
    // and gives back 0.
    inFlight_ -= out.slice.bytes.size();
    room_.notify_all();
    return true;
}

bool PictureLoader::WaitForResult(double seconds) {
    std::unique_lock lock(mutex_);
    return results_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !done_.empty(); });
}

// Turns false when the last Done or Failed is queued, not when it is taken, so results may still
// be waiting then.
bool PictureLoader::Busy() const {
    std::lock_guard lock(mutex_);
    return !live_.empty();
}

bool PictureLoader::Wanted(uint64_t job) const { return !stopping_ && live_.count(job) > 0; }

// The pointer is good only while the lock is held and open_ is unchanged.
PictureLoader::Open* PictureLoader::FindOpen(uint64_t job) {
    for (auto& [id, open] : open_)
        if (id == job) return &open;
    return nullptr;
}

void PictureLoader::PostLocked(Result r) {
    inFlight_ += r.slice.bytes.size();
    done_.push_back(std::move(r));
    results_.notify_all();
}

// Called at the end of decoding and after each compressed band; whichever comes last gets past the
// first test and posts the ending, which puts it behind all the job's slices. A cancelled job is
// cleared away without a result.
void PictureLoader::SettleLocked(uint64_t job) {
    Open* open = FindOpen(job);
    if (!open || !open->decoded || open->bandsOut > 0) return;
    if (Wanted(job)) {
        Result r;
        r.kind = open->error.empty() ? Result::Done : Result::Failed;
        r.job = job;
        r.error = open->error;
        PostLocked(std::move(r));
    }
    live_.erase(job);
    std::erase_if(open_, [&](const auto& entry) { return entry.first == job; });
}

bool PictureLoader::Emit(uint64_t job, PictureFormat format, int level, int y, int rows, int width,
                         std::vector<uint8_t> rgba) {
    std::unique_lock lock(mutex_);
    // Room is tested before the band is added, so the count can pass the limit by one band, and
    // even a very large band gets through.
    room_.wait(lock, [&] { return !Wanted(job) || inFlight_ < MAX_BYTES_IN_FLIGHT; });
    if (!Wanted(job)) return false;
    if (format == PictureFormat::Rgba8) {
        Result r;
        r.kind = Result::Slice;
        r.job = job;
        r.slice = {level, y, rows, std::move(rgba)};
        PostLocked(std::move(r));
        return true;
    }
    inFlight_ += rgba.size();
    // The job is surely open: DecodeLoop opened it before decoding, and SettleLocked keeps it
    // until `decoded` is set. The band is counted under the same lock that queues it, so no helper
    // can finish it uncounted.
    FindOpen(job)->bandsOut++;
    bands_.push_back({job, level, y, rows, width, std::move(rgba)});
    bandsReady_.notify_one();
    return true;
}

void PictureLoader::Finish(uint64_t job, std::string error) {
    std::lock_guard lock(mutex_);
    Open* open = FindOpen(job);
    open->decoded = true;
    open->error = std::move(error);
    SettleLocked(job);
}

void PictureLoader::DecodeLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            jobsReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            open_.push_back({job.id, Open{}});
        }
        MipCascade cascade(*this, job.id, job.shape);
        std::string error;
        std::vector<uint8_t> rows;
        if (std::FILE* file = std::fopen(job.file.c_str(), "rb")) {
            if (IsJpegFile(job.file)) {
                JpegError e{};
                // A 0 leaves the error empty, yet no Done follows, because the cascade stops only
                // for a job that is no longer wanted.
                if (ReadJpeg(file, job.shape, e, rows, cascade) < 0) error = e.message;
            } else {
                PngError e{};
                if (ReadPng(file, job.shape, e, rows, cascade) < 0) error = e.message;
            }
            std::fclose(file);
        } else {
            error = "it cannot be opened";
        }
        // Reached on every path, also when the file did not open; without it the job would stay
        // live and Busy would not turn false.
        Finish(job.id, std::move(error));
    }
}

void PictureLoader::HelperLoop() {
    for (;;) {
        Band band;
        {
            std::unique_lock lock(mutex_);
            bandsReady_.wait(lock, [&] { return stopping_ || !bands_.empty(); });
            if (stopping_) return;
            band = std::move(bands_.front());
            bands_.pop_front();
        }
        std::vector<uint8_t> blocks;
        bool wanted;
        {
            std::lock_guard lock(mutex_);
            // A first look saves compressing for a cancelled job; the job is looked up again
            // below, as it may be cancelled during the compression.
            wanted = Wanted(band.job);
        }
        if (wanted) blocks = CompressDxt1(band.rgba, band.width, band.rows);
        std::lock_guard lock(mutex_);
        // The raw band leaves the count and PostLocked adds the blocks: for 64 × 16 texels, 4096
        // bytes go and 512 come.
        inFlight_ -= band.rgba.size();
        if (Wanted(band.job)) {
            Result r;
            r.kind = Result::Slice;
            r.job = band.job;
            r.slice = {band.level, band.y, band.rows, std::move(blocks)};
            PostLocked(std::move(r));
        }
        // Counted out after the slice is posted, and for unwanted bands too, as SettleLocked
        // removes the job only at 0.
        if (Open* open = FindOpen(band.job)) open->bandsOut--;
        SettleLocked(band.job);
        room_.notify_all();
    }
}

}  // namespace platform
