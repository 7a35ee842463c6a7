// A truncated or corrupt ini file and registry store: every readable value loads, every other value takes
// its default, and the next save keeps what was readable.
#include "model/uList.h"
#include "model/uParam.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SettingsPaths.h"

#include "common/EntryTexts.h"
#include "common/TestUtil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using lupextest::fixturePath;
using lupextest::readFile;
using lupextest::ScopedEnv;
using lupextest::storedTexts;
using lupextest::TempHome;
using lupextest::writeFile;

// Section names in the ini file are spelled like registry key paths, leading backslash included,
// so these constants must match the bracketed headers in the fixtures character for character.
const QString kFilterSection = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\filter");
const QString kAlarmSection = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\alarm");

// Every stored text of every entry, to compare a list before its save with the list read back.
std::vector<QStringList> entriesOf(const TTailFileList& list)
{
    // The vector follows list order, so comparing two results checks the number of entries, their
    // order and their texts at once. The defaults entry is not in it, which is why
    // expectSaveKeepsList() compares that one field by field.
    std::vector<QStringList> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.push_back(storedTexts(*list.RItems(i)));
    return entries;
}

// Gives each test its own home directory, so a test can damage the ini file or registry store
// there. The usual path through a test is installFixture(), load, checks, then a save whose result
// is read back by new objects.
class DamagedStoreTest : public ::testing::Test {
protected:
    void SetUp() override { QDir(home.path()).mkpath("etc"); } // no site settings

    // Copies the fixture's bytes unchanged over the target, which must happen before the object
    // under test loads.
    void installFixture(const QString& name, const QString& target)
    {
        writeFile(target, readFile(fixturePath("damaged/" + name)));
    }

    // Saves the list and fails unless a new list reads back the same entries and defaults.
    void expectSaveKeepsList(TTailFileList& list)
    {
        list.Save();
        // Starts with its own defaults, so whatever it shows after Load() comes from the store and
        // not from the list that was saved.
        TTailFileList reread;
        reread.Load();
        // Stored texts are compared, not getter results. An empty refresh rate that resolves to 3
        // through the defaults entry must come back empty; a save that wrote the resolved 3 would
        // fail here.
        EXPECT_EQ(entriesOf(reread), entriesOf(list));
        EXPECT_EQ(reread.Def->Path, list.Def->Path);
        EXPECT_EQ(reread.Def->RefreshRate, list.Def->RefreshRate);
        EXPECT_EQ(reread.Def->BufferVal, list.Def->BufferVal);
        EXPECT_EQ(reread.Def->TabsVal, list.Def->TabsVal);
        EXPECT_EQ(reread.Def->FontName, list.Def->FontName);
    }

    // Loads through a new TTailParam, so the result reflects the store and not the object that
    // saved it. The record is returned by value because param ends with this function.
    TailParamRec loadedParameters()
    {
        TTailParam param;
        param.LoadFromRegistry();
        return param.Rec;
    }

    // Must stay declared before configDirs: members are initialised in declaration order, and the
    // initialiser of configDirs calls home.file().
    TempHome home;
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", QFile::encodeName(home.file("etc"))};
};

TEST_F(DamagedStoreTest, TruncatedIniLoadsTheEntriesItHoldsAndTheSaveKeepsTheOtherSections)
{
    installFixture("lupex-truncated.ini", GetIniFileName());
    TTailFileList list;
    list.Load();

    // Has to be an ASSERT, since the entries 0 and 1 are dereferenced below.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Def->Path, "/var/log/syslog");
    EXPECT_EQ(list.Def->GetRefreshRate(), 3);
    EXPECT_EQ(list.Def->GetFontName(), "DejaVu Sans Mono");
    const TTailFile& app = *list.RItems(0);
    EXPECT_EQ(app.GetRefreshRate(), 5);
    EXPECT_EQ(app.GetReadMethod(), 2);
    EXPECT_EQ(app.GetFontStyle(), fsBold);
    // The entry cut short: what stands before the cut loads, the rest comes from the defaults entry.
    const TTailFile& db = *list.RItems(1);
    EXPECT_EQ(db.Path, "/var/log/db.log");
    EXPECT_EQ(db.Alias, "Db");
    EXPECT_FALSE(db.IsEnabled());
    EXPECT_EQ(db.GetLevel(), 1);
    EXPECT_EQ(db.GetUserCmd(), "tail -f %s");
    EXPECT_TRUE(db.GetKillline());
    // Read together with the next check: the stored text stays empty while the getter answers 3,
    // the rate of the defaults entry. The fallback happens on reading and is not copied into the
    // entry.
    EXPECT_EQ(db.RefreshRate, "");
    EXPECT_EQ(db.GetRefreshRate(), 3);
    EXPECT_EQ(db.GetFontName(), "DejaVu Sans Mono");

    expectSaveKeepsList(list);
    const TIniFile ini(GetIniFileName());
    EXPECT_EQ(ini.ReadString(kFilterSection, "Filter1", {}), "timeout");
    EXPECT_EQ(ini.ReadString(kAlarmSection, "Alarm0", {}), "disk full");
    // The stump of the key that was cut short. The save rewrites this section from the list's own
    // values, so the stump must not survive.
    EXPECT_FALSE(ini.ValueExists(kFilesSection, "RefreshRa"));
    EXPECT_TRUE(readFile(GetIniFileName()).endsWith("FontStyleStrikeOut1=\n")) << "the cut line is gone";
}

TEST_F(DamagedStoreTest, CorruptIniLoadsEveryReadableValueAndDefaultsForTheOthers)
{
    installFixture("lupex-corrupt.ini", GetIniFileName());
    // Everything in front of the list's section, taken before the load and save so that the final
    // check compares against the untouched bytes. This works because the list's section comes
    // after the other one in the fixture.
    const QByteArray alarmSection =
        readFile(GetIniFileName())
            .left(readFile(GetIniFileName()).indexOf("[\\Software\\Hoskarn\\Dravnok\\files]"));
    TTailFileList list;
    list.Load();

    EXPECT_EQ(list.Def->Path, "/var/log/syslog");
    // In the defaults entry an unusable text is replaced while loading: the text itself becomes
    // "1", not just the getter's result. Ordinary entries differ, as Killspace below keeps its
    // "yes".
    EXPECT_EQ(list.Def->RefreshRate, "1") << "abc reads as 0";
    EXPECT_EQ(list.Def->BufferVal, "50000") << "below 1000";
    EXPECT_EQ(list.Def->TabsVal, "75") << "NUL bytes only read as nothing";
    EXPECT_EQ(list.Def->FontName, "Courier New") << "missing";
    ASSERT_EQ(list.Count(), 2) << "nothing behind the gap at index 2";
    const TTailFile& app = *list.RItems(0);
    EXPECT_EQ(app.Path, "/var/log/app.log") << "the first of two values wins";
    EXPECT_EQ(app.Alias, QString::fromUtf8("Caf\u00e9")) << "bytes that are no UTF-8 read as Latin-1";
    // The junk text survives the load and only the getter judges it, so expectSaveKeepsList() also
    // requires "yes" to be written back.
    EXPECT_EQ(app.Killspace, "yes");
    EXPECT_FALSE(app.GetKillspace()) << "a junk flag is off and does not fall back";
    EXPECT_EQ(app.RefreshRate, "") << "control characters only";
    EXPECT_EQ(app.GetRefreshRate(), 1);
    EXPECT_EQ(app.GetLevel(), 1);
    EXPECT_EQ(app.GetFontSize(), 8) << "-3 falls back to the defaults entry";
    EXPECT_EQ(list.RItems(1)->Path, "/var/log/b.log");

    expectSaveKeepsList(list);
    EXPECT_TRUE(readFile(GetIniFileName()).startsWith(alarmSection))
        << "the other section stays byte for byte";
}

TEST_F(DamagedStoreTest, TruncatedRegistryLoadsTheValuesItHoldsAndTheSaveKeepsTheOtherKeys)
{
    installFixture("registry-truncated.reg", lupexRegistryFilePath());
    TTailParam param;
    param.LoadFromRegistry();
    // A reference into param, so it follows later changes to param.Rec, while the record named
    // again below is a separate copy.
    const TailParamRec& r = param.Rec;
    EXPECT_FALSE(r.UseThread);
    EXPECT_EQ(r.ThreadPrio, 2);
    EXPECT_FALSE(r.MinimizeToTray);
    EXPECT_TRUE(r.AlwaysOnTop);
    EXPECT_TRUE(r.UseAlphaBlend);
    EXPECT_FALSE(r.AutoExpandTree);
    EXPECT_EQ(r.AlphaBlendValue, 150);
    EXPECT_EQ(r.PathComboFontName, "DejaVu Sans");
    EXPECT_FALSE(r.AlertBtf);
    EXPECT_TRUE(r.PlayAlertSound);
    EXPECT_TRUE(r.SendAlertEmail);
    EXPECT_EQ(r.AlertSoundFile, "/usr/share/sounds/alert.wav");
    // Cut in the middle of its text, and everything after it: the defaults.
    EXPECT_EQ(r.AlertEmail, "");
    EXPECT_TRUE(r.FileChangeBtf);
    EXPECT_EQ(r.FileChangeSoundOnlyIfSinceDelay, 5);
    EXPECT_EQ(r.SmtpServer, "");

    ASSERT_TRUE(param.SaveToRegistry());
    const TailParamRec again = loadedParameters();
    EXPECT_EQ(again.ThreadPrio, 2);
    EXPECT_EQ(again.AlphaBlendValue, 150);
    EXPECT_EQ(again.AlertSoundFile, "/usr/share/sounds/alert.wav");
    // This value lay behind the cut and came from the defaults, so saving and reloading must agree
    // on defaulted values as well.
    EXPECT_TRUE(again.FileChangeBtf);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kFilesSection)) << "the legacy key of the entry list stays";
    EXPECT_EQ(registry.ReadString("Path0"), "/var/log/app.log");
}

TEST_F(DamagedStoreTest, CorruptRegistryLoadsEveryReadableValueAndDefaultsForTheOthers)
{
    installFixture("registry-corrupt.reg", lupexRegistryFilePath());
    TTailParam param;
    param.LoadFromRegistry();
    const TailParamRec& r = param.Rec;
    EXPECT_TRUE(r.UseThread) << "a flag stored as text";
    EXPECT_EQ(r.ThreadPrio, 4) << "dword:zz";
    EXPECT_FALSE(r.MinimizeToTray);
    // The value is the default of 200; the stored data has the wrong type and is not converted.
    EXPECT_EQ(r.AlphaBlendValue, 200) << "a number stored as binary";
    EXPECT_TRUE(r.AlwaysOnTop);
    EXPECT_EQ(r.PathComboFontName, "MS Sans Serif") << "text without its closing quote";
    EXPECT_EQ(r.FileChangeSoundOnlyIfSinceDelay, 10);
    EXPECT_EQ(r.SmtpServer, "mail") << "expandable text is taken as stored";
    EXPECT_EQ(r.SmtpLogin, "") << "a text stored as a number";
    EXPECT_EQ(r.SmtpPassword, "") << "data that cannot be unprotected";
    EXPECT_TRUE(r.AlertBtf) << "broken hex";
    EXPECT_FALSE(r.AlwaysScroll) << "stored under a damaged key header";

    ASSERT_TRUE(param.SaveToRegistry());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kTailParamKey));
    EXPECT_EQ(registry.ReadInteger("windowleft"), 16) << "a value this program does not know stays";
    // The record holds an empty password after the load, so a save that simply wrote every field
    // would wipe these three bytes.
    EXPECT_EQ(registry.ReadBinaryData("smtppassword"), QByteArray("\x01\x02\x03"))
        << "a password that cannot be read is kept until a new one is set";
    // The unreadable dword:zz has been replaced by the default that was loaded in its place.
    EXPECT_EQ(registry.ReadInteger("threadprio"), 4);
    ASSERT_TRUE(registry.OpenKeyReadOnly(kFilesSection));
    EXPECT_EQ(registry.ReadString("Pathdef"), "/var/log/syslog");

    // The entry list still comes from the legacy key while no ini file exists.
    TTailFileList list;
    list.Load();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.RItems(0)->Path, "/var/log/app.log");
    // The save creates the ini file, so the list read back inside comes from there and no longer
    // from the legacy key.
    expectSaveKeepsList(list);
}

} // namespace
