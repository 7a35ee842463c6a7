/*
 * Turns file names and selected text into commands to start, addresses to open or pages to print.
 * Outside text is trimmed or checked first, and a refused one comes back as an empty optional, so
 * the caller has nothing to run. Commands are built as argument lists, which keeps a file name or
 * target from being split again. For printing, heading and body become one text with uniform line
 * ends, which fills a document that is then painted page by page.
 */
#include "tailwindow/CommandRules.h"

#include "support/X95System.h"
#include "support/X95Text.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

// Runs the tool given as its arguments, then leaves the user in a shell so the output stays readable.
const QString kKeepOpenScript = QStringLiteral(R"("$@"; exec "${SHELL:-/bin/sh}")");

bool isBlankOrControl(QChar c)
{
    // Covers codes 0 to 32, so tabs and line ends count but a no-break space does not.
    return c.unicode() <= u' ';
}

// The directives of one text replaced; fileNames counts the file names put in so far.
std::optional<QString> substitute(const QString& text, const QString& fileName, int& fileNames)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            result += text[i];
            continue;
        }
        // Steps onto the directive character; a lone percent sign at the end of the text has none
        // and refuses the whole text.
        if (++i == text.size())
            return std::nullopt;
        const QChar directive = text[i];
        // "%%d %s" with a.log gives "%d a.log". A second %s raises the count to 2 and is refused,
        // as is any other letter.
        if (directive == u'%')
            result += u'%';
        else if ((directive == u's' || directive == u'S') && ++fileNames == 1)
            result += fileName;
        else
            return std::nullopt;
    }
    return result;
}

bool isConsoleTargetChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' ||
           u == u'-' || u == u':' || u == u'_';
}

QStringList toolArguments(TConsoleTool tool)
{
    // Without a count, ping on Unix systems runs until interrupted.
    if (tool == TConsoleTool::Ping)
        return {QStringLiteral("ping"), QStringLiteral("-c"), QStringLiteral("4")};
    return {QStringLiteral("traceroute")};
}

// A scheme at the start, unless what follows the colon is a port ("localhost:8080/x").
bool hasScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.-]*:(?!\d+(?:[/?#]|$)))"));
    return scheme.match(text).hasMatch();
}

bool isPlainMailAddress(const QString& text)
{
    // Dots may only separate non-empty runs, so a leading, trailing or double dot fails, and a
    // domain label has 1 to 63 characters. Question and percent signs are not accepted, so a match
    // cannot add a query to the mailto address.
    static const QRegularExpression address(QStringLiteral(
        R"(^[A-Za-z0-9_+'-]+(?:\.[A-Za-z0-9_+'-]+)*)"
        R"(@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
    return text.size() <= 254 && address.match(text).hasMatch();
}

} // namespace

QString TailedFileName(const QString& labelText)
{
    return labelText == kNoFileCaption ? QString() : labelText;
}

QString TrimBlanks(const QString& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isBlankOrControl);
    // base() of the reverse search points just past the last character kept. For text of blanks
    // only, first is the end and last the beginning, so the comparison yields an empty string.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlankOrControl).base();
    return first < last ? QString(first, last - first) : QString();
}

QString SelectionLines(const QString& cursorSelection)
{
    QString lines = cursorSelection;
    // QTextCursor returns selected text with Unicode separators instead of line feeds.
    lines.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    lines.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return lines;
}

std::optional<QString> FormatUserCommand(const QString& pattern, const QString& fileName)
{
    int fileNames = 0;
    return substitute(pattern, fileName, fileNames);
}

std::optional<QStringList> UserCommandArguments(const QString& pattern, const QString& fileName)
{
    if (!FormatUserCommand(pattern, QString()))
        return std::nullopt;
    // Split before the file name goes in, so a name such as "my file.log" stays inside one
    // argument whatever blanks or quotes it holds.
    QStringList arguments = Process::splitCommandLine(pattern);
    // The program comes from the pattern itself, never from the file name.
    if (arguments.isEmpty() || arguments.front().contains(u'%'))
        return std::nullopt;
    // One counter serves all arguments, so the file name can appear once in the whole command.
    int fileNames = 0;
    for (QString& argument : arguments) {
        std::optional<QString> formatted = substitute(argument, fileName, fileNames);
        if (!formatted)
            return std::nullopt;
        argument = *formatted;
    }
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return std::nullopt;
    return arguments;
}

bool IsConsoleTarget(const QString& target)
{
    // A leading hyphen would be read as an option. Empty text passes, and the tool is then started
    // without a target.
    return !target.startsWith(u'-') && std::all_of(target.begin(), target.end(), isConsoleTargetChar);
}

std::optional<Process::StartRequest> ConsoleRequest(const QString& terminal, TConsoleTool tool,
                                                    const QString& selection)
{
    const QString target = TrimBlanks(selection);
    if (!IsConsoleTarget(target))
        return std::nullopt;
    // The "sh" after the script becomes $0 and what follows becomes "$@". For ping and example.org
    // the shell thus runs ping -c 4 -- example.org, and the target is never parsed as script.
    QStringList arguments = {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                             kKeepOpenScript, QStringLiteral("sh")};
    arguments += toolArguments(tool);
    if (!target.isEmpty())
        arguments << QStringLiteral("--") << target;
    return Process::StartRequest{terminal, arguments, QString(), SW_SHOWNORMAL};
}

std::optional<QUrl> WebAddress(const QString& selection)
{
    const QString text = TrimBlanks(selection);
    // Blanks inside the trimmed text refuse it, so a selected sentence is not opened as an
    // address.
    if (text.isEmpty() || std::any_of(text.begin(), text.end(), isBlankOrControl))
        return std::nullopt;
    const QUrl url(hasScheme(text) ? text : QStringLiteral("http://") + text, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> MailAddress(const QString& selection)
{
    const QString address = TrimBlanks(selection);
    if (!isPlainMailAddress(address))
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    return url;
}

QString PrintHeading(const QString& fileLabel, const QDateTime& now, bool textSelected, const QLocale& locale)
{
    // One format for date and time, so the time zone shown is the moment's own.
    const QString longDateTime =
        locale.dateFormat(QLocale::LongFormat) + u' ' + locale.timeFormat(QLocale::LongFormat);
    return QStringLiteral("LUPEX printout (filename=") + fileLabel + QStringLiteral(", date=") +
           locale.toString(now, longDateTime) + QStringLiteral(", selection=") + BoolToOuiNon(textSelected) +
           u')';
}

QString PrintOutText(const QString& heading, const QString& body)
{
    QString text = heading + QStringLiteral("\n\n\n") + body;
    // The pair must go before the lone carriage return, or each CR LF would turn into two line
    // feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString PrintJobTitle(const QString& fileLabel)
{
    return QStringLiteral("LUPEX ") + fileLabel;
}

void FillPrintDocument(QTextDocument& document, const QString& text, const QFont& font, const QColor& color)
{
    document.clear();
    document.setDefaultFont(font);
    document.setPlainText(text);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
}

bool PrintDocument(const QTextDocument& document, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Pagination works on a clone, so the caller's document keeps its own layout and page size.
    const std::unique_ptr<QTextDocument> pages(document.clone());
    // Ties text measurement to the printer's resolution, the same unit as the page rectangle in
    // pixels.
    pages->documentLayout()->setPaintDevice(&printer);
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    pages->setPageSize(page);
    for (int i = 0; i < pages->pageCount(); ++i) {
        // painter.begin has already opened the first page, so a new one is requested only from the
        // second on.
        if (i > 0 && !printer.newPage())
            return false;
        painter.save();
        // With a page height of 1000, index 2 shifts the contents up by 2000 and draws the band
        // from 2000 to 3000. Save and restore keep the shifts from adding up.
        painter.translate(0, -i * page.height());
        pages->drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
        painter.restore();
    }
    return painter.end();
}
