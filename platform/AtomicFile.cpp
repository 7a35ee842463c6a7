#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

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
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

void writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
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
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

FileLock::FileLock(const QString& path)
{
    const QString lockPath = path + QStringLiteral(".lock");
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
}

FileLock::~FileLock()
{
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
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
        if (::fsync(fd.get()) < 0)
            fail(QStringLiteral("Cannot sync"), tempPath, errno);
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

QByteArray rewriteLocked(const QString& path, const std::function<QByteArray(const QByteArray&)>& change)
{
    makePrivateFolders(QFileInfo(path).absolutePath());
    FileLock lock(path);
    const QByteArray bytes = change(readWholeFile(path));
    writeFileAtomically(path, bytes);
    return bytes;
}
