#pragma once
// Whole-number spin edit that accepts any typed text: a number outside the range is brought to the
// nearest bound when the edit is left, and text that is no number counts as the lower bound.
#include <QSpinBox>

class TRzSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TRzSpinEdit(int minimum, int maximum, int value, QWidget* parent = nullptr);

    // Turns typing off: only the spin buttons and the arrow keys change the value.
    void setTypingAllowed(bool allowed);

    // The value a typed text stands for within [minimum, maximum].
    static int clampedValueOf(const QString& text, int minimum, int maximum);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
};
