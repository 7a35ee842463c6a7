// A read tick of a 500 KB view after the log grew by 5 % of the view since the last tick, so that as much
// drops off the top, beside a bare setPlainText of the same 500 KB into a text area of the same kind, size
// and font, in the same run.
#include "BenchMedians.h"
#include "TailScene.h"

#include <QFile>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr double Target = 0.25;
constexpr qsizetype GrowthBytes = 25000; // 5 % of the view

TailScene* scene = nullptr;
QFile* logFile = nullptr;
std::array<QString, 2> views; // two views of 500 KB, as the window showed them
int lineNumber = 0;

QByteArray growth()
{
    QByteArray bytes;
    while (bytes.size() < GrowthBytes) {
        const int i = lineNumber++;
        bytes += "2024-10-12 13:" + QByteArray::number(10 + i % 50) + ":07.123 [alpha-" +
                 QByteArray::number(i % 7) + "] INFO  request " + QByteArray::number(500000 + i) +
                 " served in " + QByteArray::number(i % 97) + " ms to 10.1.3." + QByteArray::number(i % 250) +
                 "\n";
    }
    return bytes;
}

void grow()
{
    const QByteArray bytes = growth();
    if (logFile->write(bytes) != bytes.size() || !logFile->flush())
        throw std::runtime_error("cannot append to the log");
}

void BM_AppendTick(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        grow();
        state.ResumeTiming();
        scene->readTick();
    }
}

} // namespace

int main(int argc, char** argv)
{
    TailBench bench(argc, argv);
    scene = &bench.scene;
    QFile file(scene->path(0));
    if (!file.open(QIODevice::Append))
        throw std::runtime_error("cannot open the log");
    logFile = &file;
    for (QString& view : views) {
        grow();
        scene->readTick();
        view = scene->window().MemoTail->toPlainText();
    }
    PlainTextReference reference(*scene->window().MemoTail, views);

    add("BM_AppendTick", BM_AppendTick, 9);
    add("BM_SetPlainText", PlainTextReference::BM_SetPlainText, 9);
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    const double tick = medians["BM_AppendTick"];
    const double bare = medians["BM_SetPlainText"];
    std::printf("BENCH display_append: %.3fx (target <= %gx)  read tick after %lld bytes more %.0f us, "
                "setPlainText %.0f us for %lld characters\n",
                bare > 0 ? tick / bare : 0.0, Target, static_cast<long long>(GrowthBytes), tick, bare,
                static_cast<long long>(views[0].size()));
    benchmark::Shutdown();
    logFile = nullptr;
    scene = nullptr;
    return 0;
}
