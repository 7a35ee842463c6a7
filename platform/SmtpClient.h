#pragma once
// Sends one plain-text e-mail in one SMTP exchange (libcurl): EHLO (HELO when refused), STARTTLS when the
// server offers it, AUTH LOGIN when a login is set and the server offers LOGIN, MAIL FROM (the null
// reverse-path "<>" for an empty sender), RCPT TO for every recipient, DATA, QUIT. With a login the
// certificate must verify, so the password never goes to an unverified peer (a server without STARTTLS gets
// it in clear, as the exchange has it); without one the mail goes encrypted whether the certificate verifies
// or not, and in clear when no secure connection can be set up. A refusal names the command and carries the
// server's reply. Synchronous; every wait is bounded. Nothing is logged.
#include <QString>

#include <chrono>

struct SmtpServer {
    QString host; // host name or address (IPv6 optionally in brackets); the port is not part of it
    int port = 25;
    QString login; // empty: no authentication
    QString password;
    std::chrono::milliseconds connectTimeout{30000}; // up to the server's greeting
    std::chrono::milliseconds replyTimeout{30000};   // for each reply (counted in whole seconds)
    QString caFile; // certificates trusted for STARTTLS in place of the system's; empty: the system's
};

struct SmtpMail {
    QString from;       // an address, optionally "Name <address>"; empty: the null reverse-path
    QString recipients; // addresses separated by commas, each optionally "Name <address>"
    QString subject;
    QString body; // lines separated by LF, CR LF or CR
};

struct SmtpResult {
    bool ok = false;
    QString error; // the failure's text when not ok
};

SmtpResult sendSmtpMail(const SmtpServer& server, const SmtpMail& mail);
