#pragma once

#include <filesystem>
#include <string>

namespace platform {

// What a read of a whole file came to.
struct FileRead {
    enum class Result {
        Ok,
        Missing,   // nothing there
        NotAFile,  // a directory, a FIFO, a device: refused without waiting on it
        Failed,    // there, but it cannot be opened or read
    };
    Result result = Result::Ok;
    std::string why;  // for all but Ok: "is a directory", "cannot be opened: Permission denied"
};

// Which kinds of file a reader takes besides regular files.
enum class FileKinds {
    RegularOnly,  // content: a FIFO in its place must never block the game
    AlsoStreams,  // a script may come through a pipe (`--script <(…)`), which is then read to its end
};

// Reads the whole file into `text`.
FileRead ReadWholeFile(const std::filesystem::path& file, FileKinds kinds, std::string& text);

}  // namespace platform
