#pragma once
// Small widgets shared by the dialogs: coloured heading bands, sunken panels, turned text.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QString>

class QFont;

// The windows' font: "MS Sans Serif" at 11 pixels, a condensed sans where it is missing, so that captions
// keep the widths they were laid out for.
QFont designWindowFont();

// Lowers the font size of every caption of the controls below root (labels, check boxes, radio buttons and
// push buttons) that does not fit the room its control has now, until it does or the font reaches
// kSmallestCaptionPixels. Run it once the controls stand at their design places; shownOnly skips the
// controls that are hidden, whose places a layout has not given yet.
inline constexpr int kSmallestCaptionPixels = 8;
void fitCaptionFonts(QWidget* root, bool shownOnly = false);
// The same for a window placed by layouts: each time it is shown, and for each page of its tab widgets
// when the page is shown.
void fitCaptionFontsWhenShown(QWidget* window);

// Centres the window on its screen, not over its owner, each time it is shown.
void centreOnScreenWhenShown(QWidget* window);

// A full-width band of bold white text on the given colour, heading a group of controls.
QLabel* makeHeadingBand(const QString& objectName, const QString& text, const QColor& background,
                        QWidget* parent);

// A panel with a lowered bevel; `tag` is read by ColorFormPanels.
QFrame* makeLoweredPanel(const QString& objectName, int tag, QWidget* parent);

// The band over its panel, in one widget.
QWidget* makeHeadedGroup(QLabel* band, QFrame* panel);

// A label whose text is turned by 270 degrees (read from top to bottom) and centred.
class TurnedLabel : public QWidget {
    Q_OBJECT
public:
    TurnedLabel(const QString& text, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A list of rows with check marks that always keeps a row selected once one is: a press on a row's mark
// selects that row before the mark toggles, and a click below the rows or on the selected row with Ctrl
// leaves the selection as it is. Only the program clears it.
class TRzCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit TRzCheckList(QWidget* parent = nullptr) : QListWidget(parent) {}

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
};
