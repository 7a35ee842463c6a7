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
// never removed, so every instance always locks the same file. A thread that already holds the lock of
// path takes it again at once (the lock is released when the outermost one ends), so a save can hold the
// lock across its reading, merging and writing. Makes a missing folder of path first;
// throws StoreError when the lock cannot be opened.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    QString lockPath_;
    int fd_ = -1; // -1 for a lock this thread already held
};

// What tells one version of a file from another: its identity, size and times. Every save renames a new
// file over the old one, so a save by anyone changes it.
struct FileStamp {
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStampOf(const QString& path);

// Creates every missing folder of the path with mode 0700; folders that exist are left as they are.
// Failures show when the file in it is written.
void makePrivateFolders(const QString& path);

// The file's bytes; empty when it does not exist. Throws StoreError when it exists but cannot be read.
QByteArray readWholeFile(const QString& path);

// Under the lock of path: removes the temporary files that killed saves of path left, reads the current
// bytes, lets change turn them into the new bytes, writes those to a temporary file in the same folder
// (".<name>.XXXXXX", mode 0600), syncs it, renames it over path and syncs the folder. Temporary files of
// path are made only here, under the lock, so under the lock none belongs to a live save. Throws
// StoreError on failure; the old file is then left as it was. Returns the stamp of the file written.
// The lock makes a missing folder of path first (makePrivateFolders).
FileStamp rewriteLocked(const QString& path, const std::function<QByteArray(const QByteArray&)>& change);
