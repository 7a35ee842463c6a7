/*
 * Tests the tail entry model through the texts it stores: saved to an ini file and read back, read
 * from a registry export, and turned into effective settings. An entry is built on a defaults
 * object and consults it later for values it leaves unset, so the defaults must outlive the entry
 * and a change to them shows through it. Setters turn numbers and flags into text, with "O" and
 * "N" for flags, and getters interpret that text, so many tests assign the text directly to reach
 * values the setters would not store. Storage tests load the defaults first, then the numbered
 * entries.
 */
#include "model/uList.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"

#include "common/EntryTexts.h"
#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using lupextest::fixturePath;
using lupextest::readFile;
using lupextest::storedTexts;
using lupextest::TempHome;
using lupextest::writeFile;

namespace {

// Used both as an ini section name and as a registry key path, so the backslashes, including the
// leading one, are part of the section name in the ini file.
const QString kFiles = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\files");

// A defaults entry and three entries: a file, a group and a file inside the group.
struct SampleList {
    // Declared before files because the entries refer to it: members are destroyed in reverse
    // order, so the entries go first. The unique_ptr elements also rule out copying a SampleList,
    // which would leave the copied entries tied to the defaults of another object.
    TDefTailFile def;
    // Held by pointer so that the reference returned by add stays valid when a later add makes the
    // vector grow.
    std::vector<std::unique_ptr<TTailFile>> files;

    SampleList()
    {
        def.Path = "/var/log/syslog";
        def.ApplyDefaults();
        def.SetUserCmd("less %s");

        auto& app = add("/var/log/app.log", "App");
        app.SetEnabled(true);
        app.SetLevel(0);
        app.SetKillline(true);
        app.SetWrap(false);
        app.SetTabsVal(8);
        app.SetBufferVal(200000);
        app.SetRefreshRate(3);
        app.SetReadMethod(2);
        // The style is a set of bits and the colour is negative as a signed int, so the round trip
        // covers combined flags and the minus sign as well.
        app.SetFont(TFont{"DejaVu Sans Mono", 10, fsBold | fsUnderline, -16777208});
        app.StoreWindowSize(QSize(800, 600));
        app.SetKeepWindowSize(true);
        // This text starts and ends with a quote, the shape from which the reader strips one pair,
        // as UserCmd0 shows in the reader test below. The command of the web entry starts with a
        // quote but ends in %s, which the reader leaves alone.
        app.SetUserCmd("\"/opt/my tools/view\"");

        // A group has no marker of its own: it is an entry with an alias and an empty path.
        auto& group = add("", "Servers");
        group.SetEnabled(false);
        group.SetLevel(0);

        auto& web = add("/srv/web/*.log", "");
        web.SetLevel(1);
        web.State = "kept";
        web.SetUserCmd("\"/opt/my tools/view\" %s");
        web.SetAutotimer(true);
    }

    // Binds the new entry to this sample's def and returns it, so the caller can go on to set only
    // the values that should differ from the defaults.
    TTailFile& add(const QString& path, const QString& alias)
    {
        files.push_back(std::make_unique<TTailFile>(def));
        files.back()->Path = path;
        files.back()->Alias = alias;
        return *files.back();
    }

    // Writes the defaults first, then the entries under consecutive numbers. SaveToIni returns
    // false for an entry it does not store, and the number then stays free for the next one: with
    // the middle of three entries skipped, the third is stored as 1, not 2.
    void save(TIniFile& ini) const
    {
        // Clearing the section first keeps numbered values of an earlier, longer list from
        // surviving behind the new last entry.
        ini.EraseSection(kFiles);
        def.SaveToIni(ini, kFiles);
        int index = 0;
        for (const auto& f : files)
            if (f->SaveToIni(ini, kFiles, QString::number(index)))
                ++index;
        ini.UpdateFile();
    }
};

TEST(TailFileStore, GoldenIniFileWrittenInOrderAndReadBack)
{
    TempHome home;
    const QString path = home.file("lupex.ini");
    // A section that does not belong to the list, put in the file before the save. It has to
    // survive EraseSection and the rewrite, so the fixture contains it too and the last check
    // reads it back.
    const QByteArray history = "[\\Software\\Hoskarn\\Dravnok\\filter]\nFilter0=error\n";
    writeFile(path, history);
    const SampleList sample;
    {
        // The inner scope ends the writer's life before the file is compared and opened again.
        TIniFile ini(path);
        sample.save(ini);
    }
    // Compares bytes, so the order of the values, the quoting and the line ends all count. A
    // deliberate change of the written format needs a new fixture.
    EXPECT_EQ(readFile(path), readFile(fixturePath("entries.ini")));

    const TIniFile ini(path);
    TDefTailFile def;
    EXPECT_TRUE(def.LoadFromIni(ini, kFiles));
    EXPECT_EQ(def.Path, sample.def.Path);
    // Compares the raw texts rather than the getters: a value that an entry leaves unset must come
    // back unset, not filled in from the defaults, and a getter would hide the difference.
    EXPECT_EQ(storedTexts(def), storedTexts(sample.def));
    for (size_t i = 0; i < sample.files.size(); ++i) {
        TTailFile f(def);
        ASSERT_TRUE(f.LoadFromIni(ini, kFiles, QString::number(i)));
        EXPECT_EQ(storedTexts(f), storedTexts(*sample.files[i])) << "entry " << i;
    }
    // Three entries take the numbers 0 to 2, so 3 is the first with nothing stored. The false
    // result is how a reader learns that the list has ended.
    TTailFile beyond(def);
    EXPECT_FALSE(beyond.LoadFromIni(ini, kFiles, "3"));
    EXPECT_EQ(ini.ReadString("\\Software\\Hoskarn\\Dravnok\\filter", "Filter0", ""), "error");
}

TEST(TailFileStore, EntryWithoutPathAndAliasIsNotWrittenAndLaterEntriesCloseUp)
{
    TempHome home;
    const QString path = home.file("lupex.ini");
    SampleList sample;
    // Blanks and control characters rather than empty texts, so the save has to trim before it
    // decides that neither a path nor an alias is left.
    sample.files[1]->Path = " \t";
    sample.files[1]->Alias = "\r\n";
    {
        TIniFile ini(path);
        sample.save(ini);
    }
    const TIniFile ini(path);
    TDefTailFile def;
    def.LoadFromIni(ini, kFiles);
    // Number 0 is still the first sample entry, number 1 is now the third, and number 2 must be
    // free.
    TTailFile first(def), second(def), third(def);
    ASSERT_TRUE(first.LoadFromIni(ini, kFiles, "0"));
    ASSERT_TRUE(second.LoadFromIni(ini, kFiles, "1"));
    EXPECT_EQ(first.Path, "/var/log/app.log");
    EXPECT_EQ(second.Path, "/srv/web/*.log");
    EXPECT_FALSE(third.LoadFromIni(ini, kFiles, "2"));
    // Checks a single value as well, because a failed load would not show a leftover Enabled2
    // without its path.
    EXPECT_FALSE(ini.ValueExists(kFiles, "Enabled2"));
}

TEST(TailFileStore, ReaderTakesValuesAsTheyAreMeant)
{
    TempHome home;
    const QString path = home.file("read.ini");
    // The section name differs in case from kFiles, and path1 and LEVEL1 differ in case from the
    // names the reader asks for. Lookups must find them all the same.
    writeFile(path, "[\\software\\hoskarn\\dravnok\\FILES]\n"
                    "Path0=  /var/log/app.log  \n"
                    "Enabled0=\n"
                    "Killspace0=yes\n"
                    "RefreshRate0=abc\n"
                    "TabsVal0=abc\n"
                    "UserCmd0=\"/opt/my tools/view\"\n"
                    "FontName0=\"\n"
                    "path1=/lower/case/name\n"
                    "LEVEL1=2\n"
                    "UserCmd1=\"/opt/x\" %s\n"
                    "Alias2=Servers\n"
                    "Path3=\n"
                    "Alias3=  \n"
                    "Enabled3=N\n"
                    "Killline3=O\n"
                    "Pathdef=/last\n"
                    "RefreshRatedef=4\n"
                    "TabsValdef=75\n");
    const TIniFile ini(path);
    TDefTailFile def;
    def.LoadFromIni(ini, kFiles);
    EXPECT_EQ(def.Path, "/last");

    TTailFile e0(def);
    ASSERT_TRUE(e0.LoadFromIni(ini, kFiles, "0"));
    EXPECT_EQ(e0.Path, "/var/log/app.log");
    // An empty text is kept as it is and still means enabled, because disabling needs an explicit
    // value.
    EXPECT_EQ(e0.Enabled, "");
    EXPECT_TRUE(e0.IsEnabled());
    EXPECT_EQ(e0.Level, "");
    EXPECT_EQ(e0.GetLevel(), 0);
    EXPECT_EQ(e0.Killspace, "yes");
    // A flag set to "yes" reads as off, while "Oui" reads as on in the font style test below: the
    // French word is the one that counts.
    EXPECT_FALSE(e0.GetKillspace());
    // Two kinds of fallback side by side. A rate must be above zero to count, so "abc" gives way
    // to the default 4. A tab width falls back only when its text is blank, so "abc" counts as set
    // and yields 0 instead of the default 75.
    EXPECT_EQ(e0.GetRefreshRate(), 4) << "junk rate falls back";
    EXPECT_EQ(e0.GetTabsVal(), 0) << "junk tab width counts as set";
    // The text is wrapped in one pair of quotes, which the reader removes.
    EXPECT_EQ(e0.UserCmd, "/opt/my tools/view") << "files written before keep their meaning";
    // A single quote is both the first and the last character but not a pair, so nothing is
    // stripped.
    EXPECT_EQ(e0.FontName, "\"") << "a lone quote stays";

    TTailFile e1(def);
    ASSERT_TRUE(e1.LoadFromIni(ini, kFiles, "1"));
    EXPECT_EQ(e1.Path, "/lower/case/name");
    EXPECT_EQ(e1.GetLevel(), 2);
    // Starts with a quote but ends in %s, so these quotes do not wrap the whole text and stay.
    EXPECT_EQ(e1.UserCmd, "\"/opt/x\" %s");

    // Entry 2 has no Path value at all; the alias alone is enough for the load to succeed.
    TTailFile group(def);
    ASSERT_TRUE(group.LoadFromIni(ini, kFiles, "2"));
    EXPECT_EQ(group.Path, "");
    EXPECT_EQ(group.Alias, "Servers");
    EXPECT_EQ(group.Enabled, "") << "an ini value never fails to read";

    // Both path and alias are blank once trimmed, so the load fails before it reaches Enabled3 and
    // Killline3, although both hold usable values.
    TTailFile absent(def);
    EXPECT_FALSE(absent.LoadFromIni(ini, kFiles, "3"));
    EXPECT_EQ(absent.Enabled, "") << "nothing more is read";
    EXPECT_EQ(absent.Killline, "");
}

TEST(TailFileStore, LegacyRegistryKeyReadWithoutFontColour)
{
    TempHome home;
    const QString path = home.file("legacy.reg");
    // Several values are stored as a dword where the loader expects text, to show what each field
    // becomes when its type does not fit.
    writeFile(path, "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Hoskarn\\Dravnok\\files]\n"
                    "\"Pathdef\"=dword:00000001\n"
                    "\"Killspacedef\"=\"N\"\n"
                    "\"FontColordef\"=\"255\"\n"
                    "\"FontNamedef\"=hex(2):41,00,00,00\n"
                    "\"Path0\"=\" /var/log/app.log \"\n"
                    "\"Alias0\"=dword:00000001\n"
                    "\"Enabled0\"=dword:00000000\n"
                    "\"Level0\"=dword:00000002\n"
                    "\"FontColor0\"=\"255\"\n"
                    "\"Wrap0\"=\"O\"\n"
                    "\"Path1\"=dword:00000001\n"
                    "\"Killline1\"=\"O\"\n");
    TRegistry reg(path);
    // The caller opens the key, and LoadFromRegistry then reads from the open key by value name
    // plus suffix, "def" or the entry number.
    ASSERT_TRUE(reg.OpenKeyReadOnly(kFiles));
    TDefTailFile def;
    EXPECT_TRUE(def.LoadFromRegistry(reg));
    EXPECT_EQ(def.Path, "") << "a non-text last path is passed over";
    EXPECT_EQ(def.Killspace, "N") << "and the settings after it are still read";
    // The bytes 41,00,00,00 are UTF-16 little endian: the letter A followed by the terminating
    // zero.
    EXPECT_EQ(def.FontName, "A");
    // FontColordef holds a readable "255", yet the registry loader leaves the colour unset.
    // ApplyDefaults then supplies "0", and that is also what the entry below falls back to.
    EXPECT_EQ(def.FontColor, "");
    def.ApplyDefaults();
    EXPECT_EQ(def.FontColor, "0");

    TTailFile e0(def);
    ASSERT_TRUE(e0.LoadFromRegistry(reg, "0"));
    EXPECT_EQ(e0.Path, "/var/log/app.log");
    EXPECT_EQ(e0.Alias, "");
    // An unreadable Enabled becomes "O" here, unlike an empty one from an ini file, which stays
    // empty. An unreadable Level simply stays unset.
    EXPECT_EQ(e0.Enabled, "O");
    EXPECT_EQ(e0.Level, "");
    EXPECT_EQ(e0.FontColor, "");
    EXPECT_EQ(e0.GetFontColor(), 0);
    EXPECT_EQ(e0.Wrap, "O");

    TTailFile e1(def);
    // Path1 is a dword and Alias1 is missing, so nothing identifies the entry, and Killline1 is
    // not read.
    EXPECT_FALSE(e1.LoadFromRegistry(reg, "1"));
    EXPECT_EQ(e1.Killline, "");
}

// ----- effective settings

struct Bound {
    // Must stay above file, whose initialiser takes it: members are initialised in the order of
    // their declaration.
    TDefTailFile def;
    TTailFile file{def};
};

TEST(TailFileSettings, FlagsAndNumbersFallBackOnlyWhenTheEntryLeavesThemUnset)
{
    Bound b;
    b.def.Killspace = "O";
    EXPECT_TRUE(b.file.GetKillspace());
    // Stores "N", which is a set value and therefore hides the "O" of the defaults.
    b.file.SetKillspace(false);
    EXPECT_FALSE(b.file.GetKillspace());

    b.def.Wrap = "O";
    // Wrap and UseTabs are given opposing values on both levels, so a getter that looked at the
    // other one's text would return the wrong answer in one of these checks.
    b.file.UseTabs = "O";
    EXPECT_TRUE(b.file.GetWrap());
    b.def.Wrap = "N";
    b.file.Wrap = "O";
    b.file.UseTabs = "";
    b.def.UseTabs = "N";
    EXPECT_TRUE(b.file.GetWrap());
    EXPECT_FALSE(b.file.GetUseTabs());

    b.def.KeepWindowSize = "N";
    b.file.KeepWindowSize = "O";
    EXPECT_TRUE(b.file.GetKeepWindowSize());
    b.file.KeepWindowSize = "";
    EXPECT_FALSE(b.file.GetKeepWindowSize());

    b.def.NewlineOnly = "O";
    EXPECT_FALSE(b.file.GetNewlineOnly()) << "never falls back";

    // One row per number: the field, its getter, the entry's own text and the result expected
    // against the defaults set below.
    struct NumberCase {
        QString TBaseTailFile::*text;
        int (TBaseTailFile::*get)() const;
        const char* own;
        int expected;
    };
    // These defaults differ from the own values in the table, so a result shows which side it came
    // from.
    b.def.TabsVal = "75";
    b.def.RefreshRate = "5";
    b.def.ReadMethod = "2";
    b.def.FontSize = "8";
    b.def.FontColor = "255";
    b.def.BufferVal = "50000";
    b.def.OffsetVal = "12";
    // Tab width, colour, buffer and offset fall back only on a blank text, so "0" is a real value
    // and a buffer of "abc" gives 0, not 50000. Refresh rate, read method and font size need a
    // number above zero: "-3" as a rate gives 5. The getters set no upper limit, so read method
    // "3" is returned as it stands.
    const NumberCase numbers[] = {
        {&TBaseTailFile::TabsVal, &TBaseTailFile::GetTabsVal, "0", 0},
        {&TBaseTailFile::TabsVal, &TBaseTailFile::GetTabsVal, "", 75},
        {&TBaseTailFile::RefreshRate, &TBaseTailFile::GetRefreshRate, "0", 5},
        {&TBaseTailFile::RefreshRate, &TBaseTailFile::GetRefreshRate, "-3", 5},
        {&TBaseTailFile::RefreshRate, &TBaseTailFile::GetRefreshRate, "2", 2},
        {&TBaseTailFile::ReadMethod, &TBaseTailFile::GetReadMethod, "0", 2},
        {&TBaseTailFile::ReadMethod, &TBaseTailFile::GetReadMethod, "3", 3},
        {&TBaseTailFile::FontSize, &TBaseTailFile::GetFontSize, "0", 8},
        {&TBaseTailFile::FontSize, &TBaseTailFile::GetFontSize, "11", 11},
        {&TBaseTailFile::FontColor, &TBaseTailFile::GetFontColor, "0", 0},
        {&TBaseTailFile::FontColor, &TBaseTailFile::GetFontColor, "  ", 255},
        {&TBaseTailFile::FontColor, &TBaseTailFile::GetFontColor, "-16777208", -16777208},
        {&TBaseTailFile::BufferVal, &TBaseTailFile::GetBufferVal, "abc", 0},
        {&TBaseTailFile::BufferVal, &TBaseTailFile::GetBufferVal, "", 50000},
        {&TBaseTailFile::OffsetVal, &TBaseTailFile::GetOffsetVal, "", 12},
    };
    for (const NumberCase& c : numbers) {
        Bound fresh;
        // Assigns into the defaults that fresh.file is already bound to, so the binding holds and
        // each row starts with an otherwise unset entry.
        fresh.def = b.def;
        // Goes past the setter on purpose: SetRefreshRate would store "1" for a negative rate, and
        // the fallback could not be reached.
        fresh.file.*c.text = c.own;
        EXPECT_EQ((fresh.file.*c.get)(), c.expected) << "own text '" << c.own << "'";
    }
    b.def.SetUserCmd("less %s");
    EXPECT_EQ(b.file.GetUserCmd(), "less %s");
    b.file.SetUserCmd("vi %s");
    EXPECT_EQ(b.file.GetUserCmd(), "vi %s");
}

TEST(TailFileSettings, FontStyleFollowsTheFontName)
{
    Bound b;
    b.def.FontName = "Courier New";
    b.def.FontStyleBold = "O";
    b.file.FontName = "Mono";
    // Name and style are taken from the same level. Were the flags to fall back one by one, the
    // entry's own font would turn bold.
    EXPECT_EQ(b.file.GetFontStyle(), 0u) << "own name, no style flags: plain";
    EXPECT_EQ(b.file.GetFontName(), "Mono");
    b.file.FontName = "";
    b.file.FontStyleItalic = "O";
    // Without an own name the style comes from the defaults too, and the italic flag of the entry
    // is ignored.
    EXPECT_EQ(b.file.GetFontStyle(), fsBold);
    EXPECT_EQ(b.file.GetFontName(), "Courier New");

    // Style flags need exactly "O". The looser spellings "o" and "Oui", which switch Killspace on
    // further down, leave the font plain.
    for (const char* text : {"o", "Oui", "yes", "O "}) {
        TDefTailFile def;
        def.FontStyleBold = text;
        def.Killspace = text;
        EXPECT_EQ(def.GetFontStyle(), 0u) << text;
    }
    TDefTailFile def;
    for (const char* on : {"O", "o", "Oui", "OUI"}) {
        def.Killspace = on;
        EXPECT_TRUE(def.GetKillspace()) << on;
    }
    def.FontStyleBold = def.FontStyleItalic = def.FontStyleUnderline = def.FontStyleStrikeOut = "O";
    EXPECT_EQ(def.GetFontStyle(), fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

TEST(TailFileSettings, SettersKeepTheirLimits)
{
    TDefTailFile def;
    struct Case {
        void (TBaseTailFile::*set)(int);
        int value;
        QString TBaseTailFile::*text;
        const char* stored;
    };
    // Values out of range are replaced, not always by the nearest limit: a buffer of 999 becomes
    // 50000 rather than 1000. Tab width and refresh rate are raised to 1, and a read method other
    // than 1 or 2 becomes 1.
    const Case cases[] = {
        {&TBaseTailFile::SetBufferVal, 999, &TBaseTailFile::BufferVal, "50000"},
        {&TBaseTailFile::SetBufferVal, 1000, &TBaseTailFile::BufferVal, "1000"},
        {&TBaseTailFile::SetTabsVal, 0, &TBaseTailFile::TabsVal, "1"},
        {&TBaseTailFile::SetTabsVal, 4, &TBaseTailFile::TabsVal, "4"},
        {&TBaseTailFile::SetRefreshRate, -5, &TBaseTailFile::RefreshRate, "1"},
        {&TBaseTailFile::SetRefreshRate, 60, &TBaseTailFile::RefreshRate, "60"},
        {&TBaseTailFile::SetReadMethod, 3, &TBaseTailFile::ReadMethod, "1"},
        {&TBaseTailFile::SetReadMethod, 2, &TBaseTailFile::ReadMethod, "2"},
        {&TBaseTailFile::SetReadMethod, 0, &TBaseTailFile::ReadMethod, "1"},
    };
    for (const Case& c : cases) {
        (def.*c.set)(c.value);
        EXPECT_EQ(def.*c.text, c.stored) << c.value;
    }
    def.SetAutooffset(true);
    def.SetNewlineOnly(false);
    EXPECT_EQ(def.Autooffset, "O");
    EXPECT_EQ(def.NewlineOnly, "N");

    TTailFile file(def);
    file.SetLevel(-3);
    EXPECT_EQ(file.Level, "-3") << "no limit on the level";
    file.SetEnabled(false);
    EXPECT_FALSE(file.IsEnabled());
    // Neither an empty text nor a lower-case "n" disables an entry.
    for (const char* enabled : {"", "n", "O", "x"}) {
        file.Enabled = enabled;
        EXPECT_TRUE(file.IsEnabled()) << enabled;
    }
}

TEST(TailFileSettings, ApplyDefaultsFillsOnlyWhatIsMissingOrOutOfRange)
{
    TDefTailFile def;
    def.ApplyDefaults();
    EXPECT_EQ(storedTexts(def),
              QStringList({"",  "O", "N", "N",           "",  "",  "O", "N", "N", "75", "O", "0", "50000",
                           "N", "1", "1", "Courier New", "8", "0", "",  "",  "",  ""}));

    // Only some checks look at the range. A buffer of 500 is too small and an unreadable tab width
    // is replaced, yet font size "0" and read method "3" stay because they are not blank.
    TDefTailFile kept;
    kept.BufferVal = "500";
    kept.TabsVal = "abc";
    kept.FontSize = "0";
    kept.ReadMethod = "3";
    kept.RefreshRate = "0";
    kept.Killspace = "N";
    kept.ApplyDefaults();
    EXPECT_EQ(kept.BufferVal, "50000");
    EXPECT_EQ(kept.TabsVal, "75");
    EXPECT_EQ(kept.FontSize, "0");
    EXPECT_EQ(kept.ReadMethod, "3");
    EXPECT_EQ(kept.RefreshRate, "1");
    EXPECT_EQ(kept.Killspace, "N");
}

TEST(TailFileSettings, DisplayNameIndentsByLevel)
{
    TDefTailFile def;
    TTailFile f(def);
    f.Alias = "Web";
    f.Level = "2";
    // Five blanks per level, so level 2 gives ten.
    EXPECT_EQ(f.GetDisplayName(), QString(10, u' ') + "Web");
    f.Path = "/x.log";
    // The path takes precedence over the alias, which still holds "Web" here.
    EXPECT_EQ(f.GetDisplayName(), QString(10, u' ') + "/x.log");
    for (const char* level : {"-1", "abc", "", "0"}) {
        f.Level = level;
        EXPECT_EQ(f.GetDisplayName(), "/x.log") << level;
    }
    // Five times this level would overflow an int, so the indent stops at 99 levels, 495 blanks.
    f.Level = "2000000000";
    EXPECT_EQ(f.GetDisplayName(), QString(5 * 99, u' ') + "/x.log");
}

TEST(TailFileSettings, StoreWindowSizeReportsAChange)
{
    TDefTailFile def;
    TTailFile f(def);
    EXPECT_TRUE(f.StoreWindowSize(QSize(640, 480)));
    EXPECT_EQ(f.WindowWidth, "640");
    EXPECT_EQ(f.WindowHeight, "480");
    EXPECT_FALSE(f.StoreWindowSize(QSize(640, 480)));
    // A difference of one pixel in one dimension is enough to report a change.
    EXPECT_TRUE(f.StoreWindowSize(QSize(640, 481)));
    EXPECT_EQ(f.GetWindowHeight(), 481);
}

TEST(TailFileSettings, FontsGoThroughTheEffectiveSettings)
{
    Bound b;
    b.def.ApplyDefaults();
    b.def.FontColor = "-16777208";
    TFont font;
    b.file.AssignToFont(font);
    EXPECT_EQ(font.Name, "Courier New");
    EXPECT_EQ(font.Size, 8);
    EXPECT_EQ(font.Style, 0u);
    EXPECT_EQ(font.Color, -16777208);

    b.file.SetFont(TFont{"Mono", 12, fsItalic | fsStrikeOut, 0x0000ff});
    EXPECT_EQ(b.file.FontName, "Mono");
    EXPECT_EQ(b.file.FontSize, "12");
    EXPECT_EQ(b.file.FontColor, "255");
    // SetFont writes "N" for styles that are off, so the four flags are all set afterwards.
    EXPECT_EQ(QStringList({b.file.FontStyleBold, b.file.FontStyleItalic, b.file.FontStyleUnderline,
                           b.file.FontStyleStrikeOut}),
              QStringList({"N", "O", "N", "O"}));
    b.file.AssignToFont(font);
    EXPECT_EQ(font.Style, fsItalic | fsStrikeOut);

    const QFont qfont = font.ToQFont();
    EXPECT_EQ(qfont.family(), "Mono");
    EXPECT_EQ(qfont.pointSize(), 12);
    EXPECT_TRUE(qfont.italic());
    EXPECT_TRUE(qfont.strikeOut());
    EXPECT_FALSE(qfont.bold());
    EXPECT_EQ(font.ToQColor(), QColor(255, 0, 0)) << "Windows colours hold red in the low byte";
    const TFont back = TFont::FromQt(qfont, QColor(1, 2, 3));
    // Red goes into the low byte: 1 + 2 * 256 + 3 * 65536 is 0x030201.
    EXPECT_EQ(back.Color, 0x030201);
    EXPECT_EQ(back.Size, 12);
    EXPECT_EQ(back.Style, fsItalic | fsStrikeOut);
}

TEST(TailFileSettings, TrimTextRemovesBlanksAndControlCharacters)
{
    // The length is passed explicitly and counts all eleven bytes. The blank between a and b
    // stays.
    EXPECT_EQ(TrimText(QString::fromUtf8(" \t\x01 a b \r\n\x1f", 11)), "a b");
    EXPECT_EQ(TrimText("   "), "");
    // No-break spaces are kept, which QString::trimmed would remove, so the two are not
    // interchangeable.
    EXPECT_EQ(TrimText(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
}

} // namespace
