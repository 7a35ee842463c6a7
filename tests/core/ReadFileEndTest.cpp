/*
 * Tests the read of a file's last block: how the block is placed, split into lines, moved back
 * while nothing is shown, marked, stopped and made to fail. The main fixture writes real files
 * into a temporary directory, builds the read parameters and passes a recording processor to
 * ReadFileEnd. Status texts, yields and block starts go into one event list, so a test can compare
 * their order across the callbacks and the processor. Line ends are indexes within the block,
 * while block starts and the new-lines start are positions in the file; most expected numbers
 * convert between the two.
 */
#include "core/ReadFileEnd.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One line as handed over. `end` is the index in the block of the line's terminator, or the
// block's length for a last line without one: "abc\r\ndef" gives abc at 3 and def at 8.
struct Line {
    std::string text;
    std::int64_t end;
    bool operator==(const Line&) const = default;
};

// Prints as "abc"@3, with quotes and with control bytes escaped, so tabs and blanks can be told
// apart in a failure. GoogleTest finds this overload by argument-dependent lookup, so it has to
// stay in the namespace of Line.
void PrintTo(const Line& line, std::ostream* os)
{
    *os << testing::PrintToString(line.text) << "@" << line.end;
}

// Records the lines of the last block and, in events, the order of status texts, blocks and yields.
class RecordingProcessor : public TLineProcessor {
public:
    // Keeps a reference only: the event list has to outlive the processor.
    explicit RecordingProcessor(std::vector<std::string>& events) : events_(events) {}

    void BeginBlock() override
    {
        events_.push_back("BeginBlock");
        // Only the lines are dropped per block; events and the block count go on growing over all
        // blocks and all reads.
        lines.clear();
        ++blocks;
        // Called last, with the block already counted, so the hook gets 1 for the first block. It
        // runs on the reading thread and may hold the read up there.
        if (onBlock)
            onBlock(blocks);
    }
    bool ProcessLine(std::string_view line, TByteCount endIndex, bool) override
    {
        lines.push_back({std::string(line), endIndex.Value()});
        // The answer tells the reader whether the line counts as shown, which is what auto offset
        // searches for.
        return shows(line);
    }

    std::function<bool(std::string_view)> shows = [](std::string_view) { return true; };
    std::function<void(int)> onBlock;
    std::vector<Line> lines;
    int blocks = 0;

private:
    std::vector<std::string>& events_;
};

// The count includes the descriptor the iterator itself holds on /proc/self/fd. That one is there
// in every call, so only differences between two counts mean something.
int openDescriptorCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class ReadFileEndTest : public testing::Test {
protected:
    std::string path(const std::string& name) const
    {
        // An empty name gives the directory itself, which the permission and directory tests use.
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }

    std::string write(const std::string& bytes, const std::string& name = "watched.log")
    {
        const std::string file = path(name);
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned. Writing the same name again truncates the existing
        // file in place instead of making a new one.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }

    // The callbacks capture this fixture, so the parameters must not be used after it. Fields not
    // set here keep their defaults.
    TTailReadParams params(const std::string& file, std::int64_t bufferSize = 1000)
    {
        TTailReadParams p;
        p.FileName = file;
        p.BufferSize = TByteCount(bufferSize);
        p.Status = [this](std::string_view text) { events.emplace_back(text); };
        p.Yield = [this] { events.push_back("Yield"); };
        return p;
    }

    TTailReadResult read(const TTailReadParams& p) { return ReadFileEnd(p, processor); }

    // Declared before the processor, which holds a reference to it: members are built in this
    // order and destroyed in reverse.
    std::vector<std::string> events;
    RecordingProcessor processor{events};

private:
    QTemporaryDir dir_;
};

// ---- splitting ----

struct SplitCase {
    const char* name;
    std::string bytes;
    bool killSpace;
    std::vector<Line> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadFileEndSplitTest : public ReadFileEndTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(ReadFileEndSplitTest, HandsOverEachLineWithItsEndIndex)
{
    auto p = params(write(GetParam().bytes));
    p.KillSpace = GetParam().killSpace;
    const TTailReadResult result = read(p);
    // Each case is smaller than the 1000-byte buffer, so the whole file is read. Dropped final
    // blanks still count: "a\n   " reads 5 bytes and hands over one line.
    EXPECT_EQ(result.BytesRead.Value(), static_cast<std::int64_t>(GetParam().bytes.size()));
    EXPECT_EQ(processor.lines, GetParam().lines);
}

using namespace std::string_literals;

// CR, LF, CR LF and LF CR each end one line. In "abc\n\r\ndef" the bytes 3 and 4 form one pair, so
// the LF at 5 ends an empty line. An unterminated last line is dropped if it holds only blanks and
// control bytes. Space killing turns each run of blanks and tabs into one blank, but end indexes
// still count the raw bytes: "a\t\tb  c" becomes "a b c" with end 7. The s suffix keeps the NUL
// byte, where a plain literal would be cut.
INSTANTIATE_TEST_SUITE_P(
    Splitting, ReadFileEndSplitTest,
    testing::Values(SplitCase{"CrLf", "abc\r\ndef", false, {{"abc", 3}, {"def", 8}}},
                    SplitCase{"LfCrLf", "abc\n\r\ndef", false, {{"abc", 3}, {"", 5}, {"def", 9}}},
                    SplitCase{"LfCr", "a\n\rb", false, {{"a", 1}, {"b", 4}}},
                    SplitCase{"LoneCr", "a\rb\r", false, {{"a", 1}, {"b", 3}}},
                    SplitCase{"CrCr", "a\r\rb", false, {{"a", 1}, {"", 2}, {"b", 4}}},
                    SplitCase{"LfLf", "a\n\nb\n", false, {{"a", 1}, {"", 2}, {"b", 4}}},
                    SplitCase{"CrLfCrLf", "a\r\n\r\nb", false, {{"a", 1}, {"", 3}, {"b", 6}}},
                    SplitCase{"OnlyLf", "\n", false, {{"", 0}}}, SplitCase{"Empty", "", false, {}},
                    SplitCase{"FinalBlanksDropped", "a\n   ", false, {{"a", 1}}},
                    SplitCase{"FinalBlankTabControlDropped", "a\n \t\x01", false, {{"a", 1}}},
                    SplitCase{"FinalLetterKept", "a\nb", false, {{"a", 1}, {"b", 3}}},
                    SplitCase{"FinalHighByteKept", "a\n\xe9", false, {{"a", 1}, {"\xe9", 3}}},
                    SplitCase{"ControlBytesKept", "a\0\tb\n"s, false, {{"a\0\tb"s, 4}}},
                    SplitCase{"TabsAndBlanksKept", "a\t\tb  c", false, {{"a\t\tb  c", 7}}},
                    SplitCase{"KillSpaceRuns", "a\t\tb  c", true, {{"a b c", 7}}},
                    SplitCase{"KillSpaceLineStartAndBlankLine",
                              "  \t x\n \t \nend",
                              true,
                              {{" x", 5}, {" ", 9}, {"end", 13}}},
                    SplitCase{"KillSpaceTrailingBlanks", "a \t\r\nb", true, {{"a ", 3}, {"b", 6}}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// ---- block placement ----

struct PlacementCase {
    const char* name;
    std::int64_t offset;
    std::int64_t newLinesStart;
    std::int64_t blockStart;
    std::int64_t bytesRead;
    std::vector<Line> firstLines; // at most the first two lines handed over
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadFileEndPlacementTest : public ReadFileEndTest, public testing::WithParamInterface<PlacementCase> {};

// 200 lines "0123456789\n": 2200 bytes, read with a 1000-byte buffer.
TEST_P(ReadFileEndPlacementTest, PlacesTheBlock)
{
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += "0123456789\n";
    auto p = params(write(bytes));
    p.Offset = TByteCount(GetParam().offset);
    p.NewLinesStart = TFilePos(GetParam().newLinesStart);

    const TTailReadResult result = read(p);
    EXPECT_EQ(result.FileSize.Value(), 2200);
    EXPECT_EQ(result.BlockStart.Value(), GetParam().blockStart);
    EXPECT_EQ(result.BytesRead.Value(), GetParam().bytesRead);
    // Without auto offset the requested offset comes back unchanged, even 5000 for a file of 2200
    // bytes.
    EXPECT_EQ(result.Offset.Value(), GetParam().offset);
    // A block is begun even when no byte is read, as with a new-lines start at the file's end.
    EXPECT_EQ(processor.blocks, 1);
    const std::size_t shown = std::min<std::size_t>(2, processor.lines.size());
    EXPECT_EQ(std::vector<Line>(processor.lines.begin(), processor.lines.begin() + shown),
              GetParam().firstLines);
}

// The block starts at size - offset - 1000, but not before 0 or the new-lines start. Offset 500
// gives 2200 - 500 - 1000 = 700; 700 is 63 lines of 11 bytes plus 7, so the first piece is "789"
// with its LF at index 3. An offset beyond the file start still reads a full 1000 bytes from 0. A
// start past the end is reported as given, with 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Placement, ReadFileEndPlacementTest,
    testing::Values(
        PlacementCase{"EndStartsInsideALine", 0, 0, 1200, 1000, {{"123456789", 9}, {"0123456789", 20}}},
        PlacementCase{"Offset", 500, 0, 700, 1000, {{"789", 3}, {"0123456789", 14}}},
        PlacementCase{"OffsetLargerThanFile", 5000, 0, 0, 1000, {{"0123456789", 10}, {"0123456789", 21}}},
        PlacementCase{"NewLinesStartInsideBlock", 0, 2000, 2000, 200, {{"9", 1}, {"0123456789", 12}}},
        PlacementCase{"NewLinesStartAtEnd", 0, 2200, 2200, 0, {}},
        PlacementCase{"NewLinesStartPastEnd", 0, 3000, 3000, 0, {}},
        PlacementCase{"NewLinesStartFarPastEnd", 0, std::int64_t{1} << 62, std::int64_t{1} << 62, 0, {}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(ReadFileEndTest, ReadsTheRealEndOfAFileLargerThan4GiB)
{
    const std::string tail = "next to last\nlast line\n";
    // Positions here need more than 32 bits: cut to 32 bits, this one would wrap to 1 GiB + 7. The
    // truncate call below extends the file without writing the gap, so little disk space is needed
    // on file systems with sparse files.
    const std::int64_t hole = (std::int64_t{5} << 30) + 7;
    const std::string file = write("");
    {
        const int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, hole), 0);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), hole), static_cast<ssize_t>(tail.size()));
        ::close(fd);
    }
    const std::int64_t size = hole + static_cast<std::int64_t>(tail.size());

    auto p = params(file, 1000);
    TTailReadResult result = read(p);
    EXPECT_EQ(result.FileSize.Value(), size);
    EXPECT_EQ(result.BlockStart.Value(), size - 1000);
    EXPECT_EQ(result.BytesRead.Value(), 1000);
    ASSERT_FALSE(processor.lines.empty());
    // The block ends with the file, so the final LF is byte 999 of 1000 and the line's end index
    // is 999.
    EXPECT_EQ(processor.lines.back(), (Line{"last line", 999}));

    p.NewLinesStart = TFilePos(size - 10); // only "last line\n"
    result = read(p);
    EXPECT_EQ(result.BlockStart.Value(), size - 10);
    EXPECT_EQ(processor.lines, (std::vector<Line>{{"last line", 9}}));
}

// ---- marks of the new-lines start and of the block's end ----

TEST_F(ReadFileEndTest, NewLinesMarkTellsAFileReplacedInPlace)
{
    // Lines of 2000 bytes: the mark sees only the end of the line before the start unless that differs.
    const std::string first = std::string(1999, 'a') + "\n";
    const std::string file = write(first + "new 1\n");
    auto p = params(file, 1000);
    // The start is position 2000, right after the first line.
    p.NewLinesStart = TFilePos(std::ssize(first));
    TTailReadResult result = read(p);
    EXPECT_TRUE(result.NewLinesHeld) << "no mark yet: taken now";
    EXPECT_EQ(result.NewLinesMark, first.substr(first.size() - MarkBytes.Value()));

    // From here on each read compares this mark with the bytes now in front of the start.
    p.NewLinesMark = result.NewLinesMark;
    write(first + "new 1\nnew 2\n");
    result = read(p);
    EXPECT_TRUE(result.NewLinesHeld) << "appended";
    EXPECT_EQ(processor.lines, (std::vector<Line>{{"new 1", 5}, {"new 2", 11}}));

    // The same length before the start, other bytes: written again after a truncation.
    write(std::string(1998, 'a') + "b\nother\n");
    // The first line is still 2000 bytes long, but its last letter is now b, so the bytes before
    // the start no longer match the mark.
    EXPECT_FALSE(read(p).NewLinesHeld);
    write("short\n");
    EXPECT_FALSE(read(p).NewLinesHeld) << "shorter than the start";
    // Nothing lies in front of position 0, so the start holds although the parameters still carry
    // the old mark, and the new mark is empty.
    p.NewLinesStart = TFilePos(0);
    EXPECT_TRUE(read(p).NewLinesHeld);
    EXPECT_EQ(read(p).NewLinesMark, "");
}

TEST_F(ReadFileEndTest, BlockEndMarkHoldsTheBytesAsReadBeforeKillSpace)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 3000; ++i)
        bytes += "line\t\t  " + std::to_string(i) + "\n";
    auto p = params(write(bytes), 2000); // the mark lies in the block
    // Every line has a run of two tabs and two blanks that this shortens, so a mark taken from the
    // shortened text would not equal the file's bytes.
    p.KillSpace = true;
    EXPECT_EQ(read(p).BlockEndMark, "") << "not asked for";
    p.WantBlockEndMark = true;
    TTailReadResult result = read(p);
    EXPECT_EQ(result.BlockEndMark, bytes.substr(bytes.size() - MarkBytes.Value()));

    // A block shorter than the mark, after a new-lines start: the bytes before it are read from the file.
    p.NewLinesStart = TFilePos(std::ssize(bytes) - 10);
    result = read(p);
    EXPECT_EQ(result.BytesRead.Value(), 10);
    EXPECT_EQ(result.BlockEndMark, bytes.substr(bytes.size() - MarkBytes.Value()));
}

// ---- auto offset ----

std::string hiddenBytes(std::int64_t count)
{
    // Gives exactly `count` bytes: lines of 100 bytes, then an unterminated rest. 250 gives two
    // lines and 50 letters. Text appended after it starts a new line only if `count` is a multiple
    // of 100.
    std::string bytes;
    while (static_cast<std::int64_t>(bytes.size()) + 100 <= count)
        bytes += std::string(99, 'h') + "\n";
    return bytes + std::string(static_cast<std::size_t>(count) - bytes.size(), 'h');
}

bool showsMarked(std::string_view line)
{
    return line.starts_with("SHOWN");
}

TEST_F(ReadFileEndTest, AutoOffsetEndsRightBeforeAShownLineFarBack)
{
    // 100000 hidden bytes, "SHOWN\n", 20000 hidden bytes: the first block's shown line ends at index 29999.
    auto p = params(write(hiddenBytes(100000) + "SHOWN\n" + hiddenBytes(20000)), 50000);
    p.AutoOffset = true;
    p.Offset = TByteCount(777); // ignored with auto offset
    processor.shows = showsMarked;

    const TTailReadResult result = read(p);
    EXPECT_EQ(events, (std::vector<std::string>{"Reading at 0", "Analyzing", "BeginBlock", "Yield",
                                                "Reading at 20001", "Analyzing", "BeginBlock"}));
    // The first block starts at 120006 - 50000 = 70006 and the LF after SHOWN is at 100005, index
    // 29999. The new offset is 50000 - 29999 = 20001, so the second block ends just before that
    // LF.
    EXPECT_EQ(result.Offset.Value(), 20001);
    EXPECT_EQ(result.BlockStart.Value(), 120006 - 20001 - 50000);
    EXPECT_EQ(result.BytesRead.Value(), 50000);
    ASSERT_FALSE(processor.lines.empty());
    // SHOWN is now the unterminated end of the block, so its end index is the block's length.
    EXPECT_EQ(processor.lines.back(), (Line{"SHOWN", 50000}));
}

struct AutoOffsetCase {
    const char* name;
    std::int64_t fileSize;
    std::int64_t newLinesStart;
    // Number of blocks read, and so of "Reading at" events.
    int reads;
    // Offset in the result. It can be one step beyond the last block read, while `lastBlockStart`
    // belongs to that block.
    std::int64_t offset;
    std::int64_t lastBlockStart;
};

void PrintTo(const AutoOffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadFileEndAutoOffsetTest : public ReadFileEndTest,
                                  public testing::WithParamInterface<AutoOffsetCase> {};

// Nothing shown, buffer 1000: every block read moves the block back by 1001 bytes.
TEST_P(ReadFileEndAutoOffsetTest, MovesBackByBufferPlusOneUntilARuleStops)
{
    const AutoOffsetCase& c = GetParam();
    auto p = params(write(hiddenBytes(c.fileSize)), 1000);
    p.AutoOffset = true;
    p.NewLinesStart = TFilePos(c.newLinesStart);
    processor.shows = [](std::string_view) { return false; };

    const TTailReadResult result = read(p);
    std::vector<std::string> expected;
    for (int i = 0; i < c.reads; ++i) {
        // The yield comes between two blocks, not before the first or after the last.
        if (i > 0)
            expected.push_back("Yield");
        expected.insert(expected.end(),
                        {"Reading at " + std::to_string(i * 1001), "Analyzing", "BeginBlock"});
    }
    EXPECT_EQ(events, expected);
    EXPECT_EQ(result.Offset.Value(), c.offset);
    EXPECT_EQ(result.BlockStart.Value(), c.lastBlockStart);
    EXPECT_EQ(result.FileSize.Value(), c.fileSize);
}

// At the file start the offset stays that of the last read: the tenth is at 9009, and 10000 - 9009
// - 1000 = -9 is raised to 0. The other two limits stop after the step: 999 reads end with the one
// at 998998, yet the result is 999999; with new lines from 5000 the fifth read is at 4004, its
// start 4996 is raised to 5000, and the result is 5005.
INSTANTIATE_TEST_SUITE_P(AutoOffset, ReadFileEndAutoOffsetTest,
                         testing::Values(AutoOffsetCase{"EmptyFileStopsAtWholeFileRule", 0, 0, 1, 0, 0},
                                         AutoOffsetCase{"SmallFileStopsAtWholeFileRule", 999, 0, 1, 0, 0},
                                         AutoOffsetCase{"StopsAtFileStart", 10000, 0, 10, 9009, 0},
                                         AutoOffsetCase{"StopsAtOffsetLimit", 1100000, 0, 999, 999999,
                                                        1100000 - 1000 - 998 * 1001},
                                         AutoOffsetCase{"StopsAtNewLinesStart", 10000, 5000, 5, 5005, 5000}),
                         [](const testing::TestParamInfo<AutoOffsetCase>& info) { return info.param.name; });

TEST_F(ReadFileEndTest, WithoutAutoOffsetReadsOneBlockEvenWhenNothingIsShown)
{
    auto p = params(write(hiddenBytes(10000)), 1000);
    p.Offset = TByteCount(2500);
    processor.shows = [](std::string_view) { return false; };
    const TTailReadResult result = read(p);
    EXPECT_EQ(events, (std::vector<std::string>{"Reading at 2500", "Analyzing", "BeginBlock"}));
    EXPECT_EQ(result.Offset.Value(), 2500);
    EXPECT_EQ(result.BlockStart.Value(), 6500);
}

TEST(ReadFileEndThreaded, StoppedFromAnotherThreadEndsTheReadsAfterTheBlockInProgress)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("watched.log").toStdString();
    std::ofstream(file, std::ios::binary) << hiddenBytes(10000);

    auto stopped = std::make_shared<std::atomic<bool>>(false);
    // The two promises fix the order: the reader reports the third block and waits, this thread
    // raises the flag, then lets the reader go on. So the flag is certain to be set during block
    // 3.
    std::promise<void> inThirdBlock, stopRaised;
    std::vector<std::string> events;
    RecordingProcessor processor(events);
    processor.shows = [](std::string_view) { return false; };
    processor.onBlock = [&](int block) {
        // A promise can be set only once, so the other blocks must pass by.
        if (block != 3)
            return;
        inThirdBlock.set_value();
        stopRaised.get_future().wait();
    };
    TTailReadParams p;
    p.FileName = file;
    p.BufferSize = TByteCount(1000);
    p.AutoOffset = true;
    p.Stopped = stopped;

    auto reading = std::async(std::launch::async, [&] { return ReadFileEnd(p, processor); });
    inThirdBlock.get_future().wait();
    stopped->store(true);
    stopRaised.set_value();
    // Waits for the reading thread to finish, so the processor can be examined below without a
    // lock.
    const TTailReadResult result = reading.get();

    EXPECT_EQ(processor.blocks, 3);
    EXPECT_EQ(result.Offset.Value(), 3003); // computed after the third block, though nothing was read at it
    // The third block was read at offset 2002, two steps of 1001.
    EXPECT_EQ(result.BlockStart.Value(), 10000 - 1000 - 2002);
}

// ---- errors ----

// Runs a read of file and expects an I/O error with the system's text; no descriptor stays open.
void expectInOutError(const std::function<void()>& readFile, int errorCode, const std::string& text)
{
    // Counted before the read and again after the exception is caught, so a descriptor left open
    // on the error path shows as a difference.
    const int descriptors = openDescriptorCount();
    try {
        readFile();
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), errorCode);
        EXPECT_EQ(std::string(e.what()), text);
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST_F(ReadFileEndTest, MissingFileRaisesTheSystemText)
{
    const auto p = params(path("missing.log"));
    expectInOutError([&] { read(p); }, ENOENT, "No such file or directory");
    // The status text comes before the file is opened, so it is the one event; "Analyzing" and
    // "BeginBlock" must not follow.
    EXPECT_TRUE(events.size() == 1 && events[0] == "Reading at 0") << "no line work after the failure";
}

TEST_F(ReadFileEndTest, UnreadableFileRaisesPermissionDenied)
{
    const auto p = params(write("secret\n"));
    ASSERT_EQ(::chmod(p.FileName.c_str(), 0), 0);
    // Others need search permission on the directory to reach the file. Without it the same error
    // would come from the directory and say nothing about the file's own mode.
    ASSERT_EQ(::chmod(path("").c_str(), 0711), 0);
    // Root reads everything: drop to nobody on a thread of its own (the raw call changes that thread only).
    auto asUser = [&] {
        if (::geteuid() == 0 && ::syscall(SYS_setresuid, 65534, 65534, 65534) != 0)
            throw std::runtime_error("cannot drop to nobody");
        read(p);
    };
    // get() throws the thread's exception again on this thread, where the helper can catch it.
    expectInOutError([&] { std::async(std::launch::async, asUser).get(); }, EACCES, "Permission denied");
}

TEST_F(ReadFileEndTest, NoRegularFileRaisesAtOnceWithoutBlocking)
{
    // Opening a FIFO for reading normally waits for a writer, and there is none here; /dev/zero
    // would never come to an end. A directory has an error code and text of its own.
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    expectInOutError([&] { read(params(fifo)); }, EINVAL, "Not a regular file");
    expectInOutError([&] { read(params("/dev/zero")); }, EINVAL, "Not a regular file");
    expectInOutError([&] { read(params(path(""))); }, EISDIR, "Is a directory");
    EXPECT_EQ(processor.blocks, 0);
}

TEST_F(ReadFileEndTest, FileRemovedBetweenAutoOffsetBlocksRaises)
{
    auto p = params(write(hiddenBytes(10000)), 1000);
    p.AutoOffset = true;
    // Replaces the recording callback and runs after the first block. The expected error shows
    // that the next block opens the file by name again: a descriptor kept open could still read
    // the removed file.
    p.Yield = [&] { std::filesystem::remove(p.FileName); };
    processor.shows = [](std::string_view) { return false; };
    expectInOutError([&] { read(p); }, ENOENT, "No such file or directory");
    EXPECT_EQ(processor.blocks, 1);
}

TEST_F(ReadFileEndTest, BufferSizeOutsideTheBufferIsRefused)
{
    const std::string file = write("a\n");
    EXPECT_THROW(read(params(file, 0)), std::invalid_argument);
    EXPECT_THROW(read(params(file, TailBufferSize.Value() + 1)), std::invalid_argument);
    // The limit itself is allowed, and a buffer larger than the file just reads the 2 bytes there
    // are.
    EXPECT_EQ(read(params(file, TailBufferSize.Value())).BytesRead.Value(), 2);
    EXPECT_EQ(TailBuffer().size(), 500005u);
}

} // namespace
