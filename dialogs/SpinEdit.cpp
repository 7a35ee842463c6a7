#include "dialogs/SpinEdit.h"

#include <QLineEdit>

TRzSpinEdit::TRzSpinEdit(int minimum, int maximum, int increment, int value, QWidget* parent)
    : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setSingleStep(increment);
    setValue(value);
    lineEdit()->setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
}
