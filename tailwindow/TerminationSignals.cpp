/*
 * Turns termination signals into an ordinary call from the event loop. The handler writes one byte
 * to a pipe, which wakes the notifier, and drain empties the pipe before it calls onSignal_.
 * Closing the window is a separate chain of timed steps that deals with one modal dialog at a
 * time.
 */
#include "tailwindow/TerminationSignals.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile sig_atomic_t signalPipe = -1;

extern "C" void onTerminationSignal(int signo)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = char(signo);
    if (signalPipe >= 0 && ::write(signalPipe, &byte, 1) < 0) {
        // a full pipe already holds a signal to handle
    }
    errno = saved;
}

void closeStep(const QPointer<QWidget>& window, int triesLeft)
{
    if (!window)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window && triesLeft > 0) {
        modal->close();
        // Going back to the event loop lets the dialog's own loop end before the next look; the
        // window as context drops the timer if it is destroyed.
        QTimer::singleShot(50, window, [window, triesLeft] { closeStep(window, triesLeft - 1); });
        return;
    }
    window->close();
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    // Set before the handlers are installed, so the first signal already finds the pipe.
    signalPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signo : kSignals)
        ::sigaction(signo, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals()
{
    for (const int signo : kSignals)
        ::signal(signo, SIG_DFL);
    signalPipe = -1;
    for (const int fd : pipe_)
        if (fd >= 0)
            ::close(fd);
}

void TTerminationSignals::drain()
{
    char bytes[64];
    bool received = false;
    // The pipe does not block, so the loop ends once it is empty; signals waiting together give
    // one call.
    while (::read(pipe_[0], bytes, sizeof bytes) > 0)
        received = true;
    if (received && onSignal_)
        onSignal_();
}

void CloseWindowAndItsDialogs(QWidget* window)
{
    closeStep(QPointer<QWidget>(window), 20);
}
