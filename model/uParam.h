#pragma once
// Unit uParam: the global parameters, kept in one registry key of the current user, the settings folder and
// ini file names, and the name tables of thread priorities and read methods.
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <optional>

class TRegistry;

struct TailParamRec {
    std::int32_t ThreadPrio = 0;
    bool UseThread = false;
    bool MinimizeToTray = false;
    bool AlwaysOnTop = false;
    bool UseAlphaBlend = false;
    bool AutoExpandTree = false;
    std::int32_t AlphaBlendValue = 0;
    bool PlayFileChangeSound = false;
    bool FileChangeBtf = false;
    bool FileChangeSoundOnlyIfSince = false;
    std::int32_t FileChangeSoundOnlyIfSinceDelay = 0;
    bool FileChangeSoundOnlyIfMinimized = false;
    QString FileChangeSoundFile;
    bool ShowRemLineInfo = false;
    bool PlayAlertSound = false;
    bool SendAlertEmail = false;
    bool AlertBtf = false;
    QString AlertSoundFile;
    QString AlertEmail;
    QString PathComboFontName;
    bool AlwaysScroll = false;
    QString SmtpServer;
    QString SmtpLogin;
    QString SmtpFrom;
    QString SmtpPassword; // in clear in memory only; never logged or shown
};

// The registry key of the global parameters.
inline constexpr char kTailParamKey[] = "\\Software\\Hoskarn\\Dravnok\\global";
inline constexpr char kDefaultPathComboFontName[] = "MS Sans Serif";

class TTailParam {
public:
    TailParamRec Rec;

    // Fills every field from the registry; a missing key, value or unreadable value gives the default.
    // Always true.
    bool LoadFromRegistry();
    // Writes every field, under the store's lock: a field this object has not changed since it last
    // loaded or saved it takes the value stored now (another instance may have saved it), in memory too;
    // the fields it changed go as they are. False, after showing "Unable to save Lupex global parameters in
    // registry. Err=" and the error through the main window, when the key cannot be opened or created or a
    // write fails.
    bool SaveToRegistry();

    // The fields this object has not changed since it last loaded or saved them take the stored values,
    // which another instance may have saved meanwhile. A missing key changes nothing.
    void TakeStoredValues();

    void SetAlwaysOnTop(bool value);
    // The main window's tray icon follows.
    void SetMinimizeToTray(bool value);
    // An empty name stores the default font name.
    void SetPathComboFontName(const QString& value);
    // The main window's transparency follows.
    void SetUseAlphaBlend(bool value);
    // Stored and applied to the main window as given.
    void SetAlphaBlendValue(std::int32_t value);

private:
    void takeStoredUnchanged(const TRegistry* registry);
    void takeStoredPassword(const TRegistry* registry);

    // The fields as this object last loaded or saved them; none before either.
    std::optional<TailParamRec> stored_;
    // The stored password could not be unprotected: it stays stored until a new password is set.
    bool keepStoredPassword_ = false;
};

// The settings folder, ending in "/".
QString GetSettingsDir();
// The ini file in the settings folder.
QString GetIniFileName();

// The text of its masked stored form.
QString UnmaskText(const QString& masked);

// Texts of the thread priorities 1..7, at index priority - 1.
const QStringList& ThreadPriorityNames();
// Thread priority 1 (idle) .. 7 (time critical); normal for any other number.
QThread::Priority ThreadPriorityMap(std::int32_t threadPrio);
// Texts of the read methods 1 and 2, at index method - 1.
const QStringList& ReadMethodNames();
