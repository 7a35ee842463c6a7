#pragma once
// Small helpers shared by the tests of every layer.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

#include <ostream>
#include <string>

// Let GoogleTest show texts and bytes as text in its failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace lupextest {

// A temporary folder that also serves as XDG_CONFIG_HOME and XDG_DATA_HOME while the object lives.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    std::string fileStd(const QString& name) const { return file(name).toStdString(); }

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_, oldData_;
    bool hadConfig_, hadData_;
};

// Sets an environment variable (or unsets it, for a null value) while the object lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Writes the file, making its missing folders first.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
QString fixturePath(const QString& name);
// Permission bits of a file or folder; -1 when it does not exist.
int fileMode(const QString& path);

// Starts the program lupex of the build tree on the X server display, with its settings under home (config,
// data, site), its error output on the test's and the leak suppressions unless the test has its own. True
// once it runs.
bool startLupex(QProcess& lupex, const QString& display, const QString& home, const QStringList& arguments);

} // namespace lupextest
