#include "core/BlockSplit.h"
#include "core/ReadFileEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A line handed over: its bytes, its end index and whether the splitter called it ASCII.
struct Line {
    std::string text;
    std::int64_t end = 0;
    bool ascii = false;
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* os)
{
    *os << testing::PrintToString(line.text) << "@" << line.end << (line.ascii ? " ascii" : "");
}

struct Split {
    std::vector<Line> lines;
    std::optional<std::int64_t> lastShown;
    bool operator==(const Split&) const = default;
};

// Shows the lines of odd length, so that the last shown line is not simply the last line.
bool shows(std::string_view line)
{
    return line.size() % 2 == 1;
}

class Collector : public TLineProcessor {
public:
    void BeginBlock() override {}
    bool ProcessLine(std::string_view line, TByteCount endIndex, bool ascii) override
    {
        lines.push_back({std::string(line), endIndex.Value(), ascii});
        return shows(line);
    }
    std::vector<Line> lines;
};

// The splitting rules one byte at a time, as plainly as they can be written.
Split splitByteByByte(std::string bytes, bool killSpace)
{
    Split split;
    std::string line;
    const auto handOver = [&](std::int64_t end) {
        const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return c >= 0; });
        split.lines.push_back({line, end, ascii});
        if (shows(line))
            split.lastShown = end;
        line.clear();
    };
    const std::int64_t n = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t i = 0; i < n; ++i) {
        char c = bytes[i];
        if (c == '\t' && killSpace)
            c = ' ';
        if (c == '\n' || c == '\r') {
            handOver(i);
            if (i + 1 < n && bytes[i + 1] == (c == '\n' ? '\r' : '\n'))
                ++i;
        } else if (!(c == ' ' && killSpace && !line.empty() && line.back() == ' ')) {
            line += c;
        }
    }
    for (char c : line)
        if (static_cast<unsigned char>(c) > 32) {
            handOver(n);
            break;
        }
    return split;
}

template <class SplitFunction> Split splitWith(SplitFunction split, std::string bytes, bool killSpace)
{
    Collector collector;
    Split result;
    if (const auto shown = split(bytes.data(), TByteCount(std::ssize(bytes)), killSpace, collector))
        result.lastShown = shown->Value();
    result.lines = std::move(collector.lines);
    return result;
}

// Random blocks rich in terminators, blanks and TABs, of every length around the 64-byte chunks.
std::vector<std::string> randomBlocks()
{
    static const char alphabet[] = {'a',  'b',  ' ',  ' ',  ' ',    '\t',  '\t',
                                    '\r', '\n', '\n', '\0', '\xe9', '\x01'};
    std::mt19937 random(2024);
    std::vector<std::string> blocks;
    for (int length = 0; length < 300; ++length)
        for (int copy = 0; copy < 4; ++copy) {
            std::string block(static_cast<std::size_t>(length), ' ');
            for (char& c : block)
                c = alphabet[random() % sizeof(alphabet)];
            blocks.push_back(block);
        }
    blocks.push_back(std::string(64, ' ') + "\t" + std::string(63, ' ') + "x");      // runs across chunks
    blocks.push_back(std::string(63, 'a') + "\r\n" + std::string(62, 'b') + "\n\r"); // pairs across chunks
    // ASCII lines beside a high byte in their chunk, and a line whose only high byte is chunks before its end
    blocks.push_back("a\n\xe9\nb\n" + std::string(60, 'c') + "\xc3\xa9\nd\n");
    blocks.push_back("\xe9" + std::string(200, 'e') + "\n" + std::string(70, 'f') + "\n\xff");
    return blocks;
}

TEST(BlockSplitTest, EveryVariantSplitsLikeTheByteRules)
{
    for (const std::string& block : randomBlocks())
        for (bool killSpace : {false, true}) {
            const Split expected = splitByteByByte(block, killSpace);
            ASSERT_EQ(splitWith(SplitBlock, block, killSpace), expected)
                << testing::PrintToString(block) << " killSpace " << killSpace;
            ASSERT_EQ(splitWith(SplitBlockBaseline, block, killSpace), expected)
                << testing::PrintToString(block) << " killSpace " << killSpace;
            ASSERT_EQ(splitWith(SplitBlockBytewise, block, killSpace), expected)
                << testing::PrintToString(block) << " killSpace " << killSpace;
        }
}

} // namespace
