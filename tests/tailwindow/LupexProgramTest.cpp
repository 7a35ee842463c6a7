// The real lupex program on a real X server: started with a file and "/start", it shows the file's lines and
// ends cleanly when its window is closed.
#include "common/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

class XServer {
public:
    // The server resets when its last client leaves, refusing connections for a moment.
    explicit XServer(const char* display = nullptr) : connection_(xcb_connect(display, nullptr))
    {
        for (int retry = 0; retry < 50 && xcb_connection_has_error(connection_); ++retry) {
            xcb_disconnect(connection_);
            QThread::msleep(100);
            connection_ = xcb_connect(display, nullptr);
        }
    }
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_); }

    xcb_atom_t atom(const char* name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // The mapped top-level window of the process.
    std::optional<xcb_window_t> windowOf(qint64 pid)
    {
        std::optional<xcb_window_t> window;
        forEachTopLevel(pid, [&](xcb_window_t found, std::uint8_t mapState) {
            if (mapState == XCB_MAP_STATE_VIEWABLE)
                window = found;
        });
        return window;
    }

    QString title(xcb_window_t window)
    {
        return QString::fromUtf8(property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
    }

    struct Pixels {
        int dark = 0;    // text
        int tailing = 0; // the background of the text area while tailing
    };

    // Counts pixels inside the rectangle of the window.
    Pixels countPixels(xcb_window_t window, int left, int top, int width, int height)
    {
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(left),
                          std::int16_t(top), std::uint16_t(width), std::uint16_t(height), ~0u),
            nullptr));
        Pixels pixels;
        if (!image || xcb_get_image_data_length(image.get()) < width * height * 4)
            return pixels;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        for (int i = 0; i < width * height; ++i) {
            const int blue = data[4 * i], green = data[4 * i + 1], red = data[4 * i + 2];
            if (red < 100 && green < 100 && blue < 100)
                ++pixels.dark;
            else if (red == 240 && green == 255 && blue == 240)
                ++pixels.tailing;
        }
        return pixels;
    }

    // What a window manager sends when the user closes the window.
    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    // What a window manager does when it gives the window the focus.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    // A left click at the point of the window.
    void click(xcb_window_t window, int x, int y)
    {
        for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
            xcb_button_press_event_t event{};
            event.response_type = type;
            event.detail = 1;
            event.root = root();
            event.event = window;
            event.child = XCB_NONE;
            event.event_x = std::int16_t(x);
            event.event_y = std::int16_t(y);
            event.same_screen = 1;
            event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
            send(window, &event,
                 type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE);
        }
    }

    // Key presses and releases of lower-case letters, to the window with the focus.
    void type(xcb_window_t window, const char* letters)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, std::uint8_t(count)),
            nullptr));
        ASSERT_TRUE(mapping);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (const char* c = letters; *c; ++c) {
            int code = 0;
            for (int k = 0; k < count && !code; ++k)
                if (syms[k * perCode] == xcb_keysym_t(*c))
                    code = setup->min_keycode + k;
            ASSERT_NE(code, 0) << "no key for " << *c;
            for (const std::uint8_t kind : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
                xcb_key_press_event_t event{};
                event.response_type = kind;
                event.detail = xcb_keycode_t(code);
                event.root = root();
                event.event = window;
                event.child = XCB_NONE;
                event.same_screen = 1;
                send(window, &event,
                     kind == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE);
            }
        }
    }

    xcb_window_t rootWindow() { return root(); }

    int viewableWindowCount(qint64 pid)
    {
        int count = 0;
        forEachTopLevel(
            pid, [&](xcb_window_t, std::uint8_t mapState) { count += mapState == XCB_MAP_STATE_VIEWABLE; });
        return count;
    }

    // The client window of the process that a window manager has framed (it has a WM_STATE).
    std::optional<xcb_window_t> managedWindowOf(qint64 pid)
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const Reply<xcb_query_tree_reply_t> frames(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr));
        if (!frames)
            return std::nullopt;
        for (int i = 0; i < xcb_query_tree_children_length(frames.get()); ++i) {
            const xcb_window_t frame = xcb_query_tree_children(frames.get())[i];
            const Reply<xcb_query_tree_reply_t> inside(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, frame), nullptr));
            std::vector<xcb_window_t> candidates{frame};
            if (inside)
                candidates.insert(candidates.end(), xcb_query_tree_children(inside.get()),
                                  xcb_query_tree_children(inside.get()) +
                                      xcb_query_tree_children_length(inside.get()));
            for (const xcb_window_t w : candidates) {
                const QByteArray value = property(w, pidAtom, XCB_ATOM_CARDINAL);
                if (value.size() == 4 &&
                    *reinterpret_cast<const quint32*>(value.constData()) == quint32(pid) && wmState(w) != 0)
                    return w;
            }
        }
        return std::nullopt;
    }

    // WM_STATE: 1 normal, 3 iconic; 0 when the window manager has not set it.
    int wmState(xcb_window_t window)
    {
        const xcb_atom_t wmStateAtom = atom("WM_STATE");
        const QByteArray value = property(window, wmStateAtom, wmStateAtom);
        return value.size() >= 4 ? int(*reinterpret_cast<const quint32*>(value.constData())) : 0;
    }

    std::uint8_t mapState(xcb_window_t window)
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return attributes ? attributes->map_state : XCB_MAP_STATE_UNMAPPED;
    }

private:
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

    template <class Event> void send(xcb_window_t window, const Event* event, std::uint32_t mask)
    {
        xcb_send_event(connection_, 0, window, mask, reinterpret_cast<const char*>(event));
        xcb_flush(connection_);
    }

    // Calls found(window, map state) for each top-level window of the process.
    template <class Found> void forEachTopLevel(qint64 pid, Found found)
    {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr));
        if (!tree)
            return;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const QByteArray value = property(children[i], pidAtom, XCB_ATOM_CARDINAL);
            if (value.size() != 4 || *reinterpret_cast<const quint32*>(value.constData()) != quint32(pid))
                continue;
            const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
            if (attributes && !attributes->override_redirect)
                found(children[i], attributes->map_state);
        }
    }

    xcb_connection_t* connection_;
};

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
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server";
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_DIRS", home.filePath("site"));
        if (!env.contains("LSAN_OPTIONS"))
            env.insert("LSAN_OPTIONS",
                       "suppressions=" LUPEX_FIXTURES_DIR "/../lsan.supp:print_suppressions=0");
        lupex.setProcessEnvironment(env);
        lupex.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        lupex.start(LUPEX_BINARY_DIR "/tailwindow/lupex", arguments);
        ASSERT_TRUE(lupex.waitForStarted(10000));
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

    XServer x;
    QTemporaryDir home;
    // Types the filter into its field and ticks the filter box, as a user does: a new item of the filter
    // history. Each step waits until the window shows it.
    void addFilterItem(xcb_window_t window, const char* filter)
    {
        const auto darkIn = [&](int left, int top, int width, int height) {
            return x.countPixels(window, left, top, width, height).dark;
        };
        // Painted: the empty field is light (an unpainted window reads as black).
        ASSERT_TRUE(poll([&] { return darkIn(3 + 80 + 3, 3 + 33 + 3, 100, 15) < 100; }, 20000));
        const int fieldBefore = darkIn(3 + 80 + 3, 3 + 33 + 3, 100, 15);
        const int boxBefore = darkIn(3 + 26 + 2, 3 + 35 + 3, 11, 11);
        x.focus(window);
        x.click(window, 3 + 80 + 40, 3 + 33 + 10);
        x.type(window, filter);
        ASSERT_TRUE(poll([&] { return darkIn(3 + 80 + 3, 3 + 33 + 3, 100, 15) > fieldBefore + 10; }, 20000))
            << "the typed filter is not shown";
        x.click(window, 3 + 26 + 7, 3 + 35 + 8);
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

    QString display; // the test's X server when empty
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
            x.click(window, 604 + 11, 55 + 11);
            ASSERT_TRUE(poll([&] { return x.viewableWindowCount(lupex.processId()) == 2; }, 20000))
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

// An X server of the test's own with a window manager that gives new windows no focus, as for windows
// that another program starts.
class UnfocusingDesktop {
public:
    UnfocusingDesktop(const QString& folder)
    {
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!xvfb_.waitForStarted(10000) || !xvfb_.waitForReadyRead(20000))
            return;
        display_ = ":" + QString::fromLatin1(xvfb_.readLine().trimmed());
        const QString rc = folder + "/openbox-rc.xml";
        lupextest::writeFile(rc, "<?xml version=\"1.0\"?>\n"
                                 "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                 "<focus><focusNew>no</focusNew><followMouse>no</followMouse></focus>\n"
                                 "</openbox_config>\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        openbox_.setProcessEnvironment(env);
        openbox_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openbox_.start("openbox", {"--config-file", rc});
        openbox_.waitForStarted(10000);
    }
    ~UnfocusingDesktop()
    {
        for (QProcess* p : {&openbox_, &xvfb_}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    }
    UnfocusingDesktop(const UnfocusingDesktop&) = delete;
    UnfocusingDesktop& operator=(const UnfocusingDesktop&) = delete;

    const QString& display() const { return display_; }
    // The window manager has taken the root window (its supporting-window property).
    bool managed(XServer& x)
    {
        return !x.property(x.rootWindow(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty();
    }

private:
    QProcess xvfb_;
    QProcess openbox_;
    QString display_;
};

// "/minimized" takes effect right after the first show, never waiting for an activation that a window
// manager may never give.
TEST_F(LupexProgram, MinimizedNeverWaitsForAnActivation)
{
    UnfocusingDesktop desktop(home.path());
    ASSERT_FALSE(desktop.display().isEmpty()) << "no X server of its own";
    XServer own(desktop.display().toLatin1().constData());
    ASSERT_TRUE(own.ok());
    ASSERT_TRUE(poll([&] { return desktop.managed(own); }, 20000)) << "no window manager";
    display = desktop.display();
    start({"#", "/minimized"});
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(poll([&] { return (window = own.managedWindowOf(lupex.processId())).has_value(); }, 30000))
        << "no window made";
    // Iconic (3) within a second or two, and it stays so without anyone touching it.
    const auto iconic = [&] {
        return own.wmState(*window) == 3 && own.mapState(*window) != XCB_MAP_STATE_VIEWABLE;
    };
    EXPECT_TRUE(poll(iconic, 5000)) << "the window stays shown, state " << own.wmState(*window);
    QThread::msleep(1000);
    EXPECT_TRUE(iconic());
    ASSERT_EQ(::kill(pid_t(lupex.processId()), SIGTERM), 0);
    ASSERT_TRUE(lupex.waitForFinished(30000));
    EXPECT_EQ(lupex.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(settingsFile("lupex.ini"))) << "saved at the end from the minimised window";
}

} // namespace
