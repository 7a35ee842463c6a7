#pragma once
// X95: file, process, shell and system helpers. None shows anything; each reports failure through its result.
#include "platform/FileInfo.h"
#include "support/X95Text.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

class QObject;

// Show modes a caller may ask for the first window of a program it starts (0: the program chooses).
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_MINIMIZE = 6;

// Special-folder ids of GetSpecialFolder.
inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_SENDTO = 9; // the desktop entries folder, where "Open with" finds programs
inline constexpr int CSIDL_MYMUSIC = 13;
inline constexpr int CSIDL_MYVIDEO = 14;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 16;
inline constexpr int CSIDL_TEMPLATES = 21;
inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_LOCAL_APPDATA = 28;
inline constexpr int CSIDL_MYPICTURES = 39;
inline constexpr int CSIDL_PROFILE = 40;

// Platform ids of TOSVersionInfo.
inline constexpr quint32 VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr quint32 VER_PLATFORM_LINUX = 0x4C58;

// Name of the dynamic property that marks the panels and labels ColorFormPanels colours.
inline constexpr char kTagProperty[] = "tag";

struct TProcessInformation {
    qint64 ProcessId = 0;
};

struct TOSVersionInfo {
    quint32 dwOSVersionInfoSize = 0;
    quint32 dwMajorVersion = 0;
    quint32 dwMinorVersion = 0;
    quint32 dwBuildNumber = 0;
    quint32 dwPlatformId = 0;
    QString szCSDVersion;
};

// Size of the first file that a search for the path finds: the path itself, or with "?" and "*" in its last
// part the first matching name in name order. 0 when nothing is found and for a folder.
std::int64_t GetFileSize64(const QString& path);

// Deletes the files (not folders, not read-only files) that match the mask's name part, with "?" and "*" as
// wildcards, in the mask's folder and, when recursive, in its visible sub-folders; links are deleted, never
// followed. Returns how many were deleted.
int DeleteFilesMask(const QString& mask, bool recursive);

// The path with "/" appended, unless it is empty or already ends in "/".
QString AddBackslash(const QString& path);

// Starts a program from an argument list, never through a shell. With wait: blockingWait waits without limit,
// otherwise the application handles its events between pauses of pauseMs until the program ends. True when
// the program was started.
bool RunProgram(const QString& program, const QStringList& arguments, bool wait = false,
                bool blockingWait = false, int showMode = 0, TProcessInformation* info = nullptr,
                int pauseMs = 0);

// RunProgram of a command line split into arguments without a shell (double quotes group); false for a blank
// line or one of more than 1024 characters.
bool RunCommand(const QString& commandLine, bool wait = false, bool blockingWait = false, int showMode = 0,
                TProcessInformation* info = nullptr, int pauseMs = 0);

// Without parameters: the desktop's default action on the file, folder or address (relative to folder).
// With parameters: the file started as a program with the parameters split as RunCommand does, in folder.
// True when the desktop accepted it or the program started.
bool ShellRun(const QString& file, const QString& parameters, const QString& folder, bool wait, int showMode);

// "major.minor.release", then ".build" (dottedBuild) or " (build N)" when withBuild; "?.?.?.?" when the file
// holds no version. An empty name means the program's own file.
QString GetFileVersionText(const QString& fileName, bool withBuild, bool dottedBuild);

QString GetLoginName();

// Path of a special folder (no trailing "/"), made when create is set; empty for an id with no folder here.
QString GetSpecialFolder(int folderId, bool create);

// The user's application-data folder ($XDG_CONFIG_HOME, default ~/.config).
QString GetAppDataFolder();

// Colours of the screen, saturating at the largest 64-bit count.
std::uint64_t ScreenColorCount();

// Background of marked panels: the button face, a little lighter on screens of more than 300 colours.
QColor PanelColor();

// Gives PanelColor to every label, plain frame and plain widget inside the window whose tag property equals
// the tag.
void ColorFormPanels(QObject* window, int tag);

// Fills the record for the running system; it stays cleared when the system cannot be asked.
void GetOSVersion(TOSVersionInfo& info);

// The moment as a local date-time in two-second steps; any moment converts, none raises.
TDateTime FileTimeToDateTime(const FileInfo::FileTime& fileTime);
