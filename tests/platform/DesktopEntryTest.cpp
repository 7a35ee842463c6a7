/*
 * Checks the launcher text that desktopEntryText builds, above all its Exec line, and that
 * writeDesktopEntry puts that same text on disk. The text is split at line ends and whole lines
 * are looked up, so their order is free except for the group header, which must come first. A
 * failed write returns false and fills in the error text.
 */
#include "platform/DesktopEntry.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct ExecCase {
    const char* program;
    const char* execLine;
};

// The Exec argument is quoted; ", `, $ and \ get a backslash inside the quotes, % is doubled, and the
// string escapes come on top, so each of those backslashes is written twice (a literal backslash as four).
TEST(DesktopEntry, ExecQuotesTheProgramPathAsTheRulesRequire)
{
    const ExecCase cases[] = {
        {"/opt/lupex/lupex", R"(Exec="/opt/lupex/lupex" %f)"},
        {"/home/a b/lupex", R"(Exec="/home/a b/lupex" %f)"},
        {"/tmp/$HOME/`x`/lupex", R"(Exec="/tmp/\\$HOME/\\`x\\`/lupex" %f)"},
        {"/tmp/say \"hi\"/lupex", R"(Exec="/tmp/say \\"hi\\"/lupex" %f)"},
        {"/tmp/back\\slash/lupex", R"(Exec="/tmp/back\\\\slash/lupex" %f)"},
        {"/tmp/100%/lupex", R"(Exec="/tmp/100%%/lupex" %f)"},
    };
    for (const auto& c : cases) {
        const QStringList lines = desktopEntryText("LUPEX", QString::fromUtf8(c.program)).split(u'\n');
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.execLine))) << c.program;
    }
}

TEST(DesktopEntry, EntryNamesTheProgramAndItsFolder)
{
    const QString text = desktopEntryText("LUPEX", "/opt/my tools/lupex");
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines.value(0), "[Desktop Entry]");
    EXPECT_TRUE(lines.contains("Type=Application"));
    EXPECT_TRUE(lines.contains("Name=LUPEX"));
    // Path is a plain value and not a command argument, so the blank stays without quotes.
    EXPECT_TRUE(lines.contains("Path=/opt/my tools"));
}

TEST(DesktopEntry, WriteCreatesTheFolderAndReportsFailure)
{
    lupextest::TempHome home;
    const QString path = home.file("data/new/apps/LUPEX.desktop");
    QString error;
    ASSERT_TRUE(writeDesktopEntry(path, "LUPEX", "/opt/lupex/lupex", &error)) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(lupextest::readFile(path)), desktopEntryText("LUPEX", "/opt/lupex/lupex"));

    // A plain file stands where the folder would have to be, so the write fails whatever rights
    // the user running the tests has.
    lupextest::writeFile(home.file("data/blocker"), "not a folder");
    EXPECT_FALSE(
        writeDesktopEntry(home.file("data/blocker/LUPEX.desktop"), "LUPEX", "/opt/lupex/lupex", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(home.file("data/blocker/LUPEX.desktop")));
}

} // namespace
