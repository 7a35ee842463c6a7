/*
 * Provides two mail peers on the loopback address for tests. One runs a Python script as a child
 * process and reads back the files it leaves in a temporary folder; the other is a bare socket in
 * the test process that sends at most a greeting and never answers a command.
 */
#include "common/SmtpTestServers.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lupextest {

SmtpRecorder::SmtpRecorder(const QStringList& options)
{
    if (!out_.isValid())
        throw std::runtime_error("no temporary folder");
    // Found relative to this source file, so the source tree must still be in place when the test
    // runs.
    const QString script =
        QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../platform/smtp_recorder.py"));
    std::vector<std::string> arguments{script.toStdString(), "--out", out_.path().toStdString()};
    for (const QString& option : options)
        arguments.push_back(option.toStdString());
    process_.emplace("/usr/bin/python3", arguments);
    // Blocks for up to 20 s; a timeout becomes an empty string and so ends in the throw below.
    const std::string line = process_->readLine(20000).value_or(std::string());
    if (!line.starts_with("READY "))
        throw std::runtime_error("the SMTP server did not get ready: " + line);
    // Skips the six characters of "READY ": "READY 2525" gives port 2525.
    port_ = std::stoi(line.substr(6));
}

SmtpRecorder::~SmtpRecorder() = default;

SmtpServer SmtpRecorder::server(const QString& login, const QString& password) const
{
    SmtpServer s;
    s.host = "127.0.0.1";
    s.port = port_;
    s.login = login;
    s.password = password;
    s.connectTimeout = std::chrono::seconds(10);
    s.replyTimeout = std::chrono::seconds(10);
    return s;
}

int SmtpRecorder::received() const
{
    // Lists the folder anew on each call, so a test can poll it while mail arrives.
    return static_cast<int>(QDir(out_.path()).entryList({"*.json"}).size());
}

QJsonObject SmtpRecorder::record(int n) const
{
    return QJsonDocument::fromJson(readFile(out_.filePath(QString::number(n) + ".json"))).object();
}

QStringList SmtpRecorder::commands() const
{
    QStringList lines = QString::fromUtf8(readFile(out_.filePath("commands.log"))).split('\n');
    // The break that ends the log would otherwise leave an empty last entry.
    lines.removeAll(QString());
    return lines;
}

SilentServer::SilentServer(bool greets)
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left zero, so bind picks a free one and getsockname reads it back.
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // Without the greeter nothing calls accept: clients still connect through the listen backlog,
    // but receive no byte.
    if (greets)
        greeter_ = std::thread([this] {
            client_ = accept(listener_, nullptr, nullptr);
            if (client_ >= 0)
                (void)!write(client_, "220 silent\r\n", 12);
        });
}

SilentServer::~SilentServer()
{
    // Wakes a greeter still blocked in accept, which close alone would not do on Linux; without it
    // the join could hang. client_ is read only after the join, when the thread can no longer
    // write it.
    shutdown(listener_, SHUT_RDWR);
    if (greeter_.joinable())
        greeter_.join();
    if (client_ >= 0)
        close(client_);
    close(listener_);
}

} // namespace lupextest
