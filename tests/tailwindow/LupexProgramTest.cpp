// The real lupex program on a real X server: started with a file and "/start", it shows the file's lines and
// ends cleanly when its window is closed.
#include "common/TestUtil.h"
#include "common/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

using lupextest::XServer;

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. The
// wait can exceed the timeout by one sleep and one run of the condition.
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

// A real lupex on the X server of the tests, with its settings in a folder of its own.
class LupexProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.isEmpty()) << "no X server of its own";
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkpath("config");
        QDir(home.path()).mkpath("site");
    }

    void TearDown() override
    {
        for (QProcess* p : {&lupex, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    void start(const QStringList& arguments) { start(lupex, arguments); }

    void start(QProcess& lupex, const QStringList& arguments)
    {
        ASSERT_TRUE(lupextest::startLupex(lupex, display, home.path(), arguments));
    }

    xcb_window_t shownWindow() { return shownWindow(lupex); }

    xcb_window_t shownWindow(QProcess& lupex)
    {
        std::optional<xcb_window_t> window;
        EXPECT_TRUE(poll([&] { return (window = x.windowOf(lupex.processId())).has_value(); }, 30000))
            << "no window shown";
        return window.value_or(XCB_NONE);
    }

    QString settingsFile(const QString& name) const { return home.filePath("config/lupex/" + name); }

    // Each test has an X server of its own: real input through XTEST reaches whatever window is under the
    // pointer or has the focus, so tests sharing one server would type into each other's windows.
    lupextest::OwnXvfb server;
    QString display = server.display();
    XServer x{display.toLatin1().constData()};
    QTemporaryDir home;
    // Types the filter into its field and ticks the filter box, as a user does: a new item of the filter
    // history. Each step waits until the window shows it.
    void addFilterItem(xcb_window_t window, const char* filter)
    {
        const auto darkIn = [&](int left, int top, int width, int height) {
            return x.countPixels(window, left, top, width, height).dark;
        };
        // Painted: the field is empty. An unpainted window reads as black, or shows the window under it, whose
        // field may hold a filter already.
        ASSERT_TRUE(poll([&] { return darkIn(3 + 80 + 3, 3 + 33 + 3, 100, 15) < 5; }, 20000));
        const int fieldBefore = darkIn(3 + 80 + 3, 3 + 33 + 3, 100, 15);
        const int boxBefore = darkIn(3 + 26 + 2, 3 + 35 + 3, 11, 11);
        x.focus(window);
        x.click(window, QPoint(3 + 80 + 40, 3 + 33 + 10));
        x.typeText(filter);
        ASSERT_TRUE(poll([&] { return darkIn(3 + 80 + 3, 3 + 33 + 3, 100, 15) > fieldBefore + 10; }, 20000))
            << "the typed filter is not shown";
        x.click(window, QPoint(3 + 26 + 7, 3 + 35 + 8));
        ASSERT_TRUE(poll([&] { return darkIn(3 + 26 + 2, 3 + 35 + 3, 11, 11) != boxBefore; }, 20000))
            << "the filter box is not ticked";
    }

    void endBySignal(QProcess& lupex, int signo)
    {
        ASSERT_EQ(::kill(pid_t(lupex.processId()), signo), 0);
        ASSERT_TRUE(lupex.waitForFinished(30000)) << "still running after the signal";
        EXPECT_EQ(lupex.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lupex.exitCode(), 0);
    }

    QProcess lupex;
    QProcess second; // another instance on the same settings
};

TEST_F(LupexProgram, TailsTheFileFromTheCommandLineAndClosesCleanly)
{
    const QString logFile = home.filePath("watched file.log");
    QByteArray lines;
    for (int i = 0; i < 30; ++i)
        lines += "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM line " + QByteArray::number(i) + "\n";
    lupextest::writeFile(logFile, lines);
    start({logFile, "/start"});
    const xcb_window_t window = shownWindow();
    ASSERT_NE(window, xcb_window_t(XCB_NONE));
    EXPECT_TRUE(x.title(window).startsWith("LUPEX - ")) << x.title(window).toStdString();

    // The text area (client 1,101 628x290) shows dark text on the tailing background.
    XServer::Pixels pixels;
    const bool shown = poll(
        [&] {
            pixels = x.countPixels(window, 10, 110, 560, 250);
            return pixels.tailing > 10000 && pixels.dark > 2000;
        },
        30000);
    EXPECT_TRUE(shown) << "tailing background " << pixels.tailing << ", text " << pixels.dark;

    x.askToClose(window);
    ASSERT_TRUE(lupex.waitForFinished(30000)) << "still running after its window was closed";
    EXPECT_EQ(lupex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lupex.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(settingsFile("registry.reg"))) << "parameters saved at the end";
    EXPECT_TRUE(QFileInfo::exists(settingsFile("lupex.ini"))) << "histories saved at the end";
}

// The end of a session or of a terminal: the program closes and saves as when its window is closed, also
// with a modal dialog open (the dialog closes as its close button does, first).
TEST_F(LupexProgram, TerminationSignalsSaveANewHistoryItem)
{
    struct Case {
        int signo;
        bool panelOpen;
    };
    for (const Case c :
         {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGINT, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(std::string(strsignal(c.signo)) + (c.panelOpen ? ", configuration panel open" : ""));
        QFile::remove(settingsFile("lupex.ini"));
        start({});
        const xcb_window_t window = shownWindow();
        ASSERT_NE(window, xcb_window_t(XCB_NONE));
        addFilterItem(window, "kill");
        if (c.panelOpen) {
            x.click(window, QPoint(604 + 11, 55 + 11));
            ASSERT_TRUE(poll([&] { return x.windowsOf(lupex.processId()).size() == 2; }, 20000))
                << "no configuration panel";
        }
        endBySignal(lupex, c.signo);
        const QByteArray ini = lupextest::readFile(settingsFile("lupex.ini"));
        EXPECT_TRUE(ini.contains("Filter0=kill\n")) << ini.toStdString();
    }
}

// Two instances on the same settings, each with a new filter, end in turn: the file keeps both items.
TEST_F(LupexProgram, TwoInstancesEndingInTurnKeepBothHistoryItems)
{
    start(lupex, {});
    const xcb_window_t first = shownWindow(lupex);
    ASSERT_NE(first, xcb_window_t(XCB_NONE));
    addFilterItem(first, "alpha");
    start(second, {});
    const xcb_window_t other = shownWindow(second);
    ASSERT_NE(other, xcb_window_t(XCB_NONE));
    addFilterItem(other, "beta");
    endBySignal(lupex, SIGTERM);
    endBySignal(second, SIGTERM);
    const QByteArray ini = lupextest::readFile(settingsFile("lupex.ini"));
    EXPECT_TRUE(ini.contains("Filter0=alpha\nFilter1=beta\n")) << ini.toStdString();
}

// A window manager on the test's X server that gives new windows no focus, as for windows that another
// program starts.
class UnfocusingDesktop {
public:
    UnfocusingDesktop(const QString& folder, const QString& display)
    {
        const QString rc = folder + "/openbox-rc.xml";
        lupextest::writeFile(rc, "<?xml version=\"1.0\"?>\n"
                                 "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                 "<focus><focusNew>no</focusNew><followMouse>no</followMouse></focus>\n"
                                 "</openbox_config>\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        openbox_.setProcessEnvironment(env);
        openbox_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openbox_.start("openbox", {"--config-file", rc});
        openbox_.waitForStarted(10000);
    }
    ~UnfocusingDesktop()
    {
        openbox_.terminate();
        if (!openbox_.waitForFinished(5000))
            openbox_.kill();
        openbox_.waitForFinished(5000);
    }
    UnfocusingDesktop(const UnfocusingDesktop&) = delete;
    UnfocusingDesktop& operator=(const UnfocusingDesktop&) = delete;

    // The window manager has taken the root window (its supporting-window property).
    bool managed(XServer& x)
    {
        return !x.property(x.rootWindow(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty();
    }

private:
    QProcess openbox_;
};

// "/minimized" takes effect right after the first show, never waiting for an activation that a window
// manager may never give.
TEST_F(LupexProgram, MinimizedNeverWaitsForAnActivation)
{
    UnfocusingDesktop desktop(home.path(), display);
    ASSERT_TRUE(poll([&] { return desktop.managed(x); }, 20000)) << "no window manager";
    start({"#", "/minimized"});
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(poll([&] { return (window = x.managedWindowOf(lupex.processId())).has_value(); }, 30000))
        << "no window made";
    // Iconic (3) within a second or two, and it stays so without anyone touching it.
    const auto iconic = [&] {
        return x.wmState(*window) == 3 && x.mapState(*window) != XCB_MAP_STATE_VIEWABLE;
    };
    EXPECT_TRUE(poll(iconic, 5000)) << "the window stays shown, state " << x.wmState(*window);
    QThread::msleep(1000);
    EXPECT_TRUE(iconic());
    ASSERT_EQ(::kill(pid_t(lupex.processId()), SIGTERM), 0);
    ASSERT_TRUE(lupex.waitForFinished(30000));
    EXPECT_EQ(lupex.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(settingsFile("lupex.ini"))) << "saved at the end from the minimised window";
}

} // namespace
