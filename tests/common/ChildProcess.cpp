/*
 * Starts a program with its standard input and output on two pipes and exchanges bytes with it.
 * The constructor gives the child one end of each pipe and keeps the other. Output is gathered in
 * received_, from which readLine hands out one line per call, keeping the rest for later calls.
 * The destructor closes the input first, so that a child reading to the end of its input can
 * finish by itself.
 */
#include "common/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lupextest {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        // Without O_CLOEXEC the child would also inherit the write end of its own input and never
        // see that input end. The copies made by dup2 do not carry the flag, so they stay open in
        // the child.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::system_category(), "pipe");
        read = fds[0];
        write = fds[1];
    }
};

bool waitForEnd(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // waitpid gives 0 while the child runs; its id (now reaped) or -1 (no such child) both end the
    // loop.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::usleep(10000);
    }
    return true;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    std::signal(SIGPIPE, SIG_IGN); // a peer that ended makes write fail, not the test die
    const Pipe in;
    const Pipe out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns the error number instead of setting errno, and takes the program as a
    // path, without searching PATH.
    const int failed = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The child has its own copies now. If out.write stayed open here, readLine would never see
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in.read);
    ::close(out.write);
    input_ = in.write;
    output_ = out.read;
    // A constructor that throws gets no destructor call, so the kept ends are closed here.
    if (failed != 0) {
        ::close(input_);
        ::close(output_);
        throw std::system_error(failed, std::system_category(), "cannot start " + program);
    }
}

ChildProcess::~ChildProcess()
{
    ::close(input_);
    if (!waitForEnd(pid_, std::chrono::seconds(10))) {
        ::kill(pid_, SIGKILL);
        // Collects the killed child, which would otherwise remain as a zombie.
        waitForEnd(pid_, std::chrono::seconds(2));
    }
    ::close(output_);
}

void ChildProcess::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = ::write(input_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            throw std::system_error(errno, std::system_category(), "write to the child process");
        // A pipe may take only part of the bytes; the loop goes on with the remainder.
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

std::optional<std::string> ChildProcess::readLine(int milliseconds)
{
    // Fixed once, so output arriving in pieces does not extend the time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // With "a\nb" received, this returns "a" and leaves "b" for a later call.
        if (const std::size_t end = received_.find('\n'); end != std::string::npos) {
            std::string line = received_.substr(0, end);
            received_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watch{output_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, int(std::max<std::int64_t>(0, left.count())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Text after the last line break stays in received_ and is not returned as a line.
        if (got <= 0)
            return std::nullopt; // ended
        received_.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace lupextest
