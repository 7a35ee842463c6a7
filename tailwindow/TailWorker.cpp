/*
 * Keeps one thread in loop, asleep until Run hands it a read or the destructor asks for the end.
 * next_, reading_ and ending_ change under mutex_, and changed_ announces changes in both
 * directions. The mutex is released during Execute, so Run does not have to wait for the read in
 * progress.
 */
#include "tailwindow/TailWorker.h"

#include <system_error>

std::unique_ptr<TTailWorker> TTailWorker::Start()
{
    std::unique_ptr<TTailWorker> worker(new TTailWorker);
    std::unique_lock lock(worker->mutex_);
    try {
        worker->thread_ = std::thread([w = worker.get()] { w->loop(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    // The lock is held from before the thread began, so loop can set threadId_ only once this wait
    // releases the mutex.
    worker->changed_.wait(lock, [&] { return worker->threadId_ != 0; });
    return worker;
}

TTailWorker::~TTailWorker()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TTailWorker::Run(std::unique_ptr<TTailThread> read)
{
    {
        std::lock_guard lock(mutex_);
        next_ = std::move(read);
        reading_ = true;
    }
    changed_.notify_all();
}

void TTailWorker::WaitForRead()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !reading_; });
}

void TTailWorker::loop()
{
    std::unique_lock lock(mutex_);
    threadId_ = ThreadNice::currentThread();
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return next_ || ending_; });
        // A read handed over before the end was asked for still runs first.
        if (!next_)
            return;
        std::unique_ptr<TTailThread> read = std::move(next_);
        lock.unlock();
        try {
            read->Execute();
            read.reset();
        } catch (...) {
            read.reset(); // the read hands its failure over itself; the thread goes on
        }
        lock.lock();
        // Stays true when Run left another read meanwhile, so WaitForRead goes on waiting.
        reading_ = next_ != nullptr;
        changed_.notify_all();
    }
}

// A lower nice value means a higher priority: from 0, LowPriority gives 5 and HighPriority gives
// -5.
int NiceOfPriority(QThread::Priority priority, int normalNice)
{
    switch (priority) {
    case QThread::IdlePriority:
        return ThreadNice::Lowest;
    case QThread::LowestPriority:
        return normalNice + 10;
    case QThread::LowPriority:
        return normalNice + 5;
    case QThread::HighPriority:
        return normalNice - 5;
    case QThread::HighestPriority:
        return normalNice - 10;
    case QThread::TimeCriticalPriority:
        return ThreadNice::Highest;
    default:
        return normalNice;
    }
}
