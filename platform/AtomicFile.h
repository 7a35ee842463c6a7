#pragma once
// Whole-file replacement that a crash never leaves half done, and an advisory lock that lets several
// running instances update one settings file in turn.
#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

// A settings store could not be read or written; what() is the text shown to the user.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds an exclusive advisory lock (flock) on "<path>.lock" while it lives. The lock file, mode 0600, is
// never removed, so every instance always locks the same file. Throws StoreError when it cannot be opened.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// Creates every missing folder of the path with mode 0700; folders that exist are left as they are.
// Failures show when the file in it is written.
void makePrivateFolders(const QString& path);

// The file's bytes; empty when it does not exist. Throws StoreError when it exists but cannot be read.
QByteArray readWholeFile(const QString& path);

// Writes a temporary file in the same folder (mode 0600), syncs it, renames it over path and syncs the
// folder. Throws StoreError on failure; the old file is then left as it was.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Under the lock of path: reads the current bytes, lets change turn them into the new bytes and writes
// those atomically. Returns the bytes written. A missing folder of path is made first (makePrivateFolders).
QByteArray rewriteLocked(const QString& path, const std::function<QByteArray(const QByteArray&)>& change);
