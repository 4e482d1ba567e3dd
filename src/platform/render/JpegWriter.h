#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Handle.h"

namespace platform {

class Engine;
class Component;

struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
};

// What the game writes as JPEG: quality 90 (the pictures are posted and viewed on phones; above 90 the
// files grow fast for no visible gain), alpha flattened over black (the game's backgrounds are dark).
constexpr int JPEG_QUALITY = 90;

// A PNG or JPEG file (grey, palette, RGB or RGBA) as 8-bit RGBA; none, with `error` naming the file and
// why, when it is missing or does not decode.
std::optional<RgbaPicture> ReadPictureFile(const std::filesystem::path& file, std::string& error);

// The picture as JPEG bytes (baseline, 4:2:0), alpha flattened over black.
std::vector<uint8_t> EncodeJpeg(const RgbaPicture& picture, int quality = JPEG_QUALITY);

// Writes the bytes into a new file beside `file` and renames it over `file`: a reader sees the old file
// or the new one, never part of one, and a link at that name is replaced, not followed. Temporary files
// a killed writer left are removed first. False with `error` naming the file.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Reads `source`, encodes it and replaces `target` with it, off the main thread (the engine's
// background worker). `done` runs on the main thread at the start of a later step, with an empty text
// or the error; not at all once `owner` is gone. When the picture cannot be read, `target` is removed,
// so an older picture is never taken for this one.
void WriteJpegInBackground(Engine& engine, std::filesystem::path source, std::filesystem::path target,
                           std::function<void(const std::string& error)> done, Handle<Component> owner = {});

}  // namespace platform
