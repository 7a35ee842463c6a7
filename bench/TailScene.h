#pragma once
// A shown main window tailing one of two generated logs of 600 KB on the window thread, with its settings
// in a temporary folder. The read buffer is 500000 bytes, so every read tick shows about 500 KB of text.
#include "model/uList.h"
#include "model/uParam.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTail.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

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

struct OffscreenPlatform {
    OffscreenPlatform()
    {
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
