#pragma once
// Which lines of a watched file are UTF-8, and the text of the others as the window shows them (Latin-1),
// so the expressions see the characters the user sees.
#include <cstddef>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace utf8detail {

inline bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Strict UTF-8 from p on: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool isValidFrom(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high)
            return false;
        for (std::size_t i = 2; i < length; ++i)
            if (!isContinuation(p[i]))
                return false;
        p += length;
    }
    return true;
}

} // namespace utf8detail

// True when every byte is below 128.
inline bool IsAscii(std::string_view bytes)
{
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; end - p >= 64; p += 64) {
        const auto at = reinterpret_cast<const __m128i*>(p);
        any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                             _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3))));
    }
    if (_mm_movemask_epi8(any) != 0)
        return false;
#endif
    unsigned char high = 0;
    for (; p < end; ++p)
        high |= *p;
    return high < 0x80;
}

// True when the bytes are valid UTF-8, as the window decodes them.
inline bool IsValidUtf8(std::string_view bytes)
{
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
#if defined(__SSE2__)
    // Most lines are ASCII: sixteen bytes at a time, the last sixteen overlapping, one test at the end.
    if (bytes.size() >= 16) {
        __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        for (auto at = p; end - at >= 16; at += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        if (_mm_movemask_epi8(any) == 0)
            return true;
    }
#endif
    return utf8detail::isValidFrom(p, end);
}

// The UTF-8 text of the bytes read as Latin-1 (each byte one character), written into out.
inline void Latin1ToUtf8(std::string_view bytes, std::string& out)
{
    out.resize(2 * bytes.size());
    char* to = out.data();
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            *to++ = byte;
        } else {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}
