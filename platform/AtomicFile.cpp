#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The error number comes in as an argument, so the string work here cannot alter the one reported.
[[noreturn]] void fail(const QString& what, const QString& path, int err)
{
    throw StoreError((what + QStringLiteral(" ") + path + QStringLiteral(": ") +
                      QString::fromLocal8Bit(std::strerror(err)))
                         .toStdString());
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives up ownership: the destructor then finds -1 and closes nothing.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

void writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes: if 4 of 10 are taken, the pointer moves by 4
        // and the loop goes on with 6.
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(QStringLiteral("Cannot write"), path, errno);
        p += n;
        left -= n;
    }
}

void syncFolder(const QByteArray& folder)
{
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Errors are ignored, since the new file is already in place by now.
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// Locks this thread holds, by lock file, with how many FileLock objects hold each.
thread_local QHash<QString, int> heldLocks;

bool isTemporaryName(const char* name, const QByteArray& prefix)
{
    constexpr size_t kRandomPart = 6; // mkostemp's XXXXXX
    if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0 ||
        std::strlen(name) != size_t(prefix.size()) + kRandomPart)
        return false;
    for (const char* c = name + prefix.size(); *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

// Called under the lock of the store: every temporary file of it left there belongs to a save that died.
void removeDeadTemporaries(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (isTemporaryName(entry->d_name, prefix) &&
            ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray tempName = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    const QString tempPath = QFile::decodeName(tempName);
    Fd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.get() < 0)
        fail(QStringLiteral("Cannot create a temporary file beside"), path, errno);
    try {
        if (::fchmod(fd.get(), 0600) < 0)
            fail(QStringLiteral("Cannot protect"), tempPath, errno);
        writeAll(fd.get(), bytes, tempPath);
        // The data must reach the disk before the rename; otherwise a crash could leave the new
        // name on incomplete contents.
        if (::fsync(fd.get()) < 0)
            fail(QStringLiteral("Cannot sync"), tempPath, errno);
        // Closed by hand because the destructor of Fd would ignore an error.
        if (::close(fd.release()) < 0)
            fail(QStringLiteral("Cannot close"), tempPath, errno);
        if (::rename(tempName.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) < 0)
            fail(QStringLiteral("Cannot replace"), path, errno);
    } catch (...) {
        ::unlink(tempName.constData());
        throw;
    }
    syncFolder(folder);
}

} // namespace

void makePrivateFolders(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        makePrivateFolders(parent);
    ::mkdir(QFile::encodeName(clean).constData(), 0700);
}

FileLock::FileLock(const QString& path)
    : lockPath_(QFileInfo(path + QStringLiteral(".lock")).absoluteFilePath())
{
    if (int& held = heldLocks[lockPath_]; held > 0) {
        ++held;
        return;
    }
    const QString& lockPath = lockPath_;
    makePrivateFolders(QFileInfo(lockPath).absolutePath()); // a lock is taken to save beside it
    const QByteArray name = QFile::encodeName(lockPath);
    Fd fd(::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0)
        fail(QStringLiteral("Cannot open the lock file"), lockPath, errno);
    int rc;
    do
        rc = ::flock(fd.get(), LOCK_EX);
    while (rc < 0 && errno == EINTR);
    if (rc < 0)
        fail(QStringLiteral("Cannot lock"), lockPath, errno);
    fd_ = fd.release();
    heldLocks[lockPath_] = 1;
}

FileLock::~FileLock()
{
    if (--heldLocks[lockPath_] > 0)
        return;
    heldLocks.remove(lockPath_);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

FileStamp fileStampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true,
            quint64(st.st_dev),
            quint64(st.st_ino),
            qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError((QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString())
                             .toStdString());
    return file.readAll();
}

FileStamp rewriteLocked(const QString& path, const std::function<QByteArray(const QByteArray&)>& change)
{
    FileLock lock(path);
    const QFileInfo info(path);
    removeDeadTemporaries(QFile::encodeName(info.absolutePath()),
                          "." + QFile::encodeName(info.fileName()) + ".");
    writeFileAtomically(path, change(readWholeFile(path)));
    return fileStampOf(path);
}
