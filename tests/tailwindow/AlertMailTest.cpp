// The alert e-mail against a real SMTP server (aiosmtpd on 127.0.0.1), from SendAlertMail and from the tail
// pass on the window thread and on a worker; a server that never answers fails within the bound.
#include "TailPassFixture.h"

#include "common/SmtpTestServers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using lupextest::MailingLog;
using lupextest::SilentServer;
using lupextest::SmtpRecorder;
using lupextest::TailPassFixture;

// The client of platform/SmtpClient on the test server's port; everything else as SendAlertMail set it.
TMailTransport toPort(int port, std::atomic<bool>* onWindowThread = nullptr)
{
    return [port, onWindowThread](SmtpServer server, const SmtpMail& mail) {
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
    v.SmtpFrom = "Lupex <lupex@example.org>";
    v.AlertEmail = "ops@example.org,night@example.org";
    return v;
}

void expectAlertMail(const QJsonObject& r, const QString& file, const QString& alarm, const QString& line)
{
    EXPECT_EQ(r["subject"].toString(), "[LUPEX] ALERT - File:" + file);
    EXPECT_EQ(r["mail_from"].toString(), "lupex@example.org");
    EXPECT_EQ(r["rcpt_tos"].toArray().toVariantList(),
              QVariantList({"ops@example.org", "night@example.org"}));
    EXPECT_EQ(r["charset"].toString(), "utf-8");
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
        SmtpRecorder recorder(c.serverOptions);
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
    EXPECT_EQ(r["subject"].toString(), "[LUPEX] ALERT - File:/var/log/oddBcc: evil@example.org.log");
    EXPECT_EQ(r["rcpt_tos"].toArray().size(), 2);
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
    EXPECT_EQ(recorder.received(), 0);
}

TEST(AlertMail, ServerThatNeverAnswersFailsWithinTheBound)
{
    SilentServer silent(true); // accepts and greets, then says nothing more
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(SendAlertMail(mailValues(), "/var/log/app.log", "err", "err 1", toPort(silent.port())),
                 EAlertMail);
    EXPECT_LT(clock.elapsed(), 40000) << "about 30 s for the reply";
}

// --- From the tail pass ---

void mailedByThePass(bool threaded)
{
    SmtpRecorder recorder;
    MailingLog f(threaded);
    std::atomic<bool> onWindowThread{true};
    f.w.TailPass().MailTransport = toPort(recorder.port(), &onWindowThread);
    f.append("app.log", "err disk full\n");
    f.start();
    ASSERT_TRUE(f.waitForMails());
    EXPECT_EQ(f.info(), "Lines read = 2 - Lines filtered = 0") << "an e-mail sent shows nothing";
    EXPECT_FALSE(onWindowThread) << "the e-mail never holds the window thread";
    ASSERT_EQ(recorder.received(), 1);
    expectAlertMail(recorder.record(), f.path("app.log"), "err", "err disk full");
    f.readNow();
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

TEST(AlertMailPass, RefusedMailShowsExceptionAndTailingGoesOn)
{
    SmtpRecorder recorder({"--login", "watch:s3cret"});
    MailingLog f(false);
    f.param.Rec.SmtpLogin = "watch";
    f.param.Rec.SmtpPassword = "wrong";
    f.w.TailPass().MailTransport = toPort(recorder.port());
    f.append("app.log", "err 1\n");
    f.start();
    ASSERT_TRUE(f.waitForMails());
    EXPECT_TRUE(f.info().startsWith("Exception : AUTH refused: 535 ")) << f.info().toStdString();
    EXPECT_EQ(f.w.FLastAlertLine, "err 1");
    EXPECT_EQ(f.state(), "Waiting (5s)");
    EXPECT_FALSE(f.w.FBusy);
}

} // namespace
