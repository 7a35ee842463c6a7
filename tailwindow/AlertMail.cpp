/*
 * Turns a text alert into one e-mail and sends it. The SMTP values are copied out of the
 * parameters beforehand, the message is then composed with the current time, and a failed exchange
 * ends in an exception carrying the transport's error text.
 */
#include "tailwindow/AlertMail.h"

#include "model/uParam.h"
#include "tailwindow/DateTimeText.h"

TAlertMailValues AlertMailValues(const TailParamRec& params)
{
    return {params.SmtpServer, params.SmtpLogin, params.SmtpPassword, params.SmtpFrom, params.AlertEmail};
}

SmtpMail BuildAlertMail(const TAlertMailValues& values, const QString& fileName, const QString& alarm,
                        const QString& line, const QDateTime& moment)
{
    SmtpMail mail;
    mail.from = values.SmtpFrom;
    mail.recipients = values.AlertEmail;
    mail.subject = QStringLiteral("[LUPEX] ALERT - File:") + fileName;
    mail.body = QStringLiteral("FILE=[") + fileName + QStringLiteral("]\n\nTIME=[") +
                LongDateTimeText(moment) + QStringLiteral("]\nTEXT=[") + alarm +
                QStringLiteral("]\n\nLINE=[") + line + u']';
    return mail;
}

void SendAlertMail(const TAlertMailValues& values, const QString& fileName, const QString& alarm,
                   const QString& line, const TMailTransport& transport)
{
    SmtpServer server;
    server.host = values.SmtpServer;
    server.login = values.SmtpLogin;
    server.password = values.SmtpPassword;
    const SmtpMail mail = BuildAlertMail(values, fileName, alarm, line, QDateTime::currentDateTime());
    // An empty std::function would throw bad_function_call when invoked, so an empty transport
    // falls back to the built-in client.
    const SmtpResult result = transport ? transport(server, mail) : sendSmtpMail(server, mail);
    if (!result.ok)
        throw EAlertMail(result.error.toStdString());
}
