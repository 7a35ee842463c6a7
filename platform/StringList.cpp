/*
 * Compares two texts code by code for both the QString and the std::string overload through one
 * template, so the two follow the same ordering rule.
 */
#include "platform/StringList.h"

namespace {

unsigned codeOf(QChar c)
{
    return c.unicode();
}
unsigned codeOf(char c)
{
    return static_cast<unsigned char>(c);
}

template <class Char> unsigned foldedCode(Char c, bool caseSensitive)
{
    unsigned code = codeOf(c);
    // Letters fold to upper case, so '_' (95) sorts after 'a' (97 becomes 65) here, but before it
    // when case counts.
    if (!caseSensitive && code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    return code;
}

template <class View> int compareCodes(View a, View b, bool caseSensitive)
{
    const auto n = std::min(a.size(), b.size());
    for (decltype(a.size()) i = 0; i < n; ++i) {
        const unsigned ca = foldedCode(a[i], caseSensitive);
        const unsigned cb = foldedCode(b[i], caseSensitive);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

int compareListTexts(QStringView a, QStringView b, bool caseSensitive)
{
    return compareCodes(a, b, caseSensitive);
}

int compareListTexts(std::string_view a, std::string_view b, bool caseSensitive)
{
    return compareCodes(a, b, caseSensitive);
}
