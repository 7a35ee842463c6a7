#pragma once
// The list of watched-file entries with its defaults entry, stored in the ini file, and the manager that
// keeps the path being tailed and the entry that belongs to it.
#include "model/TailFile.h"
#include "platform/AtomicFile.h"
#include "support/X95Lists.h"

#include <QString>

#include <memory>

class TIniFile;
class TRegistry;

// Ini section of the list, and the legacy registry key of the same name.
inline const QString kFilesSection = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\files");

// Entries in the pre-order walk of the entry tree (the level is the depth); each line's text is the path
// the entry had when it was added. Owns its entries and the defaults entry.
class TTailFileList : public TXStringlist<TTailFile> {
public:
    static constexpr int MaxEntries = 100;

    TTailFileList();
    ~TTailFileList() override;

    // The defaults entry; every entry the list creates is bound to it.
    const std::unique_ptr<TDefTailFile> Def;

    TTailFile* RItems(int index) const { return Objects(index).get(); }
    // Attaches the entry to the line and hands back the entry attached there before.
    std::unique_ptr<TTailFile> WItems(int index, std::unique_ptr<TTailFile> entry)
    {
        return PutObject(index, std::move(entry));
    }

    // Suffix "def": the defaults entry reads itself only while its path is empty (true otherwise).
    // Any other suffix: appends the stored entry when it has a path or an alias and the list is not full.
    bool LoadItemFromIni(const TIniFile& ini, const QString& section, const QString& suffix);
    bool LoadItemFromRegistry(const TRegistry& key, const QString& suffix);

    // Clears the list and reads it again: from the ini file's section when the ini file exists, else from
    // the legacy registry key; then completes the defaults entry and, for the site's login, fills an empty
    // list with the site list and saves it. Always true; store errors escape.
    bool Load();

    // Rewrites the list's section of the ini file (the other sections stay). Throws StoreError; the file
    // is then as it was.
    void Save();

    // Appends an enabled top-level entry with the path and alias; nullptr when the list is full.
    TTailFile* AddFile(const QString& path, const QString& alias);

    // True when the ini file is not the one this list last loaded or saved: another instance saved it.
    bool ChangedInStore() const;

private:
    FileStamp stored_; // the ini file as last loaded or saved
    template <class ReadDef, class ReadEntry>
    bool loadItem(const QString& suffix, ReadDef readDef, ReadEntry readEntry);
    template <class LoadOne> void loadItems(LoadOne loadOne);
    void addSiteList();
};

// The entry list plus the path being tailed and the entry selected by it. Window thread only.
class TTailFileManager {
public:
    TTailFileManager() = default;

    TTailFileList List;

    const QString& FileName() const { return fileName_; }
    // The path, trimmed, becomes the current path; the first entry whose path equals it, the letters a to z
    // compared without case, becomes the current entry.
    void SetFileName(const QString& path);
    // The defaults entry's last path, stored with the next save.
    void SetLastPath(const QString& path);

    TTailFile* GetCurrent() const { return current_; }
    // The current entry, else the defaults entry.
    TBaseTailFile* GetSettings() const;
    QString GetCurrentAlias() const;
    // The path, after "alias - " when the current entry has an alias.
    QString GetCaption() const;

    // Method number for ResolveWildcard: the current entry's read method minus 1; 0 without a current entry.
    int GetResolveMethod() const;
    // The one file the current path stands for.
    QString GetResolvedFileName() const;

    // Reloads the list (the current entry is cleared first: reselect with SetFileName). An error is shown
    // to the user; false then, with the entries read before it kept.
    bool LoadFromRegistry();
    // Saves the list, then selects the current entry again. A failed save is shown to the user and gives
    // false; the current entry is selected again all the same.
    bool SaveToRegistry();
    // Reloads the list and selects the current entry again when the ini file changed since the list
    // last loaded or saved it, so an edit starts from what is stored. True when it reloaded.
    bool ReloadIfChangedInStore();

private:
    QString fileName_;
    TTailFile* current_ = nullptr; // not owned
};
