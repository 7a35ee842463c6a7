/*
 * Drives the tail window by hand, with the clock and the sound player replaced by members of the
 * fixture and the timer handler called directly. A test writes a file, follows it and starts; from
 * then on a tick moves the clock by one second, runs the handler and handles window messages until
 * the read is applied. The file has to be followed before the start, which takes its settings and
 * its size from the manager.
 */
#include "TailPassFixture.h"

#include "support/X95System.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace lupextest {

TailPassFixture::TailPassFixture(bool threaded)
{
    param.Rec.UseThread = threaded;
    // Captures the fixture and not the value, so a test that changes now moves the window's clock
    // at once.
    w.TailPass().Now = [this] { return now; };
    w.TailPass().PlaySound = [this](const QString& file) { sounds << file; };
}

void TailPassFixture::follow(const QString& path, int refreshRate, bool autoTimer)
{
    TDefTailFile& def = *manager.List.Def;
    def.ApplyDefaults();
    def.SetRefreshRate(refreshRate);
    def.SetAutotimer(autoTimer);
    manager.SetFileName(path);
}

void TailPassFixture::startOn(const QByteArray& content, int refreshRate, bool autoTimer)
{
    write("app.log", content);
    follow(path("app.log"), refreshRate, autoTimer);
    start();
}

void TailPassFixture::start()
{
    const TBaseTailFile& settings = *manager.GetSettings();
    w.FTailStatus = tsStart;
    w.FLastSoundTime = now;
    w.FLastChangeTime = now;
    w.FClearRequested = false;
    w.FCountdown = 0;
    w.FRefreshPeriod = settings.GetRefreshRate();
    // With new lines only, the current size is where new lines begin, so what the file already
    // holds stays hidden.
    w.FNewLinesStart = settings.GetNewlineOnly() ? GetFileSize64(manager.GetResolvedFileName()) : 0;
    w.Timer1Timer();
    waitIdle();
}

void TailPassFixture::tick()
{
    now += std::chrono::seconds(1);
    w.Timer1Timer();
    waitIdle();
}

void TailPassFixture::readNow()
{
    // A countdown of 1 runs out in the next tick, which then reads.
    w.FCountdown = 1;
    tick();
}

bool TailPassFixture::waitIdle(int milliseconds)
{
    return QTest::qWaitFor([this] { return !w.FBusy; }, milliseconds);
}

bool TailPassFixture::waitForMails(int milliseconds)
{
    const bool sent = QTest::qWaitFor([this] { return w.TailPass().MailsPending() == 0; }, milliseconds);
    QCoreApplication::processEvents(); // the last outcome, posted before the sender went idle
    return sent;
}

void TailPassFixture::append(const QString& name, const QByteArray& bytes) const
{
    QFile f(home.file(name));
    if (!f.open(QIODevice::Append))
        throw std::runtime_error("cannot append");
    f.write(bytes);
}

QString TailPassFixture::state() const
{
    return w.RzStatusPanesSTATE->text();
}

QString TailPassFixture::info() const
{
    return w.RzStatusPaneINFO->text();
}

QStringList TailPassFixture::alertLines() const
{
    const QString text = alerts.MemoAlert->toPlainText();
    // Splitting an empty text would give one empty string, and a test counting alerts would see 1
    // instead of 0.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

MailingLog::MailingLog(bool threaded) : TailPassFixture(threaded)
{
    write("app.log", "start\n");
    follow(path("app.log"));
    w.CheckBoxAlert->setChecked(true);
    w.RzComboBoxAlarm->setEditText("err");
    alerts.hide();
    param.Rec.SendAlertEmail = true;
    param.Rec.SmtpServer = "127.0.0.1";
    param.Rec.SmtpFrom = "Lupex <lupex@example.org>";
    param.Rec.AlertEmail = "ops@example.org,night@example.org";
}

} // namespace lupextest
