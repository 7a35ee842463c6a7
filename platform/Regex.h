#pragma once
// Perl-style regular expressions run on the characters of a line (PCRE2, 8-bit, UTF mode, JIT when
// available). Letter case counts unless the expression switches it off with (?i).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class TRegExprRun {
    NoMatch,
    Match,
    Failed, // the text does not compile, or the run hit a match, depth or stack limit
};

class TRegExpr {
public:
    // Bounds of one run, so that no line can hold a pass for long whatever the expression.
    static constexpr std::uint32_t MatchLimit = 1'000'000;
    static constexpr std::uint32_t DepthLimit = 10'000;
    static constexpr std::uint32_t HeapLimitKb = 20'000;

    TRegExpr();
    ~TRegExpr();
    TRegExpr(const TRegExpr&) = delete;
    TRegExpr& operator=(const TRegExpr&) = delete;

    // Sets the expression text (UTF-8). The compiled form is kept while the text stays the same; a new text
    // is compiled at its first run, and a text that does not compile stays failed until another text is set.
    void SetExpression(std::string_view text);
    const std::string& Expression() const { return text_; }

    // Searches the expression anywhere in the line. A line that is no UTF-8 is searched as its Latin-1
    // reading, each byte one character, as the window shows it.
    TRegExprRun Exec(std::string_view line);
    // The same for a line known to be valid UTF-8 (IsValidUtf8), without testing it again.
    TRegExprRun ExecUtf8(std::string_view line);

    // Compiles the current text when not yet tried; true when it compiled.
    bool Compile();
    // Why the current text did not compile; empty when it compiled or was not tried yet.
    const std::string& ErrorText() const { return error_; }
    // True when the compiled form runs on the JIT.
    bool UsesJit() const { return jit_; }

private:
    enum class State { NotTried, Compiled, Failed };
    struct Pcre;

    void compileNow();

    std::string text_;
    std::string error_;
    State state_ = State::NotTried;
    bool jit_ = false;
    std::unique_ptr<Pcre> pcre_;
    std::string latin1Text_; // the UTF-8 text of a line that is no UTF-8
};

// Version of the expression library, as the library itself reports it.
struct RegexLibraryVersion {
    int major = 0;
    int minor = 0;
};
RegexLibraryVersion regexLibraryVersion();
// The numbers of a version text such as "10.42 2022-12-11"; 0 for what is missing.
RegexLibraryVersion parseRegexLibraryVersion(std::string_view text);
