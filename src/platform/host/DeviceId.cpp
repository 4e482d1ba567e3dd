/*
 * Gives a desktop machine a stable identifier by keeping a random one in a file. OpenDeviceId
 * reads and checks an existing file, or draws random bytes, spells them as hex and has WriteId
 * store them before handing the id out. An id that could not be stored is therefore not returned,
 * since the next run would make a different one.
 */
#include "platform/host/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/crypto/SecureRandom.h"

namespace platform {

namespace {

constexpr const char* FILE_NAME = "device-id";
constexpr size_t ID_DIGITS = 32;

// Upper-case digits are refused, because the writer below produces lower-case ones.
bool IsId(const std::string& text) {
    return text.size() == ID_DIGITS &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Writes the new id beside the file and renames it into place, so a crash leaves the old state or the
// whole new file.
bool WriteId(const std::filesystem::path& file, const std::string& id, std::string& error) {
    const std::filesystem::path temp = file.string() + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = temp.string() + ": " + std::strerror(errno);
        return false;
    }
    const std::string line = id + "\n";
    // A short write counts as a failure. The fsync comes before the rename so that the final name
    // does not point at data still waiting to reach the disk.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    // Saved now because close may change errno.
    const int saved = errno;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), file.c_str()) != 0) {
        error = file.string() + ": " + std::strerror(written ? errno : saved);
        std::filesystem::remove(temp);
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<DeviceId> OpenDeviceId(const std::filesystem::path& dataDir, std::string& error) {
    const std::filesystem::path file = dataDir / FILE_NAME;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string id = text.str();
        // One trailing newline, the one WriteId adds, is dropped; a second would make 33
        // characters and fail IsId.
        if (!id.empty() && id.back() == '\n') id.pop_back();
        if (!in || !IsId(id)) {
            error = file.string() + ": not a device id (32 hexadecimal digits); it is left as it is";
            return nullptr;
        }
        return std::make_shared<FixedDeviceId>(id);
    }
    std::optional<std::string> bytes = crypto::SecureRandomBytes(ID_DIGITS / 2);
    if (!bytes) {
        error = "no device id: the secure random source failed";
        return nullptr;
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id;
    // Unsigned, so the shift gives an index from 0 to 15: byte 0x3f becomes "3f".
    for (unsigned char b : *bytes) {
        id += HEX[b >> 4];
        id += HEX[b & 15];
    }
    // A failure here surfaces as WriteId's open error.
    std::filesystem::create_directories(dataDir, ec);
    if (!WriteId(file, id, error)) return nullptr;
    return std::make_shared<FixedDeviceId>(id);
}

}  // namespace platform
