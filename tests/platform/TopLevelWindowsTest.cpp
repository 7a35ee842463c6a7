/*
 * Asks for windows by class name, once against a real X server and once with DISPLAY leading
 * nowhere. ForeignWindow shows a window for the length of a block, so the same question is put
 * before, during and after its life. Its constructor and destructor both end in a round trip to
 * the server, which settles the window's state before the next check.
 */
#include "platform/TopLevelWindows.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// A top-level window of a given class on the real X server, as another program would show it.
class ForeignWindow {
public:
    ForeignWindow(xcb_connection_t* connection, const QByteArray& instanceAndClass) : connection_(connection)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window_ = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 40, 30, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            instanceAndClass.size(), instanceAndClass.constData());
        xcb_map_window(connection, window_);
        // xcb buffers requests, and the server handles those of one connection in order, so once
        // this reply is here the window has been created, named and mapped. The reply is heap
        // memory that the caller has to free.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // sync
    }
    ~ForeignWindow()
    {
        xcb_destroy_window(connection_, window_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_;
};

TEST(TopLevelWindows, FindsAWindowByItsClassOnTheXServer)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    EXPECT_FALSE(TopLevelWindows::classExists("LupexDevEnvTest"));
    {
        // The length is given because the text holds zero bytes: 6 + 1 + 15 + 1 = 23.
        ForeignWindow window(connection, QByteArray("devenv\0LupexDevEnvTest\0", 23));
        EXPECT_TRUE(TopLevelWindows::classExists("LupexDevEnvTest"));
        EXPECT_FALSE(TopLevelWindows::classExists("devenv")) << "the instance name is not the class";
        EXPECT_FALSE(TopLevelWindows::classExists("LupexDevEnv"));
        EXPECT_FALSE(TopLevelWindows::classExists(""));
    }
    EXPECT_FALSE(TopLevelWindows::classExists("LupexDevEnvTest"));
    xcb_disconnect(connection);
}

TEST(TopLevelWindows, WithoutAnXServerNoneExists)
{
    // Saved and put back at the end, as the environment belongs to the whole process.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", "");
    EXPECT_FALSE(TopLevelWindows::classExists("Anything"));
    qputenv("DISPLAY", ":9999"); // nobody listens there
    EXPECT_FALSE(TopLevelWindows::classExists("Anything"));
    qputenv("DISPLAY", display);
}

} // namespace
