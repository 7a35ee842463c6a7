// The read of the last 500000 bytes of an 8 GiB sparse file beside the same read of a 1 MB file whose last
// megabyte is the same, in the same run: the cost of a read does not grow with the file.
#include "BenchMedians.h"
#include "core/ReadFileEnd.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::int64_t LastBlock = 500000;
// The cast comes before the shift because 8 << 30 does not fit a 32-bit int; the value is
// 8589934592.
constexpr std::int64_t SparseSize = std::int64_t(8) << 30;
// Must stay above LastBlock: 500000 of these 1048576 bytes are read, so the read of the sparse
// file never reaches the hole.
constexpr std::int64_t TailBytes = 1 << 20;
constexpr double Target = 1.1;

// About 1 MB of log lines.
std::string logLines()
{
    std::string log;
    for (int i = 0; log.size() < std::size_t(TailBytes); ++i)
        log += "2024-10-12 12:" + std::to_string(10 + i % 50) + ":07.123 [worker-" + std::to_string(i % 7) +
               "] INFO  request " + std::to_string(100000 + i) + " served in " + std::to_string(i % 97) +
               " ms\n";
    // The loop overshoots by part of a line. The cut makes the tail exactly TailBytes long, and
    // the newline put over its last byte keeps the final line terminated.
    log.resize(std::size_t(TailBytes));
    log.back() = '\n';
    return log;
}

void writeAt(const std::string& path, std::int64_t size, const std::string& tail)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // ftruncate sets the full size first, then the tail lands at its end: at offset 8589934592 -
    // 1048576 = 8588886016 in the sparse file, at 0 in the small one. A short write counts as a
    // failure.
    if (fd < 0 || ::ftruncate(fd, size) != 0 ||
        ::pwrite(fd, tail.data(), tail.size(), size - std::int64_t(tail.size())) != ssize_t(tail.size()))
        throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

class Files {
public:
    Files()
    {
        // Comes first, since sparse() and small() build their paths from dir_.
        dir_ = makeBenchFolder();
        const std::string tail = logLines();
        writeAt(sparse(), SparseSize, tail); // all but the last megabyte is a hole
        writeAt(small(), TailBytes, tail);
    }
    ~Files() { std::filesystem::remove_all(dir_); }
    std::string sparse() const { return dir_ + "/sparse.log"; }
    std::string small() const { return dir_ + "/small.log"; }

private:
    std::string dir_;
};

const Files& files()
{
    // Built on the first call and shared from then on; the folder is removed when the program
    // exits normally.
    static const Files f;
    return f;
}

class CountingProcessor : public TLineProcessor {
public:
    // Starting again at 0 lets one processor serve several reads, each with its own count.
    void BeginBlock() override { lines = 0; }
    bool ProcessLine(std::string_view, TByteCount, bool) override
    {
        ++lines;
        return true;
    }
    std::int64_t lines = 0;
};

TTailReadResult readLastBlock(const std::string& path, CountingProcessor& processor)
{
    TTailReadParams params;
    params.FileName = path;
    params.BufferSize = TByteCount(LastBlock);
    return ReadFileEnd(params, processor);
}

void runRead(benchmark::State& state, const std::string& path)
{
    CountingProcessor processor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readLastBlock(path, processor));
        benchmark::DoNotOptimize(processor.lines);
    }
}

void BM_SparseFile(benchmark::State& state)
{
    runRead(state, files().sparse());
}
void BM_SmallFile(benchmark::State& state)
{
    runRead(state, files().small());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CountingProcessor processor;
    const TTailReadResult sparse = readLastBlock(files().sparse(), processor); // warms the page cache
    // Saved now because the next read uses the same processor and overwrites its count.
    const std::int64_t sparseLines = processor.lines;
    const TTailReadResult small = readLastBlock(files().small(), processor);
    // The times are comparable only if both reads did equal work: the same bytes and the same
    // number of lines.
    if (sparse.FileSize != TFilePos(SparseSize) || sparse.BytesRead != TByteCount(LastBlock) ||
        small.BytesRead != TByteCount(LastBlock) || processor.lines != sparseLines)
        throw std::runtime_error("the two reads differ");
    add("BM_SparseFile", BM_SparseFile, 9);
    add("BM_SmallFile", BM_SmallFile, 9);
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    // The keys must match the names given to add above.
    const double sparseUs = medians["BM_SparseFile"];
    const double smallUs = medians["BM_SmallFile"];
    // The target is only printed; the exit status does not depend on the ratio. 11 us against 10
    // us prints 1.10x.
    std::printf("BENCH sparse_read: %.2fx (target <= %gx)  last %lld bytes (%lld lines) of an 8 GiB sparse "
                "file %.1f us, of a 1 MB file %.1f us\n",
                smallUs > 0 ? sparseUs / smallUs : 0.0, Target, static_cast<long long>(LastBlock),
                static_cast<long long>(sparseLines), sparseUs, smallUs);
    benchmark::Shutdown();
    return 0;
}
