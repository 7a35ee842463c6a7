// The tail pass with reads on a worker: hand-overs to the window thread, lost ticks while a read runs, the
// priority, a worker that cannot start, read errors, and the window going while an alert e-mail is out.
#include "TailPassFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using lupextest::MailingLog;
using lupextest::TailPassFixture;

// A gate that a thread waits at until the test opens it.
class Latch {
public:
    // Marks itself reached before blocking, so a test can tell that the thread has got this far.
    // The predicate covers an open that came first and spurious wake-ups. There is no time limit:
    // until open() is called the calling thread stays here.
    void wait()
    {
        std::unique_lock lock(mutex_);
        reached_ = true;
        reachedChanged_.notify_all();
        opened_.wait(lock, [this] { return open_; });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    bool reached()
    {
        std::lock_guard lock(mutex_);
        return reached_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_, reachedChanged_;
    // Nothing sets this back to false, so once opened the gate lets later waiters straight
    // through.
    bool open_ = false;
    bool reached_ = false;
};

// Meant to be called inside a callback, where it judges the thread that runs the callback.
bool onWindowThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Alerting on "err" with the e-mail on, sent through the test's transport.

TEST(TailPassThreaded, ReadsOnAWorkerAndAppliesOnTheWindowThread)
{
    TailPassFixture f(true);
    f.write("app.log", "one\n");
    f.follow(f.path("app.log"), 5);
    f.w.CheckBoxAlert->setChecked(true);
    f.alerts.hide();
    f.write("change.wav", "RIFF");
    f.param.Rec.PlayFileChangeSound = true;
    f.param.Rec.FileChangeSoundFile = f.path("change.wav");
    std::vector<bool> textOnWindowThread;
    // Connected without a context object, so the lambda runs directly in the thread that changes
    // the document, and that thread is what gets recorded.
    QObject::connect(f.w.MemoTail->document(), &QTextDocument::contentsChanged,
                     [&] { textOnWindowThread.push_back(onWindowThread()); });
    std::vector<bool> soundOnWindowThread;
    f.w.TailPass().PlaySound = [&](const QString&) { soundOnWindowThread.push_back(onWindowThread()); };
    f.start();
    EXPECT_EQ(f.shown(), "one\n");
    EXPECT_EQ(f.state(), "Waiting (5s)*");
    EXPECT_EQ(f.w.FCurrentFile, f.path("app.log"));
    f.append("app.log", "two\n");
    // Five ticks cover the whole 5 s period, so the appended line must have been read by the end
    // of the loop.
    for (int i = 0; i < 5; ++i)
        f.tick();
    EXPECT_EQ(f.shown(), "one\ntwo\n");
    EXPECT_EQ(f.state(), "Waiting (5s)*");
    EXPECT_EQ(f.alertLines().size(), 2);
    // Compares with an all-true list of the same length. An empty record would match too, hence
    // the check after it.
    EXPECT_EQ(textOnWindowThread, std::vector<bool>(textOnWindowThread.size(), true));
    EXPECT_FALSE(textOnWindowThread.empty());
    EXPECT_EQ(soundOnWindowThread, std::vector<bool>({true, true})) << "the first read and the change";
}

// Until the window thread handles its messages, the worker waits at its first hand-over: the read runs on.
TEST(TailPassThreaded, TicksDuringARunningReadAreLostAndNoSecondWorkerStarts)
{
    TailPassFixture f(true);
    f.write("app.log", "one\n");
    f.follow(f.path("app.log"));
    int starts = 0;
    f.w.TailPass().StartWorker = [&] {
        ++starts;
        return TTailWorker::Start();
    };
    // The read is begun by hand so that the test can look while it is still running. A countdown
    // of 0 makes the first tick read.
    f.w.FTailStatus = tsStart;
    f.w.FRefreshPeriod = 5;
    f.w.FCountdown = 0;
    f.w.Timer1Timer();
    // No messages are handled between the first tick and waitIdle(), which is what keeps the read
    // unfinished. Anything that runs the event loop in between would let it end early.
    EXPECT_TRUE(f.w.FBusy);
    const int countdown = f.w.FCountdown;
    for (int i = 0; i < 3; ++i)
        f.w.Timer1Timer();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(f.w.FCountdown, countdown) << "lost ticks do not count down";
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(f.shown(), "one\n");
    EXPECT_EQ(f.w.FCountdown, 5);
    f.tick();
    EXPECT_EQ(f.w.FCountdown, 4) << "the countdown resumes with the first tick after the read";
    f.readNow();
    EXPECT_EQ(starts, 1) << "the next read runs on the same worker";
}

// The nice value of a thread of this process as the system shows it.
int niceInProc(ThreadNice::ThreadId thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    // INT_MIN lies outside the nice range, so a failed lookup cannot pass for an expected value.
    if (!stat.open(QIODevice::ReadOnly))
        return INT_MIN;
    const QByteArray line = stat.readAll();
    // The thread name stands in parentheses and may itself hold spaces or a ')', so the split
    // begins after the last one. From "12 (a) b) S 1" it starts at "S", which becomes fields[0].
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 16 ? fields[16].toInt() : INT_MIN; // the 19th field, the 17th after the name
}

bool threadExists(ThreadNice::ThreadId thread)
{
    return QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(thread));
}

// Whether this process may lower a thread's nice value again once it was raised.
bool mayLowerNice()
{
    bool lowered = false;
    // Tried on a thread of its own, because without the privilege the raised value could not be
    // taken back and would stay with the calling thread. The result is read after the join.
    std::thread probe([&] {
        const ThreadNice::ThreadId self = ThreadNice::currentThread();
        const int nice = ThreadNice::of(self).value_or(0);
        lowered = ThreadNice::set(self, nice + 1) && ThreadNice::set(self, nice);
    });
    probe.join();
    return lowered;
}

struct PriorityCase {
    int threadPrio;
    int niceStep; // from the window thread's nice value
};

TEST(TailPassThreaded, EachReadRunsAtThePriorityOfTheParametersOnOneWorker)
{
    TailPassFixture f(true);
    f.write("app.log", "one\n");
    f.follow(f.path("app.log"));
    // The steps in the table count from this value, so the test also works when the process itself
    // was started with a changed nice value.
    const int normal = *ThreadNice::of(ThreadNice::currentThread());
    const bool mayLower = mayLowerNice();
    int starts = 0;
    f.w.TailPass().StartWorker = [&] {
        ++starts;
        return TTailWorker::Start();
    };
    // Lowest, Normal, Idle, Time Critical, Low, Highest, High, Normal.
    const PriorityCase cases[] = {{2, 10},           {4, 0}, {1, ThreadNice::Lowest - normal},
                                  {7, -20 - normal}, {3, 5}, {6, -10},
                                  {5, -5},           {4, 0}};
    f.start();
    // The order goes down and up again, for example from +10 back to normal, so a worker left at a
    // low priority by one read would show in the next.
    for (const PriorityCase& c : cases) {
        f.param.Rec.ThreadPrio = c.threadPrio;
        f.append("app.log", "more\n");
        f.readNow();
        // Fetched anew for each read, since the worker may have been replaced where a nice value
        // cannot be lowered.
        const TTailWorker* worker = f.w.TailPass().Worker();
        ASSERT_NE(worker, nullptr);
        EXPECT_NE(worker->ThreadId(), ThreadNice::currentThread());
        const int wanted = std::clamp(normal + c.niceStep, ThreadNice::Highest, ThreadNice::Lowest);
        // With normal at 0, step 10 gives 10 in either case. Step -5 gives -5 with the privilege
        // and 0 without it, as a refused raise runs at normal.
        const int expected = wanted < normal && !mayLower ? normal : wanted;
        EXPECT_EQ(niceInProc(worker->ThreadId()), expected) << "level " << c.threadPrio;
        EXPECT_TRUE(f.shown().endsWith("more\n")) << c.threadPrio;
        EXPECT_TRUE(f.info().startsWith("Lines read = ")) << "no message: " << f.info().toStdString();
    }
    EXPECT_EQ(niceInProc(ThreadNice::currentThread()), normal) << "the window thread keeps its priority";
    // Without the privilege, going back up takes a new worker, so the count holds just for a
    // process that may lower its nice value.
    if (mayLower)
        EXPECT_EQ(starts, 1);
}

// Where the system refuses to lower a nice value (no privilege), a worker that was lowered in priority gives
// way to a new one at normal priority, and a raise above normal runs at normal.
TEST(TailPassThreaded, WorkerThatCannotReturnToAHigherPriorityIsReplaced)
{
    TailPassFixture f(true);
    f.write("app.log", "one\n");
    f.follow(f.path("app.log"));
    const int normal = *ThreadNice::of(ThreadNice::currentThread());
    // Acts as a system without the privilege, even when the test runs as root: going from 10 to 0
    // is refused, going from 0 to 10 is really carried out.
    f.w.TailPass().SetThreadNice = [](ThreadNice::ThreadId thread, int nice) {
        return nice >= ThreadNice::of(thread).value_or(0) && ThreadNice::set(thread, nice);
    };
    // Hands back the thread's id and nice value rather than the worker, because the next read may
    // end that worker.
    const auto readAt = [&](int threadPrio) {
        f.param.Rec.ThreadPrio = threadPrio;
        f.readNow();
        const ThreadNice::ThreadId thread = f.w.TailPass().Worker()->ThreadId();
        EXPECT_EQ(f.shown(), "one\n");
        return std::pair{thread, niceInProc(thread)};
    };
    f.param.Rec.ThreadPrio = 2;
    f.start();
    const auto [lowest, lowestNice] = readAt(2);
    EXPECT_EQ(lowestNice, std::min(normal + 10, ThreadNice::Lowest));
    const auto [normalWorker, normalNice] = readAt(4);
    EXPECT_NE(normalWorker, lowest);
    EXPECT_EQ(normalNice, normal);
    EXPECT_FALSE(threadExists(lowest)) << "the old worker has ended";
    const auto [high, highNice] = readAt(5);
    EXPECT_EQ(high, normalWorker) << "a refused raise keeps the worker at normal";
    EXPECT_EQ(highNice, normal);
    EXPECT_TRUE(f.info().startsWith("Lines read = ")) << f.info().toStdString();
}

TEST(TailPassThreaded, WorkerThatCannotStartFallsBackToTheWindowThread)
{
    TailPassFixture f(true);
    f.write("app.log", "one\n");
    f.follow(f.path("app.log"));
    f.w.TailPass().StartWorker = [] { return nullptr; };
    f.w.FTailStatus = tsStart;
    f.w.FRefreshPeriod = 5;
    bool waited = false;
    // Queued before the tick and run when messages are handled. The test handles none itself
    // before checking the flag, so the wait must have run inside the read, on the same call stack.
    // A wait for that read to end would never return.
    QTimer::singleShot(0, [&] { // a stop that waits while the read handles its messages
        f.w.WaitForTailPass();
        waited = true;
    });
    f.w.Timer1Timer();
    EXPECT_TRUE(waited) << "a wait inside the read on the window thread returns";
    EXPECT_FALSE(f.w.FBusy) << "read at once on the window thread";
    EXPECT_EQ(f.shown(), "one\n");
    // The asterisk stays although no worker did the reading.
    EXPECT_EQ(f.state(), "Waiting (5s)*");
}

TEST(TailPassThreaded, ReadErrorShowsExceptionAndTailingGoesOn)
{
    TailPassFixture f(true);
    // A FIFO exists and has a name like a log, but a plain blocking open for reading would hang
    // until a writer came. The read has to report it instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("app.log")).constData(), 0600), 0);
    f.follow(f.path("app.log"), 3);
    f.start();
    EXPECT_EQ(f.info(), "Exception : Not a regular file");
    EXPECT_EQ(f.state(), "Waiting (3s)*");
    // The FIFO has to go first so that the next write creates a regular file under the same name.
    QFile::remove(f.path("app.log"));
    f.write("app.log", "back\n");
    f.readNow();
    EXPECT_EQ(f.shown(), "back\n");
}

TEST(TailPassThreaded, MissingFileThroughTheWorker)
{
    TailPassFixture f(true);
    f.follow(f.path("gone.log"));
    f.start();
    EXPECT_TRUE(f.shown().endsWith(" - File " + f.path("gone.log") + " not found now !\n"));
}

TEST(TailPassThreaded, StopDuringAThreadedReadKeepsTheStopText)
{
    TailPassFixture f(true);
    f.write("app.log", "one\n");
    f.follow(f.path("app.log"));
    f.w.FTailStatus = tsStart;
    f.w.FRefreshPeriod = 5;
    f.w.Timer1Timer();
    ASSERT_TRUE(f.w.FBusy);
    // Set while the read is still running and before any message is handled, so its result arrives
    // when tailing has already stopped. The pass must then leave the pane's text alone.
    f.w.FTailStatus = tsStop; // what a stop does before it waits
    f.w.FStopFlag->store(true);
    f.w.RzStatusPanesSTATE->setText("STOPPING");
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(f.state(), "STOPPING");
}

TEST(TailPassThreaded, AlertMailFailureShowsExceptionAndIsNotSentAgain)
{
    MailingLog f(true);
    std::vector<bool> mailOnWindowThread;
    f.w.TailPass().MailTransport = [&](const SmtpServer&, const SmtpMail&) {
        mailOnWindowThread.push_back(onWindowThread());
        return SmtpResult{false, "Failure when receiving data from the peer"};
    };
    f.append("app.log", "err 1\n");
    f.start();
    ASSERT_TRUE(f.waitForMails());
    EXPECT_EQ(f.info(), "Exception : Failure when receiving data from the peer");
    // The line counts as alerted although its e-mail failed, so the next read, which finds the
    // same line, sends nothing.
    EXPECT_EQ(f.w.FLastAlertLine, "err 1");
    EXPECT_EQ(f.state(), "Waiting (5s)*");
    f.readNow();
    // One entry, and that one false, proves both that a single e-mail was tried and that it was
    // not sent from the window thread.
    EXPECT_EQ(mailOnWindowThread, std::vector<bool>({false}));
}

TEST(TailPassThreaded, WindowGoingWaitsForTheMailInFlightAndDropsTheRest)
{
    // Held in an optional so that the window can be destroyed in the middle of the test, while the
    // counters can still be checked afterwards.
    std::optional<MailingLog> f(std::in_place, true);
    Latch latch;
    std::atomic<int> mailsStarted{0};
    std::atomic<bool> mailDone{false};
    f->w.TailPass().MailTransport = [&](const SmtpServer&, const SmtpMail&) {
        ++mailsStarted;
        latch.wait();
        mailDone = true;
        return SmtpResult{true, {}};
    };
    f->append("app.log", "err 1\n");
    f->start();
    // The second line is added once the first e-mail is inside the transport, so that one e-mail
    // is in flight and the other waits behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return latch.reached(); }, 20000));
    f->append("app.log", "err 2\n");
    f->readNow();
    EXPECT_EQ(f->w.TailPass().MailsPending(), 2);
    // Opening needs another thread because reset() blocks this one. The delay lets the destruction
    // begin first; if it did not wait, mailDone would still be false.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        latch.open();
    });
    f.reset();
    EXPECT_TRUE(mailDone) << "the window went only after the e-mail in flight";
    // The gate is open by now, so a second e-mail would have run through and been counted.
    EXPECT_EQ(mailsStarted, 1) << "the waiting e-mail is dropped";
    opener.join();
}

} // namespace
