#pragma once
// Size and times of a file, straight from the file system.
#include <QString>

#include <cstdint>
#include <optional>

namespace FileInfo {

// A moment as the file system stores it: seconds and nanoseconds since 1970-01-01 UTC.
struct FileTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;

    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

struct Times {
    FileTime lastWrite;
    FileTime birth;        // the last-write time where the file system keeps no birth time
    bool hasBirth = false; // whether birth is the file system's own
};

// Size in bytes of the file the path names (links followed); 0 for a missing file, a folder or anything
// that is not a regular file.
std::int64_t size(const QString& path);

// Times of the file or folder the path names (links followed); nothing when it does not exist.
std::optional<Times> times(const QString& path);

} // namespace FileInfo
