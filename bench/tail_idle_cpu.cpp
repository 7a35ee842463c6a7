// The CPU time of tailing an unchanged file at a refresh rate of 1 s: 60 read ticks (one minute of tailing)
// of a 500 KB view, run back to back, against one core's 60 s. With reads on a worker (the parameters'
// default) and on the window thread.
#include "TailScene.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int TicksPerMinute = 60; // refresh rate 1 s: every tick reads
constexpr double OneCoreMinute = 60.0;
constexpr double WorkerTarget = 0.0008;      // 0.08 % of one core
constexpr double WindowThreadTarget = 0.005; // 0.5 % of one core
constexpr int Repetitions = 7;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Minute {
    double cpu = 0;
    double wall = 0;
};

// The median of the repetitions, each one simulated minute of tailing.
Minute tailOneMinute(TailScene& scene)
{
    std::vector<Minute> runs;
    for (int r = 0; r < Repetitions; ++r) {
        const double cpu = processCpuSeconds();
        const double wall = wallSeconds();
        for (int tick = 0; tick < TicksPerMinute; ++tick)
            scene.readTickToTheEnd();
        runs.push_back({processCpuSeconds() - cpu, wallSeconds() - wall});
    }
    std::sort(runs.begin(), runs.end(), [](const Minute& a, const Minute& b) { return a.cpu < b.cpu; });
    return runs[runs.size() / 2];
}

void report(const char* name, const char* where, double target, const Minute& m)
{
    const double share = m.cpu / OneCoreMinute;
    std::printf("BENCH %s: %.5fx (target <= %gx)  reads %s: CPU %.1f ms for %d read ticks of a 500 KB view "
                "(%.3f %% of one core over 60 s; %.2f ms CPU, %.2f ms wall per tick)\n",
                name, share, target, where, m.cpu * 1e3, TicksPerMinute, share * 100,
                m.cpu * 1e3 / TicksPerMinute, m.wall * 1e3 / TicksPerMinute);
}

} // namespace

int main(int argc, char** argv)
{
    TailBench bench(argc, argv);
    TailScene& scene = bench.scene;
    scene.readOnWorker(true);
    scene.readTickToTheEnd();
    const Minute worker = tailOneMinute(scene);
    scene.readOnWorker(false);
    scene.readTickToTheEnd();
    const Minute windowThread = tailOneMinute(scene);
    report("tail_idle_cpu", "on a worker", WorkerTarget, worker);
    report("tail_idle_cpu_window_thread", "on the window thread", WindowThreadTarget, windowThread);
    benchmark::Shutdown();
    return 0;
}
