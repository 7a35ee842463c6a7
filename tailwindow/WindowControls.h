#pragma once
// The small control kinds of the main window and the alerts window that plain Qt widgets lack: labels and
// buttons that report clicks and releases, a combo box with a sorted history, the text area with its mouse
// events, a panel painted by its owner and the status bar panes.
#include "dialogs/DialogWidgets.h" // the font and the controls the main window shares with the dialogs
#include "dialogs/PasteGuard.h"
#include "dialogs/SpinEdit.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

#include <optional>
#include <vector>

class QMenu;

// A label that shows its text as plain text and reports clicks, double clicks and button releases.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(const QString& text, QWidget* parent);

signals:
    void clicked();
    void doubleClicked();
    void mouseReleased(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// A label with a flat rounded border whose background takes the hover colour under the mouse while the
// hover effect is on. Its normal colours are those of its palette (Window and WindowText).
class THoverLabel : public TClickLabel {
    Q_OBJECT
public:
    THoverLabel(const QString& text, QWidget* parent);

    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool on);
    QColor HotTrackColor() const { return hotTrackColor_; }
    void SetHotTrackColor(const QColor& color);
    bool IsHot() const { return hotTrack_ && hovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hotTrack_ = true;
    bool hovered_ = false;
    QColor hotTrackColor_;
};

// A flat button with an image; reports the release of any mouse button besides the left click.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    TSpeedButton(const QIcon& image, QWidget* parent);

signals:
    void mouseReleased(Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// An editable combo box whose items stay sorted (letter case ignored), without completion, and which never
// adds what is typed by itself.
class TSortedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TSortedComboBox(QWidget* parent);

    // Adds an item at its sorted place; the text of the field is left as it is.
    void AddSorted(const QString& item);
    QStringList Items() const;
};

// How a text continues a shown one: the shown text loses its first DroppedChars, whole lines, and gains the
// text's first HeadChars in their place; the KeptChars in between are the same in both, and the rest of the
// text follows them. Both texts end every line with a line break.
struct TTextContinuation {
    qsizetype DroppedChars = 0;
    qsizetype HeadChars = 0;
    qsizetype KeptChars = 0;
};
// Nothing when the shown text's last line is not kept, or when what is kept is less than an eighth of the
// text.
std::optional<TTextContinuation> TextContinuation(QStringView shown, QStringView text);

// The text area: plain text, with the mouse, wheel and context-menu events of the main window.
class TTailMemo : public TMemo {
    Q_OBJECT
public:
    explicit TTailMemo(QWidget* parent);

    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }

    // Lines as the text area counts them, wrapped parts included.
    int LineCount() const;
    // The first line (counting wrapped parts) at the top of the view.
    int FirstVisibleLine() const;
    // The height of the text rectangle divided by the line height of the font, rounded down.
    int VisibleLines() const;
    // Appends the line as a new last line of the text, a line break after it.
    void AddLine(const QString& line);
    // Replaces the text. Wrapped lines break at word ends, but anywhere in a text that holds a run of more
    // than kLongestWrappedWord characters without a blank: the layout searches such a run for a word's end
    // at every wrapped line, seconds for a run of 100000 characters.
    void SetText(const QString& text);
    static constexpr qsizetype kLongestWrappedWord = 2000;
    // Changes the text from shown, the text it holds, to text. The end state is SetText's: the same text,
    // the cursor at the start. While lines do not wrap and text continues shown, only the lines dropped at
    // the top, those put in their place and those added at the end are edited, in one edit block.
    void UpdateText(const QString& shown, const QString& text);
    // Wraps lines at the width of the text area, or not at all.
    void SetLineWrap(bool wrap);

signals:
    void mousePressed(Qt::MouseButton button);
    void mouseReleased(Qt::MouseButton button);
    // A handler sets *handled to keep the default behaviour from running.
    void wheelUp(bool* handled);
    void contextPopup(const QPoint& pos, bool* handled);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTextOption::WrapMode wrapModeFor(const QString& text) const;
    void editContinuation(const QString& text, const TTextContinuation& c);

    QMenu* popup_ = nullptr;
    // The word wrap mode was chosen for the text held; left unchosen while lines do not wrap.
    bool wrapModeChosen_ = true;
};

// A sunken panel that lets its owner paint its inside.
class TPaintPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPaintPanel(QWidget* parent);

signals:
    void paint(QPainter* painter);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One pane of the status bar: plain text, clickable, sunken. Its size is fixed, so that a new text repaints
// the pane alone and lays nothing out; a pane that fits its text takes a new width only when a text needs
// one. The bar gives the pane that takes the rest its width.
class TStatusPane : public TClickLabel {
    Q_OBJECT
public:
    enum class Width {
        Fixed,    // set once with setFixedWidth
        FitsText, // the width its text needs
        Rest,     // the rest of the bar
    };
    TStatusPane(QWidget* parent, Width width);

    Width WidthRule() const { return width_; }
    // Hides QLabel::setText: the same text again does nothing.
    void setText(const QString& text);

private:
    void fitText();

    const Width width_;
};

// The status bar: its shown panes from left to right, one pixel apart, each at its own width.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent);
    TStatusPane* AddPane(TStatusPane::Width width);

protected:
    bool event(QEvent* event) override;

private:
    void arrange();

    std::vector<TStatusPane*> panes_;
};

// A tooltip text that shows outside text (a file name, a log line) literally: Qt takes a tooltip that looks
// like markup for rich text, so such a text is turned into markup that shows it as it is.
QString plainToolTip(const QString& text);
