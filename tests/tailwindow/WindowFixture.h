#pragma once
// Helpers of the main window's tests: the entry list written before the window exists, a count of the saves
// of a settings file, and waiting on the window's events.
#include "model/uList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

namespace lupextest {

// Writes the entry list as the window will load it.
inline void saveEntryList(const std::function<void(TTailFileList&)>& fill)
{
    TTailFileList list;
    fill(list);
    list.Save();
}

// Counts the times a file is replaced: every save renames a new file over it.
class SaveCounter {
public:
    explicit SaveCounter(const QString& path)
        : name_(QFileInfo(path).fileName().toLocal8Bit()), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(fd_, QFileInfo(path).absolutePath().toLocal8Bit().constData(), IN_MOVED_TO);
    }
    ~SaveCounter() { ::close(fd_); }
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && name_ == event->name)
                    ++count_;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count_;
    }

private:
    QByteArray name_;
    int fd_;
    int count_ = 0;
};

// Handles events until the condition holds, at most timeoutMs.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace lupextest
