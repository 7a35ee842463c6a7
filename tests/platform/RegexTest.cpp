/*
 * Checks TRegExpr, which runs PCRE2 expressions over single lines of bytes and answers Match,
 * NoMatch or Failed. One table pairs expressions and lines with their answers; a second runs
 * expressions with heavy backtracking and limits the time they may take. The other tests follow
 * one object through changes of its text: Exec needs no Compile call before it, and a failure
 * lasts until the text changes. PCRE2 itself is asked only whether it has a JIT.
 */
#include "platform/Regex.h"

// pcre2.h needs this defined before it is included; 8 maps plain names such as pcre2_config to the
// library for 8-bit units.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct RegexCase {
    const char* expression;
    // A std::string, since a line may hold NUL bytes that would end a C string.
    std::string line;
    TRegExprRun expected;
};

// Readable names in test output for lines that hold control or non-ASCII bytes.
std::string printable(std::string_view bytes)
{
    std::string out;
    // Unsigned, because a byte such as e9 could be negative as a plain char and index before the
    // start of `hex`. Here it gives 14 and 9, printed as `<e9>`.
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += '<';
            out += hex[c >> 4];
            out += hex[c & 15];
            out += '>';
        }
    }
    return out;
}

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay in the same one as
// RegexCase.
void PrintTo(const RegexCase& c, std::ostream* os)
{
    *os << printable(c.expression) << " on " << printable(c.line.substr(0, 40));
}

class RegexTable : public ::testing::TestWithParam<RegexCase> {};

TEST_P(RegexTable, AnswersWhetherTheExpressionMatchesAnywhere)
{
    const RegexCase& c = GetParam();
    TRegExpr re;
    re.SetExpression(c.expression);
    EXPECT_EQ(re.Exec(c.line), c.expected) << c.expression << " on " << c.line;
}

using R = TRegExprRun;
// Characters count, not bytes: the dot in `^caf.$` takes both bytes of a UTF-8 é, and a UTF-8 é in
// the expression meets the single byte e9 of a Latin-1 line. The expression itself must be UTF-8,
// so `\xff` fails even on an equal line. The literals before `abc` are split because those letters
// are hex digits and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexTable,
    ::testing::Values(RegexCase{"error", "an error here", R::Match},
                      RegexCase{"error", "an ERROR here", R::NoMatch},
                      RegexCase{"(?i)error", "an ERROR here", R::Match}, RegexCase{"^abc$", "abc", R::Match},
                      RegexCase{"^abc$", "xabc", R::NoMatch}, RegexCase{"GET|POST", "POST /x", R::Match},
                      RegexCase{"[0-9]{3} ", "HTTP 404 x", R::Match},
                      RegexCase{"\\d{4}", "12 345", R::NoMatch}, RegexCase{"\\bfoo\\b", "a foo b", R::Match},
                      RegexCase{"", "anything", R::Match}, RegexCase{" x ", "a x b", R::Match},
                      RegexCase{" x ", "ax b", R::NoMatch},
                      // bytes after a NUL are part of the line
                      RegexCase{"b", std::string("a\0b", 3), R::Match},
                      // a line that is no UTF-8 is searched as Latin-1, one character a byte
                      RegexCase{"abc",
                                "\xff\xfe"
                                "abc",
                                R::Match},
                      RegexCase{"^..abc$",
                                "\xff\xfe"
                                "abc",
                                R::Match},
                      RegexCase{"^.$", "\xe9", R::Match}, RegexCase{"^caf\xc3\xa9$", "caf\xe9", R::Match},
                      RegexCase{"caf\xc3\xa9", "un caf\xc3\xa9 noir", R::Match},
                      RegexCase{"^caf.$", "caf\xc3\xa9", R::Match}, RegexCase{"(", "(", R::Failed},
                      RegexCase{"a{2,1}", "aa", R::Failed}, RegexCase{"\xff", "\xff", R::Failed}));

TEST(Regex, TextThatDoesNotCompileStaysFailedUntilItChanges)
{
    TRegExpr re;
    re.SetExpression("(");
    EXPECT_FALSE(re.Compile());
    EXPECT_FALSE(re.ErrorText().empty());
    EXPECT_EQ(re.Exec("("), TRegExprRun::Failed);
    // Setting the same bad text again must not hide the failure.
    re.SetExpression("(");
    EXPECT_EQ(re.Exec("("), TRegExprRun::Failed);
    re.SetExpression("\\(");
    EXPECT_EQ(re.Exec("("), TRegExprRun::Match);
    EXPECT_TRUE(re.ErrorText().empty());
    EXPECT_EQ(re.Expression(), "\\(");
}

TEST(Regex, CompiledFormFollowsTheText)
{
    TRegExpr re;
    re.SetExpression("a");
    EXPECT_EQ(re.Exec("a"), TRegExprRun::Match);
    // A compiled form left over from `a` would still answer Match here.
    re.SetExpression("b");
    EXPECT_EQ(re.Exec("a"), TRegExprRun::NoMatch);
    re.SetExpression("a");
    EXPECT_EQ(re.Exec("a"), TRegExprRun::Match);
}

TEST(Regex, UsesTheJitWhereAvailable)
{
    std::uint32_t jit = 0;
    pcre2_config(PCRE2_CONFIG_JIT, &jit);
    if (!jit)
        GTEST_SKIP() << "PCRE2 is built without the JIT here";
    TRegExpr re;
    re.SetExpression("x+y");
    ASSERT_TRUE(re.Compile());
    EXPECT_TRUE(re.UsesJit());
}

struct Pathological {
    const char* expression;
    std::string line;
};

void PrintTo(const Pathological& c, std::ostream* os)
{
    *os << c.expression << " on " << c.line.size() << " bytes";
}

class RegexPathological : public ::testing::TestWithParam<Pathological> {};

TEST_P(RegexPathological, EndsQuicklyWithoutAMatch)
{
    const Pathological& c = GetParam();
    TRegExpr re;
    re.SetExpression(c.expression);
    const auto start = std::chrono::steady_clock::now();
    const TRegExprRun run = re.Exec(c.line);
    const auto took = std::chrono::steady_clock::now() - start;
    // Both NoMatch and Failed are right here, as a run may finish its search or stop at a limit.
    EXPECT_NE(run, TRegExprRun::Match);
    EXPECT_LT(took, std::chrono::milliseconds(500)) << c.expression;
    // the object stays usable after a run that hit a limit
    EXPECT_EQ(re.Exec(std::string(10, 'a')), TRegExprRun::Match);
}

// In `(a+)+$` a run of n letters can be divided among the repeats in 2^(n-1) ways, 8 for four
// letters, and the `!` keeps `$` from holding after any of them.
INSTANTIATE_TEST_SUITE_P(Cases, RegexPathological,
                         ::testing::Values(Pathological{"(a+)+$", std::string(100000, 'a') + "!"},
                                           Pathological{"(a|aa)+$", std::string(5000, 'a') + "!"},
                                           Pathological{"(a*)*(a*)*$", std::string(30, 'a') + "!"},
                                           Pathological{"^(\\w+\\s?)*$", std::string(5000, 'a') + "!"}));

TEST(Regex, NestedRepeatOnALongLineOfAMatches)
{
    TRegExpr re;
    re.SetExpression("(a+)+$");
    const auto start = std::chrono::steady_clock::now();
    // Without the `!` the first greedy attempt succeeds, so the limits must not turn a long but
    // simple match into a failure.
    EXPECT_EQ(re.Exec(std::string(100000, 'a')), TRegExprRun::Match);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(Regex, RunThatHitsTheMatchLimitIsAFailure)
{
    TRegExpr re;
    re.SetExpression("(a|aa)+$");
    // Failed, not NoMatch: the search was cut short, and the caller must be able to tell that from
    // a line without a match.
    EXPECT_EQ(re.Exec(std::string(5000, 'a') + "!"), TRegExprRun::Failed);
}

} // namespace
