#pragma once
// A main window ready to tail one file: global parameters, an entry list, the alerts window, a clock and a
// sound player that the test drives. The start does what the tail status switch does before its first
// tick; every tick is run by calling the timer handler.
#include "common/TestUtil.h"
#include "model/uList.h"
#include "tailwindow/TailPass.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTailAlerts.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <chrono>

namespace lupextest {

// Puts a value into a pointer for the object's life, then gives the old value back.
template <class T> class Replaced {
public:
    Replaced(T*& slot, T* value) : slot_(slot), old_(slot) { slot_ = value; }
    ~Replaced() { slot_ = old_; }
    Replaced(const Replaced&) = delete;
    Replaced& operator=(const Replaced&) = delete;

private:
    T*& slot_;
    T* old_;
};

class TailPassFixture {
public:
    using Clock = TFormTail::Clock;

    explicit TailPassFixture(bool threaded = false);

    TempHome home;
    TTailParam param;
    TTailFileManager manager;
    TFormAlerts alerts;
    TFormTail w;
    Clock::time_point now{std::chrono::hours(24 * 365)};
    QStringList sounds;

    // Follows the path with the defaults entry at the refresh rate.
    void follow(const QString& path, int refreshRate = 5, bool autoTimer = false);
    // Writes "app.log", follows it and starts.
    void startOn(const QByteArray& content, int refreshRate = 5, bool autoTimer = false);
    // The start's part of the tail status switch, then its tick; waits until the read is applied.
    void start();
    // One second later, one tick; waits until a read it started is applied.
    void tick();
    // Runs ticks until one reads.
    void readNow();
    // Handles window messages until the window is idle; false when it is still busy after the time.
    bool waitIdle(int milliseconds = 20000);
    // Handles window messages until every alert e-mail handed over was sent and its outcome shown; false when
    // some are still out after the time.
    bool waitForMails(int milliseconds = 20000);

    QString path(const QString& name) const { return home.file(name); }
    void write(const QString& name, const QByteArray& bytes) const { writeFile(home.file(name), bytes); }
    void append(const QString& name, const QByteArray& bytes) const;

    QString shown() const { return w.MemoTail->toPlainText(); }
    QString state() const;
    QString info() const;
    QStringList alertLines() const;

private:
    Replaced<TTailParam> tailParam_{TailParam, &param};
    Replaced<TFormAlerts> formAlerts_{FormAlerts, &alerts};
    Replaced<TTailFileManager> manager_{w.FManager, &manager};
};

// Follows "app.log" (one line "start") with the alert switch on, the alarm "err" and the alert e-mail on.
struct MailingLog : TailPassFixture {
    explicit MailingLog(bool threaded);
};

} // namespace lupextest
