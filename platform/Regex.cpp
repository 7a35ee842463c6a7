/*
 * Wraps PCRE2 so that a caller sets an expression once and runs it over many lines. SetExpression
 * only stores the text; the first run or Compile call compiles it, and the State value remembers
 * success or failure so a bad text is not compiled again. Exec makes sure the line is UTF-8 and
 * hands it to ExecUtf8, which picks the JIT or the interpreter. The match context, match data and
 * JIT stack live in Pcre and are reused across expressions.
 */
#include "platform/Regex.h"

#include "platform/Utf8.h"

// Must be defined before pcre2.h is included: it maps the unsuffixed pcre2_ names to the 8-bit
// library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <charconv>
#include <new>

namespace {

constexpr PCRE2_SIZE JitStackStart = 32 * 1024;
// A JIT run that needs more stack than this ends with an error code, which ExecUtf8 reports as
// Failed.
constexpr PCRE2_SIZE JitStackMax = 1024 * 1024;

struct CodeFree {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct JitStackFree {
    void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};

std::string compileErrorText(int code, PCRE2_SIZE offset)
{
    std::array<PCRE2_UCHAR, 256> buffer{};
    pcre2_get_error_message(code, buffer.data(), buffer.size());
    return std::string(reinterpret_cast<const char*>(buffer.data())) + " at offset " + std::to_string(offset);
}

} // namespace

struct TRegExpr::Pcre {
    std::unique_ptr<pcre2_code, CodeFree> code;
    std::unique_ptr<pcre2_match_data, MatchDataFree> matchData;
    std::unique_ptr<pcre2_match_context, MatchContextFree> context;
    std::unique_ptr<pcre2_jit_stack, JitStackFree> jitStack;
};

TRegExpr::TRegExpr() : pcre_(std::make_unique<Pcre>())
{
    pcre_->context.reset(pcre2_match_context_create(nullptr));
    // One offset pair is enough, because callers learn only whether a line matched, not where its
    // groups lie.
    pcre_->matchData.reset(pcre2_match_data_create(1, nullptr));
    if (!pcre_->context || !pcre_->matchData)
        throw std::bad_alloc();
    pcre2_set_match_limit(pcre_->context.get(), MatchLimit);
    pcre2_set_depth_limit(pcre_->context.get(), DepthLimit);
    pcre2_set_heap_limit(pcre_->context.get(), HeapLimitKb);
}

TRegExpr::~TRegExpr() = default;

void TRegExpr::SetExpression(std::string_view text)
{
    if (text == text_)
        return;
    // Reached only for a changed text, so setting the same failed text again does not trigger
    // another compile.
    text_.assign(text);
    pcre_->code.reset();
    error_.clear();
    jit_ = false;
    state_ = State::NotTried;
}

bool TRegExpr::Compile()
{
    if (state_ == State::NotTried)
        compileNow();
    return state_ == State::Compiled;
}

void TRegExpr::compileNow()
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr);
    if (!code) {
        error_ = compileErrorText(errorCode, errorOffset);
        state_ = State::Failed;
        return;
    }
    pcre_->code.reset(code);
    jit_ = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    // The stack is made once and stays assigned to the context for later expressions. If it cannot
    // be made, JIT code runs on its small default stack.
    if (jit_ && !pcre_->jitStack) {
        pcre_->jitStack.reset(pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr));
        if (pcre_->jitStack)
            pcre2_jit_stack_assign(pcre_->context.get(), nullptr, pcre_->jitStack.get());
    }
    state_ = State::Compiled;
}

TRegExprRun TRegExpr::Exec(std::string_view line)
{
    if (IsValidUtf8(line))
        return ExecUtf8(line);
    Latin1ToUtf8(line, latin1Text_);
    return ExecUtf8(latin1Text_);
}

TRegExprRun TRegExpr::ExecUtf8(std::string_view line)
{
    if (!Compile())
        return TRegExprRun::Failed;
    const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
    // Neither path checks the subject's UTF-8 here; Exec or the caller has already done so.
    const int rc = jit_ ? pcre2_jit_match(pcre_->code.get(), subject, line.size(), 0, 0,
                                          pcre_->matchData.get(), pcre_->context.get())
                        : pcre2_match(pcre_->code.get(), subject, line.size(), 0, PCRE2_NO_UTF_CHECK,
                                      pcre_->matchData.get(), pcre_->context.get());
    // Zero is a match too: "(a)(b)" on "ab" returns 0 because one offset pair cannot hold the
    // groups.
    if (rc >= 0)
        return TRegExprRun::Match;
    return rc == PCRE2_ERROR_NOMATCH ? TRegExprRun::NoMatch : TRegExprRun::Failed;
}

RegexLibraryVersion parseRegexLibraryVersion(std::string_view text)
{
    RegexLibraryVersion version;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // For "10.42 2022-12-11" this reads 10 and stops at the dot; the next call reads 42 and stops
    // at the blank.
    at = std::from_chars(at, end, version.major).ptr;
    if (at != end && *at == '.')
        std::from_chars(at + 1, end, version.minor);
    return version;
}

RegexLibraryVersion regexLibraryVersion()
{
    std::array<char, 64> text{};
    if (pcre2_config(PCRE2_CONFIG_VERSION, text.data()) < 0)
        return {};
    return parseRegexLibraryVersion(text.data());
}
