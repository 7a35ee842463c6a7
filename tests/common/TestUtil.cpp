/*
 * Gives tests a private environment, files to work with and a running copy of the program.
 * TempHome and ScopedEnv change environment variables when built and put them back when destroyed,
 * so guards on the same variable must end in the reverse order of their start. The folders config
 * and data that TempHome makes are the ones startLupex looks for under its home argument, so the
 * path of a TempHome fits there.
 */
#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>
#include <sys/stat.h>

namespace lupextest {

TempHome::TempHome()
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldData_(qgetenv("XDG_DATA_HOME")),
      hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      hadData_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    // The check comes before any change to the environment, because no destructor would undo one
    // after a throwing constructor.
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    QDir(dir_.path()).mkpath("config");
    QDir(dir_.path()).mkpath("data");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("data")));
}

TempHome::~TempHome()
{
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (hadData_)
        qputenv("XDG_DATA_HOME", oldData_);
    else
        qunsetenv("XDG_DATA_HOME");
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
{
    // Null and empty differ here: QByteArray() unsets the variable, QByteArray("") sets it to
    // nothing.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(LUPEX_FIXTURES_DIR "/") + name;
}

int fileMode(const QString& path)
{
    struct stat st {};
    // The mask keeps the set-id and sticky bits beside the permissions; a file of mode 0600 gives
    // 384.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool startLupex(QProcess& lupex, const QString& display, const QString& home, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_DIRS", home + "/site");
    if (!env.contains("LSAN_OPTIONS"))
        env.insert("LSAN_OPTIONS", "suppressions=" LUPEX_FIXTURES_DIR "/../lsan.supp:print_suppressions=0");
    lupex.setProcessEnvironment(env);
    lupex.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lupex.start(LUPEX_BINARY_DIR "/tailwindow/lupex", arguments);
    return lupex.waitForStarted(10000);
}

} // namespace lupextest
