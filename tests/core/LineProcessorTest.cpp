/*
 * Drives TTailLineProcessor the way a read of a file does and checks which lines it shows, counts
 * and raises an alarm for. A test calls BeginRead with its settings, then feed, which opens a
 * block and hands over lines, and then looks at the shown lines, the counts or the alert line. The
 * resolver gets a fake lookup, so names are fixed but still arrive on another thread; tests that
 * expect a name wait for it first. Address replacement is also compared with a plain restatement
 * of its rule, and the last test runs the processor inside ReadFileEnd on a real file.
 */
#include "core/LineProcessor.h"

#include "platform/Regex.h"
#include "platform/Utf8.h"
#include "support/ReverseDNS.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Names the fake lookup knows: 10.0.0.1 has a name, 192.168.1.10 has none; any other address is pending
// at its first request.
const std::map<std::string, std::string> knownNames{{"10.0.0.1", "host-a"}, {"192.168.1.10", ""}};

class LineProcessorTest : public ::testing::Test {
protected:
    LineProcessorTest()
        : resolver([](const std::string& address) {
              // Runs on the resolver's thread; the map is const, so both threads may read it
              // without a lock. An empty string means that the address has no name.
              const auto it = knownNames.find(address);
              return it == knownNames.end() ? std::string("late-name") : it->second;
          })
    {
    }

    // Asks for the address until the resolver's thread has answered it with the name.
    void waitForName(const std::string& address, const std::string& name)
    {
        // The deadline turns a lost answer into a failed assertion instead of a hang. The
        // assertion leaves only this helper, so the calling test goes on after it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (resolver.GetNameByIP(address) != name && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(resolver.GetNameByIP(address), name);
    }

    void warmResolver()
    {
        for (const auto& [address, name] : knownNames)
            waitForName(address, name);
    }

    // Copies the lines into strings of their own, which stay valid when the next block replaces
    // the shown ones.
    Lines shown() const
    {
        const TShownLines& lines = processor.ShownLines();
        return Lines(lines.begin(), lines.end());
    }

    // One block read of the given lines; returns the answers of ProcessLine.
    std::vector<bool> feed(const Lines& lines)
    {
        // Each call is a block of its own, so shown() and the counts afterwards speak of this call
        // only. The end index is 0 throughout, as no test that uses feed looks at offsets.
        processor.BeginBlock();
        std::vector<bool> answers;
        for (const std::string& line : lines)
            answers.push_back(processor.ProcessLine(line, TByteCount(0), IsAscii(line)));
        return answers;
    }

    TReverseDNS resolver;
    TRegExpr filterExpr;
    TRegExpr alertExpr;
    TTailLineProcessor processor{filterExpr, alertExpr, &resolver};
};

struct AddressCase {
    std::string line;
    std::string shown;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.line;
}

class LineProcessorAddresses : public LineProcessorTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(LineProcessorAddresses, ReplacesOnlyAddressesThatStandAlone)
{
    warmResolver();
    TTailLineSettings settings;
    settings.ResolveAddresses = true;
    processor.BeginRead(settings);
    feed({GetParam().line});
    EXPECT_EQ(shown(), Lines{GetParam().shown});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineProcessorAddresses,
    ::testing::Values(AddressCase{"10.0.0.1 connected", "[host-a] connected"},
                      AddressCase{"ping 10.0.0.1", "ping [host-a]"},
                      AddressCase{"mail@10.0.0.1 x", "mail@[host-a] x"},
                      AddressCase{"to 10.0.0.1:80 x", "to 10.0.0.1:80 x"},
                      AddressCase{"from (10.0.0.1) x", "from (10.0.0.1) x"},
                      AddressCase{"host10.0.0.1 x", "host10.0.0.1 x"},
                      AddressCase{"mask 255.255.255.0", "mask 255.255.255.0"},
                      AddressCase{"from 010.0.0.1 x", "from 010.0.0.1 x"},
                      AddressCase{"from 10.0.0.1.5 x", "from 10.0.0.1.5 x"},
                      AddressCase{"at 10.0.0.1\tx", "at 10.0.0.1\tx"}, AddressCase{"1.2.3.4", "[1.2.3.4]"},
                      AddressCase{"1.2.3.", "1.2.3."}, AddressCase{"a 192.168.1.10 b", "a ?192.168.1.10? b"},
                      AddressCase{"a 10.0.0.2 b", "a [10.0.0.2] b"},
                      AddressCase{"a 100.100.100.100 b", "a [100.100.100.100] b"},
                      AddressCase{"10.0.0.1 to 192.168.1.10", "[host-a] to ?192.168.1.10?"},
                      AddressCase{"10.0.0.1 10.0.0.1 10.0.0.1", "[host-a] [host-a] [host-a]"}));

// The scan as the rule states it, one position after the other, on a line that changes as it goes.
std::string replacedByRule(std::string line)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (line.size() < 7)
        return line;
    for (std::size_t p = line.size() - 7 + 1; p-- > 0;) {
        if (!((p == 0 || line[p - 1] == ' ' || line[p - 1] == '@') && isDigit(line[p]) &&
              (isDigit(line[p + 1]) || line[p + 1] == '.')))
            continue;
        std::string token;
        for (std::size_t i = p; i < line.size() && line[i] != ' ' && token.size() < 16; ++i)
            token += line[i];
        if (token.size() > 15 || token.starts_with("255") || IsNotIPv4(token))
            continue;
        const auto known = knownNames.find(token);
        const std::string answer = known == knownNames.end() ? token : known->second;
        line = line.substr(0, p) + (answer.empty() ? "?" + token + "?" : "[" + answer + "]") +
               line.substr(p + token.size());
    }
    return line;
}

TEST_F(LineProcessorTest, AddressScanAgreesWithTheRuleOnMixedLines)
{
    warmResolver();
    const std::vector<std::string> pieces{
        "10.0.0.1", "192.168.1.10", "010.0.0.1", "255.1.2.3", "1.2.3.4.5", "10.0.0.1:80", "x", "abc",
        " ",        "  ",           "@",         "7",         "42",        ".",           "(", "\t"};
    std::mt19937 random(4);
    TTailLineSettings settings;
    settings.ResolveAddresses = true;
    processor.BeginRead(settings);
    for (int n = 0; n < 3000; ++n) {
        std::string line;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            line += pieces[random() % pieces.size()];
        feed({line});
        ASSERT_EQ(shown(), Lines{replacedByRule(line)}) << line;
    }
}

// More distinct addresses than the first table of one read holds: each keeps its own replacement, and the
// second meeting within the read gives the answer of the first, as the address is asked once per read.
TEST_F(LineProcessorTest, ManyDistinctAddressesInOneReadKeepTheirReplacements)
{
    TTailLineSettings settings;
    settings.ResolveAddresses = true;
    processor.BeginRead(settings);
    Lines lines;
    Lines expected;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; ++i) {
            const std::string address = "10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
            lines.push_back("from " + address + " port " + std::to_string(i));
            expected.push_back("from [" + address + "] port " + std::to_string(i));
        }
    feed(lines);
    EXPECT_EQ(shown(), expected);
}

TEST_F(LineProcessorTest, AddressesStayWhenResolvingIsOff)
{
    warmResolver();
    processor.BeginRead({});
    feed({"ping 10.0.0.1"});
    EXPECT_EQ(shown(), Lines{"ping 10.0.0.1"});
}

TEST_F(LineProcessorTest, FilterAndAlarmSeeTheLineAfterReplacement)
{
    warmResolver();
    TTailLineSettings settings;
    settings.ResolveAddresses = true;
    settings.FilterOn = true;
    settings.FilterText = "10\\.0\\.0\\.1|ping";
    settings.AlertOn = true;
    settings.AlarmText = "host-a";
    processor.BeginRead(settings);
    EXPECT_EQ(feed({"from 10.0.0.1", "ping 10.0.0.1"}), (std::vector<bool>{false, true}));
    EXPECT_EQ(shown(), Lines{"ping [host-a]"});
    EXPECT_EQ(processor.AlertLine(), "ping [host-a]");
    EXPECT_EQ(processor.AlertLineAsRead(), "ping 10.0.0.1");
}

TEST_F(LineProcessorTest, AlertLineAsReadStaysTheSameWhileTheNameArrives)
{
    TTailLineSettings settings;
    settings.ResolveAddresses = true;
    settings.AlertOn = true;
    settings.AlarmText = "denied";
    processor.BeginRead(settings);
    feed({"denied 10.0.0.9"});
    EXPECT_EQ(processor.AlertLine(), "denied [10.0.0.9]");
    // A copy, because the BeginRead below empties the processor's alert line.
    const std::string firstAsRead = processor.AlertLineAsRead();

    // The next read has to start after the answer; within the first one the pending form would
    // stay.
    waitForName("10.0.0.9", "late-name");
    processor.BeginRead(settings);
    feed({"denied 10.0.0.9"});
    EXPECT_EQ(processor.AlertLine(), "denied [late-name]");
    EXPECT_EQ(processor.AlertLineAsRead(), firstAsRead);
    EXPECT_EQ(firstAsRead, "denied 10.0.0.9");
}

struct FilterCase {
    const char* name;
    TTailLineSettings settings;
    Lines lines;
    Lines shown;
    int filtered;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

TTailLineSettings filterSettings(const char* text, int history, bool info, bool inverted = false,
                                 bool on = true)
{
    TTailLineSettings s;
    s.FilterOn = on;
    s.FilterText = QString::fromUtf8(text);
    s.FilterHistory = history;
    s.ShowRemLineInfo = info;
    s.FilterInverted = inverted;
    return s;
}

class LineProcessorFilter : public LineProcessorTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(LineProcessorFilter, ShowsPassingLinesAfterTheirContext)
{
    const FilterCase& c = GetParam();
    processor.BeginRead(c.settings);
    const std::vector<bool> answers = feed(c.lines);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(processor.LinesRead(), static_cast<int>(c.lines.size()));
    EXPECT_EQ(processor.LinesFiltered(), c.filtered);
    // ProcessLine answers false for a removed line even when it is shown as context afterwards, so
    // the false answers add up to the filtered count.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), false), c.filtered);
}

// A passing line brings along up to FilterHistory removed lines before it, and the rest shrinks to
// a count. With history 2 and five removed, 5 - 2 = 3 gives "... (3)", r4, r5. In the longer case
// seven removed lines with history 3 leave 4, while r8 and r9 fit and get no count line. A filter
// of blanks or one that does not compile lets all lines pass, and removed lines with no passing
// line after them stay out.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineProcessorFilter,
    ::testing::Values(
        FilterCase{"history 2 with five removed",
                   filterSettings("keep", 2, true),
                   {"r1", "r2", "r3", "r4", "r5", "keep 1"},
                   {"... (3)", "r4", "r5", "keep 1"},
                   5},
        FilterCase{"history 10 with three removed",
                   filterSettings("keep", 10, true),
                   {"r1", "r2", "r3", "keep 1"},
                   {"r1", "r2", "r3", "keep 1"},
                   3},
        FilterCase{"history 0 without count line",
                   filterSettings("keep", 0, false),
                   {"r1", "r2", "keep 1"},
                   {"keep 1"},
                   2},
        FilterCase{"history 0 with count line",
                   filterSettings("keep", 0, true),
                   {"r1", "r2", "keep 1"},
                   {"... (2)", "keep 1"},
                   2},
        FilterCase{"history kept per passing line",
                   filterSettings("keep", 3, true),
                   {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "keep 1", "r8", "r9", "keep 2", "keep 3"},
                   {"... (4)", "r5", "r6", "r7", "keep 1", "r8", "r9", "keep 2", "keep 3"},
                   9},
        FilterCase{"not inverted",
                   filterSettings("error", 0, false),
                   {"an error", "fine", "ERROR"},
                   {"an error"},
                   2},
        FilterCase{"inverted",
                   filterSettings("error", 0, false, true),
                   {"an error", "fine", "ERROR"},
                   {"fine", "ERROR"},
                   1},
        FilterCase{"case switched off inline",
                   filterSettings("(?i)error", 0, false),
                   {"ERROR", "fine"},
                   {"ERROR"},
                   1},
        FilterCase{"blanks only apply no filter", filterSettings("   ", 5, true), {"a", "b"}, {"a", "b"}, 0},
        FilterCase{"blanks around belong to the expression",
                   filterSettings(" x ", 0, false),
                   {"a x b", "ax b"},
                   {"a x b"},
                   1},
        FilterCase{
            "expression that does not compile", filterSettings("(", 5, true), {"a", "(b"}, {"a", "(b"}, 0},
        FilterCase{"filter off", filterSettings("keep", 5, true, false, false), {"a", "b"}, {"a", "b"}, 0},
        FilterCase{"removed after the last passing line",
                   filterSettings("keep", 5, true),
                   {"keep 1", "r1", "r2"},
                   {"keep 1"},
                   2}));

TEST_F(LineProcessorTest, BeginBlockForgetsTheLinesOfThePreviousBlock)
{
    processor.BeginRead(filterSettings("keep", 5, true));
    feed({"r1", "keep 1", "r2"});
    feed({"keep 2"});
    EXPECT_EQ(shown(), Lines{"keep 2"}); // r2 of the previous block is no context
    // The counts restart with the block as well: only "keep 2" was read and nothing was removed.
    EXPECT_EQ(processor.LinesRead(), 1);
    EXPECT_EQ(processor.LinesFiltered(), 0);
}

TEST_F(LineProcessorTest, BlankLinesAreDroppedOnRequestOnly)
{
    TTailLineSettings settings = filterSettings("x", 5, true);
    settings.KillLine = true;
    processor.BeginRead(settings);
    // With KillLine the first two lines are dropped apart from the filter: they count among the 4
    // read, but not as filtered, and cannot become context. A TAB does not count as blank here.
    EXPECT_EQ(feed({"   ", "", "\t", "x"}), (std::vector<bool>{false, false, false, true}));
    // the TAB line is removed by the filter and shown as context, not dropped
    EXPECT_EQ(shown(), (Lines{"\t", "x"}));
    EXPECT_EQ(processor.LinesRead(), 4);
    EXPECT_EQ(processor.LinesFiltered(), 1);

    processor.BeginRead({});
    EXPECT_EQ(feed({"   ", ""}), (std::vector<bool>{true, true}));
}

struct AlarmCase {
    const char* name;
    TTailLineSettings settings;
    Lines lines;
    std::string alertLine;
};

void PrintTo(const AlarmCase& c, std::ostream* os)
{
    *os << c.name;
}

TTailLineSettings alarmSettings(const char* alarm, bool on = true, const char* filter = "", int history = 0)
{
    // An empty filter text applies no filter although FilterOn is set, so by default all lines
    // reach the alarm.
    TTailLineSettings s = filterSettings(filter, history, true);
    s.AlertOn = on;
    s.AlarmText = QString::fromUtf8(alarm);
    return s;
}

class LineProcessorAlarm : public LineProcessorTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(LineProcessorAlarm, KeepsTheLastPassingLineThatMatches)
{
    const AlarmCase& c = GetParam();
    processor.BeginRead(c.settings);
    feed(c.lines);
    EXPECT_EQ(processor.AlertLine(), c.alertLine);
}

// Only lines that pass the filter are tried, so shown context cannot alert. A blank alarm text is
// an expression like another and finds the blank in "a b", whereas a filter of blanks is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineProcessorAlarm,
    ::testing::Values(
        AlarmCase{"last match wins", alarmSettings("error"), {"error 1", "error 2", "fine"}, "error 2"},
        AlarmCase{"alert off", alarmSettings("error", false), {"error 1"}, ""},
        AlarmCase{"empty alarm", alarmSettings(""), {"error 1"}, ""},
        AlarmCase{"blank alarm is tested", alarmSettings(" "), {"nospace", "a b", "c"}, "a b"},
        AlarmCase{"alarm that does not compile", alarmSettings("("), {"(", "x"}, ""},
        AlarmCase{"removed line never alerts",
                  alarmSettings("error", true, "keep"),
                  {"error removed", "keep 1"},
                  ""},
        AlarmCase{"context line never alerts",
                  alarmSettings("error", true, "keep", 5),
                  {"error context", "keep 1"},
                  ""},
        AlarmCase{"passing line after context alerts",
                  alarmSettings("error", true, "keep", 5),
                  {"error context", "keep error"},
                  "keep error"}));

// A line that is no UTF-8 shows as Latin-1; filter and alarm judge the characters shown.
struct ShownTextCase {
    std::string line; // bytes as read
    const char* expression;
    bool matches;
};

void PrintTo(const ShownTextCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.line) << " ~ " << c.expression;
}

class LineProcessorShownText : public LineProcessorTest,
                               public ::testing::WithParamInterface<ShownTextCase> {};

TEST_P(LineProcessorShownText, FilterAndAlarmMatchTheCharactersShown)
{
    const ShownTextCase& c = GetParam();
    // The same expression runs first as filter, then as alarm, each in its own read, so both have
    // to agree on the text.
    processor.BeginRead(filterSettings(c.expression, 0, false));
    EXPECT_EQ(feed({c.line}), std::vector<bool>{c.matches}) << "filter";
    EXPECT_EQ(processor.LinesFiltered(), c.matches ? 0 : 1);

    processor.BeginRead(alarmSettings(c.expression));
    EXPECT_EQ(feed({c.line}), std::vector<bool>{true});
    EXPECT_EQ(processor.AlertLine(), c.matches ? c.line : "") << "alarm; the alert line keeps its bytes";
}

// The expressions count characters. The first line has 8 bytes but 7 characters, so "^.{7}$"
// matches and "^.{8}$" does not; its Latin-1 form has 7 of both. The expressions are themselves
// UTF-8, so é takes two bytes there even where the line holds a single one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineProcessorShownText,
    ::testing::Values(
        // UTF-8: one character for the two bytes of é
        ShownTextCase{"Caf\xc3\xa9 ok", "^Caf. ok$", true}, ShownTextCase{"Caf\xc3\xa9 ok", "^.{7}$", true},
        ShownTextCase{"Caf\xc3\xa9 ok", "f[^ ] ", true}, ShownTextCase{"Caf\xc3\xa9 ok", "^.{8}$", false},
        // Latin-1: the byte \xe9 is the character é
        ShownTextCase{"Caf\xe9 ok", "^Caf. ok$", true}, ShownTextCase{"Caf\xe9 ok", "f[^ ] ", true},
        ShownTextCase{"Caf\xe9 ok", "Caf\xc3\xa9", true}, ShownTextCase{"Caf\xe9 ok", "\\x{e9}", true},
        ShownTextCase{"Caf\xe9 ok", "^.{7}$", true}, ShownTextCase{"CAF\xc9", "(?i)caf\xc3\xa9", true},
        ShownTextCase{"CAF\xc9", "caf\xc3\xa9", false}, ShownTextCase{"\xff\xfe", "^\xc3\xbf\xc3\xbe$", true},
        // mixed: valid UTF-8 beside a lone byte makes the whole line Latin-1
        ShownTextCase{"Caf\xc3\xa9 \xe9t\xe9", "Caf\xc3\xa9", false},
        ShownTextCase{"Caf\xc3\xa9 \xe9t\xe9", "^Caf\xc3\x83\xc2\xa9 \xc3\xa9t\xc3\xa9$", true},
        // no UTF-8 either: an overlong form, a surrogate, a cut sequence, a code point above U+10FFFF
        ShownTextCase{"\xc0\xaf", "^\xc3\x80\xc2\xaf$", true},
        ShownTextCase{"\xed\xa0\x80", "^\xc3\xad..$", true}, ShownTextCase{"cut \xc3", "^cut .$", true},
        ShownTextCase{"\xf4\x90\x80\x80", "^.{4}$", true},
        // four bytes of UTF-8 are one character
        ShownTextCase{"\xf0\x9f\x98\x80", "^.$", true}));

TEST_F(LineProcessorTest, AlertLineSurvivesBlocksAndEndsWithTheRead)
{
    processor.BeginRead(alarmSettings("error"));
    feed({"error 1"});
    // This block has no match and replaces the shown lines, yet the alert line of the first stays
    // until BeginRead.
    feed({"fine"});
    EXPECT_EQ(processor.AlertLine(), "error 1");
    EXPECT_EQ(processor.AlertLineAsRead(), "error 1");
    processor.BeginRead(alarmSettings("error"));
    EXPECT_EQ(processor.AlertLine(), "");
    EXPECT_EQ(processor.AlertLineAsRead(), "");
}

// A processor that kept its first compiled expression would show "one" again after the second
// BeginRead.
TEST_F(LineProcessorTest, ExpressionsFollowTheSettingsOfEachRead)
{
    processor.BeginRead(filterSettings("one", 0, false));
    feed({"one", "two"});
    EXPECT_EQ(shown(), Lines{"one"});
    processor.BeginRead(filterSettings("two", 0, false));
    feed({"one", "two"});
    EXPECT_EQ(shown(), Lines{"two"});
}

TEST_F(LineProcessorTest, LongRunsOfRemovedLinesShowOnlyTheirTail)
{
    processor.BeginRead(filterSettings("keep", 2, true));
    Lines lines;
    for (int i = 0; i < 10000; ++i)
        lines.push_back("removed " + std::to_string(i));
    lines.push_back("keep");
    feed(lines);
    // Lines are numbered from 0, so the last two of 10000 are 9998 and 9999, and 10000 - 2 = 9998
    // go into the count.
    EXPECT_EQ(shown(), (Lines{"... (9998)", "removed 9998", "removed 9999", "keep"}));
}

// The answer of ProcessLine drives the auto offset of the read: a filter that shows only an early line of
// the file makes the read move back until that line is in the block.
TEST_F(LineProcessorTest, AutoOffsetReadFindsAnEarlyPassingLine)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("access.log").toStdString();
    {
        // The inner scope closes the stream, so that all lines are in the file before it is read.
        std::ofstream out(file, std::ios::binary);
        out << "the needle line\n";
        for (int i = 0; i < 2000; ++i)
            out << "hay line number " << i << "\n";
    }
    TTailReadParams params;
    params.FileName = file;
    // The last lines take 21 bytes each, so 1000 bytes at the end of the file hold fewer than 50
    // of them and the needle line is far outside.
    params.BufferSize = TByteCount(1000);
    params.AutoOffset = true;
    processor.BeginRead(filterSettings("needle", 0, false));
    const TTailReadResult result = ReadFileEnd(params, processor);
    EXPECT_EQ(result.BlockStart.Value(), 0);
    EXPECT_GT(result.Offset.Value(), 0);
    EXPECT_EQ(shown(), Lines{"the needle line"});

    // Inverted, the filter passes the hay lines; the block at the end of the file already shows
    // some, so the read does not move back.
    processor.BeginRead(filterSettings("needle", 0, false, true));
    const TTailReadResult unfiltered = ReadFileEnd(params, processor);
    EXPECT_EQ(unfiltered.Offset.Value(), 0);
    EXPECT_EQ(std::string(processor.ShownLines().back()), "hay line number 1999");
}

} // namespace
