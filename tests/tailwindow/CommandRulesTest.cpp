// The widget-free rules of the commands: user command, console target, web and mail addresses, print-out.
#include "tailwindow/CommandRules.h"

#include "common/TestUtil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The caption and the arguments are expected separately because a pattern can give a readable
// caption and still be refused as a command, as "%s" alone does.
struct UserCommandCase {
    const char* pattern;
    const char* file;
    std::optional<QString> caption;       // nothing: refused
    std::optional<QStringList> arguments; // nothing: refused
};

TEST(UserCommand, FileNameStaysOneArgumentAndOnlyPercentSAndPercentPercentPass)
{
    const QString quoted = QStringLiteral("/logs/say \"hi\".log");
    // The file name is put in after the pattern has been split, so spaces, quotes and shell
    // characters in it stay within one argument, and a %s inside it is not replaced again. Quotes
    // in the pattern group words and vanish from the arguments, but the caption keeps them.
    // Upper-case %S works like %s, and %% gives one percent sign. A second %s, a width or any
    // other letter refuses both results.
    const std::vector<UserCommandCase> cases = {
        {"gedit %s", "/var/log/app.log", "gedit /var/log/app.log", QStringList{"gedit", "/var/log/app.log"}},
        {"gedit %s", "/var/log/my app.log", "gedit /var/log/my app.log",
         QStringList{"gedit", "/var/log/my app.log"}},
        {"less %s", "/logs/say \"hi\".log", "less " + quoted, QStringList{"less", quoted}},
        {"cat %s", "/tmp/x; rm -rf ~", "cat /tmp/x; rm -rf ~", QStringList{"cat", "/tmp/x; rm -rf ~"}},
        {"cat %s", "/tmp/$(reboot)`id`.log", "cat /tmp/$(reboot)`id`.log",
         QStringList{"cat", "/tmp/$(reboot)`id`.log"}},
        {"cat %s", "/tmp/%s and %d.log", "cat /tmp/%s and %d.log", QStringList{"cat", "/tmp/%s and %d.log"}},
        {"\"/opt/my viewer/view\" --file=%s -x", "/a.log", "\"/opt/my viewer/view\" --file=/a.log -x",
         QStringList{"/opt/my viewer/view", "--file=/a.log", "-x"}},
        {"grep -c 100%% %S", "/a.log", "grep -c 100% /a.log", QStringList{"grep", "-c", "100%", "/a.log"}},
        {"xterm", "/a.log", "xterm", QStringList{"xterm"}},
        {"%d %s", "/a.log", std::nullopt, std::nullopt},
        {"view %s %s", "/a.log", std::nullopt, std::nullopt},
        {"view %s 50%", "/a.log", std::nullopt, std::nullopt},
        {"view %5s", "/a.log", std::nullopt, std::nullopt},
        {"view %x", "/a.log", std::nullopt, std::nullopt},
        {"\"%\"% x", "/a.log", std::nullopt, std::nullopt},
        {"   ", "/a.log", "   ", std::nullopt},
        // The file itself is never the program, also behind an empty quoted program name.
        {"%s", "/tmp/run-me", "/tmp/run-me", std::nullopt},
        {"\"\" %s", "/tmp/run-me", "\"\" /tmp/run-me", std::nullopt},
        {"%s.sh", "/tmp/run-me", "/tmp/run-me.sh", std::nullopt},
    };
    for (const UserCommandCase& c : cases) {
        EXPECT_EQ(FormatUserCommand(c.pattern, c.file), c.caption) << c.pattern;
        EXPECT_EQ(UserCommandArguments(c.pattern, c.file), c.arguments) << c.pattern;
    }
}

struct ConsoleCase {
    const char* selection;
    // True with an empty target means that the console opens and the tool runs without a host.
    bool started;
    QStringList target; // the arguments after the tool's own
};

TEST(ConsoleRequest, OnlyOneHostNameOrAddressReachesTheToolAfterDoubleDash)
{
    // Blanks and line breaks around the selection are trimmed, but inside it they refuse the
    // request. An empty selection is accepted and adds neither a host nor the double dash. A
    // leading dash is refused even though "--" would already stop the tool from reading it as an
    // option.
    const std::vector<ConsoleCase> cases = {
        {"example.com", true, {"--", "example.com"}},
        {"192.168.10.1", true, {"--", "192.168.10.1"}},
        {"fe80::1", true, {"--", "fe80::1"}},
        {"my_host-01.lan", true, {"--", "my_host-01.lan"}},
        {"  example.com  ", true, {"--", "example.com"}},
        {"example.com\r\n", true, {"--", "example.com"}},
        {"", true, {}},
        {" \r\n", true, {}},
        {"a b", false, {}},
        {"a;b", false, {}},
        {"a|b", false, {}},
        {"$(id)", false, {}},
        {"a\r\nb", false, {}},
        {"-t", false, {}},
        {"-f.example.com", false, {}},
        {"caf\u00e9.fr", false, {}},
    };
    for (const TConsoleTool tool : {TConsoleTool::Ping, TConsoleTool::TraceRoute}) {
        const QStringList toolArguments =
            tool == TConsoleTool::Ping ? QStringList{"ping", "-c", "4"} : QStringList{"traceroute"};
        for (const ConsoleCase& c : cases) {
            const auto request =
                ConsoleRequest("/usr/bin/x-terminal-emulator", tool, QString::fromUtf8(c.selection));
            // Stops the test on a mismatch, so the code below reads the request only when one was
            // expected.
            ASSERT_EQ(request.has_value(), c.started) << c.selection;
            if (!request)
                continue;
            EXPECT_EQ(request->program, "/usr/bin/x-terminal-emulator");
            // The first five arguments are -e, sh, -c, the script and its $0. The tool and its own
            // arguments start at index 5, so a shorter list must end the test here.
            ASSERT_GE(request->arguments.size(), 5);
            EXPECT_EQ(request->arguments.mid(0, 3), QStringList({"-e", "sh", "-c"}));
            EXPECT_EQ(request->arguments.mid(5), toolArguments + c.target) << c.selection;
        }
    }
}

// The script that keeps the console open hands the tool its arguments untouched, then starts the shell.
TEST(ConsoleRequest, KeepOpenScriptRunsTheToolWithItsArgumentsLiterallyThenTheShell)
{
    const auto request = ConsoleRequest("term", TConsoleTool::Ping, "host");
    ASSERT_TRUE(request);
    QStringList shellArguments = request->arguments.mid(2, 3); // -c, the script, $0
    // printf takes the place of ping and prints what it receives. Its argument is full of
    // characters that a shell would expand, split or run if the script did not pass it on quoted.
    shellArguments << "printf"
                   << "[%s]"
                   << "a;b $(id) `id` \"q\" *";
    QProcess sh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The script ends by starting $SHELL. With echo in that place it prints one line break, the
    // "\n" at the end of the expected output, and ends at once where a real shell could wait for
    // input.
    environment.insert("SHELL", "/bin/echo");
    sh.setProcessEnvironment(environment);
    sh.start("sh", shellArguments);
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), "[a;b $(id) `id` \"q\" *]\n");
}

// Selections and the address each gives (fully encoded), or nothing.
using AddressCases = std::vector<std::pair<const char*, std::optional<QString>>>;

// Runs one address rule over a table. The rule is passed as a plain function, so web and mail
// addresses share the comparison.
void expectAddresses(const AddressCases& cases, std::optional<QUrl> (*rule)(const QString&))
{
    for (const auto& [selection, expected] : cases) {
        const std::optional<QUrl> url = rule(selection);
        // A refusal becomes an empty optional, so it can't be confused with an address that is an
        // empty text.
        EXPECT_EQ(url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt, expected)
            << selection;
    }
}

TEST(WebAddress, HttpAddedWithoutSchemeAndOnlyHttpOrHttpsOpened)
{
    const AddressCases cases = {
        {"www.example.com", "http://www.example.com"},
        {"example.com/path?q=1&r=2", "http://example.com/path?q=1&r=2"},
        {"localhost:8080/status", "http://localhost:8080/status"},
        {"10.0.0.5", "http://10.0.0.5"},
        {"HTTP://Example.com/A", "http://example.com/A"},
        {"hTtP://example.com", "http://example.com"},
        {"https://secure.example.com/x", "https://secure.example.com/x"},
        {"  http://example.com/a \r\n", "http://example.com/a"},
        {"see HTTP://example.com", std::nullopt},
        {"xHTTP://example.com", std::nullopt},
        {"a.com\r\nb.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"FILE:/etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"ftp://example.com/", std::nullopt},
        {"myapp://do/something", std::nullopt},
        {"mailto:a@example.com", std::nullopt},
        {"http://", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    expectAddresses(cases, WebAddress);
}

TEST(MailAddress, OnePlainAddressIntoMailto)
{
    // The characters ?, & and % are refused because in a mailto address they would start or
    // separate header fields or encode other characters. Dots may not lead or double in the part
    // before the @, and the host may not begin with a dash. A selection that already starts with
    // "mailto:" is refused as well.
    const AddressCases cases = {
        {"user@example.com", "mailto:user@example.com"},
        {" first.last+tag@mail.example.org\r\n", "mailto:first.last+tag@mail.example.org"},
        {"o'brien@example.ie", "mailto:o'brien@example.ie"},
        {"root@localhost", "mailto:root@localhost"},
        {"mailto:user@example.com", std::nullopt},
        {"user@example.com?attach=/etc/passwd", std::nullopt},
        {"user@example.com&body=hi", std::nullopt},
        {"a?attach=x@example.com", std::nullopt},
        {"user%40x@example.com", std::nullopt},
        {"a@example.com, b@example.com", std::nullopt},
        {"a@example.com\r\nCc: b@example.com", std::nullopt},
        {"first last@example.com", std::nullopt},
        {"@example.com", std::nullopt},
        {"user@", std::nullopt},
        {"user@-bad.example", std::nullopt},
        {"user..x@example.com", std::nullopt},
        {".user@example.com", std::nullopt},
        {"", std::nullopt},
    };
    expectAddresses(cases, MailAddress);
}

TEST(TailedFileName, TheInitialCaptionNamesNoFile)
{
    // Before the first start the caption holds this hint in place of a path, and it must not be
    // taken for a file name.
    EXPECT_EQ(TailedFileName("Please choose a file to tail and press Start !"), "");
    EXPECT_EQ(TailedFileName("/var/log/syslog"), "/var/log/syslog");
    // Qt marks line ends in selected text with these two separators instead of "\n"; both become
    // CR LF.
    EXPECT_EQ(SelectionLines(QString("a") + QChar::ParagraphSeparator + "b" + QChar::LineSeparator + "c"),
              "a\r\nb\r\nc");
}

TEST(PrintHeading, FileLabelLongDateAndTimeAndSelectionFlag)
{
    // A fixed UTC moment and explicit locales keep the expected text independent of the machine's
    // zone and language.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale french(QLocale::French, QLocale::France);
    // The date follows the given locale, but the selection flag is Oui or Non in both languages.
    EXPECT_EQ(PrintHeading("/var/log/app.log", moment, false, english),
              "LUPEX printout (filename=/var/log/app.log, date=Tuesday, March 5, 2024 2:07:09 PM UTC, "
              "selection=Non)");
    EXPECT_EQ(
        PrintHeading("/var/log/app.log", moment, true, french),
        "LUPEX printout (filename=/var/log/app.log, date=mardi 5 mars 2024 14:07:09 UTC, selection=Oui)");
    // Unlike TailedFileName, the job title takes the initial hint as it is.
    EXPECT_EQ(PrintJobTitle("Please choose a file to tail and press Start !"),
              "LUPEX Please choose a file to tail and press Start !");
}

TEST(PrintDocument, HeadingTwoEmptyLinesThenBodyAllInTheFontAsPlainText)
{
    const QString text = PrintOutText("HEAD", "one\r\n<b>two</b> &amp;\r\n\r\nfour");
    // Line ends become single "\n" characters, and the tags and the entity pass through unchanged.
    EXPECT_EQ(text, "HEAD\n\n\none\n<b>two</b> &amp;\n\nfour");

    QFont font("DejaVu Sans Mono");
    font.setPointSize(13);
    font.setItalic(true);
    const QColor color(200, 10, 30);
    QTextDocument document;
    // Old content in a heading format, which is bold. It must leave neither text nor formatting
    // behind in the new print-out.
    document.setHtml("<h1>old</h1>");
    FillPrintDocument(document, text, font, color);
    EXPECT_EQ(document.toPlainText(), text);
    // The heading, two empty lines and the four lines of the body, one of them empty. Blocks count
    // from 0, so number 4 is the second line of the body.
    ASSERT_EQ(document.blockCount(), 7);
    EXPECT_EQ(document.findBlockByNumber(4).text(), "<b>two</b> &amp;");
    // Checks the format of every piece of text in every block. Empty lines hold no fragments, so
    // the inner loop passes over them.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_EQ(format.font().family(), "DejaVu Sans Mono") << block.text().toStdString();
            EXPECT_EQ(format.font().pointSize(), 13);
            EXPECT_TRUE(format.font().italic());
            EXPECT_FALSE(format.font().bold()) << "the log text is never markup";
            EXPECT_EQ(format.foreground().color(), color);
        }
}

} // namespace
