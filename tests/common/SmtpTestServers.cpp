#include "common/SmtpTestServers.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace lupextest {

namespace {

// The first line the child writes, within the time; empty when none comes.
QByteArray readLine(int fd, int timeoutMs)
{
    QByteArray line;
    char c = 0;
    while (!line.endsWith('\n')) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0 || read(fd, &c, 1) != 1)
            return {};
        line += c;
    }
    return line.trimmed();
}

bool exitedWithin(pid_t pid, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        usleep(10000);
    }
    return false;
}

} // namespace

SmtpRecorder::SmtpRecorder(const QStringList& options)
{
    if (!out_.isValid())
        throw std::runtime_error("no temporary folder");
    const QString script =
        QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../platform/smtp_recorder.py"));
    std::vector<QByteArray> args{"/usr/bin/python3", script.toLocal8Bit(), "--out",
                                 out_.path().toLocal8Bit()};
    for (const QString& option : options)
        args.push_back(option.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the SMTP server");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    const int started = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    if (started != 0) {
        pid_ = -1;
        stop();
        throw std::runtime_error("cannot start the SMTP server");
    }
    const QByteArray line = readLine(output_, 20000);
    if (!line.startsWith("READY ")) {
        stop();
        throw std::runtime_error("the SMTP server did not get ready: " + line.toStdString());
    }
    port_ = line.mid(6).toInt();
}

SmtpRecorder::~SmtpRecorder()
{
    stop();
}

void SmtpRecorder::stop()
{
    close(input_);
    if (pid_ > 0 && !exitedWithin(pid_, 10000)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(output_);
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
