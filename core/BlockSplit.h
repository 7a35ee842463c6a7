#pragma once
// Splitting a block read into lines.
#include "core/FilePos.h"

#include <optional>

class TLineProcessor;

// Hands the lines of the n bytes at data to processor, in order. CR, LF, CR LF and LF CR each end one line.
// With killSpace a TAB becomes a blank and a blank after a blank is dropped, in place in data. A last
// unterminated line without any byte above a blank is dropped. Returns the end index of the last line the
// processor showed; none when it showed none.
std::optional<TByteCount> SplitBlock(char* data, TByteCount n, bool killSpace, TLineProcessor& processor);

// The same without the instruction sets chosen at run time (the baseline of the build); for tests.
std::optional<TByteCount> SplitBlockBaseline(char* data, TByteCount n, bool killSpace,
                                             TLineProcessor& processor);

// The same with plain byte compares, the baseline where no vector unit is known; for tests.
std::optional<TByteCount> SplitBlockBytewise(char* data, TByteCount n, bool killSpace,
                                             TLineProcessor& processor);
