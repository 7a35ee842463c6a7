/*
 * Checks how Process splits command lines, starts programs, waits for them and opens addresses. No
 * shell takes part, so arguments reach the program exactly as given. start returns without waiting
 * and hands back a process id, which waitForExit takes together with a limit in milliseconds. A
 * starter or opener set by a test replaces the real one until it is reset.
 */
#include "platform/Process.h"

#include "common/TestUtil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ProcessSplit, HonoursDoubleQuotesWithoutAShell)
{
    // Quotes may begin in the middle of a word, so a"b c"d is the one argument ab cd. Three quotes
    // in a row give one literal quote. Backslashes are ordinary characters, and shell signs such
    // as ; and | are plain text.
    const struct {
        QString line;
        QStringList arguments;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog a  b", {"prog", "a", "b"}},
        {R"("/opt/my app/run" "/var/log/a b.log" /minimized)",
         {"/opt/my app/run", "/var/log/a b.log", "/minimized"}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"(echo $(rm -rf x); ls | wc > out)", {"echo", "$(rm", "-rf", "x);", "ls", "|", "wc", ">", "out"}},
        {R"(say """quoted""")", {"say", "\"quoted\""}},
        {R"(C:\dir\file.txt)", {R"(C:\dir\file.txt)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Process::splitCommandLine(c.line), c.arguments) << c.line.toStdString();
}

class ProcessStartTest : public ::testing::Test {
protected:
    // The callbacks set below refer to local variables of their test, so they must not outlive it,
    // and later tests need the real starter.
    void TearDown() override
    {
        Process::setStarter({});
        Process::setUrlOpener({});
    }
    lupextest::TempHome home;
};

TEST_F(ProcessStartTest, StartsTheProgramWithItsArgumentsTakenLiterally)
{
    // One argument with blanks and signs a shell would act on; touch has to create a file of
    // exactly this name.
    const QString name = home.file("a b;$(touch x) `y`.txt");
    qint64 pid = 0;
    ASSERT_TRUE(Process::start({"touch", {name}, {}, 0}, &pid));
    EXPECT_GT(pid, 0);
    // The file can be checked only after the program has ended, because start does not wait for
    // it.
    EXPECT_TRUE(Process::waitForExit(pid, 20000));
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_FALSE(QFileInfo::exists(home.file("x")));
}

TEST_F(ProcessStartTest, WorkingDirectoryIsHonoured)
{
    qint64 pid = 0;
    // The relative name is resolved by the started program, so the file appears in the home folder
    // only if the working directory was passed on.
    ASSERT_TRUE(Process::start({"touch", {"here.txt"}, home.path(), 0}, &pid));
    EXPECT_TRUE(Process::waitForExit(pid, 20000));
    EXPECT_TRUE(QFileInfo::exists(home.file("here.txt")));
}

TEST_F(ProcessStartTest, MissingOrEmptyProgramIsNotStarted)
{
    EXPECT_FALSE(Process::start({home.file("no-such-program"), {}, {}, 0}));
    EXPECT_FALSE(Process::start({"lupex-no-such-program-on-path", {"x"}, {}, 0}));
    EXPECT_FALSE(Process::start({}));
}

TEST_F(ProcessStartTest, WaitsOnTheProcessItself)
{
    qint64 pid = 0;
    ASSERT_TRUE(Process::start({"sleep", {"60"}, {}, 0}, &pid));
    // Reaching the 50 ms limit returns false and leaves the program running, as the signal sent
    // next still finds it.
    EXPECT_FALSE(Process::waitForExit(pid, 50)) << "still running";
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    EXPECT_TRUE(Process::waitForExit(pid, 20000));
}

TEST_F(ProcessStartTest, InjectedStarterAndOpenerSeeTheExactRequest)
{
    Process::StartRequest seen;
    Process::setStarter([&](const Process::StartRequest& request, qint64* pid) {
        seen = request;
        // start may be called without a place for the id, as the tests above do, so a starter has
        // to check for null.
        if (pid)
            *pid = 4242;
        return true;
    });
    qint64 pid = 0;
    EXPECT_TRUE(Process::start({"prog", {"a b", "c"}, "/tmp", 6}, &pid));
    EXPECT_EQ(pid, 4242);
    EXPECT_EQ(seen.program, "prog");
    EXPECT_EQ(seen.arguments, QStringList({"a b", "c"}));
    EXPECT_EQ(seen.workingDirectory, "/tmp");
    EXPECT_EQ(seen.showMode, 6);

    QUrl opened;
    Process::setUrlOpener([&](const QUrl& url) {
        opened = url;
        // Returning false shows that openUrl passes on the opener's own answer.
        return false;
    });
    EXPECT_FALSE(Process::openUrl(QUrl("http://example.invalid/")));
    EXPECT_EQ(opened, QUrl("http://example.invalid/"));
}

} // namespace
