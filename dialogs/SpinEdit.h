#pragma once
// A spin edit that takes no typed text: its value moves only through its buttons, the arrow and page keys
// and the mouse wheel, and always stays within its range.
#include <QSpinBox>

class TRzSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TRzSpinEdit(int minimum, int maximum, int increment, int value, QWidget* parent = nullptr);
};
