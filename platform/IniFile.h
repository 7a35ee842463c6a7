#pragma once
// A private-profile (ini) file: "[section]" lines open sections, "name=text" lines hold values.
// Section and value names match without regard to letter case; the first occurrence of a section, and of
// a name inside it, wins. Lines are kept as read, so a save changes only the sections this object touched.
#include "platform/AtomicFile.h"

#include <QString>

#include <memory>

class TIniFile {
public:
    // Reads the file now; a missing file reads as empty. Throws StoreError when it cannot be read.
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    QString FileName() const;
    // The file as this object last read or wrote it; another stamp now means someone saved since.
    FileStamp Stamp() const;

    // True when the section holds at least one value.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    // The value with CR and NUL as blanks, trimmed of blanks, then without one pair of quotation marks
    // (double or single) enclosing the whole of it; defaultValue when the section or the name is missing.
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;

    // Sets the value in memory. CR, LF and NUL become blanks; a value that begins and ends with a
    // quotation mark, or begins or ends with white space, is wrapped in one more pair of double quotes, so
    // ReadString gives it back whole.
    void WriteString(const QString& section, const QString& ident, const QString& value);

    // Removes every occurrence of the section, in memory.
    void EraseSection(const QString& section);

    // Writes the changes made through this object: locks the file, reads it again, applies the erasures
    // and writes in their order to what is there now, and replaces the file atomically (mode 0600).
    // Sections this object did not touch stay byte for byte as another writer left them.
    // Throws StoreError; the file is then unchanged and the changes stay pending.
    void UpdateFile();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
