// The alert sounds through the real media player and a real sound server: a file-change alert plays a tone
// into a PulseAudio null sink, whose monitor is recorded; without the media backend's plugins nothing plays
// and nothing crashes.
#include "TailPassFixture.h"

#include "platform/SoundBackend.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <unistd.h>
#include <vector>

namespace {

using lupextest::ScopedEnv;
using lupextest::TailPassFixture;

constexpr int kRate = 44100;
constexpr double kToneHz = 1000;

// A mono 16-bit WAV file holding a sine tone.
void writeToneWav(const QString& path, double seconds)
{
    const int frames = int(seconds * kRate);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + 2 * frames);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(2 * kRate) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(2 * frames);
    for (int i = 0; i < frames; ++i)
        out << qint16(std::lround(26000 * std::sin(2 * std::numbers::pi * kToneHz * i / kRate)));
    lupextest::writeFile(path, bytes);
}

// Signal power at one frequency (Goertzel), per sample.
double powerAt(const std::vector<double>& samples, double hz)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / kRate);
    double previous = 0, beforePrevious = 0;
    for (const double s : samples) {
        const double current = s + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return power / double(samples.size() * samples.size());
}

struct Heard {
    double rms = 0;       // of the loudest tenth of a second, full scale 1
    double toneRatio = 0; // power at the tone over power half an octave away
};

// What a recording of signed 16-bit mono samples holds in its loudest tenth of a second.
Heard listen(const QByteArray& raw)
{
    const auto* data = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    const qsizetype block = kRate / 10;
    Heard loudest;
    for (qsizetype start = 0; start + block <= count; start += block / 2) {
        std::vector<double> samples(data + start, data + start + block);
        double sum = 0;
        for (double& s : samples) {
            s /= 32768.0;
            sum += s * s;
        }
        const double rms = std::sqrt(sum / double(block));
        if (rms <= loudest.rms)
            continue;
        const double beside =
            powerAt(samples, kToneHz / std::numbers::sqrt2) + powerAt(samples, kToneHz * std::numbers::sqrt2);
        loudest = {rms, powerAt(samples, kToneHz) / std::max(beside, 1e-12)};
    }
    return loudest;
}

// A PulseAudio daemon of the test's own: its own runtime folder, one null sink, clients on one socket.
// It also ends by itself once idle, should the test die before its end.
class NullSinkServer {
public:
    NullSinkServer()
    {
        QDir(dir_.path()).mkpath("home");
        QDir(dir_.path()).mkpath("runtime");
        QFile::setPermissions(dir_.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir_.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
        env.insert("XDG_CONFIG_HOME", dir_.filePath("home"));
        env.remove("DISPLAY");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.remove("PULSE_SERVER");
        daemon_.setProcessEnvironment(env);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // As root the daemon runs in this per-user mode as well, after a warning.
        daemon_.start("pulseaudio", {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=20",
                                     "--log-target=stderr", "--log-level=error", "-L",
                                     "module-null-sink sink_name=" + sink(), "-L",
                                     "module-native-protocol-unix auth-anonymous=1 socket=" + socket()});
        daemon_.waitForStarted(10000);
    }
    ~NullSinkServer()
    {
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    NullSinkServer(const NullSinkServer&) = delete;
    NullSinkServer& operator=(const NullSinkServer&) = delete;

    QString sink() const { return "lupex_test"; }
    QString address() const { return "unix:" + socket(); }

    // The daemon answers a client.
    bool waitReady()
    {
        return QTest::qWaitFor(
                   [this] {
                       if (daemon_.state() != QProcess::Running)
                           return true;
                       QProcess info;
                       info.start("pactl", {"-s", address(), "info"});
                       return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
                              info.exitCode() == 0;
                   },
                   20000) &&
               daemon_.state() == QProcess::Running;
    }

private:
    QString socket() const { return dir_.filePath("runtime/native"); }

    QTemporaryDir dir_;
    QProcess daemon_;
};

// The sink's monitor recorded as signed 16-bit mono samples while the object lives.
class MonitorRecording {
public:
    MonitorRecording(const NullSinkServer& server, const QString& file) : file_(file)
    {
        recorder_.setStandardOutputFile(file);
        recorder_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder_.start("parec",
                        {"-s", server.address(), "-d", server.sink() + ".monitor", "--raw", "--format=s16le",
                         "--channels=1", "--latency-msec=20", "--rate=" + QString::number(kRate)});
        recorder_.waitForStarted(10000);
    }
    ~MonitorRecording() { stop(); }
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    bool running() const { return recorder_.state() == QProcess::Running; }
    QByteArray stop()
    {
        if (recorder_.state() != QProcess::NotRunning) {
            recorder_.terminate();
            if (!recorder_.waitForFinished(5000))
                recorder_.kill();
            recorder_.waitForFinished(5000);
        }
        return lupextest::readFile(file_);
    }

private:
    QString file_;
    QProcess recorder_;
};

// A window following "app.log" with the alert switch on, an empty alarm and the file-change sound set; its
// sounds go to the real media player.
struct SoundingLog : TailPassFixture {
    SoundingLog()
    {
        w.TailPass().PlaySound = nullptr;
        writeToneWav(path("change.wav"), 0.6);
        param.Rec.PlayFileChangeSound = true;
        param.Rec.FileChangeSoundFile = path("change.wav");
        param.Rec.FileChangeSoundOnlyIfSince = false;
        param.Rec.FileChangeSoundOnlyIfMinimized = false;
        w.CheckBoxAlert->setChecked(true);
        alerts.hide();
        startOn("one\n");
    }
    // The file changes; the next read raises the file-change alert.
    void change()
    {
        append("app.log", "two\n");
        readNow();
    }
    bool playedToTheEnd(int milliseconds)
    {
        return QTest::qWaitFor(
            [this] { return w.MediaPlayer1 && w.MediaPlayer1->mediaStatus() == QMediaPlayer::EndOfMedia; },
            milliseconds);
    }
};

TEST(SoundPlayback, FileChangeSoundReachesTheSoundServer)
{
    NullSinkServer pulse;
    ASSERT_TRUE(pulse.waitReady()) << "the PulseAudio daemon did not start";
    const ScopedEnv server("PULSE_SERVER", pulse.address().toUtf8());
    SoundingLog f;
    MonitorRecording recording(pulse, f.path("monitor.raw"));
    ASSERT_TRUE(recording.running());
    QTest::qWait(300); // the recorder connects

    f.change();
    EXPECT_EQ(f.alertLines().size(), 2) << "the start and the change each raised a file-change alert";
    ASSERT_TRUE(f.playedToTheEnd(20000)) << "the media player did not play the sound";
    EXPECT_EQ(f.w.MediaPlayer1->error(), QMediaPlayer::NoError)
        << f.w.MediaPlayer1->errorString().toStdString();
    QTest::qWait(300); // the tail of the tone leaves the sink
    const Heard heard = listen(recording.stop());
    EXPECT_GT(heard.rms, 0.02) << "nothing reached the sink";
    EXPECT_GT(heard.toneRatio, 50) << "the sink did not get the tone, rms " << heard.rms;
}

// With no GStreamer plugins at all, the backend's player would crash at its first sound; the window plays
// nothing instead. Run in a process of its own, where GStreamer starts with an empty plugin folder.
void alertWithoutPlugins()
{
    if (soundBackendCanPlay())
        _exit(2);
    SoundingLog f;
    f.change();
    QTest::qWait(1500); // the backend check answers; a player made now would crash here
    const bool alerted = f.alertLines().size() == 2;
    _exit(!alerted ? 3 : f.w.MediaPlayer1 ? 4 : 0);
}

TEST(SoundPlayback, WithoutTheBackendsPluginsNothingPlaysAndNothingCrashes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QDir(empty.path()).mkpath("plugins");
    const QByteArray plugins = empty.filePath("plugins").toUtf8();
    const ScopedEnv system("GST_PLUGIN_SYSTEM_PATH", plugins);
    const ScopedEnv user("GST_PLUGIN_PATH", plugins);
    const ScopedEnv registry("GST_REGISTRY", empty.filePath("registry.bin").toUtf8());
    const ScopedEnv backend("QT_MEDIA_BACKEND", QByteArray());
    EXPECT_EXIT(alertWithoutPlugins(), testing::ExitedWithCode(0), "");
}

} // namespace
