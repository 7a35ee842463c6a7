#pragma once
// Mouse input as the window system delivers it: through the top-level window, so that Qt itself finds the
// widget under the pointer and makes a double click of two quick clicks, as it does for the X server's
// events. The widget must be shown.
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace lupextest {

// The point of the widget in its top-level window's coordinates.
inline QPoint pointInWindow(const QWidget* widget, QPoint at)
{
    return widget->window()->windowHandle()->mapFromGlobal(widget->mapToGlobal(at));
}

inline void realClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(widget->window()->windowHandle(), button, modifiers, pointInWindow(widget, at));
}

inline void realClick(QWidget* widget)
{
    realClick(widget, widget->rect().center());
}

// Press, release, press, release at one place within the double-click time.
inline void realDoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, pointInWindow(widget, at));
}

} // namespace lupextest
