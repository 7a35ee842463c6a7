#pragma once
// The user, the user's folders and the screen, as the desktop gives them.
#include <QColor>
#include <QString>

#include <cstdint>

namespace SystemInfo {

// Name of the user the program runs as; the numeric user id when the system knows no name for it.
QString loginName();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString configHome();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString dataHome();

enum class Folder {
    Config,
    Data,
    Applications,
    Desktop,
    Documents,
    Music,
    Pictures,
    Videos,
    Templates,
    Home
};

// The folder's path without a trailing slash; with create, missing folders are made (0700).
QString folderPath(Folder folder, bool create);

// Full path of the running program's file.
QString ownExecutablePath();

// Bits per pixel of the primary screen; 0 when there is none.
int screenDepth();

// 2 to the power of the bits, saturating at the largest 64-bit count.
std::uint64_t colorCountForDepth(int bits);

// The desktop's button-face colour.
QColor buttonFaceColor();

// The colour with amount added to each of red, green and blue, each stopping at 255.
QColor lightened(const QColor& colour, int amount);

struct KernelVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    QString release; // as the kernel gives it
    QString version;
};

// The running kernel; all zero and empty when it cannot be asked.
KernelVersion kernelVersion();

} // namespace SystemInfo
