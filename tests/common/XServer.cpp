/*
 * Talks to an X server over xcb as a plain client: queries send a request and wait for the reply,
 * while input and close messages go one way. A missing reply becomes an empty, zero or none
 * result, so a vanished window looks like one without the property or pixels asked for. ok()
 * should hold before anything else is asked, since the window search, the clicks and the pointer
 * moves depend on a root window known only after a successful connection. The last part starts and
 * stops a server process of its own.
 */
#include "common/XServer.h"

#include <cstring>
#include <xcb/xtest.h>

namespace lupextest {

namespace {

// xcb allocates replies with malloc, so they must go to free and not to delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

XServer::XServer(const char* display) : connection_(xcb_connect(display, nullptr))
{
    // xcb_connect hands back an object even on failure, so the error state has to be asked before
    // the setup is read.
    if (ok())
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XServer::~XServer()
{
    xcb_disconnect(connection_);
}

xcb_atom_t XServer::atom(const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray XServer::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // The length counts units of four bytes, so at most 4096 bytes come back; a property of
    // another type than asked gives an empty value.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::vector<xcb_window_t> XServer::windowsOf(qint64 pid)
{
    std::vector<xcb_window_t> windows;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree)
        return windows;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const QByteArray value = property(children[i], pidAtom, XCB_ATOM_CARDINAL);
        // A CARDINAL of format 32 arrives as four bytes in the client's byte order; a window
        // without the property gives none and is passed over.
        if (value.size() != 4 || *reinterpret_cast<const quint32*>(value.constData()) != quint32(pid))
            continue;
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            windows.push_back(children[i]);
    }
    return windows;
}

std::optional<xcb_window_t> XServer::windowOf(qint64 pid)
{
    const std::vector<xcb_window_t> windows = windowsOf(pid);
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

QString XServer::title(xcb_window_t window)
{
    return QString::fromUtf8(property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
}

xcb_window_t XServer::selectionOwner(const char* selection)
{
    const Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom(selection)), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

XServer::Pixels XServer::countPixels(xcb_window_t window, int left, int top, int width, int height)
{
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(left), std::int16_t(top),
                      std::uint16_t(width), std::uint16_t(height), ~0u),
        nullptr));
    Pixels pixels;
    // Four bytes per pixel are required: a 10 by 10 rectangle needs 400. With less, both counts
    // stay 0.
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

void XServer::askToClose(xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask sends the message to the client that created the window.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

void XServer::click(xcb_window_t window, QPoint at, std::uint8_t button)
{
    // XTEST moves the pointer in coordinates of the root window.
    const Reply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, window, root_, std::int16_t(at.x()), std::int16_t(at.y())),
        nullptr));
    if (!onRoot)
        return;
    fakeInput(XCB_MOTION_NOTIFY, 0, onRoot->dst_x, onRoot->dst_y);
    fakeInput(XCB_BUTTON_PRESS, button);
    fakeInput(XCB_BUTTON_RELEASE, button);
    sync();
}

void XServer::typeKey(std::uint32_t keysym, const std::vector<std::uint32_t>& held)
{
    // For Control and Shift the order is Control down, Shift down, key down, key up, Shift up,
    // Control up.
    for (const std::uint32_t modifier : held)
        fakeInput(XCB_KEY_PRESS, keycodeOf(modifier));
    fakeInput(XCB_KEY_PRESS, keycodeOf(keysym));
    fakeInput(XCB_KEY_RELEASE, keycodeOf(keysym));
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        fakeInput(XCB_KEY_RELEASE, keycodeOf(*modifier));
    sync();
}

void XServer::sync()
{
    // Requests are handled in order, so the reply shows that the earlier ones are done; the
    // program under test may still have the events in its queue.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::uint8_t XServer::keycodeOf(std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, std::uint8_t(count)),
        nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    // Each keycode owns a run of keysyms. With min_keycode 8 and 7 per keycode, index 15 gives 8 +
    // 15 / 7 = 10. The column is dropped, so a shifted keysym finds its key, but Shift must be
    // passed as held.
    for (int i = 0; i < count * perKeycode; ++i)
        if (keysyms[i] == keysym)
            return std::uint8_t(setup->min_keycode + i / perKeycode);
    return 0;
}

void XServer::fakeInput(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y)
{
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : 0, x,
                        y, 0);
}

OwnXvfb::OwnXvfb()
{
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(10000))
        return;
    // Waits for a whole line, as a part of "12" could read as "1"; a timeout or the end of the
    // server ends the loop.
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty())
        display_ = ":" + QString::fromLatin1(number);
}

OwnXvfb::~OwnXvfb()
{
    server_.terminate();
    if (!server_.waitForFinished(10000))
        server_.kill();
    server_.waitForFinished(5000);
}

} // namespace lupextest
