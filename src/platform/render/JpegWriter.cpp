/*
 * Converts a picture file to a JPEG on a background worker and puts it in place in one step. The
 * picture is decoded to RGBA, flattened over black, encoded in memory, written to a temporary file
 * beside the target and renamed over it. Failures travel as text to the caller's callback, where
 * an empty string means success.
 */
#include "platform/render/JpegWriter.h"

#include <fcntl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/Engine.h"
#include "platform/net/HttpClient.h"

namespace platform {

namespace fs = std::filesystem;

std::optional<RgbaPicture> ReadPictureFile(const fs::path& file, std::string& error) {
    RgbaPicture p;
    int channels = 0;
    // Asking for 4 channels makes the library convert grey or RGB files too, so the buffer has
    // four bytes per pixel whatever `channels` reports.
    stbi_uc* px = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (!px) {
        error = file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
        return std::nullopt;
    }
    p.rgba.assign(px, px + size_t(p.width) * size_t(p.height) * 4);
    stbi_image_free(px);
    return p;
}

std::vector<uint8_t> EncodeJpeg(const RgbaPicture& picture, int quality) {
    // The factors are widened to size_t before multiplying, so large dimensions do not overflow
    // int.
    std::vector<uint8_t> rgb(size_t(picture.width) * size_t(picture.height) * 3);
    for (size_t i = 0, n = size_t(picture.width) * size_t(picture.height); i < n; ++i) {
        const uint8_t* s = &picture.rgba[i * 4];
        // JPEG has no alpha, so it is multiplied in; adding 127 rounds to nearest. A value of 200
        // at alpha 128 gives 25727 / 255 = 100, and alpha 255 leaves 200 unchanged.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = uint8_t((s[c] * s[3] + 127) / 255);  // over black
    }
    std::vector<uint8_t> out;
    // The encoder hands over its output in pieces, so the callback appends each one.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, picture.width, picture.height, 3, rgb.data(), quality);
    return out;
}

namespace {

// Reads errno, so it must be called before close, unlink or another call can change it.
std::string Why(const fs::path& file, const char* what) {
    return file.string() + ": " + what + ": " + std::strerror(errno);
}

// ".NAME." starts the temporary files of NAME.
std::string TempPrefix(const fs::path& file) { return "." + file.filename().string() + "."; }

// Clears temporary files left by an interrupted run. The length test matches the six characters
// mkstemp fills in: for "a.jpg", names that start with ".a.jpg." and have 13 characters. Writes of
// one target must not overlap, as the later one would remove the earlier one's file.
void RemoveLeftovers(const fs::path& file) {
    std::error_code ec;
    const std::string prefix = TempPrefix(file);
    for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) fs::remove(e.path(), ec);
    }
}

}  // namespace

bool ReplaceFile(const fs::path& file, std::string_view bytes, std::string& error) {
    RemoveLeftovers(file);
    // The temporary file shares the target's folder because rename replaces a file atomically only
    // within one file system.
    std::string temp = (file.parent_path() / (TempPrefix(file) + "XXXXXX")).string();
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = Why(file, "cannot be written");
        return false;
    }
    bool ok = true;
    // A write may take only part of the bytes, so the loop continues from `done`. An interrupted
    // call is repeated, and a result of 0 counts as failure so the loop cannot spin.
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Why(file, "cannot be written");
            ok = false;
        } else {
            done += size_t(n);
        }
    }
    // The data is flushed before the rename; otherwise a power cut could leave the target's name
    // on incomplete contents.
    if (ok && ::fsync(fd) != 0) {
        error = Why(file, "cannot be written");
        ok = false;
    }
    ::close(fd);
    if (ok && std::rename(temp.c_str(), file.c_str()) != 0) {
        error = Why(file, "cannot be replaced");
        ok = false;
    }
    // On failure only the temporary file goes; an existing target keeps its old contents.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void WriteJpegInBackground(Engine& engine, fs::path source, fs::path target,
                           std::function<void(const std::string& error)> done, Handle<Component> owner) {
    HttpClient* worker = engine.GetService<HttpClient>();
    if (!worker) {
        std::string error = target.string() + ": not written: the engine has no background worker";
        // The error goes through the engine with no delay, so `done` does not run inside this
        // call.
        engine.After(0, [done, error] { done(error); }, owner);
        return;
    }
    worker->RunInBackground(
        [source = std::move(source), target = std::move(target), done = std::move(done)](const std::atomic<bool>&) {
            std::string error;
            if (std::optional<RgbaPicture> picture = ReadPictureFile(source, error)) {
                std::vector<uint8_t> bytes = EncodeJpeg(*picture);
                ReplaceFile(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
            } else {
                std::error_code ec;
                // With an unreadable source the target is removed, so no JPEG of an earlier
                // picture remains.
                fs::remove(target, ec);
            }
            // The task does not call `done` itself but returns a function that carries it with the
            // result.
            return std::function<void()>([done, error] { done(error); });
        },
        owner);
}

}  // namespace platform
