#pragma once
// The steps of the address scan that read sixteen bytes at a time: with SSE2, and byte by byte where it is
// missing. Every build compiles the byte-by-byte steps, so that tests hold each against its vector form.
#include "core/TokenReplacements.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace addressscan {

constexpr std::size_t ShortestAddressLine = 7;
constexpr std::size_t LongestToken = 15;

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isBoundary(char c)
{
    return c == ' ' || c == '@';
}

inline bool startsWith255(const char* token)
{
    return token[0] == '2' && token[1] == '5' && token[2] == '5';
}

// Bit i stands for position at + i: a digit after a blank or an at sign. Reads at - 1 up to at + 15.
inline unsigned digitsAfterBoundaryBytewise(const char* at)
{
    unsigned hits = 0;
    for (int i = 0; i < 16; ++i)
        hits |= unsigned{isBoundary(at[i - 1]) && isDigit(at[i])} << i;
    return hits;
}

// The token at p (the bytes up to the next blank or the end of the line, at most 16 of them) when it may
// be an address: 7 to 15 bytes, three dots, not starting with "255". The full test is IsNotIPv4's.
inline bool mayBeAddressAtBytewise(std::string_view line, std::size_t p, TTokenKey& key)
{
    std::string_view token = line.substr(p, LongestToken + 1);
    token = token.substr(0, token.find(' '));
    if (token.size() < ShortestAddressLine || token.size() > LongestToken ||
        std::count(token.begin(), token.end(), '.') != 3 || startsWith255(token.data()))
        return false;
    key = TTokenKey(token);
    return true;
}

#if defined(__SSE2__)
inline unsigned digitsAfterBoundaryVector(const char* at)
{
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i boundary =
        _mm_or_si128(_mm_cmpeq_epi8(before, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(before, _mm_set1_epi8('@')));
    // '0' to '9' become the ten lowest signed bytes
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(here, _mm_set1_epi8(static_cast<char>(128 - '0'))),
                                         _mm_set1_epi8(static_cast<char>(-128 + 10)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(boundary, digit)));
}
#endif

#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
#define LUPEX_ADDRESS_TOKEN_VECTOR 1
// The 16 bytes from p on, zeros past the end of the line.
inline __m128i sixteenAt(std::string_view line, std::size_t p)
{
    if (p + 16 <= line.size())
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + p));
    if (line.size() < 16) {
        char bytes[16] = {};
        std::memcpy(bytes, line.data() + p, line.size() - p);
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
    // the last 16 bytes, moved down by the bytes before p
    __extension__ using Bytes16 = unsigned __int128;
    Bytes16 last;
    std::memcpy(&last, line.data() + line.size() - 16, 16);
    last >>= 8 * (p + 16 - line.size());
    return _mm_set_epi64x(static_cast<long long>(last >> 64), static_cast<long long>(last));
}

inline bool hasThreeBits(unsigned bits)
{
    bits &= bits - 1;
    bits &= bits - 1;
    return bits != 0 && (bits & (bits - 1)) == 0;
}

inline bool mayBeAddressAtVector(std::string_view line, std::size_t p, TTokenKey& key)
{
    static constexpr unsigned char keep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i bytes = sixteenAt(line, p);
    const unsigned available = static_cast<unsigned>(std::min<std::size_t>(16, line.size() - p));
    const unsigned blanks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
    const unsigned size = static_cast<unsigned>(std::countr_zero(blanks | 1u << available));
    if (size < ShortestAddressLine || size > LongestToken)
        return false;
    const unsigned dots = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
    if (!hasThreeBits(dots & ((1u << size) - 1)) || startsWith255(line.data() + p))
        return false;
    const __m128i token =
        _mm_and_si128(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 16 - size)));
    key = TTokenKey(static_cast<std::uint64_t>(_mm_cvtsi128_si64(token)),
                    static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(token, token))), size);
    return true;
}
#endif

// The forms the scan uses.
inline unsigned digitsAfterBoundary(const char* at)
{
#if defined(__SSE2__)
    return digitsAfterBoundaryVector(at);
#else
    return digitsAfterBoundaryBytewise(at);
#endif
}

inline bool mayBeAddressAt(std::string_view line, std::size_t p, TTokenKey& key)
{
#if defined(LUPEX_ADDRESS_TOKEN_VECTOR)
    return mayBeAddressAtVector(line, p, key);
#else
    return mayBeAddressAtBytewise(line, p, key);
#endif
}

} // namespace addressscan
