#include "tailwindow/core/LineProcessor.h"

#include "platform/Regex.h"
#include "support/ReverseDNS.h"

#include <algorithm>
#include <charconv>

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

bool startsCandidate(std::string_view line, std::size_t p)
{
    return (p == 0 || line[p - 1] == ' ' || line[p - 1] == '@') && isDigit(line[p]) &&
           (isDigit(line[p + 1]) || line[p + 1] == '.');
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

bool isAddressToken(std::string_view token)
{
    return token.size() <= LongestToken && !token.starts_with("255") && !IsNotIPv4(token);
}

std::string replacementFor(std::string_view token, const std::string& answer)
{
    if (answer.empty())
        return "?" + std::string(token) + "?";
    return "[" + answer + "]";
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
    shownLines_.emplace_back(shown);
    testAlarm(shown, line);
    return true;
}

// Scans from the right, so a replacement never moves a position still to be scanned.
std::string_view TTailLineProcessor::withAddressesReplaced(std::string_view line)
{
    if (!resolver_ || line.size() < ShortestAddressLine)
        return line;
    bool replacedAny = false;
    for (std::size_t p = line.size() - ShortestAddressLine + 1; p-- > 0;) {
        if (!startsCandidate(line, p))
            continue;
        const std::string_view token = tokenAt(line, p);
        if (!isAddressToken(token))
            continue;
        if (!replacedAny)
            replaced_.assign(line);
        replacedAny = true;
        replaced_.replace(p, token.size(), replacementFor(token, resolver_->GetNameByIP(token)));
    }
    return replacedAny ? std::string_view(replaced_) : line;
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
