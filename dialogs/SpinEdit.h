#pragma once
// The whole-number spin edit of every window. A value set by the program takes the nearest bound. With key
// edits off only the spin buttons, the arrow keys and the wheel change the value. Typed text is checked as
// it is typed, unless typed text is clamped: then any text may be typed, and when the edit is left a number
// outside the range is brought to the nearest bound and text that is no number counts as the lower bound.
#include <QSpinBox>

class TRzSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TRzSpinEdit(int minimum, int maximum, int step, int value, QWidget* parent = nullptr);

    bool AllowKeyEdit() const;
    void SetAllowKeyEdit(bool allow);
    bool ClampTypedText() const { return clampTypedText_; }
    void SetClampTypedText(bool clamp) { clampTypedText_ = clamp; }

    // The value a typed text stands for within [minimum, maximum] when typed text is clamped.
    static int clampedValueOf(const QString& text, int minimum, int maximum);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;

private:
    bool clampTypedText_ = false;
};
