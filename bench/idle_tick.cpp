// What a tick costs when nothing changes: a countdown tick, and a read tick of an unchanged file of which
// about 500 KB are shown (information).
#include "BenchMedians.h"
#include "TailScene.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstdio>

namespace {

TailScene* scene = nullptr;

void BM_CountdownTick(benchmark::State& state)
{
    for (auto _ : state)
        scene->countdownTick();
}

void BM_UnchangedReadTick(benchmark::State& state)
{
    for (auto _ : state)
        scene->readTick();
}

// Counts the changes and paints of the text area while a run goes.
class TextAreaWatch : public QObject {
public:
    explicit TextAreaWatch(QPlainTextEdit& memo)
    {
        memo.viewport()->installEventFilter(this);
        connect(memo.document(), &QTextDocument::contentsChanged, this, [this] { ++changes; });
    }
    int changes = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    TailBench bench(argc, argv);
    scene = &bench.scene;
    scene->countdownTick(); // the scroll indicator for the view
    TextAreaWatch watch(*scene->window().MemoTail);

    add("BM_CountdownTick", BM_CountdownTick, 5);
    add("BM_UnchangedReadTick", BM_UnchangedReadTick, 5);
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    std::printf(
        "BENCH idle_tick: countdown tick %.1f us, unchanged read tick %.0f us (information, no target); "
        "text area changes %d, paints %d\n",
        medians["BM_CountdownTick"], medians["BM_UnchangedReadTick"], watch.changes, watch.paints);
    benchmark::Shutdown();
    scene = nullptr;
    return 0;
}
