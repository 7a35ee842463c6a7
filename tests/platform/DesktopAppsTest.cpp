// The desktop's text editor and terminal: desktop-entry Exec values, default applications, search path.
#include "platform/DesktopApps.h"

#include "common/TestUtil.h"
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

namespace {

using lupextest::ScopedEnv;
using lupextest::TempHome;

TEST(DesktopExec, FieldCodesQuotesAndEscapes)
{
    const QString file = QStringLiteral("/var/log/my \"odd\" $file.log");
    // A file code becomes the path as one argument, whatever blanks or quotes it holds, even
    // inside a word as in --open=%f. The codes %i, %c and %k vanish, and %% gives one percent
    // sign. Without a file code the path goes at the end, but not when no program word is left:
    // "%i" gives an empty list. Escapes are undone twice, so \\$ becomes \$ as a string and then $
    // inside the quotes.
    const std::vector<std::pair<const char*, QStringList>> cases = {
        {"gedit %U", {"gedit", file}},
        {"kate -b %F", {"kate", "-b", file}},
        {"mousepad", {"mousepad", file}},
        {"xed %i %c %k %f", {"xed", file}},
        {"ed --open=%f", {"ed", "--open=" + file}},
        {"ed 100%% %f", {"ed", "100%", file}},
        {R"("/opt/my editor/bin/edit" --new %f)", {"/opt/my editor/bin/edit", "--new", file}},
        {R"(sh -c "echo \\\"\\$HOME\\\"" %f)", {"sh", "-c", "echo \"$HOME\"", file}},
        {R"(\sedit %f)", {"edit", file}},
        {R"("unclosed %f)", {}},
        {"", {}},
        {"%i", {}},
    };
    for (const auto& [exec, expected] : cases)
        EXPECT_EQ(DesktopApps::execArguments(exec, file), expected) << exec;
}

TEST(DesktopExec, ReadsBackWhatTheEntryWriterQuotes)
{
    // The path has a leading blank and the characters that quoting treats specially, so it comes
    // back as one unchanged word only if the reader undoes both layers in the reverse order of the
    // writer.
    const QString program = QStringLiteral(" /opt/we\"ird $dir\\`x`/100% lupex");
    const QString exec = escapeDesktopValue(quoteExecArgument(program) + QStringLiteral(" %f"));
    EXPECT_EQ(DesktopApps::execArguments(exec, "/a b.log"), QStringList({program, "/a b.log"}));
}

// A home, system folders and a search path of our own, holding only what each test puts there.
class DesktopAppsTest : public ::testing::Test {
protected:
    // PATH names just the bin folder made here, so editors and terminals installed on the machine
    // running the tests can't change the results.
    DesktopAppsTest()
        : configDirs_("XDG_CONFIG_DIRS", home_.file("etc").toUtf8()),
          dataDirs_("XDG_DATA_DIRS", home_.file("share").toUtf8()), path_("PATH", home_.file("bin").toUtf8()),
          desktop_("XDG_CURRENT_DESKTOP", QByteArray())
    {
        for (const char* folder : {"bin", "etc", "share/applications"})
            QDir().mkpath(home_.file(folder));
    }

    void program(const QString& name)
    {
        const QString path = home_.file("bin/" + name);
        lupextest::writeFile(path, "#!/bin/sh\n");
        // The execute permission lets the file pass for a program on the search path. The tests
        // look at the request and don't start it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A desktop entry in the system applications folder.
    void entry(const QString& id, const QString& lines)
    {
        lupextest::writeFile(home_.file("share/applications/" + id),
                             ("[Desktop Entry]\nType=Application\n" + lines).toUtf8());
    }
    // The user's defaults list.
    void defaults(const QString& ids)
    {
        // other.desktop stands in a different group under the same text/plain key, so a reader has
        // to respect group headers to find the given ids.
        lupextest::writeFile(
            home_.file("config/mimeapps.list"),
            ("[Added Associations]\ntext/plain=other.desktop;\n[Default Applications]\ntext/plain=" + ids +
             "\n")
                .toUtf8());
    }
    QString bin(const QString& name) const { return home_.file("bin/" + name); }

    // Declared before the ScopedEnv members because their values are built from its paths.
    TempHome home_;
    ScopedEnv configDirs_, dataDirs_, path_, desktop_;
};

TEST_F(DesktopAppsTest, NoEditorAnywhereGivesNoProgram)
{
    EXPECT_EQ(DesktopApps::textEditor("/a.log").program, "");
    // With no terminal on the search path the result is a bare name, not a full path.
    EXPECT_EQ(DesktopApps::terminal(), "xterm");
}

TEST_F(DesktopAppsTest, FirstCommonEditorOnTheSearchPath)
{
    // gedit is created second yet wins, so the order comes from the lookup's own preference and
    // not from the folder.
    program("mousepad");
    program("gedit");
    const Process::StartRequest request = DesktopApps::textEditor("/logs/a b.log");
    EXPECT_EQ(request.program, bin("gedit"));
    EXPECT_EQ(request.arguments, QStringList({"/logs/a b.log"}));
}

TEST_F(DesktopAppsTest, DefaultApplicationForPlainTextComesFirstAndOurOwnEntryIsSkipped)
{
    program("gedit");
    program("myedit");
    entry("LUPEX.desktop", "Exec=lupex %f\n");
    entry("myedit.desktop", "Name=My\nExec=myedit --flag %f\n");
    defaults("LUPEX.desktop;myedit.desktop;");
    const Process::StartRequest request = DesktopApps::textEditor("/a.log");
    // The program keeps the word from the Exec line, whereas an editor found on the search path
    // comes with its full path.
    EXPECT_EQ(request.program, "myedit");
    EXPECT_EQ(request.arguments, QStringList({"--flag", "/a.log"}));
}

TEST_F(DesktopAppsTest, UnusableDefaultsFallBackToTheNextThenToTheSearchPath)
{
    program("kate");
    entry("gone.desktop", "Exec=not-installed %f\n");
    entry("hidden.desktop", "Hidden=true\nExec=kate %f\n");
    // Each default fails differently: the first has no entry file, the second names a program that
    // is not installed, and the third is hidden although kate exists. The full path in the result
    // shows that kate came from the search path and not from the hidden entry, whose Exec has the
    // bare name.
    defaults("missing.desktop;gone.desktop;hidden.desktop");
    EXPECT_EQ(DesktopApps::textEditor("/a.log").program, bin("kate"));
}

TEST_F(DesktopAppsTest, TerminalApplicationRunsInTheTerminal)
{
    program("vim");
    program("x-terminal-emulator");
    entry("vim.desktop", "Terminal=true\nExec=vim %F\n");
    defaults("vim.desktop");
    const Process::StartRequest request = DesktopApps::textEditor("/a.log");
    EXPECT_EQ(DesktopApps::terminal(), bin("x-terminal-emulator"));
    EXPECT_EQ(request.program, bin("x-terminal-emulator"));
    // The terminal becomes the program, and the editor's own command line follows -e as separate
    // arguments.
    EXPECT_EQ(request.arguments, QStringList({"-e", "vim", "/a.log"}));
}

} // namespace
