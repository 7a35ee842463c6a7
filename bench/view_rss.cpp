// Peak resident memory of tailing a 500 KB view with a filter on for 10000 reads, against the resident
// memory after the first read. A line is added to the log before every read, so every read replaces the
// shown text; reads run on a worker, as the parameters have it by default.
#include "TailScene.h"

#include "tailwindow/WindowControls.h"

#include <QCheckBox>
#include <QFile>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int Reads = 10000;
constexpr double Target = 1.05;
const char* const FilterText = "\\[alpha-[0-5]\\]"; // six lines out of seven pass

// A field of /proc/self/status in kB; 0 when it is missing.
long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Starts the peak (VmHWM) afresh at the resident memory of now.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

double megabytes(long kilobytes)
{
    return double(kilobytes) / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    TailBench bench(argc, argv);
    TailScene& scene = bench.scene;
    TFormTail& w = scene.window();
    scene.readOnWorker(true);
    w.CheckBoxFilter->setChecked(true);
    w.RzComboBoxFilter->setEditText(FilterText);
    QFile log(scene.path(0));
    if (!log.open(QIODevice::Append))
        throw std::runtime_error("cannot append to the log");
    const auto addLine = [&log](int i) {
        log.write("2024-10-12 13:00:00.000 [alpha-" + QByteArray::number(i % 7) + "] INFO  request " +
                  QByteArray::number(900000 + i) + " served\n");
        log.flush();
    };

    addLine(0);
    scene.readTickToTheEnd();
    const qsizetype shown = w.MemoTail->toPlainText().size();
    const bool peakReset = resetPeak();
    const long first = statusKilobytes("VmRSS");
    long sampledPeak = first;
    for (int i = 1; i < Reads; ++i) {
        addLine(i);
        scene.readTickToTheEnd();
        if (i % 100 == 0)
            sampledPeak = std::max(sampledPeak, statusKilobytes("VmRSS"));
    }
    const long peak = peakReset ? std::max(statusKilobytes("VmHWM"), sampledPeak) : sampledPeak;
    const long last = statusKilobytes("VmRSS");
    std::printf("BENCH view_rss: %.3fx (target <= %gx)  peak %.1f MB over %d reads against %.1f MB after the "
                "first read, %.1f MB at the end; %lld characters shown, filter on (%s)\n",
                first > 0 ? double(peak) / double(first) : 0.0, Target, megabytes(peak), Reads,
                megabytes(first), megabytes(last), static_cast<long long>(shown),
                peakReset ? "peak from VmHWM" : "peak sampled every 100 reads");
    benchmark::Shutdown();
    return 0;
}
