#pragma once
// Small widgets shared by the dialogs: coloured heading bands, sunken panels, turned text.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

class QFont;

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
