/*
 * Performs one read of the tailed file and packs what it found into an outcome by value.
 * RunTailRead resolves the path, reports the name, and lets readFile drive the line processor
 * through ReadFileEnd. The processor's lines are then joined to bytes and decoded to text. The
 * window is reached only through the hooks, so the same code serves a worker and the window
 * thread.
 */
#include "tailwindow/TailRead.h"

#include "model/Wildcard.h"
#include "platform/FileInfo.h"
#include "support/X95Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstring>
#include <exception>

namespace {

bool decodesAsUtf8(QByteArrayView bytes, QString& text)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder(bytes);
    return !decoder.hasError();
}

// The joined lines as text: UTF-8 when all of it is, else each line on its own.
QString textOf(const QByteArray& joined, const TShownLines& lines)
{
    QString text;
    if (decodesAsUtf8(joined, text))
        return text;
    // The failed decode has already written replacement characters into text.
    text.clear();
    text.reserve(joined.size());
    for (const std::string_view line : lines) {
        text += LineText(line);
        text += u'\n';
    }
    return text;
}

QDateTime lastWriteTime(const QString& fileName)
{
    const auto times = FileInfo::times(fileName);
    if (!times)
        return {};
    const FileInfo::FileTime& t = times->lastWrite;
    // 2 s and 345678901 ns give 2345 ms.
    return QDateTime::fromMSecsSinceEpoch(t.seconds * 1000 + t.nanoseconds / 1000000);
}

TTailReadParams readParams(const TTailReadJob& job, const QString& fileName, std::int64_t newLinesStart,
                           const TTailReadHooks& hooks)
{
    TTailReadParams params;
    params.FileName = QFile::encodeName(fileName).toStdString();
    params.BufferSize = TByteCount(job.BufferSize);
    params.Offset = TByteCount(job.Offset);
    params.AutoOffset = job.AutoOffset;
    params.KillSpace = job.KillSpace;
    params.NewLinesStart = TFilePos(newLinesStart);
    // The mark belongs to the job's own start, so a read restarted at 0 goes without it.
    if (newLinesStart == job.NewLinesStart)
        params.NewLinesMark = job.NewLinesMark;
    params.WantBlockEndMark = job.WantBlockEndMark;
    params.OffsetLimit = TByteCount(job.OffsetLimit);
    params.Stopped = job.Stopped;
    if (hooks.Status)
        params.Status = [&hooks](std::string_view text) {
            hooks.Status(QString::fromLatin1(text.data(), qsizetype(text.size())));
        };
    params.Yield = hooks.Yield;
    return params;
}

void readFile(const TTailReadJob& job, TTailLineProcessor& processor, const TTailReadHooks& hooks,
              TTailReadOutcome& out)
{
    std::int64_t newLinesStart = job.NewLinesStart;
    // An empty NewLinesFile means the start has no file name yet, so it is kept. A start of 5000
    // set in a.log falls to 0 once the path resolves to b.log.
    if (newLinesStart > 0 && !job.NewLinesFile.isEmpty() && job.NewLinesFile != out.FileName) {
        newLinesStart = 0;
        out.NewLinesReset = true;
    }
    processor.BeginRead(job.Line);
    out.Result = ReadFileEnd(readParams(job, out.FileName, newLinesStart, hooks), processor);
    // An identity not yet known proves nothing, so only a known one can show a replacement.
    const bool replaced = job.NewLinesIdentity.Known() && out.Result.File != job.NewLinesIdentity;
    if (newLinesStart > 0 && (!out.Result.NewLinesHeld || replaced)) {
        // Truncated or replaced in place, or another file under the name: everything in it is new.
        out.NewLinesReset = true;
        processor.BeginRead(job.Line);
        out.Result = ReadFileEnd(readParams(job, out.FileName, 0, hooks), processor);
    }
    out.FileTime = lastWriteTime(out.FileName);
    out.Bytes = JoinedLines(processor.ShownLines());
    // Null bytes mean the shown text's source is unknown, which differs from empty. On a match the
    // job's string is handed back, which saves decoding and lets the display recognise shared text
    // without comparing it.
    out.Text = !job.ShownBytes.isNull() && out.Bytes == job.ShownBytes
                   ? job.ShownText
                   : textOf(out.Bytes, processor.ShownLines());
    out.LinesRead = processor.LinesRead();
    out.LinesFiltered = processor.LinesFiltered();
    out.AlertLine = LineText(processor.AlertLine());
    out.AlertLineAsRead = processor.AlertLineAsRead();
    out.Kind = TTailReadKind::Read;
}

} // namespace

TTailReadOutcome RunTailRead(const TTailReadJob& job, TTailLineProcessor& processor,
                             const TTailReadHooks& hooks)
{
    TTailReadOutcome out;
    try {
        out.FileName = ResolveWildcard(job.Path, job.Method);
        // Reported before the existence check, so a missing file's name is shown too.
        if (hooks.Resolved)
            hooks.Resolved(out.FileName);
        // A folder of that name is no file either.
        if (IsBlank(out.FileName) || !FileInfo::times(out.FileName) || QFileInfo(out.FileName).isDir()) {
            out.Kind = TTailReadKind::Missing;
            return out;
        }
        readFile(job, processor, hooks, out);
    } catch (const std::exception& e) {
        // The outcome may be partly filled by now; Kind tells whether its result counts.
        out.Kind = TTailReadKind::Failed;
        out.Error = QString::fromLocal8Bit(e.what());
    }
    return out;
}

// Bytes that are not UTF-8 are taken as Latin-1, which has a character for each byte: E9 becomes
// é.
QString LineText(std::string_view bytes)
{
    QString text;
    if (decodesAsUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())), text))
        return text;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// Sizes first, then copies, with one extra byte per line for its newline: "ab" and "c" take 5
// bytes. The buffer starts uninitialized, so both loops must count alike.
QByteArray JoinedLines(const TShownLines& lines)
{
    qsizetype total = 0;
    for (const std::string_view line : lines)
        total += qsizetype(line.size()) + 1;
    QByteArray joined(total, Qt::Uninitialized);
    char* to = joined.data();
    for (const std::string_view line : lines) {
        std::memcpy(to, line.data(), line.size());
        to += line.size();
        *to++ = '\n';
    }
    return joined;
}

QString ShownText(const TShownLines& lines)
{
    return textOf(JoinedLines(lines), lines);
}
