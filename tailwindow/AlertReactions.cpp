// The main window's reactions to alerts: the file-change and text alerts with their sounds and the restore of
// the program, the alert switch, the alarm expression and the alarm indicator.
#include "platform/SoundBackend.h"
#include "tailwindow/DateTimeText.h"
#include "tailwindow/TailPass.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTailAlerts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

#include <chrono>

namespace {

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString alertTime()
{
    return LongTimeText(QDateTime::currentDateTime());
}

void addAlertLine(const QString& line)
{
    if (FormAlerts)
        FormAlerts->AddLine(line);
}

} // namespace

bool AlarmIndicatorShown(bool alertOn, const QString& alarm, const TailParamRec& s)
{
    if (!alertOn)
        return false;
    const bool textAlarm = !alarm.isEmpty();
    const bool alertSound = s.PlayAlertSound && isFile(s.AlertSoundFile) && textAlarm;
    const bool alertMail =
        s.SendAlertEmail && !s.SmtpServer.isEmpty() && !s.AlertEmail.isEmpty() && textAlarm;
    const bool fileChangeSound = s.PlayFileChangeSound && isFile(s.FileChangeSoundFile) && !textAlarm;
    return alertSound || alertMail || fileChangeSound;
}

void TFormTail::UpdateAlarmIndicator()
{
    ImageAlarm->setVisible(
        AlarmIndicatorShown(CheckBoxAlert->isChecked(), RzComboBoxAlarm->currentText(), TailParamValues()));
}

void TFormTail::CheckBoxAlertClick()
{
    UpdateAlarmIndicator();
    try {
        if (!FormAlerts)
            return;
        if (CheckBoxAlert->isChecked()) {
            FormAlerts->move(0, 0);
            FormAlerts->show();
            AddComboHistory(RzComboBoxAlarm);
        } else {
            FormAlerts->hide();
        }
    } catch (...) {
        // Showing the alerts window is best effort; the check box has changed all the same.
    }
}

void TFormTail::RzComboBoxAlarmChange()
{
    UpdateAlarmIndicator();
}

// Minimised, also to the tray (where the window is hidden).
bool TFormTail::programMinimized() const
{
    return isMinimized() || !isVisible();
}

void TFormTail::restoreIfMinimized(bool minimized)
{
    if (!minimized)
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TFormTail::DoFileChangeAlert(const QString& fileName)
{
    const TailParamRec& params = TailParamValues();
    // The state before the restore decides the "only if minimised" sound.
    const bool minimized = programMinimized();
    if (params.FileChangeBtf)
        restoreIfMinimized(minimized);
    if (params.PlayFileChangeSound)
        playFileChangeSound(minimized);
    addAlertLine(alertTime() + QStringLiteral(" - File has changed, file=[") + fileName + u']');
}

bool TFormTail::DoTextAlert(const QString& alarm, const QString& line, const QString& fileName)
{
    const TailParamRec& params = TailParamValues();
    try {
        addAlertLine(alertTime() + QStringLiteral(" - Alert text=[") + alarm + QStringLiteral("], line=[") +
                     line + QStringLiteral("], file=[") + fileName + u']');
        if (FormAlerts && !FormAlerts->isVisible())
            FormAlerts->show();
    } catch (...) {
        // The alerts window is best effort; the restore, the sound and the e-mail follow all the same.
    }
    if (params.AlertBtf)
        restoreIfMinimized(programMinimized());
    FLastAlertLine = line;
    if (params.PlayAlertSound && isFile(params.AlertSoundFile))
        playSound(params.AlertSoundFile);
    return params.SendAlertEmail;
}

void TFormTail::PlayFileChangeSound()
{
    playFileChangeSound(programMinimized());
}

// The sound plays only after a quiet period: every decision, sound or not, restarts its clock.
void TFormTail::playFileChangeSound(bool minimized)
{
    const TailParamRec& params = TailParamValues();
    const Clock::time_point now = Now();
    const std::chrono::duration<double> since = now - FLastSoundTime;
    const bool quiet = !params.FileChangeSoundOnlyIfMinimized || minimized;
    const bool due =
        !params.FileChangeSoundOnlyIfSince || since.count() >= params.FileChangeSoundOnlyIfSinceDelay;
    if (quiet && due && isFile(params.FileChangeSoundFile))
        playSound(params.FileChangeSoundFile);
    FLastSoundTime = now;
}

void TFormTail::playSound(const QString& fileName)
{
    try {
        if (TailPass().PlaySound) {
            TailPass().PlaySound(fileName);
            return;
        }
        pendingSound_ = fileName;
        if (MediaPlayer1)
            playPendingSound();
        else if (!soundCheck_)
            startSoundBackendCheck();
    } catch (...) {
    }
}

// A player whose backend lacks a part crashes inside the backend, so none is made before the check passed;
// where it fails, no sound plays at all.
void TFormTail::startSoundBackendCheck()
{
    soundCheck_ = QThread::create([] { soundBackendCanPlay(); });
    soundCheck_->setParent(this);
    connect(soundCheck_, &QThread::finished, this, [this] {
        if (soundBackendCanPlay())
            playPendingSound();
    });
    soundCheck_->start();
}

void TFormTail::playPendingSound()
{
    try {
        QMediaPlayer* player = mediaPlayer();
        player->stop();
        player->setSource(QUrl::fromLocalFile(pendingSound_));
        player->play();
    } catch (...) {
        // A sound that cannot play is dropped without a message.
    }
}
