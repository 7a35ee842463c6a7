/*
 * Asks the kernel for a file's size through stat and for its times through statx, which can also
 * give the birth time; failure becomes 0 or an empty optional, not an exception.
 */
#include "platform/FileInfo.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace FileInfo {
namespace {

FileTime fromStatx(const statx_timestamp& stamp)
{
    return FileTime{static_cast<std::int64_t>(stamp.tv_sec), static_cast<std::int32_t>(stamp.tv_nsec)};
}

} // namespace

std::int64_t size(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::int64_t>(info.st_size);
}

std::optional<Times> times(const QString& path)
{
    struct statx info {};
    if (path.isEmpty() || ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_STATX_SYNC_AS_STAT,
                                  STATX_MTIME | STATX_BTIME, &info) != 0)
        return std::nullopt;
    Times result;
    result.lastWrite = fromStatx(info.stx_mtime);
    // The call can succeed without a birth time, so the returned mask, not the requested one,
    // tells whether stx_btime was filled in.
    result.hasBirth = (info.stx_mask & STATX_BTIME) != 0;
    result.birth = result.hasBirth ? fromStatx(info.stx_btime) : result.lastWrite;
    return result;
}

} // namespace FileInfo
