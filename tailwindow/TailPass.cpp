// The tail pass: the timer tick, the read on the window thread or a worker, the display update, the status
// panes, the auto timer, the clear request and the refresh reset.
#include "tailwindow/TailPass.h"

#include "model/uList.h"
#include "support/X95Text.h"
#include "tailwindow/DateTimeText.h"
#include "tailwindow/TailThread.h"
#include "tailwindow/TrayIcon.h"
#include "tailwindow/WindowControls.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <climits>

namespace {

// Turns timer ticks into reads of the tailed file and shows the result. A tick either counts down
// or takes a snapshot of the controls as a job, which is read on a worker or on the window thread;
// the outcome then updates the text, panes and alerts, and a due e-mail may go out on a thread of
// its own. FBusy is set for the whole tick and drops further ticks until endTick clears it. Other
// threads reach the window by handing over steps, which they wait for.
constexpr int kMinBuffer = 1000;
constexpr int kMaxBuffer = 500000;
constexpr int kMaxOffsetLimit = 999999;
constexpr int kLongestRefreshPeriod = 60;
constexpr qsizetype kLongestTrayHint = 80;
constexpr qreal kDefaultTabStopDistance = 80; // the text area's own default

// Lets the window react during a read on its own thread. Timer ticks delivered meanwhile find
// FBusy set and return.
void handleWindowMessages()
{
    QCoreApplication::processEvents();
}

// Cuts off fractions: 2.9 s gives 2. A caller that must not fall short adds 1.
int wholeSeconds(TTailPass::Clock::duration d)
{
    return int(std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

const TBaseTailFile& builtInDefaults()
{
    // Built once and kept for the program's life, so Settings() can hand out a reference to it.
    static const TDefTailFile defaults = [] {
        TDefTailFile d;
        d.ApplyDefaults();
        return d;
    }();
    return defaults;
}

QString trayHint(const QString& fileName)
{
    if (fileName.size() <= kLongestTrayHint)
        return fileName;
    // A name of 100 characters becomes "..." and its last 77, 80 in all; the end is kept because
    // it holds the file's own name.
    return QStringLiteral("...") + RightStr(fileName, int(kLongestTrayHint) - 3);
}

// A menu caption that shows every "&" of the text.
QString menuText(QString text)
{
    // "a&b.log" becomes "a&&b.log"; a single "&" would be taken as the mark of a shortcut key.
    return text.replace(u'&', QStringLiteral("&&"));
}

// Selected text with the line breaks as the text area's text has them.
QString selectedText(const TTailMemo& memo)
{
    QString text = memo.textCursor().selectedText();
    // Qt separates paragraphs in a selection with U+2029. Left in, a selection over several lines
    // would not be found again in the new text.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void selectAt(TTailMemo& memo, int position, int length)
{
    QTextCursor cursor(memo.document());
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
}

// Dialog units of the window's font: a quarter of the average character width.
qreal dialogUnitsToPixels(const QWidget& window, int units)
{
    const QFontMetricsF metrics(window.font());
    const qreal averageWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52;
    // With an average width of 8 pixels, 16 units give 32 pixels.
    return units * averageWidth / 4;
}

// Holds back repainting while the text, selection and scroll position change, so the steps between
// are not seen. The destructor turns updates on again on every way out, exceptions included.
class UpdatesSuspended {
public:
    explicit UpdatesSuspended(QWidget& widget) : widget_(widget) { widget_.setUpdatesEnabled(false); }
    ~UpdatesSuspended() { widget_.setUpdatesEnabled(true); }
    // A copy's destructor would turn updates on too early.
    UpdatesSuspended(const UpdatesSuspended&) = delete;
    UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

private:
    QWidget& widget_;
};

} // namespace

// --- The window's entry points ---

void TFormTail::Timer1Timer()
{
    if (FBusy)
        return;
    // Set before the pass starts and cleared by endTick, which may run long after this call
    // returns if another thread does the work.
    FBusy = true;
    TailFile();
}

void TFormTail::TailFile()
{
    TailPass().Pass();
}

void TFormTail::RzStatusPanesSTATEClick()
{
    TailPass().RefreshReset();
}

TFormTail::Clock::time_point TFormTail::Now()
{
    return TailPass().Now();
}

void TFormTail::WaitForTailPass()
{
    // Looks at pass_ itself, since TailPass() would create a pass just to wait for it.
    if (pass_)
        pass_->WaitUntilIdle();
}

TTailPass& TFormTail::TailPass()
{
    if (!pass_)
        pass_ = std::make_unique<TTailPass>(*this);
    return *pass_;
}

const TailParamRec& TailParamValues()
{
    // Stands in while there are no parameters, as after FormDestroy has freed them.
    static const TailParamRec none;
    return TailParam ? TailParam->Rec : none;
}

// --- TTailPass ---

TTailPass::TTailPass(TFormTail& form) : form_(form)
{
    // Text changed by anything but putText, such as an added "not found" line, makes shownText_
    // unknown. The next read then puts its text in even if the file is the same as before.
    textWatch_ =
        QObject::connect(form_.MemoTail->document(), &QTextDocument::contentsChanged, &form_, [this] {
            if (!puttingText_)
                shownText_.reset();
        });
}

TTailPass::~TTailPass()
{
    mailSender_.reset(); // posts nothing from here on
    QObject::disconnect(textWatch_);
}

const TBaseTailFile& TTailPass::Settings() const
{
    if (form_.FManager)
        if (const TBaseTailFile* settings = form_.FManager->GetSettings())
            return *settings;
    return builtInDefaults();
}

void TTailPass::Pass()
{
    try {
        // From 3, two ticks show the wait and the third reads. A value of 0 or less reads at once.
        if (--form_.FCountdown > 0)
            countdownTick();
        else
            readTick();
    } catch (...) {
        // Whatever failed, a pass that no other thread will finish ends here.
        if (form_.FBusy && !offThread_)
            endTick(false);
    }
}

void TTailPass::countdownTick()
{
    form_.ShowScrollIndicator(form_.IsMemoAtBottom());
    endTick(false);
}

// R1: on the window thread; then R2 on a worker or here.
void TTailPass::readTick()
{
    TTrayIcon& tray = *form_.RzTrayIcon1;
    tray.SetImageIndex((tray.ImageIndex() + 1) % 4);
    readStart_ = Now();
    textChanged_ = false;
    offThread_ = false;
    // An old outcome must not serve a clear request if this read fails.
    outcome_.reset();
    ShowState(QStringLiteral("Loading filelist..."));
    job_ = takeJob();
    // Taken at the start, so an alert from this read uses the mail settings that held when it
    // began.
    mailValues_ = AlertMailValues(TailParamValues());
    if (TailParamValues().UseThread && startWorker())
        return;
    readOnWindowThread();
}

TTailReadJob TTailPass::takeJob()
{
    TFormTail& w = form_;
    // A raised flag of the last read means tailing stopped since: the new-lines start is a new one.
    if (!w.FStopFlag || w.FStopFlag->load() || w.FNewLinesStart != newLinesStartLeft_)
        setNewLinesFile({}, {});

    TTailReadJob job;
    if (w.FManager) {
        job.Path = w.FManager->FileName();
        job.Method = w.FManager->GetResolveMethod();
    }
    job.BufferSize = std::clamp(w.RzSpinEditBuf->value(), kMinBuffer, kMaxBuffer);
    job.Offset = w.RzSpinEditOffset->value();
    job.AutoOffset = w.CheckBoxAutoOffset->isChecked();
    job.KillSpace = w.CheckBoxCompactSpace->isChecked();
    job.NewLinesStart = w.FNewLinesStart;
    job.NewLinesFile = newLinesFile_;
    job.NewLinesIdentity = newLinesIdentity_;
    if (job.NewLinesStart == newLinesMarkAt_)
        job.NewLinesMark = newLinesMark_;
    // A Clear given while the read runs takes no mark: the read after it takes the bytes before the start.
    job.WantBlockEndMark = w.FClearRequested;
    job.OffsetLimit = std::max<std::int64_t>(job.Offset, kMaxOffsetLimit);
    job.Stopped = std::make_shared<std::atomic<bool>>(false);
    if (shownText_) {
        job.ShownText = *shownText_;
        job.ShownBytes = shownBytes_;
    }
    w.FStopFlag = job.Stopped;

    TTailLineSettings& line = job.Line;
    line.KillLine = w.ItemCompactLine->isChecked();
    line.ResolveAddresses = w.CheckBoxReverseDNS->isChecked();
    line.FilterOn = w.CheckBoxFilter->isChecked();
    line.FilterText = w.RzComboBoxFilter->currentText();
    line.FilterInverted = w.FFilterInverted;
    line.FilterHistory = w.RzSpinEditFilterHistory->value();
    line.ShowRemLineInfo = TailParamValues().ShowRemLineInfo;
    line.AlertOn = w.CheckBoxAlert->isChecked();
    line.AlarmText = w.RzComboBoxAlarm->currentText();

    if (!processor_ || processorResolver_ != w.FReverseDNS) {
        processor_.emplace(FFilterExpr, FAlertExpr, w.FReverseDNS);
        processorResolver_ = w.FReverseDNS;
    }
    return job;
}

bool TTailPass::startWorker()
{
    TTailWorker* worker = workerAtPriority(ThreadPriorityMap(TailParamValues().ThreadPrio));
    if (!worker)
        return false; // the read runs here
    offThread_ = true;
    worker->Run(std::make_unique<TTailThread>(&form_, *processor_, *this, job_));
    return true;
}

// The worker at the priority's nice value, else at normal priority. A worker that cannot return to either
// (a raised nice value needs privilege to be lowered) gives way to a new one, which starts at normal.
TTailWorker* TTailPass::workerAtPriority(QThread::Priority priority)
{
    const int normal = ThreadNice::of(ThreadNice::currentThread()).value_or(0);
    const int nice = NiceOfPriority(priority, normal);
    const auto niceSet = [this](const TTailWorker& worker, int value) {
        return SetThreadNice && SetThreadNice(worker.ThreadId(), value);
    };
    if (worker_ && (niceSet(*worker_, nice) || niceSet(*worker_, normal)))
        return worker_.get();
    worker_.reset(); // idle between two reads: its thread ends at once
    if (StartWorker)
        worker_ = StartWorker();
    if (worker_)
        niceSet(*worker_, nice);
    return worker_.get();
}

void TTailPass::readOnWindowThread()
{
    TTailReadHooks hooks;
    hooks.Resolved = [this](const QString& name) { ShowResolvedName(name); };
    hooks.Status = [this](const QString& text) {
        ShowState(text);
        handleWindowMessages();
    };
    hooks.Yield = handleWindowMessages;
    handleWindowMessages();
    ApplyOutcome(RunTailRead(job_, *processor_, hooks));
}

void TTailPass::ShowResolvedName(const QString& fileName)
{
    TFormTail& w = form_;
    w.FCurrentFile = fileName;
    w.LabelFn->setText(fileName);
    w.setWindowIconText(QStringLiteral("Lupex ") + fileName);
    w.RzTrayIcon1->SetHint(trayHint(fileName));
    w.Start1->setText(QStringLiteral("Stop ") + menuText(fileName));
}

// A stop while the tick runs writes its own text, which stays.
void TTailPass::ShowState(const QString& text)
{
    // Also keeps a late status text from covering what a stop has written.
    if (form_.FTailStatus == tsStart)
        form_.RzStatusPanesSTATE->setText(text);
}

// R3, then R5; a due e-mail goes to the sender, so the tick measures the read alone.
void TTailPass::ApplyOutcome(const TTailReadOutcome& outcome)
{
    outcome_ = outcome;
    // The read is done with the text shown before: it goes when the display replaces it.
    job_.ShownText = QString();
    job_.ShownBytes = QByteArray();
    try {
        switch (outcome.Kind) {
        case TTailReadKind::Read:
            if (std::optional<TAlertMailRequest> mail = applyRead(outcome))
                sendMail(std::move(*mail));
            break;
        case TTailReadKind::Missing:
            applyMissing(outcome);
            break;
        case TTailReadKind::Failed:
            showException(outcome.Error);
            break;
        }
    } catch (const std::exception& e) {
        showException(QString::fromUtf8(e.what()));
    } catch (...) {
        // A failure without a text leaves the view as it is; the tick ends all the same.
    }
    endTick(true);
}

std::optional<TAlertMailRequest> TTailPass::applyRead(const TTailReadOutcome& out)
{
    TFormTail& w = form_;
    if (out.NewLinesReset)
        w.FNewLinesStart = 0;
    if (newLinesFile_.isEmpty() || out.NewLinesReset)
        setNewLinesFile(out.FileName, out.Result.File);
    if (!out.NewLinesReset)
        setNewLinesMark(job_.NewLinesStart, out.Result.NewLinesMark);
    newLinesStartLeft_ = w.FNewLinesStart;

    const std::int64_t offset = out.Result.Offset.Value();
    if (job_.AutoOffset && w.RzSpinEditOffset->value() != offset)
        w.RzSpinEditOffset->setValue(int(std::min<std::int64_t>(offset, INT_MAX)));
    applyTabStops();
    updateDisplay(out.Text, out.Bytes);
    try {
        showStatusPanes(out);
    } catch (...) {
        // The panes only describe the read; its lines are shown already and the alarm still runs.
    }
    const QString alarm = w.RzComboBoxAlarm->currentText();
    if (w.CheckBoxAlert->isChecked() && alarm.isEmpty() && textChanged_)
        w.DoFileChangeAlert(w.FCurrentFile);
    if (out.AlertLine.isEmpty() || out.AlertLineAsRead == lastAlertLineAsRead_)
        return std::nullopt;
    lastAlertLineAsRead_ = out.AlertLineAsRead;
    if (!w.DoTextAlert(alarm, out.AlertLine, w.FCurrentFile))
        return std::nullopt;
    return TAlertMailRequest{mailValues_, w.FCurrentFile, alarm, out.AlertLine, MailTransport};
}

void TTailPass::applyTabStops()
{
    TFormTail& w = form_;
    if (w.CheckBoxTabs->isChecked()) {
        const int tab = w.RzSpinEditTab->value();
        // The distance is set only on a change; FTabStop holds the width in force, with 0 for the
        // default.
        if (tab != w.FTabStop) {
            w.FTabStop = tab;
            w.MemoTail->setTabStopDistance(dialogUnitsToPixels(w, tab));
        }
    } else if (w.FTabStop != 0) {
        w.FTabStop = 0;
        w.MemoTail->setTabStopDistance(kDefaultTabStopDistance);
    }
}

void TTailPass::updateDisplay(const QString& text, const QByteArray& bytes)
{
    TFormTail& w = form_;
    TTailMemo& memo = *w.MemoTail;
    const QString selection = selectedText(memo);
    const int firstVisible = memo.FirstVisibleLine();
    const bool atBottom = w.IsMemoAtBottom();
    // A release that a context menu took never reached the text area.
    if (w.FMouseDown && QGuiApplication::mouseButtons() == Qt::NoButton)
        w.FMouseDown = false;

    const bool same = shownText_ && (shownText_->isSharedWith(text) || *shownText_ == text);
    if (!w.FMouseDown && !same) {
        textChanged_ = true;
        w.FLastChangeTime = Now();
        const UpdatesSuspended suspended(*memo.viewport()); // the scroll bars repaint by themselves
        putText(text, bytes);
        if (!selection.isEmpty()) {
            const qsizetype at = text.lastIndexOf(selection);
            if (at >= 0)
                selectAt(memo, int(at), int(selection.size()));
        }
        QScrollBar& bar = *memo.verticalScrollBar();
        bar.setValue(atBottom || TailParamValues().AlwaysScroll ? bar.maximum() : firstVisible);
    }
    w.ShowScrollIndicator(atBottom);
}

void TTailPass::putText(const QString& text, const QByteArray& bytes)
{
    puttingText_ = true;
    if (shownText_ && UpdateByChange && ++updatesByChange_ < kMostUpdatesByChange) {
        form_.MemoTail->UpdateText(*shownText_, text);
    } else {
        updatesByChange_ = 0;
        form_.MemoTail->SetText(text);
    }
    puttingText_ = false;
    shownText_ = text;
    shownBytes_ = bytes;
}

void TTailPass::showStatusPanes(const TTailReadOutcome& out)
{
    TFormTail& w = form_;
    const QString age = out.FileTime.isValid() ? ShortDateTimeText(out.FileTime) : QString();
    w.RzStatusPaneFile->setText(QStringLiteral("File size = ") +
                                SizeToText(out.Result.FileSize.Value(), true) +
                                QStringLiteral(" - File age = ") + age);
    QString info = QStringLiteral("Lines read = ") + QString::number(out.LinesRead) +
                   QStringLiteral(" - Lines filtered = ") + QString::number(out.LinesFiltered);
    if (Settings().GetNewlineOnly())
        info += QStringLiteral(" - [NEWLINES]");
    w.RzStatusPaneINFO->setText(info);
}

void TTailPass::applyMissing(const TTailReadOutcome& out)
{
    TFormTail& w = form_;
    const QString when = ShortDateTimeText(QDateTime::currentDateTime());
    if (IsBlank(out.FileName)) {
        w.MemoTail->AddLine(when + QStringLiteral(" - No filename entered !"));
    } else {
        w.MemoTail->AddLine(when + QStringLiteral(" - File ") + out.FileName +
                            QStringLiteral(" not found now !"));
        // Goes back to the normal refresh rate, so a file that turns up again is noticed sooner
        // than after a long automatic wait.
        RefreshReset();
    }
    w.RzStatusPaneINFO->setText(QString());
    // With no read there is no position to start from, so clearing just empties the text area,
    // including the line added above.
    if (w.FClearRequested) {
        w.FClearRequested = false;
        w.MemoTail->clear();
    }
}

void TTailPass::showException(const QString& text)
{
    form_.RzStatusPaneINFO->setText(QStringLiteral("Exception : ") + text);
}

void TTailPass::sendMail(TAlertMailRequest request)
{
    if (!mailSender_)
        mailSender_ = std::make_unique<TAlertMailSender>([this](const TAlertMailOutcome& outcome) {
            QMetaObject::invokeMethod(
                &form_, [this, outcome] { showMailOutcome(outcome); }, Qt::QueuedConnection);
        });
    mailSender_->Send(std::move(request));
}

void TTailPass::showMailOutcome(const TAlertMailOutcome& outcome)
{
    const QString text = AlertMailOutcomeText(outcome);
    if (!text.isEmpty())
        form_.RzStatusPaneINFO->setText(text);
}

// R5 for a read tick (steps 1 to 5), the last two steps for a countdown tick.
void TTailPass::endTick(bool readTick)
{
    // Its destructor clears both flags on every way out; a flag left set would stop all later
    // reads.
    struct ClearBusy {
        bool& busy;
        bool& offThread;
        ~ClearBusy() { busy = offThread = false; }
    } clearBusy{form_.FBusy, offThread_};
    try {
        if (readTick) {
            // Counts from the start of the read tick, so it includes the display and any mail
            // sending.
            const int ms =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(Now() - readStart_).count());
            form_.RzStatusPaneTime->setText(QStringLiteral("T=") + SecondsOfDayText(DateTimeFromMSecs(ms)) +
                                            u's');
            // Must come before the waiting text, which shows the countdown set here.
            adaptRefreshPeriod();
            // After a failed read the request stays open for the next one.
            if (form_.FClearRequested && outcome_ && outcome_->Kind == TTailReadKind::Read)
                carryOutClearRequest();
        }
        if (form_.FTailStatus == tsStart)
            showWaitingText();
    } catch (...) {
        // Display and the refresh period, done again by the next pass; the busy mark clears in any case.
    }
}

void TTailPass::adaptRefreshPeriod()
{
    TFormTail& w = form_;
    const TBaseTailFile& settings = Settings();
    if (settings.GetAutotimer()) {
        const Clock::time_point now = Now();
        if (textChanged_)
            w.FRefreshPeriod = std::max(settings.GetRefreshRate(), wholeSeconds(now - readStart_) + 1);
        else if (w.FRefreshPeriod < wholeSeconds(now - w.FLastChangeTime))
            w.FRefreshPeriod = std::min(kLongestRefreshPeriod, w.FRefreshPeriod + 1);
    }
    w.FCountdown = w.FRefreshPeriod;
}

// From the next read on, only what the file gains past the end of what this read showed.
void TTailPass::carryOutClearRequest()
{
    TFormTail& w = form_;
    const TTailReadResult& r = outcome_->Result;
    w.FClearRequested = false;
    w.FNewLinesStart = std::min(r.BlockStart + r.BytesRead, r.FileSize).Value();
    setNewLinesFile(outcome_->FileName, r.File);
    setNewLinesMark(w.FNewLinesStart, r.BlockEndMark);
    newLinesStartLeft_ = w.FNewLinesStart;
}

void TTailPass::setNewLinesFile(const QString& name, const TFileIdentity& identity)
{
    newLinesFile_ = name;
    newLinesIdentity_ = identity;
    setNewLinesMark(0, {});
}

void TTailPass::setNewLinesMark(std::int64_t start, const std::string& mark)
{
    newLinesMarkAt_ = start;
    newLinesMark_ = mark;
}

void TTailPass::showWaitingText()
{
    TFormTail& w = form_;
    const QString kind =
        Settings().GetAutotimer() ? QStringLiteral("Autowaiting ") : QStringLiteral("Waiting ");
    // Gives "Autowaiting (5s)*", for example; the star shows that reads are set to use a thread.
    QString text = kind + u'(' + QString::number(w.FCountdown) + QStringLiteral("s)");
    if (TailParamValues().UseThread)
        text += u'*';
    w.RzStatusPanesSTATE->setText(text);
}

void TTailPass::RefreshReset()
{
    TFormTail& w = form_;
    if (w.FTailStatus != tsStart)
        return;
    const int rate = Settings().GetRefreshRate();
    w.FRefreshPeriod = rate;
    // Shortens the present wait but never lengthens it: at a rate of 5, 40 becomes 5 and 2 stays
    // 2.
    w.FCountdown = IntMin(w.FCountdown, rate);
}

// Has the step run on the window thread and returns when it is done, so the step may refer to the
// caller's locals. It must not be called on the window thread itself, which would then wait for
// its own event loop.
void TTailPass::HandOver(std::function<void()> step)
{
    std::unique_lock lock(handOverMutex_);
    const std::uint64_t ticket = ++ticketsGiven_;
    handOvers_.push_back({ticket, std::move(step)});
    lock.unlock();
    QMetaObject::invokeMethod(
        &form_, [this] { RunHandOvers(); }, Qt::QueuedConnection);
    lock.lock();
    // Steps run in ticket order, so a done count at or past ours means our step has run, even if
    // that happened before this wait began.
    handedOver_.wait(lock, [&] { return ticketsDone_ >= ticket; });
}

// Empties the queue, whether called from the event loop or from WaitUntilIdle. A posted call whose
// step has already been run finds nothing and returns.
void TTailPass::RunHandOvers()
{
    for (;;) {
        std::unique_lock lock(handOverMutex_);
        if (handOvers_.empty())
            return;
        Step step = std::move(handOvers_.front());
        handOvers_.pop_front();
        // The step runs without the lock, so other threads can queue steps meanwhile.
        lock.unlock();
        try {
            // An exception is swallowed so the ticket still counts as done and the waiting thread
            // is released.
            step.run();
        } catch (...) {
            // A failed step still counts as run: its thread waits for its ticket.
        }
        lock.lock();
        ticketsDone_ = step.ticket;
        lock.unlock();
        // Several threads may be waiting for different tickets, so all are woken to check their
        // own.
        handedOver_.notify_all();
    }
}

void TTailPass::WaitUntilIdle()
{
    while (form_.FBusy && offThread_) {
        RunHandOvers();
        if (form_.FBusy)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (worker_)
        worker_->WaitForRead();
}
