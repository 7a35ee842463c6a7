#include "core/LineProcessor.h"

#include "core/AddressScan.h"
#include "platform/Regex.h"
#include "platform/Utf8.h"
#include "support/ReverseDNS.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

constexpr int MaxFilterHistory = 99;
using addressscan::digitsAfterBoundary;
using addressscan::isDigit;
using addressscan::mayBeAddressAt;
using addressscan::ShortestAddressLine;

bool isBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

bool holdsMoreThanBlanks(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 32; });
}

// Whether the digit at p is followed by up to two more digits and a dot, as the first part of every address
// is. This implies the candidate rule's digit or dot after p; p + 3 must be inside the line.
bool opensDottedPart(const char* p)
{
    return p[1] == '.' || (isDigit(p[1]) && (p[2] == '.' || (isDigit(p[2]) && p[3] == '.')));
}

// Calls visit(p), from the right, for every position p up to size - 7 that starts a candidate (p is 0 or
// follows a blank or an at sign, and holds a digit followed by a digit or a dot) and whose digits run on
// to a dot as an address does. Sixteen positions at a time; the first sixteen are read from a copy of the
// line's start after a blank, which stands for the start of the line.
template <class Visit> void forEachCandidateFromTheRight(std::string_view line, Visit&& visit)
{
    char start[17] = {' '};
    if (line.size() >= 16)
        std::memcpy(start + 1, line.data(), 16);
    else
        std::memcpy(start + 1, line.data(), line.size());
    for (std::size_t base = line.size() - ShortestAddressLine + 1; base > 0;) {
        unsigned hits = 0;
        if (base > 16) {
            base -= 16;
            hits = digitsAfterBoundary(line.data() + base);
        } else {
            hits = digitsAfterBoundary(start + 1) & ((1u << base) - 1);
            base = 0;
        }
        while (hits) {
            const int bit = std::bit_width(hits) - 1;
            hits &= ~(1u << bit);
            const std::size_t p = base + static_cast<std::size_t>(bit);
            if (opensDottedPart(line.data() + p))
                visit(p);
        }
    }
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
    : filterExpr_(filterExpr), alertExpr_(alertExpr), resolver_(resolver), removedRing_(1)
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
    removedRing_.resize(static_cast<std::size_t>(settings_.FilterHistory) + 1);
    replacements_.Clear();
    replacementsAreAscii_ = true;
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

bool TTailLineProcessor::ProcessLine(std::string_view line, TByteCount /*endIndex*/, bool ascii)
{
    ++linesRead_;
    if (settings_.KillLine && isBlankLine(line))
        return false;
    // A line with addresses replaced is written where it stays if the filter removes it.
    TWideText& slot = nextRemovedSlot();
    const bool replaced = settings_.ResolveAddresses && writeWithAddressesReplaced(line, slot);
    const std::string_view shown = replaced ? slot.view() : line;
    // ASCII lines with ASCII replacements are UTF-8 without a test of their own.
    const std::string_view text = ascii && (!replaced || replacementsAreAscii_) ? shown : asShown(shown);
    if (isRemovedByFilter(text)) {
        ++linesFiltered_;
        if (!replaced && settings_.FilterHistory > 0) {
            slot.clear();
            slot.append(line);
        }
        ++removedCount_;
        return false;
    }
    const bool alerts = matchesAlarm(text);
    showContext();
    shownLines_.push_back(shown);
    if (alerts) {
        alertLine_.assign(shown);
        alertLineAsRead_.assign(line);
    }
    return true;
}

// The line as the expressions see it: the characters the window shows, in UTF-8. A line that is no UTF-8
// shows as Latin-1. Without expressions the line is left as it is.
std::string_view TTailLineProcessor::asShown(std::string_view line)
{
    if (!(filterActive_ || alarmActive_) || IsValidUtf8(line))
        return line;
    Latin1ToUtf8(line, latin1Text_);
    return latin1Text_;
}

// Writes the line with its addresses replaced into out; false, with nothing written, when it has none.
// Replaces from the right, as a replacement leaves everything left of it unchanged.
bool TTailLineProcessor::writeWithAddressesReplaced(std::string_view line, TWideText& out)
{
    if (!resolver_ || line.size() < ShortestAddressLine)
        return false;
    lineReplacements_.clear();
    forEachCandidateFromTheRight(line, [&](std::size_t p) {
        TTokenKey key;
        if (!mayBeAddressAt(line, p, key))
            return;
        const auto text =
            replacements_.Get(key, [this](std::string_view token) { return replacementOf(token); });
        if (text.size != 0)
            lineReplacements_.push_back({p, key.size(), text});
    });
    if (lineReplacements_.empty())
        return false;
    out.clear();
    std::size_t done = 0;
    for (auto r = lineReplacements_.rbegin(); r != lineReplacements_.rend(); ++r) {
        out.append(line.substr(done, r->pos - done));
        out.append(replacements_.Text(r->text), replacements_.Readable());
        done = r->pos + r->length;
    }
    out.append(line.substr(done));
    return true;
}

// "[name]", "?address?", or empty for a token that is no address; each token is judged, and each address
// asked of the resolver, once per read.
std::string TTailLineProcessor::replacementOf(std::string_view token)
{
    if (IsNotIPv4(token))
        return {};
    std::string text = replacementFor(token, resolver_->GetNameByIP(token));
    replacementsAreAscii_ = replacementsAreAscii_ && IsAscii(text);
    return text;
}

// A filter that does not compile or cannot run removes nothing.
bool TTailLineProcessor::isRemovedByFilter(std::string_view line)
{
    if (!filterActive_)
        return false;
    const TRegExprRun run = filterExpr_.ExecUtf8(line);
    if (run == TRegExprRun::Failed)
        return false;
    return (run == TRegExprRun::Match) == settings_.FilterInverted;
}

// The slot of the ring that the next removed line takes; it holds none of the last FilterHistory ones.
TWideText& TTailLineProcessor::nextRemovedSlot()
{
    return removedRing_[static_cast<std::size_t>(removedCount_ % std::ssize(removedRing_))];
}

void TTailLineProcessor::showContext()
{
    if (removedCount_ == 0)
        return;
    const std::int64_t history = settings_.FilterHistory;
    const std::int64_t excess = removedCount_ - history;
    if (excess > 0 && settings_.ShowRemLineInfo)
        shownLines_.push_back(countLine(excess));
    const std::int64_t kept = std::min(removedCount_, history);
    for (std::int64_t i = removedCount_ - kept; i < removedCount_; ++i)
        shownLines_.push_back(removedRing_[static_cast<std::size_t>(i % std::ssize(removedRing_))].view());
    removedCount_ = 0;
}

bool TTailLineProcessor::matchesAlarm(std::string_view text)
{
    return alarmActive_ && alertExpr_.ExecUtf8(text) == TRegExprRun::Match;
}
