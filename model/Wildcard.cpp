#include "model/Wildcard.h"

#include "platform/Wildcard.h"

#include <QCollator>

namespace {

struct Candidate {
    qint64 stamp = 0; // seconds since the epoch of the time that counts; 0 for the name methods
    const FolderFile* file = nullptr;
};

qint64 stampOf(const FolderFile& file, int method)
{
    // Whole seconds in UTC, so a change of daylight-saving time never makes an older file look newer.
    switch (method) {
    case wmByLastWrite:
        return file.lastWrite.seconds;
    case wmByCreation:
        return file.created.seconds;
    default:
        return 0;
    }
}

// Names compare in the user's locale order without regard to case; names that differ only in case are
// still two files, ordered by their exact bytes.
class NameOrder {
public:
    NameOrder() { collator_.setCaseSensitivity(Qt::CaseInsensitive); }
    int compare(const QString& a, const QString& b) const
    {
        const int byLocale = collator_.compare(a, b);
        if (byLocale != 0)
            return byLocale;
        const QByteArray ba = a.toUtf8(), bb = b.toUtf8();
        return ba < bb ? -1 : (ba == bb ? 0 : 1);
    }

private:
    QCollator collator_;
};

bool isGreater(const Candidate& a, const Candidate& b, const NameOrder& order)
{
    if (a.stamp != b.stamp)
        return a.stamp > b.stamp;
    return order.compare(a.file->name, b.file->name) > 0;
}

} // namespace

QString ResolveWildcard(const QString& path, int method)
{
    if (!hasWildcard(path))
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString pattern = path.mid(slash + 1);
    if (hasWildcard(folder) || pattern.isEmpty())
        return path;

    const std::vector<FolderFile> files = listMatchingFiles(folder, pattern);
    if (files.empty())
        return path;
    const NameOrder order;
    Candidate best{stampOf(files.front(), method), &files.front()};
    for (const FolderFile& file : files) {
        const Candidate candidate{stampOf(file, method), &file};
        if (isGreater(candidate, best, order))
            best = candidate;
    }
    return folder + best.file->name;
}
