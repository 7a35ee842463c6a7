/*
 * Picks the program that opens a text file and turns its desktop entry into a command. textEditor
 * asks defaultEditor first, which takes desktop ids from the mimeapps lists, finds and reads the
 * entry behind an id and lets execArguments build the argument list. The first entry that can run
 * wins, and kCommonEditors is the fallback. Nothing is started here: the result is a StartRequest
 * for the caller. No result is cached, so a changed default takes effect on the next call.
 */
#include "platform/DesktopApps.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>

namespace DesktopApps {
namespace {

// Editors tried in this order when no default application is set.
const QStringList kCommonEditors = {
    QStringLiteral("gnome-text-editor"),
    QStringLiteral("gedit"),
    QStringLiteral("kate"),
    QStringLiteral("kwrite"),
    QStringLiteral("mousepad"),
    QStringLiteral("pluma"),
    QStringLiteral("xed"),
    QStringLiteral("featherpad"),
    QStringLiteral("leafpad"),
    QStringLiteral("geany"),
    QStringLiteral("xedit"),
};

const QString kOwnEntry = QStringLiteral("LUPEX.desktop");

Process::StartRequest request(const QString& program, const QStringList& arguments)
{
    Process::StartRequest start;
    start.program = program;
    start.arguments = arguments;
    return start;
}

// The string escapes of a desktop entry value (\s \n \t \r \\) undone.
QString unescapeValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and stays as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            text += u' ';
        else if (next == u'n')
            text += u'\n';
        else if (next == u't')
            text += u'\t';
        else if (next == u'r')
            text += u'\r';
        else
            text += next;
    }
    return text;
}

// Exec arguments before their field codes: blanks separate, double quotes group.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList tokens;
    QString token;
    // Kept apart from token, because a pair of quotes with nothing between them is an argument
    // too: a "" b gives three tokens, the middle one empty.
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size())
                token += exec[++i];
            else
                token += c;
        } else if (c == u'"') {
            // Quotes can open in the middle of a token: --name="a b" becomes the single token
            // --name=a b.
            quoted = inToken = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inToken)
                tokens << token;
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    // The end came inside quotes, so where the last argument ends is unknown and the whole value
    // is refused.
    if (quoted)
        return std::nullopt;
    if (inToken)
        tokens << token;
    return tokens;
}

// The token with its field codes expanded; fileUsed is set when the file went in.
QString expandFieldCodes(const QString& token, const QString& file, bool& fileUsed)
{
    QString expanded;
    for (qsizetype i = 0; i < token.size(); ++i) {
        // A percent sign at the end of the token has no code after it and is kept.
        if (token[i] != u'%' || i + 1 == token.size()) {
            expanded += token[i];
            continue;
        }
        // A code that matches neither branch below adds nothing, so the token %i expands to an
        // empty string, which execArguments then drops.
        const QChar code = token[++i];
        if (code == u'%') {
            expanded += u'%';
        } else if (code == u'f' || code == u'F' || code == u'u' || code == u'U') {
            expanded += file;
            fileUsed = true;
        }
    }
    return expanded;
}

struct DesktopEntryValues {
    QString exec;
    bool terminal = false;
    bool hidden = false;
};

// The keys of the group, the first occurrence of each.
QHash<QString, QString> readGroup(const QString& path, const QString& group)
{
    QHash<QString, QString> values;
    QFile file(path);
    // An unreadable or missing file gives an empty map, so callers can try paths without testing
    // them first.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    bool inGroup = false;
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // The whole trimmed line must equal the header, so a group such as [Desktop Action
            // new] ends the wanted one and its Exec cannot be mistaken for the main one.
            inGroup = line == u'[' + group + u']';
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Position 0 would mean an empty key, and -1 a line without an equals sign.
        if (!inGroup || line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

DesktopEntryValues readDesktopEntry(const QString& path)
{
    const QHash<QString, QString> values = readGroup(path, QStringLiteral("Desktop Entry"));
    return {values.value(QStringLiteral("Exec")), values.value(QStringLiteral("Terminal")) == u"true",
            values.value(QStringLiteral("Hidden")) == u"true"};
}

// The lists in order of preference: configuration folders before application folders, and inside a
// folder the desktop's own lists before the general one. With XDG_CURRENT_DESKTOP set to
// ubuntu:GNOME, a folder gives ubuntu-mimeapps.list, gnome-mimeapps.list and mimeapps.list.
QStringList mimeAppsLists()
{
    QStringList desktops;
    for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << name.toLower() + QStringLiteral("-mimeapps.list");
    desktops << QStringLiteral("mimeapps.list");
    QStringList lists;
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::ApplicationsLocation})
        for (const QString& folder : QStandardPaths::standardLocations(location))
            for (const QString& name : desktops)
                lists << folder + u'/' + name;
    return lists;
}

// Desktop ids set as the default for the type, most preferred first.
QStringList defaultApplications(const QString& mimeType)
{
    QStringList ids;
    // A list that does not exist adds no ids, and an id named in several lists is simply tried
    // again.
    for (const QString& list : mimeAppsLists())
        ids += readGroup(list, QStringLiteral("Default Applications"))
                   .value(mimeType)
                   .split(u';', Qt::SkipEmptyParts);
    return ids;
}

QString findDesktopFile(const QString& id)
{
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        if (const QString path = folder + u'/' + id; QFileInfo(path).isFile())
            return path;
    return {};
}

std::optional<Process::StartRequest> defaultEditor(const QString& file)
{
    for (const QString& id : defaultApplications(QStringLiteral("text/plain"))) {
        // The program's own entry is passed over, since choosing it would make the program open
        // the file in itself.
        if (id.compare(kOwnEntry, Qt::CaseInsensitive) == 0)
            continue;
        const QString path = findDesktopFile(id.trimmed());
        if (path.isEmpty())
            continue;
        const DesktopEntryValues entry = readDesktopEntry(path);
        QStringList arguments = execArguments(entry.exec, file);
        // A failing entry moves the search to the next id instead of ending it. An entry that
        // could not be read has an empty Exec, so it is dropped here as well.
        if (entry.hidden || arguments.isEmpty() ||
            QStandardPaths::findExecutable(arguments.front()).isEmpty())
            continue;
        // The terminal becomes the program and the editor's command follows -e, so the editor's
        // name stays at the front of the arguments here and is taken off only in the other case.
        if (entry.terminal)
            return request(terminal(), QStringList{QStringLiteral("-e")} + arguments);
        const QString program = arguments.takeFirst();
        return request(program, arguments);
    }
    return std::nullopt;
}

} // namespace

QStringList execArguments(const QString& exec, const QString& file)
{
    // The string escapes come off before the quoting is read, the reverse of the order in which an
    // entry is written. Inside quotes, \\$ in the file becomes \$ after the first step and $ after
    // the second.
    const std::optional<QStringList> tokens = splitExec(unescapeValue(exec));
    if (!tokens || tokens->isEmpty())
        return {};
    QStringList arguments;
    bool fileUsed = false;
    for (const QString& token : *tokens) {
        const QString expanded = expandFieldCodes(token, file, fileUsed);
        // A token emptied by a dropped field code goes away, while one that was written as an
        // empty pair of quotes stays an argument.
        if (!expanded.isEmpty() || token.isEmpty())
            arguments << expanded;
    }
    // This has to come before the file is appended, or a value made up of dropped codes would
    // leave the file itself as the program to run.
    if (arguments.isEmpty())
        return {};
    if (!fileUsed)
        arguments << file;
    return arguments;
}

QString terminal()
{
    const QString preferred = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    return preferred.isEmpty() ? QStringLiteral("xterm") : preferred;
}

Process::StartRequest textEditor(const QString& file)
{
    // The variable hides the function request inside this statement; the call in the loop below is
    // the function again.
    if (std::optional<Process::StartRequest> request = defaultEditor(file))
        return *request;
    for (const QString& editor : kCommonEditors)
        if (const QString program = QStandardPaths::findExecutable(editor); !program.isEmpty())
            return request(program, {file});
    return {};
}

} // namespace DesktopApps
