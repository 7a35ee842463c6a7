// The window's remaining handlers and the dialog openers.
#include "tailwindow/fTail.h"

void TFormTail::SpeedButtonBrowseClick()
{ /* filled by the window handlers step */
}

void TFormTail::SpeedButtonAddManagerClick()
{ /* filled by the window handlers step */
}

void TFormTail::RzPanelEditFNPaint(QPainter&)
{ /* filled by the window handlers step */
}

void TFormTail::RzRapidFireButton1Click()
{ /* filled by the window handlers step */
}

void TFormTail::CheckBoxFilterClick()
{ /* filled by the window handlers step */
}

void TFormTail::RzLabelFilterMouseUp(Qt::MouseButton)
{ /* filled by the window handlers step */
}

void TFormTail::RzComboBoxFilterChange()
{ /* filled by the window handlers step */
}

void TFormTail::CheckBoxReverseDNSClick()
{ /* filled by the window handlers step */
}

void TFormTail::CheckBoxWrapClick()
{ /* filled by the window handlers step */
}

void TFormTail::SpeedButtonManagerClick()
{ /* filled by the window handlers step */
}

void TFormTail::SpeedButtonControlPanelClick()
{ /* filled by the window handlers step */
}

void TFormTail::SpeedButtonClearClick()
{ /* filled by the window handlers step */
}

void TFormTail::SpeedButtonClearMouseUp(Qt::MouseButton)
{ /* filled by the window handlers step */
}

void TFormTail::MemoTailMouseDown(Qt::MouseButton)
{ /* filled by the window handlers step */
}

void TFormTail::MemoTailMouseUp(Qt::MouseButton)
{ /* filled by the window handlers step */
}

void TFormTail::MemoTailMouseWheelUp(bool&)
{ /* filled by the window handlers step */
}

void TFormTail::MemoTailContextPopup(const QPoint&, bool&)
{ /* filled by the window handlers step */
}

void TFormTail::RzStatusPaneRDNSClick()
{ /* filled by the window handlers step */
}
