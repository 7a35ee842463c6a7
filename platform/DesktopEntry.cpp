/*
 * Builds the text of a desktop entry and saves it to disk. A program path passes through two
 * layers, quoteExecArgument and then escapeDesktopValue, and a reader must undo them in the
 * opposite order. writeDesktopEntry puts the finished text in place in one step.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString quoteExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        // A single percent sign would be read as the start of a field code.
        if (c == u'%')
            quoted += u'%';
    }
    return quoted + u'"';
}

QString escapeDesktopValue(const QString& value)
{
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A blank needs its escape just at the front, where readers trim the value.
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString desktopEntryText(const QString& name, const QString& program)
{
    const QString folder = QFileInfo(program).absolutePath();
    // For /opt/a$b the quoting gives "/opt/a\$b" and the escaping then "/opt/a\\$b". The values go
    // in with one arg call, so a %1 inside a name is not replaced in turn.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2 %f\n"
                          "Path=%3\n"
                          "Terminal=false\n"
                          "MimeType=text/plain;\n")
        .arg(escapeDesktopValue(name), escapeDesktopValue(quoteExecArgument(program)),
             escapeDesktopValue(folder));
}

// error must not be null, as a failure writes through it.
bool writeDesktopEntry(const QString& path, const QString& name, const QString& program, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    // The data goes to a temporary file until commit, so a failure leaves an existing entry as it
    // was; commit also reports an earlier failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(desktopEntryText(name, program).toUtf8());
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
