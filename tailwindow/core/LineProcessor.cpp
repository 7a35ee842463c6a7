#include "tailwindow/core/LineProcessor.h"

#include "platform/Regex.h"
#include "support/ReverseDNS.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int MaxFilterHistory = 99;
constexpr std::size_t ShortestAddressLine = 7;
constexpr std::size_t LongestToken = 15;

bool isBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

bool holdsMoreThanBlanks(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 32; });
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isDigitOrDot(char c)
{
    return isDigit(c) || c == '.';
}

// Bit i of the result stands for byte i of the 16 bytes at bytes.
struct ChunkMasks {
    unsigned boundaries; // blank or at sign
    unsigned digits;
};

#if defined(__SSE2__)
ChunkMasks masksOf(const char* bytes)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i boundary =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('@')));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    return {static_cast<unsigned>(_mm_movemask_epi8(boundary)),
            static_cast<unsigned>(_mm_movemask_epi8(digit))};
}
#else
ChunkMasks masksOf(const char* bytes)
{
    ChunkMasks m{0, 0};
    for (unsigned i = 0; i < 16; ++i) {
        m.boundaries |= unsigned{bytes[i] == ' ' || bytes[i] == '@'} << i;
        m.digits |= unsigned{isDigit(bytes[i])} << i;
    }
    return m;
}
#endif

// Appends p when the candidate starting there is followed by a digit or a dot.
void addCandidates(std::string_view line, std::size_t base, unsigned hits, std::size_t limit,
                   std::vector<std::size_t>& starts)
{
    while (hits) {
        const std::size_t p = base + static_cast<std::size_t>(std::countr_zero(hits));
        hits &= hits - 1;
        if (p < limit && isDigitOrDot(line[p + 1]))
            starts.push_back(p);
    }
}

// Appends, in ascending order, every position p up to size - 7 that starts a candidate: p is 0 or follows a
// blank or an at sign, holds a digit, and is followed by a digit or a dot. Sixteen bytes at a time; the last
// sixteen bytes of the line serve for its end.
void findCandidates(std::string_view line, std::vector<std::size_t>& starts)
{
    const std::size_t limit = line.size() - ShortestAddressLine + 1;
    if (line.size() < 16) {
        for (std::size_t p = 0; p < limit; ++p) {
            if ((p == 0 || line[p - 1] == ' ' || line[p - 1] == '@') && isDigit(line[p]))
                addCandidates(line, p, 1u, limit, starts);
        }
        return;
    }
    unsigned carry = 1; // position 0 starts like a position after a blank
    std::size_t base = 0;
    for (; base + 16 <= line.size(); base += 16) {
        const ChunkMasks m = masksOf(line.data() + base);
        addCandidates(line, base, m.digits & ((m.boundaries << 1) | carry) & 0xFFFFu, limit, starts);
        carry = (m.boundaries >> 15) & 1u;
    }
    if (base < limit) {
        const std::size_t window = line.size() - 16; // holds base - 1, as base > window
        const ChunkMasks m = masksOf(line.data() + window);
        const unsigned hits = (m.digits & (m.boundaries << 1) & 0xFFFFu) >> (base - window);
        addCandidates(line, base, hits, limit, starts);
    }
}

// The characters from p up to the next blank or the end of the line, at most LongestToken + 1 of them.
std::string_view tokenAt(std::string_view line, std::size_t p)
{
    const std::size_t limit = std::min(line.size(), p + LongestToken + 1);
    std::size_t end = p;
    while (end < limit && line[end] != ' ')
        ++end;
    return line.substr(p, end - p);
}

// Every dotted IPv4 address has three dots and seven to fifteen characters; the full test is IsNotIPv4's.
bool mayBeAddress(std::string_view token)
{
    return token.size() >= ShortestAddressLine && token.size() <= LongestToken && !token.starts_with("255") &&
           std::count(token.begin(), token.end(), '.') == 3;
}

std::string enclosed(char open, std::string_view text, char close)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += open;
    out += text;
    out += close;
    return out;
}

// "[name]" for a known name or a pending lookup (the answer is then the address), "?address?" for none.
std::string replacementFor(std::string_view token, const std::string& answer)
{
    return answer.empty() ? enclosed('?', token, '?') : enclosed('[', answer, ']');
}

std::string countLine(std::int64_t excess)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, excess).ptr;
    return "... (" + std::string(digits, end) + ")";
}

} // namespace

TTailLineProcessor::TTailLineProcessor(TRegExpr& filterExpr, TRegExpr& alertExpr, TReverseDNS* resolver)
    : filterExpr_(filterExpr), alertExpr_(alertExpr), resolver_(resolver)
{
}

void TTailLineProcessor::BeginRead(const TTailLineSettings& settings)
{
    settings_ = settings;
    settings_.FilterHistory = std::clamp(settings.FilterHistory, 0, MaxFilterHistory);
    filterActive_ = settings_.FilterOn && holdsMoreThanBlanks(settings_.FilterText);
    alarmActive_ = settings_.AlertOn && !settings_.AlarmText.isEmpty();
    if (filterActive_)
        filterExpr_.SetExpression(settings_.FilterText.toUtf8().toStdString());
    if (alarmActive_)
        alertExpr_.SetExpression(settings_.AlarmText.toUtf8().toStdString());
    removedRing_.resize(static_cast<std::size_t>(settings_.FilterHistory));
    replacements_.clear();
    alertLine_.clear();
    alertLineAsRead_.clear();
}

void TTailLineProcessor::BeginBlock()
{
    shownLines_.clear();
    removedCount_ = 0;
    linesRead_ = 0;
    linesFiltered_ = 0;
}

bool TTailLineProcessor::ProcessLine(std::string_view line, std::int64_t /*endIndex*/)
{
    ++linesRead_;
    if (settings_.KillLine && isBlankLine(line))
        return false;
    const std::string_view shown = settings_.ResolveAddresses ? withAddressesReplaced(line) : line;
    if (isRemovedByFilter(shown)) {
        ++linesFiltered_;
        keepRemoved(shown);
        return false;
    }
    showContext();
    shownLines_.push_back(shown);
    testAlarm(shown, line);
    return true;
}

// Replaces from the right, as a replacement leaves everything left of it unchanged.
std::string_view TTailLineProcessor::withAddressesReplaced(std::string_view line)
{
    if (!resolver_ || line.size() < ShortestAddressLine)
        return line;
    candidates_.clear();
    findCandidates(line, candidates_);
    lineReplacements_.clear();
    for (auto p = candidates_.rbegin(); p != candidates_.rend(); ++p) {
        const std::string_view token = tokenAt(line, *p);
        if (!mayBeAddress(token))
            continue;
        if (const std::string& text = replacementOf(token); !text.empty())
            lineReplacements_.push_back({*p, token.size(), &text});
    }
    if (lineReplacements_.empty())
        return line;
    replaced_.clear();
    std::size_t done = 0;
    for (auto r = lineReplacements_.rbegin(); r != lineReplacements_.rend(); ++r) {
        replaced_.append(line.substr(done, r->pos - done)).append(*r->text);
        done = r->pos + r->length;
    }
    replaced_.append(line.substr(done));
    return replaced_;
}

// "[name]", "?address?", or empty for a token that is no address; each token is judged, and each address
// asked of the resolver, once per read.
const std::string& TTailLineProcessor::replacementOf(std::string_view token)
{
    auto [it, added] = replacements_.try_emplace(std::string(token));
    if (added && !IsNotIPv4(token))
        it->second = replacementFor(token, resolver_->GetNameByIP(token));
    return it->second;
}

// A filter that does not compile or cannot run removes nothing.
bool TTailLineProcessor::isRemovedByFilter(std::string_view line)
{
    if (!filterActive_)
        return false;
    const TRegExprRun run = filterExpr_.Exec(line);
    if (run == TRegExprRun::Failed)
        return false;
    return (run == TRegExprRun::Match) == settings_.FilterInverted;
}

void TTailLineProcessor::keepRemoved(std::string_view line)
{
    if (!removedRing_.empty())
        removedRing_[static_cast<std::size_t>(removedCount_ % std::ssize(removedRing_))].assign(line);
    ++removedCount_;
}

void TTailLineProcessor::showContext()
{
    if (removedCount_ == 0)
        return;
    const auto history = std::ssize(removedRing_);
    const std::int64_t excess = removedCount_ - history;
    if (excess > 0 && settings_.ShowRemLineInfo)
        shownLines_.push_back(countLine(excess));
    const std::int64_t kept = std::min(removedCount_, history);
    for (std::int64_t i = removedCount_ - kept; i < removedCount_; ++i)
        shownLines_.push_back(removedRing_[static_cast<std::size_t>(i % history)]);
    removedCount_ = 0;
}

void TTailLineProcessor::testAlarm(std::string_view shown, std::string_view asRead)
{
    if (alarmActive_ && alertExpr_.Exec(shown) == TRegExprRun::Match) {
        alertLine_.assign(shown);
        alertLineAsRead_.assign(asRead);
    }
}
