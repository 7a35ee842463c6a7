// The window's display routines: field histories, text-area colour, scroll indicator.
#include "tailwindow/fTail.h"

#include "support/X95System.h"
#include "tailwindow/History.h"
#include "tailwindow/WindowControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

QColor MemoColor(std::uint64_t screenColors, TTailStatus status, bool filterOn)
{
    if (screenColors < 1000)
        return {255, 255, 255};
    if (status == tsStop)
        return {255, 240, 240};
    if (filterOn)
        return {240, 240, 255};
    return {240, 255, 240};
}

int MemoVisibleLines(const TTailMemo& memo)
{
    return memo.VisibleLines();
}

void TFormTail::AddComboHistory(TSortedComboBox* combo)
{
    const QString text = HistoryItem(combo->currentText());
    if (text.isEmpty() || combo->Items().contains(text, Qt::CaseSensitive))
        return;
    combo->AddSorted(text);
}

bool TFormTail::IsMemoAtBottom() const
{
    if (MemoTail->FirstVisibleLine() + MemoVisibleLines(*MemoTail) - 1 >= MemoTail->LineCount())
        return true;
    // The view stops with the last line at its bottom: at the end of its range it shows the end.
    const QScrollBar* bar = MemoTail->verticalScrollBar();
    return MemoTail->isVisible() && bar->value() >= bar->maximum();
}

void TFormTail::ShowScrollIndicator(bool atBottom)
{
    ImageBottom->setVisible(atBottom);
    ImageMiddle->setVisible(!atBottom);
}

void TFormTail::UpdateMemoColor()
{
    QPalette palette = MemoTail->palette();
    palette.setColor(QPalette::Base, MemoColor(ScreenColorCount(), FTailStatus, CheckBoxFilter->isChecked()));
    MemoTail->setPalette(palette);
}
