/*
 * Runs the tail file list and its manager against real files in a temporary home. Most tests write
 * an ini file, legacy registry key or site file first, load it, and then check the entries in
 * memory or read a save back with a second list. An existing ini file shuts out the legacy key,
 * and a site list can fill a list that is still empty. The manager keeps a file name and an entry
 * selected by it; loading drops that selection, saving makes it anew, and failures reach the
 * registered window link instead of the caller.
 */
#include "model/uList.h"

#include "common/TestUtil.h"
#include "model/MainWindowLink.h"
#include "model/Wildcard.h"
#include "model/uParam.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "support/X95.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace {

using lupextest::readFile;
using lupextest::ScopedEnv;
using lupextest::TempHome;
using lupextest::writeFile;

// Takes the place of the main window and records error messages in the order they arrive, so tests
// can check both their number and their text. The other overrides give fixed answers and ignore
// what is set.
class ErrorSink : public MainWindowLink {
public:
    bool trayIconEnabled() const override { return false; }
    void setTrayIconEnabled(bool) override {}
    bool alphaBlend() const override { return false; }
    void setAlphaBlend(bool) override {}
    int alphaBlendValue() const override { return 255; }
    void setAlphaBlendValue(int) override {}
    void showErrorMessage(const QString& text) override { errors.push_back(text); }

    std::vector<QString> errors;
};

// Holds just the two texts that decide whether an item exists: reading stops at the first index
// where both are empty.
struct Item {
    QString path;
    QString alias;
};

// Ini text of the list's section: "Pathdef" and the items with the indexes 0, 1, ...
QByteArray filesSection(const QString& lastPath, const std::vector<Item>& items)
{
    // For "/l" and one item {"/a", ""} the lines after the header are Pathdef=/l, Path0=/a and
    // Alias0=. The text ends with a line break, so callers can append further keys and they still
    // belong to this section.
    QByteArray text = "[" + kFilesSection.toUtf8() + "]\nPathdef=" + lastPath.toUtf8() + "\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QByteArray n = QByteArray::number(static_cast<int>(i));
        text +=
            "Path" + n + "=" + items[i].path.toUtf8() + "\nAlias" + n + "=" + items[i].alias.toUtf8() + "\n";
    }
    return text;
}

// Stores the same keys as filesSection(), but in the registry. A failing ASSERT leaves only this
// helper; the calling test carries on.
void writeLegacyKey(const QString& lastPath, const std::vector<Item>& items)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kFilesSection, true));
    registry.WriteString("Pathdef", lastPath);
    for (std::size_t i = 0; i < items.size(); ++i) {
        registry.WriteString("Path" + QString::number(i), items[i].path);
        registry.WriteString("Alias" + QString::number(i), items[i].alias);
    }
    registry.CloseKey();
}

// A group entry has no path and shows up as an empty string, so positions in the result match list
// indexes.
std::vector<QString> pathsOf(const TTailFileList& list)
{
    std::vector<QString> paths;
    for (int i = 0; i < list.Count(); ++i)
        paths.push_back(list.RItems(i)->Path);
    return paths;
}

std::vector<Item> numberedItems(int count)
{
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back({"/var/log/f" + QString::number(i) + ".log", QString()});
    return items;
}

// Registers the sink before each test and clears the link in TearDown(), which runs before the
// fixture's members are destroyed. The link therefore does not outlive the sink it points to.
class TailFileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMainWindowLink(&sink);
        // No site file unless a test writes one.
        QDir(home.path()).mkpath("etc");
    }
    void TearDown() override { registerMainWindowLink(nullptr); }

    QString iniName() const { return GetIniFileName(); }
    void writeIni(const QByteArray& text) { writeFile(iniName(), text); }
    // Writes below the directory that XDG_CONFIG_DIRS names, so the list finds this site file and
    // not one installed on the machine.
    void writeSite(const QByteArray& text)
    {
        QDir(home.path()).mkpath("etc/lupex");
        writeFile(home.file("etc/lupex/site.ini"), text);
    }

    // Declared first because the initialiser of configDirs uses it.
    TempHome home;
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", QFile::encodeName(home.file("etc"))};
    ErrorSink sink;
};

// Where the list comes from.
struct SourceCase {
    const char* title;
    // Kept apart from the content because the mere existence of the file matters: an ini file
    // without the list's section still shuts out the legacy key.
    bool withIni;
    QByteArray ini;             // content of lupex.ini when withIni
    std::vector<Item> legacy;   // entries of the legacy registry key (none: no key)
    std::vector<QString> paths; // expected list
    QString lastPath;           // expected last path of the defaults entry
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as SourceCase. Without it a failure would not show the case by its title.
void PrintTo(const SourceCase& c, std::ostream* os)
{
    *os << c.title;
}

// Uses WithParamInterface because TailFileListTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class TailFileListSource : public TailFileListTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(TailFileListSource, LoadsFromTheRightPlace)
{
    const SourceCase& c = GetParam();
    if (c.withIni)
        writeIni(c.ini);
    // The key is left out altogether when a case has no legacy entries, so "/legacy/last.log" can
    // appear only in cases that list some.
    if (!c.legacy.empty())
        writeLegacyKey("/legacy/last.log", c.legacy);

    TTailFileList list;
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(pathsOf(list), c.paths);
    EXPECT_EQ(list.Def->Path, c.lastPath);
    EXPECT_EQ(list.Def->BufferVal, "50000") << "the built-in defaults complete the defaults entry";
    EXPECT_EQ(list.Def->FontName, "Courier New");
    EXPECT_EQ(QFileInfo::exists(iniName()), c.withIni) << "loading never creates the ini file";
}

// In the gap case the indexes 0, 1 and 3 are stored; nothing is found at 2, so two entries load
// and /3.log is not reached. In the last case index 1 has a level but neither path nor alias,
// which still counts as the end. The legacy case shows the contrast: an alias alone is enough to
// keep an item.
INSTANTIATE_TEST_SUITE_P(
    Cases, TailFileListSource,
    ::testing::Values(SourceCase{"nothing stored", false, {}, {}, {}, {}},
                      SourceCase{"legacy key while no ini file exists",
                                 false,
                                 {},
                                 {{"/a.log", ""}, {"", "Group"}, {"/b.log", "B"}},
                                 {"/a.log", "", "/b.log"},
                                 "/legacy/last.log"},
                      SourceCase{"ini file without the section ignores the legacy key",
                                 true,
                                 "[\\Software\\Hoskarn\\Dravnok\\filter]\nFilter0=x\n",
                                 {{"/a.log", ""}},
                                 {},
                                 {}},
                      SourceCase{"ini section wins over the legacy key",
                                 true,
                                 filesSection("/ini/last.log", {{"/ini.log", ""}}),
                                 {{"/a.log", ""}},
                                 {"/ini.log"},
                                 "/ini/last.log"},
                      SourceCase{"a gap ends the items",
                                 true,
                                 filesSection("", {{"/0.log", ""}, {"/1.log", ""}}) + "Path3=/3.log\n",
                                 {},
                                 {"/0.log", "/1.log"},
                                 {}},
                      SourceCase{"an item with neither path nor alias ends the items",
                                 true,
                                 filesSection("", {{"/0.log", ""}, {"", ""}, {"/2.log", ""}}) + "Level1=1\n",
                                 {},
                                 {"/0.log"},
                                 {}}));

TEST_F(TailFileListTest, LoadsAtMostOneHundredEntries)
{
    // The items run from f0 to f100, so f99 at index 99 is the last to fit and f100 is dropped.
    writeIni(filesSection("", numberedItems(101)));
    TTailFileList list;
    list.Load();
    ASSERT_EQ(list.Count(), TTailFileList::MaxEntries);
    EXPECT_EQ(list.RItems(99)->Path, "/var/log/f99.log");
    EXPECT_EQ(list.Strings(99), "/var/log/f99.log");
    // Entries point to the list's own defaults entry rather than holding a copy, so a change to it
    // reaches every getter that falls back.
    EXPECT_EQ(list.RItems(99)->Def, list.Def.get());
}

TEST_F(TailFileListTest, AddFileStopsAtOneHundredEntries)
{
    TTailFileList list;
    // Fills the indexes 0 to 98, leaving exactly one free place for the entry that is examined
    // below.
    for (int i = 0; i < 99; ++i)
        ASSERT_NE(list.AddFile("/f" + QString::number(i), QString()), nullptr);
    TTailFile* hundredth = list.AddFile("/web.log", "Web");
    ASSERT_NE(hundredth, nullptr);
    EXPECT_EQ(hundredth->Path, "/web.log");
    EXPECT_EQ(hundredth->Alias, "Web");
    EXPECT_EQ(hundredth->Enabled, "O");
    EXPECT_EQ(hundredth->Level, "0");
    EXPECT_EQ(hundredth->UserCmd, "");
    EXPECT_EQ(hundredth->Def, list.Def.get());
    EXPECT_EQ(list.Strings(99), "/web.log");

    EXPECT_EQ(list.AddFile("/one-too-many", QString()), nullptr);
    TIniFile ini(iniName());
    // A valid item is stored under index 0, so the false result comes from the full list and not
    // from missing data.
    ini.WriteString(kFilesSection, "Path0", "/stored.log");
    EXPECT_FALSE(list.LoadItemFromIni(ini, kFilesSection, "0")) << "loading does not pass the limit either";
    EXPECT_EQ(list.Count(), 100);
    EXPECT_EQ(list.RItems(99), hundredth);
}

// Three loads in a row on the same list. The first finds an empty last path and leaves it empty,
// so the second reads the defaults again and takes over both 9 and the path. From then on the path
// is set, and the third load skips the defaults entry.
TEST_F(TailFileListTest, DefaultsEntryIsReadOnlyWhileItsPathIsEmpty)
{
    writeIni(filesSection("", {{"/a.log", ""}}) + "RefreshRatedef=7\n");
    TTailFileList list;
    list.Load();
    EXPECT_EQ(list.Def->RefreshRate, "7");
    EXPECT_EQ(list.Def->Path, "");

    writeIni(filesSection("/stored/last.log", {{"/a.log", ""}}) + "RefreshRatedef=9\n");
    list.Load();
    EXPECT_EQ(list.Def->RefreshRate, "9") << "an empty last path reads the defaults entry again";
    EXPECT_EQ(list.Def->Path, "/stored/last.log");

    // Differs from both the 9 loaded before and the 11 stored next, so the check after the load
    // can tell which one won.
    list.Def->RefreshRate = "3"; // an unsaved change in memory
    writeIni(filesSection("/other.log", {{"/b.log", ""}}) + "RefreshRatedef=11\n");
    list.Load();
    EXPECT_EQ(list.Def->RefreshRate, "3") << "once it holds a last path it stays as it is in memory";
    EXPECT_EQ(list.Def->Path, "/stored/last.log");
    EXPECT_EQ(pathsOf(list), std::vector<QString>{"/b.log"}) << "the entries are read again all the same";
}

TEST_F(TailFileListTest, SaveRewritesTheSectionAndKeepsTheOthers)
{
    // Index 2 is missing, so the load stops after two entries and the keys with index 3 are
    // leftovers that only the file knows.
    writeIni("[\\Software\\Hoskarn\\Dravnok\\filter]\nFilter0=error\n" +
             filesSection("", {{"/0.log", ""}, {"/1.log", ""}}) + "Path3=/3.log\nUserCmd3=stale\n");
    TTailFileList list;
    list.Load();
    // Becomes the third entry and is saved with index 2, filling the gap. If the old keys with
    // index 3 stayed in the file, /3.log would turn up as a fourth entry at the next load.
    list.AddFile("", "Group");
    list.Def->Path = "/last.log";
    list.Save();

    const TIniFile ini(iniName());
    EXPECT_EQ(ini.ReadString("\\Software\\Hoskarn\\Dravnok\\filter", "Filter0", ""), "error");
    EXPECT_EQ(ini.ReadString(kFilesSection, "Pathdef", ""), "/last.log");
    EXPECT_EQ(ini.ReadString(kFilesSection, "Path1", ""), "/1.log");
    EXPECT_EQ(ini.ReadString(kFilesSection, "Alias2", ""), "Group");
    EXPECT_FALSE(ini.ValueExists(kFilesSection, "Path3")) << "entries behind the gap are gone";
    EXPECT_FALSE(ini.ValueExists(kFilesSection, "UserCmd3"));

    TTailFileList reread;
    reread.Load();
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(pathsOf(reread), (std::vector<QString>{"/0.log", "/1.log", ""}));
}

TEST_F(TailFileListTest, SaveSkipsBlankEntriesWithoutLeavingAGap)
{
    TTailFileList list;
    list.AddFile("/a.log", "");
    // Blank path and no alias, so the save passes over it and /c.log gets index 1 instead of 2.
    // Keeping the memory index would leave a hole at 1, and the next load would lose /c.log.
    list.AddFile("  ", "");
    list.AddFile("/c.log", "");
    list.Save();
    TTailFileList reread;
    reread.Load();
    EXPECT_EQ(pathsOf(reread), (std::vector<QString>{"/a.log", "/c.log"}));
}

// The save cannot take the ini file's lock, so it fails before it writes.
void blockIniWrites()
{
    // A directory occupying the lock's name blocks the save even for a user whom file permissions
    // do not stop, such as root.
    ASSERT_TRUE(QDir().mkpath(GetIniFileName() + ".lock"));
}

TEST_F(TailFileListTest, FailedSaveReportsAndLeavesTheFileAsItWas)
{
    const QByteArray before = filesSection("", {{"/a.log", ""}});
    writeIni(before);
    TTailFileList list;
    list.Load();
    list.AddFile("/b.log", "");
    // Comes after the load and the added entry, so the save is the only step on the list that
    // meets the blocked lock.
    blockIniWrites();
    EXPECT_THROW(list.Save(), StoreError);
    EXPECT_EQ(readFile(iniName()), before);
    EXPECT_EQ(list.Count(), 2) << "the list in memory is unchanged";
}

TEST_F(TailFileListTest, ManagerShowsAFailedSaveAndStillSelectsAgain)
{
    writeIni(filesSection("", {{"/a.log", ""}, {"/b.log", ""}}));
    TTailFileManager manager;
    ASSERT_TRUE(manager.LoadFromRegistry());
    manager.SetFileName("/a.log");
    ASSERT_EQ(manager.GetCurrent(), manager.List.RItems(0));
    // The entry the manager had selected is gone from here on, so the manager is not asked for it
    // again until SaveToRegistry() has made a new selection. The name is still /a.log and only
    // /b.log remains, so the result is no entry, even though the save failed.
    manager.List.AtFree(0); // as the file manager deletes the current entry

    blockIniWrites();
    EXPECT_FALSE(manager.SaveToRegistry());
    // Checked with ASSERT because errors[0] is read next.
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_TRUE(sink.errors[0].startsWith("TTailFileManager.SaveToRegistry:"));
    EXPECT_GT(sink.errors[0].size(), QString("TTailFileManager.SaveToRegistry:").size()) << "with the error";
    EXPECT_EQ(manager.GetCurrent(), nullptr) << "never the freed entry";
}

TEST_F(TailFileListTest, ManagerShowsALoadError)
{
    // A directory under the ini file's name makes the path exist but fail to open, which is an
    // error and not the same as having no ini file.
    ASSERT_TRUE(QDir().mkpath(iniName())); // an ini "file" that cannot be read
    TTailFileManager manager;
    EXPECT_FALSE(manager.LoadFromRegistry());
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_TRUE(sink.errors[0].startsWith("TTailFileManager.LoadFromRegistry:"));
    EXPECT_FALSE(sink.errors[0].startsWith("TTailFileManager.LoadFromRegistry: "))
        << "no blank before the text";
    EXPECT_EQ(manager.List.Def->BufferVal, "50000") << "the defaults entry is usable all the same";
}

// A save selects again by the file name the manager remembers, not by the entry selected before.
// After the rename no entry is called /x.log, so nothing is selected and the name stays. Once the
// second entry becomes /X.LOG it matches, since case is ignored.
TEST_F(TailFileListTest, SaveToRegistrySelectsByTheUnchangedPath)
{
    writeIni(filesSection("", {{"/x.log", ""}, {"/y.log", ""}}));
    TTailFileManager manager;
    manager.LoadFromRegistry();
    manager.SetFileName("/x.log");
    manager.List.RItems(0)->Path = "/renamed.log"; // the file manager changed the current entry's path
    EXPECT_TRUE(manager.SaveToRegistry());
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    EXPECT_EQ(manager.FileName(), "/x.log");

    manager.List.RItems(1)->Path = "/X.LOG";
    EXPECT_TRUE(manager.SaveToRegistry());
    EXPECT_EQ(manager.GetCurrent(), manager.List.RItems(1)) << "another entry with the old path is selected";
    EXPECT_TRUE(sink.errors.empty());
}

// Loading replaces the entries, so a selection kept from before would point to an old one. It is
// cleared even though the same path is loaded again, and GetSettings() answers with the defaults
// entry until SetFileName() selects anew.
TEST_F(TailFileListTest, ReloadClearsTheCurrentEntry)
{
    writeIni(filesSection("", {{"/x.log", ""}}));
    TTailFileManager manager;
    manager.LoadFromRegistry();
    manager.SetFileName("/x.log");
    ASSERT_NE(manager.GetCurrent(), nullptr);
    manager.LoadFromRegistry();
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    EXPECT_EQ(manager.GetSettings(), manager.List.Def.get());
}

struct SelectCase {
    const char* title;
    QString argument;
    QString fileName; // trimmed current path
    int selected;     // index of the entry selected, -1 for none
};

void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << c.title;
}

// Needs no temporary home, because the entries are added in memory and nothing is loaded or saved.
class TailFileManagerSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(TailFileManagerSelect, SelectsTheFirstMatchingEntry)
{
    const SelectCase& c = GetParam();
    TTailFileManager manager;
    // The order matters: entries 0 and 2 have paths that differ only in case, and 1 and 4 both
    // have none, so each pair shows that the lower index wins.
    manager.List.AddFile("/srv/Logs/App.log", "App");                  // 0
    manager.List.AddFile("", "Group");                                 // 1
    manager.List.AddFile("/srv/logs/app.log", "Again");                // 2
    manager.List.AddFile(QString::fromUtf8("/srv/caf\u00e9.log"), ""); // 3
    manager.List.AddFile("", "Second group");                          // 4
    manager.SetFileName(c.argument);
    EXPECT_EQ(manager.FileName(), c.fileName);
    EXPECT_EQ(manager.GetCurrent(), c.selected < 0 ? nullptr : manager.List.RItems(c.selected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TailFileManagerSelect,
    ::testing::Values(
        SelectCase{"trimmed, case of a to z ignored", "  \t/SRV/LOGS/app.LOG \r\n", "/SRV/LOGS/app.LOG", 0},
        SelectCase{"exact path", "/srv/logs/app.log", "/srv/logs/app.log", 0},
        SelectCase{"accented letters keep their case", QString::fromUtf8("/SRV/CAF\u00c9.LOG"),
                   QString::fromUtf8("/SRV/CAF\u00c9.LOG"), -1},
        SelectCase{"accented letter as stored", QString::fromUtf8("/SRV/caf\u00e9.log"),
                   QString::fromUtf8("/SRV/caf\u00e9.log"), 3},
        SelectCase{"empty path selects the first group", "   ", "", 1},
        SelectCase{"no entry has the path", "/srv/logs/other.log", "/srv/logs/other.log", -1},
        SelectCase{"the line text does not count", "/srv/logs/app.log ", "/srv/logs/app.log", 0}));

TEST(TailFileManager, ComparesEntryPathsNotLineTexts)
{
    TTailFileManager manager;
    manager.List.AddFile("/old.log", "");
    // Changing Path directly leaves the text that AddFile() set for the line untouched, so the two
    // now disagree and the lookups below show which one counts.
    manager.List.RItems(0)->Path = "/new.log"; // the line text keeps "/old.log"
    manager.SetFileName("/old.log");
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    manager.SetFileName("/new.log");
    EXPECT_EQ(manager.GetCurrent(), manager.List.RItems(0));
}

// Covers the three forms of caption: a path without an entry and an entry without an alias both
// show the path alone, and an entry with an alias shows "Web - /logs/x.log". Only the first case
// takes its settings from the defaults entry.
TEST(TailFileManager, CaptionAliasSettingsAndLastPath)
{
    TTailFileManager manager;
    manager.List.AddFile("/logs/x.log", "Web");
    manager.List.AddFile("/logs/y.log", "");

    manager.SetFileName("/logs/z.log");
    EXPECT_EQ(manager.GetCaption(), "/logs/z.log");
    EXPECT_EQ(manager.GetCurrentAlias(), "");
    EXPECT_EQ(manager.GetSettings(), manager.List.Def.get());

    manager.SetFileName("/logs/y.log");
    EXPECT_EQ(manager.GetCaption(), "/logs/y.log");
    EXPECT_EQ(manager.GetSettings(), manager.List.RItems(1));

    manager.SetFileName("/logs/x.log");
    EXPECT_EQ(manager.GetCaption(), "Web - /logs/x.log");
    EXPECT_EQ(manager.GetCurrentAlias(), "Web");

    manager.SetLastPath("  /logs/last.log\t");
    EXPECT_EQ(manager.List.Def->Path, "/logs/last.log");
}

TEST(TailFileManager, ResolvesWithTheCurrentEntrysReadMethod)
{
    TempHome home;
    QDir(home.path()).mkpath("logs");
    // Names and times are set against each other: b.log is last by name, a.log was written last.
    // Each sort order therefore resolves to a different file.
    const QString older = home.file("logs/b.log"), newer = home.file("logs/a.log");
    for (const auto& [path, seconds] : {std::pair{older, 1000}, std::pair{newer, 2000}}) {
        writeFile(path, "x\n");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Set after the content is written, because writing would move the modification time
        // again. The file has to be open for setFileTime() to work.
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 + seconds, Qt::UTC),
                                  QFileDevice::FileModificationTime));
    }
    const QString pattern = home.file("logs/?.log");

    TTailFileManager manager;
    // Method "2" stands in the defaults entry only, so it takes effect just for a selected entry
    // that has no method of its own.
    manager.List.Def->ReadMethod = "2";
    TTailFile* entry = manager.List.AddFile(home.file("logs/other.log"), "");

    manager.SetFileName(pattern); // no entry: by name, whatever the defaults entry says
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    EXPECT_EQ(manager.GetResolveMethod(), wmByName);
    EXPECT_EQ(manager.GetResolvedFileName(), older);

    // The entry's path is now the pattern itself; selection compares that text and does not expand
    // the wildcard.
    entry->Path = pattern;
    manager.SetFileName(pattern);
    ASSERT_EQ(manager.GetCurrent(), entry);
    EXPECT_EQ(manager.GetResolveMethod(), wmByLastWrite) << "the entry falls back to the defaults entry";
    EXPECT_EQ(manager.GetResolvedFileName(), newer);

    // No new SetFileName() follows the change: the method and the resolved name are worked out
    // from the entry at each call.
    entry->ReadMethod = "1";
    EXPECT_EQ(manager.GetResolvedFileName(), older);
    entry->ReadMethod = "3";
    EXPECT_EQ(manager.GetResolveMethod(), wmByCreation);
    entry->ReadMethod = "4";
    EXPECT_EQ(manager.GetResolveMethod(), 3);
    EXPECT_EQ(manager.GetResolvedFileName(), older) << "an unknown method sorts by name";
}

TEST_F(TailFileListTest, SiteListFillsAnEmptyListForTheConfiguredLoginOnly)
{
    // Has no section header, so each step below can put its own Login line in front of the same
    // six items.
    const QByteArray siteList = "Path0=/mnt/fw1/fw*.log\nAlias0=Firewall 1\n"
                                "Path1=/mnt/fw2/fw*.log\nAlias1=Firewall 2\n"
                                "Path2=/mnt/proxy/access*.log\nAlias2=Proxy\n"
                                "Path3=/mnt/ftp1/ex*.log\nAlias3=FTP 1\n"
                                "Path4=/mnt/ftp2/ex*.log\nAlias4=FTP 2\n"
                                "Path5=/mnt/web/php_error.log\nAlias5=Web scripts\n";

    writeSite("[sitelist]\nLogin=someone-else\n" + siteList);
    {
        TTailFileList list;
        list.Load();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(QFileInfo::exists(iniName()));
    }

    // The login name in lower case must equal the configured name as it stands.
    const QString login = GetLoginName();
    // For a login without letters, upper and lower case would be equal and the check with capitals
    // would prove nothing.
    ASSERT_NE(login.toUpper(), login.toLower()) << "a login with letters";
    writeSite("[sitelist]\nLogin=" + login.toUpper().toUtf8() + "\n" + siteList);
    {
        TTailFileList list;
        list.Load();
        EXPECT_EQ(list.Count(), 0) << "a configured name in capitals never matches";
    }

    writeSite("[sitelist]\nLogin=" + login.toLower().toUtf8() + "\n" + siteList);
    {
        TTailFileList list;
        list.Load();
        ASSERT_EQ(list.Count(), 6);
        EXPECT_EQ(list.RItems(0)->Path, "/mnt/fw1/fw*.log");
        EXPECT_EQ(list.RItems(5)->Alias, "Web scripts");
        EXPECT_EQ(list.RItems(5)->Enabled, "O");
    }
    TTailFileList saved;
    saved.Load();
    EXPECT_EQ(pathsOf(saved).size(), 6u) << "the site list was saved at once";

    // The site file with the matching login is still in place, so it is the stored entry alone
    // that keeps the six site entries out.
    writeIni(filesSection("", {{"/own.log", ""}}));
    TTailFileList own;
    own.Load();
    EXPECT_EQ(pathsOf(own), std::vector<QString>{"/own.log"}) << "a list with entries is left alone";
}

TEST_F(TailFileListTest, NoSiteLoginNeverFillsTheList)
{
    // An item is offered here, so the list stays empty because of the blank Login and not for want
    // of entries.
    writeSite("[sitelist]\nLogin=\nPath0=/mnt/fw1/fw*.log\nAlias0=Firewall 1\n");
    TTailFileList list;
    list.Load();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
