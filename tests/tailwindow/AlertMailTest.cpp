// The alert e-mail against a real SMTP server (aiosmtpd on 127.0.0.1), from SendAlertMail and from the tail
// pass on the window thread and on a worker; a server that never answers fails within the bound.
#include "TailPassFixture.h"

#include "common/SmtpTestServers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using lupextest::MailingLog;
using lupextest::SilentServer;
using lupextest::SmtpRecorder;
using lupextest::TailPassFixture;

// The client of platform/SmtpClient on the test server's port; everything else as SendAlertMail set it.
TMailTransport toPort(int port, std::atomic<bool>* onWindowThread = nullptr)
{
    // The server comes in by value so that its port can be replaced without touching the caller's
    // settings. The flag is held by pointer and must live until the last e-mail has gone through
    // this transport.
    return [port, onWindowThread](SmtpServer server, const SmtpMail& mail) {
        // Written during the call itself, so it tells which thread really does the sending, not
        // which one asked for it.
        if (onWindowThread)
            *onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        server.port = port;
        return sendSmtpMail(server, mail);
    };
}

TAlertMailValues mailValues(const QString& login = {}, const QString& password = {})
{
    TAlertMailValues v;
    v.SmtpServer = "127.0.0.1";
    v.SmtpLogin = login;
    v.SmtpPassword = password;
    // The display name belongs to the header only; the envelope sender checked below is the bare
    // address.
    v.SmtpFrom = "Lupex <lupex@example.org>";
    // One setting holds both recipients, and each must become its own RCPT TO.
    v.AlertEmail = "ops@example.org,night@example.org";
    return v;
}

// Takes the recorder's JSON record of one message and checks envelope, subject, charset and body
// against the values from mailValues.
void expectAlertMail(const QJsonObject& r, const QString& file, const QString& alarm, const QString& line)
{
    EXPECT_EQ(r["subject"].toString(), "[LUPEX] ALERT - File:" + file);
    EXPECT_EQ(r["mail_from"].toString(), "lupex@example.org");
    EXPECT_EQ(r["rcpt_tos"].toArray().toVariantList(),
              QVariantList({"ops@example.org", "night@example.org"}));
    EXPECT_EQ(r["charset"].toString(), "utf-8");
    // The time is matched by shape, since its value changes with each run: some date text, then
    // hours, minutes and seconds, then an optional rest such as a day half. File, alarm and line
    // are escaped because "err|fail" would otherwise be read as two alternatives.
    const QRegularExpression body(
        "^FILE=\\[" + QRegularExpression::escape(file) +
        "\\]\r\n\r\nTIME=\\[[^\\]\r\n]+ \\d{1,2}:\\d{2}:\\d{2}[^\\]\r\n]*\\]\r\nTEXT=\\[" +
        QRegularExpression::escape(alarm) + "\\]\r\n\r\nLINE=\\[" + QRegularExpression::escape(line) +
        "\\]\r\n$");
    EXPECT_TRUE(body.match(r["body"].toString()).hasMatch()) << r["body"].toString().toStdString();
}

struct MailCase {
    const char* what;
    QStringList serverOptions;
    QString login, password;
    QString authenticatedAs; // empty: no AUTH
};

TEST(AlertMail, ReachesARealServer)
{
    // Login data is used only if the server offers a method the client knows; in the third case
    // the e-mail still goes out, without AUTH. The last case has the client fall back to HELO
    // after a refused EHLO.
    const std::vector<MailCase> cases = {
        {"without login", {}, {}, {}, {}},
        {"AUTH LOGIN", {"--login", "watch:s3cret"}, "watch", "s3cret", "watch"},
        {"login set, server without LOGIN",
         {"--login", "watch:s3cret", "--exclude-login"},
         "watch",
         "s3cret",
         {}},
        {"HELO when EHLO is refused", {"--refuse-ehlo"}, {}, {}, {}},
    };
    for (const MailCase& c : cases) {
        // A new server for each case starts its count at zero, so one received message belongs to
        // this case alone.
        SmtpRecorder recorder(c.serverOptions);
        // The é is spelled as its two UTF-8 bytes, so the name does not depend on the encoding of
        // the source; subject and body must both carry it intact.
        const QString file = QString::fromUtf8("/var/log/caf\xc3\xa9.log");
        ASSERT_NO_THROW(SendAlertMail(mailValues(c.login, c.password), file, "err|fail", "err disk full",
                                      toPort(recorder.port())))
            << c.what;
        ASSERT_EQ(recorder.received(), 1) << c.what;
        const QJsonObject r = recorder.record();
        expectAlertMail(r, file, "err|fail", "err disk full");
        if (c.authenticatedAs.isEmpty())
            EXPECT_TRUE(r["login"].isNull()) << c.what;
        else
            EXPECT_EQ(r["login"].toString(), c.authenticatedAs) << c.what;
    }
}

TEST(AlertMail, FileNameWithALineBreakCannotAddHeaders)
{
    SmtpRecorder recorder;
    const QString file = "/var/log/odd\r\nBcc: evil@example.org.log";
    SendAlertMail(mailValues(), file, "err", "err 1", toPort(recorder.port()));
    ASSERT_EQ(recorder.received(), 1);
    const QJsonObject r = recorder.record();
    // The line break is dropped and the rest kept, so "odd" and "Bcc:" run together on one header
    // line.
    EXPECT_EQ(r["subject"].toString(), "[LUPEX] ALERT - File:/var/log/oddBcc: evil@example.org.log");
    EXPECT_EQ(r["rcpt_tos"].toArray().size(), 2);
    // Looks at the whole message as it was received, body included, where no line may begin with
    // this header name.
    EXPECT_FALSE(r["raw"].toString().contains("\nBcc:"));
}

TEST(AlertMail, RefusedLoginRaisesTheServersAnswer)
{
    SmtpRecorder recorder({"--login", "watch:s3cret"});
    try {
        SendAlertMail(mailValues("watch", "wrong"), "/var/log/app.log", "err", "err 1",
                      toPort(recorder.port()));
        FAIL() << "no error";
    } catch (const EAlertMail& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
    // An error at login must end the session before any message is handed over.
    EXPECT_EQ(recorder.received(), 0);
}

TEST(AlertMail, ServerThatNeverAnswersFailsWithinTheBound)
{
    SilentServer silent(true); // accepts and greets, then says nothing more
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(SendAlertMail(mailValues(), "/var/log/app.log", "err", "err 1", toPort(silent.port())),
                 EAlertMail);
    // The limit lies about 10 s above the reply timeout. The call blocks this thread for the wait,
    // so the test takes about that long.
    EXPECT_LT(clock.elapsed(), 40000) << "about 30 s for the reply";
}

// --- From the tail pass ---

void mailedByThePass(bool threaded)
{
    // The server is declared before the window so that it outlives it; the transport set below
    // talks to its port.
    SmtpRecorder recorder;
    MailingLog f(threaded);
    // Starts as true, so a transport that is never called fails the check below as well.
    std::atomic<bool> onWindowThread{true};
    // Must be set before start, because the first read already finds the alert line.
    f.w.TailPass().MailTransport = toPort(recorder.port(), &onWindowThread);
    f.append("app.log", "err disk full\n");
    f.start();
    ASSERT_TRUE(f.waitForMails());
    EXPECT_EQ(f.info(), "Lines read = 2 - Lines filtered = 0") << "an e-mail sent shows nothing";
    EXPECT_FALSE(onWindowThread) << "the e-mail never holds the window thread";
    ASSERT_EQ(recorder.received(), 1);
    expectAlertMail(recorder.record(), f.path("app.log"), "err", "err disk full");
    f.readNow();
    // Waits again so that a wrongly repeated e-mail would have arrived before the count is taken.
    ASSERT_TRUE(f.waitForMails());
    EXPECT_EQ(recorder.received(), 1) << "the same line is not mailed again";
}

TEST(AlertMailPass, TextAlertIsMailedOffTheWindowThread)
{
    mailedByThePass(false);
}

TEST(AlertMailPassThreaded, TextAlertIsMailedByTheWorker)
{
    mailedByThePass(true);
}

TEST(AlertMailPass, RefusalReachesTheInfoPaneAndTailingGoesOn)
{
    struct Case {
        QStringList serverOptions;
        QString login, password;
        QString info;
    };
    // In the second case just one of two recipients is refused, yet the whole e-mail fails:
    // nothing is delivered to the other one either. The server's own words reach the info pane
    // behind the name of the failed step.
    const std::vector<Case> cases = {
        {{"--login", "watch:s3cret"},
         "watch",
         "wrong",
         "Exception : AUTH refused: 535 5.7.8 Authentication "
         "credentials invalid"},
        {{"--refuse-rcpt", "night@example.org"},
         {},
         {},
         "Exception : RCPT TO refused: 550 5.1.1 <night@example.org>: Recipient address rejected"},
    };
    for (const Case& c : cases) {
        SmtpRecorder recorder(c.serverOptions);
        MailingLog f(false);
        f.param.Rec.SmtpLogin = c.login;
        f.param.Rec.SmtpPassword = c.password;
        f.w.TailPass().MailTransport = toPort(recorder.port());
        f.append("app.log", "err 1\n");
        f.start();
        ASSERT_TRUE(f.waitForMails());
        EXPECT_EQ(f.info(), c.info);
        // The line counts as alerted although its e-mail failed, and the pass has gone back to
        // waiting for the next read.
        EXPECT_EQ(f.w.FLastAlertLine, "err 1");
        EXPECT_EQ(f.state(), "Waiting (5s)");
        EXPECT_FALSE(f.w.FBusy);
        EXPECT_EQ(recorder.received(), 0);
    }
}

TEST(AlertMailPass, EmptySenderIsMailedWithTheNullReversePath)
{
    SmtpRecorder recorder;
    MailingLog f(false);
    f.param.Rec.SmtpFrom.clear();
    f.w.TailPass().MailTransport = toPort(recorder.port());
    f.append("app.log", "err 1\n");
    f.start();
    ASSERT_TRUE(f.waitForMails());
    EXPECT_EQ(f.info(), "Lines read = 2 - Lines filtered = 0");
    ASSERT_EQ(recorder.received(), 1);
    EXPECT_EQ(recorder.record()["mail_from"].toString(), "<>");
    // The first two words are compared, so parameters the client may add after the address do not
    // matter.
    EXPECT_EQ(recorder.commands().filter("MAIL FROM:").value(0).section(' ', 0, 1), "MAIL FROM:<>");
}

// --- The sender's queue ---

TEST(AlertMailOutcomeText, NamesTheErrorAndTheDropped)
{
    const QString dropped = " older alert e-mails dropped unsent: more than 20 were waiting";
    // Without an error and without drops the text is empty, which leaves the info pane as it was.
    // Drops after a success need a sentence of their own, and after an error they are appended to
    // it; one drop takes the singular.
    const std::vector<std::pair<TAlertMailOutcome, QString>> cases = {
        {{{}, 0}, ""},
        {{"RCPT TO refused: 550 no", 0}, "Exception : RCPT TO refused: 550 no"},
        {{{}, 1}, "Alert e-mail sent - 1 older alert e-mail dropped unsent: more than 20 were waiting"},
        {{"timed out", 7}, "Exception : timed out - 7" + dropped},
    };
    for (const auto& [outcome, text] : cases)
        EXPECT_EQ(AlertMailOutcomeText(outcome), text) << text.toStdString();
}

// A transport that holds the first e-mail until released and notes the alert line of each.
class HeldTransport {
public:
    // The returned function keeps a pointer to this object, which must therefore outlive the
    // sender that uses it.
    TMailTransport transport()
    {
        return [this](const SmtpServer&, const SmtpMail& mail) {
            std::unique_lock lock(mutex_);
            // The body ends with the bracket that closes LINE=[, so taking off one character
            // leaves just the line, such as "err 1".
            lines_.push_back(mail.body.section("LINE=[", 1).chopped(1));
            // Waiting gives up the mutex, so lines and release can get in meanwhile. The release
            // is permanent: later e-mails pass here without a stop.
            changed_.wait(lock, [this] { return released_; });
            // Every second e-mail succeeds. The first finds one line noted and fails with "refused
            // err 1", the second finds two and is accepted.
            return SmtpResult{lines_.size() % 2 == 0, "refused " + lines_.back()};
        };
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    QStringList lines()
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    QStringList lines_;
};

TEST(AlertMailSenderThreaded, KeepsTheNewestTwentyWaitingAndNamesTheDroppedInTheNextOutcome)
{
    // Held, mutex and outcomes are declared before the sender, so they still exist while it shuts
    // down.
    HeldTransport held;
    std::mutex mutex;
    std::vector<TAlertMailOutcome> outcomes;
    TAlertMailSender sender([&](const TAlertMailOutcome& outcome) {
        // The outcome can arrive on another thread than the test's, so the list is locked on both
        // sides.
        const std::lock_guard lock(mutex);
        outcomes.push_back(outcome);
    });
    const auto request = [&](int n) {
        return TAlertMailRequest{mailValues(), "/var/log/app.log", "err", "err " + QString::number(n),
                                 held.transport()};
    };
    sender.Send(request(1));
    // The first e-mail must have left the queue before more are sent; otherwise it would count as
    // waiting and be dropped as the oldest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.lines().size() == 1; }, 20000)) << "the first one is out";
    // Adds 24 requests behind the held one. Twenty may wait, so numbers 2 to 5 are pushed out and
    // 6 to 25 stay.
    for (int n = 2; n <= 25; ++n)
        sender.Send(request(n));
    // The e-mail being sent counts as pending too, next to the waiting ones.
    EXPECT_EQ(sender.Pending(), 1 + TAlertMailSender::kMaxWaiting);
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender.Pending() == 0; }, 20000));

    QStringList expected{"err 1"};
    for (int n = 6; n <= 25; ++n)
        expected << "err " + QString::number(n);
    EXPECT_EQ(held.lines(), expected) << "the oldest waiting ones were dropped";
    const std::lock_guard lock(mutex);
    // One held e-mail and twenty waiting ones give 21 outcomes; a dropped one gets none of its
    // own.
    ASSERT_EQ(outcomes.size(), 21u);
    EXPECT_EQ(outcomes[0].Error, "refused err 1");
    // All four drops happened while the first e-mail was held, so its outcome names them, and the
    // count starts again from zero for the next.
    EXPECT_EQ(outcomes[0].Dropped, 4);
    EXPECT_TRUE(outcomes[1].Error.isEmpty());
    for (std::size_t i = 1; i < outcomes.size(); ++i)
        EXPECT_EQ(outcomes[i].Dropped, 0);
}

} // namespace
