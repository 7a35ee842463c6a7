#pragma once
// The alert e-mail: built from the alert and sent in one SMTP exchange, and the sender that sends them one
// after the other on its own thread. Touches no window: the values are copied on the window thread.
#include "platform/SmtpClient.h"

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

struct TailParamRec;

// The SMTP values of the global parameters that the alert e-mail needs.
struct TAlertMailValues {
    QString SmtpServer;
    QString SmtpLogin;
    QString SmtpPassword;
    QString SmtpFrom;
    QString AlertEmail; // recipients separated by commas
};

TAlertMailValues AlertMailValues(const TailParamRec& params);

// One SMTP exchange; the client of platform/SmtpClient unless replaced.
using TMailTransport = std::function<SmtpResult(const SmtpServer&, const SmtpMail&)>;

// The alert e-mail of a text alert raised at the moment given.
SmtpMail BuildAlertMail(const TAlertMailValues& values, const QString& fileName, const QString& alarm,
                        const QString& line, const QDateTime& moment);

// A failed alert e-mail; what() is the failure's text (UTF-8).
class EAlertMail : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the alert e-mail and sends it to the server of the values on port 25, every wait bounded.
// Throws EAlertMail on any failure.
void SendAlertMail(const TAlertMailValues& values, const QString& fileName, const QString& alarm,
                   const QString& line, const TMailTransport& transport = sendSmtpMail);

// The e-mail of a text alert, with the SMTP values taken when the read began.
struct TAlertMailRequest {
    TAlertMailValues Values;
    QString FileName;
    QString Alarm;
    QString Line;
    TMailTransport Transport;
};

// Sends the e-mail; the failure's text, empty when it went out.
QString SendAlertMailRequest(const TAlertMailRequest& request);

// What became of one alert e-mail, with the e-mails dropped unsent since the last outcome.
struct TAlertMailOutcome {
    QString Error; // empty: sent
    int Dropped = 0;
};

// The information pane's text for an outcome; empty for an e-mail sent when none was dropped.
QString AlertMailOutcomeText(const TAlertMailOutcome& outcome);

// Sends alert e-mails one at a time on a thread of its own, started with the first e-mail; the one who hands
// them over never waits. While one is out, at most kMaxWaiting more wait; a new one then drops the oldest.
class TAlertMailSender {
public:
    static constexpr int kMaxWaiting = 20;
    // Called on the sender's thread with each outcome; must not wait on the one who hands the e-mails over.
    using Deliver = std::function<void(const TAlertMailOutcome&)>;

    explicit TAlertMailSender(Deliver deliver);
    // Waits for the e-mail being sent (its waits are bounded) and drops those still waiting.
    ~TAlertMailSender();
    TAlertMailSender(const TAlertMailSender&) = delete;
    TAlertMailSender& operator=(const TAlertMailSender&) = delete;

    void Send(TAlertMailRequest request);
    // E-mails handed over and not yet sent, the one being sent included.
    int Pending() const;

private:
    void run();

    const Deliver deliver_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TAlertMailRequest> waiting_;
    bool sending_ = false;
    bool stopping_ = false;
    int dropped_ = 0;
    std::thread thread_;
};
