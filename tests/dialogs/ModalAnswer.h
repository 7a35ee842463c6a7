#pragma once
// Answers the next modal dialog of a given kind while the code under test waits in its own event loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace lupextest {

template <typename Dialog> class ModalAnswer {
public:
    // `answer` runs once on the first modal widget of type Dialog, at most `timeoutMs` from now.
    explicit ModalAnswer(std::function<void(Dialog*)> answer, int timeoutMs = 10000)
        : answer_(std::move(answer)), timeoutMs_(timeoutMs)
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }

    bool answered() const { return answered_; }

private:
    void poll()
    {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer_.stop();
            answered_ = true;
            answer_(dialog);
        } else if (clock_.elapsed() > timeoutMs_) {
            timer_.stop();
        }
    }

    std::function<void(Dialog*)> answer_;
    int timeoutMs_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool answered_ = false;
};

} // namespace lupextest
