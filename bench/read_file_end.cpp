// ReadFileEnd beside its floor, measured in the same run: pread of the same block plus a memchr split into
// lines.
#include "BenchMedians.h"
#include "core/BlockSplit.h"
#include "core/ReadFileEnd.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::int64_t LastBlock = 500000;
constexpr std::int64_t WorstBuffer = 1000;
constexpr std::int64_t OffsetLimit = 999999;

// Pads with zeros on the left up to width: 7 with width 2 gives 07. A number that is already wider
// is written in full, and the default width adds nothing.
void appendNumber(std::string& out, unsigned value, int width = 0)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    out.append(std::max(0, width - static_cast<int>(end - digits)), '0');
    out.append(digits, end);
}

// A deterministic access log of about 4 MB, in the usual combined format.
std::string accessLog()
{
    static const char* const paths[] = {"index.html", "images/logo.png", "api/v1/items?page=3",
                                        "login",      "static/app.js",   "search?q=tail+log+viewer"};
    static const char* const agents[] = {
        "Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0", "curl/7.88.1",
        "Wget/1.21.3"};
    std::string log;
    // The fixed start value gives the same log in every run, so the figures of two runs rest on
    // the same bytes.
    std::uint32_t seed = 12345;
    // A linear congruential step that wraps at 32 bits. The lowest 8 bits are dropped because they
    // repeat after short periods in such a generator. Every call moves the seed on, so adding,
    // removing or reordering a call changes all of the log after it.
    const auto next = [&seed](unsigned range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    while (log.size() < 4'000'000) {
        for (int i = 0; i < 4; ++i) {
            appendNumber(log, i == 0 ? 10 + next(200) : next(256));
            log += i < 3 ? '.' : ' ';
        }
        log += "- - [12/Oct/2024:";
        appendNumber(log, next(24), 2);
        log += ':';
        appendNumber(log, next(60), 2);
        log += ':';
        appendNumber(log, next(60), 2);
        log += " +0200] \"GET /";
        // The argument has to equal the number of entries in paths, as the one further down has to
        // for agents; a larger one would index past the end.
        log += paths[next(6)];
        log += " HTTP/1.1\" ";
        appendNumber(log, next(10) == 0 ? 404 : 200);
        log += ' ';
        appendNumber(log, 200 + next(40000));
        log += " \"-\" \"";
        log += agents[next(3)];
        log += "\"\n";
    }
    return log;
}

// Owns the folder with the log: the constructor creates and fills it, the destructor removes it
// with everything inside.
class LogFile {
public:
    LogFile()
    {
        dir_ = makeBenchFolder();
        path_ = dir_ + "/access.log";
        const std::string bytes = accessLog();
        // The stream is a temporary, closed at the end of this statement, so all bytes have
        // reached the file before it is read back below.
        std::ofstream(path_, std::ios::binary) << bytes;
        size_ = static_cast<std::int64_t>(bytes.size());
        std::vector<char> warm(size_);
        // The bytes are thrown away; reading the whole file once leaves it in the system's page
        // cache, so that the benchmarks measure the reading code and not the disk.
        std::ifstream(path_, std::ios::binary).read(warm.data(), size_);
    }
    ~LogFile() { std::filesystem::remove_all(dir_); }

    const std::string& path() const { return path_; }
    std::int64_t size() const { return size_; }

private:
    std::string dir_, path_;
    std::int64_t size_ = 0;
};

// Built on the first call and shared by all benchmarks; removed when the program exits normally.
const LogFile& logFile()
{
    static const LogFile file;
    return file;
}

// What both sides of the comparison produce: the number of lines and their bytes without the LF.
struct LineCount {
    std::int64_t lines = 0;
    std::int64_t bytes = 0;
    void add(std::size_t length)
    {
        ++lines;
        bytes += static_cast<std::int64_t>(length);
    }
};

// Does as little per line as the reference's own loop, so the difference between the two is the
// cost of ReadFileEnd and its virtual calls.
class CountingProcessor : public TLineProcessor {
public:
    explicit CountingProcessor(bool shows) : shows_(shows) {}
    // Starts from zero, so after a pass over several blocks the count covers only the lines since
    // the last call.
    void BeginBlock() override { count = {}; }
    bool ProcessLine(std::string_view line, TByteCount, bool) override
    {
        count.add(line.size());
        // The same answer for every line; false means that nothing is shown, which keeps the auto
        // offset searching.
        return shows_;
    }
    LineCount count;

private:
    bool shows_;
};

// The floor: one pread of the block on an open file and a memchr split on LF.
class Reference {
public:
    // The file is opened once here, outside the timed loops. The buffer size is the upper limit
    // for every size passed to read().
    Reference() : fd_(::open(logFile().path().c_str(), O_RDONLY)), buffer_(TailBufferSize.Value())
    {
        if (fd_ < 0)
            throw std::runtime_error("cannot open the log");
    }
    ~Reference() { ::close(fd_); }

    // The block's bytes in the buffer, without splitting.
    std::span<char> read(std::int64_t start, std::int64_t size)
    {
        const ssize_t got = ::pread(fd_, buffer_.data(), static_cast<std::size_t>(size), start);
        // The span points into the shared buffer and is valid until the next read. It is as long
        // as what really came, and empty when pread fails.
        return {buffer_.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0))};
    }

    LineCount readBlock(std::int64_t start, std::int64_t size)
    {
        const std::span<char> block = read(start, size);
        LineCount count;
        const char* pos = block.data();
        const char* const end = pos + block.size();
        while (pos < end) {
            const char* lf =
                static_cast<const char*>(std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)));
            // The last piece may have no LF and still counts as a line: "ab\nc" gives 2 lines and
            // 3 bytes.
            if (!lf)
                lf = end;
            count.add(static_cast<std::size_t>(lf - pos));
            pos = lf + 1;
        }
        return count;
    }

private:
    int fd_;
    std::vector<char> buffer_;
};

TTailReadParams lastBlockParams(bool killSpace)
{
    TTailReadParams params;
    params.FileName = logFile().path();
    params.BufferSize = TByteCount(LastBlock);
    params.KillSpace = killSpace;
    return params;
}

void runReadFileEnd(benchmark::State& state, const TTailReadParams& params, bool shows)
{
    CountingProcessor processor(shows);
    for (auto _ : state) {
        // The processor is made once before the loop, so the loop times the read and the line
        // calls alone.
        benchmark::DoNotOptimize(ReadFileEnd(params, processor));
        // Keeps the counting itself from being optimized away, as nothing else reads the result.
        benchmark::DoNotOptimize(processor.count);
    }
}

void BM_ReadFileEnd(benchmark::State& state)
{
    runReadFileEnd(state, lastBlockParams(false), true);
}
void BM_ReadFileEnd_KillSpace(benchmark::State& state)
{
    runReadFileEnd(state, lastBlockParams(true), true);
}

void BM_Reference(benchmark::State& state)
{
    Reference reference;
    for (auto _ : state)
        benchmark::DoNotOptimize(reference.readBlock(logFile().size() - LastBlock, LastBlock));
}

// The split without the instruction sets chosen at run time, on the reference's read: what a machine without
// them gets.
void BM_BaselineSplit(benchmark::State& state)
{
    Reference reference;
    CountingProcessor processor(true);
    for (auto _ : state) {
        // The read is the same call that BM_Reference times, so the two differ only in how the
        // block is split.
        const std::span<char> block = reference.read(logFile().size() - LastBlock, LastBlock);
        benchmark::DoNotOptimize(
            SplitBlockBaseline(block.data(), TByteCount(std::ssize(block)), false, processor));
    }
}

// Buffer 1000, nothing shown: the auto offset reads block after block up to the offset limit.
void BM_AutoOffsetWorst(benchmark::State& state)
{
    TTailReadParams params;
    params.FileName = logFile().path();
    params.BufferSize = TByteCount(WorstBuffer);
    params.AutoOffset = true;
    params.OffsetLimit = TByteCount(OffsetLimit);
    // With shows false no block ends the search early, so a pass goes on to the offset limit.
    runReadFileEnd(state, params, false);
}

// Nothing shown: each block ends one buffer and one byte before the previous one, until the offset limit.
template <class ReadBlock> int forEachWorstBlock(ReadBlock readBlock)
{
    int blocks = 0;
    // The starts are size - 1000, size - 2001 and so on, leaving one byte between blocks. The last
    // offset is 998 * 1001 = 998998, since 999 * 1001 is the limit itself, so there are 999
    // blocks, all well inside the log.
    for (std::int64_t offset = 0; offset < OffsetLimit; offset += WorstBuffer + 1, ++blocks)
        readBlock(logFile().size() - offset - WorstBuffer);
    return blocks;
}

void BM_AutoOffsetWorstReference(benchmark::State& state)
{
    Reference reference;
    for (auto _ : state)
        forEachWorstBlock(
            [&](std::int64_t start) { benchmark::DoNotOptimize(reference.readBlock(start, WorstBuffer)); });
}

// Takes medians in microseconds. A reference of 0, which the collector gives for a benchmark that
// did not run, prints 0.00x instead of dividing by zero.
void printRatio(const char* name, double measured, double reference, double target)
{
    std::printf("BENCH %s: %.2fx (target <= %gx)  ReadFileEnd %.1f us, pread+memchr %.1f us per block\n",
                name, reference > 0 ? measured / reference : 0.0, target, measured, reference);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The names must stay equal to the ones looked up in medians below, because an unknown name
    // gives 0.0 there and no error.
    add("BM_ReadFileEnd", BM_ReadFileEnd, 9);
    add("BM_Reference", BM_Reference, 9);
    add("BM_ReadFileEnd_KillSpace", BM_ReadFileEnd_KillSpace, 9);
    add("BM_BaselineSplit", BM_BaselineSplit, 9);
    add("BM_AutoOffsetWorst", BM_AutoOffsetWorst, 5);
    add("BM_AutoOffsetWorstReference", BM_AutoOffsetWorstReference, 5);
    // Creates the log before the first benchmark starts; every later call returns the same object.
    logFile();
    MedianCollector medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    printRatio("read_file_end", medians["BM_ReadFileEnd"], medians["BM_Reference"], 1.5);
    // Compared with the same plain reference, which removes no blanks, hence the wider target.
    printRatio("read_file_end_killspace", medians["BM_ReadFileEnd_KillSpace"], medians["BM_Reference"], 3);
    std::printf(
        "BENCH read_file_end_baseline_split: %.2fx (information, no target)  pread + split without AVX2 "
        "%.1f us, pread+memchr %.1f us per block\n",
        medians["BM_BaselineSplit"] / medians["BM_Reference"], medians["BM_BaselineSplit"],
        medians["BM_Reference"]);
    // The medians are divided by 1000 to turn microseconds into milliseconds. The empty lambda
    // makes forEachWorstBlock only count, without reading, and prints 999.
    std::printf("BENCH read_file_end_autooffset_worst: %.2f ms per pass (information, no target)  "
                "%d block reads of %lld bytes; pread+memchr of the same blocks %.2f ms\n",
                medians["BM_AutoOffsetWorst"] / 1000, forEachWorstBlock([](std::int64_t) {}),
                static_cast<long long>(WorstBuffer), medians["BM_AutoOffsetWorstReference"] / 1000);
    benchmark::Shutdown();
    return 0;
}
