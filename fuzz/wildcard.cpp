// The wildcard matcher against a plain dynamic-programming matcher of the same rules.
#include "platform/Wildcard.h"
#include "fuzz/FuzzUtil.h"

#include <vector>

namespace {

// A small alphabet makes matches likely; it holds a surrogate pair's halves, a non-ASCII letter and NUL.
constexpr char16_t kAlphabet[] = {u'*', u'?',      u'a',   u'b',   u'c', u'.', u'[',  u']',
                                  u'A', u'\u00e9', 0xD83D, 0xDE00, 0,    u'/', u'\\', u'a'};

QString textFrom(std::string_view bytes)
{
    QString text;
    for (const char b : bytes)
        text += QChar(kAlphabet[static_cast<unsigned char>(b) % std::size(kAlphabet)]);
    return text;
}

// Length of the character at i: a surrogate pair is one character.
qsizetype charLength(const QString& s, qsizetype i)
{
    return i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

// matches[p][n]: pattern from p matches name from n. "*" takes whole characters, "?" exactly one,
// any other pattern character one equal code unit.
bool referenceMatch(const QString& pattern, const QString& name)
{
    const qsizetype P = pattern.size(), N = name.size();
    std::vector<std::vector<char>> matches(size_t(P + 1), std::vector<char>(size_t(N + 1), 0));
    // Character starts of the name: a "*" ends where it starts or at one of them.
    std::vector<char> boundary(size_t(N + 1), 0);
    for (qsizetype n = 0; n < N; n += charLength(name, n))
        boundary[size_t(n)] = 1;
    boundary[size_t(N)] = 1;
    matches[size_t(P)][size_t(N)] = 1;
    std::vector<char> laterEnd(size_t(N + 2), 0); // a character start from n on where the rest matches
    for (qsizetype p = P - 1; p >= 0; --p) {
        const std::vector<char>& next = matches[size_t(p + 1)];
        for (qsizetype k = N; k >= 0; --k)
            laterEnd[size_t(k)] = (boundary[size_t(k)] && next[size_t(k)]) || laterEnd[size_t(k + 1)];
        for (qsizetype n = N; n >= 0; --n) {
            bool m = false;
            const QChar pc = pattern[p];
            if (pc == u'*')
                m = next[size_t(n)] || laterEnd[size_t(n + 1)];
            else if (n < N && pc == u'?')
                m = next[size_t(n + charLength(name, n))];
            else if (n < N)
                m = pc == name[n] && next[size_t(n + 1)];
            matches[size_t(p)][size_t(n)] = m;
        }
    }
    return matches[0][0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Pattern and name are split at the first 0xFF byte; each at most 300 characters for the reference.
    const std::size_t split = input.find('\xff');
    if (split == std::string_view::npos)
        return 0;
    const QString pattern = textFrom(input.substr(0, std::min<std::size_t>(split, 300)));
    const QString name = textFrom(input.substr(split + 1, 300));
    const bool got = wildcardMatch(pattern, name);
    // A pattern holding half of a surrogate pair cannot come from typed or stored text; with one, a "*"
    // that never splits a pair may miss a match that goes through such a half. Only crashes count then.
    if (pattern.isValidUtf16()) {
        const bool expected = referenceMatch(pattern, name);
        lupexfuzz::check(got == expected, got ? "matches but should not" : "does not match but should",
                         "pattern " + lupexfuzz::printable(pattern) + " name " + lupexfuzz::printable(name));
    }
    lupexfuzz::check(hasWildcard(pattern) == (pattern.contains(u'*') || pattern.contains(u'?')),
                     "hasWildcard");
    return 0;
}
