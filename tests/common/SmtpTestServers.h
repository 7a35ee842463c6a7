#pragma once
// Peers for the e-mail tests on 127.0.0.1: a real aiosmtpd server that records what it receives
// (tests/platform/smtp_recorder.py), and a listening socket that never answers.
#include "common/ChildProcess.h"
#include "platform/SmtpClient.h"

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <thread>

namespace lupextest {

// One aiosmtpd server for one test; stops when stdin closes.
class SmtpRecorder {
public:
    explicit SmtpRecorder(const QStringList& options = {});
    ~SmtpRecorder();
    SmtpRecorder(const SmtpRecorder&) = delete;
    SmtpRecorder& operator=(const SmtpRecorder&) = delete;

    int port() const { return port_; }
    SmtpServer server(const QString& login = {}, const QString& password = {}) const;
    QString certificate() const { return out_.filePath("cert.pem"); }
    int received() const;
    QJsonObject record(int n = 1) const;
    // Every command line received so far, as it came over the wire (of AUTH only the mechanism).
    QStringList commands() const;

private:
    QTemporaryDir out_;
    std::optional<ChildProcess> process_;
    int port_ = 0;
};

// A listening socket on 127.0.0.1: the kernel completes connections; with a greeting, one connection is
// accepted and greeted, then nothing more is ever said.
class SilentServer {
public:
    explicit SilentServer(bool greets);
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }

private:
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
    std::thread greeter_;
};

} // namespace lupextest
