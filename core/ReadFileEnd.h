#pragma once
// Reading the end of a watched file: one block that ends a given offset before the end of the file, split
// into lines that a line processor takes or leaves; with auto offset the block moves back until a line is
// shown.
#include "core/FilePos.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// Size of the one read buffer; no block read asks for more.
inline constexpr TByteCount TailBufferSize{500005};

// The one read buffer of the program, allocated once. One read uses it at a time (the tail pass's busy mark).
std::span<char> TailBuffer();

// Where the lines of a block read go.
class TLineProcessor {
public:
    virtual ~TLineProcessor() = default;
    // A block read begins: forget the lines of the previous block.
    virtual void BeginBlock() = 0;
    // One line without its terminator; the view lives only during the call. endIndex is the index in the
    // block of the CR or LF that ended the line, or the byte count for a last line without terminator.
    // ascii tells that no byte of the line is 128 or above. Answers true when the line is shown.
    virtual bool ProcessLine(std::string_view line, TByteCount endIndex, bool ascii) = 0;
};

// A file could not be opened, sized, read or closed; what() is the operating system's text.
class EInOutError : public std::runtime_error {
public:
    EInOutError(int errorCode, const std::string& message);
    // Error of the system call (errno), with its own text.
    static EInOutError FromErrno(int errorCode);
    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};

struct TTailReadParams {
    std::string FileName;         // path of the one file to read, in the local encoding
    TByteCount BufferSize{50000}; // bytes per block, 1..TailBufferSize (the setting is 1000..500000)
    TByteCount Offset;            // distance between the end of the block and the end of the file
    bool AutoOffset = false;      // move the block back while its last 5120 bytes show nothing
    bool KillSpace = false;       // a TAB becomes a blank; a blank after a blank is dropped
    TFilePos NewLinesStart;       // no block starts before this position
    // The bytes the file held just before NewLinesStart when the start was set; empty when not known yet.
    std::string NewLinesMark;
    bool WantBlockEndMark = false;  // fill TTailReadResult.BlockEndMark
    TByteCount OffsetLimit{999999}; // the largest offset the auto offset may reach
    // Raised by another thread when tailing stops; ends the auto-offset block reads. May be null.
    std::shared_ptr<const std::atomic<bool>> Stopped;
    std::function<void(std::string_view)> Status; // "Reading at <offset>", "Analyzing"; may be empty
    std::function<void()> Yield;                  // called between two block reads; may be empty
};

// Which file a path named when it was read: a log rotated by rename and created again is another file
// under the same name.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool Known() const { return Device != 0 || Inode != 0; }
    bool operator==(const TFileIdentity&) const = default;
};

// How many bytes before a position tell whether the file still holds what it held there: a file copied and
// truncated in place, then written past that position again, holds other bytes before it. Longer than a
// line, so the mark holds more than a text that every line ends with.
inline constexpr TByteCount MarkBytes{1024};

// Values of the last block read.
struct TTailReadResult {
    TFilePos FileSize;    // size of the file when it was opened
    TFilePos BlockStart;  // position of the block's first byte
    TByteCount BytesRead; // bytes read into TailBuffer
    TByteCount Offset;    // the offset last computed
    TFileIdentity File;   // the file opened
    // False when the file no longer holds what it held before NewLinesStart: it is shorter, or the bytes
    // just before the start differ from NewLinesMark. Always true for a NewLinesStart of 0.
    bool NewLinesHeld = true;
    // The up to MarkBytes bytes just before NewLinesStart as found (empty for a start of 0).
    std::string NewLinesMark;
    // With WantBlockEndMark: the up to MarkBytes bytes just before the end of the block, the smaller of
    // BlockStart + BytesRead and FileSize, as read (before kill space changed the block).
    std::string BlockEndMark;
};

// Reads the end of params.FileName into TailBuffer and hands its lines to processor.
// Throws EInOutError when the file cannot be opened, sized, read or closed, or is no regular file;
// std::invalid_argument when params.BufferSize is outside 1..TailBufferSize.
TTailReadResult ReadFileEnd(const TTailReadParams& params, TLineProcessor& processor);
