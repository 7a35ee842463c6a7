#pragma once
// Rules of the commands on the tailed file and on the selected text, free of widgets: the user command,
// the console target, web and mail addresses, and the print-out.
#include "platform/Process.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QPrinter;
class QTextDocument;

// The file label's caption before the first read; it names no file.
inline const QString kNoFileCaption = QStringLiteral("Please choose a file to tail and press Start !");

// The file the label names; empty while it shows kNoFileCaption or nothing.
QString TailedFileName(const QString& labelText);

// The text without the characters up to the blank (control characters included) at both ends.
QString TrimBlanks(const QString& text);

// A selection as the text area's cursor gives it, with its paragraph separators turned into CR LF.
QString SelectionLines(const QString& cursorSelection);

// --- User command ---
// "%s" (or "%S") stands for the file name and "%%" for a percent sign. Nothing for any other directive, a
// trailing "%" or a second "%s".
std::optional<QString> FormatUserCommand(const QString& pattern, const QString& fileName);
// The pattern split into arguments as a user types them (blanks separate, double quotes group), then the
// file name put into each argument as FormatUserCommand does, so it stays inside its argument whatever it
// holds. The program comes first and never from the file name. Nothing when FormatUserCommand refuses the
// pattern, the program holds a "%" or no program is left.
std::optional<QStringList> UserCommandArguments(const QString& pattern, const QString& fileName);

// --- Trace route and ping ---
enum class TConsoleTool { TraceRoute, Ping };
// One host name or address: ASCII letters, digits, ".", "-", ":" and "_" only, not starting with "-".
// The empty target passes: the tool then shows its usage.
bool IsConsoleTarget(const QString& target);
// The terminal running the tool on the trimmed selection and staying open with the user's shell when the
// tool ends; nothing when the selection is no console target. The target is an argument of its own after
// "--", never part of a command line.
std::optional<Process::StartRequest> ConsoleRequest(const QString& terminal, TConsoleTool tool,
                                                    const QString& selection);

// --- Web and mail addresses ---
// The trimmed selection as an http or https address; "http://" is put in front of a text without a scheme.
// Nothing for an empty text, another scheme or an address that does not parse.
std::optional<QUrl> WebAddress(const QString& selection);
// The trimmed selection as a "mailto:" address when it is one plain address and nothing else.
std::optional<QUrl> MailAddress(const QString& selection);

// --- Print-out ---
// "LUPEX printout (filename=<label>, date=<long date> <long time>, selection=Oui|Non)".
QString PrintHeading(const QString& fileLabel, const QDateTime& now, bool textSelected,
                     const QLocale& locale = QLocale());
// The heading, two empty lines and the body; every line break becomes "\n".
QString PrintOutText(const QString& heading, const QString& body);
QString PrintJobTitle(const QString& fileLabel);
// The document holds the text as plain text, all of it in the font and the colour.
void FillPrintDocument(QTextDocument& document, const QString& text, const QFont& font, const QColor& color);
// Prints the document page after page; false when the printer cannot be opened.
bool PrintDocument(const QTextDocument& document, QPrinter& printer);
