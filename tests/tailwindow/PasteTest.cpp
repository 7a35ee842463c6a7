// A paste with an empty clipboard: the real lupex program on an X server of the test's own, where no program
// owns the clipboard or the primary selection, gets Ctrl+V and middle clicks in its text areas through real
// X input. Nothing is pasted and the program goes on.
#include "common/TestUtil.h"
#include "common/XServer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using lupextest::OwnXvfb;
using lupextest::XServer;

constexpr std::uint32_t kControl = 0xffe3; // Control_L
constexpr std::uint32_t kV = 0x76;

struct TextArea {
    const char* name;
    QPoint clickAt; // in its window
    QRect textRect; // where its text shows, inside its window
};

constexpr TextArea kMemoTail{"MemoTail", {300, 250}, {10, 110, 560, 250}};
constexpr TextArea kMemoAlert{"MemoAlert", {200, 100}, {12, 12, 380, 180}};
constexpr QPoint kCheckBoxAlert{37, 68};

class LupexOnOwnDisplay {
public:
    explicit LupexOnOwnDisplay(const QString& display) : x(display.toLocal8Bit().constData())
    {
        QDir(home_.path()).mkpath("config");
        QDir(home_.path()).mkpath("site");
        lupextest::startLupex(lupex, display, home_.path(), {});
    }
    ~LupexOnOwnDisplay()
    {
        if (lupex.state() != QProcess::NotRunning) {
            lupex.kill();
            lupex.waitForFinished(10000);
        }
    }
    LupexOnOwnDisplay(const LupexOnOwnDisplay&) = delete;
    LupexOnOwnDisplay& operator=(const LupexOnOwnDisplay&) = delete;

    bool running() const { return lupex.state() == QProcess::Running; }

    // The program's window whose title starts with the text, once it is shown.
    std::optional<xcb_window_t> waitForWindow(const QString& titleStart)
    {
        std::optional<xcb_window_t> found;
        (void)QTest::qWaitFor(
            [&] {
                for (const xcb_window_t window : x.windowsOf(lupex.processId()))
                    if (x.title(window).startsWith(titleStart))
                        found = window;
                return found.has_value() || !running();
            },
            30000);
        return found;
    }

    int darkPixels(xcb_window_t window, const TextArea& area)
    {
        const QRect r = area.textRect;
        return x.countPixels(window, r.x(), r.y(), r.width(), r.height()).dark;
    }

    // Ctrl+V and a middle click in the text area: nothing shows there and the program lives on. Then typed
    // letters show, so the keys did reach the text area.
    void pasteNothingInto(xcb_window_t window, const TextArea& area)
    {
        x.click(window, area.clickAt);
        QTest::qWait(300);
        const int before = darkPixels(window, area);
        x.typeKey(kV, {kControl});
        x.click(window, area.clickAt, 2);
        QTest::qWait(1000);
        ASSERT_TRUE(running()) << "the program died at a paste into " << area.name;
        EXPECT_EQ(darkPixels(window, area), before) << "something was pasted into " << area.name;

        for (const std::uint32_t letter : {0x6d, 0x6d, 0x6d, 0x6d}) // "mmmm"
            x.typeKey(letter);
        EXPECT_TRUE(QTest::qWaitFor([&] { return darkPixels(window, area) > before + 20; }, 10000))
            << "typed keys did not reach " << area.name;
    }

    XServer x;
    QProcess lupex;

private:
    QTemporaryDir home_;
};

TEST(Paste, EmptyClipboardPastesNothingInEveryTextArea)
{
    OwnXvfb server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    LupexOnOwnDisplay program(server.display());
    ASSERT_TRUE(program.x.ok());
    ASSERT_EQ(program.x.selectionOwner("CLIPBOARD"), XCB_WINDOW_NONE);
    ASSERT_EQ(program.x.selectionOwner("PRIMARY"), XCB_WINDOW_NONE);

    const std::optional<xcb_window_t> main = program.waitForWindow("LUPEX");
    ASSERT_TRUE(main) << "no main window shown";
    QTest::qWait(500); // painted
    program.pasteNothingInto(*main, kMemoTail);

    program.x.click(*main, kCheckBoxAlert); // the alert switch shows the alerts window
    const std::optional<xcb_window_t> alerts = program.waitForWindow("Alerts Window");
    ASSERT_TRUE(alerts) << "no alerts window shown";
    QTest::qWait(500);
    program.pasteNothingInto(*alerts, kMemoAlert);

    program.x.askToClose(*main);
    ASSERT_TRUE(program.lupex.waitForFinished(30000)) << "still running after its window was closed";
    EXPECT_EQ(program.lupex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.lupex.exitCode(), 0);
}

} // namespace
