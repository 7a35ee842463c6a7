#pragma once
// The one long-lived thread that runs the reads on a worker, one TTailThread after the other. It starts at
// the nice value of the thread that makes it; the pass gives it each read's priority before the read.
#include "platform/ThreadNice.h"
#include "tailwindow/TailThread.h"

#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TTailWorker {
public:
    // A running worker; nothing when the system could not start a thread.
    static std::unique_ptr<TTailWorker> Start();
    // Ends the thread once the read in progress has ended.
    ~TTailWorker();
    TTailWorker(const TTailWorker&) = delete;
    TTailWorker& operator=(const TTailWorker&) = delete;

    ThreadNice::ThreadId ThreadId() const { return threadId_; }
    // Runs the read on the thread; the read is freed there when it has ended.
    void Run(std::unique_ptr<TTailThread> read);
    // Waits until the read handed last has ended and been freed.
    void WaitForRead();

private:
    TTailWorker() = default;
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<TTailThread> next_;
    bool reading_ = false;
    bool ending_ = false;
    ThreadNice::ThreadId threadId_ = 0;
    std::thread thread_;
};

// The nice value of a thread priority level, from the nice value of normal priority.
int NiceOfPriority(QThread::Priority priority, int normalNice);
