/*
 * Keeps the watched-file list in step with its store and tracks which entry belongs to the path
 * being tailed. Loading reads the defaults entry and then the numbered entries, from the ini file
 * or the registry, through one shared routine; saving goes to the ini file only. The stamp in
 * stored_ is renewed by each load and save and later tells whether the file has changed since. The
 * manager holds a bare pointer into the list, so whatever reloads or edits the list has to select
 * the current entry again.
 */
#include "model/TailFileList.h"

#include "model/MainWindowLink.h"
#include "model/uParam.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SiteSettings.h"
#include "support/X95.h"

#include <QFileInfo>

#include <exception>

namespace {

const QString kDefSuffix = QStringLiteral("def");

bool sameIgnoringAsciiCase(const QString& a, const QString& b)
{
    return compareListTexts(QStringView(a), QStringView(b), false) == 0;
}

void showError(const QString& text)
{
    if (MainWindowLink* window = mainWindowLink())
        window->showErrorMessage(text);
}

// The pointer gives no direct access to the exception, so it is thrown again here to reach its
// message.
QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

TTailFileList::TTailFileList() : Def(std::make_unique<TDefTailFile>()) {}

// The lines belong to the base class and Def to this one, so without the Clear the defaults entry
// would be destroyed first.
TTailFileList::~TTailFileList()
{
    Clear(); // the entries go before the defaults entry they are bound to
}

template <class ReadDef, class ReadEntry>
bool TTailFileList::loadItem(const QString& suffix, ReadDef readDef, ReadEntry readEntry)
{
    // A defaults entry that already has a path counts as loaded without a read. If the read is
    // needed and fails, loadItems stops before entry "0".
    if (suffix == kDefSuffix)
        return !Def->Path.isEmpty() || readDef();
    if (Count() >= MaxEntries)
        return false;
    auto entry = std::make_unique<TTailFile>(*Def);
    if (!readEntry(*entry))
        return false;
    // The line gets its own copy of the path, so the entry keeps its Path when the text is moved
    // into the list.
    QString text = entry->Path;
    AddObject(std::move(text), std::move(entry));
    return true;
}

bool TTailFileList::LoadItemFromIni(const TIniFile& ini, const QString& section, const QString& suffix)
{
    return loadItem(
        suffix, [&] { return Def->LoadFromIni(ini, section); },
        [&](TTailFile& entry) { return entry.LoadFromIni(ini, section, suffix); });
}

bool TTailFileList::LoadItemFromRegistry(const TRegistry& key, const QString& suffix)
{
    return loadItem(
        suffix, [&] { return Def->LoadFromRegistry(key); },
        [&](TTailFile& entry) { return entry.LoadFromRegistry(key, suffix); });
}

// "def", then "0" to "99", up to the first item that does not load.
template <class LoadOne> void TTailFileList::loadItems(LoadOne loadOne)
{
    if (!loadOne(kDefSuffix))
        return;
    for (int i = 0; i < MaxEntries; ++i)
        if (!loadOne(LongToStr(i)))
            return;
}

bool TTailFileList::Load()
{
    Clear();
    try {
        const QString iniName = GetIniFileName();
        stored_ = fileStampOf(iniName);
        if (stored_.exists) {
            const TIniFile ini(iniName);
            // The stamp taken above only decides where to read from; the one kept comes from the
            // ini object whose content is loaded.
            stored_ = ini.Stamp();
            if (ini.SectionExists(kFilesSection))
                loadItems([&](const QString& suffix) { return LoadItemFromIni(ini, kFilesSection, suffix); });
        } else {
            TRegistry registry;
            if (registry.OpenKeyReadOnly(kFilesSection)) {
                loadItems([&](const QString& suffix) { return LoadItemFromRegistry(registry, suffix); });
                registry.CloseKey();
            }
        }
    } catch (...) {
        Def->ApplyDefaults(); // the entries already read work with sound settings
        throw;
    }
    Def->ApplyDefaults();
    addSiteList();
    return true;
}

void TTailFileList::addSiteList()
{
    // Only an empty list is filled, so stored entries are never mixed with the site's. LowerCase
    // is applied to the login name alone, so SiteListLogin matches only when it is held in lower
    // case.
    if (Count() > 0)
        return;
    const SiteSettings site = loadSiteSettings();
    if (site.SiteListLogin.isEmpty() || site.SiteList.empty() ||
        LowerCase(GetLoginName()) != site.SiteListLogin)
        return;
    for (const SiteListEntry& entry : site.SiteList)
        AddFile(entry.Path, entry.Alias);
    Save();
}

void TTailFileList::Save()
{
    TIniFile ini(GetIniFileName()); // its save makes the settings folder
    // Without this, a list cut from five entries to three would leave "3" and "4" behind, and the
    // next load would read them back.
    ini.EraseSection(kFilesSection);
    Def->SaveToIni(ini, kFilesSection);
    int index = 0;
    // The index moves on only for entries written, because loading stops at the first gap: with
    // the second of three entries blank, the first and third are stored as "0" and "1".
    for (int i = 0; i < Count(); ++i)
        if (RItems(i)->SaveToIni(ini, kFilesSection, LongToStr(index)))
            ++index;
    ini.UpdateFile();
    // Taken after the update, so that this save does not look like a change by another instance.
    stored_ = ini.Stamp();
}

bool TTailFileList::ChangedInStore() const
{
    return fileStampOf(GetIniFileName()) != stored_;
}

TTailFile* TTailFileList::AddFile(const QString& path, const QString& alias)
{
    if (Count() >= MaxEntries)
        return nullptr;
    auto entry = std::make_unique<TTailFile>(*Def);
    entry->Path = path;
    entry->Alias = alias;
    entry->SetUserCmd(QString());
    entry->SetEnabled(true);
    entry->SetLevel(0);
    TTailFile* added = entry.get();
    AddObject(path, std::move(entry));
    return added;
}

void TTailFileManager::SetFileName(const QString& path)
{
    // The path passed in may be fileName_ itself, as on reselection; TrimText returns a new string
    // before the assignment.
    fileName_ = TrimText(path);
    current_ = nullptr;
    for (int i = 0; i < List.Count(); ++i) {
        TTailFile* entry = List.RItems(i);
        if (entry && sameIgnoringAsciiCase(entry->Path, fileName_)) {
            current_ = entry;
            return;
        }
    }
}

void TTailFileManager::SetLastPath(const QString& path)
{
    List.Def->Path = TrimText(path);
}

TBaseTailFile* TTailFileManager::GetSettings() const
{
    // The cast gives both branches a common pointer type; the two entry classes are only siblings.
    return current_ ? static_cast<TBaseTailFile*>(current_) : List.Def.get();
}

QString TTailFileManager::GetCurrentAlias() const
{
    return current_ ? current_->Alias : QString();
}

QString TTailFileManager::GetCaption() const
{
    const QString alias = GetCurrentAlias();
    return alias.isEmpty() ? fileName_ : alias + QStringLiteral(" - ") + fileName_;
}

bool TTailFileManager::LoadFromRegistry()
{
    // Load destroys the entries, so the pointer must go first or it would dangle, also when
    // loading fails.
    current_ = nullptr;
    try {
        List.Load();
        return true;
    } catch (...) {
        showError(QStringLiteral("TTailFileManager.LoadFromRegistry:") + errorText(std::current_exception()));
        return false;
    }
}

bool TTailFileManager::ReloadIfChangedInStore()
{
    if (!List.ChangedInStore())
        return false;
    // The result is not checked: after a failed load the entry is still looked up among those that
    // were read. Entry pointers taken before this call are no longer valid.
    LoadFromRegistry();
    SetFileName(fileName_);
    return true;
}

bool TTailFileManager::SaveToRegistry()
{
    // The error is held until the entry is selected again, so current_ is up to date before the
    // window is called.
    std::exception_ptr error;
    try {
        List.Save();
    } catch (...) {
        error = std::current_exception();
    }
    SetFileName(fileName_); // the dialogs may have changed or removed the current entry, saved or not
    if (!error)
        return true;
    showError(QStringLiteral("TTailFileManager.SaveToRegistry:") + errorText(error));
    return false;
}
