// The window's display routines: field histories, text-area colour, scroll indicator, alarm indicator.
#include "tailwindow/fTail.h"

#include "tailwindow/WindowControls.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>

namespace {

std::uint64_t screenColorCount()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int bits = screen ? screen->depth() : 32;
    return bits >= 64 ? ~std::uint64_t(0) : std::uint64_t(1) << bits;
}

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

bool AlarmIndicatorShown(bool alertOn, const QString& alarm, const TAlarmIndicatorSettings& s)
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

QColor MemoColor(std::uint64_t screenColors, TTailStatus status, bool filterOn)
{
    if (screenColors < 1000)
        return {255, 255, 255};
    if (status == tsStop)
        return {255, 240, 240};
    if (filterOn)
        return {240, 240, 255};
    return {240, 255, 240};
}

int MemoVisibleLines(const TTailMemo& memo)
{
    return memo.VisibleLines();
}

void TFormTail::AddComboHistory(TSortedComboBox* combo)
{
    const QString text = combo->currentText();
    if (text.isEmpty() || combo->Items().contains(text, Qt::CaseSensitive))
        return;
    combo->AddSorted(text);
}

bool TFormTail::IsMemoAtBottom() const
{
    if (MemoTail->FirstVisibleLine() + MemoVisibleLines(*MemoTail) - 1 >= MemoTail->LineCount())
        return true;
    // The view stops with the last line at its bottom: at the end of its range it shows the end.
    const QScrollBar* bar = MemoTail->verticalScrollBar();
    return MemoTail->isVisible() && bar->value() >= bar->maximum();
}

void TFormTail::ShowScrollIndicator(bool atBottom)
{
    ImageBottom->setVisible(atBottom);
    ImageMiddle->setVisible(!atBottom);
}

void TFormTail::UpdateMemoColor()
{
    QPalette palette = MemoTail->palette();
    palette.setColor(QPalette::Base, MemoColor(screenColorCount(), FTailStatus, CheckBoxFilter->isChecked()));
    MemoTail->setPalette(palette);
}

void TFormTail::SetAlarmSettingsSource(std::function<TAlarmIndicatorSettings()> source)
{
    alarmSettings_ = std::move(source);
}

void TFormTail::UpdateAlarmIndicator()
{
    const TAlarmIndicatorSettings settings = alarmSettings_ ? alarmSettings_() : TAlarmIndicatorSettings{};
    ImageAlarm->setVisible(
        AlarmIndicatorShown(CheckBoxAlert->isChecked(), RzComboBoxAlarm->currentText(), settings));
}
