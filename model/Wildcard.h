#pragma once
// Resolution of a watched path with "?" and "*" to the one file it stands for.
#include <QCollator>
#include <QString>

// Method numbers: the read method of an entry minus 1.
enum WildcardMethod : int {
    wmByName = 0,      // greatest name
    wmByLastWrite = 1, // newest last-write time, then greatest name
    wmByCreation = 2,  // newest creation time, then greatest name
};

// The file that path stands for: when its last part holds "?" or "*", the matching file that method
// prefers, in the folder part of path; otherwise, or when nothing matches, path itself. A path without
// wildcards never touches the file system. Wildcards in a folder part match nothing. Any other method
// number sorts by name. Safe on any thread.
QString ResolveWildcard(const QString& path, int method);

// Order of file names: the user's locale order without regard to case; names that differ only in case
// are still two files, ordered by their exact bytes. One object per thread.
class FileNameOrder {
public:
    FileNameOrder();
    int compare(const QString& a, const QString& b) const; // <0, 0 or >0

private:
    QCollator collator_;
};
