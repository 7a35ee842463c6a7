/*
 * Starts programs, opens addresses and waits for a process to end. start and openUrl look in a
 * slot for a replacement function and use Qt when it is empty. waitForExit prefers a process file
 * descriptor, which can be waited on without waking up, and falls back to repeated checks.
 */
#include "platform/Process.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace Process {
namespace {

// A local static is built at first use, so a call during the start-up of other globals finds it
// ready. The slot has no lock.
Starter& starterSlot()
{
    static Starter starter;
    return starter;
}

UrlOpener& openerSlot()
{
    static UrlOpener opener;
    return opener;
}

bool startReally(const StartRequest& request, qint64* pid)
{
    // An empty program is how DesktopApps::textEditor reports that it found no editor.
    if (request.program.isEmpty())
        return false;
    return QProcess::startDetached(request.program, request.arguments, request.workingDirectory, pid);
}

int openPidFd(qint64 pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool processGone(qint64 pid)
{
    // Signal 0 tests for the process without sending anything. A refusal for lack of rights still
    // means that it exists.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Without process file descriptors: look every few milliseconds.
bool pollUntilGone(qint64 pid, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!processGone(pid)) {
        // Tested after the look at the process, so a timeout of 0 checks once and does not sleep.
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

bool start(const StartRequest& request, qint64* pid)
{
    const Starter& starter = starterSlot();
    return starter ? starter(request, pid) : startReally(request, pid);
}

void setStarter(Starter starter)
{
    starterSlot() = std::move(starter);
}

QStringList splitCommandLine(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine);
}

bool openUrl(const QUrl& url)
{
    const UrlOpener& opener = openerSlot();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener opener)
{
    openerSlot() = std::move(opener);
}

bool waitForExit(qint64 pid, int timeoutMs)
{
    // To kill, 0 and negative ids mean process groups, so they must not reach the calls below.
    if (pid <= 0)
        return true;
    const int fd = openPidFd(pid);
    // ESRCH means the process has already ended; other errors, ENOSYS among them, lead to polling.
    if (fd < 0)
        return errno == ESRCH || pollUntilGone(pid, timeoutMs);
    pollfd entry{fd, POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    int ready;
    do {
        // A signal can interrupt poll, so the rest is worked out anew: 200 ms into a 500 ms wait
        // leaves 300.
        const int left = timeoutMs < 0 ? -1 : std::max<int>(0, timeoutMs - static_cast<int>(clock.elapsed()));
        ready = ::poll(&entry, 1, left);
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready > 0;
}

} // namespace Process
