#include "tailwindow/core/ReadFileEnd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Auto offset: a block whose last part of this many bytes shows a line is enough.
constexpr std::int64_t ShownTailBytes = 5120;

char* tailBufferData()
{
    static const auto buffer = std::make_unique<char[]>(TailBufferSize);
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
        size_ = st.st_size;
    }

    std::int64_t size() const { return size_; }

    // Reads up to count bytes at pos; fewer only at the end of the file.
    std::int64_t readAt(std::int64_t pos, char* into, std::int64_t count) const
    {
        std::int64_t done = 0;
        while (done < count) {
            const ssize_t got =
                ::pread(fd_.get(), into + done, static_cast<std::size_t>(count - done), pos + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw EInOutError::FromErrno(errno);
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    void close() { fd_.close(); }

private:
    Descriptor fd_;
    std::int64_t size_ = 0;
};

struct BlockRead {
    std::int64_t fileSize = 0;
    std::int64_t blockStart = 0;
    std::int64_t bytesRead = 0;
};

BlockRead readBlock(const TTailReadParams& params, std::int64_t offset, char* into)
{
    ReadOnlyFile file(params.FileName);
    BlockRead block;
    block.fileSize = file.size();
    block.blockStart = std::max(block.fileSize - offset - params.BufferSize, std::int64_t{0});
    block.blockStart = std::max(block.blockStart, params.NewLinesStart);
    block.bytesRead = file.readAt(block.blockStart, into, params.BufferSize);
    file.close();
    return block;
}

bool holdsVisibleByte(const char* begin, const char* end)
{
    return std::any_of(begin, end, [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

// In place: TABs become blanks and a blank that follows a blank is dropped. Returns the new end.
char* killSpaces(char* begin, char* end)
{
    char* out = begin;
    bool afterBlank = false;
    for (const char* in = begin; in != end; ++in) {
        const char c = *in == '\t' ? ' ' : *in;
        const bool blank = c == ' ';
        if (!(blank && afterBlank))
            *out++ = c;
        afterBlank = blank;
    }
    return out;
}

// Position of the next CR or LF at or after pos, or n. Each search runs once per terminator.
class TerminatorFinder {
public:
    TerminatorFinder(const char* data, std::int64_t n) : data_(data), n_(n) {}

    std::int64_t next(std::int64_t pos)
    {
        if (nextLf_ < pos)
            nextLf_ = find(pos, '\n');
        if (nextCr_ < pos)
            nextCr_ = find(pos, '\r');
        return std::min(nextLf_, nextCr_);
    }

private:
    std::int64_t find(std::int64_t pos, char c) const
    {
        const void* hit = std::memchr(data_ + pos, c, static_cast<std::size_t>(n_ - pos));
        return hit ? static_cast<const char*>(hit) - data_ : n_;
    }

    const char* data_;
    std::int64_t n_;
    std::int64_t nextLf_ = -1;
    std::int64_t nextCr_ = -1;
};

// Splits the n bytes of data into lines for processor. Returns the end index of the last shown line, or -1.
std::int64_t splitBlock(char* data, std::int64_t n, bool killSpace, TLineProcessor& processor)
{
    std::int64_t lastShown = -1;
    const auto handOver = [&](std::int64_t begin, std::int64_t end, std::int64_t endIndex) {
        char* lineEnd = killSpace ? killSpaces(data + begin, data + end) : data + end;
        if (processor.ProcessLine(std::string_view(data + begin, lineEnd - (data + begin)), endIndex))
            lastShown = endIndex;
    };

    TerminatorFinder finder(data, n);
    std::int64_t pos = 0;
    for (std::int64_t term = finder.next(pos); term < n; term = finder.next(pos)) {
        handOver(pos, term, term);
        pos = term + 1;
        const char partner = data[term] == '\n' ? '\r' : '\n';
        if (pos < n && data[pos] == partner)
            ++pos;
    }
    // A last unterminated line of blanks and control bytes is dropped.
    if (holdsVisibleByte(data + pos, data + n))
        handOver(pos, n, n);
    return lastShown;
}

void sendStatus(const TTailReadParams& params, std::string_view text)
{
    if (params.Status)
        params.Status(text);
}

void sendReadingAt(const TTailReadParams& params, std::int64_t offset)
{
    char text[40] = "Reading at ";
    constexpr std::size_t prefix = sizeof("Reading at ") - 1;
    const auto done = std::to_chars(text + prefix, text + sizeof(text), offset);
    sendStatus(params, std::string_view(text, static_cast<std::size_t>(done.ptr - text)));
}

bool stopRequested(const TTailReadParams& params)
{
    return params.Stopped && params.Stopped->load(std::memory_order_acquire);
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
    return {tailBufferData(), static_cast<std::size_t>(TailBufferSize)};
}

TTailReadResult ReadFileEnd(const TTailReadParams& params, TLineProcessor& processor)
{
    const std::int64_t b = params.BufferSize;
    if (b < 1 || b > TailBufferSize)
        throw std::invalid_argument("buffer size out of range");
    char* const buffer = tailBufferData();

    TTailReadResult result;
    result.Offset = params.AutoOffset ? 0 : params.Offset;
    for (;;) {
        sendReadingAt(params, result.Offset);
        const BlockRead block = readBlock(params, result.Offset, buffer);
        result.FileSize = block.fileSize;
        result.BlockStart = block.blockStart;
        result.BytesRead = block.bytesRead;
        sendStatus(params, "Analyzing");
        processor.BeginBlock();
        const std::int64_t lastShown = splitBlock(buffer, block.bytesRead, params.KillSpace, processor);

        if (!params.AutoOffset || std::max(std::int64_t{0}, b - ShownTailBytes) < lastShown ||
            block.fileSize < b || block.blockStart == 0)
            break;
        result.Offset += b - lastShown;
        if (result.Offset >= params.OffsetLimit || block.blockStart <= params.NewLinesStart ||
            stopRequested(params))
            break;
        if (params.Yield)
            params.Yield();
    }
    return result;
}
