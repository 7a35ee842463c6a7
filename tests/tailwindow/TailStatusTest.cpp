// Switching the main window between stopped and tailing, and the handlers that only switch.
#include "tailwindow/fTail.h"

#include "WindowFixture.h"
#include "common/TestUtil.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "tailwindow/TrayIcon.h"
#include "tailwindow/WindowControls.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using lupextest::SaveCounter;
using lupextest::saveEntryList;
using lupextest::TempHome;
using lupextest::writeFile;

// Lines of the text area; a line break ends the last one.
QStringList memoLines(const TFormTail& w)
{
    // An empty text area splits into one empty string, which the next step drops, so it counts as
    // no lines. "a\nb\n" splits into three parts and gives two lines. Just one trailing empty part
    // goes, so a blank line before it still counts.
    QStringList lines = w.MemoTail->toPlainText().split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// An empty area gives an empty string, so a caller's comparison fails with a readable message
// instead of reading past the list.
QString lastMemoLine(const TFormTail& w)
{
    const QStringList lines = memoLines(w);
    return lines.isEmpty() ? QString() : lines.back();
}

// Status, timer, buttons and layout tell the same story.
void expectConsistent(const TFormTail& w, TTailStatus status)
{
    // The checks below are EXPECTs, so one call reports every part that disagrees. isVisibleTo(&w)
    // asks whether a child would show if the window did, which lets tests that never call show()
    // use this function too.
    const bool tailing = status == tsStart;
    EXPECT_EQ(w.FTailStatus, status);
    EXPECT_EQ(w.Timer1->isActive(), tailing);
    EXPECT_EQ(w.RzBitBtnStop->isVisibleTo(&w), tailing);
    EXPECT_EQ(w.RzBitBtnStart->isVisibleTo(&w), !tailing);
    EXPECT_EQ(w.PanelCB->isVisibleTo(&w), tailing);
    EXPECT_EQ(w.EditComboBox->isVisibleTo(&w), !tailing);
    // Stopping moves the button 70 pixels to the right, from 136 to 206 past the panel's left
    // edge. The field's end moves by the same 70, staying one pixel beyond the button's left edge
    // in both states.
    EXPECT_EQ(w.RzBitBtnOpenTree->x(), w.PanelCB->x() + (tailing ? 136 : 206));
    EXPECT_EQ(w.EditComboBox->x() + w.EditComboBox->width(), w.PanelCB->x() + (tailing ? 137 : 207));
    EXPECT_EQ(w.MemoTail->palette().color(QPalette::Base),
              tailing ? QColor(240, 255, 240) : QColor(255, 240, 240));
    if (!tailing) {
        EXPECT_EQ(w.RzStatusPanesSTATE->text(), "STOPPED");
    }
}

class TailStatus : public ::testing::Test {
protected:
    TailStatus()
    {
        QDir().mkpath(home.file("logs"));
        // The content is 14 bytes long: 4 + 4 + 6 with the line breaks. The tests of
        // new-lines-only tailing rely on that number.
        writeFile(logFile, "one\ntwo\nthree\n");
    }

    // Must stay declared before logFile, whose initialiser calls home.file(); members are
    // initialised in order of declaration.
    TempHome home;
    const QString logFile = home.file("logs/app.log");
};

TEST_F(TailStatus, StartCopiesTheEntrySettingsAndTheStopGivesTheEditingLayoutBack)
{
    // The entry is on disk before the window is constructed. Each value is a string here and comes
    // back below as a checked box, a number or a font property.
    saveEntryList([&](TTailFileList& list) {
        TTailFile* e = list.AddFile(logFile, "App");
        e->Killspace = "O";
        e->Killline = "O";
        e->UseTabs = "O";
        e->Wrap = "O";
        e->TabsVal = "12";
        e->Autooffset = "O";
        e->BufferVal = "20000";
        e->RefreshRate = "7";
        e->FontName = "DejaVu Sans Mono";
        e->FontSize = "11";
        e->FontStyleBold = "O";
        e->FontColor = "255"; // red as 0x00BBGGRR
    });
    TFormTail w;
    w.show();
    expectConsistent(w, tsStop);
    // The spaces around the path check that the start trims it: the entry is still found, and the
    // manager, the defaults entry and later the field all hold the bare path.
    w.EditComboBox->setText("  " + logFile + " ");
    w.RzBitBtnStart->click();

    expectConsistent(w, tsStart);
    EXPECT_TRUE(w.CheckBoxCompactSpace->isChecked());
    EXPECT_TRUE(w.ItemCompactLine->isChecked());
    EXPECT_TRUE(w.CheckBoxTabs->isChecked());
    EXPECT_TRUE(w.CheckBoxWrap->isChecked());
    EXPECT_EQ(w.RzSpinEditTab->value(), 12);
    EXPECT_TRUE(w.CheckBoxAutoOffset->isChecked());
    EXPECT_EQ(w.RzSpinEditBuf->value(), 20000);
    EXPECT_EQ(w.FRefreshPeriod, 7);
    EXPECT_EQ(w.MemoTail->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(w.MemoTail->font().pointSize(), 11);
    EXPECT_TRUE(w.MemoTail->font().bold());
    EXPECT_EQ(w.MemoTail->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(w.FManager->FileName(), logFile);
    EXPECT_EQ(w.FManager->List.Def->Path, logFile) << "the last path of the defaults entry";
    // An ASSERT, because the next line dereferences the entry and a failed EXPECT would let the
    // test run on into a null pointer.
    ASSERT_NE(w.FManager->GetCurrent(), nullptr);
    EXPECT_EQ(w.FManager->GetCurrent()->Alias, "App");
    EXPECT_EQ(w.FNewLinesStart, 0);
    // The entry's refresh rate of 7 goes to FRefreshPeriod, while the timer keeps ticking every
    // 1000 ms.
    EXPECT_EQ(w.Timer1->interval(), 1000);

    w.RzBitBtnStop->click();
    expectConsistent(w, tsStop);
    EXPECT_EQ(w.EditComboBox->text(), logFile) << "the trimmed path of the last start";
    EXPECT_EQ(w.Start1->text(), "App - " + logFile);
}

TEST_F(TailStatus, AskingForTheStatusTheWindowHasChangesNothing)
{
    TFormTail w;
    // A marker text: if the request did the work of a switch, the pane would get its status text
    // and lose the marker.
    w.RzStatusPanesSTATE->setText("untouched");
    w.SetTailStatus(tsStop);
    EXPECT_EQ(w.RzStatusPanesSTATE->text(), "untouched");

    w.EditComboBox->setText(logFile);
    w.SetTailStatus(tsStart);
    w.RzStatusPanesSTATE->setText("untouched");
    // A second marker, set while tailing. A repeated start that applied settings again could
    // replace the 3000, as the first start is free to do with what the controls held before it.
    w.RzSpinEditBuf->setValue(3000);
    w.SetTailStatus(tsStart);
    EXPECT_EQ(w.RzStatusPanesSTATE->text(), "untouched");
    EXPECT_EQ(w.RzSpinEditBuf->value(), 3000);
}

TEST_F(TailStatus, BlankFileNameWritesALineAndStaysStopped)
{
    TFormTail w;
    for (const QString& blank : {QString(), QString("   "), QString("\t ")}) {
        w.EditComboBox->setText(blank);
        w.RzBitBtnStart->click();
        EXPECT_TRUE(lastMemoLine(w).endsWith(" - No filename entered !")) << lastMemoLine(w).toStdString();
        // The line has to be longer than the fixed message, which proves that something stands in
        // front of it without depending on the clock.
        EXPECT_GT(lastMemoLine(w).size(), QString(" - No filename entered !").size())
            << "date and time first";
        expectConsistent(w, tsStop);
    }
    // One line for each of the three attempts, so a refused start neither clears the area nor
    // writes twice.
    EXPECT_EQ(memoLines(w).size(), 3);
}

TEST_F(TailStatus, NewLinesOnlyStartsAtTheSizeOfTheFile)
{
    saveEntryList([&](TTailFileList& list) { list.AddFile(logFile, "")->NewlineOnly = "O"; });
    TFormTail w;
    w.EditComboBox->setText(logFile);
    w.SetTailStatus(tsStart);
    // The size of the file in bytes when tailing starts, line breaks included.
    EXPECT_EQ(w.FNewLinesStart, 14);
}

TEST_F(TailStatus, OffsetResumesOnTheSameFileOnly)
{
    const QString pattern = home.file("logs/*.log");
    saveEntryList([&](TTailFileList& list) {
        list.Def->Autooffset = "N"; // the read would set the offset control
        list.AddFile(logFile, "");
        list.AddFile(pattern, "");
    });
    TFormTail w;
    struct Case {
        const char* what;
        QString path;
        std::function<void()> between;
        int expected;
    };
    const Case cases[] = {
        {"same file", logFile, [] {}, 4096},
        {"the wildcard resolves to the same file", pattern, [] {}, 4096},
        {"the wildcard now resolves to another file", pattern,
         [&] { writeFile(home.file("logs/zz.log"), "new\n"); }, 0},
    };
    // One window serves all the cases, so each one begins with the stop file and offset that the
    // case before left behind.
    for (const Case& c : cases) {
        w.EditComboBox->setText(c.path);
        w.SetTailStatus(tsStart);
        w.WaitForTailPass(); // the first read's auto offset is applied before the user's value
        w.RzSpinEditOffset->setValue(4096);
        w.SetTailStatus(tsStop);
        EXPECT_EQ(w.FStopOffset, 4096) << c.what;
        // Runs while the window is stopped, so only the second start can see the change. In the
        // last case the pattern gave app.log before the stop and gives zz.log now; the files
        // differ, and the offset begins at 0 instead of 4096.
        c.between();
        w.SetTailStatus(tsStart);
        EXPECT_EQ(w.RzSpinEditOffset->value(), c.expected) << c.what;
        // In the last case this stop records zz.log with offset 0, the pair that the checks after
        // the loop expect to find unchanged.
        w.SetTailStatus(tsStop);
    }
    EXPECT_EQ(w.FStopFile, home.file("logs/zz.log"));

    // A path without an entry records nothing: the values of the last stop with an entry stay.
    w.EditComboBox->setText(home.file("logs/other.log"));
    w.SetTailStatus(tsStart);
    // A value that differs from the recorded 0, so a stop that wrongly stored it would show up in
    // FStopOffset.
    w.RzSpinEditOffset->setValue(777);
    w.SetTailStatus(tsStop);
    EXPECT_EQ(w.FStopOffset, 0);
    EXPECT_EQ(w.FStopFile, home.file("logs/zz.log"));
}

TEST_F(TailStatus, ChangedWindowSizeReloadsAndSavesTheListOnceAndTheSameSizeNeither)
{
    saveEntryList([&](TTailFileList& list) { list.AddFile(logFile, "stored alias"); });
    TFormTail w;
    // Created after the list was written and the window built, since the watch reports only what
    // happens from now on. The count is a running total: it has to reach 1 below and then stay
    // there.
    SaveCounter saves(GetIniFileName());
    w.EditComboBox->setText(logFile);

    w.SetTailStatus(tsStart);
    // Changed in memory only. Reading the list again brings back "stored alias", so the alias
    // tells whether a reload took place.
    w.FManager->GetCurrent()->Alias = "unsaved alias";
    w.SetOuterSize({700, 450});
    w.SetTailStatus(tsStop);
    EXPECT_EQ(saves.count(), 1);
    // The entry is fetched anew after the stop, because a reload may have replaced the object that
    // was current before.
    ASSERT_NE(w.FManager->GetCurrent(), nullptr);
    EXPECT_EQ(w.FManager->GetCurrent()->Alias, "stored alias") << "the list was read again";
    EXPECT_EQ(w.FManager->GetCurrent()->GetWindowWidth(), 700);
    EXPECT_EQ(w.FManager->GetCurrent()->GetWindowHeight(), 450);
    {
        // A separate list read from disk, which shows that the size was saved and not merely set
        // in the window's own copy.
        TTailFileList stored;
        stored.Load();
        EXPECT_EQ(stored.RItems(0)->WindowWidth, "700");
        EXPECT_EQ(stored.RItems(0)->WindowHeight, "450");
    }

    // The same size again, with or without the keep-size flag: no reload, no save.
    for (const char* keep : {"N", "O"}) {
        // Set in memory only, which is enough because no reload is expected here. With "O" the
        // start applies the stored 700 x 450, which is the size the window already has.
        w.FManager->GetCurrent()->KeepWindowSize = keep;
        w.SetTailStatus(tsStart);
        EXPECT_EQ(w.OuterSize(), QSize(700, 450)) << keep;
        w.FManager->GetCurrent()->Alias = "unsaved alias";
        w.SetTailStatus(tsStop);
        EXPECT_EQ(saves.count(), 1) << keep;
        EXPECT_EQ(w.FManager->GetCurrent()->Alias, "unsaved alias") << keep;
    }
}

TEST_F(TailStatus, KeptWindowSizeIsApplied)
{
    const QString other = home.file("logs/other.log");
    saveEntryList([&](TTailFileList& list) {
        TTailFile* sized = list.AddFile(logFile, "");
        sized->KeepWindowSize = "O";
        sized->WindowWidth = "800";
        sized->WindowHeight = "500";
        list.AddFile(other, "")->KeepWindowSize = "O"; // no size stored
    });
    TFormTail w;
    w.show();
    w.EditComboBox->setText(logFile);
    w.SetTailStatus(tsStart);
    EXPECT_EQ(w.OuterSize(), QSize(800, 500));
    w.SetTailStatus(tsStop);
    w.EditComboBox->setText(other);
    w.SetTailStatus(tsStart);
    // An entry that keeps its size but has none stored gets the minimum size, not the 800 x 500
    // left over from the file before.
    EXPECT_EQ(w.OuterSize(), QSize(TFormTail::kMinOuterWidth, TFormTail::kMinOuterHeight));
}

TEST_F(TailStatus, StartFromTheTrayDuringTheStopsWaitEndsTailing)
{
    TFormTail w;
    w.show();
    ASSERT_TRUE(TailParam->Rec.UseThread);
    w.EditComboBox->setText(logFile);
    // A tick still busy when tailing starts: the start's tick does nothing, and the stop waits for it.
    w.FBusy = true;
    w.SetTailStatus(tsStart);
    bool clickedWhileWaiting = false;
    // Posts itself again until the pane reads STOPPING. It runs only when events are handled, so
    // it finds that text from inside the stop's own wait. The function refers to itself by
    // reference and therefore has to outlive the pending shots.
    std::function<void()> clickWhileWaiting = [&] {
        if (w.RzStatusPanesSTATE->text() != "STOPPING") {
            QTimer::singleShot(0, &w, clickWhileWaiting);
            return;
        }
        // Records that the click really came in the middle: the status is already stopped while
        // the tick is still busy.
        clickedWhileWaiting = w.FBusy && w.FTailStatus == tsStop;
        w.Start1Click();
        // The busy flag is cleared by a later event, not here, so the click returns while the stop
        // is still waiting. The stop then finishes, and the start requested meanwhile has the last
        // word.
        QTimer::singleShot(0, &w, [&] { w.FBusy = false; }); // the busy tick ends
    };
    QTimer::singleShot(0, &w, clickWhileWaiting);
    w.SetTailStatus(tsStop);
    EXPECT_TRUE(clickedWhileWaiting);
    expectConsistent(w, tsStart);
}

TEST_F(TailStatus, StopDuringTheStartEndsStopped)
{
    TFormTail w;
    w.show();
    w.EditComboBox->setText(logFile);
    // The click arrives while the start handles its events.
    QTimer::singleShot(0, &w, [&] { w.RzBitBtnStopClick(); });
    w.SetTailStatus(tsStart);
    expectConsistent(w, tsStop);
    EXPECT_EQ(w.EditComboBox->text(), logFile);
}

// Runs the action as soon as an event finds the window reading; ran tells whether it did.
void actOnceReading(TFormTail& w, std::function<void()> action, bool& ran)
{
    // Not reading yet: look again at the next round of events. The window is the timer's context
    // object, so a pending look is dropped when the window is destroyed. The flag is held by
    // reference and has to live as long as the looks go on.
    if (!w.FBusy) {
        QTimer::singleShot(0, &w, [&w, action, &ran] { actOnceReading(w, action, ran); });
        return;
    }
    ran = true;
    action();
}

TEST_F(TailStatus, StopDuringTheFirstReadOnTheWindowThreadEndsStopped)
{
    TFormTail w;
    w.show();
    // With the read on the window's thread, the click can arrive only if the read itself handles
    // events; clickedDuringRead proves that it did.
    TailParam->Rec.UseThread = false;
    w.EditComboBox->setText(logFile);
    bool clickedDuringRead = false;
    QTimer::singleShot(0, &w, [&] {
        actOnceReading(
            w, [&] { w.RzBitBtnStop->click(); }, clickedDuringRead);
    });
    w.SetTailStatus(tsStart);
    EXPECT_TRUE(clickedDuringRead);
    expectConsistent(w, tsStop);
    EXPECT_FALSE(w.FBusy);
}

TEST_F(TailStatus, StopWaitsForTheWorkersResults)
{
    TFormTail w;
    w.show();
    ASSERT_TRUE(TailParam->Rec.UseThread);
    w.EditComboBox->setText(logFile);
    w.SetTailStatus(tsStart);
    // No events are handled between the start and this check, so the first read is still open and
    // the stop below really has something to wait for.
    ASSERT_TRUE(w.FBusy) << "the worker hands its results over only through the window's events";
    w.SetTailStatus(tsStop);
    EXPECT_FALSE(w.FBusy);
    EXPECT_TRUE(w.MemoTail->toPlainText().contains("three"))
        << "the first read was shown before the stop ended";
    expectConsistent(w, tsStop);
}

TEST_F(TailStatus, TrayItemSwitchesWhateverItsCaption)
{
    TFormTail w;
    w.EditComboBox->setText(logFile);
    // The captions say the opposite of what happens: the item starts under "Stop something" and
    // stops under "Start", so the action must follow the status and not the text.
    w.Start1->setText("Stop something");
    w.Start1->trigger();
    EXPECT_EQ(w.FTailStatus, tsStart);
    w.Start1->setText("Start");
    w.Start1->trigger();
    EXPECT_EQ(w.FTailStatus, tsStop);
}

TEST_F(TailStatus, WithoutATrayHidingMinimisesAndShowingRestores)
{
    TFormTail w;
    w.show();
    ASSERT_TRUE(w.RzTrayIcon1->Enabled());
    w.Hide1->trigger();
    EXPECT_TRUE(w.isVisible()) << "no tray to come back from: the window stays on the taskbar";
    EXPECT_TRUE(w.isMinimized());
    w.ShowLupex1->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
}

TEST_F(TailStatus, QuitClosesTheWindowAndStopsTailing)
{
    {
        TFormTail w;
        w.show();
        w.EditComboBox->setText(logFile);
        w.SetTailStatus(tsStart);
        // The spy counts emissions from here on; quitting must close the window exactly once, even
        // while tailing.
        QSignalSpy closed(&w, &TFormTail::closed);
        w.QuitLupex1->trigger();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(w.FTailStatus, tsStop);
        EXPECT_FALSE(w.Timer1->isActive());
    }
    // From the tray, with the window hidden there (one main window at a time).
    TFormTail hidden;
    hidden.show();
    // Hidden without being closed, so quitting has to emit closed although there is no visible
    // window left to close.
    hidden.hide();
    QSignalSpy hiddenClosed(&hidden, &TFormTail::closed);
    hidden.QuitLupex1->trigger();
    EXPECT_EQ(hiddenClosed.count(), 1);
}

// Qt delivers a drop only during a real drag; the window's drop handler gets the event here directly.
class DropTarget : public TFormTail {
public:
    using TFormTail::dropEvent;
};

void dropFiles(DropTarget& w, const QStringList& paths)
{
    // The event only points to this data, which lives until the function returns; the handler has
    // to take what it needs during the call.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    w.dropEvent(&drop);
}

TEST_F(TailStatus, DroppedFilesStopAndWaitInTheField)
{
    DropTarget w;
    w.show();
    EXPECT_TRUE(w.acceptDrops());
    w.EditComboBox->setText(logFile);
    w.SetTailStatus(tsStart);
    // Of several files the first one goes into the field; the others are ignored.
    dropFiles(w, {home.file("a.log"), home.file("b.log"), home.file("c.log")});
    expectConsistent(w, tsStop);
    EXPECT_EQ(w.EditComboBox->text(), home.file("a.log"));

    // 506 characters in all, so any shorter limit on the path would show.
    const QString longPath = "/" + QString(300, u'x') + "/" + QString(200, u'y') + ".log";
    dropFiles(w, {longPath});
    EXPECT_EQ(w.EditComboBox->text(), longPath) << "taken whole";
    // A drop without files leaves the field as it was.
    dropFiles(w, {});
    EXPECT_EQ(w.EditComboBox->text(), longPath);
}

// The drop comes while the start's first read runs, on the window's thread or on a worker.
TEST_F(TailStatus, FileDroppedDuringTheFirstReadWaitsInTheField)
{
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "worker" : "window thread");
        DropTarget w;
        w.show();
        TailParam->Rec.UseThread = threaded;
        w.EditComboBox->setText(logFile);
        const QString dropped = home.file("dropped.log");
        bool droppedDuringRead = false;
        QTimer::singleShot(0, &w, [&] {
            actOnceReading(
                w, [&] { dropFiles(w, {dropped}); }, droppedDuringRead);
        });
        w.SetTailStatus(tsStart);
        // On the window's thread the read is over when the start returns. A worker's read may
        // still be open, and its results arrive only through events, so the pass is awaited before
        // the checks.
        if (w.FBusy)
            w.WaitForTailPass();
        ASSERT_TRUE(droppedDuringRead);
        expectConsistent(w, tsStop);
        EXPECT_EQ(w.EditComboBox->text(), dropped);
        // Tails the dropped path once, so that the stop writes this path back into the field and
        // not the one from the first start.
        w.SetTailStatus(tsStart);
        w.SetTailStatus(tsStop);
        EXPECT_EQ(w.EditComboBox->text(), dropped) << "a later stop shows the path that was tailed";
    }
}

TEST_F(TailStatus, AlwaysOnTopRestartsTailingWithTheEntrySettingsAndKeepsTakingDrops)
{
    saveEntryList([&](TTailFileList& list) {
        TTailFile* e = list.AddFile(logFile, "");
        e->Killspace = "O";
        e->NewlineOnly = "O";
    });
    DropTarget w;
    w.show();
    w.EditComboBox->setText(logFile);
    w.SetTailStatus(tsStart);
    ASSERT_EQ(w.FNewLinesStart, 14);
    // Now differs from the entry's "O", so a box that is checked again later shows that the
    // restart applied the entry.
    w.CheckBoxCompactSpace->setChecked(false);
    // Adds "four" and its line break, 5 bytes, so a start position taken anew is 19 instead of 14.
    writeFile(logFile, "one\ntwo\nthree\nfour\n");

    // Qt hides a window whose flags change, so the handler has to show it again; the visibility
    // check below depends on that.
    w.CheckBox_Top->setChecked(true);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.isVisible());
    expectConsistent(w, tsStart);
    EXPECT_TRUE(w.CheckBoxCompactSpace->isChecked()) << "the entry's settings again";
    EXPECT_EQ(w.FNewLinesStart, 19) << "the new-lines start taken again";
    EXPECT_EQ(TailParam->Rec.AlwaysOnTop, false) << "the parameter stays as it was";

    w.CheckBox_Top->setChecked(false);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    expectConsistent(w, tsStart);
    // Checked after two changes of the window flags, and then with a real call of the drop
    // handler, which must still stop tailing and fill the field.
    EXPECT_TRUE(w.acceptDrops());
    dropFiles(w, {home.file("dropped.log")});
    EXPECT_EQ(w.EditComboBox->text(), home.file("dropped.log"));
    expectConsistent(w, tsStop);
}

} // namespace
