#include "support/X95System.h"

#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "platform/VersionMarker.h"
#include "platform/Wildcard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QUrl>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxCommandLine = 1024;

// A file whose mode gives nobody the right to write it counts as read-only and is kept.
bool deleteUnlessReadOnly(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    // Removing a file depends on the rights of its folder, not on its own mode, so unlink alone
    // would also delete read-only files. A link's own mode says nothing useful and is not tested.
    if (!S_ISLNK(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::unlink(native.constData()) == 0;
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool applicationTerminating()
{
    return !QCoreApplication::instance() || QCoreApplication::closingDown();
}

void waitForProgram(qint64 pid, bool blockingWait, int pauseMs)
{
    // The blocking branch handles no events, so the window stands still until the program ends.
    if (blockingWait) {
        Process::waitForExit(pid, -1);
        return;
    }
    // A negative pause becomes 0, because -1 would wait without limit as in the branch above. When
    // the application closes, only the wait is given up; the program runs on.
    while (!Process::waitForExit(pid, std::max(0, pauseMs))) {
        QCoreApplication::processEvents();
        if (applicationTerminating())
            return;
    }
}

// Widgets are reached through their meta-object so that this layer needs no Qt Widgets.
bool isPanelOrLabel(const QObject* object)
{
    if (!object->isWidgetType())
        return false;
    const QByteArray kind = object->metaObject()->className();
    return object->inherits("QLabel") || kind == "QFrame" || kind == "QWidget";
}

struct SpecialFolder {
    int id;
    SystemInfo::Folder folder;
};

constexpr SpecialFolder kSpecialFolders[] = {
    {CSIDL_DESKTOP, SystemInfo::Folder::Desktop},     {CSIDL_DESKTOPDIRECTORY, SystemInfo::Folder::Desktop},
    {CSIDL_PERSONAL, SystemInfo::Folder::Documents},  {CSIDL_SENDTO, SystemInfo::Folder::Applications},
    {CSIDL_MYMUSIC, SystemInfo::Folder::Music},       {CSIDL_MYVIDEO, SystemInfo::Folder::Videos},
    {CSIDL_MYPICTURES, SystemInfo::Folder::Pictures}, {CSIDL_TEMPLATES, SystemInfo::Folder::Templates},
    {CSIDL_APPDATA, SystemInfo::Folder::Config},      {CSIDL_LOCAL_APPDATA, SystemInfo::Folder::Data},
    {CSIDL_PROFILE, SystemInfo::Folder::Home},
};

} // namespace

std::int64_t GetFileSize64(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString pattern = path.mid(slash + 1);
    if (!hasWildcard(pattern))
        return FileInfo::size(path);
    if (hasWildcard(folder))
        return 0;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (wildcardMatch(pattern, name))
            return FileInfo::size(dir.filePath(name)); // 0 for a folder
    return 0;
}

int DeleteFilesMask(const QString& mask, bool recursive)
{
    const qsizetype slash = mask.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : mask.left(std::max<qsizetype>(slash, 1));
    const QString nameMask = mask.mid(slash + 1);
    if (mask.isEmpty() || nameMask.isEmpty())
        return 0;
    const QDir dir(folder);
    int count = 0;
    // QDir::System adds entries that are not regular files, such as FIFOs and links whose target
    // is gone.
    const auto files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : files)
        if (wildcardMatch(nameMask, name) && deleteUnlessReadOnly(dir.filePath(name)))
            ++count;
    if (recursive) {
        // Leaving out linked folders keeps the recursion inside the tree and free of loops. Hidden
        // folders are not asked for, although hidden files are.
        const auto folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo& sub : folders)
            count += DeleteFilesMask(AddBackslash(sub.filePath()) + nameMask, true);
    }
    return count;
}

QString AddBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

bool RunProgram(const QString& program, const QStringList& arguments, bool wait, bool blockingWait,
                int showMode, TProcessInformation* info, int pauseMs)
{
    qint64 pid = 0;
    if (!Process::start({program, arguments, QString(), showMode}, &pid))
        return false;
    // Stored before the wait, so code that runs from events during it can already read the id.
    if (info)
        info->ProcessId = pid;
    if (wait)
        waitForProgram(pid, blockingWait, pauseMs);
    return true;
}

bool RunCommand(const QString& commandLine, bool wait, bool blockingWait, int showMode,
                TProcessInformation* info, int pauseMs)
{
    const QString line = trimBlanksAndControls(commandLine);
    // The limit applies to the trimmed line, so surrounding blanks do not count towards it.
    if (line.isEmpty() || line.size() > kMaxCommandLine)
        return false;
    QStringList arguments = Process::splitCommandLine(line);
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return RunProgram(program, arguments, wait, blockingWait, showMode, info, pauseMs);
}

bool ShellRun(const QString& file, const QString& parameters, const QString& folder, bool wait, int showMode)
{
    if (file.isEmpty())
        return false;
    // On this path the desktop does the opening, and wait and showMode have no effect.
    // AssumeLocalFile keeps a relative name from being guessed to be a web address.
    if (parameters.isEmpty())
        return Process::openUrl(QUrl::fromUserInput(file, folder, QUrl::AssumeLocalFile));
    qint64 pid = 0;
    if (!Process::start({file, Process::splitCommandLine(parameters), folder, showMode}, &pid))
        return false;
    if (wait && pid > 0)
        waitForProgram(pid, false, 0);
    return true;
}

QString GetFileVersionText(const QString& fileName, bool withBuild, bool dottedBuild)
{
    const QString name = trimBlanksAndControls(fileName);
    // On Linux "/proc/self/exe" leads to the running program's own file.
    const auto version =
        VersionMarker::readFileVersion(name.isEmpty() ? QStringLiteral("/proc/self/exe") : name);
    if (!version)
        return QStringLiteral("?.?.?.?");
    QString text = QString::number(version->major) + u'.' + QString::number(version->minor) + u'.' +
                   QString::number(version->release);
    if (withBuild)
        text += dottedBuild ? u'.' + QString::number(version->build)
                            : QStringLiteral(" (build ") + QString::number(version->build) + u')';
    return text;
}

QString GetLoginName()
{
    return SystemInfo::loginName();
}

QString GetSpecialFolder(int folderId, bool create)
{
    for (const SpecialFolder& entry : kSpecialFolders)
        if (entry.id == folderId)
            return SystemInfo::folderPath(entry.folder, create);
    return QString();
}

QString GetAppDataFolder()
{
    return GetSpecialFolder(CSIDL_APPDATA, false);
}

std::uint64_t ScreenColorCount()
{
    return SystemInfo::colorCountForDepth(SystemInfo::screenDepth());
}

QColor PanelColor()
{
    const QColor face = SystemInfo::buttonFaceColor();
    // A screen of 256 colours keeps the plain button face; one of 65536 gets the lightened tone.
    return ScreenColorCount() <= 300 ? face : SystemInfo::lightened(face, 16);
}

void ColorFormPanels(QObject* window, int tag)
{
    if (!window)
        return;
    const QColor colour = PanelColor();
    const auto objects = window->findChildren<QObject*>();
    for (QObject* object : objects) {
        bool tagged = false;
        if (object->property(kTagProperty).toInt(&tagged) != tag || !tagged || !isPanelOrLabel(object))
            continue;
        auto palette = object->property("palette").value<QPalette>();
        palette.setColor(QPalette::Window, colour);
        object->setProperty("palette", palette);
        object->setProperty("autoFillBackground", true);
    }
}

void GetOSVersion(TOSVersionInfo& info)
{
    // Clearing first means a failed query leaves no old values, and a size field of 0 then tells
    // the caller that nothing was filled in.
    info = TOSVersionInfo{};
    const SystemInfo::KernelVersion kernel = SystemInfo::kernelVersion();
    if (kernel.release.isEmpty())
        return;
    info.dwOSVersionInfoSize = sizeof(TOSVersionInfo);
    info.dwMajorVersion = kernel.major;
    info.dwMinorVersion = kernel.minor;
    info.dwBuildNumber = kernel.patch;
    info.dwPlatformId = VER_PLATFORM_LINUX;
    info.szCSDVersion = kernel.version;
}

TDateTime FileTimeToDateTime(const FileInfo::FileTime& fileTime)
{
    constexpr std::int64_t limit = std::int64_t{100000} * 366 * 86400; // a hundred thousand years either way
    // The clamp keeps extreme file times within what QDateTime can convert and the date arithmetic
    // can carry.
    const std::int64_t seconds = std::clamp(fileTime.seconds, -limit, limit);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    // Odd seconds go down to the even one before: 10:20:13 becomes 10:20:12.
    return DateTimeFromQDateTime(local.addSecs(-(local.time().second() % 2)));
}
