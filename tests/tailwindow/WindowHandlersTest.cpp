// The window's own handlers: filter switch and inversion, wrap, reverse DNS pane, Clear, the text area's
// mouse and the file-name panel's text layout.
#include "tailwindow/fTail.h"

#include "common/TestUtil.h"
#include "model/uList.h"
#include "support/X95.h"
#include "tailwindow/FileNamePanel.h"
#include "tailwindow/WindowControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

QString numberedLines(int count, int width = 10)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1 ").arg(i) + QString(width, u'x');
    return lines.join(u'\n');
}

// The handlers run inside the setter calls, so the offset can be checked right after the change
// without processing events.
TEST(FilterSwitch, AutoOffsetSetsTheOffsetToZero)
{
    TFormTail w;
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The order matters: "filter off" is a real toggle only because "filter on" ran just before
    // it. The box ends unticked, so the pass with auto offset off starts from the same state.
    const std::vector<Change> changes = {
        {"filter on", [&] { w.CheckBoxFilter->setChecked(true); }},
        {"filter off", [&] { w.CheckBoxFilter->setChecked(false); }},
        {"filter text typed", [&] { w.RzComboBoxFilter->setEditText("error"); }},
    };
    for (bool autoOffset : {true, false})
        for (const Change& c : changes) {
            w.CheckBoxAutoOffset->setChecked(autoOffset);
            // Starting from 4096 makes both outcomes visible: a reset shows as 0, and an untouched
            // offset still reads 4096.
            w.RzSpinEditOffset->setValue(4096);
            c.make();
            EXPECT_EQ(w.RzSpinEditOffset->value(), autoOffset ? 0 : 4096) << c.what << " auto " << autoOffset;
        }
}

// The expression enters the drop-down list when the box goes from unticked to ticked, not while it
// is being typed. The same list of one item is therefore expected after each later step.
TEST(FilterSwitch, SwitchingOnRecordsTheExpression)
{
    TFormTail w;
    w.RzComboBoxFilter->setEditText("disk.*full");
    w.CheckBoxFilter->setChecked(true);
    EXPECT_EQ(w.RzComboBoxFilter->Items(), QStringList({"disk.*full"}));
    w.CheckBoxFilter->setChecked(false);
    w.RzComboBoxFilter->setEditText("other");
    w.CheckBoxFilter->setChecked(false);
    EXPECT_EQ(w.RzComboBoxFilter->Items(), QStringList({"disk.*full"})) << "switching off records nothing";
    w.RzComboBoxFilter->setEditText("");
    w.CheckBoxFilter->setChecked(true);
    EXPECT_EQ(w.RzComboBoxFilter->Items(), QStringList({"disk.*full"})) << "an empty expression adds nothing";
}

TEST(FilterSwitch, RecoloursTheTextAreaOnlyWhileTheTimerRuns)
{
    TFormTail w;
    w.FTailStatus = tsStart;
    // Sets the colour for a running tail without a filter, which gives the baseline for the
    // comparison below.
    w.UpdateMemoColor();
    const QColor unfiltered = w.MemoTail->palette().color(QPalette::Base);
    w.CheckBoxFilter->setChecked(true);
    EXPECT_EQ(w.MemoTail->palette().color(QPalette::Base), unfiltered) << "timer off: colour kept";
    // The box has to be unticked first, otherwise the next setChecked(true) would change nothing
    // and no handler would run.
    w.CheckBoxFilter->setChecked(false);
    w.Timer1->start();
    w.CheckBoxFilter->setChecked(true);
    // No events are processed between start and stop, so the timer never fires. The new colour can
    // only come from the check box handler, which saw the timer active.
    w.Timer1->stop();
    EXPECT_EQ(w.MemoTail->palette().color(QPalette::Base), QColor(240, 240, 255));
}

// Only the release is sent, so the toggle hangs on that and not on the press. Over the four
// releases the state goes on, off, on, off, which lets the left button be seen switching in both
// directions.
TEST(FilterInversion, AnyButtonTogglesTheInversionAndItsColours)
{
    TFormTail w;
    const QPalette system = QApplication::palette();
    ASSERT_FALSE(w.FFilterInverted);
    bool inverted = false;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
        QTest::mouseRelease(w.RzLabelFilter, button);
        inverted = !inverted;
        ASSERT_EQ(w.FFilterInverted, inverted) << button;
        const QPalette p = w.RzLabelFilter->palette();
        if (inverted) {
            EXPECT_EQ(p.color(QPalette::Window), system.color(QPalette::Highlight));
            EXPECT_EQ(p.color(QPalette::WindowText), QColor(Qt::white));
            EXPECT_FALSE(w.RzLabelFilter->HotTrack());
        } else {
            EXPECT_EQ(p.color(QPalette::Window), PanelColor());
            EXPECT_EQ(p.color(QPalette::WindowText), system.color(QPalette::WindowText));
            EXPECT_TRUE(w.RzLabelFilter->HotTrack());
            EXPECT_EQ(w.RzLabelFilter->HotTrackColor(), system.color(QPalette::Highlight));
        }
    }
}

TEST(RefreshReset, FilterLabelAndReverseDNSBoxBringTheNextReadWithinTheRate)
{
    TFormTail w;
    // The rate is held as text; the handlers must turn "7" into the number 7 expected below.
    w.FManager->List.Def->RefreshRate = "7";
    struct Trigger {
        const char* what;
        std::function<void()> fire;
    };
    // Both triggers are toggles, so they have an effect on every call, whatever state the previous
    // round left behind.
    const std::vector<Trigger> triggers = {
        {"filter label", [&] { QTest::mouseRelease(w.RzLabelFilter, Qt::RightButton); }},
        {"reverse-DNS box", [&] { w.CheckBoxReverseDNS->toggle(); }},
    };
    for (const Trigger& t : triggers)
        for (TTailStatus status : {tsStart, tsStop}) {
            w.FTailStatus = status;
            // Both values lie above the rate of 7. A running tail has the countdown and the period
            // cut to 7, while a stopped one keeps 50 and 300.
            w.FCountdown = 50;
            w.FRefreshPeriod = 300;
            t.fire();
            EXPECT_EQ(w.FCountdown, status == tsStart ? 7 : 50) << t.what;
            EXPECT_EQ(w.FRefreshPeriod, status == tsStart ? 7 : 300) << t.what;
        }
    w.FTailStatus = tsStop;
}

TEST(WordWrap, EitherWayTheViewMovesToTheLastLine)
{
    TFormTail w;
    w.show();
    // 400 long lines overflow the view, so scroll value 0 is not the bottom. Without that the
    // check after the switch would prove nothing.
    w.MemoTail->setPlainText(numberedLines(400, 150));
    for (bool wrap : {true, false, true}) {
        w.MemoTail->verticalScrollBar()->setValue(0);
        ASSERT_FALSE(w.IsMemoAtBottom());
        w.CheckBoxWrap->setChecked(wrap);
        EXPECT_TRUE(w.IsMemoAtBottom()) << "wrap " << wrap;
        // Were updates left disabled after the switch, the text area would no longer repaint.
        EXPECT_TRUE(w.MemoTail->updatesEnabled());
        EXPECT_EQ(w.MemoTail->lineWrapMode(), wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        EXPECT_EQ(w.MemoTail->horizontalScrollBarPolicy(),
                  wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(w.MemoTail->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The indicator is 16 pixels wide, so its right edge ends 36 - 16 = 20 pixels from the
        // panel's edge when wrapping and 18 - 16 = 2 pixels when not.
        const int fromRight = wrap ? 36 : 18;
        EXPECT_EQ(w.RzPanel3->geometry(), QRect(w.RzPanel2->width() - fromRight, 285, 16, 16)) << wrap;
    }
}

TEST(WordWrap, TheIndicatorKeepsItsDistanceFromTheRightEdge)
{
    TFormTail w;
    w.show();
    w.CheckBoxWrap->setChecked(true);
    // The window is already shown, so Qt delivers the resize at once and the positions can be read
    // right away. Both directions grow, which tests the anchoring to the right and to the bottom.
    w.resize(w.width() + 100, w.height() + 50);
    EXPECT_EQ(w.RzPanel3->x(), w.RzPanel2->width() - 36);
    EXPECT_EQ(w.RzPanel3->y(), w.RzPanel2->height() - 18);
}

TEST(ReverseDNSSwitch, ShowsThePaneWhileTicked)
{
    TFormTail w;
    // A child of a hidden window reports isVisible() as false even when it is switched on, so the
    // window must be shown first.
    w.show();
    w.CheckBoxReverseDNS->setChecked(true);
    EXPECT_TRUE(w.RzStatusPaneRDNS->isVisible());
    w.CheckBoxReverseDNS->setChecked(false);
    EXPECT_FALSE(w.RzStatusPaneRDNS->isVisible());
    w.RzStatusPaneRDNSClick(); // no resolver yet: nothing to refresh
}

// While the tail runs, the click only leaves a request in FClearRequested and keeps the text. When
// stopped, the handler empties the text itself and leaves no request.
TEST(Clear, EmptiesAtOnceOnlyWhenStopped)
{
    TFormTail w;
    w.MemoTail->setPlainText("one\ntwo");
    w.FTailStatus = tsStart;
    QTest::mouseClick(w.SpeedButtonClear, Qt::LeftButton);
    EXPECT_TRUE(w.FClearRequested);
    EXPECT_EQ(w.MemoTail->toPlainText(), "one\ntwo") << "the tail pass clears after its next read";

    // No tail pass runs here to take the request back, so it is reset by hand; otherwise the check
    // after the second click would see the old one.
    w.FClearRequested = false;
    w.FTailStatus = tsStop;
    QTest::mouseClick(w.SpeedButtonClear, Qt::LeftButton);
    EXPECT_FALSE(w.FClearRequested);
    EXPECT_EQ(w.MemoTail->toPlainText(), "");
}

TEST(Clear, OnlyTheRightButtonRestoresTheFullView)
{
    TFormTail w;
    w.FTailStatus = tsStop;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        w.FNewLinesStart = 5000;
        QTest::mouseClick(w.SpeedButtonClear, button);
        EXPECT_EQ(w.FNewLinesStart, 5000) << button;
    }
    // The text is set only after the loop, because the left click on a stopped window empties the
    // text area.
    w.MemoTail->setPlainText("kept");
    QTest::mouseClick(w.SpeedButtonClear, Qt::RightButton);
    EXPECT_EQ(w.FNewLinesStart, 0);
    EXPECT_EQ(w.MemoTail->toPlainText(), "kept") << "a right click does not clear";
}

TEST(MemoMouse, AnyButtonHeldFreezesTheText)
{
    TFormTail w;
    w.show();
    // The text area's mouse events arrive at its viewport, not at the scroll area around it, so
    // the tests send them there.
    QWidget* view = w.MemoTail->viewport();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        QTest::mousePress(view, button, {}, QPoint(20, 20));
        EXPECT_TRUE(w.FMouseDown) << button;
        QTest::mouseRelease(view, button, {}, QPoint(20, 20));
        EXPECT_FALSE(w.FMouseDown) << button;
    }
}

TEST(MemoMouse, TheContextMenuThatTakesTheReleaseThawsTheTextWhenItCloses)
{
    TFormTail w;
    w.show();
    QWidget* view = w.MemoTail->viewport();
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_TRUE(w.FMouseDown);
    // The menu request is sent by hand after the press, and no release follows, just as when an
    // open menu takes it.
    QContextMenuEvent ask(QContextMenuEvent::Mouse, QPoint(20, 20), view->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(view, &ask);
    // The call has returned with the menu still open, so the menu does not block in a loop of its
    // own.
    ASSERT_TRUE(w.PopupMenuTAILMemo->isVisible()) << "the platform's menu opens";
    EXPECT_TRUE(w.FMouseDown) << "frozen while the menu is open";
    w.PopupMenuTAILMemo->hide(); // the release went to the menu
    EXPECT_FALSE(w.FMouseDown);

    // A later menu opened without a button held changes nothing.
    QApplication::sendEvent(view, &ask);
    // This menu opened with no button held, so closing it must not release a hold that began
    // later. Only a menu that opened during a press ends that press.
    w.FMouseDown = true; // a press after the menu opened
    w.PopupMenuTAILMemo->hide();
    EXPECT_TRUE(w.FMouseDown);
}

TEST(MemoMouse, TheWheelStillScrolls)
{
    TFormTail w;
    w.show();
    w.MemoTail->setPlainText(numberedLines(300));
    QScrollBar* bar = w.MemoTail->verticalScrollBar();
    // Starts at the bottom so that a step up has room to show.
    bar->setValue(bar->maximum());
    // An angle delta of 120 is one notch of a common wheel, and a positive value scrolls up. The
    // pixel delta is null, so the angle decides.
    QWheelEvent up(QPointF(20, 20), w.MemoTail->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.MemoTail->viewport(), &up);
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST(FileNamePanelLayout, AliasThenPathOnTheRestOfTheLine)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QSize panel(342, 21);
    const QString path = QStringLiteral("/var/log/a&b.log");

    const TFileNamePanelLayout plain = FileNamePanelLayout(panel, fm, QString(), path);
    // A margin of 2 pixels on each side gives 342 - 4 = 338 by 21 - 4 = 17. The text starts one
    // pixel further in and ends at the same edges: 3 + 337 = 2 + 338 and 3 + 16 = 2 + 17.
    EXPECT_EQ(plain.Fill, QRect(2, 2, 338, 17));
    EXPECT_EQ(plain.AliasText, "");
    EXPECT_EQ(plain.PathRect, QRect(3, 3, 337, 16));
    EXPECT_EQ(plain.PathText, path) << "the ampersand stays as it is";

    const TFileNamePanelLayout named = FileNamePanelLayout(panel, fm, QStringLiteral("Web&Mail"), path);
    EXPECT_EQ(named.AliasText, "Web&Mail - ");
    EXPECT_EQ(named.AliasRect, QRect(3, 3, 337, 16));
    const int aliasWidth = fm.horizontalAdvance(QStringLiteral("Web&Mail - "));
    // The path starts where the alias and its separator end and loses exactly that width.
    // Measuring with the same metrics keeps the expectation valid whatever font is really loaded.
    EXPECT_EQ(named.PathRect, QRect(3 + aliasWidth, 3, 337 - aliasWidth, 16));
    EXPECT_EQ(named.PathText, path);
    EXPECT_EQ(TFileNamePanelLayout::AliasColor, QColor(0, 128, 0));
}

TEST(FileNamePanelLayout, ALongPathEndsWithAnEllipsis)
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString path = QStringLiteral("/srv/") + QString(200, u'd') + QStringLiteral("/last.log");
    for (const QString& alias : {QString(), QStringLiteral("Server")}) {
        const TFileNamePanelLayout layout = FileNamePanelLayout(QSize(342, 21), fm, alias, path);
        EXPECT_TRUE(layout.PathText.endsWith(QChar(0x2026))) << qPrintable(alias);
        // Without the ellipsis, the rest must be the beginning of the path, which rules out a cut
        // at the start or in the middle.
        EXPECT_TRUE(path.startsWith(layout.PathText.chopped(1))) << qPrintable(alias);
        EXPECT_LE(fm.horizontalAdvance(layout.PathText), layout.PathRect.width()) << qPrintable(alias);
    }
    // A panel too small for anything draws nothing and keeps its rectangles empty, never negative.
    const TFileNamePanelLayout tiny = FileNamePanelLayout(QSize(3, 3), fm, QStringLiteral("Server"), path);
    // With 2 pixels off each side, a width of 3 would come to 3 - 4 = -1.
    EXPECT_TRUE(tiny.Fill.isEmpty());
    EXPECT_GE(tiny.PathRect.width(), 0);
    EXPECT_GE(tiny.PathRect.height(), 0);
    EXPECT_EQ(tiny.PathText, "");
}

// Text is drawn smoothed: count the pixels of clearly green or clearly dark grey ink.
int greenInk(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 0 or 1. The alias colour (0, 128, 0) counts, since 128 exceeds 0
            // + 60 twice; grey has equal channels and never does.
            count += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
        }
    return count;
}

int darkInk(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Lightness alone is not enough: the alias green (0, 128, 0) has a lightness of 64 and
            // would pass. Its red and green differ by 128, so the second condition keeps it out.
            count += c.lightness() < 80 && std::abs(c.red() - c.green()) < 20;
        }
    return count;
}

TEST(FileNamePanelPaint, AliasInGreenOnlyWhenTheEntryHasOne)
{
    TFormTail w;
    w.FManager->List.AddFile("/var/log/web.log", "Web");
    w.FManager->List.AddFile("/var/log/plain.log", "");
    // Three cases: an entry with an alias, an entry whose alias is empty, and a path that is not
    // in the list.
    for (const char* path : {"/var/log/web.log", "/var/log/plain.log", "/var/log/none.log"}) {
        w.FManager->SetFileName(path);
        // grab() renders the panel into a pixmap, so the window need not be shown.
        const QImage image = w.RzPanelEditFN->grab().toImage();
        const bool alias = QString(path) == "/var/log/web.log";
        EXPECT_EQ(greenInk(image) > 0, alias) << path;
        EXPECT_GT(darkInk(image), 0) << path << ": the path is drawn";
    }
}

} // namespace
