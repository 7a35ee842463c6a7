#pragma once
// The alert e-mail: built from the alert and sent in one SMTP exchange. Touches no window, so it may run on
// any thread with values copied on the window thread.
#include "platform/SmtpClient.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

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
