// The main window's commands on the tailed file and on the selected text, with the starter and the opener
// replaced so every start and every opened address is seen.
#include "tailwindow/Commands.h"

#include "common/TestUtil.h"
#include "dialogs/ModalAnswer.h"
#include "model/uList.h"
#include "platform/DesktopApps.h"
#include "platform/Process.h"
#include "support/ReverseDNS.h"
#include "tailwindow/CommandRules.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTail.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextCursor>
#include <QThread>
#include <QTimeZone>
#include <QToolButton>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

using lupextest::ScopedEnv;
using lupextest::TempHome;

// Gives each test a window in a temporary home, with recorded starts and openings instead of real
// ones. Tests drive the window through its buttons, actions or slots and then read starts_ and
// opened_.
class CommandsTest : public ::testing::Test {
protected:
    // The environment is set before the window is built. PATH begins with the temporary bin
    // folder, so the editor made below is found first, but still reaches the system folders for
    // the shell and the PDF tools. The XDG folders point into the temporary home to keep the
    // machine's own desktop settings out.
    CommandsTest()
        : path_("PATH", (home_.file("bin") + ":/usr/bin:/bin").toUtf8()),
          configDirs_("XDG_CONFIG_DIRS", home_.file("etc").toUtf8()),
          dataDirs_("XDG_DATA_DIRS", home_.file("share").toUtf8()),
          desktop_("XDG_CURRENT_DESKTOP", QByteArray())
    {
        QDir().mkpath(home_.file("bin"));
        QDir().mkpath(home_.file("logs"));
        const QString editor = home_.file("bin/gnome-text-editor");
        lupextest::writeFile(editor, "#!/bin/sh\n");
        // A program is looked up by its execute permission, so the empty script needs it to count
        // as an editor.
        QFile::setPermissions(editor, QFile::ReadOwner | QFile::ExeOwner);
        // Notes the request and starts nothing. The result comes from startResult_, so a test can
        // make every later start fail.
        Process::setStarter([this](const Process::StartRequest& request, qint64* pid) {
            starts_.push_back(request);
            if (pid)
                *pid = 0;
            return startResult_;
        });
        Process::setUrlOpener([this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        });
    }
    ~CommandsTest() override
    {
        // The replacements hold a pointer to this fixture and outlive it unless cleared, so they
        // are taken out before the members go.
        Process::setStarter({});
        Process::setUrlOpener({});
    }

    QString logFile(const QString& name, const QByteArray& bytes = "line\n")
    {
        const QString path = home_.file("logs/" + name);
        lupextest::writeFile(path, bytes);
        return path;
    }
    // The text area holds the text with the part selected.
    void select(const QString& text, const QString& part)
    {
        w_.MemoTail->setPlainText(text);
        const qsizetype at = text.indexOf(part);
        // A failed assertion leaves this function only; the calling test goes on with the old
        // selection.
        ASSERT_GE(at, 0);
        QTextCursor cursor(w_.MemoTail->document());
        // The first call sets the anchor and the second moves only the position, which makes the
        // selection. The first match in the text is the one selected.
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + part.size()), QTextCursor::KeepAnchor);
        w_.MemoTail->setTextCursor(cursor);
    }
    // Text on both sides makes sure that a command takes the selection and not the whole line.
    void select(const QString& part) { select("before " + part + " after", part); }
    // Runs the three commands for editor, desktop opener and containing folder in this order,
    // which is the order the recorded entries are checked in.
    void fileCommands()
    {
        w_.SpeedButtonNotePad->click();
        w_.ActionOpenwithShell->trigger();
        w_.Label1DblClick();
    }
    // The arguments after the terminal's "-e sh -c <script> sh".
    QStringList consoleTool(int index) const { return starts_.at(index).arguments.mid(5); }

    // Declared first because the variables below take their values from its paths, and all of them
    // come before the window, which is built under that environment.
    TempHome home_;
    ScopedEnv path_, configDirs_, dataDirs_, desktop_;
    TFormTail w_;
    std::vector<Process::StartRequest> starts_;
    std::vector<QUrl> opened_;
    bool startResult_ = true;
};

TEST_F(CommandsTest, FileCommandsDoNothingBeforeTheFirstRead)
{
    // The label holds either this prompt or the file read last, and the commands take their file
    // from it; the prompt must not be taken for a relative file name.
    ASSERT_EQ(w_.LabelFn->text(), "Please choose a file to tail and press Start !");
    fileCommands();
    EXPECT_TRUE(starts_.empty());
    EXPECT_TRUE(opened_.empty()) << "not even the working folder";
}

TEST_F(CommandsTest, FileCommandsActOnTheFileReadLast)
{
    // The name holds characters with a meaning elsewhere: # and ? would cut a URL built from plain
    // text, and the blank and semicolon would split a shell command.
    const QString file = logFile("my log; #1?.txt");
    w_.LabelFn->setText(file);
    fileCommands();
    w_.ActionOpenwithNotePad->trigger();
    // The button and the menu action each start the editor once with the same single argument.
    ASSERT_EQ(starts_.size(), 2u);
    for (const Process::StartRequest& start : starts_) {
        EXPECT_EQ(start.program, home_.file("bin/gnome-text-editor"));
        EXPECT_EQ(start.arguments, QStringList({file}));
    }
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(file));
    EXPECT_EQ(opened_[0].toLocalFile(), file);
    // The double click opens the folder and not the file, so the second address ends at logs.
    EXPECT_EQ(opened_[1], QUrl::fromLocalFile(home_.file("logs")));
}

TEST_F(CommandsTest, ARelativeNameReachesTheEditorAsAnAbsolutePath)
{
    // Handed over as it stands, this name would look like options to the editor; as an absolute
    // path it begins with a slash.
    const QString file = logFile("-rf.log");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home_.file("logs")));
    w_.LabelFn->setText("-rf.log");
    w_.SpeedButtonNotePadClick();
    // Goes back before the assertion, which may leave the test early with the process still in a
    // folder about to be deleted.
    QDir::setCurrent(before);
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_EQ(starts_[0].arguments, QStringList({file}));
}

TEST_F(CommandsTest, DeletedFileOnlyItsFolderOpensAndAMissingFolderNothing)
{
    const QString file = logFile("gone.log");
    w_.LabelFn->setText(file);
    // Existence is checked when the command runs, so a file deleted after its last read no longer
    // reaches editor or opener.
    QFile::remove(file);
    fileCommands();
    EXPECT_TRUE(starts_.empty());
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(home_.file("logs")));

    opened_.clear();
    w_.LabelFn->setText(home_.file("no such folder/x.log"));
    fileCommands();
    EXPECT_TRUE(starts_.empty());
    EXPECT_TRUE(opened_.empty());
    w_.LabelFn->setText(home_.file("logs")); // a folder is no file
    w_.SpeedButtonNotePadClick();
    w_.SpeedButtonShellClick();
    EXPECT_TRUE(starts_.empty());
    EXPECT_TRUE(opened_.empty());
}

class UserCommandTest : public CommandsTest {
protected:
    // Puts the test's manager into the window and keeps the window's own.
    UserCommandTest() : own_(std::exchange(w_.FManager, &manager_)) {}
    // The window is destroyed after this class and frees the manager it holds, so its own must be
    // back by then; manager_ is a plain member and must not be freed that way.
    ~UserCommandTest() override { w_.FManager = own_; }
    // Sends the signal that refreshes the caption and the enabled state, without opening the popup
    // itself.
    void openMenu() { emit w_.PopupMenuAction->aboutToShow(); }
    TTailFileManager manager_;
    TTailFileManager* own_; // the window's own, which it frees
};

TEST_F(UserCommandTest, NoCurrentEntryOrNoCommandMeansNotDefined)
{
    TTailFile* entry = manager_.List.AddFile(home_.file("logs/a.log"), "");
    manager_.List.Def->UserCmd = "view %s";
    struct Case {
        const char* what;
        TTailFileManager* manager;
        QString path;
        QString own, def;
    };
    // The default command helps only a path that has an entry. Without a manager or for an unknown
    // path even "view %s" stays unused, and with an entry both commands must be empty to count as
    // undefined.
    const std::vector<Case> cases = {
        {"no manager", nullptr, "", "", "view %s"},
        {"path of no entry", &manager_, home_.file("logs/other.log"), "", "view %s"},
        {"own and default empty", &manager_, home_.file("logs/a.log"), "", ""},
    };
    for (const Case& c : cases) {
        w_.FManager = c.manager;
        manager_.SetFileName(c.path);
        entry->UserCmd = c.own;
        manager_.List.Def->UserCmd = c.def;
        openMenu();
        EXPECT_EQ(w_.OpenWithUser->text(), "User CMD not defined") << c.what;
        EXPECT_FALSE(w_.ActionOpenwithUser->isEnabled()) << c.what;
        // Calls the slot directly, because the disabled action would not pass a trigger on.
        w_.ActionOpenwithUserExecute();
        EXPECT_TRUE(starts_.empty()) << c.what;
    }
}

TEST_F(UserCommandTest, CaptionIsTheFormattedCommandOfTheEntryElseOfTheDefaults)
{
    const QString path = home_.file("logs/a&b.log");
    TTailFile* entry = manager_.List.AddFile(path, "");
    manager_.SetFileName(path);
    manager_.List.Def->UserCmd = "less %s";
    openMenu();
    // A single & in a menu caption marks the shortcut letter, so it is doubled to be shown as
    // itself.
    EXPECT_EQ(w_.OpenWithUser->text(), "less " + home_.file("logs/a&&b.log"));
    EXPECT_TRUE(w_.ActionOpenwithUser->isEnabled());

    entry->UserCmd = "view %d";
    openMenu();
    // The entry's own command wins over the default. Its pattern is unfit for a file name, but the
    // action stays enabled and the error is told only on running.
    EXPECT_EQ(w_.OpenWithUser->text(), "view %d") << "a refused pattern shows as it stands";
    EXPECT_TRUE(w_.ActionOpenwithUser->isEnabled());
}

TEST_F(UserCommandTest, RunsOnTheNewestFileOfAWildcardPathAsOneArgument)
{
    logFile("app 1.log");
    manager_.List.AddFile(home_.file("logs/app *.log"), "")->UserCmd = "\"/opt/log view/lv\" -f %s";
    manager_.SetFileName(home_.file("logs/app *.log"));
    w_.LabelFn->setText(home_.file("logs/app 1.log"));
    // Written after the label was set to the first file, so the label is out of date. The command
    // must look up the wildcard again and take the newer file.
    logFile("app 2.log");
    openMenu();
    EXPECT_EQ(w_.OpenWithUser->text(), "\"/opt/log view/lv\" -f " + home_.file("logs/app 2.log"));
    w_.ActionOpenwithUser->trigger();
    ASSERT_EQ(starts_.size(), 1u);
    // The quotes hold the program path together across its blank and are not part of it.
    EXPECT_EQ(starts_[0].program, "/opt/log view/lv");
    // The file name has a blank too but stays one argument, since it is filled in after the
    // command has been split.
    EXPECT_EQ(starts_[0].arguments, QStringList({"-f", home_.file("logs/app 2.log")}));
}

TEST_F(UserCommandTest, RelativeWildcardPathGivesTheProgramAnAbsolutePath)
{
    logFile("-n.log");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home_.file("logs")));
    // A guard goes back on every way out, also when an assertion ends the test early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    manager_.List.AddFile("*.log", "")->UserCmd = "less %s";
    manager_.SetFileName("*.log");
    openMenu();
    EXPECT_EQ(w_.OpenWithUser->text(), "less " + home_.file("logs/-n.log"));
    w_.ActionOpenwithUser->trigger();
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_EQ(starts_[0].arguments, QStringList({home_.file("logs/-n.log")})) << "never an option";
}

TEST_F(UserCommandTest, FailedStartOrRefusedPatternTellsTheUser)
{
    const QString path = logFile("a.log");
    TTailFile* entry = manager_.List.AddFile(path, "");
    manager_.SetFileName(path);
    for (const bool refused : {false, true}) {
        // Two placeholders are refused before any start, so no request is recorded; one
        // placeholder leads to a single start that fails. The user sees the same message for both.
        entry->UserCmd = refused ? "view %s %s" : "view %s";
        startResult_ = false;
        starts_.clear();
        QString text;
        // Set up before the command runs, because the message box blocks the call below until
        // somebody closes it.
        lupextest::ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        w_.ActionOpenwithUserExecute();
        EXPECT_TRUE(answer.answered()) << refused;
        EXPECT_EQ(text, "Cannot execute user command. Check cmd pathname");
        EXPECT_EQ(starts_.size(), refused ? 0u : 1u);
    }
}

TEST_F(CommandsTest, PingAndTraceRouteRunTheToolOnOneHostInTheTerminal)
{
    select("10.0.0.1");
    w_.Ping1->trigger();
    // The selection takes in the line break behind the name, which must not reach the tool.
    select("log line\ngw-1.example.net\n", "gw-1.example.net\n");
    w_.TraceRT1->trigger();
    ASSERT_EQ(starts_.size(), 2u);
    EXPECT_EQ(starts_[0].program, DesktopApps::terminal());
    EXPECT_EQ(starts_[0].arguments.mid(0, 3), QStringList({"-e", "sh", "-c"}));
    // The count of 4 lets ping end by itself, and the double dash stops the host from being read
    // as an option.
    EXPECT_EQ(consoleTool(0), QStringList({"ping", "-c", "4", "--", "10.0.0.1"}));
    EXPECT_EQ(consoleTool(1), QStringList({"traceroute", "--", "gw-1.example.net"}));

    // A shell character, a leading dash and a blank each rule a text out as a host, so no terminal
    // is opened for them.
    for (const char* bad : {"a;b", "-f", "two words"}) {
        select(bad);
        w_.Ping1Click();
        w_.TraceRT1Click();
    }
    EXPECT_EQ(starts_.size(), 2u);
}

TEST_F(CommandsTest, WebAndMailAddressesOpenOnlyWhenSafe)
{
    select("example.com/status");
    w_.OpenURL1->trigger();
    select("ops@example.com");
    w_.Sendamail1->trigger();
    // Only web addresses pass. Other schemes are refused rather than handed to the desktop, while
    // a text without a scheme, as above, gets http in front.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)"}) {
        select(bad);
        w_.OpenURL1Click();
    }
    // Everything behind the question mark would set further fields of the new e-mail, so such an
    // address is refused as a whole and not shortened.
    select("ops@example.com?attach=/etc/passwd");
    w_.Sendamail1Click();
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0].toString(), "http://example.com/status");
    EXPECT_EQ(opened_[1].toString(), "mailto:ops@example.com");
    EXPECT_TRUE(starts_.empty());
}

TEST_F(CommandsTest, AddToFilterAndAlertTakeTheSelectionAsItIs)
{
    w_.RzComboBoxFilter->setEditText("old filter");
    w_.RzComboBoxAlarm->setEditText("old alarm");
    // A selection of blanks alone changes neither box.
    select("   ");
    w_.Addtofilter1->trigger();
    w_.Addtoalert1->trigger();
    EXPECT_EQ(w_.RzComboBoxFilter->currentText(), "old filter");
    EXPECT_EQ(w_.RzComboBoxAlarm->currentText(), "old alarm");

    select("first\n  error 42\nthird", "  error 42\nthi");
    w_.Addtofilter1->trigger();
    w_.Addtoalert1->trigger();
    // Leading blanks stay, as they are part of what is searched for, and the line break inside the
    // selection arrives as CR LF.
    EXPECT_EQ(w_.RzComboBoxFilter->currentText(), "  error 42\r\nthi");
    EXPECT_EQ(w_.RzComboBoxAlarm->currentText(), "  error 42\r\nthi");
    // Taking over a text does not switch the filter or the alert on; that remains the user's step.
    EXPECT_FALSE(w_.CheckBoxFilter->isChecked());
    EXPECT_FALSE(w_.CheckBoxAlert->isChecked());
    EXPECT_EQ(w_.RzComboBoxFilter->count(), 0) << "no history entry";
    EXPECT_EQ(w_.RzComboBoxAlarm->count(), 0);
}

// A resolver whose lookups answer at once and are recorded.
struct RecordedLookups {
    // Guards the list, since the resolver may ask on a thread of its own while the test reads it.
    std::mutex lock;
    std::vector<std::string> asked;

    TReverseDNS::LookupFunction function()
    {
        return [this](const std::string& address) {
            std::lock_guard guard(lock);
            asked.push_back(address);
            return std::string("gw.example.net");
        };
    }
    std::vector<std::string> seen()
    {
        std::lock_guard guard(lock);
        return asked;
    }
};

TEST_F(CommandsTest, KillLineTogglesAndAsksTheResolverOnlyForAnAddress)
{
    RecordedLookups lookups;
    // Declared after the lookups it calls and before the guard that takes it out of the window, so
    // on leaving the window lets go first and the lookups are destroyed last.
    TReverseDNS resolver(lookups.function());
    TReverseDNS* const own = std::exchange(w_.FReverseDNS, &resolver);
    const auto restore = qScopeGuard([&] { w_.FReverseDNS = own; });
    ASSERT_FALSE(w_.ItemCompactLine->isChecked());

    // The blanks around the address are not part of it; the title and the recorded lookup both
    // show it trimmed.
    select(" 10.1.2.3 ");
    w_.ItemCompactLine->trigger();
    EXPECT_TRUE(w_.ItemCompactLine->isChecked());
    EXPECT_EQ(w_.windowTitle(), "10.1.2.3") << "pending: the address itself";

    QElapsedTimer clock;
    clock.start();
    // The resolver returns the address itself until the name is known, so a changed answer marks
    // the end of the lookup. After 10 s the loop gives up and the title check fails instead of the
    // test hanging.
    while (resolver.GetNameByIP("10.1.2.3") == "10.1.2.3" && clock.elapsed() < 10000)
        QThread::msleep(2);
    w_.ItemCompactLine->trigger();
    EXPECT_FALSE(w_.ItemCompactLine->isChecked());
    // The title is set on each toggle, also on the one that unchecks the item.
    EXPECT_EQ(w_.windowTitle(), "gw.example.net");

    select("host01 refused");
    w_.ItemCompactLine->trigger();
    EXPECT_EQ(w_.windowTitle(), "host01 refused") << "no address: the text itself";
    w_.MemoTail->setPlainText("nothing selected");
    w_.setWindowTitle("Lupex");
    w_.ItemCompactLine->trigger();
    EXPECT_FALSE(w_.ItemCompactLine->isChecked());
    // Without a selection the title is cleared, not left at its earlier text.
    EXPECT_EQ(w_.windowTitle(), "");
    // One entry proves two things: repeated questions for the address were answered from memory,
    // and the text that is no address was never looked up.
    EXPECT_EQ(lookups.seen(), std::vector<std::string>({"10.1.2.3"}));
}

// --- Printing ---

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that is missing or takes more than 30 s gives an empty text, so the caller's
    // comparison fails rather than waits.
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Turns each run of white space, page breaks included, into one blank, so the comparison does not
// depend on where the PDF wraps its lines.
QString simplified(const QString& text)
{
    return QString(text).replace(QRegularExpression("\\s+"), " ").trimmed();
}

class PrintTest : public CommandsTest {
protected:
    PrintTest()
    {
        // Bold at 8 points is set on purpose, so the font listed in the PDF can be traced back to
        // the text area.
        QFont font("DejaVu Sans Mono");
        font.setPointSize(8);
        font.setBold(true);
        w_.MemoTail->setFont(font);
        w_.LabelFn->setText("/srv/app.log");
    }
    // Prints to a PDF file and gives its text, words separated by single blanks.
    std::string printToPdf(bool textSelected, bool printSelection)
    {
        // A new printer for each call leaves no settings or open job from the one before; the
        // output file is replaced each time.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
        PrintMemoOut(w_, printer, textSelected, printSelection, moment_);
        return simplified(runTool("pdftotext", {pdf_, "-"})).toStdString();
    }
    QString heading(bool textSelected) const { return PrintHeading("/srv/app.log", moment_, textSelected); }
    std::string expected(bool textSelected, const QString& body) const
    {
        return simplified(heading(textSelected) + " " + body).toStdString();
    }

    const QString text_ = "first line\nsecond 10.0.0.1\nthird line";
    // A fixed time in UTC keeps the heading the same on every run and in every time zone.
    const QDateTime moment_{QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc()};
    QString pdf_ = home_.file("out.pdf");
};

TEST_F(PrintTest, PdfHoldsHeadingThenTheChosenTextInTheMemoFontWithTheJobTitle)
{
    select(text_, "second 10.0.0.1\nthird");
    EXPECT_EQ(printToPdf(true, true), expected(true, "second 10.0.0.1 third"));
    // The two flags are separate: the whole text is printed, but the heading still says that a
    // selection existed.
    EXPECT_EQ(printToPdf(true, false), expected(true, text_)) << "flag tells a selection was made";
    EXPECT_TRUE(runTool("pdfinfo", {pdf_}).contains(QRegularExpression("Title:\\s+LUPEX /srv/app.log\n")));
    EXPECT_TRUE(runTool("pdffonts", {pdf_}).contains("DejaVuSansMono-Bold"));

    w_.MemoTail->setPlainText(text_);
    EXPECT_EQ(printToPdf(false, false), expected(false, text_));
    EXPECT_TRUE(heading(false).endsWith(", selection=Non)"));
}

TEST_F(PrintTest, DialogOffersTheSelectionOnlyWithOneAndCancelPrintsNothing)
{
    // Should the cancelled dialog print after all, the output would land in this file, where the
    // last check finds it.
    w_.PrintDialog1.Printer()->setOutputFormat(QPrinter::PdfFormat);
    w_.PrintDialog1.Printer()->setOutputFileName(pdf_);
    for (const bool withSelection : {false, true}) {
        if (withSelection)
            select(text_, "second");
        else
            w_.MemoTail->setPlainText(text_);
        // Both start with the wrong answer, so a dialog that never appears fails the checks too.
        bool offersSelection = !withSelection, offersMore = true;
        lupextest::ModalAnswer<QPrintDialog> answer([&](QPrintDialog* dialog) {
            offersSelection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
            offersMore = dialog->testOption(QAbstractPrintDialog::PrintPageRange) ||
                         dialog->testOption(QAbstractPrintDialog::PrintToFile);
            dialog->reject();
        });
        w_.SpeedButtonPrint->click();
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(offersSelection, withSelection);
        EXPECT_FALSE(offersMore);
        EXPECT_FALSE(QFile::exists(pdf_));
    }
}

TEST_F(PrintTest, LongTextRunsOverPagesWithNoLineLostOrCut)
{
    QStringList lines;
    // Numbers of fixed width make each line unique, so a lost, repeated or cut line at a page
    // break changes the compared text.
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("line %1 of the log").arg(i, 4, 10, QChar(u'0'));
    w_.MemoTail->setPlainText(lines.join(u'\n'));
    EXPECT_EQ(printToPdf(false, false), expected(false, lines.join(u' ')));
    const QString info = runTool("pdfinfo", {pdf_});
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    // Three pages or more put at least two page breaks and one full middle page under test.
    EXPECT_GE(pages.captured(1).toInt(), 3);
}

TEST_F(PrintTest, PrinterThatCannotBeOpenedIsReported)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the print job cannot begin and the function has to return
    // false.
    printer.setOutputFileName(home_.file("no such folder/out.pdf"));
    w_.MemoTail->setPlainText(text_);
    EXPECT_FALSE(PrintMemoOut(w_, printer, false, false, moment_));

    // The skip affects only the dialog part; the check above has already run.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a real printer is set up here; the dialog would print on it";
    // Without a printer the accepted dialog leaves nothing to print on.
    QString text;
    // Both answers are set up before the click, because the message box follows the print dialog
    // within the same blocking call. Each one waits for its own kind of dialog.
    lupextest::ModalAnswer<QMessageBox> error([&](QMessageBox* box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    lupextest::ModalAnswer<QPrintDialog> answer([](QPrintDialog* dialog) { dialog->accept(); });
    w_.SpeedButtonPrint->click();
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(error.answered());
    EXPECT_EQ(text, "Cannot print: the printer is not available");
}

} // namespace
