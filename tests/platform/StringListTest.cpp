/*
 * Checks a list of texts that each carry an object pointer, for QString and for std::string.
 * Unsorted, it keeps the order of insertion and accepts repeats. Sorted, it places each new text
 * by comparison, consults the duplicates policy and can be searched with Find. Text comparison
 * ignores the case of ASCII letters unless told otherwise.
 */
#include "platform/StringList.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

using PlainList = TStringList<QString, const int*>;
using ByteList = TStringList<std::string, const int*>;

// Copies the texts out in list order so that a whole list can be compared at once.
QStringList textsOf(const PlainList& list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list.Strings(i);
    return texts;
}

TEST(StringList, UnsortedKeepsOrderAndObjects)
{
    const int a = 1, b = 2;
    PlainList list;
    EXPECT_EQ(list.Add("x"), 0);
    EXPECT_EQ(list.AddObject("y", &a), 1);
    EXPECT_EQ(list.AddObject("x", &b), 2); // duplicates policy applies to sorted lists only
    EXPECT_EQ(textsOf(list), QStringList({"x", "y", "x"}));
    EXPECT_EQ(list.Objects(0), nullptr);
    EXPECT_EQ(list.IndexOfObject(&b), 2);
    // Searching for a null object finds the first line added without one.
    EXPECT_EQ(list.IndexOfObject(static_cast<const int*>(nullptr)), 0);
    EXPECT_EQ(list.IndexOf(u"Y"), 1);

    // PutObject hands back the object it replaces, so the caller can still deal with it.
    EXPECT_EQ(list.PutObject(1, &b), &a);
    list.Exchange(0, 1);
    EXPECT_EQ(textsOf(list), QStringList({"y", "x", "x"}));
    // Exchange moves text and object together: &b was put at index 1 and is now at 0.
    EXPECT_EQ(list.Objects(0), &b);
    list.Delete(0);
    EXPECT_EQ(textsOf(list), QStringList({"x", "x"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, BadIndexRaisesOutOfRange)
{
    PlainList list;
    list.Add("a");
    // With one line only index 0 is valid; the index equal to Count is already out of range. The
    // failed calls leave the list as it was.
    EXPECT_THROW(list.Strings(1), std::out_of_range);
    EXPECT_THROW(list.Objects(-1), std::out_of_range);
    EXPECT_THROW(list.Delete(1), std::out_of_range);
    EXPECT_THROW(list.Exchange(0, 1), std::out_of_range);
    EXPECT_EQ(list.Count(), 1);
}

TEST(StringList, SortedIgnoresPresentLineWithoutRegardToCase)
{
    const int first = 1, second = 2;
    PlainList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupIgnore);
    list.AddObject("beta", &first);
    list.Add("Alpha");
    list.Add("gamma");
    // The result is the index of the line already present, 1 after "Alpha". The old text and the
    // old object both stay.
    EXPECT_EQ(list.AddObject("BETA", &second), 1);
    EXPECT_EQ(textsOf(list), QStringList({"Alpha", "beta", "gamma"}));
    EXPECT_EQ(list.Objects(1), &first);
}

TEST(StringList, SortedAcceptsDuplicatesWhenAsked)
{
    PlainList list;
    list.SetSorted(true);
    // No policy is set here, so this also fixes the default: a sorted list accepts repeats. The
    // order of "b" and "B" is left open because they compare equal.
    list.Add("b");
    list.Add("a");
    list.Add("B");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), "a");
}

TEST(StringList, FindGivesIndexOrInsertionPlace)
{
    ByteList list;
    list.SetSorted(true);
    for (const char* address : {"192.0.2.7", "192.0.2.20", "10.0.0.1"})
        list.Add(address);
    // Byte order: a dot sorts before the digits, "2" before "7".
    ASSERT_EQ(list.Strings(0), "10.0.0.1");
    ASSERT_EQ(list.Strings(1), "192.0.2.20");
    ASSERT_EQ(list.Strings(2), "192.0.2.7");
    struct Case {
        const char* text;
        bool found;
        int index;
    };
    for (const Case& c : {Case{"10.0.0.1", true, 0}, Case{"192.0.2.7", true, 2}, Case{"1", false, 0},
                          Case{"192.0.2.3", false, 2}, Case{"9", false, 3}}) {
        // Starts at -1 so that a call which leaves the index unset is noticed.
        int index = -1;
        EXPECT_EQ(list.Find(c.text, index), c.found) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
}

TEST(StringList, CaseFoldingIsAsciiOnly)
{
    // The last argument asks for case to count. Accented letters differ by case even when it is
    // false.
    EXPECT_EQ(compareListTexts(QStringView(u"abc"), QStringView(u"ABC"), false), 0);
    EXPECT_NE(compareListTexts(QStringView(u"é"), QStringView(u"É"), false), 0);
    EXPECT_NE(compareListTexts(QStringView(u"abc"), QStringView(u"ABC"), true), 0);
    EXPECT_LT(compareListTexts(std::string_view("ab"), std::string_view("abc"), false), 0);
    // Bytes compare as unsigned values: 0xe9 is 233 and sorts after "z", which is 122. As signed
    // characters the order would turn round.
    EXPECT_GT(compareListTexts(std::string_view("\xe9"), std::string_view("z"), false), 0);
}

TEST(StringList, TurningSortedOnSortsPresentLines)
{
    PlainList list;
    list.Add("c");
    list.Add("a");
    list.Add("b");
    // Turning the mode on has to reorder the lines already present, since searching a sorted list
    // relies on their order.
    list.SetSorted(true);
    EXPECT_EQ(textsOf(list), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.IndexOf(u"C"), 2);
}

} // namespace
