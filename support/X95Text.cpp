#include "support/X95Text.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t msecsPerDay = 86400000;

QChar asciiLower(QChar c)
{
    // Only A-Z is folded, so "É" and "é" stay different. Each character yields exactly one, which
    // keeps positions in the folded text valid for the original.
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + (u'a' - u'A'))) : c;
}

QString foldedIf(const QString& text, bool ignoreCase)
{
    if (!ignoreCase)
        return text;
    QString folded = text;
    for (QChar& c : folded)
        c = asciiLower(c);
    return folded;
}

// Splits a date-time the way the platform decodes it: whole days (towards zero) and the
// milliseconds of the day taken from the absolute fraction.
struct DecodedDateTime {
    QDate date;
    std::int64_t msOfDay;
};

DecodedDateTime decode(TDateTime value)
{
    // Rounding to whole milliseconds first keeps a tiny floating-point error from losing a unit.
    // For -1.25 the total is -108000000: the division gives day -1, 29 December 1899, and the
    // absolute remainder 21600000 is 06:00.
    const auto total = static_cast<std::int64_t>(std::llround(value * double(msecsPerDay)));
    const std::int64_t days = total / msecsPerDay;
    const std::int64_t ms = (total < 0 ? -total : total) % msecsPerDay;
    return {QDate(1899, 12, 30).addDays(days), ms};
}

// 0-9, then a-f or A-F as 10-15; -1 for anything else.
int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    // Setting bit 0x20 turns "A"-"F" into "a"-"f" and leaves lower-case letters as they are.
    const char16_t lower = c | 0x20;
    return lower >= u'a' && lower <= u'f' ? lower - u'a' + 10 : -1;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

TDateTime DateTimeFromQDateTime(const QDateTime& value)
{
    const auto days = static_cast<double>(QDate(1899, 12, 30).daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / double(msecsPerDay);
    // The fraction moves away from zero on both sides: 29 December 1899 at 06:00 is day -1 and
    // becomes -1.25, not -0.75, which is what decode expects.
    return days < 0 ? days - fraction : days + fraction;
}

TDateTime DateTimeFromMSecs(std::int64_t milliseconds)
{
    return milliseconds / double(msecsPerDay);
}

int IntMin(int a, int b)
{
    return a < b ? a : b;
}
int IntMax(int a, int b)
{
    return a > b ? a : b;
}

int PosIgnoreCase(const QString& subText, const QString& text, bool ignoreCase)
{
    if (subText.isEmpty() || text.isEmpty())
        return 0;
    // indexOf counts from 0 and gives -1 for no match, so adding 1 yields the 1-based position or
    // 0.
    return foldedIf(text, ignoreCase).indexOf(foldedIf(subText, ignoreCase), 0, Qt::CaseSensitive) + 1;
}

int LastPos(const QString& subText, const QString& text, bool ignoreCase)
{
    // An empty text is found just past the end, whereas PosIgnoreCase answers 0 for it.
    if (subText.isEmpty())
        return text.size() + 1;
    if (subText.size() > text.size())
        return 0;
    return foldedIf(text, ignoreCase).lastIndexOf(foldedIf(subText, ignoreCase), -1, Qt::CaseSensitive) + 1;
}

QString Spaces(int count)
{
    return count > 0 ? QString(count, u' ') : QString();
}

QString LeftStr(const QString& text, int count)
{
    return count > 0 ? text.left(count) : QString();
}

QString RightStr(const QString& text, int count)
{
    return count > 0 ? text.right(count) : QString();
}

QString MidStr(const QString& text, int start, int count)
{
    // A start below 1 counts as 1. A count of 0 means the whole rest and a negative one gives
    // nothing: start 3 and count 2 take "cd" from "abcdef".
    const int from = IntMax(start, 1) - 1;
    if (from >= text.size())
        return QString();
    return count == 0 ? text.mid(from) : (count > 0 ? text.mid(from, count) : QString());
}

QString PadRightChar(const QString& text, int length, QChar fill)
{
    // The result has exactly length characters; a length of 0 or less gives an empty text.
    return text.size() > length ? LeftStr(text, length) : FillRightChar(text, length, fill);
}

QString PadLeftChar(const QString& text, int length, QChar fill)
{
    // Padding goes on the left, but a text that is too long still loses its right end: "12345" at
    // length 3 becomes "123".
    return text.size() > length ? LeftStr(text, length) : text.rightJustified(length, fill);
}

QString PadRight(const QString& text, int length)
{
    return PadRightChar(text, length, u' ');
}
QString PadLeft(const QString& text, int length)
{
    return PadLeftChar(text, length, u' ');
}

QString FillRightChar(const QString& text, int length, QChar fill)
{
    // Qt does not truncate here by default, so a longer text comes back whole; that is the
    // difference from PadRightChar.
    return text.leftJustified(length, fill);
}
QString FillRight(const QString& text, int length)
{
    return FillRightChar(text, length, u' ');
}

QChar UpCaseNoAccent(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - (u'a' - u'A')));
    // Only the accented small letters listed lose their accent. Others, and accented capitals such
    // as "É", come back unchanged.
    switch (u) {
    case 224: // à
    case 226: // â
    case 228: // ä
        return u'A';
    case 231: // ç
        return u'C';
    case 232: // è
    case 233: // é
    case 234: // ê
    case 235: // ë
        return u'E';
    case 238: // î
    case 239: // ï
        return u'I';
    case 244: // ô
    case 246: // ö
        return u'O';
    case 249: // ù
    case 251: // û
    case 252: // ü
        return u'U';
    default:
        return c;
    }
}

QString LowerCase(const QString& text)
{
    return foldedIf(text, true);
}

QString UpperCaseNoAccent(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        c = UpCaseNoAccent(c);
    return upper;
}

bool IsBlank(const QString& text)
{
    // An empty text counts as blank; a tab does not.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

bool IsBlank(std::string_view bytes)
{
    return bytes.find_first_not_of(' ') == std::string_view::npos;
}

QString RemoveSpaces(const QString& text)
{
    return RemoveChar(text, u' ');
}

QString RemoveChar(const QString& text, QChar c)
{
    QString result = text;
    result.remove(c, Qt::CaseSensitive);
    return result;
}

QString ReplaceChar(const QString& text, QChar c, QChar replacement)
{
    QString result = text;
    result.replace(c, replacement, Qt::CaseSensitive);
    return result;
}

QString BoolToOuiNon(bool value)
{
    return value ? QStringLiteral("Oui") : QStringLiteral("Non");
}
QString BoolToON(bool value)
{
    return value ? QStringLiteral("O") : QStringLiteral("N");
}

bool ONToBool(const QString& text)
{
    if (text == u"O" || text == u"o")
        return true;
    // "Oui" is accepted in any letter case. The text is not trimmed, so "O" with a space behind it
    // is false.
    return UpperCaseNoAccent(text) == u"OUI";
}

QString ByteToStr(std::uint8_t value)
{
    return QString::number(value);
}
QString WordToStr(std::uint16_t value)
{
    return QString::number(value);
}
QString LongToStr(std::int32_t value)
{
    return QString::number(value);
}

QString FloatToStrDec(double value, int width, int decimals, bool keepPoint)
{
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit. A request that does not fit ends as an empty text, padded to width.
    std::array<char, 400> buffer{};
    // to_chars ignores the locale and writes ".", which is why the separator is exchanged
    // afterwards unless keepPoint is set.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, IntMax(decimals, 0));
    QString text = error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
    if (!keepPoint) {
        const QString separator = QLocale().decimalPoint();
        if (separator != u".")
            text.replace(u'.', separator);
    }
    // The width is a minimum; a longer number is not cut.
    return text.size() < width ? text.rightJustified(width, u' ') : text;
}

std::int32_t StrToIntVal(const QString& text)
{
    // One above the largest 32-bit value, because the negative range reaches one further:
    // "-3000000000" stops at this cap and gives -2147483648, while "3000000000" is lowered to
    // 2147483647.
    constexpr std::int64_t cap = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Reading past the end gives 0, which matches no space, sign or prefix, so the tests below
    // need no length check of their own.
    const auto at = [&](qsizetype k) { return k < n ? text[k].unicode() : char16_t(0); };
    while (at(i) == u' ')
        ++i;
    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-')
        negative = at(i++) == u'-';
    int base = 10;
    // The prefix comes after the sign: "-$1F" is -31.
    if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X') {
        base = 16;
        ++i;
    } else if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    std::int64_t magnitude = 0; // saturates just above the 32-bit range
    for (; i < n; ++i) {
        const int digit = digitValue(at(i));
        if (digit < 0 || digit >= base)
            break;
        magnitude = std::min(magnitude * base + digit, cap);
    }
    // "-12" gives -12, but "-12x" stops at the "x" and gives 12.
    if (i < n)
        negative = false; // stopped early: the digits read, without the sign
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, cap - 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>(value, std::numeric_limits<std::int32_t>::min()));
}

QString DateStamp(TDateTime value)
{
    const QDate date = decode(value).date;
    // The year is filled with spaces, not zeros, so the stamp sorts as text and keeps eight
    // characters for years up to 9999.
    return QString::number(date.year()).rightJustified(4, u' ') + twoDigits(date.month()) +
           twoDigits(date.day());
}

QString TimeStamp(TDateTime value)
{
    // Milliseconds are dropped, not rounded: 0.75 is 64800 seconds and gives "180000".
    const std::int64_t seconds = decode(value).msOfDay / 1000;
    return twoDigits(int(seconds / 3600)) + twoDigits(int(seconds / 60 % 60)) + twoDigits(int(seconds % 60));
}

QString DateTimeStamp(TDateTime value)
{
    return DateStamp(value) + TimeStamp(value);
}

QString SecondsOfDayText(TDateTime value)
{
    const std::int64_t ms = decode(value).msOfDay;
    // The separator is a point in every locale, and the three-digit filling keeps 5 ms as ".005":
    // 0.5 gives "43200.000".
    return QString::number(ms / 1000) + u'.' + QString::number(ms % 1000).rightJustified(3, u'0');
}

QString SizeToText(std::int64_t size, bool bFlag)
{
    const QChar unit = bFlag ? u'b' : u'o';
    // Negating as unsigned also works for the smallest 64-bit value, whose positive counterpart
    // does not fit in a signed one.
    const std::uint64_t magnitude = size < 0 ? 0 - static_cast<std::uint64_t>(size) : std::uint64_t(size);
    const QString sign = size < 0 ? QStringLiteral("-") : QString();
    if (magnitude < 900)
        return sign + QString::number(magnitude) + u' ' + unit;
    struct Step {
        double limit;
        int decimals;
        char16_t letter;
    };
    // Kilo below 10 with one decimal, below 900 with none; then mega, giga with two, tera with three.
    constexpr std::array<Step, 5> steps{{{10, 1, u'K'},
                                         {900, 0, u'K'},
                                         {900, 2, u'M'},
                                         {900, 2, u'G'},
                                         {std::numeric_limits<double>::infinity(), 3, u'T'}}};
    // 5000 bytes give 4.88 and "4.9 Ko"; 500000 give 488.28, pass the first row and become "488
    // Ko". 1000000 give 976.56, too much for both kilo rows, so they are divided again into "0.95
    // Mo".
    double quotient = double(magnitude) / 1024;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (quotient < steps[k].limit || k + 1 == steps.size())
            return sign + FloatToStrDec(quotient, 0, steps[k].decimals, true) + u' ' +
                   QChar(steps[k].letter) + unit;
        // The two kilo rows share one quotient, so it is divided only where the letter changes.
        if (steps[k + 1].letter != steps[k].letter)
            quotient /= 1024;
    }
    return QString();
}
