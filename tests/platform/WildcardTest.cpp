/*
 * Covers wildcard matching on plain strings, through a table of pattern, name and expected result,
 * and the listing of a real folder by such a pattern. The table drives one parameterised test; the
 * listing tests work in a temporary folder that goes away with the test.
 */
#include "platform/Wildcard.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

struct MatchCase {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatchCase; it then names a failing case by its texts instead of raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.pattern).toStdString() << " ~ " << QString::fromUtf16(c.name).toStdString();
}

class WildcardMatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTable, MatchesWholeName)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(wildcardMatch(QStringView(c.pattern), QStringView(c.name)), c.matches)
        << QString::fromUtf16(c.pattern).toStdString() << " vs " << QString::fromUtf16(c.name).toStdString();
}

// In "*ab" against "aab" the star first stands for nothing, "a" fits and "b" fails on the second
// "a", so the matcher has to go back and let the star take one character. U+1F600 fills two UTF-16
// units, so "x?y" fits that name although it is four units long.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatchTable,
    ::testing::Values(MatchCase{u"ex??????.log", u"ex040102.log", true},
                      MatchCase{u"ex??????.log", u"ex04010.log", false},   // "?" is exactly one character
                      MatchCase{u"ex??????.log", u"ex0401023.log", false}, //
                      MatchCase{u"*", u"", true},                          // "*" may stand for nothing
                      MatchCase{u"*.log", u".log", true},                  // hidden names too
                      MatchCase{u"*.log", u"app.log.1", false},            // the match is anchored
                      MatchCase{u"a*b*c", u"axxbyyc", true},               // back-tracking
                      MatchCase{u"a*b*c", u"axxbyyd", false},              //
                      MatchCase{u"*ab", u"aab", true},                     //
                      MatchCase{u"**", u"x", true},                        //
                      MatchCase{u"app.log", u"APP.LOG", false},            // letter case counts
                      MatchCase{u"[ab].log", u"a.log", false},             // "[" is an ordinary character
                      MatchCase{u"[ab].log", u"[ab].log", true},           //
                      MatchCase{u"x?y", u"x\U0001F600y", true},            // "?" takes a whole code point
                      MatchCase{u"x??y", u"x\U0001F600y", false},          //
                      MatchCase{u"?", u"", false}));

TEST(WildcardListing, ListsMatchingFilesWithHiddenOnesAndNoDirectories)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    lupextest::writeFile(dir.filePath("a.log"), "a");
    lupextest::writeFile(dir.filePath(".hidden.log"), "h");
    lupextest::writeFile(dir.filePath("other.txt"), "o");
    ASSERT_TRUE(QDir(dir.path()).mkdir("dir.log"));
    // Links are judged by their target: the one to a folder is left out, the one to a file is
    // listed, and the one to nothing is left out.
    ASSERT_TRUE(QFile::link(dir.filePath("dir.log"), dir.filePath("linkdir.log")));
    ASSERT_TRUE(QFile::link(dir.filePath("a.log"), dir.filePath("linkfile.log")));
    ASSERT_TRUE(QFile::link(dir.filePath("missing"), dir.filePath("broken.log")));

    std::vector<QString> names;
    for (const FolderFile& f : listMatchingFiles(dir.path(), u"*.log")) {
        names.push_back(f.name);
        EXPECT_GT(f.lastWrite.seconds, 0);
        EXPECT_GT(f.created.seconds, 0);
    }
    // Sorted because the test relies on no order of the listing; "." sorts before letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{".hidden.log", "a.log", "linkfile.log"}));
}

TEST(WildcardListing, UnreadableOrMissingFolderListsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(listMatchingFiles(dir.filePath("nope"), u"*").empty());
}

} // namespace
