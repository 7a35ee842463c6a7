// The main window tailing a real file that a log writer in another process changes: fast appends, rotation,
// truncation in place, deletion, permissions, a very long line, NUL and invalid UTF-8 bytes, a sparse file of
// 8 GiB; and an alert e-mail on every read to a mail server that never answers. Reads run on the window
// thread and on the worker (the suites named Threaded); the test drives the timer handler with the pass's
// clock and checks the view, the panes and the shut-down after each change.
#include "TailPassFixture.h"

#include "common/ChildProcess.h"
#include "common/SmtpTestServers.h"
#include "common/TestUtil.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "support/X95Text.h"
#include "tailwindow/TailPass.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTail.h"
#include "tailwindow/fTailAlerts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

using lupextest::TempHome;
using namespace std::chrono_literals;

constexpr qint64 kGiB = qint64(1) << 30;
// The payload of a numbered line of log_writer.py, after its ten digits.
constexpr char kPayload[] =
    " the quick brown fox jumps over the lazy dog, pack my box with five dozen liquor jugs";

QString numberedLine(qint64 number)
{
    return QString::number(number).rightJustified(10, u'0') + QLatin1String(kPayload);
}

// Bytes of a literal, NULs included.
template <std::size_t N> QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

QStringList numberedLines(qint64 first, qint64 last)
{
    QStringList lines;
    for (qint64 n = first; n <= last; ++n)
        lines << numberedLine(n);
    return lines;
}

// The log writer of log_writer.py, one command at a time.
class LogWriter {
public:
    // Runs the command and waits for it; the figures of its answer.
    QString run(const QJsonObject& command)
    {
        begin(command);
        return wait();
    }
    void begin(const QJsonObject& command)
    {
        process_.write((QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n').toStdString());
    }
    // Waits for the answer of the command begun.
    QString wait()
    {
        if (const std::optional<QString> figures = answer(60000))
            return *figures;
        throw std::runtime_error("the log writer did not answer");
    }
    // The answer of the command begun, once it has come within the time.
    std::optional<QString> answer(int milliseconds = 0)
    {
        const std::optional<std::string> line = process_.readLine(milliseconds);
        if (!line)
            return std::nullopt;
        if (!line->starts_with("ok"))
            throw std::runtime_error("the log writer failed: " + *line);
        return QString::fromStdString(line->substr(std::min<std::size_t>(3, line->size())));
    }

private:
    lupextest::ChildProcess process_{
        "/usr/bin/python3",
        {QFileInfo(QStringLiteral(__FILE__)).dir().filePath("log_writer.py").toStdString()}};
};

// This thread checks file access as the unprivileged user nobody while the object lives; threads it starts
// meanwhile inherit that. Root reads every file whatever its mode bits, nobody does not.
class FileAccessAsNobody {
public:
    FileAccessAsNobody()
    {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~FileAccessAsNobody()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;
};

// Numbered lines of a shown text: the first line may be the end of a line (the block starts inside it) and
// the last one its beginning (the writer is still writing it); whole lines must follow each other.
struct NumberedRun {
    bool consecutive = true;
    qint64 first = 0;
    qint64 last = 0; // the last whole line; 0 when none
};

qint64 lineNumber(const QString& line)
{
    bool ok = false;
    const qint64 n = line.left(10).toLongLong(&ok);
    return ok && line == numberedLine(n) ? n : 0;
}

NumberedRun numberedRun(const QStringList& lines)
{
    NumberedRun run;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qint64 n = lineNumber(lines[i]);
        const bool lastLine = i + 1 == lines.size();
        if (n == 0 && lastLine && run.last > 0 && numberedLine(run.last + 1).startsWith(lines[i]))
            break; // being written
        if (n == 0 || (run.last > 0 && n != run.last + 1)) {
            run.consecutive = false;
            return run;
        }
        if (run.first == 0)
            run.first = n;
        run.last = n;
    }
    return run;
}

// The number of the last whole line in the file now.
qint64 lastWholeLineInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - 4096));
    const QByteArray tail = file.readAll();
    const qsizetype end = tail.lastIndexOf('\n');
    if (end < 0)
        return 0;
    const qsizetype begin = tail.lastIndexOf('\n', end - 1) + 1;
    return lineNumber(QString::fromLatin1(tail.mid(begin, end - begin)));
}

class TailResilience : public ::testing::TestWithParam<bool> {
protected:
    TailResilience()
    {
        TailParam->Rec.UseThread = threaded();
        w->TailPass().Now = [this] { return now; };
        w->resize(900, 600);
        w->show();
    }

    bool threaded() const { return GetParam(); }
    TDefTailFile& defaults() { return *w->FManager->List.Def; }

    // Starts tailing the log as the Start button does; from then on the test runs every tick itself.
    void startTailing()
    {
        w->EditComboBox->setText(log);
        w->RzBitBtnStart->click();
        w->Timer1->stop();
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(w->FTailStatus, tsStart);
    }
    // One second later, one tick; at a refresh rate of 1 s every tick reads.
    void tick()
    {
        QElapsedTimer duration;
        duration.start();
        now += 1s;
        w->Timer1Timer();
        ASSERT_TRUE(waitIdle()) << "the read never ended";
        ++reads;
        slowestTickMs = std::max(slowestTickMs, duration.elapsed());
    }
    // Handles window messages as they come until the window is idle; false when still busy after 30 s.
    bool waitIdle()
    {
        QElapsedTimer clock;
        clock.start();
        QTimer wake; // wakes the wait at least this often
        wake.start(100);
        while (w->FBusy) {
            if (clock.elapsed() > 30000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    enum class Shown { Only, AtTheEnd };
    // Runs up to two read ticks until the view shows the lines (and nothing else, or at its end).
    ::testing::AssertionResult showsWithinTwoReads(const QStringList& expected, Shown where = Shown::Only)
    {
        for (int read = 0; read < 2; ++read) {
            tick();
            const QStringList shown = shownLines();
            if (where == Shown::Only ? shown == expected
                                     : shown.mid(shown.size() - expected.size()) == expected)
                return ::testing::AssertionSuccess();
        }
        const QStringList shown = shownLines();
        return ::testing::AssertionFailure()
               << "after two reads the view shows " << shown.size() << " lines, the last \""
               << qPrintable(shown.mid(shown.size() - 1).join("").left(200)) << "\"";
    }
    // The writer adds numbered lines; the view shows them at its end within two reads.
    ::testing::AssertionResult addsLinesShownWithinTwoReads(int count, Shown where)
    {
        const qint64 last = writer.run(lines(count)).toLongLong();
        const QStringList added = numberedLines(last - count + 1, last);
        return showsWithinTwoReads(added, where);
    }

    // Every wait of an alert e-mail is bounded by this.
    static constexpr std::chrono::milliseconds kMailBound = 10s;
    // Writes ten lines and starts tailing with an alert e-mail for every read that shows new lines, to a
    // server on 127.0.0.1 that takes the connection, greets once and then never answers.
    void startTailingWithAMailToASilentServerEachRead()
    {
        silentMailServer.emplace(true);
        w->TailPass().MailTransport = [port = silentMailServer->port()](SmtpServer server,
                                                                        const SmtpMail& mail) {
            server.port = port;
            server.connectTimeout = kMailBound;
            server.replyTimeout = kMailBound;
            return sendSmtpMail(server, mail);
        };
        TailParamRec& rec = TailParam->Rec;
        rec.SendAlertEmail = true;
        rec.SmtpServer = "127.0.0.1";
        rec.AlertEmail = "ops@example.org";
        w->CheckBoxAlert->setChecked(true);
        w->RzComboBoxAlarm->setEditText("quick brown");
        alertsWindow.hide();
        writer.run(openLog());
        writer.run(lines(10));
        startTailing();
    }
    int alerts() const
    {
        return int(alertsWindow.MemoAlert->toPlainText().count("Alert text=[quick brown]"));
    }
    // Seconds of the time pane, "T=0.016s" giving 0.016.
    double timePaneSeconds() const
    {
        QString text = w->RzStatusPaneTime->text();
        return text.mid(2, text.size() - 3).toDouble();
    }

    // The close of the window, as its close button gives it, and its destruction.
    void shutDown()
    {
        QSignalSpy closed(w.get(), &TFormTail::closed);
        w->close();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(w->FTailStatus, tsStop);
        EXPECT_FALSE(w->FBusy) << "the read in progress was finished before the window closed";
        EXPECT_FALSE(w->Timer1->isActive());
        EXPECT_EQ(state(), "STOPPED");
        w.reset();
    }

    QStringList shownLines() const
    {
        QStringList lines = w->MemoTail->toPlainText().split(u'\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    QString state() const { return w->RzStatusPanesSTATE->text(); }
    QString info() const { return w->RzStatusPaneINFO->text(); }
    QString filePane() const { return w->RzStatusPaneFile->text(); }
    QString waiting() const { return threaded() ? "Waiting (1s)*" : "Waiting (1s)"; }
    QString linesInfo(int read, int filtered = 0) const
    {
        return QString("Lines read = %1 - Lines filtered = %2").arg(read).arg(filtered);
    }
    // The file pane names the file's size as it is now.
    void expectFileSizeShown()
    {
        EXPECT_TRUE(filePane().startsWith("File size = " + SizeToText(QFileInfo(log).size(), true) +
                                          " - File age = "))
            << qPrintable(filePane());
    }
    // After the lines read before, one line for each read that found no file; the panes say so.
    void expectNotFoundShown(int linesBefore, int reads)
    {
        const QStringList shown = shownLines();
        ASSERT_EQ(shown.size(), linesBefore + reads);
        for (qsizetype i = linesBefore; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].endsWith(" - File " + log + " not found now !")) << qPrintable(shown[i]);
        EXPECT_EQ(info(), "");
        EXPECT_EQ(state(), waiting()) << "tailing goes on";
    }

    QJsonObject openLog() const { return {{"op", "open"}, {"path", log}}; }
    QJsonObject rename(const QString& suffix) const
    {
        return {{"op", "rename"}, {"from", log}, {"to", log + suffix}};
    }
    // What a log rotation that copies the log and truncates it in place does.
    void copyAndTruncate(const QString& suffix)
    {
        writer.run({{"op", "copy"}, {"from", log}, {"to", log + suffix}});
        writer.run({{"op", "truncate"}, {"path", log}, {"size", 0}});
    }
    static QJsonObject lines(int count) { return {{"op", "lines"}, {"count", count}}; }
    static QJsonObject write(const QByteArray& data, qint64 repeat = 1)
    {
        return {{"op", "write"}, {"data", QString::fromLatin1(data)}, {"repeat", repeat}};
    }

    TempHome home;
    const QString log = home.file("app.log");
    LogWriter writer;
    std::unique_ptr<TFormTail> w = std::make_unique<TFormTail>();
    std::optional<lupextest::SilentServer> silentMailServer;
    TFormAlerts alertsWindow;
    lupextest::Replaced<TFormAlerts> formAlerts{FormAlerts, &alertsWindow};
    TFormTail::Clock::time_point now{24h * 365};
    int reads = 0;
    qint64 slowestTickMs = 0;
};

TEST_P(TailResilience, WriterAppendingFastEveryReadShowsTheNewestLines)
{
    writer.run(openLog());
    writer.run(lines(1000));
    startTailing();
    EXPECT_EQ(numberedRun(shownLines()).last, 1000);

    const double rate = 50e6;
    writer.begin({{"op", "stream"}, {"rate", rate}, {"seconds", 1.5}});
    std::optional<QString> figures;
    while (!(figures = writer.answer())) {
        const qint64 written = lastWholeLineInFile(log);
        tick();
        const NumberedRun run = numberedRun(shownLines());
        ASSERT_TRUE(run.consecutive) << "read " << reads;
        EXPECT_GE(run.last, written) << "the read began after this line was written";
    }
    const QStringList streamed = figures->split(u' ');
    ASSERT_EQ(streamed.size(), 3);
    const qint64 lastLine = streamed[0].toLongLong();
    const double megabytesPerSecond = streamed[1].toDouble() / streamed[2].toDouble() / 1e6;
    std::printf("writer: %.1f MB/s for %s s, %d reads\n", megabytesPerSecond, qPrintable(streamed[2]), reads);
    EXPECT_GE(megabytesPerSecond, 25.0) << "the writer was too slow to show anything";
    EXPECT_GE(reads, 3);

    tick();
    const QStringList shown = shownLines();
    EXPECT_EQ(numberedRun(shown).last, lastLine);
    EXPECT_EQ(shown.back(), numberedLine(lastLine));
    EXPECT_EQ(info(), linesInfo(int(shown.size())));
    expectFileSizeShown();
    EXPECT_EQ(state(), waiting());

    // The window closes while the writer streams and a read is under way.
    writer.begin({{"op", "stream"}, {"rate", rate}, {"seconds", 0.5}});
    now += 1s;
    w->Timer1Timer();
    shutDown();
    writer.wait();
}

TEST_P(TailResilience, RotationByRenameThenANewFile)
{
    writer.run(openLog());
    writer.run(lines(100));
    startTailing();
    EXPECT_EQ(shownLines(), numberedLines(1, 100));

    // The logger keeps writing to the renamed file until it opens a new one.
    writer.run(rename(".1"));
    writer.run(lines(10));
    tick();
    expectNotFoundShown(100, 1);
    writer.run(openLog());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(20, Shown::Only)) << "the new file's lines 111 to 130";
    EXPECT_EQ(info(), linesInfo(20));
    expectFileSizeShown();

    // Rotated between two reads: the next read finds the new file.
    writer.run(rename(".2"));
    writer.run(openLog());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(5, Shown::Only));
    EXPECT_EQ(info(), linesInfo(5));
    shutDown();
}

TEST_P(TailResilience, RotationWithNewLinesOnlyShowsAllOfTheNewFile)
{
    defaults().SetNewlineOnly(true);
    writer.run(openLog());
    writer.run(lines(5));
    startTailing();
    EXPECT_EQ(shownLines(), QStringList());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(2, Shown::Only));

    // The new file is already longer than the old one was when the next read comes.
    writer.run(rename(".1"));
    writer.run(openLog());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(20, Shown::Only)) << "every line of the new file is new";
    EXPECT_EQ(info(), linesInfo(20) + " - [NEWLINES]");
    writer.run(lines(1));
    EXPECT_TRUE(showsWithinTwoReads(numberedLines(8, 28)));
    shutDown();
}

TEST_P(TailResilience, CopyAndTruncateInPlace)
{
    writer.run(openLog());
    writer.run(lines(2000)); // more than the read buffer holds
    startTailing();
    EXPECT_EQ(numberedRun(shownLines()).last, 2000);

    copyAndTruncate(".1");
    EXPECT_TRUE(addsLinesShownWithinTwoReads(5, Shown::Only));
    EXPECT_EQ(info(), linesInfo(5));
    expectFileSizeShown();

    // With new lines only, the truncated file's lines are all new.
    w->SetTailStatus(tsStop);
    defaults().SetNewlineOnly(true);
    startTailing();
    EXPECT_EQ(shownLines(), QStringList());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(3, Shown::Only));
    EXPECT_EQ(info(), linesInfo(3) + " - [NEWLINES]");
    copyAndTruncate(".2");
    EXPECT_TRUE(addsLinesShownWithinTwoReads(2, Shown::Only));
    shutDown();
}

// Copied and truncated in place, and written past the old new-lines start before the next read: the file
// holds other bytes before that start, so everything in it is new. The same after a Clear.
TEST_P(TailResilience, CopyAndTruncateThenABurstWithNewLinesOnly)
{
    defaults().SetNewlineOnly(true);
    writer.run(openLog());
    writer.run(lines(20));
    startTailing();
    EXPECT_EQ(shownLines(), QStringList());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(2, Shown::Only));

    copyAndTruncate(".1");
    EXPECT_TRUE(addsLinesShownWithinTwoReads(300, Shown::Only)) << "lines 23 to 322, none missing";
    EXPECT_EQ(info(), linesInfo(300) + " - [NEWLINES]");
    EXPECT_TRUE(addsLinesShownWithinTwoReads(1, Shown::AtTheEnd)) << "the start holds again";
    EXPECT_EQ(shownLines().size(), 301);

    w->SpeedButtonClearClick();
    tick();
    EXPECT_TRUE(addsLinesShownWithinTwoReads(4, Shown::Only)) << "only what came after the Clear";
    copyAndTruncate(".2");
    EXPECT_TRUE(addsLinesShownWithinTwoReads(400, Shown::Only));
    shutDown();
}

TEST_P(TailResilience, DeletedAndCreatedAgain)
{
    writer.run(openLog());
    writer.run(lines(50));
    startTailing();
    writer.run({{"op", "close"}});
    writer.run({{"op", "remove"}, {"path", log}});
    tick();
    tick();
    expectNotFoundShown(50, 2);

    writer.run(openLog());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(7, Shown::Only)) << "the file's lines replace the others";
    EXPECT_EQ(info(), linesInfo(7));
    expectFileSizeShown();
    shutDown();
}

TEST_P(TailResilience, UnreadableThenReadableAgain)
{
    ASSERT_TRUE(QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                       QFileDevice::ExeOther));
    writer.run(openLog());
    writer.run(lines(30));
    {
        const FileAccessAsNobody nobody;
        startTailing();
        EXPECT_EQ(shownLines(), numberedLines(1, 30));

        writer.run({{"op", "chmod"}, {"path", log}, {"mode", 0}});
        writer.run(lines(5));
        for (int read = 0; read < 2; ++read) {
            tick();
            EXPECT_EQ(info(), "Exception : Permission denied");
            EXPECT_EQ(shownLines(), numberedLines(1, 30)) << "nothing of a failed read is shown";
            EXPECT_EQ(state(), waiting()) << "tailing goes on";
        }

        writer.run({{"op", "chmod"}, {"path", log}, {"mode", 0644}});
        EXPECT_TRUE(showsWithinTwoReads(numberedLines(1, 35)));
        EXPECT_EQ(info(), linesInfo(35));
    }
    shutDown(); // saving the settings needs the user's own rights again
}

TEST_P(TailResilience, LineOfFiveMegabytesWithoutTerminator)
{
    defaults().SetBufferVal(500000);
    defaults().SetWrap(true); // the heavier layout
    writer.run(openLog());
    writer.run(lines(10));
    startTailing();
    EXPECT_EQ(w->RzSpinEditBuf->value(), 500000);

    writer.run(write("x", 5 * 1024 * 1024));
    EXPECT_TRUE(showsWithinTwoReads({QString(500000, u'x')})) << "the block holds nothing but the long line";
    EXPECT_EQ(info(), linesInfo(1));
    expectFileSizeShown();

    writer.run(write("\n"));
    EXPECT_TRUE(addsLinesShownWithinTwoReads(3, Shown::AtTheEnd));
    const QStringList shown = shownLines();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QString(500000 - 1 - 3 * (numberedLine(0).size() + 1), u'x'));
    EXPECT_EQ(info(), linesInfo(4));
    EXPECT_LT(slowestTickMs, 3000) << "wrapping the long line takes no more than a read";
    shutDown();
}

TEST_P(TailResilience, NulAndInvalidUtf8Bytes)
{
    writer.run(openLog());
    writer.run(write(bytes("plain\n"
                           "nul \0 in\0side\n"
                           "bad \xff\xfe end\n"
                           "caf\xc3\xa9 ok\n"
                           "\0\0\0\n"
                           "cut \xc3\n"
                           "last")));
    startTailing();
    const QStringList expected{"plain",
                               QString::fromLatin1(bytes("nul \0 in\0side")),
                               QString::fromLatin1("bad \xff\xfe end"),
                               QString::fromUtf8("caf\xc3\xa9 ok"),
                               QString(3, QChar(0)),
                               QString::fromLatin1("cut \xc3"),
                               "last"};
    EXPECT_EQ(shownLines(), expected) << "valid UTF-8 as UTF-8, any other line as Latin-1, every byte kept";
    EXPECT_EQ(info(), linesInfo(7));

    writer.run(write(" line\n\xc3\xa9\xff\n"));
    QStringList after = expected;
    after.back() = "last line";
    after << QString::fromLatin1("\xc3\xa9\xff");
    EXPECT_TRUE(showsWithinTwoReads(after));
    shutDown();
}

TEST_P(TailResilience, SparseFileOfEightGibibytes)
{
    writer.run(openLog());
    writer.run(lines(3));
    startTailing();
    EXPECT_EQ(shownLines(), numberedLines(1, 3));

    // Grown to 8 GiB without data: the newest 50000 bytes are NULs without a terminator, no line.
    writer.run({{"op", "truncate"}, {"path", log}, {"size", 8 * kGiB}});
    tick();
    EXPECT_EQ(shownLines(), QStringList());
    EXPECT_EQ(info(), linesInfo(0));
    EXPECT_TRUE(filePane().startsWith("File size = 8.00 Gb - File age = ")) << qPrintable(filePane());

    writer.run(lines(5));
    const qsizetype lineBytes = numberedLine(0).size() + 1;
    const QStringList expected =
        QStringList{QString(50000 - 5 * lineBytes, QChar(0)) + numberedLine(4)} + numberedLines(5, 8);
    EXPECT_TRUE(showsWithinTwoReads(expected, Shown::Only)) << "the end of the hole begins the first line";
    EXPECT_EQ(info(), linesInfo(5));
    expectFileSizeShown();
    shutDown();
}

// The first e-mail waits for the silent server's reply all along: the view keeps following the writer at
// every tick, later e-mails wait in the bounded queue, the first outcome names the dropped ones, and the
// window closes within the bound of the e-mail then being sent.
TEST_P(TailResilience, SilentMailServerNeverHoldsTheView)
{
    QElapsedTimer silence;
    silence.start();
    startTailingWithAMailToASilentServerEachRead();
    while (alerts() < TAlertMailSender::kMaxWaiting + 4) {
        ASSERT_TRUE(addsLinesShownWithinTwoReads(3, Shown::AtTheEnd)) << "read " << reads;
        EXPECT_LE(w->TailPass().MailsPending(), TAlertMailSender::kMaxWaiting + 1);
        EXPECT_LT(timePaneSeconds(), 2.0) << "the time pane measures the read alone";
        EXPECT_EQ(state(), waiting());
    }
    ASSERT_LT(silence.elapsed(), kMailBound.count())
        << "the reads did not all fall within the first e-mail's wait";
    EXPECT_EQ(w->TailPass().MailsPending(), TAlertMailSender::kMaxWaiting + 1);
    const int dropped = alerts() - (TAlertMailSender::kMaxWaiting + 1);
    std::printf("silent mail server: %d reads in %lld ms, slowest tick %lld ms, %d alerts, %d dropped\n",
                reads, silence.elapsed(), slowestTickMs, alerts(), dropped);

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return info().startsWith("Exception : "); }, int(kMailBound.count()) + 5000));
    EXPECT_TRUE(info().endsWith(
        QString(" - %1 older alert e-mails dropped unsent: more than 20 were waiting").arg(dropped)))
        << qPrintable(info());
    EXPECT_TRUE(addsLinesShownWithinTwoReads(2, Shown::AtTheEnd));
    QElapsedTimer closing;
    closing.start();
    shutDown();
    EXPECT_LT(closing.elapsed(), kMailBound.count() + 3000)
        << "the close waits only for the e-mail being sent";
}

// Stop and Start while an e-mail is out: neither waits for it, and the start reads at once.
TEST_P(TailResilience, StopAndStartWhileAnAlertMailIsOutReadAtOnce)
{
    startTailingWithAMailToASilentServerEachRead();
    ASSERT_EQ(alerts(), 1);
    ASSERT_EQ(w->TailPass().MailsPending(), 1);

    QElapsedTimer clock;
    clock.start();
    w->RzBitBtnStop->click();
    ASSERT_EQ(w->FTailStatus, tsStop);
    const qint64 last = writer.run(lines(5)).toLongLong();
    const int readsBefore = reads;
    w->RzBitBtnStart->click();
    w->Timer1->stop();
    ASSERT_TRUE(waitIdle());
    EXPECT_LT(clock.elapsed(), kMailBound.count() / 2) << "stop and start waited for the e-mail";
    EXPECT_EQ(reads, readsBefore) << "no tick was needed";
    const QStringList shown = shownLines();
    EXPECT_EQ(shown.mid(shown.size() - 5), numberedLines(last - 4, last)) << "the start read at once";
    EXPECT_EQ(alerts(), 2);
    EXPECT_EQ(w->TailPass().MailsPending(), 2) << "the first e-mail is still out, the start's waits";
    shutDown();
}

INSTANTIATE_TEST_SUITE_P(WindowThread, TailResilience, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Threaded, TailResilience, ::testing::Values(true));

} // namespace
