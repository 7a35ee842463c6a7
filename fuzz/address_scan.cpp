// The address scan of the line processing against a model that rewrites the line step by step, and the
// IPv4 test it rests on against its rules.
#include "core/LineProcessor.h"
#include "fuzz/FuzzUtil.h"
#include "platform/Regex.h"
#include "platform/Utf8.h"
#include "support/ReverseDNS.h"

#include <condition_variable>
#include <mutex>

namespace {

// The first lookup never returns, so every address stays queued and is answered with itself.
struct StalledLookups {
    std::mutex lock;
    std::condition_variable never;
};

TReverseDNS& resolver()
{
    static auto* const stalled = new StalledLookups;
    static auto* const dns = new TReverseDNS(
        [](const std::string&) {
            std::unique_lock held(stalled->lock);
            stalled->never.wait(held, [] { return false; });
            return std::string();
        },
        std::chrono::milliseconds(0));
    return *dns;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Four parts of one to three digits split by three dots, each at most 255, the first without a leading
// zero, the others either only zeros or without a leading zero.
bool isCanonicalIPv4(std::string_view text)
{
    int parts = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view part = text.substr(start, end - start);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), isDigit))
            return false;
        if (std::stoi(std::string(part)) > 255)
            return false;
        const bool onlyZeros = part.find_first_not_of('0') == std::string_view::npos;
        if (part.front() == '0' && (parts == 0 || !onlyZeros))
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

// The scan as the rules give it: from the seventh character before the end down to the first, each
// replacement made in the line before the next position is looked at.
std::string modelScan(std::string line)
{
    const std::ptrdiff_t length = std::ssize(line);
    for (std::ptrdiff_t p = length - 7; p >= 0; --p) {
        const std::size_t at = std::size_t(p);
        const bool starts = (p == 0 || line[at - 1] == ' ' || line[at - 1] == '@') && isDigit(line[at]) &&
                            (isDigit(line[at + 1]) || line[at + 1] == '.');
        if (!starts)
            continue;
        std::string token;
        for (std::size_t k = at; k < line.size() && line[k] != ' ' && token.size() < 16; ++k)
            token += line[k];
        if (token.size() > 15 || token.starts_with("255") || !isCanonicalIPv4(token))
            continue;
        line = line.substr(0, at) + "[" + token + "]" + line.substr(at + token.size());
    }
    return line;
}

// ASCII as it is; the other bytes give the characters addresses are made of.
std::string lineFrom(std::string_view bytes)
{
    static constexpr char kAddressChars[] = "0123456789..  @255";
    std::string line;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        line += b < 0x80 ? c : kAddressChars[b % (sizeof kAddressChars - 1)];
    }
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lupexfuzz::InputReader input(data, size);
    const bool killLine = input.byte() & 1;
    const std::string line = lineFrom(input.rest());

    const std::string_view head = std::string_view(line).substr(0, 20);
    lupexfuzz::check(IsNotIPv4(head) == !isCanonicalIPv4(head), "IPv4 test differs",
                     lupexfuzz::printable(head));

    static TRegExpr filter, alarm;
    TTailLineProcessor processor(filter, alarm, &resolver());
    TTailLineSettings settings;
    settings.ResolveAddresses = true;
    settings.KillLine = killLine;
    processor.BeginRead(settings);
    processor.BeginBlock();
    const bool shown = processor.ProcessLine(line, TByteCount(std::ssize(line)), IsAscii(line));
    const bool blank = std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
    lupexfuzz::check(shown == !(killLine && blank), "wrong line dropped", lupexfuzz::printable(line));
    if (!shown)
        return 0;
    const std::string expected = modelScan(line);
    lupexfuzz::check(processor.ShownLines().size() == 1 && processor.ShownLines().back() == expected,
                     "addresses replaced differently",
                     "line " + lupexfuzz::printable(line) + "\ngot " +
                         lupexfuzz::printable(processor.ShownLines().back()) + "\nexpected " +
                         lupexfuzz::printable(expected));
    return 0;
}
