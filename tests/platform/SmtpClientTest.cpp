// The SMTP client against a real server: aiosmtpd on 127.0.0.1, run by tests/platform/smtp_recorder.py.
#include "platform/SmtpClient.h"

#include "common/SmtpTestServers.h"
#include "common/TestUtil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using lupextest::SilentServer;
using lupextest::SmtpRecorder;

// The mail most tests start from. It mixes a bare address with ones that carry a display name,
// lists two recipients in one string, and uses plain "\n" line ends, so that each conversion on
// the way out can be seen.
SmtpMail alertMail()
{
    SmtpMail mail;
    mail.from = "Lupex <lupex@example.org>";
    mail.recipients = "ops@example.org, Night Shift <night@example.org>";
    mail.subject = "[LUPEX] ALERT - File:/var/log/app.log";
    mail.body =
        "FILE=[/var/log/app.log]\n\nTIME=[Monday 1 January 2024 10:00:00]\nTEXT=[error]\n\nLINE=[an error]";
    return mail;
}

TEST(SmtpClient, DeliversTheMailWithItsEnvelopeHeadersAndUtf8Body)
{
    SmtpRecorder recorder;
    const SmtpResult result = sendSmtpMail(recorder.server(), alertMail());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(recorder.received(), 1);
    const QJsonObject r = recorder.record();
    // The envelope takes the bare address from between the angle brackets, while the From and To
    // headers checked below keep the display names.
    EXPECT_EQ(r["mail_from"].toString(), "lupex@example.org");
    EXPECT_EQ(r["rcpt_tos"].toArray().toVariantList(),
              QVariantList({"ops@example.org", "night@example.org"}));
    EXPECT_EQ(r["subject"].toString(), "[LUPEX] ALERT - File:/var/log/app.log");
    EXPECT_EQ(r["from"].toString(), "Lupex <lupex@example.org>");
    EXPECT_EQ(r["to"].toString(), "ops@example.org, Night Shift <night@example.org>");
    EXPECT_EQ(r["content_type"].toString(), "text/plain");
    EXPECT_EQ(r["charset"].toString(), "utf-8");
    // Each "\n" is sent as CRLF, as SMTP requires, and the last line gets the line end it lacked.
    EXPECT_EQ(r["body"].toString(), "FILE=[/var/log/app.log]\r\n\r\nTIME=[Monday 1 January 2024 10:00:00]\r\n"
                                    "TEXT=[error]\r\n\r\nLINE=[an error]\r\n");
    EXPECT_TRUE(r["extended_smtp"].toBool());
    // The recorder gives null for a session without authentication.
    EXPECT_TRUE(r["login"].isNull());
    EXPECT_FALSE(r["helo"].toString().isEmpty());
}

TEST(SmtpClient, KeepsLineBreaksOutOfHeadersAndCarriesAnyText)
{
    SmtpRecorder recorder;
    SmtpMail mail = alertMail();
    // Both line breaks are removed without a replacement, so "Bcc:" ends up inside the subject
    // text and cannot begin a header of its own. The accented letter must survive in the same
    // header.
    mail.subject =
        QString::fromUtf8("[LUPEX] ALERT - File:/var/log/caf\xc3\xa9\r\nBcc: evil@example.org\n.log");
    // A line holding only a dot would end the mail in SMTP, so it needs escaping on the wire and
    // has to arrive unchanged. The lone "\r" counts as a line break too: "..\rfin" arrives as two
    // lines.
    mail.body = QString::fromUtf8("premi\xc3\xa8re ligne\r\n.\r\n..\rfin");
    const SmtpResult result = sendSmtpMail(recorder.server(), mail);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QJsonObject r = recorder.record();
    EXPECT_EQ(r["subject"].toString(), QString::fromUtf8("[LUPEX] ALERT - File:/var/log/caf\xc3\xa9"
                                                         "Bcc: evil@example.org.log"));
    // Still the two recipients of alertMail: the address in the subject was not added.
    EXPECT_EQ(r["rcpt_tos"].toArray().size(), 2);
    EXPECT_FALSE(r["raw"].toString().contains("\nBcc:"));
    EXPECT_EQ(r["body"].toString(), QString::fromUtf8("premi\xc3\xa8re ligne\r\n.\r\n..\r\nfin\r\n"));
}

// One combination of what the server offers and what the client is given. The server options are
// arguments of the recorder, with the account written as login:password.
struct AuthCase {
    const char* name;
    QStringList serverOptions;
    QString login, password;
    bool delivered;
    QString recordedLogin; // empty: delivered without authentication
};

void PrintTo(const AuthCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmtpClientAuth : public ::testing::TestWithParam<AuthCase> {};

TEST_P(SmtpClientAuth, AuthenticatesWithLoginOnlyWhenOffered)
{
    const AuthCase& c = GetParam();
    SmtpRecorder recorder(c.serverOptions);
    const SmtpResult result = sendSmtpMail(recorder.server(c.login, c.password), alertMail());
    EXPECT_EQ(result.ok, c.delivered) << result.error.toStdString();
    // Error texts may be shown or logged, so the password must not appear in them.
    EXPECT_FALSE(result.error.contains("s3cret"));
    // 535 is the SMTP reply for rejected credentials; finding it shows that the server's own
    // answer is passed on.
    if (!c.delivered)
        EXPECT_TRUE(result.error.contains("535")) << result.error.toStdString(); // the server's reply
    // Stops the test here on a wrong count, as the code below reads the record of a delivered
    // mail.
    ASSERT_EQ(recorder.received(), c.delivered ? 1 : 0);
    if (c.delivered) {
        const QJsonValue login = recorder.record()["login"];
        if (c.recordedLogin.isEmpty())
            EXPECT_TRUE(login.isNull());
        else
            EXPECT_EQ(login.toString(), c.recordedLogin);
    }
}

// Only rejected credentials stop delivery; the client does not try again without them. With no
// login set, no authentication offered, or LOGIN missing from the offered methods, the mail goes
// out unauthenticated.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpClientAuth,
    ::testing::Values(
        AuthCase{"login offered", {"--login", "alice:s3cret"}, "alice", "s3cret", true, "alice"},
        AuthCase{"wrong password", {"--login", "alice:s3cret"}, "alice", "wrong", false, {}},
        AuthCase{"no login set", {"--login", "alice:s3cret"}, {}, {}, true, {}},
        AuthCase{"no auth offered", {}, "alice", "s3cret", true, {}},
        AuthCase{"auth without login",
                 {"--login", "alice:s3cret", "--exclude-login"},
                 "alice",
                 "s3cret",
                 true,
                 {}}));

// HELO brings no list of extensions, so the client cannot learn of authentication. The mail is
// delivered although a login was supplied.
TEST(SmtpClient, FallsBackToHeloWhenEhloIsRefused)
{
    SmtpRecorder recorder({"--refuse-ehlo"});
    const SmtpResult result = sendSmtpMail(recorder.server("alice", "s3cret"), alertMail());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(recorder.record()["extended_smtp"].toBool());
}

TEST(SmtpClient, EmptySenderIsTheNullReversePath)
{
    SmtpRecorder recorder;
    for (const QString& from : {QString(), QString("  "), QString("Lupex <>")}) {
        SmtpMail mail = alertMail();
        mail.from = from;
        const SmtpResult result = sendSmtpMail(recorder.server(), mail);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
    ASSERT_EQ(recorder.received(), 3);
    const QStringList mailCommands = recorder.commands().filter("MAIL");
    ASSERT_EQ(mailCommands.size(), 3);
    for (const QString& command : mailCommands)
        EXPECT_TRUE(command == "MAIL FROM:<>" || command.startsWith("MAIL FROM:<> "))
            << command.toStdString();
    const QJsonObject r = recorder.record(3);
    EXPECT_EQ(r["rcpt_tos"].toArray().size(), 2);
    EXPECT_FALSE(r["raw"].toString().contains("From:")) << "no From header without an address";
}

struct TlsCase {
    const char* name;
    QStringList serverOptions;
    QString login;
    bool trustCertificate;
    bool delivered;
    bool overTls;
    const char* errorPart;
};

void PrintTo(const TlsCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmtpClientStartTls : public ::testing::TestWithParam<TlsCase> {};

// The peer offers STARTTLS with a self-signed certificate.
TEST_P(SmtpClientStartTls, ProtectsTheLoginAndOtherwiseDelivers)
{
    const TlsCase& c = GetParam();
    SmtpRecorder recorder(c.serverOptions);
    SmtpServer server = recorder.server(c.login, c.login.isEmpty() ? QString() : "s3cret");
    if (c.trustCertificate)
        server.caFile = recorder.certificate();
    const SmtpResult result = sendSmtpMail(server, alertMail());
    EXPECT_EQ(result.ok, c.delivered) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(c.errorPart)) << result.error.toStdString();
    ASSERT_EQ(recorder.received(), c.delivered ? 1 : 0);
    if (c.delivered) {
        const QJsonObject r = recorder.record();
        EXPECT_EQ(r["tls"].toBool(), c.overTls);
        EXPECT_EQ(r["login"].toString(), c.login);
    } else {
        EXPECT_TRUE(recorder.commands().filter("AUTH").isEmpty()) << "the password went to the peer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpClientStartTls,
    ::testing::Values(
        TlsCase{"login, certificate trusted",
                {"--starttls", "--login", "alice:s3cret"},
                "alice",
                true,
                true,
                true,
                ""},
        TlsCase{"login, certificate not trusted",
                {"--starttls", "--login", "alice:s3cret"},
                "alice",
                false,
                false,
                false,
                "The SMTP server offers STARTTLS, but its certificate could not be verified"},
        TlsCase{"login, no secure connection",
                {"--starttls", "--broken-tls", "--login", "alice:s3cret"},
                "alice",
                true,
                false,
                false,
                "no secure connection could be set up"},
        TlsCase{"no login, certificate not trusted", {"--starttls"}, {}, false, true, true, ""},
        TlsCase{
            "no login, no secure connection", {"--starttls", "--broken-tls"}, {}, false, true, false, ""}));

TEST(SmtpClient, RefusalCarriesTheCommandAndTheServersWholeReply)
{
    const std::pair<QStringList, QString> cases[] = {
        {{}, "RCPT TO refused: 550 5.1.1 <night@example.org>: Recipient address rejected"},
        {{"--refusal",
          "550-5.1.1 <%s>: no such user|550-5.1.1 see the directory|550 5.1.1 mailbox unavailable"},
         "RCPT TO refused: 550 5.1.1 <night@example.org>: no such user 5.1.1 see the directory 5.1.1 mailbox "
         "unavailable"},
        {{"--refusal", "451 4.3.0 <%s>: try again later"},
         "RCPT TO refused: 451 4.3.0 <night@example.org>: try again later"},
    };
    for (const auto& [options, error] : cases) {
        SmtpRecorder recorder(QStringList{"--refuse-rcpt", "night@example.org"} + options);
        const SmtpResult result = sendSmtpMail(recorder.server(), alertMail());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, error);
        EXPECT_EQ(recorder.received(), 0);
        EXPECT_EQ(recorder.commands().back(), "QUIT") << "the reply of QUIT does not replace the refusal";
    }
}

// Input that must be refused, with a piece of the expected message, so that a case cannot pass
// because of some other error.
struct RefusedCase {
    const char* name;
    QString host, from, recipients;
    const char* errorPart;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmtpClientRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SmtpClientRefuses, BeforeConnecting)
{
    const RefusedCase& c = GetParam();
    SmtpMail mail = alertMail();
    mail.from = c.from;
    mail.recipients = c.recipients;
    SmtpServer server;
    server.host = c.host;
    server.port = 1; // nothing listens there; a refusal must come first
    const SmtpResult result = sendSmtpMail(server, mail);
    EXPECT_FALSE(result.ok);
    // A failed connection to port 1 would also give an error, so it is the text that shows the
    // input was refused first.
    EXPECT_TRUE(result.error.contains(c.errorPart)) << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpClientRefuses,
    ::testing::Values(
        RefusedCase{"line break in sender", "127.0.0.1", "a@b.org>\r\nRCPT TO:<x@y.org", "x@y.org",
                    "holds a line break"},
        RefusedCase{"line feed in recipient", "127.0.0.1", "a@b.org", "x@y.org\nDATA", "line break"},
        RefusedCase{"angle bracket in recipient", "127.0.0.1", "a@b.org", "x@y.org>", "\"<\" or \">\""},
        RefusedCase{"unclosed bracket", "127.0.0.1", "a@b.org", "Bob <x@y.org", "\"<\" or \">\""},
        RefusedCase{"no recipient", "127.0.0.1", "a@b.org", " , ", "No recipient"},
        RefusedCase{"empty recipient", "127.0.0.1", "", "x@y.org, Bob <>", "An e-mail address is empty"},
        RefusedCase{"empty server", " ", "a@b.org", "x@y.org", "No SMTP server"}));

// What the SMTP server field may hold: a host name or an address, never a port or anything else.
TEST(SmtpClient, ServerFieldTakesOnlyAHostNameOrAnAddress)
{
    const char* const refused[] = {"127.0.0.1:2525", "mail.example.org:25", "user@127.0.0.1", "mail example",
                                   "a..b",           "-mail.example.org",   "[127.0.0.1]",    "smtp://host",
                                   "1.2.3",          "999.1.1.1",           "fe80::1%eth0",   "h\xc3\xb4te"};
    for (const char* host : refused) {
        SmtpServer server;
        server.host = QString::fromUtf8(host);
        server.port = 1;
        const SmtpResult result = sendSmtpMail(server, alertMail());
        EXPECT_EQ(result.error, "SMTP server must be a host name or an address") << host;
    }
    // Taken: the failure is the connection's own (nothing listens on port 1).
    for (const char* host : {"127.0.0.1", "::1", "[::1]", "localhost", "LOCALHOST.", " localhost "}) {
        SmtpServer server;
        server.host = host;
        server.port = 1;
        const SmtpResult result = sendSmtpMail(server, alertMail());
        EXPECT_FALSE(result.ok) << host;
        EXPECT_NE(result.error, "SMTP server must be a host name or an address") << host;
    }
    SmtpRecorder recorder;
    SmtpServer server = recorder.server();
    server.host = "localhost";
    EXPECT_TRUE(sendSmtpMail(server, alertMail()).ok);
}

// Describes a server that accepts the connection and then stays silent, either at once or after
// its greeting, together with the two time bounds given to the client.
struct SilentCase {
    const char* name;
    bool greets;
    std::chrono::milliseconds connectTimeout, replyTimeout;
};

void PrintTo(const SilentCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmtpClientSilentServer : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SmtpClientSilentServer, FailsWithinTheBound)
{
    const SilentCase& c = GetParam();
    SilentServer silent(c.greets);
    SmtpServer server;
    server.host = "127.0.0.1";
    server.port = silent.port();
    server.connectTimeout = c.connectTimeout;
    server.replyTimeout = c.replyTimeout;
    QElapsedTimer clock;
    clock.start();
    const SmtpResult result = sendSmtpMail(server, alertMail());
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // The shorter bound has to end the attempt, with 2000 ms allowed for slow machines: bounds of
    // 500 and 30000 ms must finish in under 2500 ms.
    EXPECT_LT(took, std::min(c.connectTimeout, c.replyTimeout).count() + 2000);
}

using std::chrono::milliseconds;
// The first two cases show that waiting for the greeting falls under both bounds, since either one
// alone can end it. The long bound of 30000 ms makes it plain when the wrong one was applied.
INSTANTIATE_TEST_SUITE_P(Cases, SmtpClientSilentServer,
                         ::testing::Values(SilentCase{"no greeting, short connect bound", false,
                                                      milliseconds(500), milliseconds(30000)},
                                           SilentCase{"no greeting, short reply bound", false,
                                                      milliseconds(30000), milliseconds(1000)},
                                           SilentCase{"no reply to EHLO", true, milliseconds(30000),
                                                      milliseconds(1000)}));

TEST(SmtpClient, RefusedConnectionIsAnError)
{
    SmtpServer server;
    {
        // The inner scope ends the recorder before the mail is sent, while the settings taken from
        // it keep the port number.
        SmtpRecorder recorder; // take a port that was free, then let it go
        server = recorder.server();
    }
    const SmtpResult result = sendSmtpMail(server, alertMail());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace
