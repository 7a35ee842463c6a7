// Splitting a block into lines, in both builds of the splitter, and the block reads of the end-of-file
// read, against a byte-by-byte model of the same rules.
#include "core/BlockSplit.h"
#include "core/ReadFileEnd.h"
#include "fuzz/FuzzUtil.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct HandedLine {
    std::string text;
    std::int64_t end = 0;
    bool operator==(const HandedLine&) const = default;
};

// Which lines count as shown: every line, or those whose length and first byte give 0 modulo m.
struct ShowRule {
    // Must not be 0; the fuzzer passes 1 to 4. With 3, "ab" gives 2 + 97 = 99 and is shown, while
    // "a" gives 98 and is not.
    int modulus = 1;
    bool shows(std::string_view line) const
    {
        // An empty line adds up to 0 and so is shown under every modulus. The cast makes the
        // choice independent of whether char is signed.
        const int first = line.empty() ? 0 : static_cast<unsigned char>(line.front());
        return (int(line.size()) + first) % modulus == 0;
    }
};

struct Split {
    std::vector<HandedLine> lines;
    std::int64_t lastShown = -1;
    bool operator==(const Split&) const = default;
};

// The splitting rules applied one byte after the other.
Split modelSplit(std::string_view block, bool killSpace, ShowRule rule)
{
    Split split;
    std::string line;
    // The end of a later shown line replaces an earlier one, while hidden lines leave lastShown
    // alone.
    const auto handOver = [&](std::int64_t end) {
        split.lines.push_back({line, end});
        if (rule.shows(line))
            split.lastShown = end;
        line.clear();
    };
    const std::int64_t n = std::ssize(block);
    for (std::int64_t i = 0; i < n; ++i) {
        char c = block[size_t(i)];
        // Tabs turn into spaces before runs are squeezed, so a tab followed by a space leaves one
        // space. A leading run also shrinks to one space, not to none.
        if (killSpace && c == '\t')
            c = ' ';
        if (c == '\n' || c == '\r') {
            handOver(i);
            // CR and LF in either order make one terminator, two equal bytes make two. In "a\r\nb"
            // the first line ends at 1, the LF at 2 is skipped, and "b" ends at the block length,
            // 4.
            const char partner = c == '\n' ? '\r' : '\n';
            if (i + 1 < n && block[size_t(i + 1)] == partner)
                ++i;
        } else if (!(killSpace && c == ' ' && !line.empty() && line.back() == ' ')) {
            line += c;
        }
    }
    // An unterminated rest counts only if it holds a byte above the space, whereas a terminated
    // line is handed over even when empty. The unsigned comparison lets bytes from 0x80 up count
    // as text.
    if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; }))
        handOver(n);
    return split;
}

// Records what a splitter hands over and answers with the same ShowRule as the model, so both
// agree on which lines are shown. The two pointers bound the buffer being split.
class Recorder : public TLineProcessor {
public:
    Recorder(ShowRule rule, const char* bufferBegin, const char* bufferEnd)
        : rule_(rule), begin_(bufferBegin), end_(bufferEnd)
    {
    }
    void BeginBlock() override
    {
        // Only the latest block's lines survive a read of several blocks, so checkRead compares
        // them with the model's last block. The block count keeps growing.
        lines.clear();
        ++blocks;
    }
    bool ProcessLine(std::string_view line, TByteCount endIndex, bool ascii) override
    {
        lupexfuzz::check(line.empty() || (line.data() >= begin_ && line.data() + line.size() <= end_),
                         "line outside the block");
        lupexfuzz::check(ascii == IsAscii(line), "ASCII flag differs", lupexfuzz::printable(line));
        lines.push_back({std::string(line), endIndex.Value()});
        return rule_.shows(line);
    }

    std::vector<HandedLine> lines;
    int blocks = 0;

private:
    ShowRule rule_;
    const char* begin_;
    const char* end_;
};

std::string describe(const Split& split)
{
    std::string out = "last shown " + std::to_string(split.lastShown) + "\n";
    for (const HandedLine& l : split.lines)
        out += std::to_string(l.end) + ": " + lupexfuzz::printable(l.text) + "\n";
    return out;
}

void checkSplit(std::string_view block, bool killSpace, ShowRule rule)
{
    const Split expected = modelSplit(block, killSpace, rule);
    using SplitFunction = std::optional<TByteCount> (*)(char*, TByteCount, bool, TLineProcessor&);
    const std::pair<SplitFunction, const char*> variants[] = {
        {SplitBlock, "split differs"},
        {SplitBlockBaseline, "baseline split differs"},
        {SplitBlockBytewise, "byte-by-byte split differs"}};
    for (const auto& [split, failure] : variants) {
        // The splitters take a writable pointer, so each variant gets a fresh copy and none sees
        // what an earlier one wrote.
        std::vector<char> bytes(block.begin(), block.end());
        Recorder recorder(rule, bytes.data(), bytes.data() + bytes.size());
        const std::optional<TByteCount> shown =
            split(bytes.data(), TByteCount(std::ssize(bytes)), killSpace, recorder);
        // An empty result becomes -1, the model's value for no shown line; real ends start at 0.
        const Split got{recorder.lines, shown ? shown->Value() : -1};
        lupexfuzz::check(got == expected, failure,
                         "input " + lupexfuzz::printable(block) + "\ngot\n" + describe(got) + "expected\n" +
                             describe(expected));
    }
}

// The values of the last block read, as plain numbers.
struct ModelResult {
    std::int64_t FileSize = 0, BlockStart = 0, BytesRead = 0, Offset = 0;
};

struct ReadModel {
    ModelResult result;
    Split lastBlock;
    int blocks = 0;
};

// The block reads of the end-of-file read over the file's bytes.
ReadModel modelRead(std::string_view file, const TTailReadParams& p, ShowRule rule)
{
    const std::int64_t bufferSize = p.BufferSize.Value(), newLinesStart = p.NewLinesStart.Value();
    ReadModel model;
    ModelResult& r = model.result;
    // Offset counts back from the end of the file. The automatic search starts there and ignores
    // the given offset.
    r.Offset = p.AutoOffset ? 0 : p.Offset.Value();
    for (;;) {
        ++model.blocks;
        r.FileSize = std::ssize(file);
        // With 1000 bytes, offset 100 and buffer 300 the block starts at 600. With only 200 bytes
        // the difference is -200, so the block starts at 0 and takes all 200.
        r.BlockStart = std::max({r.FileSize - r.Offset - bufferSize, std::int64_t{0}, newLinesStart});
        r.BytesRead = r.BlockStart < r.FileSize ? std::min(bufferSize, r.FileSize - r.BlockStart) : 0;
        const std::string_view block =
            r.BytesRead > 0 ? file.substr(size_t(r.BlockStart), size_t(r.BytesRead)) : "";
        model.lastBlock = modelSplit(block, p.KillSpace, rule);
        const std::int64_t e = model.lastBlock.lastShown;
        // The search goes on while the last shown line ends too near the block's start. Buffers
        // from checkRead hold at most 700 bytes, so the threshold is 0 there: an end of 1 stops, 0
        // or -1 goes on.
        if (!p.AutoOffset || std::max<std::int64_t>(0, bufferSize - 5120) < e || r.FileSize < bufferSize ||
            r.BlockStart == 0)
            break;
        // With a buffer of 100 and no shown line, e is -1 and the offset grows by 101. It has
        // already moved when the next test ends the loop, so the resulting offset can exceed the
        // one used for the last block.
        r.Offset += bufferSize - e;
        if (r.Offset >= p.OffsetLimit.Value() || r.BlockStart <= newLinesStart)
            break;
    }
    return model;
}

// Bytes of the input that checkRead takes.
constexpr int ReadValueBytes = 10;

void checkRead(lupexfuzz::InputReader& input, std::string_view file, bool killSpace, ShowRule rule)
{
    static const QString path = lupexfuzz::tempDir() + QStringLiteral("/watched.log");
    lupexfuzz::writeBytes(path, file);

    TTailReadParams params;
    params.FileName = path.toStdString();
    // The values drawn from here on take 2 + 2 + 1 + 1 + 2 + 2 = 10 bytes, which must stay equal
    // to ReadValueBytes. The last two words are taken even when the choice bits ignore them.
    params.BufferSize = TByteCount(1 + input.word() % 700);
    params.Offset = TByteCount(input.word() % 1000);
    params.AutoOffset = input.byte() & 1;
    params.KillSpace = killSpace;
    const std::uint8_t choice = input.byte();
    const std::uint16_t newLinesStart = input.word(), offsetLimit = input.word();
    params.NewLinesStart = TFilePos(choice & 1 ? newLinesStart % 1200 : 0);
    params.OffsetLimit = TByteCount(choice & 2 ? 1 + offsetLimit : 999999);
    int readingTexts = 0, analyzingTexts = 0, yields = 0;
    params.Status = [&](std::string_view text) {
        readingTexts += text.starts_with("Reading at ");
        analyzingTexts += text == "Analyzing";
    };
    params.Yield = [&] { ++yields; };

    const std::span<char> buffer = TailBuffer();
    Recorder recorder(rule, buffer.data(), buffer.data() + buffer.size());
    const TTailReadResult got = ReadFileEnd(params, recorder);
    const ReadModel expected = modelRead(file, params, rule);
    const std::string detail =
        "buffer " + std::to_string(params.BufferSize.Value()) + " offset " +
        std::to_string(params.Offset.Value()) + " auto " + std::to_string(params.AutoOffset) +
        " new lines start " + std::to_string(params.NewLinesStart.Value()) + " limit " +
        std::to_string(params.OffsetLimit.Value()) + "\nexpected offset " +
        std::to_string(expected.result.Offset) + ", got " + std::to_string(got.Offset.Value());
    lupexfuzz::check(got.FileSize.Value() == expected.result.FileSize &&
                         got.BlockStart.Value() == expected.result.BlockStart &&
                         got.BytesRead.Value() == expected.result.BytesRead &&
                         got.Offset.Value() == expected.result.Offset,
                     "read result differs", detail);
    // Each block must report both status texts once. Yields fall between blocks, hence one fewer.
    lupexfuzz::check(recorder.blocks == expected.blocks && readingTexts == expected.blocks &&
                         analyzingTexts == expected.blocks && yields == expected.blocks - 1,
                     "block reads differ", detail);
    lupexfuzz::check(recorder.lines == expected.lastBlock.lines, "lines of the last block differ", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lupexfuzz::InputReader input(data, size);
    // Bit 0 squeezes spaces, bits 1 and 2 give the modulus and bit 5 adds the file read. 0x25
    // means squeezing, modulus 3 and a read.
    const std::uint8_t flags = input.byte();
    const bool killSpace = flags & 1;
    const ShowRule rule{1 + (flags >> 1) % 4};
    const bool alsoRead = flags & 0x20;
    // The read's values come first when a read follows, then the bytes.
    lupexfuzz::InputReader readValues = input;
    if (alsoRead)
        for (int i = 0; i < ReadValueBytes; ++i)
            input.byte();
    const std::string_view bytes = input.rest();
    checkSplit(bytes, killSpace, rule);
    if (alsoRead)
        checkRead(readValues, bytes, killSpace, rule);
    return 0;
}
