/*
 * Supplies the small widgets of the tail window: labels that report clicks, a sorted combo box,
 * the text view and a status bar that places its own panes. The text view carries most of the
 * logic. UpdateText asks TextContinuation how much of the shown text reappears in the new text,
 * and editContinuation then changes only the rest; when too little is shared, or lines wrap,
 * SetText replaces everything. The wrap mode depends on the text, so SetText and SetLineWrap share
 * wrapModeChosen_ to know whether it still has to be chosen.
 */
#include "tailwindow/WindowControls.h"

#include "tailwindow/History.h"

#include <QAbstractTextDocumentLayout>
#include <QTextLayout>

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

TClickLabel::TClickLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both press and release of the left button, with the release inside the label.
    // It is worked out before the base handler and the signals run, so nothing they do changes the
    // answer.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
    if (click)
        emit clicked();
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler passes the event on to mousePressEvent, so the release after a double click
    // emits clicked again.
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

THoverLabel::THoverLabel(const QString& text, QWidget* parent)
    : TClickLabel(text, parent), hotTrackColor_(palette().color(QPalette::Highlight))
{
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_Hover);
}

void THoverLabel::SetHotTrack(bool on)
{
    hotTrack_ = on;
    update();
}

void THoverLabel::SetHotTrackColor(const QColor& color)
{
    hotTrackColor_ = color;
    update();
}

void THoverLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(IsHot() ? hotTrackColor_ : palette().color(QPalette::Window));
    p.drawRoundedRect(box, 3, 3);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), int(alignment()), text());
}

void THoverLabel::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    TClickLabel::enterEvent(event);
}

void THoverLabel::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    TClickLabel::leaveEvent(event);
}

TSpeedButton::TSpeedButton(const QIcon& image, QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(image);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class emits its own clicked in here, so listeners get that before mouseReleased.
    QToolButton::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
}

TSortedComboBox::TSortedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Enter in the field adds nothing to the list and, without a completer, typed text is not
    // completed; items added through AddSorted go to their sorted place.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void TSortedComboBox::AddSorted(const QString& item)
{
    const qsizetype at = SortedPlace(Items(), item);
    // Qt selects the first item put into an empty list, which would replace the field's text.
    const QString text = currentText();
    // Listeners do not hear of the short-lived selection and text change that the insertion may
    // cause.
    const QSignalBlocker quiet(this);
    insertItem(int(at), item);
    if (currentText() != text) {
        setCurrentIndex(-1);
        setEditText(text);
    }
}

QStringList TSortedComboBox::Items() const
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

TTailMemo::TTailMemo(QWidget* parent) : TMemo(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int TTailMemo::LineCount() const
{
    return document()->lineCount();
}

int TTailMemo::FirstVisibleLine() const
{
    // A plain text edit scrolls by lines rather than pixels, so the scroll bar's value is itself a
    // line number.
    return verticalScrollBar()->value();
}

int TTailMemo::VisibleLines() const
{
    const int margins = 2 * int(document()->documentMargin());
    // The laid-out line's height, which a fallback font can make taller than the font's own spacing.
    qreal lineHeight = fontMetrics().lineSpacing();
    const QTextLayout* layout = document()->firstBlock().layout();
    if (layout && layout->lineCount() > 0)
        lineHeight = std::max(lineHeight, layout->lineAt(0).height());
    // Rounds down to whole lines: a viewport 408 pixels high with margins of 8 and lines of 16
    // gives 25. A viewport smaller than its margins gives 0.
    return lineHeight > 0 ? int(std::max(0, viewport()->height() - margins) / lineHeight) : 0;
}

void TTailMemo::AddLine(const QString& line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The text normally ends with a line break, which leaves an empty last block to write into.
    // After an unfinished last line a break goes first, so "x" plus the line "y" becomes "x", a
    // break, "y" and a break.
    const bool endsWithBreak = document()->isEmpty() || cursor.block().text().isEmpty();
    cursor.insertText(endsWithBreak ? line + u'\n' : u'\n' + line + u'\n');
}

namespace {

bool hasRunWithoutBlankLongerThan(const QString& text, qsizetype limit)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        // Line breaks count as space too, so a run never reaches across lines. A run of exactly
        // the limit does not yet exceed it.
        run = c.isSpace() ? 0 : run + 1;
        if (run > limit)
            return true;
    }
    return false;
}

} // namespace

QTextOption::WrapMode TTailMemo::wrapModeFor(const QString& text) const
{
    return hasRunWithoutBlankLongerThan(text, kLongestWrappedWord)
               ? QTextOption::WrapAnywhere
               : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

void TTailMemo::SetText(const QString& text)
{
    // Without wrapping the text is not searched for long words; the mark stays false and
    // SetLineWrap makes the choice if wrapping is turned on later.
    wrapModeChosen_ = lineWrapMode() != NoWrap;
    if (wrapModeChosen_) {
        const QTextOption::WrapMode mode = wrapModeFor(text);
        if (mode != wordWrapMode()) {
            clear(); // the old text is not laid out again in the new mode
            setWordWrapMode(mode);
        }
    }
    setPlainText(text);
}

void TTailMemo::UpdateText(const QString& shown, const QString& text)
{
    // Wrapped lines are counted as they are laid out, and a whole replacement lays out only what is shown:
    // kept lines would keep counts that the replacement's view does not have.
    const std::optional<TTextContinuation> continuation =
        lineWrapMode() == NoWrap ? TextContinuation(shown, text) : std::nullopt;
    // Also the way for a first text: an empty shown text has no last line to look for.
    if (!continuation) {
        SetText(text);
        return;
    }
    wrapModeChosen_ = false;
    QTextDocument& doc = *document();
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false); // as SetText, which keeps no undo steps
    QAbstractTextDocumentLayout& layout = *doc.documentLayout();
    {
        // The scroll bars take the end state's ranges once, after the edits: each range between would
        // repaint them.
        const QSignalBlocker quiet(layout);
        editContinuation(text, *continuation);
    }
    doc.setUndoRedoEnabled(undo);
    // The blocked layout could not report its new size or ask for a repaint, so both are made up
    // for here.
    emit layout.documentSizeChanged(layout.documentSize());
    viewport()->update();
    // Where SetText leaves the cursor; setting it scrolls to it, so only when it is elsewhere.
    if (const QTextCursor now = textCursor(); now.hasSelection() || now.position() != 0)
        setTextCursor(QTextCursor(&doc));
}

// Turns the shown text into the new one in up to three edits: insert the new head, remove the
// dropped lines, append the rest. For shown lines a, b, c and new lines b, c, d, DroppedChars is
// 2, HeadChars 0 and KeptChars 4: "a" and its break go, and "d" and its break are appended.
void TTailMemo::editContinuation(const QString& text, const TTextContinuation& c)
{
    // Each edit on its own: one edit block would report the whole text as changed, which lays it all out
    // again.
    // The head goes in after the dropped lines before they go, so that a cursor at the start stays there.
    QTextCursor cursor(document());
    if (c.HeadChars > 0) {
        cursor.setPosition(int(c.DroppedChars));
        cursor.insertText(text.left(c.HeadChars));
    }
    if (c.DroppedChars > 0) {
        cursor.setPosition(0);
        cursor.setPosition(int(c.DroppedChars), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Head and kept part together are the beginning of the new text, so whatever follows this
    // position is still to be added.
    const qsizetype added = c.HeadChars + c.KeptChars;
    if (added < text.size()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text.mid(added));
    }
}

void TTailMemo::SetLineWrap(bool wrap)
{
    // The mode is set before wrapping is switched on, so the text is not first wrapped in an
    // outdated mode. Once chosen, it holds until the text is replaced or updated.
    if (wrap && !wrapModeChosen_) {
        setWordWrapMode(wrapModeFor(toPlainText()));
        wrapModeChosen_ = true;
    }
    setLineWrapMode(wrap ? WidgetWidth : NoWrap);
}

namespace {

// How many characters at the ends of a and b are the same.
qsizetype commonSuffix(QStringView a, QStringView b)
{
    constexpr qsizetype kChunk = 1024;
    const qsizetype most = std::min(a.size(), b.size());
    const QChar* const x = a.data() + a.size();
    const QChar* const y = b.data() + b.size();
    qsizetype same = 0;
    // Compares whole blocks from the end backwards. After the first block that differs, the loop
    // below has fewer than 1024 equal characters left to count.
    while (same + kChunk <= most &&
           std::memcmp(x - same - kChunk, y - same - kChunk, kChunk * sizeof(QChar)) == 0)
        same += kChunk;
    while (same < most && x[-same - 1] == y[-same - 1])
        ++same;
    return same;
}

bool startsLine(QStringView text, qsizetype at)
{
    return at == 0 || text[at - 1] == u'\n';
}

} // namespace

// Looks for the shown text's last line in the new text, from the end backwards, and measures how
// far the lines before it agree as well. The result gives the characters to drop from the shown
// text, the new ones to put before the kept part, and the kept ones. No value means that a full
// replacement is the better way.
std::optional<TTextContinuation> TextContinuation(QStringView shown, QStringView text)
{
    constexpr int kMostTries = 16; // places in the text that the shown text's last line may end at
    if (!shown.endsWith(u'\n') || !text.endsWith(u'\n'))
        return std::nullopt;
    // The search starts before the closing break, so it finds the break that ends the line before;
    // with a single line it finds none, and -1 + 1 takes the text from its start.
    const QStringView lastLine = shown.mid(shown.lastIndexOf(u'\n', shown.size() - 2) + 1);
    qsizetype from = text.size() - lastLine.size();
    for (int tries = 0; tries < kMostTries && from >= 0; ++tries) {
        const qsizetype at = text.lastIndexOf(lastLine, from);
        if (at < 0)
            return std::nullopt;
        from = at - 1;
        // A match inside a longer line is not the same line, but it still uses up a try.
        if (!startsLine(text, at))
            continue;
        const QStringView before = text.left(at + lastLine.size());
        qsizetype kept = commonSuffix(shown, before);
        // Whole lines only: the kept part starts a line in both texts.
        while (kept > 0 &&
               !(startsLine(shown, shown.size() - kept) && startsLine(before, before.size() - kept))) {
            // Moves the start of the kept part to the next line of the shown text. If "xa", "b"
            // meets "ya", "b", the common 4 characters begin inside the first line and shrink to
            // the 2 of "b" and its break. Each round shortens kept, so the loop ends, at 0 if no
            // whole line agrees.
            const qsizetype lineEnd = shown.indexOf(u'\n', shown.size() - kept);
            kept = shown.size() - lineEnd - 1;
        }
        // Less than an eighth of the new text is not worth keeping: of 800 characters at least 100
        // must match. An earlier occurrence of the line may still give more.
        if (kept > 0 && kept >= text.size() / 8)
            return TTextContinuation{shown.size() - kept, before.size() - kept, kept};
    }
    return std::nullopt;
}

void TTailMemo::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button());
    TMemo::mousePressEvent(event);
}

void TTailMemo::mouseReleaseEvent(QMouseEvent* event)
{
    TMemo::mouseReleaseEvent(event);
    emit mouseReleased(event->button());
}

void TTailMemo::wheelEvent(QWheelEvent* event)
{
    bool handled = false;
    // Only turning the wheel up is offered to listeners. The flag is a local variable, so a slot
    // must set it during the emit, through a direct connection.
    if (event->angleDelta().y() > 0)
        emit wheelUp(&handled);
    if (handled)
        event->accept();
    else
        TMemo::wheelEvent(event);
}

void TTailMemo::contextMenuEvent(QContextMenuEvent* event)
{
    bool handled = false;
    // A listener that sets handled suppresses both the pop-up menu and the edit's standard menu.
    emit contextPopup(event->pos(), &handled);
    if (handled)
        event->accept();
    else if (popup_)
        popup_->popup(event->globalPos());
    else
        TMemo::contextMenuEvent(event);
}

TPaintPanel::TPaintPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void TPaintPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The painter lives only until this handler returns, so slots must draw during the emit and
    // not keep the pointer.
    emit paint(&painter);
}

TStatusPane::TStatusPane(QWidget* parent, Width width) : TClickLabel(QString(), parent), width_(width)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setIndent(2);
    // Starts with no size: the bar sets the height, and the width comes from fitText or, for a
    // Rest pane, from the bar. It has to come before fitText, whose width it would overwrite.
    setFixedSize(0, 0);
    if (width_ == Width::FitsText)
        fitText();
}

void TStatusPane::setText(const QString& text)
{
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    if (width_ == Width::FitsText)
        fitText();
}

void TStatusPane::fitText()
{
    const int needed = QLabel::sizeHint().width();
    // A fixed width is also the minimum width, so this compares with the width set last and spares
    // the bar a needless arrangement.
    if (needed != minimumWidth())
        setFixedWidth(needed); // the bar arranges its panes again
}

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {}

TStatusPane* TStatusBar::AddPane(TStatusPane::Width width)
{
    auto* pane = new TStatusPane(this, width);
    panes_.push_back(pane);
    arrange();
    return pane;
}

bool TStatusBar::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest: // a pane took another width, or was shown or hidden
    case QEvent::Resize:
    case QEvent::Show:
        // Resizing panes in here can request another layout, but a second pass finds the same
        // sizes and changes nothing, so this settles.
        arrange();
        break;
    default:
        break;
    }
    return done;
}

// Places the panes from left to right in the order they were added; hidden ones take no room, not
// even the spacing. In a bar 300 wide, panes of 50 and 80 put a following Rest pane at 132 with a
// width of 168. A Rest pane takes all that is left, so it belongs last.
void TStatusBar::arrange()
{
    constexpr int kSpacing = 1;
    int x = 0;
    for (TStatusPane* pane : panes_) {
        if (pane->isHidden())
            continue;
        if (pane->WidthRule() == TStatusPane::Width::Rest)
            pane->setFixedWidth(std::max(0, width() - x));
        pane->setFixedHeight(height());
        pane->move(x, 0);
        x += pane->width() + kSpacing;
    }
}

QString plainToolTip(const QString& text)
{
    // Tool tips detect rich text by themselves, so a text that looks like markup is escaped to
    // appear literally; other text passes unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
