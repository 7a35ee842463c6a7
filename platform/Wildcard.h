#pragma once
// File-name wildcards and the folder listing that wildcard paths are resolved against.
#include "platform/FileInfo.h"

#include <QString>
#include <QStringView>

#include <vector>

// True when name matches pattern as a whole: "?" stands for exactly one character, "*" for any run of
// characters (none included). Every other character, "[" too, stands for itself; letter case counts.
bool wildcardMatch(QStringView pattern, QStringView name);

// True when text holds "?" or "*".
bool hasWildcard(QStringView text);

struct FolderFile {
    QString name;                 // file name without its folder
    FileInfo::FileTime lastWrite; // last modification
    FileInfo::FileTime created;   // birth where the file system keeps one, else the last modification
};

// The files of folder (empty: the working folder) whose names match pattern, hidden files included.
// Directories, "." and ".." and entries that are not regular files (or links to them) are left out.
// A folder that cannot be read lists nothing.
std::vector<FolderFile> listMatchingFiles(const QString& folder, QStringView pattern);
