#pragma once
// Line processing of a read: drops blank lines on request, replaces IPv4 addresses by host names, filters
// with context lines before each passing line, and finds the last passing line that matches the alarm.
#include "core/ReadFileEnd.h"
#include "core/TokenReplacements.h"
#include "core/WideText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class TRegExpr;
class TReverseDNS;

// The settings of one read, taken from the window's controls by the window thread.
struct TTailLineSettings {
    bool KillLine = false;         // drop empty lines and lines of blanks only
    bool ResolveAddresses = false; // replace IPv4 addresses by host names
    bool FilterOn = false;
    QString FilterText; // as typed; leading and trailing blanks belong to it
    bool FilterInverted = false;
    int FilterHistory = 0; // removed lines shown before a passing line, 0..99
    bool ShowRemLineInfo = false;
    bool AlertOn = false;
    QString AlarmText; // as typed; a text of blanks counts as not empty
};

// A list of lines kept in one text, so that a block read allocates nothing per line.
class TShownLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return (*lines_)[index_]; }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class TShownLines;
        const_iterator(const TShownLines* lines, std::size_t index) : lines_(lines), index_(index) {}
        const TShownLines* lines_ = nullptr;
        std::size_t index_ = 0;
    };
    using value_type = std::string_view;

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return text_.view(begin, ends_[i] - begin);
    }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void clear()
    {
        text_.clear();
        ends_.clear();
    }
    void push_back(std::string_view line)
    {
        text_.append(line);
        ends_.push_back(text_.size());
    }

private:
    TWideText text_;
    std::vector<std::size_t> ends_;
};

class TTailLineProcessor : public TLineProcessor {
public:
    // The expressions and the resolver are the window's; the resolver may be null (no replacement then).
    TTailLineProcessor(TRegExpr& filterExpr, TRegExpr& alertExpr, TReverseDNS* resolver);

    // A read begins: takes the settings and forgets the alert line.
    void BeginRead(const TTailLineSettings& settings);
    void BeginBlock() override;
    bool ProcessLine(std::string_view line, TByteCount endIndex, bool ascii) override;

    // Results of the last block read: the lines to show (passing lines, each after its context lines).
    const TShownLines& ShownLines() const { return shownLines_; }
    int LinesRead() const { return linesRead_; }
    int LinesFiltered() const { return linesFiltered_; }
    // The last passing line of this read that matched the alarm, as shown; empty when none.
    const std::string& AlertLine() const { return alertLine_; }
    // The same line as it was read, before address replacement: it stays the same while a lookup is pending
    // and after it, so the tail pass can tell a new alert from a repeat.
    const std::string& AlertLineAsRead() const { return alertLineAsRead_; }

private:
    bool writeWithAddressesReplaced(std::string_view line, TWideText& out);
    std::string replacementOf(std::string_view token);
    [[gnu::noinline]] std::string_view asShown(std::string_view line);
    bool isRemovedByFilter(std::string_view line);
    TWideText& nextRemovedSlot();
    void showContext();
    // text: the line as the expressions see it.
    bool matchesAlarm(std::string_view text);

    TRegExpr& filterExpr_;
    TRegExpr& alertExpr_;
    TReverseDNS* resolver_;

    TTailLineSettings settings_;
    bool filterActive_ = false;
    bool alarmActive_ = false;

    TShownLines shownLines_;
    int linesRead_ = 0;
    int linesFiltered_ = 0;
    std::string alertLine_;
    std::string alertLineAsRead_;
    std::string latin1Text_; // the UTF-8 text of the current line when it is no UTF-8
    // ASCII lines with ASCII replacements are UTF-8 without a test of their own.
    bool replacementsAreAscii_ = true; // every replacement of this read

    // Removed lines since the last passing line: their count and the last FilterHistory of them, in a ring
    // with one slot more, where the current line is written when its addresses are replaced.
    std::int64_t removedCount_ = 0;
    std::vector<TWideText> removedRing_;

    // Address replacement: the replacement of each token met in this read (empty: no address) and the
    // replacements of the current line, from its right.
    struct Replacement {
        std::size_t pos;
        std::size_t length;
        TTokenReplacements::Ref text;
    };
    TTokenReplacements replacements_;
    std::vector<Replacement> lineReplacements_;
};
