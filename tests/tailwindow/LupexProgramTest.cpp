// The real lupex program on a real X server: started with a file and "/start", it shows the file's lines and
// ends cleanly when its window is closed.
#include "common/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

// XCB hands each reply over as a malloc'ed block that the caller owns, so it is released with
// std::free and not delete. unique_ptr skips the deleter for a null pointer, so a failed request
// needs no extra care.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

class XServer {
public:
    // The null display name makes XCB read DISPLAY. xcb_connect returns an object even when it
    // fails, so the error shows only through ok(), which has to be asked before any other method.
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_); }

    xcb_atom_t atom(const char* name)
    {
        // The 0 stands for "only if exists" being off, so the server creates an unknown name. With
        // no place given for the error, a failure is just a null reply and gives XCB_ATOM_NONE.
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        // The length is in units of four bytes, so at most 4096 bytes are read. An absent
        // property, or one of another type, comes back with an empty value.
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr));
        if (!reply)
            return {};
        // QByteArray copies the bytes, which is needed because the reply that holds them is freed
        // on return.
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // The mapped top-level window of the process.
    std::optional<xcb_window_t> windowOf(qint64 pid)
    {
        // The search covers the direct children of the first screen's root window and goes no
        // deeper.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr));
        if (!tree)
            return std::nullopt;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const QByteArray value = property(children[i], pidAtom, XCB_ATOM_CARDINAL);
            // A 32-bit CARDINAL takes four bytes. The size test must come first, since windows
            // without the property give an empty array that the cast may not read.
            if (value.size() != 4 || *reinterpret_cast<const quint32*>(value.constData()) != quint32(pid))
                continue;
            const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
            // Matching the process id is not enough, because a process can own unmapped top-level
            // windows too. Viewable means that the window and its ancestors are mapped.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return children[i];
        }
        return std::nullopt;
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
        // The rectangle is relative to the window. The server refuses it when the window is not
        // viewable or the rectangle reaches outside, and the null reply then gives zero counts, so
        // a polling caller simply tries again.
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(left),
                          std::int16_t(top), std::uint16_t(width), std::uint16_t(height), ~0u),
            nullptr));
        Pixels pixels;
        // The loop below reads four bytes per pixel, so a shorter image is not touched. For
        // 560x250 pixels that means at least 560000 bytes.
        if (!image || xcb_get_image_data_length(image.get()) < width * height * 4)
            return pixels;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        for (int i = 0; i < width * height; ++i) {
            const int blue = data[4 * i], green = data[4 * i + 1], red = data[4 * i + 2];
            // Dark is a range, to take in the smoothed edges of letters, while the background must
            // match exactly. 240, 255, 240 is what MemoColor gives while tailing without a filter;
            // pixels between the two count for neither.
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
        // Format 32 says that the data is read as 32-bit items; the protocol atom goes first and
        // the time second.
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the program under test.
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        // XCB buffers requests, and no reply is awaited here, so without the flush the message
        // could stay unsent while the test waits for the exit.
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
};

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

TEST(LupexProgram, TailsTheFileFromTheCommandLineAndClosesCleanly)
{
    // GTEST_SKIP returns from the test, so no connection is tried and no process started.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server";
    XServer x;
    ASSERT_TRUE(x.ok());
    // Declared before the process, the directory is destroyed after it. On an early return
    // QProcess first kills a program still running, and only then are its files removed.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath("config");
    QDir(home.path()).mkpath("site");
    const QString logFile = home.filePath("watched file.log");
    QByteArray lines;
    // Long rows of wide letters give the dark pixel count below enough text to find.
    for (int i = 0; i < 30; ++i)
        lines += "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM line " + QByteArray::number(i) + "\n";
    lupextest::writeFile(logFile, lines);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The XDG variables point into the temporary directory, which keeps the user's own settings
    // out of the test and lets it look for the saved files at the end.
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_DIRS", home.filePath("site"));
    // Options already set by the caller win over the suppression file.
    if (!env.contains("LSAN_OPTIONS"))
        env.insert("LSAN_OPTIONS", "suppressions=" LUPEX_FIXTURES_DIR "/../lsan.supp:print_suppressions=0");
    QProcess lupex;
    lupex.setProcessEnvironment(env);
    lupex.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Each list entry reaches the program as one argument, so the blank in the file name needs no
    // quotes.
    lupex.start(LUPEX_BINARY_DIR "/tailwindow/lupex", {logFile, "/start"});
    ASSERT_TRUE(lupex.waitForStarted(10000));

    std::optional<xcb_window_t> window;
    // The lambda stores the window it found, so the value outlives the poll. ASSERT stops the test
    // here, since the lines below dereference it.
    ASSERT_TRUE(poll([&] { return (window = x.windowOf(lupex.processId())).has_value(); }, 30000))
        << "no window shown";
    EXPECT_TRUE(x.title(*window).startsWith("LUPEX - ")) << x.title(*window).toStdString();

    // The text area (client 1,101 628x290) shows dark text on the tailing background.
    XServer::Pixels pixels;
    const bool shown = poll(
        [&] {
            // The rectangle ends at x 569 and y 359, well inside the text area, which keeps its
            // edges out of the count. It holds 140000 pixels, so the background needs only about 7
            // percent of them.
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
