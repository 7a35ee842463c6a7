/*
 * A spin box whose typed text can either be checked by Qt or be clamped on leaving the edit. In
 * clamping mode validate lets unfinished text stand, and fixup and valueFromText both rely on
 * clampedValueOf, so the shown text and the value agree.
 */
#include "dialogs/SpinEdit.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

TRzSpinEdit::TRzSpinEdit(int minimum, int maximum, int step, int value, QWidget* parent) : QSpinBox(parent)
{
    // The range comes first: setValue clamps to it, and Qt's default of 0 to 99 would cut 50000 to
    // 99.
    setRange(minimum, maximum);
    setSingleStep(step);
    setValue(value);
}

bool TRzSpinEdit::AllowKeyEdit() const
{
    return !lineEdit()->isReadOnly();
}

void TRzSpinEdit::SetAllowKeyEdit(bool allow)
{
    // Only the inner edit is locked; making the whole spin box read-only would stop its buttons
    // and arrow keys too.
    lineEdit()->setReadOnly(!allow);
}

int TRzSpinEdit::clampedValueOf(const QString& text, int minimum, int maximum)
{
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    const qlonglong number = trimmed.toLongLong(&isNumber);
    if (!isNumber) {
        // Digits too many for 64 bits still count as a number. Within 1 to 120, twenty nines give
        // 120, the same with a minus give 1, and "abc" or empty text gives 1.
        static const QRegularExpression tooLong(QStringLiteral("^[+-]?[0-9]+$"));
        if (!tooLong.match(trimmed).hasMatch())
            return minimum;
        return trimmed.startsWith(u'-') ? minimum : maximum;
    }
    // Clamped as 64 bits before the cast, so the result fits an int.
    return static_cast<int>(std::clamp<qlonglong>(number, minimum, maximum));
}

// Clamped: any text may be typed; only a number within the range is taken as it stands.
QValidator::State TRzSpinEdit::validate(QString& input, int& pos) const
{
    if (!clampTypedText_)
        return QSpinBox::validate(input, pos);
    bool isNumber = false;
    const int number = input.trimmed().toInt(&isNumber);
    // Never Invalid, which would block the key press; Intermediate makes Qt call fixup when
    // editing ends.
    return isNumber && number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

int TRzSpinEdit::valueFromText(const QString& text) const
{
    if (!clampTypedText_)
        return QSpinBox::valueFromText(text);
    return clampedValueOf(text, minimum(), maximum());
}

void TRzSpinEdit::fixup(QString& input) const
{
    if (!clampTypedText_)
        return QSpinBox::fixup(input);
    input = QString::number(clampedValueOf(input, minimum(), maximum()));
}
