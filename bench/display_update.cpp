// A read tick that replaces about 500 KB of shown text, beside a bare setPlainText of the same text into a
// text area of the same kind, size and font, in the same run.
#include "BenchMedians.h"
#include "TailScene.h"

#include <QPlainTextEdit>

#include <array>
#include <cstdio>

namespace {

TailScene* scene = nullptr;
std::array<QString, 2> texts; // what the window shows for each log
QPlainTextEdit* reference = nullptr;

void BM_ReadTick(benchmark::State& state)
{
    int log = 0;
    for (auto _ : state) {
        log = 1 - log;
        scene->follow(log);
        scene->readTick();
    }
}

void BM_SetPlainText(benchmark::State& state)
{
    int log = 0;
    for (auto _ : state) {
        log = 1 - log;
        reference->setPlainText(texts[log]);
        QCoreApplication::processEvents();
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
    QPlainTextEdit plain;
    plain.setLineWrapMode(QPlainTextEdit::NoWrap);
    plain.setFont(scene->window().MemoTail->font());
    plain.resize(scene->window().MemoTail->size());
    plain.show();
    reference = &plain;

    add("BM_ReadTick", BM_ReadTick, 9);
    add("BM_SetPlainText", BM_SetPlainText, 9);
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    const double tick = medians["BM_ReadTick"];
    const double bare = medians["BM_SetPlainText"];
    std::printf("BENCH display_update: %.2fx (target <= 1.5x)  read tick %.0f us, setPlainText %.0f us for "
                "%lld characters\n",
                bare > 0 ? tick / bare : 0.0, tick, bare, static_cast<long long>(texts[0].size()));
    benchmark::Shutdown();
    reference = nullptr;
    scene = nullptr;
    return 0;
}
