// The address scan's byte-by-byte steps, which builds without SSE2 use, against the vector steps used here.
#include "core/AddressScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

using namespace addressscan;

namespace {

// Bytes the scan tells apart, with the neighbours of '0' and '9' and bytes above 127 (negative as char).
const std::string kAlphabet = std::string("0123456789..  @@2255/:a") + '\xb0' + '\xff' + '\x80' + '\0' + '\t';

std::string randomBytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, ' ');
    for (char& c : bytes)
        c = kAlphabet[random() % kAlphabet.size()];
    return bytes;
}

#if defined(__SSE2__)
TEST(AddressScanTest, BytewiseBoundaryDigitsMatchTheVectorOnes)
{
    // Every pair of a byte before and a byte at one position, at each position of the sixteen.
    char window[17] = {};
    for (int at = 0; at < 16; ++at)
        for (int before = 0; before < 256; ++before)
            for (int here = 0; here < 256; ++here) {
                std::fill(std::begin(window), std::end(window), 'x');
                window[at] = static_cast<char>(before);
                window[at + 1] = static_cast<char>(here);
                ASSERT_EQ(digitsAfterBoundaryBytewise(window + 1), digitsAfterBoundaryVector(window + 1))
                    << "position " << at << " bytes " << before << ", " << here;
            }
    std::mt19937 random(17);
    for (int n = 0; n < 20000; ++n) {
        const std::string bytes = randomBytes(random, 17);
        ASSERT_EQ(digitsAfterBoundaryBytewise(bytes.data() + 1), digitsAfterBoundaryVector(bytes.data() + 1))
            << testing::PrintToString(bytes);
    }
}
#endif

#if defined(LUPEX_ADDRESS_TOKEN_VECTOR)
// Lines of every length around the sixteen bytes read at a time, at every position the scan asks about, up
// to the last one (seven bytes before the end).
TEST(AddressScanTest, BytewiseTokenTestMatchesTheVectorOne)
{
    std::mt19937 random(7);
    const std::string pieces[] = {"10.0.0.1", "255.1.2.3", "1.2.3.4.5", "100.100.100.100", "1.2.3.", "."};
    int candidates = 0;
    for (std::size_t size = ShortestAddressLine; size <= 40; ++size)
        for (int copy = 0; copy < 300; ++copy) {
            std::string line = randomBytes(random, size);
            const std::string& piece = pieces[random() % std::size(pieces)];
            line.replace(random() % size, piece.size(), piece);
            line.resize(size);
            for (std::size_t p = 0; p + ShortestAddressLine <= size; ++p) {
                TTokenKey bytewise, vector;
                const bool found = mayBeAddressAtBytewise(line, p, bytewise);
                ASSERT_EQ(mayBeAddressAtVector(line, p, vector), found)
                    << testing::PrintToString(line) << " at " << p;
                if (found) {
                    ++candidates;
                    ASSERT_EQ(vector, bytewise) << testing::PrintToString(line) << " at " << p;
                }
            }
        }
    EXPECT_GT(candidates, 1000) << "the lines hold tokens that may be addresses";
}
#endif

} // namespace
