/*
 * Answers each question by asking Qt, the environment or the system anew; no result is kept
 * between calls. A folder path comes from an XDG variable or from Qt, with a fixed place under the
 * home folder as fallback, and only folderPath can create anything on disk. The functions that
 * depend on a Qt application object look for one first and use another source or a fixed value
 * without it.
 */
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace SystemInfo {
namespace {

QString xdgFolder(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value is treated as if the variable were unset. cleanPath also drops a trailing
    // slash, so callers can append "/name".
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

QString standardFolder(QStandardPaths::StandardLocation location, const QString& fallbackUnderHome)
{
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QDir::homePath() + QLatin1Char('/') + fallbackUnderHome : path;
}

bool makeFolder(const QString& path)
{
    // Leaving here for a folder that already exists keeps its permissions as they are; only a
    // newly made one gets its mode set below.
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

// Reads the digits at the cursor and steps over one following dot, leaving the cursor ready for
// the next call. Without digits, or when the number overflows, the result is 0.
unsigned leadingNumber(const char*& at, const char* end)
{
    unsigned value = 0;
    const auto result = std::from_chars(at, end, value);
    at = result.ptr;
    if (at != end && *at == '.')
        ++at;
    return value;
}

} // namespace

QString loginName()
{
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, so a starting size is chosen here.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    int error;
    // ERANGE means the buffer was too small for the entry. It doubles until it has reached 1 MiB:
    // from 4096 bytes that is eight doublings, after which the last result stands.
    while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // An unknown user id is no error for getpwuid_r: it returns 0 and leaves found null, so both
    // are tested. The name points into buffer and is copied into the QString before that is freed.
    if (error == 0 && found && found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString configHome()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString folderPath(Folder folder, bool create)
{
    QString path;
    switch (folder) {
    case Folder::Config:
        path = configHome();
        break;
    case Folder::Data:
        path = dataHome();
        break;
    case Folder::Applications:
        path = dataHome() + QStringLiteral("/applications");
        break;
    case Folder::Desktop:
        path = standardFolder(QStandardPaths::DesktopLocation, QStringLiteral("Desktop"));
        break;
    case Folder::Documents:
        path = standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
        break;
    case Folder::Music:
        path = standardFolder(QStandardPaths::MusicLocation, QStringLiteral("Music"));
        break;
    case Folder::Pictures:
        path = standardFolder(QStandardPaths::PicturesLocation, QStringLiteral("Pictures"));
        break;
    case Folder::Videos:
        path = standardFolder(QStandardPaths::MoviesLocation, QStringLiteral("Videos"));
        break;
    case Folder::Templates:
        path = standardFolder(QStandardPaths::TemplatesLocation, QStringLiteral("Templates"));
        break;
    case Folder::Home:
        path = QDir::homePath();
        break;
    }
    // The path is returned even when the folder could not be made, so a caller learns of that only
    // on using it.
    if (create)
        makeFolder(path);
    return path;
}

QString ownExecutablePath()
{
    // applicationFilePath needs the application object; before one exists, the kernel's link to
    // the running file is resolved instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

int screenDepth()
{
    // The cast gives null both without an application and with a console-only QCoreApplication,
    // neither of which has screens to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

std::uint64_t colorCountForDepth(int bits)
{
    if (bits <= 0)
        return 1;
    // Shifting a 64-bit value by 64 or more is undefined, so this case must leave before the
    // shift. A depth of 24 gives 16777216.
    if (bits >= 64)
        return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t{1} << bits;
}

QColor buttonFaceColor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    return QColor(240, 240, 240);
}

QColor lightened(const QColor& colour, int amount)
{
    // The lower bound matters for a negative amount, which darkens: 10 with -20 gives 0, as 250
    // with 20 gives 255. The result is opaque, since alpha is not carried over.
    const auto add = [amount](int channel) { return std::clamp(channel + amount, 0, 255); };
    return QColor(add(colour.red()), add(colour.green()), add(colour.blue()));
}

KernelVersion kernelVersion()
{
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    KernelVersion result;
    result.release = QString::fromLatin1(names.release);
    result.version = QString::fromLatin1(names.version);
    const char* at = names.release;
    const char* end = at + std::char_traits<char>::length(names.release);
    // The order of these three calls matters, as each moves the shared cursor: "6.8.0-45-generic"
    // yields 6, 8 and 0, and the rest is left unread.
    result.major = leadingNumber(at, end);
    result.minor = leadingNumber(at, end);
    result.patch = leadingNumber(at, end);
    return result;
}

} // namespace SystemInfo
