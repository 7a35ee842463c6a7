// The text area changed by what changed in its text, against the whole replacement; and the status panes,
// which repaint alone and lay nothing out when their texts change.
#include "TailPassFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using lupextest::readFile;
using lupextest::TailPassFixture;

struct ContinuationCase {
    const char* what;
    QString shown;
    QString text;
    std::optional<TTextContinuation> expected;
};

bool operator==(const TTextContinuation& a, const TTextContinuation& b)
{
    return a.DroppedChars == b.DroppedChars && a.HeadChars == b.HeadChars && a.KeptChars == b.KeptChars;
}

TEST(TextContinuation, WholeLinesDroppedAndAddedAroundTheKeptOnes)
{
    const QString tenLines = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    const std::vector<ContinuationCase> cases = {
        {"lines added", "a\nb\n", "a\nb\nc\n", TTextContinuation{0, 0, 4}},
        {"lines dropped and added", "a\nb\nc\n", "b\nc\nd\ne\n", TTextContinuation{2, 0, 4}},
        {"lines dropped only", "a\nb\nc\n", "b\nc\n", TTextContinuation{2, 0, 4}},
        {"count line at the top changed", "... (3)\nP\nQ\n", "... (1)\nP\nQ\nR\n",
         TTextContinuation{8, 8, 4}},
        {"a line in between changed", "a\nb\nc\nd\n", "a\nB\nc\nd\n", TTextContinuation{4, 4, 4}},
        {"repeated lines", "x\nx\nx\n", "x\nx\nx\nx\n", TTextContinuation{0, 2, 6}},
        {"the last line is a line's end in the text", "b\n", "ab\nc\n", std::nullopt},
        {"the last line changed", "a\nb\n", "a\nB\n", std::nullopt},
        {"kept part too small to be worth it", "5\n", "5\n" + tenLines + tenLines, std::nullopt},
        {"shown text without a last line break", "a\nb", "a\nb\nc\n", std::nullopt},
        {"empty shown text", "", "a\n", std::nullopt},
        {"empty text", "a\n", "", std::nullopt},
        {"kept part starts a line in the text", "b\nc\n", "ab\nc\nd\n", TTextContinuation{2, 3, 2}},
    };
    for (const ContinuationCase& c : cases) {
        const std::optional<TTextContinuation> got = TextContinuation(c.shown, c.text);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got && c.expected) {
            EXPECT_TRUE(*got == *c.expected)
                << c.what << ": " << got->DroppedChars << " " << got->HeadChars << " " << got->KeptChars;
            // The parts put together give the text.
            EXPECT_EQ(c.text.left(got->HeadChars) + c.shown.mid(got->DroppedChars) +
                          c.text.mid(got->HeadChars + got->KeptChars),
                      c.text)
                << c.what;
        }
    }
}

// What the user sees of the text area. Not the horizontal scroll range: the text area takes it from the
// widest line it has laid out since its text was replaced, so a line laid out before and dropped since
// still counts when only what changed was edited.
struct View {
    QString text;
    int firstVisible;
    int verticalMaximum;
    int anchor;
    int position;
    bool bottomShown;

    bool operator==(const View&) const = default;
};

View viewOf(TFormTail& w)
{
    const TTailMemo& m = *w.MemoTail;
    return {m.toPlainText(),         m.verticalScrollBar()->value(), m.verticalScrollBar()->maximum(),
            m.textCursor().anchor(), m.textCursor().position(),      w.ImageBottom->isVisibleTo(&w)};
}

std::ostream& operator<<(std::ostream& out, const View& v)
{
    return out << "top " << v.firstVisible << "/" << v.verticalMaximum << " selection " << v.anchor << ".."
               << v.position << " bottom " << v.bottomShown << " text of " << v.text.size();
}

// A log with lines of many lengths, repeated lines, addresses of a filter and, now and then, a run without
// blanks longer than the text area wraps at word ends.
class RandomLog {
public:
    explicit RandomLog(unsigned seed) : random_(seed) {}

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    QByteArray line()
    {
        switch (pick(12)) {
        case 0:
            return "repeated line\n";
        case 1:
            return QByteArray(2100 + pick(50), 'x') + "\n";
        case 2:
            return "\n";
        default:
            return "line " + QByteArray::number(++count_) + (pick(3) == 0 ? " keep " : " drop ") +
                   QByteArray(pick(120), 'a' + char(pick(26))) + "\n";
        }
    }
    QByteArray lines(int n)
    {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes += line();
        return bytes;
    }

private:
    std::mt19937 random_;
    int count_ = 0;
};

// The same user state in both windows: a scroll position (or the end) and a selection, or none.
void setUserState(RandomLog& random, TFormTail& w)
{
    TTailMemo& memo = *w.MemoTail;
    const int length = int(memo.toPlainText().size());
    QTextCursor cursor(memo.document());
    if (random.pick(3) > 0 && length > 2) {
        const int at = random.pick(length - 1);
        cursor.setPosition(at);
        cursor.setPosition(std::min(length, at + 1 + random.pick(12)), QTextCursor::KeepAnchor);
    }
    memo.setTextCursor(cursor);
    QScrollBar& bar = *memo.verticalScrollBar();
    bar.setValue(random.pick(2) == 0 ? bar.maximum() : random.pick(bar.maximum() + 1));
    memo.horizontalScrollBar()->setValue(0);
}

// Marks a block that stays when the text area is changed by what changed in its text, and goes with a
// whole replacement.
constexpr int kKeptMark = 4711;

bool markKept(TFormTail& w)
{
    const QTextBlock last = w.MemoTail->document()->lastBlock().previous();
    if (!last.isValid())
        return false;
    QTextBlock(last).setUserState(kKeptMark);
    return true;
}

bool markStayed(TFormTail& w)
{
    for (QTextBlock b = w.MemoTail->document()->firstBlock(); b.isValid(); b = b.next())
        if (b.userState() == kKeptMark)
            return true;
    return false;
}

TEST(DisplayByChange, EndsAsTheWholeReplacementOverRandomChanges)
{
    TailPassFixture changed;
    TailPassFixture whole; // both windows use this one's parameters
    whole.w.TailPass().UpdateByChange = false;
    whole.param.Rec.ShowRemLineInfo = true;
    RandomLog random(20241012);
    changed.write("app.log", random.lines(40));
    for (TailPassFixture* f : {&changed, &whole}) {
        f->follow(changed.path("app.log"));
        f->w.RzSpinEditBuf->setValue(9000);
        f->w.RzSpinEditFilterHistory->setValue(1);
        f->w.RzComboBoxFilter->setEditText("keep");
        f->w.resize(700, 500);
        f->w.show();
        f->start();
    }
    int byChange = 0, replaced = 0;
    for (int step = 0; step < 300; ++step) {
        const int op = random.pick(20);
        if (op < 12) {
            changed.append("app.log", random.lines(random.pick(30)));
        } else if (op < 15) { // a line in the shown part is written anew
            QByteArray bytes = readFile(changed.path("app.log"));
            const qsizetype at = bytes.indexOf("line ", std::max<qsizetype>(0, bytes.size() - 4000));
            if (at >= 0)
                bytes.insert(at + 5, "9");
            changed.write("app.log", bytes);
        } else if (op < 17) {
            const bool on = random.pick(2) == 0;
            for (TailPassFixture* f : {&changed, &whole})
                f->w.CheckBoxFilter->setChecked(on);
        } else if (op < 19) {
            const bool wrap = random.pick(2) == 0;
            for (TailPassFixture* f : {&changed, &whole})
                f->w.CheckBoxWrap->setChecked(wrap);
        } else {
            changed.write("app.log", random.lines(random.pick(60)));
        }
        const unsigned stateSeed = unsigned(random.pick(1 << 30));
        for (TailPassFixture* f : {&changed, &whole}) {
            RandomLog state(stateSeed);
            setUserState(state, f->w);
        }
        ASSERT_EQ(viewOf(changed.w), viewOf(whole.w)) << "before step " << step;
        const bool marked = markKept(changed.w);
        changed.readNow();
        whole.readNow();
        QCoreApplication::processEvents();
        const View got = viewOf(changed.w);
        const View expected = viewOf(whole.w);
        ASSERT_EQ(got, expected) << "step " << step << " (operation " << op << ")";
        ASSERT_EQ(changed.w.MemoTail->LineCount(), whole.w.MemoTail->LineCount()) << step;
        ASSERT_EQ(changed.w.MemoTail->wordWrapMode(), whole.w.MemoTail->wordWrapMode()) << step;
        if (marked)
            ++(markStayed(changed.w) ? byChange : replaced);
    }
    EXPECT_GT(byChange, 100) << "most changes edit what changed";
    EXPECT_GT(replaced, 10) << "some changes replace the whole text";
}

TEST(DisplayByChange, UndoKeepsNoStepsOfTheReads)
{
    TailPassFixture f;
    f.startOn("one\n");
    for (int i = 0; i < 3; ++i) {
        f.append("app.log", "more\n");
        f.readNow();
    }
    EXPECT_EQ(f.shown(), "one\nmore\nmore\nmore\n");
    EXPECT_FALSE(f.w.MemoTail->document()->isUndoAvailable());
}

// Counts the layout requests of the status bar and the paints of each pane.
class PaneEvents : public QObject {
public:
    explicit PaneEvents(TFormTail& w) : w_(w)
    {
        w.RzStatusBar1->installEventFilter(this);
        for (TStatusPane* pane : panes())
            pane->installEventFilter(this);
    }
    std::vector<TStatusPane*> panes() const
    {
        return {w_.RzStatusPanesSTATE, w_.RzStatusPaneTime, w_.RzStatusPaneFile, w_.RzStatusPaneINFO,
                w_.RzStatusPaneRDNS};
    }
    void reset()
    {
        layoutRequests = 0;
        paints.clear();
    }
    int layoutRequests = 0;
    std::map<QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched == w_.RzStatusBar1)
            ++layoutRequests;
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }

private:
    TFormTail& w_;
};

TEST(StatusPanes, ATextChangeRepaintsItsPaneAloneAndLaysNothingOut)
{
    TailPassFixture f;
    f.w.RzStatusPaneRDNS->show();
    f.w.show();
    f.startOn("one\ntwo\n");
    QCoreApplication::processEvents();
    PaneEvents events(f.w);
    const auto paintsOf = [&](TStatusPane* pane) { return events.paints[pane]; };

    QCoreApplication::processEvents();
    events.reset();
    f.readNow(); // an unchanged file: only the STATE pane's texts change
    QCoreApplication::processEvents();
    EXPECT_EQ(events.layoutRequests, 0);
    EXPECT_GT(paintsOf(f.w.RzStatusPanesSTATE), 0);
    for (TStatusPane* pane :
         {f.w.RzStatusPaneTime, f.w.RzStatusPaneFile, f.w.RzStatusPaneINFO, f.w.RzStatusPaneRDNS})
        EXPECT_EQ(paintsOf(pane), 0) << pane->text().toStdString();

    events.reset();
    f.w.RzStatusPaneRDNS->setText("Resolving 10.1.2.3");
    f.w.RzStatusPaneINFO->setText(f.w.RzStatusPaneINFO->text()); // the same text again
    QCoreApplication::processEvents();
    EXPECT_EQ(events.layoutRequests, 0);
    EXPECT_GT(paintsOf(f.w.RzStatusPaneRDNS), 0);
    EXPECT_EQ(paintsOf(f.w.RzStatusPaneINFO), 0);
    EXPECT_EQ(paintsOf(f.w.RzStatusPanesSTATE), 0);

    // A pane that fits its text grows with a longer one, and the panes right of it move along.
    const QRect info = f.w.RzStatusPaneINFO->geometry();
    f.w.RzStatusPaneFile->setText(f.w.RzStatusPaneFile->text() + " more");
    QCoreApplication::processEvents();
    EXPECT_GE(f.w.RzStatusPaneFile->width(),
              f.w.RzStatusPaneFile->fontMetrics().horizontalAdvance(f.w.RzStatusPaneFile->text()));
    EXPECT_EQ(f.w.RzStatusPaneINFO->x(), f.w.RzStatusPaneFile->geometry().right() + 2);
    EXPECT_GT(f.w.RzStatusPaneINFO->x(), info.x());
    EXPECT_EQ(f.w.RzStatusPaneINFO->width(), info.width());
    EXPECT_EQ(f.w.RzStatusPaneRDNS->geometry().right(), f.w.RzStatusBar1->width() - 1);
}

} // namespace
