#include "core/ReadFileEnd.h"

#include "core/BlockSplit.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Auto offset: a block whose last part of this many bytes shows a line is enough.
constexpr TByteCount ShownTailBytes{5120};

char* tailBufferData()
{
    static const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(TailBufferSize.Value()));
    return buffer.get();
}

// An open descriptor, closed when the object goes, also when a constructor that holds it throws.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now and reports the failure; Linux releases the descriptor even when close is interrupted.
    void close()
    {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            throw EInOutError::FromErrno(errno);
    }

private:
    int fd_;
};

// A watched regular file, open for reading only while the object lives. Nothing is locked: the writer keeps
// writing. Opening never blocks (a FIFO without writer is refused, not waited on).
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
        if (fd_.get() < 0)
            throw EInOutError::FromErrno(errno);
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0)
            throw EInOutError::FromErrno(errno);
        if (S_ISDIR(st.st_mode))
            throw EInOutError::FromErrno(EISDIR);
        if (!S_ISREG(st.st_mode))
            throw EInOutError(EINVAL, "Not a regular file");
        size_ = TFilePos(st.st_size);
        identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    TFilePos size() const { return size_; }
    const TFileIdentity& identity() const { return identity_; }

    // Reads up to count bytes at pos; fewer only at the end of the file.
    TByteCount readAt(TFilePos pos, char* into, TByteCount count) const
    {
        std::int64_t done = 0;
        while (done < count.Value()) {
            const ssize_t got = ::pread(fd_.get(), into + done,
                                        static_cast<std::size_t>(count.Value() - done), pos.Value() + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw EInOutError::FromErrno(errno);
            if (got == 0)
                break;
            done += got;
        }
        return TByteCount(done);
    }

    void close() { fd_.close(); }

private:
    Descriptor fd_;
    TFilePos size_;
    TFileIdentity identity_;
};

struct BlockRead {
    TFileIdentity file;
    TFilePos fileSize;
    TFilePos blockStart;
    TByteCount bytesRead;
    bool newLinesHeld = true;
    std::string newLinesMark;
    std::string blockEndMark;
};

// The up to MarkBytes bytes of the file just before pos.
std::string markBefore(const ReadOnlyFile& file, TFilePos pos)
{
    const TFilePos from = std::max(pos - MarkBytes, TFilePos{});
    std::string mark(static_cast<std::size_t>((pos - from).Value()), '\0');
    mark.resize(static_cast<std::size_t>(file.readAt(from, mark.data(), pos - from).Value()));
    return mark;
}

// The bytes before the end of the block, from the block itself when it holds enough of them.
std::string blockEndMark(const ReadOnlyFile& file, const BlockRead& block, const char* bytes)
{
    const TFilePos end = std::min(block.blockStart + block.bytesRead, block.fileSize);
    const TByteCount inBlock = std::max(end - block.blockStart, TByteCount{});
    if (inBlock >= MarkBytes || block.blockStart == TFilePos{})
        return std::string(bytes + std::max(inBlock - MarkBytes, TByteCount{}).Value(),
                           bytes + inBlock.Value());
    return markBefore(file, end);
}

BlockRead readBlock(const TTailReadParams& params, TByteCount offset, char* into)
{
    ReadOnlyFile file(params.FileName);
    BlockRead block;
    block.file = file.identity();
    block.fileSize = file.size();
    block.blockStart = std::max(block.fileSize - offset - params.BufferSize, TFilePos{});
    block.blockStart = std::max(block.blockStart, params.NewLinesStart);
    // A file that shrank below the new-lines start gives an empty block.
    if (block.blockStart < block.fileSize)
        block.bytesRead = file.readAt(block.blockStart, into, params.BufferSize);
    if (params.NewLinesStart > TFilePos{}) {
        if (block.fileSize >= params.NewLinesStart)
            block.newLinesMark = markBefore(file, params.NewLinesStart);
        block.newLinesHeld = block.fileSize >= params.NewLinesStart &&
                             (params.NewLinesMark.empty() || block.newLinesMark == params.NewLinesMark);
    }
    if (params.WantBlockEndMark)
        block.blockEndMark = blockEndMark(file, block, into);
    file.close();
    return block;
}

void sendStatus(const TTailReadParams& params, std::string_view text)
{
    if (params.Status)
        params.Status(text);
}

void sendReadingAt(const TTailReadParams& params, TByteCount offset)
{
    char text[40] = "Reading at ";
    constexpr std::size_t prefix = sizeof("Reading at ") - 1;
    const auto done = std::to_chars(text + prefix, text + sizeof(text), offset.Value());
    sendStatus(params, std::string_view(text, static_cast<std::size_t>(done.ptr - text)));
}

// Before the offset moves: the block ends with a shown line, holds the whole file or starts at its start.
bool blockIsEnough(const TTailReadParams& params, const BlockRead& block, std::optional<TByteCount> lastShown)
{
    const TByteCount b = params.BufferSize;
    return (lastShown && std::max(TByteCount{}, b - ShownTailBytes) < *lastShown) ||
           block.fileSize - TFilePos{} < b || block.blockStart == TFilePos{};
}

// After the offset moved: it reached the limit, the block reached the new-lines start, or tailing stopped.
bool mustStopMoving(const TTailReadParams& params, const BlockRead& block, TByteCount offset)
{
    return offset >= params.OffsetLimit || block.blockStart <= params.NewLinesStart ||
           (params.Stopped && params.Stopped->load(std::memory_order_acquire));
}

} // namespace

EInOutError::EInOutError(int errorCode, const std::string& message)
    : std::runtime_error(message), errorCode_(errorCode)
{
}

EInOutError EInOutError::FromErrno(int errorCode)
{
    return EInOutError(errorCode, std::system_category().message(errorCode));
}

std::span<char> TailBuffer()
{
    return {tailBufferData(), static_cast<std::size_t>(TailBufferSize.Value())};
}

TTailReadResult ReadFileEnd(const TTailReadParams& params, TLineProcessor& processor)
{
    if (params.BufferSize < TByteCount{1} || params.BufferSize > TailBufferSize)
        throw std::invalid_argument("buffer size out of range");
    char* const buffer = tailBufferData();

    TTailReadResult result;
    result.Offset = params.AutoOffset ? TByteCount{} : params.Offset;
    for (;;) {
        sendReadingAt(params, result.Offset);
        const BlockRead block = readBlock(params, result.Offset, buffer);
        result.FileSize = block.fileSize;
        result.BlockStart = block.blockStart;
        result.BytesRead = block.bytesRead;
        result.File = block.file;
        result.NewLinesHeld = block.newLinesHeld;
        result.NewLinesMark = block.newLinesMark;
        result.BlockEndMark = block.blockEndMark;
        sendStatus(params, "Analyzing");
        processor.BeginBlock();
        const std::optional<TByteCount> lastShown =
            SplitBlock(buffer, block.bytesRead, params.KillSpace, processor);

        if (!params.AutoOffset || blockIsEnough(params, block, lastShown))
            break;
        // The next block ends where the last shown line's terminator begins (one byte further when none).
        result.Offset += lastShown ? params.BufferSize - *lastShown : params.BufferSize + TByteCount{1};
        if (mustStopMoving(params, block, result.Offset))
            break;
        if (params.Yield)
            params.Yield();
    }
    return result;
}
