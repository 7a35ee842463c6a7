// The window's remaining handlers: filter switch and inversion, wrap, reverse DNS, Clear, the text area's
// mouse and the file-name panel.
#include "tailwindow/fTail.h"

#include "model/uList.h"
#include "support/X95.h"
#include "tailwindow/FileNamePanel.h"
#include "tailwindow/HandlerGuard.h"
#include "tailwindow/WindowControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

void TFormTail::CheckBoxFilterClick()
{
    if (Timer1->isActive())
        UpdateMemoColor();
    if (CheckBoxFilter->isChecked())
        AddComboHistory(RzComboBoxFilter);
    RzComboBoxFilterChange(); // the same offset rule
}

void TFormTail::RzComboBoxFilterChange()
{
    if (CheckBoxAutoOffset->isChecked())
        RzSpinEditOffset->setValue(0);
}

void TFormTail::RzLabelFilterMouseUp(Qt::MouseButton)
{
    FFilterInverted = !FFilterInverted;
    const QPalette system = QApplication::palette();
    QPalette palette = RzLabelFilter->palette();
    if (FFilterInverted) {
        palette.setColor(QPalette::Window, system.color(QPalette::Highlight));
        palette.setColor(QPalette::WindowText, Qt::white);
        RzLabelFilter->SetHotTrack(false);
    } else {
        palette.setColor(QPalette::Window, PanelColor());
        palette.setColor(QPalette::WindowText, system.color(QPalette::WindowText));
        RzLabelFilter->SetHotTrack(true);
        RzLabelFilter->SetHotTrackColor(system.color(QPalette::Highlight));
    }
    RzLabelFilter->setPalette(palette);
    guardedHandler(*this, [this] { RzStatusPanesSTATEClick(); });
}

void TFormTail::CheckBoxWrapClick()
{
    const bool wrap = CheckBoxWrap->isChecked();
    MemoTail->setUpdatesEnabled(false);
    MemoTail->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    MemoTail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoTail->SetLineWrap(wrap);
    QScrollBar* bar = MemoTail->verticalScrollBar();
    bar->setValue(bar->value() + MemoTail->LineCount() - 1);
    MemoTail->setUpdatesEnabled(true);
    // The indicator stays clear of the vertical scroll bar, and of the horizontal one's corner box.
    const int fromRight = wrap ? 36 : 18;
    RzPanel3->setGeometry(RzPanel2->width() - fromRight, RzPanel3->y(), 16, RzPanel3->height());
}

void TFormTail::CheckBoxReverseDNSClick()
{
    guardedHandler(*this, [this] { RzStatusPanesSTATEClick(); });
    RzStatusPaneRDNS->setVisible(CheckBoxReverseDNS->isChecked());
}

void TFormTail::RzStatusPaneRDNSClick()
{
    guardedHandler(*this, [this] {
        if (FReverseDNS)
            FReverseDNS->RefreshUnknownDNS();
    });
}

void TFormTail::SpeedButtonClearClick()
{
    if (FTailStatus != tsStop) {
        FClearRequested = true;
        return;
    }
    try {
        MemoTail->clear();
    } catch (...) {
        // Emptying the text area is best effort.
    }
}

void TFormTail::SpeedButtonClearMouseUp(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        FNewLinesStart = 0;
}

void TFormTail::MemoTailMouseDown(Qt::MouseButton)
{
    FMouseDown = true;
}

void TFormTail::MemoTailMouseUp(Qt::MouseButton)
{
    FMouseDown = false;
}

void TFormTail::MemoTailMouseWheelUp(bool&) {}

void TFormTail::MemoTailContextPopup(const QPoint&, bool&)
{
    // The menu opens on the press and takes the release, which never reaches the text area: the text
    // stays frozen while the menu is open and thaws when it closes.
    if (FMouseDown)
        connect(
            PopupMenuTAILMemo, &QMenu::aboutToHide, this, [this] { FMouseDown = false; },
            Qt::SingleShotConnection);
}

void TFormTail::RzPanelEditFNPaint(QPainter& canvas)
{
    try {
        QFont font = RzPanelEditFN->font(); // the panel's size and style, the path font's name
        font.setFamilies(QStringList{TailParamValues().PathComboFontName} + font.families());
        canvas.setFont(font);
        const TFileNamePanelLayout layout = FileNamePanelLayout(
            RzPanelEditFN->size(), canvas.fontMetrics(), FManager ? FManager->GetCurrentAlias() : QString(),
            FManager ? FManager->FileName() : QString());
        canvas.fillRect(layout.Fill, RzPanelEditFN->palette().color(RzPanelEditFN->backgroundRole()));
        canvas.setPen(RzPanelEditFN->palette().color(QPalette::WindowText));
        if (!layout.AliasText.isEmpty()) {
            canvas.setPen(TFileNamePanelLayout::AliasColor);
            canvas.drawText(layout.AliasRect, kFileNamePanelTextFlags, layout.AliasText);
            canvas.setPen(Qt::black);
        }
        canvas.drawText(layout.PathRect, kFileNamePanelTextFlags, layout.PathText);
    } catch (...) {
        // A paint that fails leaves the panel as it is; the next paint tries again.
    }
}
