#pragma once
// Top-level windows of the desktop, found by their window class (the class part of X11's WM_CLASS).
#include <QString>

namespace TopLevelWindows {

// True when the X server named by $DISPLAY shows a top-level window of that class. False without an X
// server, and for an empty class.
bool classExists(const QString& windowClass);

} // namespace TopLevelWindows
