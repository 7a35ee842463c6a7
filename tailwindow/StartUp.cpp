// Start-up and shut-down of the main window.
#include "tailwindow/fTail.h"

#include "model/uList.h"
#include "model/uParam.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SiteSettings.h"
#include "platform/SystemInfo.h"
#include "platform/TopLevelWindows.h"
#include "platform/VersionMarker.h"
#include "support/X95.h"
#include "tailwindow/CommandLine.h"
#include "tailwindow/History.h"
#include "tailwindow/TailPass.h"
#include "tailwindow/TrayIcon.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTailAlerts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <exception>
#include <functional>
#include <limits>

namespace {

// Sets the window up, decides whether the program may go on, and takes the window down again.
// Creation makes the file manager, parameters, tail pass and resolver first, because loading
// settings and reading the command line work on them. A location check for two configured logins
// can end the program; the flag it leaves makes creation stop early and destruction skip the save.
// Filter and alarm histories come from the ini file, or from the registry when there is no ini
// file, and go back to the ini file.
const QString kUnreadableVersion = QStringLiteral("?.?.?.?");
const QString kProgramName = QStringLiteral("LUPEX");
const QString kCrLf = QStringLiteral("\r\n");

// Letters a to z in capitals, so a login never depends on the locale.
QString asciiUpper(QString text)
{
    // 'a' (97) becomes 'A' (65); accented letters and digits stay as they are.
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return text;
}

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The path lies on the mount point (or is it).
bool isUnder(const QString& path, QString mountPoint)
{
    // "/mnt/share//" is cut to "/mnt/share"; the size test keeps the root "/" whole.
    while (mountPoint.size() > 1 && mountPoint.endsWith(u'/'))
        mountPoint.chop(1);
    // An empty mount point would become the prefix "/" below and match every absolute path.
    if (mountPoint.isEmpty())
        return false;
    // The added slash makes "/mnt/share" match "/mnt/share/lupex" but not "/mnt/share2/lupex". The
    // root has its slash already.
    return path == mountPoint || path.startsWith(mountPoint == u"/" ? mountPoint : mountPoint + u'/');
}

// Gives 64 lower-case hex digits, or an empty string when the file can't be opened or read. The
// comparison below is exact, so a configured digest in capitals would not match.
QString fileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// Only the updater whose digest the site configured may run.
bool isTrustedUpdater(const SiteSettings& site)
{
    // The empty test is needed because an unreadable updater also gives an empty digest, which
    // would equal an unset one.
    return !site.UpdaterSha256.isEmpty() && fileSha256(site.UpdaterPath) == site.UpdaterSha256;
}

void showMessage(QWidget* owner, const QString& text)
{
    QMessageBox::information(owner, kProgramName, text);
}

QString updateMessage(const QString& ownVersion, const QString& shareVersion, const QString& sharePath)
{
    return QStringLiteral("You version [") + ownVersion + QStringLiteral("] de ") + kProgramName +
           QStringLiteral(" n'est ") + QStringLiteral("plus à jour.") + kCrLf + kCrLf + kProgramName +
           QStringLiteral(" va se mettre à jour avec la version actuelle [") + shareVersion +
           QStringLiteral("] à partir de ") + sharePath + kCrLf + kCrLf +
           QStringLiteral("APRES VALIDATION, NE PAS TOUCHER VOTRE POSTE JUSQU'AU RECHARGEMENT DE ") +
           kProgramName;
}

// The items stored from "<prefix>0" on, up to the first empty value or the limit.
QStringList readHistory(const QString& prefix, const std::function<QString(const QString&)>& read, int limit)
{
    QStringList items;
    for (int index = 0; index < limit; ++index) {
        QString text;
        try {
            text = read(prefix + LongToStr(index));
        } catch (const std::exception&) {
            // an unreadable value ends the history like a missing one
        }
        if (text.isEmpty())
            break;
        if (const QString item = HistoryItem(text); !item.isEmpty())
            items << item;
    }
    return items;
}

void loadHistory(TSortedComboBox* combo, const QString& prefix,
                 const std::function<QString(const QString&)>& read)
{
    combo->clear();
    for (const QString& item : readHistory(prefix, read, kHistoryLoadLimit))
        combo->AddSorted(item);
}

// The whole stored history, past the load limit too: a save keeps every item stored.
QStringList storedHistory(const TIniFile& ini, const QString& section, const QString& prefix)
{
    return readHistory(
        prefix, [&](const QString& name) { return ini.ReadString(section, name, QString()); },
        std::numeric_limits<int>::max());
}

void loadHistoryFromIni(const TIniFile& ini, const QString& section, TSortedComboBox* combo,
                        const QString& prefix)
{
    if (ini.SectionExists(section))
        loadHistory(combo, prefix,
                    [&](const QString& name) { return ini.ReadString(section, name, QString()); });
}

void loadHistoryFromRegistry(const QString& key, TSortedComboBox* combo, const QString& prefix)
{
    try {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(key))
            return;
        loadHistory(combo, prefix, [&](const QString& name) { return registry.ReadString(name); });
        registry.CloseKey();
    } catch (const std::exception&) {
        // a store that cannot be read leaves the history as it is
    }
}

// Items in the list's order, numbered without gaps; an item that would read back empty is left out.
void saveHistory(TIniFile& ini, const QString& section, const QString& prefix, const QStringList& items)
{
    // Without this, three items saved over five would leave the old numbers 3 and 4 to be loaded
    // again.
    ini.EraseSection(section);
    int index = 0;
    for (const QString& item : items) {
        const QString stored = HistoryItem(item);
        // The number rises only on a write: if the middle one of three items is left out, the
        // others get 0 and 1.
        if (!stored.isEmpty())
            ini.WriteString(section, prefix + LongToStr(index++), stored);
    }
}

// The union of the items and the stored ones, so the items other instances saved stay.
void saveMergedHistory(TIniFile& ini, const QString& section, const QString& prefix, const QStringList& items)
{
    saveHistory(ini, section, prefix, MergedHistory(items, storedHistory(ini, section, prefix)));
}

void processMessages()
{
    QCoreApplication::processEvents();
}

} // namespace

void TFormTail::FormCreate()
{
    if (!FormAlerts)
        FormAlerts = new TFormAlerts(); // one for the whole program, without an owner
    ColorFormPanels(this, 1);
    FStartMinimized = false;
    // Equals neither 0, the mark for the default distance, nor a usual tab width, so the first
    // read sets the distance.
    FTabStop = -1;
    // ownManager_ is the one to free, FManager the one in use. FormDestroy also takes a null
    // ownManager_ as the sign that there is nothing to take down.
    ownManager_ = new TTailFileManager();
    FManager = ownManager_;
    FManager->LoadFromRegistry();
    TailParam = new TTailParam();
    SetTailStatus(tsStop);
    FBusy = false;
    FFilterInverted = false;
    FMouseDown = false;
    FLastAlertLine = QStringLiteral("QRVWASHERE");
    TailPass(); // the pass with the filter and the alarm expressions
    ownResolver_ = new TReverseDNS();
    FReverseDNS = ownResolver_;
    // The resolver speaks on its own thread; the pane is set on the window's.
    ownResolver_->SetStatusHandler([this](const QString& status) {
        // The text is copied into the queued call, and with the window as context the call is
        // dropped if the window goes first.
        QMetaObject::invokeMethod(
            this, [this, status] { RzStatusPaneRDNS->setText(status); }, Qt::QueuedConnection);
    });
    LoadSettings();
    CheckBox_Top->setChecked(TailParam->Rec.AlwaysOnTop);
    RzStatusPaneRDNS->hide();
    QFont pathFont = EditComboBox->font();
    pathFont.setFamily(TailParam->Rec.PathComboFontName);
    EditComboBox->setFont(pathFont);
    EditComboBox->setText(FManager->List.Def->Path);
    setAcceptDrops(true);
    CheckStartupLocation();
    // Leaving here keeps the command line from starting to tail in a program that is about to end.
    if (FStartupEnded)
        return;
    UpdateCaption();
    ParseCommandLine();
    // By now the box holds the default path or the one the command line put over it.
    FManager->SetFileName(EditComboBox->text());
}

void TFormTail::CheckStartupLocation()
{
    FStartupEnded = checkStartupLocation();
}

// True when the program is to end here.
bool TFormTail::checkStartupLocation()
{
    const SiteSettings site = loadSiteSettings();
    const QString login = asciiUpper(GetLoginName());
    // Other logins skip the whole check. The login is in capitals here, so the configured ones
    // must be too.
    if (login != site.CheckLoginDev && login != site.CheckLoginUser)
        return false;
    if (login == site.CheckLoginDev && TopLevelWindows::classExists(site.DevEnvWindowClass))
        return false;
    const QString ownPath = SystemInfo::ownExecutablePath();
    // Tested before the versions, so a copy run from the network drive ends the program even when
    // it is up to date.
    if (isUnder(ownPath, site.NetworkDrive)) {
        showMessage(this,
                    QStringLiteral("LUPEX ne peut être executé du réseau. Veuillez l'installer en local et "
                                   "relancer la commande."));
        return true;
    }
    if (!isFile(site.ShareProgramPath) || !isFile(site.UpdaterPath))
        return false;
    const QString shareVersion = GetFileVersionText(site.ShareProgramPath, true, false);
    const QString ownVersion = VersionMarker::programVersionText();
    if (shareVersion == ownVersion || shareVersion == kUnreadableVersion || ownVersion == kUnreadableVersion)
        return false;
    // Checked before the message, so no update is announced that would not be run.
    if (!isTrustedUpdater(site))
        return false;
    showMessage(this, updateMessage(ownVersion, shareVersion, site.ShareProgramPath));
    // The digest again: the box may have stood open for a long time.
    if (!isTrustedUpdater(site))
        return false;
    // The program ends only if the updater was started; otherwise start-up goes on with the
    // present version.
    return RunProgram(site.UpdaterPath, {QStringLiteral("?"), site.ShareProgramPath, ownPath});
}

void TFormTail::UpdateCaption()
{
    setWindowTitle(QStringLiteral("LUPEX - ") + VersionMarker::programVersionText());
}

void TFormTail::ParseCommandLine()
{
    const TCommandLine line = ReadCommandLine(ProgramArguments());
    if (line.HasPath)
        EditComboBox->setText(line.Path);
    // Only noted here; FormActivate does the hiding once the window is activated.
    if (line.Minimized)
        FStartMinimized = true;
    if (line.Start)
        SetTailStatus(tsStart);
}

void TFormTail::LoadSettings()
{
    TailParam->LoadFromRegistry();
    const QString iniName = GetIniFileName();
    // The file's existence decides: an ini file that exists but can't be read does not lead back
    // to the registry.
    if (QFileInfo::exists(iniName)) {
        try {
            const TIniFile ini(iniName);
            loadHistoryFromIni(ini, kFilterSection, RzComboBoxFilter, QStringLiteral("Filter"));
            loadHistoryFromIni(ini, kAlarmSection, RzComboBoxAlarm, QStringLiteral("Alarm"));
        } catch (const std::exception&) {
            // an unreadable ini file leaves both histories as they are
        }
    } else {
        loadHistoryFromRegistry(kFilterSection, RzComboBoxFilter, QStringLiteral("Filter"));
        loadHistoryFromRegistry(kAlarmSection, RzComboBoxAlarm, QStringLiteral("Alarm"));
    }
    RzComboBoxFilter->setEditText(QString());
    RzComboBoxAlarm->setEditText(QString());
}

void TFormTail::SaveSettings()
{
    TailParam->SaveToRegistry();
    QString iniName;
    try {
        iniName = GetIniFileName();
        const FileLock lock(iniName); // makes the settings folder; no other save between reading and writing
        TIniFile ini(iniName);
        saveMergedHistory(ini, kFilterSection, QStringLiteral("Filter"), RzComboBoxFilter->Items());
        saveMergedHistory(ini, kAlarmSection, QStringLiteral("Alarm"), RzComboBoxAlarm->Items());
        ini.UpdateFile();
    } catch (const std::exception& e) {
        showErrorMessage(QStringLiteral("Unable to save Lupex parameters in ") + iniName +
                         QStringLiteral(". Err=") + QString::fromUtf8(e.what()));
    }
}

// Also called right after the first show, whichever comes first.
void TFormTail::FormActivate()
{
    if (!FStartMinimized)
        return;
    // Cleared before hiding, so a later activation leaves the window visible.
    FStartMinimized = false;
    Hide1Click();
}

void TFormTail::FormClose()
{
    SetTailStatus(tsStop);
    processMessages();
    try {
        if (FormAlerts)
            FormAlerts->close();
        processMessages();
    } catch (...) {
        // the alerts window's failures are its own
    }
    emit closed();
}

void TFormTail::FormDestroy()
{
    if (!ownManager_)
        return;     // never created
    Timer1->stop(); // no tick reaches what is freed here
    // Must precede the deletions, since saving reads TailParam. A start that was ended writes
    // nothing.
    if (!FStartupEnded)
        SaveSettings();
    delete TailParam;
    TailParam = nullptr;
    // Another manager put in FManager's place is not ours to clear; the same holds for the
    // resolver below.
    if (FManager == ownManager_)
        FManager = nullptr;
    delete ownManager_;
    ownManager_ = nullptr;
    // Goes before the resolver is deleted, because the pass's line processor was built with a
    // pointer to it.
    pass_.reset(); // with the filter and alarm expressions
    if (FReverseDNS == ownResolver_)
        FReverseDNS = nullptr;
    delete ownResolver_;
    ownResolver_ = nullptr;
}
