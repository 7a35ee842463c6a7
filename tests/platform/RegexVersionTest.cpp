/*
 * Checks that a PCRE2 version text is split into two numbers and that the library reports the
 * version named in its header.
 */
#include "platform/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

namespace {

TEST(RegexLibraryVersion, NumbersComeFromTheVersionText)
{
    struct Case {
        const char* text;
        int major, minor;
    };
    // The minor part is a whole number, so "0.952" gives 952. Missing parts count as 0, and the
    // date is ignored.
    const Case cases[] = {{"10.42 2022-12-11", 10, 42}, {"0.952", 0, 952}, {"11", 11, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        const RegexLibraryVersion version = parseRegexLibraryVersion(c.text);
        EXPECT_EQ(version.major, c.major) << c.text;
        EXPECT_EQ(version.minor, c.minor) << c.text;
    }
}

TEST(RegexLibraryVersion, TheLinkedLibraryReportsItsOwnVersion)
{
    const RegexLibraryVersion version = regexLibraryVersion();
    // These macros are fixed at build time, so a header and library of different versions fail
    // here.
    EXPECT_EQ(version.major, PCRE2_MAJOR);
    EXPECT_EQ(version.minor, PCRE2_MINOR);
}

} // namespace
