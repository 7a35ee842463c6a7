#pragma once
// The desktop's plain-text editor and terminal, found the way the desktop finds them.
#include "platform/Process.h"

#include <QString>
#include <QStringList>

namespace DesktopApps {

// The arguments of a desktop entry's Exec value for one file: blanks separate, double quotes group (a
// backslash inside them keeps the next character), %f %F %u %U become the file, %% a percent sign, and the
// other field codes are dropped. The file is appended when no field code asks for it. Empty for an empty
// value or an unclosed quote.
QStringList execArguments(const QString& exec, const QString& file);

// The desktop's terminal: x-terminal-emulator when it is on the search path, else xterm.
QString terminal();

// Opens the file in the default application for text/plain (mimeapps.list of the user, then of the
// system; a terminal application runs in terminal()), else in the first common editor on the search path.
// Program empty when none is found.
Process::StartRequest textEditor(const QString& file);

} // namespace DesktopApps
