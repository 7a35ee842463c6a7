#pragma once
// Line processing of a read: drops blank lines on request, replaces IPv4 addresses by host names, filters
// with context lines before each passing line, and finds the last passing line that matches the alarm.
#include "tailwindow/core/ReadFileEnd.h"

#include <QString>

#include <cstdint>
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

class TTailLineProcessor : public TLineProcessor {
public:
    // The expressions and the resolver are the window's; the resolver may be null (no replacement then).
    TTailLineProcessor(TRegExpr& filterExpr, TRegExpr& alertExpr, TReverseDNS* resolver);

    // A read begins: takes the settings and forgets the alert line.
    void BeginRead(const TTailLineSettings& settings);
    void BeginBlock() override;
    bool ProcessLine(std::string_view line, std::int64_t endIndex) override;

    // Results of the last block read: the lines to show (passing lines, each after its context lines).
    const std::vector<std::string>& ShownLines() const { return shownLines_; }
    int LinesRead() const { return linesRead_; }
    int LinesFiltered() const { return linesFiltered_; }
    // The last passing line of this read that matched the alarm, as shown; empty when none.
    const std::string& AlertLine() const { return alertLine_; }
    // The same line as it was read, before address replacement: it stays the same while a lookup is pending
    // and after it, so the tail pass can tell a new alert from a repeat.
    const std::string& AlertLineAsRead() const { return alertLineAsRead_; }

private:
    std::string_view withAddressesReplaced(std::string_view line);
    bool isRemovedByFilter(std::string_view line);
    void keepRemoved(std::string_view line);
    void showContext();
    void testAlarm(std::string_view shown, std::string_view asRead);

    TRegExpr& filterExpr_;
    TRegExpr& alertExpr_;
    TReverseDNS* resolver_;

    TTailLineSettings settings_;
    bool filterActive_ = false;
    bool alarmActive_ = false;

    std::vector<std::string> shownLines_;
    int linesRead_ = 0;
    int linesFiltered_ = 0;
    std::string alertLine_;
    std::string alertLineAsRead_;

    // Removed lines since the last passing line: their count and the last FilterHistory of them, in a ring.
    std::int64_t removedCount_ = 0;
    std::vector<std::string> removedRing_;

    std::string replaced_; // the current line after address replacement
};
