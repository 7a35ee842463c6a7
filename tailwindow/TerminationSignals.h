#pragma once
// SIGTERM, SIGHUP and SIGINT end the program as a close of its main window does: the signal handler only
// writes the signal's number into a pipe, and the window thread reads it in its event loop.
#include <QObject>

#include <functional>

class QSocketNotifier;

class TTerminationSignals : public QObject {
public:
    // One object at a time; onSignal runs on the thread that created it, once per signal received.
    explicit TTerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    // The signals get their default handling back.
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

private:
    void drain();

    std::function<void()> onSignal_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

// Closes the open modal dialogs, each as its window's close button does, then the window; a dialog that does
// not close within about a second is left to the end of the event loops that the window's close brings.
void CloseWindowAndItsDialogs(QWidget* window);
