/*
 * Checks the string, number, size and date helpers against fixed tables of inputs and exact
 * results. The tests share no data; what they can share is Qt's default locale, which the number
 * and size tests switch to French to show which texts follow it and which do not. Positions count
 * from 1 with 0 for not found, and widths, counts and starts out of range give a defined text
 * instead of an error. Table tests put the input into the failure message, so one failing row can
 * be found without a debugger.
 */
#include "support/X95Text.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Switches Qt's default locale for one test.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // The system locale comes back here, not the default that was set before, so two of these must
    // not be nested: the end of the inner one would also end the outer one.
    ~ScopedLocale() { QLocale::setDefault(QLocale::system()); }
};

TEST(X95Text, PositionsFirstAndLast)
{
    struct Case {
        QString sub, text;
        bool ignoreCase;
        int first, last;
    };
    // An empty search text has no first position but a last one just behind the text, 4 for "abc".
    // Ignoring case covers plain letters only: "Été" skips "ÉtÉ" and is found at 5, because É and
    // é stay different while t and T would match.
    const Case cases[] = {
        {"", "abc", false, 0, 4},         {"", "", true, 0, 1},           {"a", "", false, 0, 0},
        {"ab", "abab", false, 1, 3},      {"AB", "xab", true, 2, 2},      {"AB", "xab", false, 0, 0},
        {"abcd", "abc", true, 0, 0},      {"é", "xÉé", true, 3, 3},       {"É", "xé", true, 0, 0},
        {"Été", "l'ÉTÉ été", true, 0, 0}, {"Été", "ÉtÉ Été", true, 5, 5}, {"b", "abcb", false, 2, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PosIgnoreCase(c.sub, c.text, c.ignoreCase), c.first)
            << c.sub.toStdString() << " in " << c.text.toStdString();
        EXPECT_EQ(LastPos(c.sub, c.text, c.ignoreCase), c.last)
            << c.sub.toStdString() << " in " << c.text.toStdString();
    }
}

TEST(X95Text, CuttingAndFilling)
{
    EXPECT_EQ(Spaces(3), "   ");
    // A count below zero is taken as zero here and in LeftStr.
    EXPECT_EQ(Spaces(-1), "");
    EXPECT_EQ(LeftStr("abc", 2), "ab");
    EXPECT_EQ(LeftStr("abc", 5), "abc");
    EXPECT_EQ(LeftStr("abc", -2), "");
    EXPECT_EQ(RightStr("abc", 5), "abc");
    EXPECT_EQ(RightStr("abc", 2), "bc");
    EXPECT_EQ(RightStr("abc", 0), "");
    // A count of 0 means up to the end of the text, not an empty result.
    EXPECT_EQ(MidStr("abcdef", 3, 0), "cdef");
    EXPECT_EQ(MidStr("abcdef", 3, 2), "cd");
    // A start before the text is moved to its first character and the count then runs in full, so
    // -4 with 2 gives "ab".
    EXPECT_EQ(MidStr("abcdef", -4, 2), "ab");
    EXPECT_EQ(MidStr("abcdef", 7, 0), "");
    EXPECT_EQ(MidStr("abcdef", 5, 10), "ef");
    // Padding also cuts to the width, and both sides keep the leading characters: "12345" at width
    // 3 is "123" even when filled from the left.
    EXPECT_EQ(PadLeftChar("12345", 3, u'0'), "123");
    EXPECT_EQ(PadLeftChar("7", 3, u'0'), "007");
    EXPECT_EQ(PadRightChar("12345", 3, u'-'), "123");
    EXPECT_EQ(PadRightChar("7", 3, u'-'), "7--");
    EXPECT_EQ(PadRight("ab", 4), "ab  ");
    EXPECT_EQ(PadLeft("ab", 4), "  ab");
    EXPECT_EQ(PadRight("ab", 0), "");
    // The Fill functions only add and never cut, unlike the Pad functions above.
    EXPECT_EQ(FillRight("abcdef", 3), "abcdef");
    EXPECT_EQ(FillRightChar("ab", 4, u'.'), "ab..");
}

TEST(X95Text, AccentFoldingFollowsItsTableOnly)
{
    // The capital É stays because the folding covers small accented letters only, while è and à
    // lose their accents.
    EXPECT_EQ(UpperCaseNoAccent("Élève à l'eau"), "ÉLEVE A L'EAU");
    EXPECT_EQ(UpperCaseNoAccent("àâäçèéêëîïôöùûü"), "AAACEEEEIIOOUUU");
    // Not in the table: stay as they are, also the capitals.
    const QString unchanged = "áãåæìíñòóõúÀÉÿß";
    EXPECT_EQ(UpperCaseNoAccent(unchanged), unchanged);
    EXPECT_EQ(UpCaseNoAccent(u'q'), QChar(u'Q'));
    EXPECT_EQ(UpCaseNoAccent(u'1'), QChar(u'1'));
    EXPECT_EQ(LowerCase("AdMiN_Ö1"), "admin_Ö1") << "A to Z only";
}

TEST(X95Text, BlanksAreCode32Only)
{
    EXPECT_TRUE(IsBlank(QString()));
    EXPECT_TRUE(IsBlank(QStringLiteral("   ")));
    EXPECT_FALSE(IsBlank(QStringLiteral("\t")));
    EXPECT_FALSE(IsBlank(QStringLiteral(" a ")));
    EXPECT_TRUE(IsBlank(std::string_view()));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(std::string_view(" \t")));
    // The length is given because a view built from the bare literal would end at the zero byte
    // and be empty, which counts as blank.
    EXPECT_FALSE(IsBlank(std::string_view("\0", 1)));
    EXPECT_EQ(RemoveSpaces(" a b\tc "), "ab\tc");
    EXPECT_EQ(RemoveChar("a,b,,c", u','), "abc");
    EXPECT_EQ(ReplaceChar("a.b.c", u'.', u','), "a,b,c");
    EXPECT_EQ(ReplaceChar("aaa", u'a', u'b'), "bbb");
}

TEST(X95Text, BooleanTexts)
{
    EXPECT_EQ(BoolToON(true), "O");
    EXPECT_EQ(BoolToON(false), "N");
    EXPECT_EQ(BoolToOuiNon(true), "Oui");
    EXPECT_EQ(BoolToOuiNon(false), "Non");
    // Small accented letters count as their plain ones, so "öùï" reads as OUI.
    for (const char* on : {"O", "o", "oui", "Oui", "OUI", "öùï", "ôüî"})
        EXPECT_TRUE(ONToBool(QString::fromUtf8(on))) << on;
    // No trimming is done, so " O" is off, and "Ó" is off because the folding table lacks it.
    for (const char* off : {"", "N", "n", "0", "1", "Y", "yes", " O", "O ", "OO", "Ó", "ÖUI ", "non"})
        EXPECT_FALSE(ONToBool(QString::fromUtf8(off))) << off;
}

TEST(X95Text, IntegerTexts)
{
    EXPECT_EQ(ByteToStr(0), "0");
    EXPECT_EQ(ByteToStr(255), "255");
    EXPECT_EQ(WordToStr(65535), "65535");
    EXPECT_EQ(LongToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(LongToStr(1234567), "1234567");
    // Under a locale that groups digits the number must still come out without separators.
    ScopedLocale french(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(LongToStr(1234567), "1234567");
}

TEST(X95Text, StrToIntValNeverRaises)
{
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Leading blanks, a sign and the prefixes $, x and 0x are taken, then digits up to the first
    // that does not fit: "0x1G" gives 1. Values beyond 32 bits stop at the nearest limit. The
    // minus counts only when the whole text is a number, so "-12" is -12 but "-12abc" is 12.
    const Case cases[] = {
        {"42", 42},
        {" 42", 42},
        {"   -7", -7},
        {"+5", 5},
        {"-7", -7},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x1F", 31},
        {"0XfF", 255},
        {"-$10", -16},
        {"42 ", 42},
        {"12abc", 12},
        {"-12abc", 12},
        {"-12", -12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"$", 0},
        {"0x", 0},
        {"0x1G", 1},
        {"1F", 1},
        {"\t5", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 2147483647},
        {"-2147483649", -2147483647 - 1},
        {"99999999999999999999999999999999", 2147483647},
        {"-99999999999999999999999999999999", -2147483647 - 1},
        {"-99999999999999999999999999999999x", 2147483647},
        {"$FFFFFFFFFFFFFFFFFFFF", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToIntVal(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

TEST(X95Text, FloatToStrDecIsFixedAndAligned)
{
    // Arguments are value, least width, decimals and whether a point is forced. A width of 0 adds
    // no blanks, and a text longer than the width is kept whole.
    EXPECT_EQ(FloatToStrDec(1.5, 0, 1, true), "1.5");
    EXPECT_EQ(FloatToStrDec(2.0, 0, 0, true), "2");
    EXPECT_EQ(FloatToStrDec(-3.14159, 0, 2, true), "-3.14");
    EXPECT_EQ(FloatToStrDec(0.999, 0, 1, true), "1.0");
    EXPECT_EQ(FloatToStrDec(1e20, 0, 0, true), "100000000000000000000");
    EXPECT_EQ(FloatToStrDec(1.5, 6, 2, true), "  1.50");
    EXPECT_EQ(FloatToStrDec(12345.5, 3, 1, true), "12345.5");
    EXPECT_EQ(FloatToStrDec(1.5, 0, 1, false), "1.5"); // C locale of the tests: a point
    ScopedLocale french(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(FloatToStrDec(1.5, 5, 1, false), "  1,5");
    EXPECT_EQ(FloatToStrDec(1.5, 0, 1, true), "1.5");
}

TEST(X95Text, SizeToText)
{
    struct Case {
        std::int64_t size;
        const char* text;
    };
    constexpr std::int64_t tebi = std::int64_t(1) << 40;
    // A unit gives way to the next at 900, not 1024: 921599 bytes still round to "900 Kb", while
    // 921600 is 900 / 1024 = 0.88 Mb. Kb lose their decimal from 10 on, so 10239 shows "10.0 Kb"
    // and 10240 "10 Kb". Tb has no successor and grows on.
    const Case cases[] = {
        {0, "0 b"},
        {899, "899 b"},
        {900, "0.9 Kb"},
        {1023, "1.0 Kb"},
        {1536, "1.5 Kb"},
        {10239, "10.0 Kb"},
        {10240, "10 Kb"},
        {15000, "15 Kb"},
        {921599, "900 Kb"},
        {921600, "0.88 Mb"},
        {1048576, "1.00 Mb"},
        {943718400, "0.88 Gb"},
        {2147483647, "2.00 Gb"},
        {tebi, "1.000 Tb"},
        {-1536, "-1.5 Kb"},
        {-899, "-899 b"},
        {900 * tebi - 1, "900.000 Tb"},
        {900 * tebi, "900.000 Tb"},
        {std::numeric_limits<std::int64_t>::max(), "8388608.000 Tb"},
        {std::numeric_limits<std::int64_t>::min(), "-8388608.000 Tb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeToText(c.size, true), c.text) << c.size;
    EXPECT_EQ(SizeToText(1536, false), "1.5 Ko");
    EXPECT_EQ(SizeToText(12, false), "12 o");

    ScopedLocale french(QLocale(QLocale::French, QLocale::France));
    for (const Case& c : cases)
        EXPECT_EQ(SizeToText(c.size, true), c.text) << c.size << " under a comma locale";
}

TDateTime at(int year, int month, int day, int h, int m, int s, int ms)
{
    return DateTimeFromQDateTime(QDateTime(QDate(year, month, day), QTime(h, m, s, ms)));
}

TEST(X95Text, DateAndTimeStamps)
{
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // The whole part counts days back from 30 December 1899, but the fraction still runs forward
    // from midnight: -1 is the 29th and .25 is six o'clock.
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);

    const TDateTime t = at(2024, 3, 5, 9, 5, 7, 0);
    EXPECT_EQ(DateStamp(t), "20240305");
    EXPECT_EQ(TimeStamp(t), "090507");
    EXPECT_EQ(DateTimeStamp(t), "20240305090507");
    // Milliseconds are cut off; rounding them would carry this stamp into 2024.
    EXPECT_EQ(DateTimeStamp(at(2023, 12, 31, 23, 59, 59, 999)), "20231231235959");
    EXPECT_EQ(DateTimeStamp(at(1899, 12, 29, 6, 0, 0, 0)), "18991229060000");
    // A year below 1000 is filled with a blank, not a zero, to keep the stamp eight characters
    // long.
    EXPECT_EQ(DateStamp(at(999, 7, 4, 0, 0, 0, 0)), " 9990704");
}

TEST(X95Text, SecondsOfDayText)
{
    EXPECT_EQ(SecondsOfDayText(0.0), "0.000");
    EXPECT_EQ(SecondsOfDayText(at(2024, 1, 1, 0, 0, 5, 7)), "5.007");
    EXPECT_EQ(SecondsOfDayText(at(2024, 1, 1, 1, 0, 0, 250)), "3600.250");
    EXPECT_EQ(SecondsOfDayText(at(2024, 1, 1, 23, 59, 59, 999)), "86399.999");
    // A day fraction cannot hold most millisecond counts exactly, so cutting instead of rounding
    // could show 0.015 here.
    EXPECT_EQ(SecondsOfDayText(DateTimeFromMSecs(16)), "0.016");
    EXPECT_EQ(SecondsOfDayText(DateTimeFromMSecs(61001)), "61.001");
}

TEST(X95Text, IntMinMax)
{
    EXPECT_EQ(IntMin(3, -2), -2);
    EXPECT_EQ(IntMax(3, -2), 3);
}

} // namespace
