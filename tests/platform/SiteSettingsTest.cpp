#include "platform/SiteSettings.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the layout the search expects, lupex/site.ini below a configuration folder, and returns
// the file's full name.
QString writeSite(const QTemporaryDir& dir, const QString& sub, const QByteArray& text)
{
    QDir(dir.path()).mkpath(sub + "/lupex");
    const QString name = dir.filePath(sub + "/lupex/site.ini");
    lupextest::writeFile(name, text);
    return name;
}

TEST(SiteSettings, ReadsEveryKeyIgnoringCaseAndKeepingTheFirstOccurrence)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = writeSite(dir, "a",
                                   "; site of the example\n"
                                   "[Startup]\n"
                                   "checklogindev = dev1\n"
                                   "CheckLoginUser=User2\n"
                                   "CheckLoginUser=ignored\n"
                                   "DevEnvWindowClass=TAppBuilder\n"
                                   "NetworkDrive=/mnt/Share\n"
                                   "ShareProgramPath=/srv/share/lupex\n"
                                   "UpdaterPath=/srv/share/kelvast\n"
                                   "UpdaterSha256=AbC123\n"
                                   "[SITELIST]\n"
                                   "Login=Ops\n"
                                   "Path0=/mnt/fw1/log/fw*.log\n"
                                   "Alias0=Firewall 1\n"
                                   "Alias2=Group only\n"
                                   "Path6=/beyond/the/six\n"
                                   "# comment=not a value\n");
    const SiteSettings s = loadSiteSettingsFrom(name);
    EXPECT_EQ(s.CheckLoginDev, "DEV1");
    EXPECT_EQ(s.CheckLoginUser, "USER2");
    EXPECT_EQ(s.DevEnvWindowClass, "TAppBuilder");
    EXPECT_EQ(s.NetworkDrive, "/mnt/Share"); // a path: its letter case counts
    EXPECT_EQ(s.ShareProgramPath, "/srv/share/lupex");
    EXPECT_EQ(s.UpdaterPath, "/srv/share/kelvast");
    EXPECT_EQ(s.UpdaterSha256, "abc123");
    EXPECT_EQ(s.SiteListLogin, "Ops") << "as written";
    ASSERT_EQ(s.SiteList.size(), 2u);
    EXPECT_EQ(s.SiteList[0].Path, "/mnt/fw1/log/fw*.log");
    EXPECT_EQ(s.SiteList[0].Alias, "Firewall 1");
    EXPECT_EQ(s.SiteList[1].Path, "");
    EXPECT_EQ(s.SiteList[1].Alias, "Group only");
}

TEST(SiteSettings, FirstConfigFolderHoldingTheFileWins)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("empty");
    const QString second = writeSite(dir, "second", "[sitelist]\nLogin=two\n");
    writeSite(dir, "third", "[sitelist]\nLogin=three\n");
    // The relative entry and the folder without the file are both passed over, then the order of
    // the list decides between "second" and "third".
    lupextest::ScopedEnv env("XDG_CONFIG_DIRS",
                             QFile::encodeName("relative/dir:" + dir.filePath("empty") + ":" +
                                               dir.filePath("second") + ":" + dir.filePath("third")));
    EXPECT_EQ(siteSettingsFileName(), second);
    EXPECT_EQ(loadSiteSettings().SiteListLogin, "two");
}

TEST(SiteSettings, NoFileMeansEverythingEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder exists but holds no lupex/site.ini, so the search comes back empty.
    lupextest::ScopedEnv env("XDG_CONFIG_DIRS", QFile::encodeName(dir.path()));
    EXPECT_TRUE(siteSettingsFileName().isEmpty());
    const SiteSettings s = loadSiteSettings();
    EXPECT_TRUE(s.SiteListLogin.isEmpty());
    EXPECT_TRUE(s.SiteList.empty());
    EXPECT_TRUE(s.CheckLoginDev.isEmpty());
    EXPECT_TRUE(s.UpdaterPath.isEmpty());
}

} // namespace
