// The panel's test e-mail against real peers on 127.0.0.1; it runs on its own thread.
#include "dialogs/fTailParam.h"

#include "common/SmtpTestServers.h"
#include "common/TestUtil.h"
#include "dialogs/ModalAnswer.h"
#include "model/uParam.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using lupextest::ModalAnswer;

// Holds what the message box showed. The time stays at -1 when no box came up.
struct Outcome {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qint64 shownAfterMs = -1;
};

// The record is filled with "stored" values that differ from those typed later, so a mail built
// from the record instead of the edits would be recognised.
class ParamTestMailThreaded : public ::testing::Test {
protected:
    void SetUp() override
    {
        param.Rec.UseThread = true;
        // Names under .invalid are reserved and do not resolve, so using the stored server by
        // mistake ends in an error.
        param.Rec.SmtpServer = "stored.invalid";
        param.Rec.SmtpLogin = "stored";
        param.Rec.SmtpPassword = "stored password";
        param.Rec.SmtpFrom = "stored@example.org";
        param.Rec.AlertEmail = "stored-rcpt@example.org";
        panel.TailParam = &param;
        panel.show();
    }

    // Fills the edits as a user would. The port goes into TestMailServer, because the server edit
    // takes a host only. Without a login argument both credentials are emptied.
    void typeSmtp(const QString& server, int port, const QString& login = {}, const QString& password = {})
    {
        panel.Edit_SMTPServer->setText(server);
        panel.Edit_SMTPLogin->setText(login);
        panel.Edit_SMTPPassword->setText(password);
        panel.Edit_SMTPFrom->setText("Lupex <lupex@example.org>");
        // One bare address and one with a display name, to check how the list is split.
        panel.EditAlerteMAIL->setText("ops@example.org, Night <night@example.org>");
        panel.TestMailServer.port = port;
    }

    // Clicks the test button and waits for the outcome's message box, which it closes.
    Outcome sendAndWait(int waitMs = 20000)
    {
        // Filled by the lambda below while the event loop runs inside wait(), so it must be
        // declared before answer.
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        ModalAnswer<QMessageBox> answer(
            [&](QMessageBox* box) {
                outcome = {box->text(), box->icon(), clock.elapsed()};
                box->button(QMessageBox::Ok)->click();
            },
            waitMs);
        // The spy is connected before the click, so even a very quick outcome is not missed.
        QSignalSpy finished(&panel, &TFormParam::testMailFinished);
        panel.SpeedButtonTestMAIL->click();
        // Taken as soon as the click returns. Compared with shownAfterMs, it tells whether the
        // click itself waited for the network.
        clickReturnedAfterMs = clock.elapsed();
        // Read before the event loop runs again, so the handling of the result cannot have enabled
        // the button yet.
        buttonEnabledWhileRunning = panel.SpeedButtonTestMAIL->isEnabled();
        // wait() runs the event loop, in which the box appears and is answered.
        EXPECT_TRUE(finished.wait(waitMs));
        EXPECT_TRUE(answer.answered());
        EXPECT_TRUE(panel.SpeedButtonTestMAIL->isEnabled());
        return outcome;
    }

    TTailParam param;
    TFormParam panel;
    qint64 clickReturnedAfterMs = -1;
    // Starts as true, so that a test expecting false fails if sendAndWait was not run.
    bool buttonEnabledWhileRunning = true;
};

TEST_F(ParamTestMailThreaded, ArrivesWithTheValuesAsTypedAndIsReported)
{
    lupextest::SmtpRecorder recorder({"--login", "alice:s3cret"});
    typeSmtp("127.0.0.1", recorder.port(), "alice", "s3cret");
    // A copy of the record, because param itself is what the test mail might change.
    const TailParamRec before = param.Rec;

    const Outcome outcome = sendAndWait();
    EXPECT_FALSE(buttonEnabledWhileRunning);
    EXPECT_EQ(outcome.text, "eMail is sent. Look for it !");
    EXPECT_EQ(outcome.icon, QMessageBox::Information);
    // Fatal, as there is nothing to read from the record when no mail arrived.
    ASSERT_EQ(recorder.received(), 1);
    const QJsonObject r = recorder.record();
    EXPECT_EQ(r["subject"].toString(), "[LUPEX] Test mail");
    EXPECT_EQ(r["body"].toString(), "This is a test eMAIL.\r\n");
    // The envelope holds the bare address; the display name typed in front of it is left out.
    EXPECT_EQ(r["mail_from"].toString(), "lupex@example.org");
    // The typed text has become two recipients, and the display name of the second is gone.
    EXPECT_EQ(r["rcpt_tos"].toArray().toVariantList(),
              QVariantList({"ops@example.org", "night@example.org"}));
    EXPECT_EQ(r["login"].toString(), "alice");
    EXPECT_EQ(param.Rec.SmtpServer, before.SmtpServer); // the test changes no parameter
    EXPECT_EQ(param.Rec.SmtpPassword, before.SmtpPassword);
}

TEST_F(ParamTestMailThreaded, RefusedLoginShowsTheServersReply)
{
    lupextest::SmtpRecorder recorder({"--login", "alice:s3cret"});
    typeSmtp("127.0.0.1", recorder.port(), "alice", "wrong");
    const Outcome outcome = sendAndWait();
    EXPECT_EQ(outcome.icon, QMessageBox::Critical);
    // 535 is the SMTP reply code for refused credentials, so the text comes from the server and
    // not from a general message.
    EXPECT_TRUE(outcome.text.contains("535")) << outcome.text.toStdString();
    // The password as typed must not turn up in the message.
    EXPECT_FALSE(outcome.text.contains("wrong"));
    EXPECT_EQ(recorder.received(), 0);
}

TEST_F(ParamTestMailThreaded, ServerThatNeverAnswersIsReportedWithinTheBound)
{
    lupextest::SilentServer silent(true);
    typeSmtp("127.0.0.1", silent.port());
    // Shortened so that the test ends quickly. Both waits are set, because they are separate
    // limits.
    panel.TestMailServer.connectTimeout = 1000ms;
    panel.TestMailServer.replyTimeout = 1000ms;
    const Outcome outcome = sendAndWait();
    EXPECT_LT(clickReturnedAfterMs, 500); // the window thread does not wait on the network
    EXPECT_FALSE(buttonEnabledWhileRunning);
    EXPECT_EQ(outcome.icon, QMessageBox::Critical);
    EXPECT_FALSE(outcome.text.isEmpty());
    // 1000 ms for the time limit plus 2000 ms for starting the thread and for slow machines.
    EXPECT_LT(outcome.shownAfterMs, 1000 + 2000);
}

// The rules of the alert e-mail hold for the test e-mail: the panel runs the same client.
TEST_F(ParamTestMailThreaded, SameRulesAsTheAlertMail)
{
    // The text is compared as a prefix, so a case can leave out details that follow it. overTls is
    // only looked at for cases that deliver.
    struct Case {
        const char* what;
        QStringList serverOptions;
        QString server, login, from;
        QString text; // the message box's text
        bool overTls;
    };
    const QString sent = "eMail is sent. Look for it !";
    const std::vector<Case> cases = {
        {"empty sender", {}, "127.0.0.1", {}, {}, sent, false},
        {"self-signed STARTTLS without login",
         {"--starttls"},
         "127.0.0.1",
         {},
         "lupex@example.org",
         sent,
         true},
        {"self-signed STARTTLS with login",
         {"--starttls", "--login", "alice:s3cret"},
         "127.0.0.1",
         "alice",
         "lupex@example.org",
         "The SMTP server offers STARTTLS, but its certificate could not be verified",
         false},
        {"refused recipient",
         {"--refuse-rcpt", "night@example.org"},
         "127.0.0.1",
         {},
         "lupex@example.org",
         "RCPT TO refused: 550 5.1.1 <night@example.org>: Recipient address rejected",
         false},
        {"port in the server field",
         {},
         "127.0.0.1:25",
         {},
         "lupex@example.org",
         "SMTP server must be a host name or an address",
         false},
    };
    for (const Case& c : cases) {
        lupextest::SmtpRecorder recorder(c.serverOptions);
        // The password goes along only when a login is given, so cases without one leave both
        // edits empty.
        typeSmtp(c.server, recorder.port(), c.login, c.login.isEmpty() ? QString() : "s3cret");
        // Replaces the sender that typeSmtp has just filled in, so it has to come after that call.
        panel.Edit_SMTPFrom->setText(c.from);
        const Outcome outcome = sendAndWait();
        EXPECT_TRUE(outcome.text.startsWith(c.text)) << c.what << ": " << outcome.text.toStdString();
        // Whether the case should deliver is derived from its text, which keeps the table free of
        // one more column.
        const bool delivered = c.text == sent;
        EXPECT_EQ(outcome.icon, delivered ? QMessageBox::Information : QMessageBox::Critical) << c.what;
        ASSERT_EQ(recorder.received(), delivered ? 1 : 0) << c.what;
        // No case may log in. The one that matters has a login but a certificate that cannot be
        // verified: the client has to give up before it sends the credentials.
        EXPECT_TRUE(recorder.commands().filter("AUTH").isEmpty()) << c.what;
        if (!delivered)
            continue;
        EXPECT_EQ(recorder.record()["tls"].toBool(), c.overTls) << c.what;
        // An empty sender is still sent, as the null address, which the recorder reports as "<>".
        EXPECT_EQ(recorder.record()["mail_from"].toString(), c.from.isEmpty() ? "<>" : c.from) << c.what;
    }
}

TEST_F(ParamTestMailThreaded, EmptyServerShowsTheClientsError)
{
    typeSmtp("", 25);
    const Outcome outcome = sendAndWait();
    EXPECT_EQ(outcome.icon, QMessageBox::Critical);
    EXPECT_TRUE(outcome.text.contains("No SMTP server")) << outcome.text.toStdString();
}

TEST_F(ParamTestMailThreaded, PanelFreedWhileTheMailRunsWaitsOnlyForTheBound)
{
    lupextest::SilentServer silent(false);
    // On the heap, so that it can be destroyed while its mail is still under way.
    auto* running = new TFormParam;
    running->TailParam = &param;
    running->show();
    running->Edit_SMTPServer->setText("127.0.0.1");
    running->Edit_SMTPFrom->setText("lupex@example.org");
    running->EditAlerteMAIL->setText("ops@example.org");
    running->TestMailServer.port = silent.port();
    running->TestMailServer.connectTimeout = 500ms;
    running->TestMailServer.replyTimeout = 500ms;
    running->SpeedButtonTestMAIL->click();
    // Started after the click, so only the destructor is measured.
    QElapsedTimer clock;
    clock.start();
    delete running;
    // The destructor may wait for the mail to end, which the limits set above bound at about 500
    // ms; the other 2000 ms are slack.
    EXPECT_LT(clock.elapsed(), 500 + 2000);
}

} // namespace
