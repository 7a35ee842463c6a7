#pragma once
// A client of a real X server for tests: finds a program's windows, reads their pixels and properties,
// and sends real input through the XTEST extension.
#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace lupextest {

class XServer {
public:
    // The display of DISPLAY, or the one named.
    explicit XServer(const char* display = nullptr);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_); }

    xcb_atom_t atom(const char* name);
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
    // The mapped top-level windows of the process.
    std::vector<xcb_window_t> windowsOf(qint64 pid);
    std::optional<xcb_window_t> windowOf(qint64 pid);
    QString title(xcb_window_t window);
    // The window that owns the selection ("CLIPBOARD", "PRIMARY"), none when nobody does.
    xcb_window_t selectionOwner(const char* selection);

    struct Pixels {
        int dark = 0;    // text
        int tailing = 0; // the background of the text area while tailing
    };
    // Counts pixels inside the rectangle of the window.
    Pixels countPixels(xcb_window_t window, int left, int top, int width, int height);

    // What a window manager sends when the user closes the window.
    void askToClose(xcb_window_t window);

    // Real input: moves the pointer to a point of the window and clicks a button (1 left, 2 middle).
    void click(xcb_window_t window, QPoint at, std::uint8_t button = 1);
    // Presses and releases the key of a keysym, with the keys of the modifier keysyms held.
    void typeKey(std::uint32_t keysym, const std::vector<std::uint32_t>& held = {});
    // Waits until the server has handled every request sent so far.
    void sync();

private:
    std::uint8_t keycodeOf(std::uint32_t keysym);
    void fakeInput(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0);

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// An Xvfb of the test's own, on a free display; nothing else runs on it, so no program owns its selections.
class OwnXvfb {
public:
    OwnXvfb();
    ~OwnXvfb();
    OwnXvfb(const OwnXvfb&) = delete;
    OwnXvfb& operator=(const OwnXvfb&) = delete;

    // ":N", empty when the server did not start.
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

} // namespace lupextest
