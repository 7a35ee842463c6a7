/*
 * Lets the user type freely in a spin box and turns the text into a number within the range
 * afterwards. valueFromText and fixup both go through clampedValueOf, so the value and the
 * corrected text agree.
 */
#include "dialogs/SpinEdit.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

TRzSpinEdit::TRzSpinEdit(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(value);
}

void TRzSpinEdit::setTypingAllowed(bool allowed)
{
    lineEdit()->setReadOnly(!allowed);
}

int TRzSpinEdit::clampedValueOf(const QString& text, int minimum, int maximum)
{
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    const qlonglong number = trimmed.toLongLong(&isNumber);
    // The conversion fails for words and also for digits beyond 64 bits, and the pattern tells
    // them apart. With a range of 1 to 120, "abc" gives 1, thirty nines give 120, and thirty nines
    // after a minus give 1.
    if (!isNumber) {
        static const QRegularExpression tooLong(QStringLiteral("^[+-]?[0-9]+$"));
        if (!tooLong.match(trimmed).hasMatch())
            return minimum;
        return trimmed.startsWith(u'-') ? minimum : maximum;
    }
    return static_cast<int>(std::clamp<qlonglong>(number, minimum, maximum));
}

// Any text may be typed; only a number within the range is taken as it stands.
QValidator::State TRzSpinEdit::validate(QString& input, int&) const
{
    bool isNumber = false;
    const int number = input.trimmed().toInt(&isNumber);
    return isNumber && number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

int TRzSpinEdit::valueFromText(const QString& text) const
{
    return clampedValueOf(text, minimum(), maximum());
}

void TRzSpinEdit::fixup(QString& input) const
{
    input = QString::number(clampedValueOf(input, minimum(), maximum()));
}
