// A read tick that replaces about 500 KB of shown text, beside a bare setPlainText of the same text into a
// text area of the same kind, size and font, in the same run.
#include "BenchMedians.h"
#include "TailScene.h"

#include <array>
#include <cstdio>

namespace {

TailScene* scene = nullptr;
std::array<QString, 2> texts; // what the window shows for each log

void BM_ReadTick(benchmark::State& state)
{
    int log = 0;
    for (auto _ : state) {
        log = 1 - log;
        scene->follow(log);
        scene->readTick();
    }
}

} // namespace

int main(int argc, char** argv)
{
    TailBench bench(argc, argv);
    scene = &bench.scene;
    for (int log = 0; log < 2; ++log) {
        scene->follow(log);
        scene->readTick();
        texts[log] = scene->window().MemoTail->toPlainText();
    }
    PlainTextReference reference(*scene->window().MemoTail, texts);

    add("BM_ReadTick", BM_ReadTick, 9);
    add("BM_SetPlainText", PlainTextReference::BM_SetPlainText, 9);
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    const double tick = medians["BM_ReadTick"];
    const double bare = medians["BM_SetPlainText"];
    std::printf("BENCH display_update: %.2fx (target <= 1.5x)  read tick %.0f us, setPlainText %.0f us for "
                "%lld characters\n",
                bare > 0 ? tick / bare : 0.0, tick, bare, static_cast<long long>(texts[0].size()));
    benchmark::Shutdown();
    scene = nullptr;
    return 0;
}
