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

namespace lupextest {

SmtpRecorder::SmtpRecorder(const QStringList& options)
{
    if (!out_.isValid())
        throw std::runtime_error("no temporary folder");
    const QString script =
        QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../platform/smtp_recorder.py"));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("/usr/bin/python3", QStringList{script, "--out", out_.path()} + options);
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("cannot start the SMTP server");
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(20000))
            throw std::runtime_error("the SMTP server did not get ready");
    }
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("READY "))
        throw std::runtime_error("unexpected output of the SMTP server: " + line.toStdString());
    port_ = line.mid(6).toInt();
}

SmtpRecorder::~SmtpRecorder()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000))
        process_.kill();
    process_.waitForFinished(2000);
}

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
    return static_cast<int>(QDir(out_.path()).entryList({"*.json"}).size());
}

QJsonObject SmtpRecorder::record(int n) const
{
    return QJsonDocument::fromJson(readFile(out_.filePath(QString::number(n) + ".json"))).object();
}

SilentServer::SilentServer(bool greets)
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    if (greets)
        greeter_ = std::thread([this] {
            client_ = accept(listener_, nullptr, nullptr);
            if (client_ >= 0)
                (void)!write(client_, "220 silent\r\n", 12);
        });
}

SilentServer::~SilentServer()
{
    shutdown(listener_, SHUT_RDWR);
    if (greeter_.joinable())
        greeter_.join();
    if (client_ >= 0)
        close(client_);
    close(listener_);
}

} // namespace lupextest
