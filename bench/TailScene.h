#pragma once
// A shown main window tailing one of two generated logs of 600 KB on the window thread, with its settings
// in a temporary folder. The read buffer is 500000 bytes, so every read tick shows about 500 KB of text.
#include "model/uList.h"
#include "model/uParam.h"
#include "tailwindow/HeapArenas.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTail.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <stdexcept>

class TailScene {
public:
    TailScene()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir_.filePath("data").toLocal8Bit());
        for (int i = 0; i < 2; ++i) {
            paths_[i] = dir_.filePath(i == 0 ? "a.log" : "b.log");
            writeLog(paths_[i], i == 0 ? "alpha" : "bravo");
        }
        window_ = std::make_unique<TFormTail>();
        TailParam->Rec.UseThread = false; // the window's parameters have threaded reading on by default
        manager_.List.Def->ApplyDefaults();
        window_->FManager = &manager_;
        window_->RzSpinEditBuf->setValue(500000);
        window_->FTailStatus = tsStart;
        window_->FRefreshPeriod = 1;
        window_->resize(900, 700);
        window_->show();
        follow(0);
        readTick();
    }
    ~TailScene() { window_->FManager = nullptr; }

    TFormTail& window() { return *window_; }
    void follow(int log) { manager_.SetFileName(paths_[log]); }
    // A tick whose countdown runs out, and the window messages it leaves.
    void readTick()
    {
        window_->FCountdown = 1;
        window_->Timer1Timer();
        QCoreApplication::processEvents();
    }
    // Reads on a worker, as the parameters have it by default, or on the window thread.
    void readOnWorker(bool on) { TailParam->Rec.UseThread = on; }
    // A tick whose countdown runs out, and the window messages until the tick has ended (with a worker,
    // its hand-overs).
    void readTickToTheEnd()
    {
        window_->FCountdown = 1;
        window_->Timer1Timer();
        QTimer wake; // wakes the wait below at least this often
        wake.start(50);
        while (window_->FBusy)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        // What the event loop does between two events: frees the objects left for deletion (the worker).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QString& path(int log) const { return paths_[log]; }
    void countdownTick()
    {
        window_->FCountdown = 1000;
        window_->Timer1Timer();
        QCoreApplication::processEvents();
    }

private:
    static void writeLog(const QString& path, const char* source)
    {
        QByteArray bytes;
        for (int i = 0; bytes.size() < 600000; ++i)
            bytes += "2024-10-12 12:" + QByteArray::number(10 + i % 50) + ":07.123 [" + source + "-" +
                     QByteArray::number(i % 7) + "] INFO  request " + QByteArray::number(100000 + i) +
                     " served in " + QByteArray::number(i % 97) + " ms to 10.1.2." +
                     QByteArray::number(i % 250) + "\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the log");
    }

    QTemporaryDir dir_;
    std::array<QString, 2> paths_;
    TTailFileManager manager_;
    std::unique_ptr<TFormTail> window_;
};

// What the program's main sets up before the application, and the offscreen platform.
struct OffscreenPlatform {
    OffscreenPlatform()
    {
        UseOneHeapArenaForAllThreads();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// The benchmark library set up, a Qt application on the offscreen platform, and the scene.
struct TailBench : OffscreenPlatform {
    TailBench(int& argc, char** argv) : app(argc, argv) { benchmark::Initialize(&argc, argv); }
    QApplication app;
    TailScene scene;
};

// The reference of the display benchmarks: a bare text area of the kind, size and font of the window's,
// shown, that takes two texts in turn with setPlainText, each followed by the window messages it leaves (the
// paint).
class PlainTextReference {
public:
    PlainTextReference(const QPlainTextEdit& like, std::array<QString, 2> texts) : texts_(std::move(texts))
    {
        edit_.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit_.setFont(like.font());
        edit_.resize(like.size());
        edit_.show();
        current = this;
    }
    ~PlainTextReference() { current = nullptr; }
    PlainTextReference(const PlainTextReference&) = delete;
    PlainTextReference& operator=(const PlainTextReference&) = delete;

    static void BM_SetPlainText(benchmark::State& state)
    {
        for (auto _ : state)
            current->replaceText();
    }

private:
    void replaceText()
    {
        turn_ = 1 - turn_;
        edit_.setPlainText(texts_[turn_]);
        QCoreApplication::processEvents();
    }

    static inline PlainTextReference* current = nullptr;
    QPlainTextEdit edit_;
    std::array<QString, 2> texts_;
    int turn_ = 0;
};
