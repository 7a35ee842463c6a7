#pragma once
// The tail pass's own state beside the main window: the line processor with the filter and alarm
// expressions, what the tick in progress took and found, the worker, the alert e-mail sender, and the points
// tests replace (clock, sound player, mail transport, thread starter). Window thread only, but for the
// processor and the expressions, which the one read in progress uses on its own thread.
#include "platform/Regex.h"
#include "tailwindow/AlertMail.h"
#include "tailwindow/TailRead.h"
#include "tailwindow/TailWorker.h"
#include "tailwindow/fTail.h"

#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TBaseTailFile;

class TTailPass {
public:
    using Clock = TFormTail::Clock;

    explicit TTailPass(TFormTail& form);
    ~TTailPass();
    TTailPass(const TTailPass&) = delete;
    TTailPass& operator=(const TTailPass&) = delete;

    // --- Replaceable ---
    std::function<Clock::time_point()> Now = [] { return Clock::now(); };
    // Plays a sound file without waiting; empty: the window's media player.
    std::function<void(const QString& fileName)> PlaySound;
    TMailTransport MailTransport = sendSmtpMail;
    // Starts the reads' worker; nothing when it could not be started.
    std::function<std::unique_ptr<TTailWorker>()> StartWorker = TTailWorker::Start;
    // Sets a thread's nice value; false when the system refuses.
    std::function<bool(ThreadNice::ThreadId thread, int nice)> SetThreadNice = ThreadNice::set;
    // The text area is edited by what changed in its text; off, its whole text is replaced at every change.
    bool UpdateByChange = true;

    // The window's filter and alarm expressions; one read uses them at a time.
    TRegExpr FFilterExpr;
    TRegExpr FAlertExpr;

    // --- The tick (window thread) ---
    void Pass();

    // From another thread: runs the step on the window thread, at its next window message, and waits
    // until it ran there.
    void HandOver(std::function<void()> step);
    // Window thread: runs the steps handed over so far.
    void RunHandOvers();

    // Hand-overs of a read, on the window thread.
    void ShowResolvedName(const QString& fileName);
    void ShowState(const QString& text);
    // R3, handing a due alert e-mail to the sender, then the end of the tick.
    void ApplyOutcome(const TTailReadOutcome& outcome);
    void RefreshReset();
    // Handles window messages while another thread holds the tick (a read on the window thread is never
    // waited for: it ends when the handler that waits returns), then lets the threads end.
    void WaitUntilIdle();

    // The settings in effect: the current entry, else the defaults entry.
    const TBaseTailFile& Settings() const;
    // The text last put into the text area; empty when something else has changed the text area since.
    const std::optional<QString>& ShownText() const { return shownText_; }
    // Alert e-mails handed to the sender and not yet sent.
    int MailsPending() const { return mailSender_ ? mailSender_->Pending() : 0; }

    // The reads' worker; nothing before the first read on a worker.
    const TTailWorker* Worker() const { return worker_.get(); }

private:
    void countdownTick();
    void readTick();
    TTailReadJob takeJob();
    bool startWorker();
    TTailWorker* workerAtPriority(QThread::Priority priority);
    void readOnWindowThread();
    std::optional<TAlertMailRequest> applyRead(const TTailReadOutcome& out);
    void applyMissing(const TTailReadOutcome& out);
    void applyTabStops();
    void updateDisplay(const QString& text, const QByteArray& bytes);
    void putText(const QString& text, const QByteArray& bytes);
    void showStatusPanes(const TTailReadOutcome& out);
    void sendMail(TAlertMailRequest request);
    void showMailOutcome(const TAlertMailOutcome& outcome);
    void showException(const QString& text);
    void endTick(bool readTick);
    void adaptRefreshPeriod();
    void carryOutClearRequest();
    void setNewLinesFile(const QString& name, const TFileIdentity& identity);
    void setNewLinesMark(std::int64_t start, const std::string& mark);
    void showWaitingText();

    TFormTail& form_;
    // Made with the window's resolver, again when the window has another one.
    std::optional<TTailLineProcessor> processor_;
    const TReverseDNS* processorResolver_ = nullptr;

    std::optional<QString> shownText_;
    QByteArray shownBytes_; // what shownText_ was made of; null when not known
    // The text area's memory grows with a long run of edits: now and then its whole text is replaced.
    static constexpr int kMostUpdatesByChange = 64;
    int updatesByChange_ = 0;
    bool puttingText_ = false;
    QMetaObject::Connection textWatch_;
    // The alert line as read that alerted last.
    std::string lastAlertLineAsRead_ = "QRVWASHERE";
    // The file the new-lines start was set in; empty and unknown until a read of this tailing session names
    // it.
    QString newLinesFile_;
    TFileIdentity newLinesIdentity_;
    // The bytes just before the new-lines start newLinesMarkAt_ in that file; empty until a read took them.
    std::string newLinesMark_;
    std::int64_t newLinesMarkAt_ = 0;
    // FNewLinesStart as the pass left it; another value was set by someone else for a file yet unnamed.
    std::int64_t newLinesStartLeft_ = 0;

    // The read tick in progress.
    Clock::time_point readStart_{};
    bool textChanged_ = false;
    bool offThread_ = false; // a worker finishes this tick
    TTailReadJob job_;
    TAlertMailValues mailValues_;
    std::optional<TTailReadOutcome> outcome_;

    struct Step {
        std::uint64_t ticket;
        std::function<void()> run;
    };
    std::mutex handOverMutex_;
    std::condition_variable handedOver_;
    std::deque<Step> handOvers_;
    std::uint64_t ticketsGiven_ = 0;
    std::uint64_t ticketsDone_ = 0;

    // Made with the first alert e-mail; its outcomes are posted to the window thread.
    std::unique_ptr<TAlertMailSender> mailSender_;
    // Last: its thread ends before the hand-overs go.
    std::unique_ptr<TTailWorker> worker_;
};
