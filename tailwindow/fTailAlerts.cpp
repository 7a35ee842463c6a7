/*
 * Lays out a text area above a Hide and a Clear button by pixel, then anchors all three to the
 * window's edges. Alerts enter through AddLine at the top of the document; hiding the window
 * leaves them in place, and they go only when the text area is cleared.
 */
#include "tailwindow/fTailAlerts.h"

#include "dialogs/Anchors.h"
#include "dialogs/PasteGuard.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/WindowImages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

// Null until the window is made; main deletes the object after the main window is gone and sets
// this back to null.
TFormAlerts* FormAlerts = nullptr;

TFormAlerts::TFormAlerts(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Alerts Window"));
    setFont(designWindowFont());
    setGeometry(241, 191, kDesignClientWidth, kDesignClientHeight);

    MemoAlert = new TMemo(this);
    MemoAlert->setGeometry(8, 8, 433, 225);
    MemoAlert->setFont(QFont(QStringLiteral("Courier New"), 8));
    MemoAlert->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoAlert->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoAlert->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    BitBtn1 = new QPushButton(QIcon(windowimages::Hide()), QStringLiteral("Hide"), this);
    // Ends at x = 441 (366 + 75), flush with the text area above (8 + 433).
    BitBtn1->setGeometry(366, 240, 75, 25);
    RzBitBtn1 = new QPushButton(QIcon(windowimages::ClearAlerts()), QStringLiteral("Clear"), this);
    RzBitBtn1->setGeometry(8, 240, 75, 25);

    anchorControl(MemoAlert, TAnchor::akAll);
    anchorControl(BitBtn1, TAnchor::akRightBottom);
    anchorControl(RzBitBtn1, TAnchor::akLeftBottom);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormAlerts::BitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFormAlerts::RzBitBtn1Click);
}

void TFormAlerts::AddLine(const QString& line)
{
    // A cursor of its own on the document, so the insertion does not go through the text area's
    // visible cursor.
    QTextCursor cursor(MemoAlert->document());
    cursor.movePosition(QTextCursor::Start);
    // The break follows the new line, except in an empty document, which would otherwise end in a
    // blank line: "a", then "b" gives "b\na".
    cursor.insertText(MemoAlert->document()->isEmpty() ? line : line + u'\n');
}

void TFormAlerts::BitBtn1Click()
{
    hide();
}

void TFormAlerts::RzBitBtn1Click()
{
    MemoAlert->clear();
}
