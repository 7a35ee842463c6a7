#pragma once
// Desktop entries (freedesktop.org): the "Send to" shortcut of the program, offered by file managers in
// their "Open with" menus.
#include <QString>

// One Exec argument, quoted and escaped as the Desktop Entry rules require (before the string escapes).
QString quoteExecArgument(const QString& argument);

// A value with the string escapes of the Desktop Entry rules (\\, \n, \t, \r, \s for a leading blank).
QString escapeDesktopValue(const QString& value);

// The entry that starts `program` on the chosen file, in the program's folder.
QString desktopEntryText(const QString& name, const QString& program);

// Writes the entry to `path`, creating its folder; false with the reason in `error` when it fails.
bool writeDesktopEntry(const QString& path, const QString& name, const QString& program, QString* error);
