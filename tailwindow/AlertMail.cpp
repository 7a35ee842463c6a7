#include "tailwindow/AlertMail.h"

#include "model/uParam.h"
#include "tailwindow/DateTimeText.h"

#include <utility>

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

QString SendAlertMailRequest(const TAlertMailRequest& request)
{
    try {
        SendAlertMail(request.Values, request.FileName, request.Alarm, request.Line, request.Transport);
        return {};
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        return text.isEmpty() ? QStringLiteral("the alert e-mail failed") : text;
    } catch (...) {
        return QStringLiteral("the alert e-mail failed");
    }
}

QString AlertMailOutcomeText(const TAlertMailOutcome& outcome)
{
    QString text = outcome.Error.isEmpty() ? QString() : QStringLiteral("Exception : ") + outcome.Error;
    if (outcome.Dropped == 0)
        return text;
    if (text.isEmpty())
        text = QStringLiteral("Alert e-mail sent");
    return text + QStringLiteral(" - ") + QString::number(outcome.Dropped) +
           (outcome.Dropped == 1 ? QStringLiteral(" older alert e-mail")
                                 : QStringLiteral(" older alert e-mails")) +
           QStringLiteral(" dropped unsent: more than %1 were waiting").arg(TAlertMailSender::kMaxWaiting);
}

TAlertMailSender::TAlertMailSender(Deliver deliver) : deliver_(std::move(deliver)) {}

TAlertMailSender::~TAlertMailSender()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TAlertMailSender::Send(TAlertMailRequest request)
{
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        if (int(waiting_.size()) >= kMaxWaiting) {
            waiting_.pop_front();
            ++dropped_;
        }
        waiting_.push_back(std::move(request));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

int TAlertMailSender::Pending() const
{
    const std::lock_guard lock(mutex_);
    return int(waiting_.size()) + (sending_ ? 1 : 0);
}

void TAlertMailSender::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            return;
        const TAlertMailRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        sending_ = true;
        lock.unlock();
        TAlertMailOutcome outcome{SendAlertMailRequest(request), 0};
        lock.lock();
        sending_ = false;
        outcome.Dropped = std::exchange(dropped_, 0);
        // Once stopping, nobody is left to tell.
        if (!stopping_ && deliver_)
            deliver_(outcome);
    }
}
