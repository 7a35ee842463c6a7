#pragma once
// The reading steps of a read tick: resolve the path, read the end of the file through the line processor,
// and give back what the window shows. Reads no control and no field of the window: it runs on the window
// thread or on a tail worker with the values the window thread took for it.
#include "core/LineProcessor.h"
#include "core/ReadFileEnd.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The values of one read, taken on the window thread when the read tick begins.
struct TTailReadJob {
    QString Path;   // as typed, possibly with wildcards
    int Method = 0; // wildcard method: the entry's read method minus 1
    std::int64_t BufferSize = 50000;
    std::int64_t Offset = 0;
    bool AutoOffset = false;
    bool KillSpace = false;
    std::int64_t NewLinesStart = 0;
    // The file the new-lines start was taken in, by name and by identity; when the path now gives another
    // file (another name, or the same name for a file rotated and created again) the read starts from the
    // beginning. Empty and unknown: the start holds for whatever file the path gives.
    QString NewLinesFile;
    TFileIdentity NewLinesIdentity;
    // The bytes just before the new-lines start in that file; when the file holds others there, it was
    // replaced in place and the read starts from the beginning. Empty: taken by this read.
    std::string NewLinesMark;
    bool WantBlockEndMark = false; // a Clear waits: the read gives the bytes before the end of its block
    std::int64_t OffsetLimit = 999999;
    std::shared_ptr<std::atomic<bool>> Stopped; // this read's own stop flag
    TTailLineSettings Line;
    // The text the window shows and the bytes it was made of (null when unknown): lines that give the same
    // bytes again give this text back without being decoded again.
    QString ShownText;
    QByteArray ShownBytes;
};

enum class TTailReadKind {
    Read,    // the file was read
    Missing, // no file of the resolved name exists (or the name is blank)
    Failed,  // the read raised an error
};

struct TTailReadOutcome {
    TTailReadKind Kind = TTailReadKind::Failed;
    QString FileName; // the resolved name
    // The new-lines start no longer held (the file shrank below it, holds other bytes before it, or the path
    // gives another file): the read started from the beginning of the file. Result.File names the file read.
    bool NewLinesReset = false;
    TTailReadResult Result;
    QString Text;     // the lines to show, each followed by a line break
    QByteArray Bytes; // the same lines as read
    int LinesRead = 0;
    int LinesFiltered = 0;
    QString AlertLine;           // as shown; empty when no line matched the alarm
    std::string AlertLineAsRead; // the same line before address replacement
    QDateTime FileTime;          // last write, invalid when unknown
    QString Error;               // for a failed read
};

// How the reading steps report while they run: the resolved name, each status text, and a pause between
// two block reads. Each may be empty.
struct TTailReadHooks {
    std::function<void(const QString& fileName)> Resolved;
    std::function<void(const QString& status)> Status;
    std::function<void()> Yield;
};

// Resolves, reads and analyses. Never throws for a failed read: the outcome says Failed.
TTailReadOutcome RunTailRead(const TTailReadJob& job, TTailLineProcessor& processor,
                             const TTailReadHooks& hooks);

// A line of a watched file as text: valid UTF-8 as UTF-8, anything else as Latin-1, so no byte is lost.
QString LineText(std::string_view bytes);
// The lines joined, a line break after every line.
QByteArray JoinedLines(const TShownLines& lines);
QString ShownText(const TShownLines& lines);
