// Stores damaged by hand, by other programs or by a crash: what they read as, and that a save of one part
// leaves the rest readable as it was.
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include "common/TestUtil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using lupextest::fixturePath;
using lupextest::readFile;
using lupextest::TempHome;
using lupextest::writeFile;

namespace {

// Tests work on a copy under the fixture's bare file name, so "damaged/x.ini" lands as "x.ini" in
// the home folder and a save leaves the fixture itself unchanged.
QString copyFixture(const TempHome& home, const QString& name)
{
    const QString path = home.file(QFileInfo(name).fileName());
    writeFile(path, readFile(fixturePath(name)));
    return path;
}

struct ValueCase {
    QByteArray stored; // the value's bytes after "k="
    QString read;
};

TEST(DamagedIniFile, CrAndNulInAValueReadAsTheBlanksASaveWouldStore)
{
    // Values holding a NUL give their length, since QByteArray would otherwise stop at the first
    // one. The four bytes \0 \0 x \0 turn into two blanks, x and a blank, then trim to "x". In the
    // "q" case the blank made from the NUL has to be trimmed before the quotes are looked at, or
    // the pair would not be stripped.
    const ValueCase cases[] = {
        {QByteArray("a\0B", 3), "a B"},
        {"a\rb=c", "a b=c"},
        {QByteArray("\0\0x\0", 4), "x"},
        {QByteArray("\"q\"\0", 4), "q"},
    };
    for (const ValueCase& c : cases) {
        TempHome home;
        const QString path = home.file("x.ini");
        const QByteArray bytes = "[s]\nk=" + c.stored + "\n";
        writeFile(path, bytes);
        {
            TIniFile ini(path);
            EXPECT_EQ(ini.ReadString("s", "k", "missing"), c.read);
            // Stores the value just as it was read, so the check after the save shows that
            // cleaning it up a second time changes nothing.
            ini.WriteString("s", "k", ini.ReadString("s", "k", {}));
            ini.WriteString("other", "k", "v");
            ini.UpdateFile();
        }
        EXPECT_EQ(TIniFile(path).ReadString("s", "k", "missing"), c.read) << "written back as read";
    }
}

TEST(DamagedIniFile, ValueWithANulReadsTheSameAfterASaveOfAnotherSection)
{
    TempHome home;
    const QString path = copyFixture(home, "damaged/ini-nul-in-value.ini");
    const QByteArray stored = readFile(path);
    const QString section = "\\Software\\Hoskarn\\Dravnok\\files";
    {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString(section, "Pathdef", {}), "a B");
        ini.WriteString("other", "k", "v");
        ini.UpdateFile();
    }
    EXPECT_EQ(TIniFile(path).ReadString(section, "Pathdef", {}), "a B");
    // The comparison is on the start of the file because the new [other] section is added behind
    // the old text.
    EXPECT_TRUE(readFile(path).startsWith(stored)) << "the untouched section is kept byte for byte";
}

TEST(DamagedRegistryFile, TextWithALoneSurrogateSurvivesASaveOfAnotherKey)
{
    TempHome home;
    const QString path = copyFixture(home, "damaged/registry-lone-surrogate.reg");
    const QString global = "\\Software\\Hoskarn\\Dravnok\\global";
    // 0xD800 is the first half of a surrogate pair with no second half. UTF-8 has no valid form
    // for it, so a store that passed this text through UTF-8 would lose the character.
    const QString text = QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B");
    {
        TRegistry registry(path);
        ASSERT_TRUE(registry.OpenKeyReadOnly(global));
        EXPECT_EQ(registry.ReadString("smtpserver"), text);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Other", true));
        registry.WriteInteger("n", 1);
        registry.CloseKey();
    }
    TRegistry again(path);
    ASSERT_TRUE(again.OpenKeyReadOnly(global));
    EXPECT_EQ(again.ReadString("smtpserver"), text);
    // The bytes are UTF-16, low byte first: 41,00 is A, 00,d8 is the lone 0xD800, 42,00 is B and
    // 00,00 ends the text. This form keeps what a quoted string could not hold.
    EXPECT_TRUE(readFile(path).contains("\"smtpserver\"=hex(1):41,00,00,d8,42,00,00,00\n"));
}

TEST(DamagedRegistryFile, ValuesUnderADamagedKeyHeaderBelongToNoKey)
{
    TempHome home;
    const QString path = home.file("store.reg");
    // The header for B lacks its closing bracket. Were its lines counted under A, x might read as
    // 2 and y would exist there; were the header accepted, key B would exist. The next whole
    // header, C, starts normal reading again.
    writeFile(path, "[HKEY_CURRENT_USER\\Software\\A]\n"
                    "\"x\"=dword:00000001\n"
                    "[HKEY_CURRENT_USER\\Software\\B\n"
                    "\"x\"=dword:00000002\n"
                    "\"y\"=\"lost\"\n"
                    "[HKEY_CURRENT_USER\\Software\\C]\n"
                    "\"z\"=\"kept\"\n");
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\A"));
    EXPECT_EQ(registry.ReadInteger("x"), 1);
    EXPECT_FALSE(registry.ValueExists("y"));
    EXPECT_FALSE(registry.KeyExists("\\Software\\B"));
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\C"));
    EXPECT_EQ(registry.ReadString("z"), "kept");
}

} // namespace
