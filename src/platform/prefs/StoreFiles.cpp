/*
 * Small POSIX helpers for a preferences store on disk: they tighten file modes, flush folders and
 * set damaged files aside under fresh names. Each failure ends in Fail, which throws
 * PreferencesError with the quoted path, the action and the reason. DamagedCopies picks one number
 * on the first Keep and holds it, so a store and its companion files end up with matching names.
 */
#include "platform/prefs/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/prefs/PreferencesStore.h"

namespace platform::prefs {

namespace fs = std::filesystem;

void Fail(const fs::path& file, std::string_view action, std::string_view reason) {
    std::string message = "preferences file ";
    message += Quoted(file);
    message += ": ";
    message += action;
    message += ": ";
    message += reason;
    throw PreferencesError(message);
}

std::string Quoted(const fs::path& file) { return "\"" + file.string() + "\""; }

void RestrictMode(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // A file that does not exist has no mode to restrict, so this counts as success.
        if (errno == ENOENT) return;
        Fail(file, "cannot read file mode", std::strerror(errno));
    }
    if ((info.st_mode & 07777) == FILE_MODE) return;
    if (::chmod(file.c_str(), FILE_MODE) != 0) Fail(file, "cannot set file mode", std::strerror(errno));
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail(folder, "cannot open folder", std::strerror(errno));
    int rc = ::fsync(fd);
    // Saved at once because close may overwrite errno.
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their renames are as safe as they get.
    if (rc != 0 && err != EINVAL && err != EROFS) Fail(folder, "cannot sync folder", std::strerror(err));
}

fs::path DamagedCopies::NameFor(int number, std::string_view suffix) const {
    // For a store named prefs.db, number 2 and suffix "-wal" give prefs-damaged-2.db-wal in the
    // same folder.
    fs::path name = store_.parent_path() /
                    (store_.stem().string() + "-damaged-" + std::to_string(number) + store_.extension().string());
    name += std::string(suffix);
    return name;
}

fs::path DamagedCopies::Keep(const fs::path& original, std::string_view suffix) {
    constexpr int MOST_COPIES = 10000;
    // A number is free only if all four names are absent. lstat also notices dangling links, and
    // any error but ENOENT counts as taken.
    auto taken = [&](int number) {
        for (const char* companion : {"", "-wal", "-shm", "-pending"}) {
            struct stat info {};
            if (::lstat(NameFor(number, companion).c_str(), &info) == 0 || errno != ENOENT) return true;
        }
        return false;
    };
    if (!number_) {
        int number = 1;
        while (number <= MOST_COPIES && taken(number)) ++number;
        if (number > MOST_COPIES) Fail(original, "cannot set it aside", "too many damaged copies beside it");
        number_ = number;
    }
    const fs::path copy = NameFor(*number_, suffix);
    // linkat without AT_SYMLINK_FOLLOW names the link itself, and never replaces an existing copy.
    if (::linkat(AT_FDCWD, original.c_str(), AT_FDCWD, copy.c_str(), 0) != 0)
        Fail(original, "cannot set it aside as " + Quoted(copy), std::strerror(errno));
    // The link only adds a second name; the original path still exists on return.
    return copy;
}

}  // namespace platform::prefs
