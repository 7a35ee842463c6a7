// Ten seconds of the main window (offscreen) tailing a log that a writer process appends 2000 lines of about
// 130 bytes a second to, with a 500000-byte buffer and a filter, against `tail -F LOG | grep --line-buffered
// -E FILTER` on the same log over the same ten seconds. CPU of the whole process trees: the window's process
// measures its own (all its threads), tail and grep are measured by what they used when they end.
#include "BenchMedians.h"
#include "TailScene.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double Target = 0.7;
constexpr int MeasuredSeconds = 10;
constexpr int WarmUpMilliseconds = 3000;
constexpr int LinesPerSecond = 2000;
constexpr int LinesPerBatch = 10; // one batch every 5 ms, each line written on its own
const char* const Filter = " (GET|POST) /api/";

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

std::string logLine(long i)
{
    static const char* const methods[] = {"GET", "POST", "PUT", "GET"};
    static const char* const paths[] = {"/api/items/", "/api/users/", "/static/img/", "/api/orders/",
                                        "/api/cart/"};
    char line[256];
    std::snprintf(
        line, sizeof line,
        "2024-10-12 12:%02ld:%02ld.%03ld [web-%ld] INFO  %s %s%06ld HTTP/1.1 200 %5ld bytes in %3ld ms "
        "from 10.1.%ld.%ld\n",
        i / 60000 % 60, i / 1000 % 60, i % 1000, i % 8, methods[i % 4], paths[i % 5], i, 100 + i * 7 % 90000,
        i % 997, i / 250 % 250, i % 250);
    return line;
}

// The writer: appends LinesPerSecond lines a second, each with its own write, until it is ended.
int runWriter(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_APPEND);
    if (fd < 0)
        return 1;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long i = 0;;) {
        for (int k = 0; k < LinesPerBatch; ++k, ++i) {
            const std::string line = logLine(i);
            if (::write(fd, line.data(), line.size()) != ssize_t(line.size()))
                return 1;
        }
        next.tv_nsec += 1000000000L / (LinesPerSecond / LinesPerBatch);
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

// The window: tails the log as a user starts it, then prints "MEASURING" and, ten seconds later, its CPU.
int runWindow(int argc, char** argv, const char* path)
{
    OffscreenPlatform platform;
    QApplication app(argc, argv);
    TFormTail w;
    TDefTailFile& defaults = *w.FManager->List.Def;
    defaults.SetBufferVal(500000);
    defaults.SetRefreshRate(1);
    w.show();
    w.CheckBoxFilter->setChecked(true);
    w.RzComboBoxFilter->setEditText(QString::fromUtf8(Filter));
    w.EditComboBox->setText(QString::fromLocal8Bit(path));
    w.SetTailStatus(tsStart);
    double start = 0;
    QTimer::singleShot(WarmUpMilliseconds, [&] {
        start = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        std::printf("MEASURING\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(WarmUpMilliseconds + MeasuredSeconds * 1000, [&] {
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
        std::printf("CPU %.6f %d\n", cpu, w.MemoTail->document()->blockCount());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}

// Starts the program with its standard input and output on the given descriptors (-1: as they are).
pid_t spawn(const std::vector<std::string>& args, int in, int out, const std::vector<int>& closeInChild)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    for (int fd : closeInChild)
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    return pid;
}

// Ends the process and gives the CPU it used.
double endAndMeasure(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 0;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Reads what comes until the end, as a terminal would take it.
std::thread drain(int fd, std::atomic<long>& lines)
{
    return std::thread([fd, &lines] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t k = 0; k < n; ++k)
                lines += buffer[k] == '\n';
        ::close(fd);
    });
}

std::string readLine(FILE* from)
{
    char line[256];
    return std::fgets(line, sizeof line, from) ? std::string(line) : std::string();
}

int runBench(const char* self)
{
    const std::string folder = makeBenchFolder();
    const std::string log = folder + "/app.log";
    {
        FILE* f = std::fopen(log.c_str(), "w");
        if (!f)
            throw std::runtime_error("cannot write the log");
        for (long i = 0; i < 5000; ++i)
            std::fputs(logLine(i).c_str(), f);
        std::fclose(f);
    }
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const pid_t writer = spawn({self, "--writer", log}, -1, -1, {});
    int windowOut[2];
    if (::pipe(windowOut) != 0)
        throw std::runtime_error("no pipe");
    const pid_t window = spawn({self, "--window", log}, -1, windowOut[1], {windowOut[0]});
    ::close(windowOut[1]);
    FILE* fromWindow = fdopen(windowOut[0], "r");
    if (readLine(fromWindow) != "MEASURING\n")
        throw std::runtime_error("the window did not start");

    int tailToGrep[2], fromGrep[2];
    if (::pipe(tailToGrep) != 0 || ::pipe(fromGrep) != 0)
        throw std::runtime_error("no pipe");
    const pid_t tail =
        spawn({"tail", "-F", log}, -1, tailToGrep[1], {tailToGrep[0], fromGrep[0], fromGrep[1]});
    const pid_t grep = spawn({"grep", "--line-buffered", "-E", Filter}, tailToGrep[0], fromGrep[1],
                             {tailToGrep[1], fromGrep[0]});
    ::close(tailToGrep[0]);
    ::close(tailToGrep[1]);
    ::close(fromGrep[1]);
    std::atomic<long> grepLines{0};
    std::thread drainer = drain(fromGrep[0], grepLines);

    double windowCpu = 0;
    int shownLines = 0;
    if (std::sscanf(readLine(fromWindow).c_str(), "CPU %lf %d", &windowCpu, &shownLines) != 2)
        throw std::runtime_error("the window did not measure");
    const double tailCpu = endAndMeasure(tail);
    const double grepCpu = endAndMeasure(grep);
    drainer.join();
    endAndMeasure(writer);
    int status = 0;
    waitpid(window, &status, 0);
    std::fclose(fromWindow);
    const std::string logSize = std::to_string(std::filesystem::file_size(log));
    std::filesystem::remove_all(folder);

    const double reference = tailCpu + grepCpu;
    std::printf(
        "BENCH growth_cpu: %.3fx (target <= %gx)  window %.1f ms CPU in %d s, tail -F %.1f ms + grep "
        "%.1f ms; %d lines/s appended, %ld lines through grep, %d lines shown at the end, log %s bytes\n",
        reference > 0 ? windowCpu / reference : 0.0, Target, windowCpu * 1e3, MeasuredSeconds, tailCpu * 1e3,
        grepCpu * 1e3, LinesPerSecond, grepLines.load(), shownLines, logSize.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--writer") == 0)
        return runWriter(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv, argv[2]);
    UseOneHeapArenaForAllThreads();
    return runBench(argv[0]);
}
