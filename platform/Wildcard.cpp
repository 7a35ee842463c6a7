/*
 * Tests names against "?" and "*" patterns and lists a folder's files through that test.
 * listMatchingFiles takes the entries from Qt, keeps those whose whole name passes wildcardMatch
 * and adds their times. Nothing is kept between calls.
 */
#include "platform/Wildcard.h"

#include <QDir>
#include <QFileInfo>

bool hasWildcard(QStringView text)
{
    return text.contains(u'?') || text.contains(u'*');
}

namespace {

// One character of a name: a whole code point, so "?" never splits a surrogate pair.
qsizetype charLength(QStringView s, qsizetype i)
{
    return (i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

} // namespace

bool wildcardMatch(QStringView pattern, QStringView name)
{
    // Greedy matching with one back-track point: the last "*" seen and where its run ends.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == u'?') {
            ++p;
            n += charLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // On a mismatch the last "*" takes one more character and matching resumes behind it.
            // With "a*bc" and "abbc", "c" fails on the second "b", so "*" grows to "b" and the
            // rest fits.
            p = starP;
            starN += charLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::vector<FolderFile> listMatchingFiles(const QString& folder, QStringView pattern)
{
    std::vector<FolderFile> files;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        if (!wildcardMatch(pattern, info.fileName()))
            continue;
        // A file whose times cannot be read, for instance because it vanished after the listing,
        // is left out.
        if (const auto times = FileInfo::times(info.filePath()))
            files.push_back({info.fileName(), times->lastWrite, times->birth});
    }
    return files;
}
