// The real lupex program on a real X server: started with a file and "/start", it shows the file's lines and
// ends cleanly when its window is closed.
#include "common/TestUtil.h"
#include "common/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace {

using lupextest::XServer;

template <class Condition> bool poll(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

TEST(LupexProgram, TailsTheFileFromTheCommandLineAndClosesCleanly)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server";
    XServer x;
    ASSERT_TRUE(x.ok());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath("config");
    QDir(home.path()).mkpath("site");
    const QString logFile = home.filePath("watched file.log");
    QByteArray lines;
    for (int i = 0; i < 30; ++i)
        lines += "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM line " + QByteArray::number(i) + "\n";
    lupextest::writeFile(logFile, lines);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_DIRS", home.filePath("site"));
    if (!env.contains("LSAN_OPTIONS"))
        env.insert("LSAN_OPTIONS", "suppressions=" LUPEX_FIXTURES_DIR "/../lsan.supp:print_suppressions=0");
    QProcess lupex;
    lupex.setProcessEnvironment(env);
    lupex.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lupex.start(LUPEX_BINARY_DIR "/tailwindow/lupex", {logFile, "/start"});
    ASSERT_TRUE(lupex.waitForStarted(10000));

    std::optional<xcb_window_t> window;
    ASSERT_TRUE(poll([&] { return (window = x.windowOf(lupex.processId())).has_value(); }, 30000))
        << "no window shown";
    EXPECT_TRUE(x.title(*window).startsWith("LUPEX - ")) << x.title(*window).toStdString();

    // The text area (client 1,101 628x290) shows dark text on the tailing background.
    XServer::Pixels pixels;
    const bool shown = poll(
        [&] {
            pixels = x.countPixels(*window, 10, 110, 560, 250);
            return pixels.tailing > 10000 && pixels.dark > 2000;
        },
        30000);
    EXPECT_TRUE(shown) << "tailing background " << pixels.tailing << ", text " << pixels.dark;

    x.askToClose(*window);
    ASSERT_TRUE(lupex.waitForFinished(30000)) << "still running after its window was closed";
    EXPECT_EQ(lupex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lupex.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.filePath("config/lupex/registry.reg")))
        << "parameters saved at the end";
    EXPECT_TRUE(QFileInfo::exists(home.filePath("config/lupex/lupex.ini"))) << "histories saved at the end";
}

} // namespace
