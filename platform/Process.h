#pragma once
// Starting programs from an argument list (never through a shell), the desktop's open verb, and waiting on a
// started process. Tests replace the starter and the opener to see exactly what would run.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace Process {

struct StartRequest {
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the caller's current folder
    int showMode = 0;         // the caller's wish for the first window; 0 lets the program choose
};

// Starts the program detached; its process id goes to *pid. False when nothing was started.
bool start(const StartRequest& request, qint64* pid = nullptr);

using Starter = std::function<bool(const StartRequest& request, qint64* pid)>;
// Replaces the real start (an empty starter restores it).
void setStarter(Starter starter);

// Splits a command line into arguments the way a user types it, without a shell: blanks separate, double
// quotes group, and three double quotes stand for one literal quote.
QStringList splitCommandLine(const QString& commandLine);

// The desktop's default action on a file or an address (xdg-open).
bool openUrl(const QUrl& url);

using UrlOpener = std::function<bool(const QUrl& url)>;
// Replaces the real opener (an empty opener restores it).
void setUrlOpener(UrlOpener opener);

// Waits until the process with that id has ended, at most timeoutMs (negative: no limit). True when it has
// ended (or no longer exists), false when it still runs.
bool waitForExit(qint64 pid, int timeoutMs);

} // namespace Process
