/*
 * Checks how a path with ? or * in its file name is resolved to one existing file, chosen by
 * greatest name, last write or creation time. Most cases are table rows: for each, a new temporary
 * folder is filled with directories and time-stamped files, and the result is compared with the
 * expected path or, when nothing fits, with the untouched pattern. Separate tests cover what the
 * table cannot express: the current folder, creation times and a change of clock time. Files that
 * tie on time are separated by name.
 */
#include "model/Wildcard.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <vector>

namespace {

// The number is even, so a two-second step begins at each even offset: files at 10 and 11 share a
// step, while 11 and 12 fall into different ones.
constexpr qint64 kBase = 1700000000; // some moment in November 2023

struct FileSpec {
    const char* name;
    qint64 mtime; // seconds after kBase
};

// Creates the file first and sets its time afterwards, since writing would replace the time with
// the present.
void makeFile(const QString& path, qint64 mtime)
{
    lupextest::writeFile(path, "line\n");
    QFile f(path);
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // to its own check.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime, Qt::UTC), QFileDevice::FileModificationTime));
}

struct ResolveCase {
    const char* title;
    // A name may contain a folder, as in "sub1/a.log", but that folder has to be listed in dirs.
    std::vector<FileSpec> files;
    std::vector<const char*> dirs;
    const char* pattern; // relative to the temporary folder
    int method;
    const char* expected; // relative to the temporary folder; nullptr: the pattern comes back unchanged
};

// Found by GoogleTest through argument-dependent lookup; failure messages then show the title
// instead of the raw bytes of the struct.
void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.title;
}

class ResolveWildcardTable : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveWildcardTable, ChoosesTheExpectedFile)
{
    const ResolveCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Directories come first, because the files may lie inside them.
    for (const char* d : c.dirs)
        ASSERT_TRUE(QDir(dir.path()).mkpath(d));
    for (const FileSpec& f : c.files)
        makeFile(dir.filePath(f.name), kBase + f.mtime);

    // The pattern is made absolute, so the result does not depend on the current folder.
    const QString pattern = dir.path() + "/" + c.pattern;
    const QString expected = c.expected ? dir.path() + "/" + c.expected : pattern;
    EXPECT_EQ(ResolveWildcard(pattern, c.method), expected) << c.title;
}

// The lesser name is the newer file, so choosing by name and by time gives different winners. The
// text file is the newest of all and would win if files outside the pattern were considered.
const std::vector<FileSpec> kTwoDays{{"ex040101.log", 100}, {"ex040102.log", 50}, {"other.txt", 500}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveWildcardTable,
    ::testing::Values(
        ResolveCase{"greatest name wins", kTwoDays, {}, "ex??????.log", wmByName, "ex040102.log"},
        ResolveCase{"newest last write wins", kTwoDays, {}, "ex??????.log", wmByLastWrite, "ex040101.log"},
        ResolveCase{"same time: greater name wins",
                    {{"ex040101.log", 7}, {"ex040102.log", 7}},
                    {},
                    "ex*.log",
                    wmByLastWrite,
                    "ex040102.log"},
        // times count in steps of two seconds
        ResolveCase{"one second newer, same two-second step: greater name wins",
                    {{"b.log", 10}, {"a.log", 11}},
                    {},
                    "*.log",
                    wmByLastWrite,
                    "b.log"},
        ResolveCase{"one second newer, next two-second step: newer wins",
                    {{"b.log", 11}, {"a.log", 12}},
                    {},
                    "*.log",
                    wmByLastWrite,
                    "a.log"},
        ResolveCase{"unknown method sorts by name", kTwoDays, {}, "ex*.log", 5, "ex040102.log"},
        ResolveCase{"negative method sorts by name", kTwoDays, {}, "ex*.log", -1, "ex040102.log"},
        ResolveCase{
            "names compare without case", {{"A.log", 9}, {"b.log", 1}}, {}, "*.log", wmByName, "b.log"},
        ResolveCase{"names differing in case are two files (by name)",
                    {{"App.log", 9}, {"app.log", 1}},
                    {},
                    "?pp.log",
                    wmByName,
                    "app.log"},
        ResolveCase{"names differing in case are two files (by time)",
                    {{"App.log", 9}, {"app.log", 1}},
                    {},
                    "?pp.log",
                    wmByLastWrite,
                    "App.log"},
        ResolveCase{"a directory is never chosen", {{"a.log", 1}}, {"z.log"}, "*.log", wmByName, "a.log"},
        ResolveCase{"only directories match", {{"a.txt", 1}}, {"x.log", "y.log"}, "*.log", wmByName, nullptr},
        ResolveCase{"nothing matches", kTwoDays, {}, "zz*.log", wmByName, nullptr},
        ResolveCase{
            "hidden files take part", {{"a.log", 1}, {".z.log", 9}}, {}, "*.log", wmByLastWrite, ".z.log"},
        ResolveCase{"a [ is an ordinary character",
                    {{"[x]1.log", 1}, {"[x]2.log", 1}, {"x.log", 1}, {"[x]3.txt", 1}},
                    {},
                    "[x]?.log",
                    wmByName,
                    "[x]2.log"},
        ResolveCase{"a colon belongs to the name",
                    {{"host:a1.log", 1}, {"host:a2.log", 1}, {"a3.log", 1}},
                    {},
                    "host:a?.log",
                    wmByName,
                    "host:a2.log"},
        ResolveCase{
            "wildcard in a folder part", {{"sub1/a.log", 1}}, {"sub1"}, "sub*/a.log", wmByName, nullptr},
        ResolveCase{
            "wildcards in folder and name", {{"sub1/a.log", 1}}, {"sub1"}, "sub?/*.log", wmByName, nullptr},
        ResolveCase{"no wildcard, existing file", kTwoDays, {}, "ex040101.log", wmByName, "ex040101.log"},
        ResolveCase{"no wildcard, missing file", kTwoDays, {}, "missing.log", wmByLastWrite, nullptr}));

// The order compares without case first and uses case only to separate names that are otherwise
// equal. "B.log" therefore follows "a.log" although B has the smaller code, while "App.log" comes
// before "app.log" because A is less than a.
TEST(FileNameOrder, IgnoresCaseButKeepsNamesThatDifferOnlyInCase)
{
    const FileNameOrder order;
    EXPECT_LT(order.compare("A.log", "b.log"), 0);
    EXPECT_GT(order.compare("B.log", "a.log"), 0);
    EXPECT_LT(order.compare("App.log", "app.log"), 0);
    EXPECT_GT(order.compare("app.log", "App.log"), 0);
    EXPECT_EQ(order.compare("app.log", "app.log"), 0);
    EXPECT_LT(order.compare("ex040101.log", "ex040102.log"), 0);
}

TEST(ResolveWildcard, PathWithoutFolderGivesTheBareName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeFile(dir.filePath("ex1.log"), kBase);
    makeFile(dir.filePath("ex2.log"), kBase);
    // The current folder belongs to the whole process. It is put back before the result is checked
    // and before the temporary folder is removed.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString result = ResolveWildcard("ex?.log", wmByName);
    QDir::setCurrent(old);
    EXPECT_EQ(result, "ex2.log");
}

// Returns false and leaves *seconds alone when the creation time cannot be had.
bool birthSecond(const QString& path, qint64* seconds)
{
    struct statx st {};
    // statx can succeed without supplying a creation time, so the returned mask has to be tested
    // as well as the result.
    if (statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME, &st) != 0 ||
        !(st.stx_mask & STATX_BTIME))
        return false;
    *seconds = st.stx_btime.tv_sec;
    return true;
}

TEST(ResolveWildcard, CreationMethodIgnoresLastWriteTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a.log"), b = dir.filePath("b.log");
    // Both born in the same second: the creation method falls to the greater name, while the
    // last-write method takes a.log, written last.
    qint64 bornA = 0, bornB = 1;
    // The clock may tick over between the two creations, so the pair is made again up to five
    // times. The start values 0 and 1 differ so that the loop runs at least once.
    for (int attempt = 0; attempt < 5 && bornA != bornB; ++attempt) {
        // Both files are removed first: rewriting an existing file would keep its creation time.
        QFile::remove(a);
        QFile::remove(b);
        makeFile(b, kBase);
        makeFile(a, kBase + 1000);
        if (!birthSecond(a, &bornA) || !birthSecond(b, &bornB))
            GTEST_SKIP() << "this file system keeps no creation time";
    }
    // Without a shared second the name would not decide, and the check below would prove nothing.
    ASSERT_EQ(bornA, bornB);
    EXPECT_EQ(ResolveWildcard(dir.filePath("?.log"), wmByCreation), b);
    EXPECT_EQ(ResolveWildcard(dir.filePath("?.log"), wmByLastWrite), a);
}

// TZ for the life of the object.
class TimeZone {
public:
    // env_ is initialised before the body runs, so tzset already sees the new TZ. The C library
    // may keep using the old zone until it is called.
    explicit TimeZone(const char* zone) : env_("TZ", zone) { tzset(); }

private:
    struct Reset {
        ~Reset() { tzset(); }
    } reset_; // goes last, once env_ has put the old zone back
    lupextest::ScopedEnv env_;
};

TEST(ResolveWildcard, NewestFileWinsAcrossTheEndOfDaylightSavingTime)
{
    TimeZone paris("Europe/Paris");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 2023-10-29: 00:30 UTC is 02:30 summer time, 01:10 UTC is 02:10 winter time, forty minutes later.
    const qint64 earlier = QDateTime(QDate(2023, 10, 29), QTime(0, 30), Qt::UTC).toSecsSinceEpoch();
    const qint64 later = QDateTime(QDate(2023, 10, 29), QTime(1, 10), Qt::UTC).toSecsSinceEpoch();
    // By wall clock this file looks newer, 02:30 against 02:10, and it also has the greater name.
    // Only a comparison of the real moments picks the other one.
    makeFile(dir.filePath("z-old.log"), earlier);
    makeFile(dir.filePath("a-new.log"), later);
    EXPECT_EQ(ResolveWildcard(dir.filePath("*.log"), wmByLastWrite), dir.filePath("a-new.log"));
}

} // namespace
