#include "support/X95System.h"

#include "platform/Process.h"
#include "platform/VersionMarker.h"

#include "common/TestUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

TEST(X95System, AddBackslashAppendsTheSeparatorOnce)
{
    // An empty path stays empty; a separator added to it would name the root folder.
    const struct {
        QString in, out;
    } cases[] = {{"", ""},          {"/", "/"},   {"/var/log", "/var/log/"}, {"/var/log/", "/var/log/"},
                 {"logs", "logs/"}, {"C:", "C:/"}};
    for (const auto& c : cases)
        EXPECT_EQ(AddBackslash(c.in), c.out) << c.in.toStdString();
}

TEST(X95System, FileSizeIsSixtyFourBitAndZeroForMissingOrFolder)
{
    lupextest::TempHome home;
    QFile sparse(home.file("big"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // 4 GiB + 7 is 4294967303, which cut to 32 bits would read 7. Resizing writes no data, so the
    // file takes hardly any disk space where the file system supports sparse files.
    ASSERT_TRUE(sparse.resize((std::int64_t{4} << 30) + 7));
    sparse.close();
    EXPECT_EQ(GetFileSize64(home.file("big")), (std::int64_t{4} << 30) + 7);
    EXPECT_EQ(GetFileSize64(home.file("missing")), 0);
    EXPECT_EQ(GetFileSize64(home.path()), 0);
}

TEST(X95System, FileSizeOfAWildcardPathIsThatOfItsFirstMatch)
{
    lupextest::TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.file("logs")));
    lupextest::writeFile(home.file("logs/b.log"), "bb");
    lupextest::writeFile(home.file("logs/c.log"), "ccc");
    lupextest::writeFile(home.file("logs/a.txt"), "a");
    const struct {
        const char* path;
        std::int64_t size;
    } cases[] = {
        {"logs/*.log", 2}, {"logs/?.log", 2},  {"logs/c*", 3},
        {"logs/*", 1},     {"logs/*.none", 0}, {"l*/b.log", 0}, // wildcards count in the last part only
        {"*", 0},                                               // the first match is the folder "config"
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileSize64(home.file(c.path)), c.size) << c.path;
}

// Builds a tree with one trap per rule: a hidden file, a read-only file, a folder whose name fits
// the mask, a hidden subfolder and a link to a folder outside.
class DeleteFilesMaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name :
             {"a.log", "b.log", "c.txt", ".hidden.log", "ro.log", "sub/d.log", "sub/d.txt", "sub/.hid/e.log"})
            make(name);
        lupextest::writeFile(outside.filePath("f.log"), "x");
        QDir(home.path()).mkpath("x.log");
        QFile::setPermissions(home.file("ro.log"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::link(outside.path(), home.file("sub/linked"));
    }
    void make(const QString& name)
    {
        QDir(home.path()).mkpath(QFileInfo(home.file(name)).path());
        lupextest::writeFile(home.file(name), "x");
    }
    bool exists(const char* name) const { return QFileInfo::exists(home.file(name)); }
    lupextest::TempHome home;
    QTemporaryDir outside;
};

TEST_F(DeleteFilesMaskTest, DeletesMatchingWritableFilesOfTheFolderOnly)
{
    // These are a.log, b.log and .hidden.log: hidden files count.
    EXPECT_EQ(DeleteFilesMask(home.file("*.log"), false), 3);
    EXPECT_FALSE(exists("a.log"));
    EXPECT_FALSE(exists("b.log"));
    EXPECT_FALSE(exists(".hidden.log"));
    EXPECT_TRUE(exists("ro.log")) << "read-only files are kept";
    EXPECT_TRUE(exists("x.log")) << "folders are never deleted";
    EXPECT_TRUE(exists("c.txt"));
    EXPECT_TRUE(exists("sub/d.log"));
}

TEST_F(DeleteFilesMaskTest, RecursionSkipsHiddenAndLinkedFolders)
{
    // The three of the folder itself plus sub/d.log.
    EXPECT_EQ(DeleteFilesMask(home.file("*.log"), true), 4);
    EXPECT_FALSE(exists("sub/d.log"));
    EXPECT_TRUE(exists("sub/d.txt"));
    EXPECT_TRUE(exists("sub/.hid/e.log"));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("f.log"))) << "a linked folder is not followed";
}

TEST_F(DeleteFilesMaskTest, MasksAndExactPaths)
{
    EXPECT_EQ(DeleteFilesMask(home.file("*.none"), true), 0);
    EXPECT_EQ(DeleteFilesMask(home.file("?.txt"), false), 1);
    EXPECT_EQ(DeleteFilesMask(home.file("b.log"), false), 1);
    EXPECT_EQ(DeleteFilesMask(home.file("b.log"), false), 0);
    EXPECT_EQ(DeleteFilesMask(home.file("a*g"), false), 1);
    // With no name after the last slash there is nothing to match, so the files stay.
    EXPECT_EQ(DeleteFilesMask(home.path() + "/", false), 0);
    EXPECT_EQ(DeleteFilesMask(QString(), false), 0);
    EXPECT_TRUE(exists(".hidden.log"));
}

class RunTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The hooks are global to Process, and the recorder holds this fixture's address, so it
        // must not stay installed after the test.
        Process::setStarter({});
        Process::setUrlOpener({});
    }
    void recordStarts()
    {
        // Starts nothing and reports success with process id 0; the caller may pass no place for
        // the id.
        Process::setStarter([this](const Process::StartRequest& request, qint64* pid) {
            starts.push_back(request);
            if (pid)
                *pid = 0;
            return true;
        });
    }
    lupextest::TempHome home;
    std::vector<Process::StartRequest> starts;
};

TEST_F(RunTest, RunCommandRefusesBlankOverlongAndMissingPrograms)
{
    EXPECT_FALSE(RunCommand(""));
    EXPECT_FALSE(RunCommand(" \t\r\n "));
    EXPECT_FALSE(RunCommand(R"("" arg)"));
    // The recorder is installed after this call, as it would report success for a missing program
    // too.
    EXPECT_FALSE(RunCommand(home.file("no-such-program") + " arg"));
    recordStarts();
    // 5 + 1020 = 1025 characters are refused. The line accepted below has 2 + 5 + 1015 + 2 = 1024,
    // counting the blanks around it.
    EXPECT_FALSE(RunCommand("prog " + QString(1020, 'x')));
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(RunCommand("  prog " + QString(1015, 'x') + "\t\n"));
    ASSERT_EQ(starts.size(), 1u);
}

TEST_F(RunTest, RunCommandSplitsWithoutAShell)
{
    recordStarts();
    // Quotes keep a path with blanks in one piece and are then dropped, with no shell in between.
    EXPECT_TRUE(RunCommand(R"( "/opt/my app/lupex" "/var/log/a b.log" /minimized /start )", false, false,
                           SW_MINIMIZE));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, "/opt/my app/lupex");
    EXPECT_EQ(starts[0].arguments, QStringList({"/var/log/a b.log", "/minimized", "/start"}));
    EXPECT_EQ(starts[0].showMode, SW_MINIMIZE);
}

TEST_F(RunTest, RunCommandWaitsForTheProgram)
{
    const QString made = home.file("made by touch");
    TProcessInformation info;
    ASSERT_TRUE(RunCommand("touch \"" + made + "\"", true, true, 0, &info));
    EXPECT_GT(info.ProcessId, 0);
    EXPECT_TRUE(QFileInfo::exists(made));

    bool handled = false;
    // A zero timer fires in an event loop, so the flag shows that the wait below handles events.
    QTimer::singleShot(0, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RunCommand("sleep 0.3", true, false, 0, nullptr, 10));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(handled) << "events are handled while waiting";
}

TEST_F(RunTest, ShellRunOpensOrStarts)
{
    std::vector<QUrl> opened;
    Process::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    recordStarts();
    EXPECT_TRUE(ShellRun("/var/log/syslog", "", "", false, SW_SHOWNORMAL));
    EXPECT_TRUE(ShellRun("http://example.invalid/page", "", "", false, SW_SHOWNORMAL));
    // A relative name is joined to the folder in the third argument.
    EXPECT_TRUE(ShellRun("notes.txt", "", "/srv/data", false, SW_SHOWNORMAL));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile("/var/log/syslog"));
    EXPECT_EQ(opened[1], QUrl("http://example.invalid/page"));
    EXPECT_EQ(opened[2], QUrl::fromLocalFile("/srv/data/notes.txt"));

    EXPECT_TRUE(ShellRun("x-terminal-emulator", "-e ping -c 4 -- host.example", "", false, SW_SHOWNORMAL));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, "x-terminal-emulator");
    EXPECT_EQ(starts[0].arguments, QStringList({"-e", "ping", "-c", "4", "--", "host.example"}));
    EXPECT_FALSE(ShellRun("", "", "", false, SW_SHOWNORMAL));
}

TEST(X95System, FileVersionText)
{
    lupextest::TempHome home;
    const QString marked = home.file("marked");
    // The literal is split after \x7f because E is a hex digit and would be read as part of the
    // escape. The prefix is joined at run time, so the executable, which the last case reads, gets
    // no second copy from here.
    lupextest::writeFile(marked, QByteArray("\x7f"
                                            "ELF...") +
                                     "@(#)LUPEX-" + "FILE-VERSION " + QByteArray("2.3.1.45", 9) + "...");
    lupextest::writeFile(home.file("plain"), "no version here");
    // Blanks around the path are dropped, a file without a marker or no file at all gives question
    // marks, and an empty path stands for the running program. The dotted form leaves out the word
    // "build".
    const struct {
        QString file;
        bool withBuild, dotted;
        QString text;
    } cases[] = {
        {marked, false, false, "2.3.1"},
        {"  " + marked + " ", true, true, "2.3.1.45"},
        {marked, true, false, "2.3.1 (build 45)"},
        {home.file("plain"), true, false, "?.?.?.?"},
        {home.file("missing"), true, false, "?.?.?.?"},
        {"", true, false, VersionMarker::programVersionText()},
        {QCoreApplication::applicationFilePath(), true, false, VersionMarker::programVersionText()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileVersionText(c.file, c.withBuild, c.dotted), c.text) << c.file.toStdString();
}

TEST(X95System, SpecialFolders)
{
    lupextest::TempHome home;
    EXPECT_EQ(GetAppDataFolder(), home.file("config"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA, false), home.file("config"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA, false), home.file("data"));
    // Checked first, so that the next call is shown to create the folder.
    EXPECT_FALSE(QFileInfo::exists(home.file("data/applications")));
    EXPECT_EQ(GetSpecialFolder(CSIDL_SENDTO, true), home.file("data/applications"));
    EXPECT_TRUE(QFileInfo(home.file("data/applications")).isDir());
    EXPECT_EQ(GetSpecialFolder(12345, true), QString());
    EXPECT_EQ(GetLoginName().isEmpty(), false);
}

TEST(X95System, PanelColourIsALighterButtonFaceStoppingAt255)
{
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(250, 236, 10));
    QApplication::setPalette(palette);
    // Each channel gains 16 and stops at 255: 250 becomes 255, 236 becomes 252 and 10 becomes 26.
    // Screens of at most 300 colours keep the plain button colour.
    const QColor expected = ScreenColorCount() <= 300 ? QColor(250, 236, 10) : QColor(255, 252, 26);
    EXPECT_EQ(PanelColor(), expected);
    QApplication::setPalette(saved);
}

TEST(X95System, ColorFormPanelsTouchesOnlyTaggedPanelsAndLabels)
{
    QWidget window;
    auto* label = new QLabel(&window);
    auto* frame = new QFrame(&window);
    // A child of the frame, to show that the search goes deeper than the window's direct children.
    auto* nested = new QWidget(frame);
    auto* otherTag = new QFrame(&window);
    // Tagged below like the panels, yet it must keep its palette, since the kind of widget counts
    // too.
    auto* button = new QPushButton(&window);
    auto* untagged = new QLabel(&window);
    for (QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(frame), nested, static_cast<QWidget*>(button)})
        w->setProperty(kTagProperty, 1);
    otherTag->setProperty(kTagProperty, 2);
    const QPalette before = button->palette();

    ColorFormPanels(&window, 1);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(frame), nested}) {
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(w->palette().color(QPalette::Window), PanelColor());
    }
    for (QWidget* w :
         {static_cast<QWidget*>(otherTag), static_cast<QWidget*>(button), static_cast<QWidget*>(untagged)})
        EXPECT_FALSE(w->autoFillBackground()) << w->metaObject()->className();
    EXPECT_EQ(button->palette(), before);
    ColorFormPanels(nullptr, 1);
}

TEST(X95System, OsVersionIsNotTheOldFamily)
{
    TOSVersionInfo info;
    // Set to the value that must not come back, so the call has to overwrite it.
    info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    GetOSVersion(info);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_LINUX);
    EXPECT_GE(info.dwMajorVersion, 3u);
}

TEST(X95System, FileTimesConvertInTwoSecondStepsWithoutRaising)
{
    const auto local = [](std::int64_t seconds) {
        return DateTimeFromQDateTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime));
    };
    // Fractions are dropped and odd seconds step down to the even one before.
    EXPECT_EQ(FileTimeToDateTime({1000000000, 999999999}), local(1000000000));
    EXPECT_EQ(FileTimeToDateTime({1000000001, 0}), local(1000000000));
    // Down also before 1970: rounding toward zero would give -315619198.
    EXPECT_EQ(FileTimeToDateTime({-315619199, 0}), local(-315619200)) << "1960";
    EXPECT_EQ(FileTimeToDateTime({7258118401, 0}), local(7258118400)) << "2200";

    // The extremes of the 64-bit range still give finite times, in order before 1970 and after
    // 2200.
    const TDateTime earliest = FileTimeToDateTime({std::numeric_limits<std::int64_t>::min(), 0});
    const TDateTime latest = FileTimeToDateTime({std::numeric_limits<std::int64_t>::max(), 0});
    EXPECT_TRUE(std::isfinite(earliest));
    EXPECT_TRUE(std::isfinite(latest));
    EXPECT_EQ(DateTimeStamp(FileTimeToDateTime({1000000001, 0})),
              QDateTime::fromSecsSinceEpoch(1000000000, Qt::LocalTime).toString("yyyyMMddHHmmss"));
    EXPECT_LT(earliest, FileTimeToDateTime({0, 0}));
    EXPECT_LT(FileTimeToDateTime({7258118400, 0}), latest);
}

} // namespace
