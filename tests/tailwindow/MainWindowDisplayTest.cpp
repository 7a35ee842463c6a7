// The main window's display routines: field history, text-area colour, scroll and alarm indicators.
#include "tailwindow/fTail.h"

#include "common/TestUtil.h"
#include "tailwindow/WindowControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The items in before are put in one by one, text goes into the edit field, and after is the whole
// list expected once AddComboHistory has run.
struct HistoryCase {
    const char* what;
    QStringList before;
    QString text;
    QStringList after;
};

TEST(AddComboHistory, AddsNewTextsAtTheirSortedPlace)
{
    // The cases separate two comparisons: the place in the list ignores letter case, but only an
    // exactly equal item counts as present. So "Beta" is added next to "beta" and lands after it.
    // Blanks decide only whether the first line is worth keeping; they are not trimmed from what
    // is stored, as " a " shows.
    const std::vector<HistoryCase> cases = {
        {"empty text adds nothing", {"beta"}, "", {"beta"}},
        {"equal item adds nothing", {"alpha", "beta"}, "beta", {"alpha", "beta"}},
        {"letter case counts", {"alpha", "beta"}, "Beta", {"alpha", "beta", "Beta"}},
        {"sorted place in the middle", {"alpha", "gamma"}, "beta", {"alpha", "beta", "gamma"}},
        {"sorted place ignores case", {"Alpha", "gamma"}, "beta", {"Alpha", "beta", "gamma"}},
        {"first place", {"beta"}, "Aardvark", {"Aardvark", "beta"}},
        {"last place", {"alpha"}, "zulu", {"alpha", "zulu"}},
        {"into an empty list", {}, "error.*disk", {"error.*disk"}},
        {"blanks only add nothing", {}, "  ", {}},
        {"a tab only adds nothing", {"a"}, "\t", {"a"}},
        {"blanks around count", {}, " a ", {" a "}},
        {"cut at the first line break", {}, "first\r\nsecond", {"first"}},
        {"a first line of blanks adds nothing", {"a"}, "  \nsecond", {"a"}},
    };
    TFormTail w;
    for (const HistoryCase& c : cases) {
        for (TSortedComboBox* combo : {w.RzComboBoxFilter, w.RzComboBoxAlarm}) {
            // One form serves all cases, so the list left by the case before has to go first.
            combo->clear();
            for (const QString& item : c.before)
                combo->AddSorted(item);
            combo->setEditText(c.text);
            // The spy starts after setEditText, so it counts only changes made by AddComboHistory.
            // A change and a change back would leave the text equal but still be counted.
            QSignalSpy changes(combo, &QComboBox::editTextChanged);
            w.AddComboHistory(combo);
            EXPECT_EQ(combo->Items(), c.after) << c.what;
            EXPECT_EQ(combo->currentText(), c.text) << c.what << ": the field keeps its text";
            EXPECT_EQ(changes.count(), 0) << c.what << ": no change of the field's text";
        }
    }
}

TEST(AddComboHistory, ItemsGivenInAnyOrderStaySorted)
{
    TFormTail w;
    // The mixed capitals matter: ordered by character code, "Omega" would come before "beta".
    for (const char* item : {"zeta", "Alpha", "mu", "beta", "Omega"})
        w.RzComboBoxFilter->AddSorted(item);
    EXPECT_EQ(w.RzComboBoxFilter->Items(), QStringList({"Alpha", "beta", "mu", "Omega", "zeta"}));
    // QComboBox makes the first item put into an empty list the current one, which would fill the
    // edit field; the field has to stay empty here.
    EXPECT_EQ(w.RzComboBoxFilter->currentText(), "");
}

TEST(MemoColor, ByColourCountStatusAndFilter)
{
    struct Case {
        std::uint64_t colors;
        TTailStatus status;
        bool filter;
        QColor expected;
    };
    // The colour count of a 32-bit screen is 2 to the power of 32, one more than a 32-bit integer
    // holds, hence the 64-bit type.
    const std::uint64_t deep = std::uint64_t(1) << 32;
    // The checks apply in order. Below 1000 colours the result is white whatever the rest says,
    // with 999 and 1000 at the border. Then tsStop gives the red tint, filter or not. Otherwise
    // the filter chooses between blue and green, and tsNone without a filter gives the same green
    // as tsStart.
    const std::vector<Case> cases = {
        {256, tsStart, true, {255, 255, 255}},   {999, tsStop, false, {255, 255, 255}},
        {1000, tsStop, true, {255, 240, 240}},   {deep, tsStop, false, {255, 240, 240}},
        {deep, tsStart, true, {240, 240, 255}},  {deep, tsStart, false, {240, 255, 240}},
        {65536, tsNone, false, {240, 255, 240}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoColor(c.colors, c.status, c.filter), c.expected)
            << c.colors << " " << c.status << " " << c.filter;
}

TEST(MemoColor, UpdateMemoColorPaintsTheTextArea)
{
    TFormTail w; // the offscreen screen has 32-bit colour
    // The status is set straight into the field, which repaints nothing, so each step calls
    // UpdateMemoColor itself. The filter box is checked from the start to show that the stopped
    // colour wins over it.
    w.FTailStatus = tsStop;
    w.CheckBoxFilter->setChecked(true);
    w.UpdateMemoColor();
    EXPECT_EQ(w.MemoTail->palette().color(QPalette::Base), QColor(255, 240, 240));
    w.FTailStatus = tsStart;
    w.UpdateMemoColor();
    EXPECT_EQ(w.MemoTail->palette().color(QPalette::Base), QColor(240, 240, 255));
    w.CheckBoxFilter->setChecked(false);
    w.UpdateMemoColor();
    EXPECT_EQ(w.MemoTail->palette().color(QPalette::Base), QColor(240, 255, 240));
}

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // join puts breaks only between lines, so the text has exactly count blocks, numbered from 0,
    // with no empty one at the end.
    return lines.join(u'\n');
}

TEST(ScrollIndicator, ShowsOneMarkOfTwo)
{
    TFormTail w;
    // A child of a hidden window reports isVisible() as false, so the marks can be told apart only
    // after the window is shown.
    w.show();
    w.ShowScrollIndicator(true);
    EXPECT_TRUE(w.ImageBottom->isVisible());
    EXPECT_FALSE(w.ImageMiddle->isVisible());
    w.ShowScrollIndicator(false);
    EXPECT_FALSE(w.ImageBottom->isVisible());
    EXPECT_TRUE(w.ImageMiddle->isVisible());
}

TEST(ScrollIndicator, MemoVisibleLinesCountsWholeLinesInTheView)
{
    TFormTail w;
    w.show();
    w.MemoTail->setPlainText(numberedLines(200));
    // At the top of the text, block number and line in the view are the same, which the checks
    // below rely on.
    w.MemoTail->verticalScrollBar()->setValue(0);
    const int visible = MemoVisibleLines(*w.MemoTail);
    ASSERT_GT(visible, 5);
    const int viewHeight = w.MemoTail->viewport()->height();
    const int margin = int(w.MemoTail->document()->documentMargin());
    // cursorRect is given in viewport coordinates, so the result can be compared with the
    // viewport's height directly.
    auto bottomOf = [&](int line) {
        QTextCursor c(w.MemoTail->document()->findBlockByNumber(line));
        return w.MemoTail->cursorRect(c).bottom();
    };
    EXPECT_LT(bottomOf(visible - 1), viewHeight - margin); // the last counted line fits whole
    EXPECT_GE(bottomOf(visible), viewHeight - margin);     // the next one does not

    // A larger window shows more lines.
    w.resize(w.width(), w.height() + 200);
    EXPECT_GT(MemoVisibleLines(*w.MemoTail), visible + 5);
}

TEST(ScrollIndicator, IsMemoAtBottomFollowsTheView)
{
    TFormTail w;
    w.show();
    w.MemoTail->setPlainText(numberedLines(3));
    EXPECT_TRUE(w.IsMemoAtBottom()) << "a short text is shown whole";

    w.MemoTail->setPlainText(numberedLines(500));
    QScrollBar* bar = w.MemoTail->verticalScrollBar();
    bar->setValue(0);
    EXPECT_FALSE(w.IsMemoAtBottom());
    bar->setValue(bar->maximum() / 2);
    EXPECT_FALSE(w.IsMemoAtBottom());
    // The vertical bar of a QPlainTextEdit counts lines and not pixels, so one step less than the
    // maximum is one line.
    bar->setValue(bar->maximum() - 1);
    EXPECT_FALSE(w.IsMemoAtBottom()) << "one line short of the end";
    bar->setValue(bar->maximum());
    EXPECT_TRUE(w.IsMemoAtBottom());
}

TEST(ScrollIndicator, WrappedPartsCountAsLines)
{
    TFormTail w;
    w.show();
    w.MemoTail->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // One paragraph without a blank can only be broken inside the word. LineCount has to follow
    // the layout, while the document still holds a single block.
    w.MemoTail->setPlainText(QString(3000, u'x'));
    EXPECT_GT(w.MemoTail->LineCount(), 5);
    EXPECT_EQ(w.MemoTail->document()->blockCount(), 1);
}

// The first three inputs are the arguments of AlarmIndicatorShown: the alert switch, the alarm
// expression and the parameters.
struct IndicatorCase {
    const char* what;
    bool alertOn;
    QString alarm;
    TailParamRec settings;
    bool shown;
};

TEST(AlarmIndicator, TruthTable)
{
    lupextest::TempHome home;
    const QString sound = home.file("alert.wav");
    // The file has to exist, but four bytes are enough: the indicator depends on the file being
    // there, not on a playable sound.
    lupextest::writeFile(sound, "RIFF");
    const QString missing = home.file("missing.wav");

    TailParamRec alertSound;
    alertSound.PlayAlertSound = true;
    alertSound.AlertSoundFile = sound;
    // Each variant copies settings that work and spoils one part, so a failing row points at the
    // one condition that was missed.
    TailParamRec alertSoundMissing = alertSound;
    alertSoundMissing.AlertSoundFile = missing;
    TailParamRec alertSoundFolder = alertSound;
    alertSoundFolder.AlertSoundFile = home.path();
    TailParamRec mail;
    mail.SendAlertEmail = true;
    mail.SmtpServer = "127.0.0.1";
    mail.AlertEmail = "ops@example.org";
    TailParamRec mailNoServer = mail;
    mailNoServer.SmtpServer.clear();
    TailParamRec mailNoAddress = mail;
    mailNoAddress.AlertEmail.clear();
    TailParamRec changeSound;
    changeSound.PlayFileChangeSound = true;
    changeSound.FileChangeSoundFile = sound;
    TailParamRec changeSoundMissing = changeSound;
    changeSoundMissing.FileChangeSoundFile = missing;
    TailParamRec soundFileOnly; // files set, switches off
    soundFileOnly.AlertSoundFile = sound;
    soundFileOnly.FileChangeSoundFile = sound;

    // With the switch on, the alarm expression picks the branch. If it is not empty, an alert
    // sound with an existing file or mail with both server and address is needed; if it is empty,
    // only the file-change sound counts. A single blank is not empty, so it turns the file-change
    // sound off and mail on.
    const std::vector<IndicatorCase> cases = {
        {"alert switch off", false, "error", alertSound, false},
        {"alert sound", true, "error", alertSound, true},
        {"alert sound needs an alarm", true, "", alertSound, false},
        {"alert sound file missing", true, "error", alertSoundMissing, false},
        {"alert sound file is a folder", true, "error", alertSoundFolder, false},
        {"mail", true, "error", mail, true},
        {"mail needs an alarm", true, "", mail, false},
        {"mail without server", true, "error", mailNoServer, false},
        {"mail without address", true, "error", mailNoAddress, false},
        {"file-change sound", true, "", changeSound, true},
        {"file-change sound with an alarm", true, "error", changeSound, false},
        {"blank alarm counts as an alarm", true, " ", changeSound, false},
        {"blank alarm with mail", true, " ", mail, true},
        {"file-change sound missing", true, "", changeSoundMissing, false},
        {"switches off", true, "error", soundFileOnly, false},
        {"nothing set", true, "error", {}, false},
    };
    for (const IndicatorCase& c : cases)
        EXPECT_EQ(AlarmIndicatorShown(c.alertOn, c.alarm, c.settings), c.shown) << c.what;

    TFormTail w;
    w.show();
    w.UpdateAlarmIndicator();
    EXPECT_FALSE(w.ImageAlarm->isVisible()) << "without parameters no action is set";
    // The parameters are reached through TailParam and not through the form. Assigning them
    // updates nothing, so the indicator is refreshed by hand below.
    TailParam->Rec = changeSound; // the window's own parameters
    w.CheckBoxAlert->setChecked(true);
    w.UpdateAlarmIndicator();
    EXPECT_TRUE(w.ImageAlarm->isVisible());
    // From here no update is called by hand: the text change alone must do it. The file-change
    // sound counts only while the alarm is empty, so "error" hides the mark and clearing the field
    // brings it back.
    w.RzComboBoxAlarm->setEditText("error");
    EXPECT_FALSE(w.ImageAlarm->isVisible()) << "a change of the alarm expression updates the indicator";
    w.RzComboBoxAlarm->setEditText("");
    EXPECT_TRUE(w.ImageAlarm->isVisible());
}

} // namespace
