#pragma once
// A program run by a test as a peer in a process of its own, its standard input and output on pipes and its
// errors on the test's. Started with posix_spawn: QProcess starts children with vfork semantics, which
// ThreadSanitizer cannot follow (it then reports races in the test process that are none).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace lupextest {

class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Closes its input, waits up to 10 s for its end, then kills it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes all the bytes to its input; throws when it can take no more.
    void write(std::string_view bytes);
    // The next line of its output, without the line break, once it has come within the time.
    std::optional<std::string> readLine(int milliseconds);

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string received_;
};

} // namespace lupextest
