// line_processing: one read of the last 500000 bytes of an access log through ReadFileEnd and
// TTailLineProcessor (kill space, address replacement from a warm cache, filter with context, alarm), beside
// the floor: the same block read, split with memchr and each line matched once against the same filter and
// once against the same alarm with PCRE2 JIT directly.
#include "core/LineProcessor.h"
#include "core/ReadFileEnd.h"
#include "platform/Regex.h"
#include "support/ReverseDNS.h"

// Has to come before the include of pcre2.h: the width 8 makes the unsuffixed pcre2 names stand
// for the 8-bit functions, which take the log's bytes as they are.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::int64_t BlockBytes = 500000;
constexpr int AddressCount = 64;
// Even, so there is no single middle value: median() takes index 30 of the 60 sorted times, the
// upper of the two middle ones.
constexpr int Rounds = 60;
// Only printed beside the measured ratio; the exit status does not depend on it.
constexpr double Target = 2.0;
// Matches the log lines whose path index i % 5 is 0 or 1, so two lines in five pass the filter
// before context is added.
const char* const FilterText = "GET /(api|static)/";
// The leading quote is the one that closes the request, which ties the pattern to the status and
// keeps it off a byte count such as 5123. Only the 500 at i % 8 == 5 matches, one line in eight.
const char* const AlarmText = "\" 5\\d\\d ";

std::string addressOf(int i)
{
    return "10.1." + std::to_string(i / 16) + "." + std::to_string(i % 16 + 1);
}

// About 2 MB of access log lines with IPv4 addresses, some runs of blanks and TABs for kill space. The
// Latin-1 log names a user agent with an accented letter in every line, which is no UTF-8.
void writeAccessLog(const std::string& path, bool latin1 = false)
{
    const char* const agent =
        latin1 ? "Mozilla/5.0 (X11; Linux x86_64) Caf\xe9" : "Mozilla/5.0 (X11; Linux x86_64)";
    static const char* const paths[] = {"/api/v1/items", "/static/app.js", "/index.html", "/login",
                                        "/img/x.png"};
    static const int statuses[] = {200, 200, 200, 304, 404, 500, 200, 302};
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; out.tellp() < 2'000'000; ++i) {
        out << addressOf(i % AddressCount) << " - -  [21/Dec/2024:10:00:" << (i % 60) << " +0000]\t\"GET "
            << paths[i % 5] << "/" << i << " HTTP/1.1\" " << statuses[i % 8] << " " << (i * 37 % 9000)
            << " \"-\" \"" << agent << "\" from " << addressOf((i * 7) % AddressCount) << "\n";
    }
}

// Fills the resolver's cache before anything is timed. A result equal to the address itself counts
// as not resolved yet, so each address is asked for again every millisecond until a name comes
// back. After 20 seconds the wait for that address ends without an error and the next one is
// tried.
void warm(TReverseDNS& resolver)
{
    for (int i = 0; i < AddressCount; ++i) {
        const std::string address = addressOf(i);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (resolver.GetNameByIP(address) == address && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A compiled pattern with its own match data, both freed by the destructor, so pass it by
// reference as floorPass does. The match data is written by every match even though matches() is
// const, so one object serves one thread at a time.
class JitExpression {
public:
    explicit JitExpression(const char* text)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // PCRE2_MATCH_INVALID_UTF lets a subject hold bytes that are no UTF-8. The Latin-1 log
        // needs this, as its lines go to the floor raw and matches() has no UTF check in front of
        // it.
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text), PCRE2_ZERO_TERMINATED,
                              PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
        // A build of PCRE2 without JIT support also ends here, because pcre2_jit_match in
        // matches() can only run code that the JIT has compiled.
        if (!code_ || pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) != 0)
            throw std::runtime_error("cannot compile with the JIT");
        // Room for one offset pair, the whole match, since only hit or miss is asked for.
        data_ = pcre2_match_data_create(1, nullptr);
    }
    ~JitExpression()
    {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    bool matches(const char* line, std::size_t size) const
    {
        // Zero is a hit too: it means that the match succeeded but had more groups than the match
        // data has room for, which is what the group in FilterText causes. Misses and errors are
        // negative.
        return pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(line), size, 0, 0, data_, nullptr) >= 0;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

// The floor: read the block, split it at LF with memchr, match each line against both expressions.
int floorPass(const std::string& path, std::vector<char>& block, const JitExpression& filter,
              const JitExpression& alarm)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // A file shorter than the block is read from its start. With a log of 2000100 bytes the read
    // starts at 1500100, usually inside a line, so the first piece can be the rest of a cut line.
    // The caller's block must hold at least BlockBytes.
    const ssize_t got = ::pread(fd, block.data(), BlockBytes, std::max<off_t>(0, size - BlockBytes));
    ::close(fd);
    int hits = 0;
    const char* pos = block.data();
    // A failed read gives -1, which becomes an empty block with no hits.
    const char* const end = block.data() + std::max<ssize_t>(got, 0);
    while (pos < end) {
        const char* lf =
            static_cast<const char*>(std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)));
        const char* lineEnd = lf ? lf : end;
        const auto size = static_cast<std::size_t>(lineEnd - pos);
        // A line that matches both expressions adds two. The sum is returned so that the caller
        // can hand it to DoNotOptimize and the matching is not optimized away.
        hits += filter.matches(pos, size);
        hits += alarm.matches(pos, size);
        pos = lineEnd + 1;
    }
    return hits;
}

// Fixed-point text of a number, without the C locale.
std::string fixed(double value, int precision)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision).ptr;
    // to_chars writes no terminating zero, so the end of the text comes from the pointer it
    // returns.
    return std::string(text, end);
}

// Takes every line and keeps nothing: what the read costs by itself.
class TakeAll : public TLineProcessor {
public:
    void BeginBlock() override {}
    bool ProcessLine(std::string_view line, TByteCount, bool) override
    {
        benchmark::DoNotOptimize(line.data());
        return true;
    }
};

// Times a single call with the steady clock, which adjustments of the system time do not move.
// Whatever the lambda does counts, BeginRead included.
double secondsOf(const auto& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's times keep their order and can be passed again for the next
// figure. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("access.log").toStdString();
    writeAccessLog(path);
    const std::string latin1Path = dir.filePath("latin1.log").toStdString();
    writeAccessLog(latin1Path, true);

    // Names are made up from the address, so no DNS server is asked and the text that replaces an
    // address is the same in every run.
    TReverseDNS resolver([](const std::string& address) { return "host-" + address + ".example"; });
    warm(resolver);
    TRegExpr filterExpr;
    TRegExpr alertExpr;
    TTailLineProcessor processor(filterExpr, alertExpr, &resolver);
    TTailLineSettings settings;
    settings.ResolveAddresses = true;
    settings.FilterOn = true;
    settings.FilterText = FilterText;
    settings.FilterHistory = 2;
    settings.ShowRemLineInfo = true;
    settings.AlertOn = true;
    settings.AlarmText = AlarmText;
    TTailReadParams params;
    params.FileName = path;
    params.BufferSize = TByteCount(BlockBytes);
    params.KillSpace = true;

    const JitExpression filter(FilterText);
    const JitExpression alarm(AlarmText);
    // Allocated once, outside the timed calls, so the floor does not pay for memory in each round.
    std::vector<char> block(BlockBytes);

    TakeAll takeAll;
    // Copied after all fields are set, so this variant differs from the full settings in the one
    // field changed below; the Latin-1 parameters are made the same way.
    TTailLineSettings withoutAddresses = settings;
    withoutAddresses.ResolveAddresses = false;
    TTailReadParams latin1Params = params;
    latin1Params.FileName = latin1Path;
    std::vector<double> ours, floor, readAlone, oursWithoutAddresses, oursLatin1, floorLatin1;
    std::size_t shown = 0;
    // The four variants take turns within each round, so a slow spell of the machine falls on all
    // of them and hardly shifts their ratios.
    for (int round = 0; round < Rounds; ++round) {
        ours.push_back(secondsOf([&] {
            processor.BeginRead(settings);
            benchmark::DoNotOptimize(ReadFileEnd(params, processor));
        }));
        // Has to be read here, before the next BeginRead reuses the processor with other settings.
        shown = processor.ShownLines().size();
        floor.push_back(secondsOf([&] { benchmark::DoNotOptimize(floorPass(path, block, filter, alarm)); }));
        oursWithoutAddresses.push_back(secondsOf([&] {
            processor.BeginRead(withoutAddresses);
            benchmark::DoNotOptimize(ReadFileEnd(params, processor));
        }));
        readAlone.push_back(secondsOf([&] { benchmark::DoNotOptimize(ReadFileEnd(params, takeAll)); }));
    }
    // Apart, so the rounds above run as they always did.
    for (int round = 0; round < Rounds; ++round) {
        oursLatin1.push_back(secondsOf([&] {
            processor.BeginRead(settings);
            benchmark::DoNotOptimize(ReadFileEnd(latin1Params, processor));
        }));
        floorLatin1.push_back(
            secondsOf([&] { benchmark::DoNotOptimize(floorPass(latin1Path, block, filter, alarm)); }));
    }
    const double oursSeconds = median(ours);
    const double floorSeconds = median(floor);
    // 0.5 MB, so a median of 1 ms prints as 500 MB/s.
    const double megabytes = static_cast<double>(BlockBytes) / 1e6;
    std::printf("BENCH line_processing: %sx (target <= %sx)\n", fixed(oursSeconds / floorSeconds, 2).c_str(),
                fixed(Target, 1).c_str());
    std::printf("  read + line processing: %s ms, %s MB/s (%zu lines shown, alert line %s)\n",
                fixed(oursSeconds * 1e3, 3).c_str(), fixed(megabytes / oursSeconds, 0).c_str(), shown,
                processor.AlertLine().empty() ? "none" : "set");
    std::printf("  the same without address replacement: %s ms (%sx)\n",
                fixed(median(oursWithoutAddresses) * 1e3, 3).c_str(),
                fixed(median(oursWithoutAddresses) / floorSeconds, 2).c_str());
    std::printf("  of which ReadFileEnd alone (kill space on, every line taken): %s ms\n",
                fixed(median(readAlone) * 1e3, 3).c_str());
    std::printf("  on a Latin-1 log (every line no UTF-8, matched as shown): %s ms (%sx its own floor on the "
                "raw bytes, %s ms)\n",
                fixed(median(oursLatin1) * 1e3, 3).c_str(),
                fixed(median(oursLatin1) / median(floorLatin1), 2).c_str(),
                fixed(median(floorLatin1) * 1e3, 3).c_str());
    std::printf("  floor (read, memchr split, two PCRE2 JIT matches a line): %s ms, %s MB/s\n",
                fixed(floorSeconds * 1e3, 3).c_str(), fixed(megabytes / floorSeconds, 0).c_str());
    return 0;
}
