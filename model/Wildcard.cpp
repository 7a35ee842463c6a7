#include "model/Wildcard.h"

#include "model/TailFileList.h"
#include "platform/Wildcard.h"

namespace {

struct Candidate {
    qint64 stamp = 0; // seconds since the epoch of the time that counts; 0 for the name methods
    const FolderFile* file = nullptr;
};

// Seconds down to the two-second step that file times are compared in.
qint64 twoSecondStep(qint64 seconds)
{
    return seconds - (seconds % 2 + 2) % 2;
}

qint64 stampOf(const FolderFile& file, int method)
{
    // Seconds in UTC, so a change of daylight-saving time never makes an older file look newer.
    switch (method) {
    case wmByLastWrite:
        return twoSecondStep(file.lastWrite.seconds);
    case wmByCreation:
        return twoSecondStep(file.created.seconds);
    default:
        return 0;
    }
}

bool isGreater(const Candidate& a, const Candidate& b, const FileNameOrder& order)
{
    // For the name methods both stamps are 0, so the names alone decide.
    if (a.stamp != b.stamp)
        return a.stamp > b.stamp;
    return order.compare(a.file->name, b.file->name) > 0;
}

} // namespace

FileNameOrder::FileNameOrder()
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

int FileNameOrder::compare(const QString& a, const QString& b) const
{
    const int byLocale = collator_.compare(a, b);
    if (byLocale != 0)
        return byLocale;
    // With "Log.txt" and "log.txt" the collator gives 0; byte 0x4C is below 0x6C, so "log.txt" is
    // the greater.
    const QByteArray ba = a.toUtf8(), bb = b.toUtf8();
    return ba < bb ? -1 : (ba == bb ? 0 : 1);
}

QString ResolveWildcard(const QString& path, int method)
{
    if (!hasWildcard(path))
        return path;
    // "/logs/app*.txt" splits into "/logs/" and "app*.txt"; without a slash the index is -1 and
    // the folder part is empty.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString pattern = path.mid(slash + 1);
    if (hasWildcard(folder) || pattern.isEmpty())
        return path;

    const std::vector<FolderFile> files = listMatchingFiles(folder, pattern);
    if (files.empty())
        return path;
    const FileNameOrder order;
    Candidate best{stampOf(files.front(), method), &files.front()};
    for (const FolderFile& file : files) {
        const Candidate candidate{stampOf(file, method), &file};
        if (isGreater(candidate, best, order))
            best = candidate;
    }
    return folder + best.file->name;
}

int TTailFileManager::GetResolveMethod() const
{
    const int readMethod = current_ ? current_->GetReadMethod() : 0;
    return readMethod > 0 ? readMethod - 1 : wmByName; // any method below 1 sorts by name as well
}

QString TTailFileManager::GetResolvedFileName() const
{
    return ResolveWildcard(fileName_, GetResolveMethod());
}
