// The tail pass on the window thread: countdown, reads, auto timer, display update, clear request, file
// changes between reads, missing files and read errors, status panes.
#include "TailPassFixture.h"

#include "platform/Utf8.h"
#include "tailwindow/TailRead.h"
#include "tailwindow/TrayIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace {

using lupextest::TailPassFixture;
using namespace std::chrono_literals;

QByteArray numberedLines(int from, int to, const char* word = "line")
{
    QByteArray bytes;
    for (int i = from; i <= to; ++i)
        bytes += word + (" " + QByteArray::number(i)) + "\n";
    return bytes;
}

QString numberedText(int from, int to, const char* word = "line")
{
    return QString::fromLatin1(numberedLines(from, to, word));
}

// Runs the step at the first window message the read on the window thread handles.
void duringTheRead(std::function<void()> step)
{
    // The zero timer fires as soon as messages are handled, so the step has to be queued right
    // before the start or the tick that reads. Messages handled in between would run it too early.
    QTimer::singleShot(0, std::move(step));
}

TEST(TailPass, CountdownWaitsThenReadsAndWaitsAgain)
{
    TailPassFixture f;
    f.startOn("one\n", 5);
    EXPECT_EQ(f.shown(), "one\n");
    EXPECT_EQ(f.state(), "Waiting (5s)");
    f.append("app.log", "two\n");
    // The start leaves a countdown of 5. Four ticks take it to 4, 3, 2 and 1 while the added line
    // stays out of sight, and the fifth tick reads and sets the countdown back to 5.
    for (int left = 4; left >= 1; --left) {
        f.tick();
        EXPECT_EQ(f.state(), QString("Waiting (%1s)").arg(left));
        EXPECT_EQ(f.shown(), "one\n") << "a countdown tick reads nothing";
    }
    f.tick();
    EXPECT_EQ(f.shown(), "one\ntwo\n");
    EXPECT_EQ(f.state(), "Waiting (5s)");
    EXPECT_FALSE(f.w.FBusy);
}

TEST(TailPass, AutoTimerWaitingText)
{
    TailPassFixture f;
    f.startOn("one\n", 12, true);
    EXPECT_EQ(f.state(), "Autowaiting (12s)");
}

TEST(TailPass, BusyWindowLosesTheTick)
{
    TailPassFixture f;
    f.startOn("one\n", 5);
    f.w.FBusy = true;
    // Calls the handler directly because the fixture's tick would wait for the window to become
    // idle, which cannot happen while the flag is held by hand.
    f.w.Timer1Timer();
    EXPECT_EQ(f.w.FCountdown, 5) << "a lost tick neither counts down nor reads";
    f.w.FBusy = false;
    f.tick();
    EXPECT_EQ(f.w.FCountdown, 4);
}

// One read with the auto timer on: the state put in before it, and the one value expected
// afterwards for both the period and the countdown.
struct AutoTimerCase {
    const char* what;
    int rate;
    int period;             // before the read
    int secondsSinceChange; // before the read
    bool fileChanges;
    std::chrono::milliseconds readTakes;
    int expected;
};

TEST(TailPass, AutoTimerAdaptsTheRefreshPeriod)
{
    // An unchanged file lengthens the period by one second when the period is shorter than the
    // quiet time, up to 60: 7 with 30 quiet seconds gives 8, and even a rate of 120 comes down to
    // 60. A changed file brings back the rate, unless the read took longer: 3500 ms gives 4 at a
    // rate of 2, but 10 at a rate of 10.
    const std::vector<AutoTimerCase> cases = {
        {"unchanged, period not shorter than the quiet time", 2, 2, 2, false, 0ms, 2},
        {"unchanged, period shorter than the quiet time", 2, 2, 3, false, 0ms, 3},
        {"unchanged grows by one second only", 2, 7, 30, false, 0ms, 8},
        {"unchanged never beyond 60", 2, 60, 300, false, 0ms, 60},
        {"rate 120 without change for 121 s", 120, 120, 121, false, 0ms, 60},
        {"changed goes back to the rate", 2, 9, 30, true, 0ms, 2},
        {"changed after a slow read", 2, 9, 30, true, 3500ms, 4},
        {"changed after a read slower than the rate", 10, 30, 30, true, 3500ms, 10},
    };
    for (const AutoTimerCase& c : cases) {
        TailPassFixture f;
        f.startOn("one\n", c.rate, true);
        f.w.FRefreshPeriod = c.period;
        // The tick inside readNow moves the clock by one second before the read, so that second is
        // added here. For a quiet time of 3 the last change is set 2 seconds back, and the read
        // then sees exactly 3.
        f.w.FLastChangeTime = f.now + 1s - std::chrono::seconds(c.secondsSinceChange);
        if (c.fileChanges)
            f.append("app.log", "two\n");
        // The read takes no time on the test's clock by itself. Moving the clock while the read
        // handles its messages makes it look slow without a real wait.
        if (c.readTakes > 0ms)
            duringTheRead([&f, &c] { f.now += c.readTakes; });
        f.readNow();
        EXPECT_EQ(f.w.FRefreshPeriod, c.expected) << c.what;
        EXPECT_EQ(f.w.FCountdown, c.expected) << c.what;
    }
}

TEST(TailPass, AutoTimerGrowsWhileTheFileRestsAndResetsOnChange)
{
    TailPassFixture f;
    f.startOn("one\n", 2, true);
    std::vector<int> periods;
    for (int read = 0; read < 5; ++read) {
        // The wait is fetched before the ticks because the read at its end sets a new countdown.
        // The reads come 2, 4, 7, 11 and 16 seconds after the start. At the first one the quiet
        // time equals the period, so the period stays 2; at each later one it is longer, and the
        // period grows by one.
        const int wait = f.w.FCountdown;
        for (int i = 0; i < wait; ++i)
            f.tick();
        periods.push_back(f.w.FRefreshPeriod);
    }
    EXPECT_EQ(periods, (std::vector<int>{2, 3, 4, 5, 6}));
    f.append("app.log", "two\n");
    f.readNow();
    EXPECT_EQ(f.w.FRefreshPeriod, 2);
}

TEST(TailPass, WithoutAutoTimerTheCountdownRestartsAtThePeriod)
{
    TailPassFixture f;
    f.startOn("one\n", 3);
    f.w.FRefreshPeriod = 7;
    // At the read the file has been quiet for 101 seconds, which would lengthen the period to 8
    // with the auto timer on. The 7 also differs from the rate of 3, so a fall back to the rate
    // would show as well.
    f.w.FLastChangeTime = f.now - 100s;
    f.readNow();
    EXPECT_EQ(f.w.FRefreshPeriod, 7);
    EXPECT_EQ(f.w.FCountdown, 7);
}

TEST(TailPass, RefreshReset)
{
    TailPassFixture f;
    f.startOn("one\n", 5);
    f.w.FRefreshPeriod = 33;
    f.w.FCountdown = 40;
    // While tailing, a click on the state pane sets the period back to the rate and lowers a
    // longer countdown to it, here from 40 to 5. A countdown that is already shorter, like the 3
    // below, is left alone, so a click does not delay the next read.
    f.w.RzStatusPanesSTATEClick();
    EXPECT_EQ(f.w.FRefreshPeriod, 5);
    EXPECT_EQ(f.w.FCountdown, 5);
    f.w.FCountdown = 3;
    f.w.RzStatusPanesSTATEClick();
    EXPECT_EQ(f.w.FCountdown, 3);
    f.w.FTailStatus = tsStop;
    f.w.FCountdown = 40;
    f.w.FRefreshPeriod = 33;
    f.w.RzStatusPanesSTATEClick();
    EXPECT_EQ(f.w.FCountdown, 40) << "stopped: nothing changes";
    EXPECT_EQ(f.w.FRefreshPeriod, 33);
}

TEST(TailPass, ReadTickShowsTheResolvedName)
{
    TailPassFixture f;
    // Counts the slash after the folder too, so that the two full paths come out at exactly 80 and
    // 81 characters, on both sides of the hint's limit. The longer one is cut to three dots and
    // its last 77 characters, which makes 80 again.
    const qsizetype folder = f.home.path().size() + 1;
    const QString name80 = f.path(QString(80 - folder, u'a'));
    const QString name81 = f.path(QString(81 - folder - 2, u'b') + "&c");
    ASSERT_EQ(name80.size(), 80);
    f.write(QFileInfo(name80).fileName(), "x\n");
    f.follow(name80);
    f.start();
    EXPECT_EQ(f.w.FCurrentFile, name80);
    EXPECT_EQ(f.w.LabelFn->text(), name80);
    EXPECT_EQ(f.w.RzTrayIcon1->Hint(), name80);
    EXPECT_EQ(f.w.windowIconText(), "Lupex " + name80);
    EXPECT_EQ(f.w.Start1->text(), "Stop " + name80);
    EXPECT_EQ(f.w.RzTrayIcon1->ImageIndex(), 1);

    // No file is written under this name: the window shows the resolved name even when the read
    // finds nothing there.
    f.follow(name81);
    f.readNow();
    EXPECT_EQ(f.w.RzTrayIcon1->Hint(), "..." + name81.right(77));
    EXPECT_EQ(f.w.Start1->text(), "Stop " + QString(name81).replace("&", "&&")) << "& shows as it is";
    EXPECT_EQ(f.w.RzTrayIcon1->ImageIndex(), 2);
    f.readNow();
    f.readNow();
    EXPECT_EQ(f.w.RzTrayIcon1->ImageIndex(), 0) << "the four images in turn";
}

TEST(TailPass, StatusPanes)
{
    TailPassFixture f;
    QByteArray bytes;
    // A line has 5 + 10 + 1 = 16 bytes. One line in four begins with "keep", so the filter leaves
    // 25 of the 100 and drops 75.
    for (int i = 0; i < 100; ++i)
        bytes += (i % 4 == 0 ? "keep " : "drop ") + QByteArray::number(i).rightJustified(10, '0') + "\n";
    f.write("app.log", bytes); // 1600 bytes
    f.follow(f.path("app.log"));
    f.w.CheckBoxFilter->setChecked(true);
    f.w.RzComboBoxFilter->setEditText("keep");
    duringTheRead([&f] { f.now += 16ms; });
    f.start();
    EXPECT_EQ(f.w.RzStatusPaneTime->text(), "T=0.016s");
    EXPECT_TRUE(f.w.RzStatusPaneFile->text().startsWith("File size = 1.6 Kb - File age = "))
        << f.w.RzStatusPaneFile->text().toStdString();
    EXPECT_EQ(f.info(), "Lines read = 100 - Lines filtered = 75");
    // Switched on after the start, so the new-lines start is still 0 and the same 100 lines are
    // read. Only the mark at the end of the pane is new.
    f.manager.List.Def->SetNewlineOnly(true);
    f.readNow();
    EXPECT_EQ(f.info(), "Lines read = 100 - Lines filtered = 75 - [NEWLINES]");
}

// One line, then 6000 blank lines that are not shown: the auto offset moves the 1000-byte block back.
void startOnTrailingBlankLines(TailPassFixture& f)
{
    f.write("app.log", "a line\n" + QByteArray(6000, '\n'));
    f.follow(f.path("app.log"));
    f.w.ItemCompactLine->setChecked(true);
    f.w.CheckBoxAutoOffset->setChecked(true);
    f.w.RzSpinEditBuf->setValue(1000);
    f.start();
}

TEST(TailPass, AutoOffsetShowsTheOffsetRead)
{
    TailPassFixture f;
    startOnTrailingBlankLines(f);
    // The file has 6007 bytes. At offset 5005 the 1000-byte block begins at byte 2, inside "a
    // line", so only the end of that line can be checked. One move less, at 4004, the block would
    // begin at byte 1003 and hold nothing but blank lines.
    EXPECT_TRUE(f.shown().endsWith("line\n"));
    EXPECT_EQ(f.w.RzSpinEditOffset->value(), 5005) << "five moves of a buffer plus one byte";
}

TEST(TailPass, TabStopsAreSentOnlyWhenTheyChange)
{
    TailPassFixture f;
    f.write("app.log", "a\tb\n");
    f.follow(f.path("app.log"));
    f.w.CheckBoxTabs->setChecked(true);
    f.w.RzSpinEditTab->setValue(75);
    f.start();
    EXPECT_EQ(f.w.FTabStop, 75);
    const qreal wide = f.w.MemoTail->tabStopDistance();
    EXPECT_GT(wide, 80);
    f.w.MemoTail->setTabStopDistance(33); // a read without a change of the setting sends nothing
    f.readNow();
    EXPECT_EQ(f.w.MemoTail->tabStopDistance(), 33);
    f.w.CheckBoxTabs->setChecked(false);
    f.readNow();
    EXPECT_EQ(f.w.FTabStop, 0);
    EXPECT_EQ(f.w.MemoTail->tabStopDistance(), 80) << "the default tab stops";
    // Puts the odd width in again: going back to the default is sent once, when the setting
    // changes, and not with each read while the tabs are off.
    f.w.MemoTail->setTabStopDistance(33);
    f.readNow();
    EXPECT_EQ(f.w.MemoTail->tabStopDistance(), 33);
}

// --- Display update ---

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the widget still paints as usual and is merely
        // counted.
        return false;
    }
};

// A shown window with 200 lines, scrolled to the given first line.
struct ShownLog {
    TailPassFixture f;
    explicit ShownLog(int firstLine = -1)
    {
        f.write("app.log", numberedLines(1, 200));
        f.follow(f.path("app.log"));
        f.w.resize(630, 410);
        f.w.show();
        f.start();
        // The default of -1 leaves the view where the first read put it, at the end. The window is
        // already shown and sized at this point, so the scroll range fits the real height.
        if (firstLine >= 0)
            f.w.MemoTail->verticalScrollBar()->setValue(firstLine);
        QCoreApplication::processEvents();
    }
    int firstLine() const { return f.w.MemoTail->FirstVisibleLine(); }
    QScrollBar& bar() const { return *f.w.MemoTail->verticalScrollBar(); }
};

TEST(TailPassDisplay, UnchangedTextChangesNothing)
{
    ShownLog log(50);
    QTextCursor cursor(log.f.w.MemoTail->document());
    cursor.setPosition(10);
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    log.f.w.MemoTail->setTextCursor(cursor);
    // Placing the cursor near the top of the text may scroll the view to it, so the wanted first
    // line is set once more.
    log.bar().setValue(50);
    log.f.tick(); // a countdown tick shows the scroll indicator for the view
    QCoreApplication::processEvents();
    // Counting starts after the events of the tick are handled; otherwise a repaint still due from
    // the scroll indicator would be blamed on the read.
    PaintCounter paints(log.f.w.MemoTail->viewport());
    QSignalSpy changes(log.f.w.MemoTail->document(), &QTextDocument::contentsChanged);
    log.f.readNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(paints.paints, 0) << "an unchanged read repaints nothing";
    EXPECT_EQ(log.firstLine(), 50);
    EXPECT_EQ(log.f.w.MemoTail->textCursor().selectionStart(), 10);
    EXPECT_EQ(log.f.w.MemoTail->textCursor().selectionEnd(), 14);
}

TEST(TailPassDisplay, ScrolledUpKeepsTheTopLine)
{
    ShownLog log(50);
    ASSERT_EQ(log.firstLine(), 50);
    log.f.append("app.log", numberedLines(201, 230));
    log.f.readNow();
    EXPECT_EQ(log.f.shown(), numberedText(1, 230));
    EXPECT_EQ(log.firstLine(), 50);
    EXPECT_TRUE(log.f.w.ImageMiddle->isVisibleTo(&log.f.w));
    EXPECT_FALSE(log.f.w.ImageBottom->isVisibleTo(&log.f.w));
}

TEST(TailPassDisplay, AtTheBottomFollowsTheEnd)
{
    ShownLog log;
    ASSERT_EQ(log.bar().value(), log.bar().maximum()) << "the first read shows the end";
    log.f.append("app.log", numberedLines(201, 230));
    log.f.readNow();
    EXPECT_EQ(log.bar().value(), log.bar().maximum());
    // A first line beyond 200 means that the whole view lies in the 30 added lines, so it has
    // really moved past the old end.
    EXPECT_GT(log.firstLine(), 200);
    EXPECT_TRUE(log.f.w.IsMemoAtBottom());
    EXPECT_TRUE(log.f.w.ImageBottom->isVisibleTo(&log.f.w));
}

TEST(TailPassDisplay, AlwaysScrollJumpsToTheEnd)
{
    ShownLog log(50);
    log.f.param.Rec.AlwaysScroll = true;
    log.f.append("app.log", numberedLines(201, 230));
    log.f.readNow();
    EXPECT_EQ(log.bar().value(), log.bar().maximum());
}

TEST(TailPassDisplay, MouseHeldKeepsTheTextUntilReleased)
{
    ShownLog log;
    log.f.w.CheckBoxAlert->setChecked(true);
    log.f.alerts.hide();
    QWidget* viewport = log.f.w.MemoTail->viewport();
    // A real press is needed besides the flag: a flag without a held button is dropped at the next
    // read, and the text would be replaced.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(20, 20));
    log.f.w.FMouseDown = true; // what the text area's mouse-down handler sets
    log.f.append("app.log", numberedLines(201, 201));
    log.f.readNow();
    EXPECT_EQ(log.f.shown(), numberedText(1, 200));
    EXPECT_TRUE(log.f.alertLines().isEmpty()) << "no file-change alert for a text not replaced";
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, 20));
    log.f.w.FMouseDown = false;
    log.f.readNow();
    EXPECT_EQ(log.f.shown(), numberedText(1, 201));
    EXPECT_EQ(log.f.alertLines().size(), 1);
}

TEST(TailPassDisplay, MouseMarkWithoutAHeldButtonIsDropped)
{
    ShownLog log;
    log.f.w.FMouseDown = true; // a context menu took the release
    log.f.append("app.log", numberedLines(201, 201));
    log.f.readNow();
    EXPECT_EQ(log.f.shown(), numberedText(1, 201));
    EXPECT_FALSE(log.f.w.FMouseDown);
}

TEST(TailPassDisplay, SelectionFoundAgainAtItsLastOccurrence)
{
    TailPassFixture f;
    f.startOn("alpha\nbeta\ngamma\n");
    QTextCursor cursor(f.w.MemoTail->document());
    cursor.setPosition(6);
    cursor.setPosition(15, QTextCursor::KeepAnchor); // "beta\ngamm" across a line break
    f.w.MemoTail->setTextCursor(cursor);
    f.append("app.log", "beta\ngamma\ndelta\n");
    f.readNow();
    const QString text = f.shown();
    EXPECT_EQ(text, "alpha\nbeta\ngamma\nbeta\ngamma\ndelta\n");
    // The text before the second "beta" is 17 characters long, and the selection has 9, which
    // gives 17 to 26. The old place at 6 still holds the same words, so the numbers tell the last
    // occurrence from the first.
    EXPECT_EQ(f.w.MemoTail->textCursor().selectionStart(), 17);
    EXPECT_EQ(f.w.MemoTail->textCursor().selectionEnd(), 26);

    f.write("app.log", "other\n");
    f.readNow();
    EXPECT_FALSE(f.w.MemoTail->textCursor().hasSelection()) << "a selection no longer there is dropped";
}

TEST(TailPassDisplay, ComparesWithTheTextLastPutIn)
{
    TailPassFixture f;
    // Latin-1 no-break spaces: the text area gives them back as blanks.
    f.write("app.log", "caf\xe9\xa0"
                       "au lait\n");
    f.follow(f.path("app.log"));
    f.w.CheckBoxAlert->setChecked(true);
    f.alerts.hide();
    f.start();
    ASSERT_EQ(f.alertLines().size(), 1);
    // If a read compared the file with what the text area gives back, the no-break space would
    // differ each time, and every read would replace the text and alert again.
    QSignalSpy changes(f.w.MemoTail->document(), &QTextDocument::contentsChanged);
    f.readNow();
    f.readNow();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(f.alertLines().size(), 1) << "an unchanged file alerts once";
}

TEST(TailPassDisplay, TextShowsUtf8AndOtherBytes)
{
    TailPassFixture f;
    // The choice is made line by line: the first line is valid UTF-8, while the lone byte in the
    // second is not and is shown as Latin-1. One such line does not change how its neighbours are
    // shown.
    f.startOn("caf\xc3\xa9\nna\xefve\n");
    EXPECT_EQ(f.shown(), QString::fromUtf8("caf\xc3\xa9\n") + QString::fromLatin1("na\xefve\n"));
}

// --- Clear request, file changes between reads ---

TEST(TailPassClear, WithAFilterShowsOnlyLinesAddedAfterTheRead)
{
    TailPassFixture f;
    f.write("app.log", "keep 1\ndrop 1\nkeep 2\ndrop 2\n");
    f.follow(f.path("app.log"));
    f.w.CheckBoxFilter->setChecked(true);
    f.w.RzComboBoxFilter->setEditText("keep");
    f.start();
    EXPECT_EQ(f.shown(), "keep 1\nkeep 2\n");
    f.w.FClearRequested = true;
    f.tick();
    EXPECT_EQ(f.shown(), "keep 1\nkeep 2\n") << "a countdown tick leaves the request pending";
    EXPECT_TRUE(f.w.FClearRequested);
    f.readNow();
    EXPECT_FALSE(f.w.FClearRequested);
    // Four lines of 7 bytes: the read that takes the request moves the new-lines start to the end
    // of what the file held. The emptied view is checked after one more read, which begins at that
    // point.
    EXPECT_EQ(f.w.FNewLinesStart, 28);
    f.readNow();
    EXPECT_EQ(f.shown(), "") << "nothing added: an empty text area, no old line back";
    f.append("app.log", "drop 3\nkeep 3\n");
    f.readNow();
    EXPECT_EQ(f.shown(), "keep 3\n");
}

TEST(TailPassClear, FailedReadKeepsTheRequest)
{
    TailPassFixture f;
    // A fifo is found under its name but is no regular file, so the read ends with an error
    // instead of reporting a missing file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("fifo")).constData(), 0600), 0);
    f.follow(f.path("fifo"));
    f.start();
    f.w.FClearRequested = true;
    f.readNow();
    EXPECT_TRUE(f.w.FClearRequested);
}

TEST(TailPassClear, WhileTheFileIsMissingEmptiesAtOnce)
{
    TailPassFixture f;
    f.follow(f.path("gone.log"));
    f.start();
    ASSERT_FALSE(f.shown().isEmpty());
    f.w.FClearRequested = true;
    f.readNow();
    // With no file there is no size to start new lines from, so the request is carried out in the
    // same read, and that read adds no "not found" line either.
    EXPECT_EQ(f.shown(), "");
    EXPECT_FALSE(f.w.FClearRequested);
}

// Starts on the lines and clears the view: from then on only new lines are shown.
void startAndClear(TailPassFixture& f, const QByteArray& content)
{
    f.startOn(content);
    f.w.FClearRequested = true;
    // The first read takes the request and sets the new-lines start; the second one reads from
    // there and finds nothing.
    f.readNow();
    f.readNow();
    ASSERT_EQ(f.shown(), "");
}

TEST(TailPassNewLines, TruncatedFileIsShownFromItsStart)
{
    TailPassFixture f;
    startAndClear(f, numberedLines(1, 50));
    // The new content has 16 bytes, less than the new-lines start of 391. A file shorter than its
    // start must have been cut, so the start goes back to 0; keeping it would hide the fresh
    // lines.
    f.write("app.log", "fresh 1\nfresh 2\n"); // truncated and written again
    f.readNow();
    EXPECT_EQ(f.shown(), "fresh 1\nfresh 2\n");
    EXPECT_EQ(f.w.FNewLinesStart, 0);
    f.append("app.log", "fresh 3\n");
    f.readNow();
    EXPECT_EQ(f.shown(), "fresh 1\nfresh 2\nfresh 3\n");
}

TEST(TailPassNewLines, FileRotatedUnderTheSameNameShowsItWhole)
{
    TailPassFixture f;
    startAndClear(f, numberedLines(1, 5));
    // Renaming keeps the old file in existence, so the one written next under the same name is a
    // different file and not the old one with new content. At 431 bytes against a start of 35, its
    // size alone would not give that away.
    ASSERT_TRUE(QFile::rename(f.path("app.log"), f.path("app.log.1")));
    f.write("app.log", numberedLines(1, 40, "rotated")); // longer than the new-lines start
    f.readNow();
    EXPECT_EQ(f.shown(), numberedText(1, 40, "rotated"));
    EXPECT_EQ(f.w.FNewLinesStart, 0);
    f.append("app.log", "rotated 41\n");
    f.readNow();
    EXPECT_EQ(f.shown(), numberedText(1, 41, "rotated"));
}

TEST(TailPassNewLines, PathResolvingToAnotherFileShowsItWhole)
{
    TailPassFixture f;
    f.write("app-1.log", numberedLines(1, 50));
    // The pattern resolves to app-1.log while that is the only match, and to app-2.log once that
    // is written, so the file changes although the followed path does not.
    f.follow(f.path("app-*.log"));
    f.start();
    ASSERT_EQ(f.w.FCurrentFile, f.path("app-1.log"));
    f.w.FClearRequested = true;
    f.readNow();
    f.readNow();
    ASSERT_EQ(f.shown(), "");
    f.write("app-2.log", "rotated 1\nrotated 2\n"); // smaller than the new-lines start or not: another file
    // Brings the second file to 491 bytes, beyond the start of 391 taken from the first. Reading
    // on from the old start would show just its last lines.
    f.append("app-2.log", numberedLines(1, 60));
    f.readNow();
    EXPECT_EQ(f.w.FCurrentFile, f.path("app-2.log"));
    EXPECT_EQ(f.shown(), "rotated 1\nrotated 2\n" + numberedText(1, 60));
}

TEST(TailPassNewLines, NewLinesOnlyStartHoldsForTheFileOfTheStart)
{
    TailPassFixture f;
    f.write("a.log", numberedLines(1, 50));
    f.write("b.log", numberedLines(1, 70, "b"));
    f.follow(f.path("a.log"));
    f.start();
    *f.w.FStopFlag = true; // stop, then start on another file with new lines only
    f.follow(f.path("b.log"));
    f.manager.List.Def->SetNewlineOnly(true);
    // The last read was of a.log, so the first read here meets another name. If that counted as a
    // rotation, the start of 341 bytes just taken from b.log would fall back to 0 and its 70 old
    // lines would show.
    f.start();
    EXPECT_EQ(f.shown(), "") << "only lines added after the start";
    f.append("b.log", "b new\n");
    f.readNow();
    EXPECT_EQ(f.shown(), "b new\n");
}

TEST(TailPassNewLines, EachReadHasItsOwnStopFlag)
{
    TailPassFixture f;
    startOnTrailingBlankLines(f);
    const auto first = f.w.FStopFlag;
    *first = true; // a stop raised the flag of that read
    // Back to 0, so that 5005 can only come from the next read moving the offset itself. If that
    // read still used the raised flag, its moves would be cut short.
    f.w.RzSpinEditOffset->setValue(0);
    f.readNow();
    EXPECT_NE(f.w.FStopFlag, first);
    EXPECT_FALSE(*f.w.FStopFlag);
    EXPECT_EQ(f.w.RzSpinEditOffset->value(), 5005) << "the auto offset of the next read is not cut";
}

// --- Text of the lines ---

// The window shows a line as UTF-8 exactly when the expressions take it as UTF-8; any other line is Latin-1
// for both.
TEST(TailReadText, LinesShownAsUtf8AreTheLinesMatchedAsUtf8)
{
    // Covers the borders of valid UTF-8: U+FFFE and U+10FFFF are still valid, while overlong
    // forms, a surrogate, values above U+10FFFF and a cut sequence are not. The string with the
    // nul is given its length of 6, since it would otherwise end after "nul".
    const std::string lines[] = {
        "plain",
        "caf\xc3\xa9",
        "\xef\xbf\xbe nonchar",
        "\xf4\x8f\xbf\xbf",
        "\xf0\x9f\x98\x80",
        "caf\xe9",
        "\xc0\xaf",
        "\xed\xa0\x80",
        "\xe0\x9f\xbf",
        "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80",
        "cut \xc3",
        std::string("nul\0in", 6),
        "\xc3\xa9\xff",
    };
    for (const std::string& line : lines) {
        const QString asUtf8 = QString::fromUtf8(line.data(), qsizetype(line.size()));
        const QString asLatin1 = QString::fromLatin1(line.data(), qsizetype(line.size()));
        // The expected text follows from the validity check itself, so the test fails as soon as
        // the display and the matching disagree about a line.
        EXPECT_EQ(LineText(line), IsValidUtf8(line) ? asUtf8 : asLatin1) << ::testing::PrintToString(line);
    }
}

// --- Missing files and errors ---

TEST(TailPassMissing, OneLinePerReadAndTheRefreshPeriodResets)
{
    TailPassFixture f;
    f.follow(f.path("gone.log"), 5);
    f.w.RzStatusPaneINFO->setText("old");
    f.start();
    EXPECT_TRUE(f.shown().endsWith(" - File " + f.path("gone.log") + " not found now !\n"))
        << f.shown().toStdString();
    // The line ends with a line break, which opens an empty last block: one message gives 2
    // blocks, two messages give 3.
    EXPECT_EQ(f.w.MemoTail->document()->blockCount(), 2);
    EXPECT_EQ(f.info(), "");
    f.w.FRefreshPeriod = 30;
    f.w.FCountdown = 1;
    f.tick();
    EXPECT_EQ(f.w.MemoTail->document()->blockCount(), 3);
    EXPECT_EQ(f.w.FRefreshPeriod, 5) << "the refresh reset";
    f.write("gone.log", "back\n");
    f.readNow();
    EXPECT_EQ(f.shown(), "back\n") << "the next read replaces the lines";
}

TEST(TailPassMissing, DirectoryIsNoFile)
{
    TailPassFixture f;
    // A directory exists under the name and is still reported as missing, unlike a fifo, which
    // gives a read error.
    QDir(f.home.path()).mkdir("logs");
    f.follow(f.path("logs"), 5);
    f.start();
    EXPECT_TRUE(f.shown().endsWith(" - File " + f.path("logs") + " not found now !\n"))
        << f.shown().toStdString();
    EXPECT_EQ(f.info(), "");
    f.w.FRefreshPeriod = 30;
    f.readNow();
    EXPECT_EQ(f.w.FRefreshPeriod, 5) << "the refresh reset";
    EXPECT_EQ(f.w.MemoTail->document()->blockCount(), 3);
}

TEST(TailPassMissing, BlankName)
{
    TailPassFixture f;
    // A name made of blanks counts as no name and gets its own message instead of "not found".
    f.follow("   ");
    f.start();
    EXPECT_TRUE(f.shown().endsWith(" - No filename entered !\n"));
}

TEST(TailPassErrors, ReadErrorShowsExceptionAndTailingGoesOn)
{
    TailPassFixture f;
    f.startOn("one\n", 5);
    // The fifo takes the place of the file under the same name, so the followed path stays valid
    // and only the read fails. The text shown before must survive that, and the countdown must
    // start again.
    QFile::remove(f.path("app.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("app.log")).constData(), 0600), 0);
    f.readNow();
    EXPECT_EQ(f.info(), "Exception : Not a regular file");
    EXPECT_EQ(f.shown(), "one\n") << "nothing of the read is shown";
    EXPECT_EQ(f.state(), "Waiting (5s)");
    EXPECT_FALSE(f.w.FBusy);
    QFile::remove(f.path("app.log"));
    f.write("app.log", "two\n");
    f.readNow();
    EXPECT_EQ(f.shown(), "two\n");
    EXPECT_EQ(f.info(), "Lines read = 1 - Lines filtered = 0");
}

TEST(TailPassErrors, StopDuringTheReadKeepsTheStopText)
{
    TailPassFixture f;
    f.write("app.log", "one\n");
    f.follow(f.path("app.log"), 5);
    // The start sets the status to running itself, so a stop can only be put in while its read
    // handles messages. The text already read is still shown, but the waiting text must not
    // overwrite "STOPPED".
    duringTheRead([&f] {
        f.w.FTailStatus = tsStop; // what a stop does while the read handles its messages
        f.w.RzStatusPanesSTATE->setText("STOPPED");
    });
    f.start();
    EXPECT_EQ(f.state(), "STOPPED");
    EXPECT_EQ(f.shown(), "one\n");
    EXPECT_FALSE(f.w.FBusy);
}

} // namespace
