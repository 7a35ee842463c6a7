/*
 * Checks FileInfo::size and FileInfo::times against real files made in a temporary home. A missing
 * path has size 0 but no times at all, and a folder also counts as 0. Where hasBirth is not set,
 * the birth time repeats the last write, so callers can read it either way.
 */
#include "platform/FileInfo.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets access and write time to the same whole second. The assertion needs a void function and, on
// failure, leaves this helper but not the calling test.
void setLastWrite(const QString& path, std::int64_t seconds)
{
    const timespec stamps[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), stamps, 0), 0);
}

TEST(FileInfo, SizesOfFilesFoldersAndMissingPaths)
{
    lupextest::TempHome home;
    lupextest::writeFile(home.file("five"), "12345");
    lupextest::writeFile(home.file("empty"), "");
    QDir(home.path()).mkdir("folder");
    // The link's own size would be 4, the length of its target "five", so the expected 5 shows
    // that the link is followed.
    ASSERT_EQ(::symlink("five", QFile::encodeName(home.file("link")).constData()), 0);

    // 5 * 2^30 + 1 is 5368709121, which does not fit in 32 bits; cut down to them it would read as
    // 1073741825. The file is only resized, with no data written to it.
    constexpr std::int64_t sparseSize = (std::int64_t{5} << 30) + 1;
    QFile sparse(home.file("sparse"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(sparseSize));
    sparse.close();

    const struct {
        const char* name;
        std::int64_t size;
    } cases[] = {{"five", 5},    {"empty", 0}, {"folder", 0},
                 {"missing", 0}, {"link", 5},  {"sparse", sparseSize}};
    for (const auto& c : cases)
        EXPECT_EQ(FileInfo::size(home.file(c.name)), c.size) << c.name;
    EXPECT_EQ(FileInfo::size(QString()), 0);
}

TEST(FileInfo, TimesKeepAnyMoment)
{
    lupextest::TempHome home;
    const QString path = home.file("f");
    lupextest::writeFile(path, "x");
    EXPECT_EQ(FileInfo::times(home.file("missing")), std::nullopt);

    // The later two values lie outside what an unsigned or a signed 32-bit count of seconds can
    // hold: one is negative, the other is above 4294967295.
    for (const std::int64_t seconds : {std::int64_t{1000000000}, std::int64_t{-315619200} /* 1960 */,
                                       std::int64_t{7258118400} /* 2200 */}) {
        setLastWrite(path, seconds);
        const auto times = FileInfo::times(path);
        ASSERT_TRUE(times);
        EXPECT_EQ(times->lastWrite, (FileInfo::FileTime{seconds, 0}));
        if (!times->hasBirth)
            EXPECT_EQ(times->birth, times->lastWrite);
    }
}

TEST(FileInfo, BirthTimeWhereTheFileSystemKeepsIt)
{
    lupextest::TempHome home;
    const QString path = home.file("born");
    lupextest::writeFile(path, "x");
    setLastWrite(path, 1000000000);
    const auto times = FileInfo::times(path);
    ASSERT_TRUE(times);
    if (!times->hasBirth)
        GTEST_SKIP() << "this file system keeps no birth time";
    // The write time was set back to 2001 after the file was made, so a birth time copied from it
    // would fail here.
    EXPECT_GT(times->birth.seconds, 1000000000) << "the birth is now, not the back-dated last write";
}

} // namespace
