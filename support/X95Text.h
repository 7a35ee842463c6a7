#pragma once
// Text, number and date helpers. Positions are 1-based (0: not found); a blank is the character 32 only;
// ignoring case folds only the letters A to Z. None of them raises or keeps state.
#include <QChar>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string_view>

// Days since 30 December 1899 plus the elapsed fraction of the day; a duration is a difference of two.
using TDateTime = double;

TDateTime DateTimeFromQDateTime(const QDateTime& value); // local time
TDateTime DateTimeFromMSecs(std::int64_t milliseconds);  // a duration

int IntMin(int a, int b);
int IntMax(int a, int b);

int PosIgnoreCase(const QString& subText, const QString& text, bool ignoreCase);
int LastPos(const QString& subText, const QString& text, bool ignoreCase);

QString Spaces(int count);
QString LeftStr(const QString& text, int count);
QString RightStr(const QString& text, int count);
QString MidStr(const QString& text, int start, int count);
QString PadRightChar(const QString& text, int length, QChar fill);
QString PadLeftChar(const QString& text, int length, QChar fill);
QString PadRight(const QString& text, int length);
QString PadLeft(const QString& text, int length);
QString FillRightChar(const QString& text, int length, QChar fill);
QString FillRight(const QString& text, int length);

// The letters A to Z in lower case; every other character as it is.
QString LowerCase(const QString& text);
QChar UpCaseNoAccent(QChar c);
QString UpperCaseNoAccent(const QString& text);

bool IsBlank(const QString& text);
bool IsBlank(std::string_view bytes);
inline bool IsBlank(const char* bytes)
{
    return IsBlank(std::string_view(bytes));
}
QString RemoveSpaces(const QString& text);
QString RemoveChar(const QString& text, QChar c);
QString ReplaceChar(const QString& text, QChar c, QChar replacement);

QString BoolToOuiNon(bool value);
QString BoolToON(bool value);
bool ONToBool(const QString& text);

QString ByteToStr(std::uint8_t value);
QString WordToStr(std::uint16_t value);
QString LongToStr(std::int32_t value);
// Fixed decimals, right-aligned to width; a point, or the locale decimal separator unless keepPoint.
QString FloatToStrDec(double value, int width, int decimals, bool keepPoint);
// Never raises: leading digits only when the text is not all number; clamped to the 32-bit range.
std::int32_t StrToIntVal(const QString& text);

QString DateStamp(TDateTime value);     // YYYYMMDD, the year padded with blanks
QString TimeStamp(TDateTime value);     // hhmmss
QString DateTimeStamp(TDateTime value); // YYYYMMDDhhmmss
QString SecondsOfDayText(TDateTime value);
// Byte count with its unit: "1.5 Kb" with bFlag, "1.5 Ko" without; always with a point.
QString SizeToText(std::int64_t size, bool bFlag);
