/*
 * Checks TRegistry, which keeps registry-style keys and typed values in one text file, and the
 * settings paths where the stores live. A test opens a key, reads or writes values under it and
 * closes it; writes reach the file when CloseKey or the destructor runs, and a second object on
 * the same path shows what arrived. The tests of the paths change environment variables of the
 * whole process, so there the order of setting, using and restoring them matters.
 */
#include "platform/Registry.h"
#include "platform/AtomicFile.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "platform/SettingsPaths.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using lupextest::fileMode;
using lupextest::readFile;
using lupextest::TempHome;
using lupextest::writeFile;

namespace {

// The leading backslash makes the path start at the root; without it OpenKey would go on from the
// key that is open.
const QString kGlobal = QStringLiteral("\\Software\\Test\\global");

TEST(Registry, WritesTheRegTextFormat)
{
    TempHome home;
    const QString path = home.file("store.reg");
    {
        TRegistry reg(path);
        ASSERT_TRUE(reg.OpenKey(kGlobal, true));
        reg.WriteInteger("usethread", 1);
        reg.WriteInteger("neg", -2);
        reg.WriteString("path", "C:\\dir \"x\"");
        reg.WriteString("lines", "a\nb");
        // The length is given because the first byte is a NUL, which would otherwise end the data
        // at once.
        reg.WriteBinaryData("pw", QByteArray("\x00\x01\xff", 3));
        reg.WriteBinaryData("nothing", {});
        reg.WriteExpandString("exp", "%A");
        // The empty name stands for the key's default value, which the file writes as `@`.
        reg.WriteString("", "default");
        reg.CloseKey();
    }
    // A negative number is stored as 32-bit two's complement, so -2 becomes fffffffe. Backslashes
    // and quotes are escaped inside a quoted string, but a line break cannot stand there, so
    // `lines` is written as UTF-16LE bytes: 61,00 for `a`, 0a,00 for the break, 62,00 for `b` and
    // 00,00 as the end. Expand strings take the same form under hex(2), which keeps their type
    // apart from plain strings.
    EXPECT_EQ(readFile(path), "Windows Registry Editor Version 5.00\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\Test\\global]\n"
                              "\"usethread\"=dword:00000001\n"
                              "\"neg\"=dword:fffffffe\n"
                              "\"path\"=\"C:\\\\dir \\\"x\\\"\"\n"
                              "\"lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
                              "\"pw\"=hex:00,01,ff\n"
                              "\"nothing\"=hex:\n"
                              "\"exp\"=hex(2):25,00,41,00,00,00\n"
                              "@=\"default\"\n");
    EXPECT_EQ(fileMode(path), 0600);

    TRegistry reg(path);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kGlobal.toUpper()));
    EXPECT_EQ(reg.ReadInteger("USETHREAD"), 1);
    EXPECT_EQ(reg.ReadInteger("neg"), -2);
    EXPECT_EQ(reg.ReadString("path"), "C:\\dir \"x\"");
    EXPECT_EQ(reg.ReadString("lines"), "a\nb");
    EXPECT_EQ(reg.ReadBinaryData("pw"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reg.ReadBinaryData("nothing"), QByteArray());
    EXPECT_EQ(reg.ReadString("exp"), "%A");
    EXPECT_EQ(reg.ReadString(""), "default");
    EXPECT_EQ(reg.GetDataType("pw"), TRegDataType::rdBinary);
    EXPECT_EQ(reg.GetDataType("exp"), TRegDataType::rdExpandString);
    EXPECT_EQ(reg.GetDataType("path"), TRegDataType::rdString);
    EXPECT_EQ(reg.GetDataType("neg"), TRegDataType::rdInteger);
    // Asking for the type of an absent value gives rdUnknown instead of throwing, unlike
    // ReadInteger.
    EXPECT_EQ(reg.GetDataType("absent"), TRegDataType::rdUnknown);
}

TEST(Registry, ReadsHandWrittenFiles)
{
    TempHome home;
    const QString path = home.file("hand.reg");
    // Covers what the writer above does not produce: a byte order mark, CRLF, and hex data
    // continued on the next line after a backslash. 57,00,65,00 and 62,00,00,00 join to `Web`. A
    // repeated header in another letter case adds to the same key, where TIniFile would use the
    // first copy only. The unreadable dword costs just its own value.
    writeFile(path, "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Test\\files]\r\n"
                    "\"Path0\"=\"/var/log/app.log\"\r\n"
                    "\"Alias0\"=hex(2):57,00,65,00,\\\r\n"
                    "  62,00,00,00\r\n"
                    "\"Level0\"=dword:00000002\r\n"
                    "\"junk\"=dword:zz\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Test\\Files]\r\n"
                    "\"State0\"=\"merged\"\r\n");
    TRegistry reg(path);
    // No header names this key; it exists because a key below it does.
    EXPECT_TRUE(reg.KeyExists("\\Software\\Test"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\test\\files"));
    // `fil` is only the beginning of a name, so a plain comparison of text prefixes would wrongly
    // find it.
    EXPECT_FALSE(reg.KeyExists("\\Software\\Test\\fil"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Test\\files"));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Test\\files");
    EXPECT_EQ(reg.ReadString("path0"), "/var/log/app.log");
    EXPECT_EQ(reg.ReadString("Alias0"), "Web");
    EXPECT_EQ(reg.ReadInteger("Level0"), 2);
    EXPECT_EQ(reg.ReadString("State0"), "merged");
    EXPECT_FALSE(reg.ValueExists("junk"));
}

TEST(Registry, TypedReadsRefuseOtherTypes)
{
    TempHome home;
    TRegistry reg(home.file("typed.reg"));
    ASSERT_TRUE(reg.OpenKey(kGlobal, true));
    reg.WriteString("text", "1");
    reg.WriteInteger("number", 7);
    // The text `1` looks like a number, but the stored type decides and nothing is converted.
    EXPECT_THROW(reg.ReadInteger("text"), StoreError);
    EXPECT_THROW(reg.ReadInteger("missing"), StoreError);
    EXPECT_THROW(reg.ReadString("number"), StoreError);
    // Only ReadString has an answer for a missing value. Before ReadInteger or ReadBinaryData a
    // caller must check ValueExists or be ready for StoreError.
    EXPECT_EQ(reg.ReadString("missing"), "");
    EXPECT_THROW(reg.ReadBinaryData("text"), StoreError);
    EXPECT_THROW(reg.ReadBinaryData("missing"), StoreError);
    EXPECT_TRUE(reg.DeleteValue("text"));
    // The result tells whether there was something to delete, so the second call gives false.
    EXPECT_FALSE(reg.DeleteValue("text"));
    reg.CloseKey();
    EXPECT_THROW(reg.ReadString("number"), StoreError) << "no key open";
}

TEST(Registry, OpeningFailsWhereTheKeyCannotBeHad)
{
    TempHome home;
    TRegistry reg(home.file("open.reg"));
    EXPECT_FALSE(reg.OpenKeyReadOnly(kGlobal)) << "missing key";
    EXPECT_FALSE(reg.OpenKey(kGlobal, false));
    EXPECT_FALSE(reg.OpenKey("\\Software\\\\x", true)) << "empty name inside the path";
    EXPECT_FALSE(reg.OpenKey("\\", true));
    // Neither the refused opens nor the read-only one may leave a store file behind.
    EXPECT_FALSE(QFileInfo::exists(home.file("open.reg")));

    lupextest::writeFile(home.file("blocked"), "a file where the folder should be");
    TRegistry nowhere(home.file("blocked/store.reg"));
    // Opening for writing already finds out that the folder cannot be made, so the caller learns
    // it here and not when the key closes.
    EXPECT_FALSE(nowhere.OpenKey(kGlobal, true)) << "folder cannot take the store";
    TRegistry later(home.file("to-be-made/store.reg"));
    EXPECT_TRUE(later.OpenKey(kGlobal, true)) << "the first save makes the folder";
    EXPECT_FALSE(QFileInfo::exists(home.file("to-be-made"))) << "not before";

    ASSERT_TRUE(reg.OpenKey(kGlobal, true));
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKeyReadOnly(kGlobal)) << "an empty key is kept";
    EXPECT_THROW(reg.WriteInteger("x", 1), StoreError) << "read-only";
    // The leading backslash leaves the key opened before, so the relative path in the next call
    // begins at `Software`.
    EXPECT_TRUE(reg.OpenKey("\\Software", false));
    EXPECT_TRUE(reg.OpenKey("Test\\global\\sub", true)) << "relative to the open key";
    EXPECT_EQ(reg.CurrentPath(), "Software\\Test\\global\\sub");
}

TEST(Registry, DeleteKeyTakesItsSubkeys)
{
    TempHome home;
    const QString path = home.file("del.reg");
    TRegistry reg(path);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\a\\b", true));
    reg.WriteInteger("x", 1);
    // `ab` begins with the same letter as `a` but is its neighbour; deleting by text prefix would
    // take it too.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\ab", true));
    reg.WriteInteger("y", 2);
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Test\\A"));
    EXPECT_FALSE(reg.DeleteKey("\\Software\\Test\\a"));
    // No CloseKey follows the delete, yet a new object must not find the key: with no key open,
    // DeleteKey saves at once.
    TRegistry other(path);
    EXPECT_FALSE(other.KeyExists("\\Software\\Test\\a\\b"));
    ASSERT_TRUE(other.OpenKeyReadOnly("\\Software\\Test\\ab"));
    EXPECT_EQ(other.ReadInteger("y"), 2);
}

TEST(Registry, TwoStoresWritingDifferentKeysKeepBoth)
{
    TempHome home;
    const QString path = home.file("two.reg");
    TRegistry first(path);
    TRegistry second(path);
    // Both objects open their keys before either saves. `first` closes last, so writing back its
    // whole view would lose the key `two`.
    ASSERT_TRUE(first.OpenKey("\\Software\\Test\\one", true));
    ASSERT_TRUE(second.OpenKey("\\Software\\Test\\two", true));
    first.WriteString("v", "1");
    second.WriteString("v", "2");
    second.CloseKey();
    first.CloseKey();
    TRegistry reader(path);
    ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Test\\one"));
    EXPECT_EQ(reader.ReadString("v"), "1");
    ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Test\\two"));
    EXPECT_EQ(reader.ReadString("v"), "2");
}

TEST(Registry, ChangesReachTheFileWhenTheKeyCloses)
{
    TempHome home;
    const QString path = home.file("close.reg");
    {
        TRegistry reg(path);
        ASSERT_TRUE(reg.OpenKey(kGlobal, true));
        reg.WriteInteger("x", 5);
        // Until the key closes, the write is held in memory only.
        EXPECT_FALSE(QFileInfo::exists(path));
    } // the destructor closes the key
    TRegistry reg(path);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kGlobal));
    EXPECT_EQ(reg.ReadInteger("x"), 5);
}

TEST(SettingsPaths, PathsCreateNothing)
{
    TempHome home;
    const QString dir = home.file("config/lupex");
    EXPECT_EQ(lupexSettingsDir(), dir);
    EXPECT_EQ(lupexIniFilePath(), dir + "/lupex.ini");
    EXPECT_EQ(lupexRegistryFilePath(), dir + "/registry.reg");
    EXPECT_EQ(TRegistry().StorePath(), dir + "/registry.reg");
    TRegistry reader;
    EXPECT_FALSE(reader.OpenKeyReadOnly(kGlobal));
    EXPECT_FALSE(QFileInfo::exists(dir)) << "naming or reading the store makes no folder";

    // HOME belongs to the whole process, so the old value is put back below. The check between
    // uses EXPECT, which goes on after a failure and so still reaches the restoring.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.file("user")));
    // Without this variable the settings folder falls back to `.config` under HOME.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(lupexSettingsDir(), home.file("user/.config/lupex"));
    qputenv("HOME", oldHome);
    EXPECT_FALSE(QFileInfo::exists(home.file("user")));
}

// Each store's first save makes the missing folders of the settings folder, all private.
TEST(SettingsPaths, FirstSaveOfEachStoreMakesThePrivateFolder)
{
    // Each save builds its object inside the lambda, so the paths are worked out after the loop
    // has set the environment.
    const std::vector<std::pair<const char*, std::function<void()>>> saves{
        {"registry",
         [] {
             TRegistry reg;
             ASSERT_TRUE(reg.OpenKey(kGlobal, true));
             reg.WriteInteger("x", 1);
             reg.CloseKey();
         }},
        {"ini file",
         [] {
             TIniFile ini(lupexIniFilePath());
             ini.WriteString("s", "k", "v");
             ini.UpdateFile();
         }},
        {"data-protection key",
         [] { ASSERT_TRUE(DataProtection(lupexSettingsDir() + "/key.bin").protect("x")); }},
    };
    for (const auto& [store, save] : saves) {
        // A new home for each store, since the first save would otherwise make the folder for the
        // ones that follow.
        TempHome home;
        // Two levels are missing above the settings folder, so a save has to make a whole chain
        // and not just the last folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.file("deeper/config")));
        save();
        EXPECT_EQ(fileMode(home.file("deeper/config")), 0700) << store;
        EXPECT_EQ(fileMode(home.file("deeper/config/lupex")), 0700) << store;
        // Shows that the save wrote a file and did not merely make folders.
        EXPECT_FALSE(QDir(home.file("deeper/config/lupex")).entryList(QDir::Files).isEmpty()) << store;
    }
}

} // namespace
