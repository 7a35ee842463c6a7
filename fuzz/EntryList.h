#pragma once
// The stored texts of an entry list, to compare a list before a save with the list read back after it.
#include <QString>

#include <string>
#include <vector>

class TTailFileList;

namespace lupexfuzz {

struct EntryListTexts {
    std::vector<std::vector<QString>> entries; // the defaults entry first
    bool operator==(const EntryListTexts&) const = default;
};

EntryListTexts textsOf(const TTailFileList& list);
std::string describe(const EntryListTexts& texts);

// Saves the list, reads it back into a new list and fails unless it is the same.
void checkSaveKeepsList(TTailFileList& list);

} // namespace lupexfuzz
