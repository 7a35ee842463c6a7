// Switching between stopped and tailing, and the handlers that only switch.
#include "tailwindow/fTail.h"

#include "model/uList.h"
#include "model/uParam.h"
#include "support/X95.h"
#include "tailwindow/DateTimeText.h"
#include "tailwindow/TrayIcon.h"
#include "tailwindow/WindowControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <utility>

namespace {

void processMessages()
{
    QCoreApplication::processEvents();
}

// The hourglass for as long as the object lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

QString switchError(const char* step, const std::exception& e)
{
    return QStringLiteral("TFormTail.SetTailStatus.") + QLatin1String(step) + QStringLiteral(" : ") +
           QString::fromUtf8(e.what());
}

// A menu caption shows an ampersand of a path as itself.
QString menuCaption(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

QSize TFormTail::OuterSize() const
{
    return size() + QSize(kDesignFrameWidth, kDesignFrameHeight);
}

void TFormTail::SetOuterSize(const QSize& outer)
{
    resize(outer - QSize(kDesignFrameWidth, kDesignFrameHeight)); // the minimum size applies
}

void TFormTail::SetTailStatus(TTailStatus value)
{
    if (switchDepth_ > 0) {
        // A switch is waiting or reading and handles events meanwhile: the request follows once it is done,
        // and a stop ends the read in progress at its next step.
        pendingStatus_ = value;
        if (value == tsStop && FStopFlag)
            FStopFlag->store(true);
        return;
    }
    if (value == FTailStatus)
        return;
    DepthGuard guard(switchDepth_);
    for (TTailStatus next = value; next != tsNone; next = std::exchange(pendingStatus_, tsNone)) {
        if (next == FTailStatus)
            continue;
        if (next == tsStop)
            stopTailing();
        else
            startTailing();
    }
    keepFieldText_ = false;
}

// --- Stop ---

void TFormTail::stopTailing()
{
    FTailStatus = tsStop;
    if (FStopFlag)
        FStopFlag->store(true);
    Timer1->stop();
    processMessages();
    RzStatusPanesSTATE->setText(QStringLiteral("STOPPING"));
    processMessages();
    if (TailParam && TailParam->Rec.UseThread)
        waitWhileBusy();
    recordStopPlace();
    showStoppedLayout();
}

void TFormTail::waitWhileBusy()
{
    // Each hand-over of the worker is an event, so this wakes for every one; the busy mark clears once the
    // results are applied.
    while (FBusy) {
        if (Timer1->isActive())
            Timer1->stop();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        processMessages();
    }
}

void TFormTail::recordStopPlace()
{
    try {
        if (!FManager || !FManager->GetCurrent())
            return;
        FStopOffset = RzSpinEditOffset->value();
        FStopFile = FManager->GetResolvedFileName();
        storeWindowSizeOfCurrent();
    } catch (const std::exception& e) {
        showErrorMessage(switchError("tsStop", e));
    }
}

void TFormTail::storeWindowSizeOfCurrent()
{
    try {
        if (!FManager->GetCurrent()->StoreWindowSize(OuterSize()))
            return;
        // Reloading drops the size just stored, with every other unsaved change of the entries.
        FManager->LoadFromRegistry();
        const QString path = FManager->FileName();
        FManager->SetFileName(path);
        TTailFile* current = FManager->GetCurrent();
        if (!current)
            return;
        try {
            current->StoreWindowSize(OuterSize());
        } catch (const std::exception& e) {
            showErrorMessage(switchError("tsStop-3", e));
        }
        FManager->SaveToRegistry();
    } catch (const std::exception& e) {
        showErrorMessage(switchError("tsStop-2", e));
    }
}

void TFormTail::showStoppedLayout()
{
    RzBitBtnStart->show();
    RzBitBtnStop->hide();
    if (!std::exchange(keepFieldText_, false))
        EditComboBox->setText(FManager ? FManager->FileName() : QString());
    EditComboBox->show();
    RzStatusPanesSTATE->setText(QStringLiteral("STOPPED"));
    Start1->setText(menuCaption(FManager ? FManager->GetCaption() : QString()));
    PanelCB->hide();
    RzBitBtnOpenTree->move(PanelCB->x() + 206, RzBitBtnOpenTree->y());
    EditComboBox->resize(PanelCB->x() - EditComboBox->x() + 207, EditComboBox->height());
    processMessages();
    UpdateMemoColor();
}

// --- Start ---

void TFormTail::startTailing()
{
    if (TrimText(EditComboBox->text()).isEmpty()) {
        MemoTail->AddLine(ShortDateTimeText(QDateTime::currentDateTime()) +
                          QStringLiteral(" - No filename entered !"));
        return;
    }
    FTailStatus = tsStart;
    RzSpinEditOffset->setValue(0);
    FLastSoundTime = Now();
    FLastChangeTime = FLastSoundTime;
    FClearRequested = false;
    FManager->SetFileName(EditComboBox->text());
    FManager->SetLastPath(EditComboBox->text());
    applyEntrySettings();
    RzStatusPanesSTATE->setText(QStringLiteral("Loading filelist..."));
    processMessages();
    // Handlers may have run: the settings are asked for again at each use.
    restoreStopOffset();
    RzSpinEditBuf->setValue(FManager->GetSettings()->GetBufferVal());
    applyEntryFont();
    applyStoredWindowSize();
    FCountdown = 0;
    FRefreshPeriod = FManager->GetSettings()->GetRefreshRate();
    showTailingLayout();
    FNewLinesStart =
        FManager->GetSettings()->GetNewlineOnly() ? GetFileSize64(FManager->GetResolvedFileName()) : 0;
    Timer1Timer();
    // The first read handles events: a stop asked for meanwhile leaves the timer off.
    if (FTailStatus == tsStart && pendingStatus_ != tsStop)
        Timer1->start();
    UpdateMemoColor();
}

void TFormTail::applyEntrySettings()
{
    const TBaseTailFile& settings = *FManager->GetSettings();
    CheckBoxCompactSpace->setChecked(settings.GetKillspace());
    ItemCompactLine->setChecked(settings.GetKillline());
    CheckBoxTabs->setChecked(settings.GetUseTabs());
    CheckBoxWrap->setChecked(settings.GetWrap()); // a change applies the wrap
    RzSpinEditTab->setValue(settings.GetTabsVal());
    CheckBoxAutoOffset->setChecked(settings.GetAutooffset());
}

void TFormTail::restoreStopOffset()
{
    WaitCursor hourglass; // a wildcard path may scan a folder
    const QString resolved = FManager->GetResolvedFileName();
    RzSpinEditOffset->setValue(resolved == FStopFile ? FStopOffset : 0);
}

void TFormTail::applyEntryFont()
{
    TFont font;
    FManager->GetSettings()->AssignToFont(font);
    MemoTail->setFont(font.ToQFont());
    QPalette palette = MemoTail->palette();
    palette.setColor(QPalette::Text, font.ToQColor());
    MemoTail->setPalette(palette);
}

void TFormTail::applyStoredWindowSize()
{
    const TTailFile* current = FManager->GetCurrent();
    if (current && current->GetKeepWindowSize())
        SetOuterSize(QSize(current->GetWindowWidth(), current->GetWindowHeight()));
}

void TFormTail::showTailingLayout()
{
    PanelCB->show();
    RzBitBtnOpenTree->move(PanelCB->x() + 136, RzBitBtnOpenTree->y());
    EditComboBox->resize(PanelCB->x() - EditComboBox->x() + 137, EditComboBox->height());
    RzBitBtnStart->hide();
    RzBitBtnStop->show();
    EditComboBox->hide();
}

// --- Handlers that only switch ---

void TFormTail::RzBitBtnStartClick()
{
    SetTailStatus(tsStart);
}

void TFormTail::RzBitBtnStopClick()
{
    SetTailStatus(tsStop);
}

void TFormTail::Start1Click()
{
    SetTailStatus(FTailStatus == tsStop ? tsStart : tsStop);
}

void TFormTail::ShowLupex1Click()
{
    restoreThroughTray();
}

void TFormTail::Hide1Click()
{
    minimizeThroughTray();
}

void TFormTail::QuitLupex1Click()
{
    close();
}

// Without a tray to come back from, the window is minimised on the taskbar instead of hidden.
bool TFormTail::trayTakesWindow() const
{
    return RzTrayIcon1->Enabled() && TTrayIcon::TrayAvailable();
}

void TFormTail::minimizeThroughTray()
{
    if (trayTakesWindow())
        hide();
    else
        showMinimized();
}

void TFormTail::restoreThroughTray()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (trayTakesWindow()) {
        raise();
        activateWindow();
    }
}

void TFormTail::CheckBox_TopClick()
{
    const TTailStatus previous = FTailStatus;
    SetTailStatus(tsStop);
    const bool shown = isVisible();
    // A new style makes a new native window; it is shown again and accepts dropped files as before.
    setWindowFlag(Qt::WindowStaysOnTopHint, CheckBox_Top->isChecked());
    setAcceptDrops(true);
    if (shown)
        show();
    SetTailStatus(previous);
}

void TFormTail::WMDropFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // A switch in progress (a start's first read handles events) runs the stop later: its layout must not
    // put the tailed path back over the dropped one.
    keepFieldText_ = switchDepth_ > 0;
    SetTailStatus(tsStop);
    EditComboBox->setText(paths.front()); // whole, whatever its length
}
