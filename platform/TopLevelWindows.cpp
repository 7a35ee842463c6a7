/*
 * Opens an X connection of its own for each question, walks two levels of windows below the root
 * of every screen and stops at the first whose class matches. Each request waits for its reply
 * before the next is sent, so the time grows with the number of windows. A failed connection or
 * request counts as no match.
 */
#include "platform/TopLevelWindows.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb hands out replies allocated with malloc, which the caller must release with free, not
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// WM_CLASS holds the instance name and the class name, each ending in a zero byte.
bool hasClass(xcb_connection_t* connection, xcb_window_t window, const QByteArray& windowClass)
{
    // The length 1024 counts 4-byte units, so up to 4096 bytes are read. A window that has closed
    // meanwhile yields a null reply.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024),
        nullptr));
    // A window without the property answers with format 0.
    if (!reply || reply->format != 8)
        return false;
    const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    const void* firstEnd = std::memchr(value, 0, std::size_t(length));
    if (!firstEnd)
        return false;
    // For "xterm\0XTerm\0" the length is 12 and the first zero is at 5, so the class starts at 6
    // with 6 bytes left, and strnlen cuts it to "XTerm". The bound keeps the read inside the reply
    // if the closing zero is absent.
    const char* className = static_cast<const char*>(firstEnd) + 1;
    const int classLength = int(value + length - className);
    const QByteArray found(className, int(::strnlen(className, std::size_t(classLength))));
    return found == windowClass;
}

// Children of the root, and their children: a reparenting window manager puts each client window into a
// frame of its own.
bool treeHasClass(xcb_connection_t* connection, xcb_window_t window, const QByteArray& windowClass, int depth)
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        if (hasClass(connection, children[i], windowClass))
            return true;
        if (depth > 1 && treeHasClass(connection, children[i], windowClass, depth - 1))
            return true;
    }
    return false;
}

} // namespace

namespace TopLevelWindows {

bool classExists(const QString& windowClass)
{
    if (windowClass.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screenNumber));
    // xcb_connect reports failure through a connection in an error state, which still has to be
    // disconnected; the deleter does so on this return too.
    if (!connection || xcb_connection_has_error(connection.get()))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    const QByteArray wanted = windowClass.toLocal8Bit();
    for (; screens.rem; xcb_screen_next(&screens))
        if (treeHasClass(connection.get(), screens.data->root, wanted, 2))
            return true;
    return false;
}

} // namespace TopLevelWindows
