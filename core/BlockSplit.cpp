#include "core/BlockSplit.h"

#include "core/ReadFileEnd.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUPEX_SPLIT_X86 1
#endif

namespace {

constexpr std::int64_t ChunkBytes = 64;

// A chunk loader finds, in 64 bytes, the bytes equal to a or b (bit i of the mask stands for byte i), and
// tells whether any byte is 128 or above.
#if defined(LUPEX_SPLIT_X86)
struct Sse2Chunk {
    __m128i v[4];

    explicit Sse2Chunk(const char* p)
    {
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    }
    std::uint64_t mask(char a, char b) const
    {
        const __m128i pa = _mm_set1_epi8(a), pb = _mm_set1_epi8(b);
        std::uint64_t m = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v[i], pa), _mm_cmpeq_epi8(v[i], pb));
            m |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hit))) << (16 * i);
        }
        return m;
    }
    bool anyHigh() const
    {
        return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(v[0], v[1]), _mm_or_si128(v[2], v[3]))) != 0;
    }
};

struct Avx2Chunk {
    __m256i v[2];

    [[gnu::target("avx2")]] explicit Avx2Chunk(const char* p)
    {
        for (int i = 0; i < 2; ++i)
            v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
    }
    [[gnu::target("avx2")]] std::uint64_t mask(char a, char b) const
    {
        const __m256i pa = _mm256_set1_epi8(a), pb = _mm256_set1_epi8(b);
        std::uint64_t m = 0;
        for (int i = 0; i < 2; ++i) {
            const __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi8(v[i], pa), _mm256_cmpeq_epi8(v[i], pb));
            m |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hit)))
                 << (32 * i);
        }
        return m;
    }
    [[gnu::target("avx2")]] bool anyHigh() const
    {
        return _mm256_movemask_epi8(_mm256_or_si256(v[0], v[1])) != 0;
    }
};

using BaseChunk = Sse2Chunk;
#endif

// Plain byte compares: the loader where no vector unit is known, built everywhere for the tests.
struct ByteChunk {
    const char* p;

    explicit ByteChunk(const char* bytes) : p(bytes) {}
    std::uint64_t mask(char a, char b) const
    {
        std::uint64_t m = 0;
        for (int i = 0; i < ChunkBytes; ++i)
            m |= std::uint64_t{p[i] == a || p[i] == b} << i;
        return m;
    }
    bool anyHigh() const { return !IsAscii(std::string_view(p, ChunkBytes)); }
};

#if !defined(LUPEX_SPLIT_X86)
using BaseChunk = ByteChunk;
#endif

// Positions in the chunk of the bytes the splitter acts on: CR and LF, and with kill space every TAB and
// every blank that follows a blank or a TAB. spaceCarry tells whether the byte before the chunk was a blank
// or a TAB; high is set when a byte of the chunk is 128 or above.
template <bool KillSpace, class Chunk>
[[gnu::always_inline]] inline std::uint64_t chunkEvents(const char* p, std::uint64_t& spaceCarry, bool& high)
{
    const Chunk chunk(p);
    high = chunk.anyHigh();
    std::uint64_t events = chunk.mask('\n', '\r');
    if constexpr (KillSpace) {
        const std::uint64_t spaces = chunk.mask(' ', '\t');
        const std::uint64_t tabs = chunk.mask('\t', '\t');
        events |= tabs | (spaces & ~tabs & ((spaces << 1) | spaceCarry));
        spaceCarry = spaces >> 63;
    }
    return events;
}

// The same for the chunk at base that may end before 64 bytes: bytes from n on are no events.
template <bool KillSpace, class Chunk>
[[gnu::always_inline]] inline std::uint64_t eventsAt(const char* data, std::int64_t base, std::int64_t n,
                                                     std::uint64_t& spaceCarry, bool& high)
{
    const std::int64_t left = n - base;
    if (left >= ChunkBytes)
        return chunkEvents<KillSpace, Chunk>(data + base, spaceCarry, high);
    char last[ChunkBytes] = {};
    std::memcpy(last, data + base, static_cast<std::size_t>(left));
    return chunkEvents<KillSpace, Chunk>(last, spaceCarry, high) & ((std::uint64_t{1} << left) - 1);
}

bool holdsVisibleByte(const char* begin, const char* end)
{
    return std::any_of(begin, end, [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

// Hands over the lines of the block. The line being built starts at lineBegin; the bytes from runStart on are
// not taken yet. Without kill space the line ends at runStart; with it, at out: its bytes move down in place,
// so a line never outgrows its bytes in the block. Only a line that shares a chunk with a byte of 128 or
// above (the last such chunk starts at lastHighChunk) is tested for ASCII on its own.
template <bool KillSpace, class Chunk>
std::optional<TByteCount> splitWith(char* const data, const std::int64_t n, TLineProcessor& processor)
{
    char* lineBegin = data;
    char* out = data;
    std::int64_t runStart = 0;
    std::optional<TByteCount> lastShown;
    std::int64_t lastHighChunk = -ChunkBytes;

    // Appends the bytes from runStart up to end to the line.
    const auto take = [&](std::int64_t end) {
        if constexpr (KillSpace) {
            const std::size_t length = static_cast<std::size_t>(end - runStart);
            if (out != data + runStart)
                std::memmove(out, data + runStart, length);
            out += length;
        }
        runStart = end;
    };
    const auto lineEnd = [&] { return KillSpace ? out : data + runStart; };
    const auto handOver = [&](std::int64_t endIndex) {
        const std::string_view line(lineBegin, static_cast<std::size_t>(lineEnd() - lineBegin));
        const bool nearHigh = lastHighChunk >= ((lineBegin - data) & -ChunkBytes);
        if (processor.ProcessLine(line, TByteCount(endIndex), !nearHigh || IsAscii(line)))
            lastShown = TByteCount(endIndex);
    };
    const auto endLine = [&](std::int64_t terminator) {
        take(terminator);
        handOver(terminator);
        const char partner = data[terminator] == '\n' ? '\r' : '\n';
        runStart = terminator + 1;
        if (runStart < n && data[runStart] == partner)
            ++runStart;
        lineBegin = out = data + runStart;
    };
    // A TAB, or a blank after a blank or a TAB: one blank, unless the line already ends with one.
    const auto killSpace = [&](std::int64_t pos) {
        take(pos);
        if (out == lineBegin || out[-1] != ' ')
            *out++ = ' ';
        runStart = pos + 1;
    };

    std::uint64_t spaceCarry = 0;
    for (std::int64_t base = 0; base < n; base += ChunkBytes) {
        bool high = false;
        std::uint64_t events = eventsAt<KillSpace, Chunk>(data, base, n, spaceCarry, high);
        if (high)
            lastHighChunk = base;
        for (; events != 0; events &= events - 1) {
            const std::int64_t pos = base + std::countr_zero(events);
            if (pos < runStart)
                continue; // the second byte of a CR LF or LF CR pair
            if (!KillSpace || data[pos] == '\n' || data[pos] == '\r')
                endLine(pos);
            else
                killSpace(pos);
        }
    }
    take(n);
    if (holdsVisibleByte(lineBegin, lineEnd()))
        handOver(n);
    return lastShown;
}

template <bool KillSpace>
std::optional<TByteCount> splitBaseline(char* data, std::int64_t n, TLineProcessor& processor)
{
    return splitWith<KillSpace, BaseChunk>(data, n, processor);
}

#if defined(LUPEX_SPLIT_X86)
// Everything inlined into one function compiled for AVX2.
template <bool KillSpace>
[[gnu::target("avx2"), gnu::flatten]] std::optional<TByteCount> splitBlockAvx2(char* data, std::int64_t n,
                                                                               TLineProcessor& processor)
{
    return splitWith<KillSpace, Avx2Chunk>(data, n, processor);
}

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

template <bool KillSpace>
std::optional<TByteCount> splitFastest(char* data, std::int64_t n, TLineProcessor& processor)
{
#if defined(LUPEX_SPLIT_X86)
    if (hasAvx2())
        return splitBlockAvx2<KillSpace>(data, n, processor);
#endif
    return splitBaseline<KillSpace>(data, n, processor);
}

} // namespace

std::optional<TByteCount> SplitBlock(char* data, TByteCount n, bool killSpace, TLineProcessor& processor)
{
    return killSpace ? splitFastest<true>(data, n.Value(), processor)
                     : splitFastest<false>(data, n.Value(), processor);
}

std::optional<TByteCount> SplitBlockBaseline(char* data, TByteCount n, bool killSpace,
                                             TLineProcessor& processor)
{
    return killSpace ? splitBaseline<true>(data, n.Value(), processor)
                     : splitBaseline<false>(data, n.Value(), processor);
}

std::optional<TByteCount> SplitBlockBytewise(char* data, TByteCount n, bool killSpace,
                                             TLineProcessor& processor)
{
    return killSpace ? splitWith<true, ByteChunk>(data, n.Value(), processor)
                     : splitWith<false, ByteChunk>(data, n.Value(), processor);
}
