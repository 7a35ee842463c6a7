/*
 * Checks what the program learns about its surroundings: the user's name, the XDG folders, the
 * kernel version, and two small colour calculations. Expected values come from the id command,
 * from a temporary home, or from plain arithmetic.
 */
#include "platform/SystemInfo.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SystemInfo, LoginNameIsTheEffectiveUsersName)
{
    QProcess id;
    // "id -un" prints the name of the effective user, followed by a line end that trimmed()
    // removes.
    id.start("id", {"-un"});
    ASSERT_TRUE(id.waitForFinished(20000));
    EXPECT_EQ(SystemInfo::loginName(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
}

TEST(SystemInfo, XdgFoldersFollowTheEnvironment)
{
    lupextest::TempHome home;
    EXPECT_EQ(SystemInfo::configHome(), home.file("config"));
    EXPECT_EQ(SystemInfo::dataHome(), home.file("data"));
    EXPECT_EQ(SystemInfo::folderPath(SystemInfo::Folder::Config, false), home.file("config"));

    // The second argument asks for the folder to be created, which the directory check then
    // confirms.
    const QString applications = SystemInfo::folderPath(SystemInfo::Folder::Applications, true);
    EXPECT_EQ(applications, home.file("data/applications"));
    EXPECT_TRUE(QFileInfo(applications).isDir());
    // The mask picks three permission bits, and none may be set: others cannot read or write, and
    // the group cannot enter.
    EXPECT_EQ(QFileInfo(applications).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ExeGroup),
              QFile::Permissions());

    // The XDG rules allow only absolute paths here, so a relative one is ignored in favour of the
    // default.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(SystemInfo::configHome(), QDir::homePath() + "/.config");
}

TEST(SystemInfo, ColourCountSaturates)
{
    // The count is 2 to the power of the depth. 63 bits is the last that a 64-bit number holds
    // exactly; a shift by 64 would be undefined, so larger depths give the maximum.
    const struct {
        int bits;
        std::uint64_t count;
    } cases[] = {{0, 1},
                 {1, 2},
                 {8, 256},
                 {16, 65536},
                 {24, 16777216},
                 {32, 4294967296ull},
                 {63, 1ull << 63},
                 {64, std::numeric_limits<std::uint64_t>::max()},
                 {96, std::numeric_limits<std::uint64_t>::max()}};
    for (const auto& c : cases)
        EXPECT_EQ(SystemInfo::colorCountForDepth(c.bits), c.count) << c.bits;
}

TEST(SystemInfo, LightenedStopsEachChannelAt255)
{
    // 250 + 16 and 240 + 16 pass 255 and stop there, while 10 + 16 gives 26. The next case reaches
    // 255 exactly.
    EXPECT_EQ(SystemInfo::lightened(QColor(250, 240, 10), 16), QColor(255, 255, 26));
    EXPECT_EQ(SystemInfo::lightened(QColor(239, 239, 239), 16), QColor(255, 255, 255));
    EXPECT_EQ(SystemInfo::lightened(QColor(100, 0, 200), 16), QColor(116, 16, 216));
}

TEST(SystemInfo, KernelVersionIsReadable)
{
    const SystemInfo::KernelVersion kernel = SystemInfo::kernelVersion();
    EXPECT_FALSE(kernel.release.isEmpty());
    // Ties the parsed numbers to the text they came from: major 6 and minor 8 need a release
    // beginning with "6.8".
    EXPECT_TRUE(kernel.release.startsWith(QString("%1.%2").arg(kernel.major).arg(kernel.minor)));
    EXPECT_GE(kernel.major, 3u);
}

} // namespace
