// Alerts: file-change and text alerts through the tail pass, sounds with their quiet period, the restore
// of a minimised program, the alert switch and the alerts window's buttons.
#include "TailPassFixture.h"

#include "support/ReverseDNS.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

using lupextest::Replaced;
using lupextest::TailPassFixture;
using namespace std::chrono_literals;

// The alert line without its time.
QString withoutTime(const QString& line)
{
    // Cuts at the first separator and keeps it, so "10:00:01 - File" becomes " - File". Later
    // dashes, for instance in a file name, are untouched. A line without a separator comes back
    // whole and shows up in the failed comparison.
    const qsizetype dash = line.indexOf(" - ");
    return dash < 0 ? line : line.mid(dash);
}

// A followed file with one line, the alert switch on and the given alarm. An empty alarm selects
// file-change alerts, any other text selects text alerts. Settings in param can still be changed
// before start().
struct AlertingLog : TailPassFixture {
    explicit AlertingLog(const QString& alarm)
    {
        write("app.log", "start\n");
        follow(path("app.log"));
        w.CheckBoxAlert->setChecked(true);
        w.RzComboBoxAlarm->setEditText(alarm);
        // Turning the switch on shows the alerts window. It is hidden again so that a later
        // visibility check tells whether an alert opened it.
        alerts.hide();
    }
};

TEST(FileChangeAlert, EachChangeAddsALineNewestFirstWithoutShowingTheWindow)
{
    AlertingLog f("");
    // The first read counts as a change, so this gives one of the two lines expected below.
    f.start();
    f.append("app.log", "more\n");
    f.readNow();
    f.readNow(); // unchanged: no alert
    const QStringList lines = f.alertLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(withoutTime(lines[0]), " - File has changed, file=[" + f.path("app.log") + "]");
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d{2}:\\d{2}").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_FALSE(f.alerts.isVisible());
}

TEST(FileChangeAlert, NoneWhileTheSwitchIsOffOrAnAlarmIsSet)
{
    // Covers the two conditions in turn: first a set alarm with the switch on, then an empty alarm
    // with the switch off.
    AlertingLog f(" "); // blanks count as an alarm
    f.start();
    f.w.CheckBoxAlert->setChecked(false);
    f.w.RzComboBoxAlarm->setEditText("");
    f.append("app.log", "more\n");
    f.readNow();
    EXPECT_TRUE(f.alertLines().isEmpty());
}

TEST(TextAlert, NewLinesAlertOnceAndAgainAfterAnother)
{
    AlertingLog f("err");
    // This line matches the alarm QRV|err, yet the first pass raises nothing because the window is
    // created with this same text as its last alert line.
    f.write("app.log", "QRVWASHERE\n");
    f.w.RzComboBoxAlarm->setEditText("QRV|err");
    f.start();
    EXPECT_TRUE(f.alertLines().isEmpty()) << "the first alert compares with the creation's text";
    f.append("app.log", "err one\n");
    f.readNow();
    ASSERT_EQ(f.alertLines().size(), 1);
    EXPECT_EQ(withoutTime(f.alertLines()[0]),
              " - Alert text=[QRV|err], line=[err one], file=[" + f.path("app.log") + "]");
    EXPECT_TRUE(f.alerts.isVisible()) << "a text alert shows the window";
    EXPECT_EQ(f.w.FLastAlertLine, "err one");
    f.readNow();
    EXPECT_EQ(f.alertLines().size(), 1) << "the same line again raises nothing";
    f.append("app.log", "err two\n");
    f.readNow();
    // Replaces the whole file, so "err one" is the last matching line again. It alerts a second
    // time because a line is compared with the latest alert alone, not with earlier ones.
    f.write("app.log", "err one\n");
    f.readNow();
    const QStringList lines = f.alertLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("line=[err one]")) << "newest first";
    EXPECT_TRUE(lines[1].contains("line=[err two]"));
}

TEST(TextAlert, AddressReplacementDoesNotAlertTwice)
{
    AlertingLog f("refused");
    // Holds back the lookup until the first alert has been checked. It is declared before the
    // resolver because the callback reads it from another thread.
    std::atomic<bool> answer{false};
    TReverseDNS dns([&answer](const std::string&) {
        while (!answer)
            std::this_thread::sleep_for(1ms);
        return std::string("gw.example.org");
    });
    Replaced<TReverseDNS> resolver(f.w.FReverseDNS, &dns);
    f.w.CheckBoxReverseDNS->setChecked(true);
    f.append("app.log", "refused 10.0.0.1\n");
    f.start();
    ASSERT_EQ(f.alertLines().size(), 1);
    EXPECT_TRUE(f.alertLines()[0].contains("line=[refused [10.0.0.1]]"));
    answer = true;
    // Asks repeatedly until the lookup has finished, for 10 s at most, so that the next pass finds
    // the name at hand.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dns.GetNameByIP("10.0.0.1") == "gw.example.org"; }, 10000));
    f.readNow();
    // The displayed text changes from the address to the name, but the alert compares the line as
    // it stands in the file, so no second alert follows.
    EXPECT_EQ(f.shown(), "start\nrefused [gw.example.org]\n");
    EXPECT_EQ(f.alertLines().size(), 1) << "the line as read is the same";
}

TEST(TextAlert, AlertSoundPlaysWhenItsFileExists)
{
    AlertingLog f("err");
    // The content does not matter: the test needs the file to exist, and the fixture notes the
    // path in f.sounds.
    f.write("alert.wav", "RIFF");
    f.param.Rec.PlayAlertSound = true;
    // With a missing sound file the alert is raised all the same, just silently.
    f.param.Rec.AlertSoundFile = f.path("missing.wav");
    f.append("app.log", "err 1\n");
    f.start();
    EXPECT_TRUE(f.sounds.isEmpty());
    f.param.Rec.AlertSoundFile = f.path("alert.wav");
    f.append("app.log", "err 2\n");
    f.readNow();
    EXPECT_EQ(f.sounds, QStringList{f.path("alert.wav")});
}

// --- The restore and the file-change sound ---

struct SoundCase {
    const char* what;
    bool onlyIfSince;
    int delay;
    // Goes in step with plays: one expected result for each change.
    std::vector<int> changesAt; // seconds after the start of tailing
    std::vector<bool> plays;
};

TEST(FileChangeSound, QuietPeriod)
{
    // Each change is compared with the one before it, whether or not that one played. In the third
    // case 6 - 0 = 6 plays, 9 - 6 and 12 - 9 = 3 stay silent, 18 - 12 = 6 plays and 19 - 18 = 1
    // does not. A gap equal to the delay is enough, as 5 - 0 = 5 shows.
    const std::vector<SoundCase> cases = {
        {"no quiet period: every change", false, 5, {1, 2, 3}, {true, true, true}},
        {"changes every 3 s after the start", true, 5, {3, 6, 9, 12}, {false, false, false, false}},
        {"first change after 5 s plays, then silence while changes go on",
         true,
         5,
         {6, 9, 12, 18, 19},
         {true, false, false, true, false}},
        {"exactly the delay plays", true, 5, {5, 10}, {true, true}},
    };
    for (const SoundCase& c : cases) {
        TailPassFixture f;
        f.write("change.wav", "RIFF");
        f.param.Rec.FileChangeSoundFile = f.path("change.wav");
        f.param.Rec.FileChangeSoundOnlyIfSince = c.onlyIfSince;
        f.param.Rec.FileChangeSoundOnlyIfSinceDelay = c.delay;
        const auto start = f.now;
        // Set by hand because tailing is not started here; the quiet period then counts from this
        // moment.
        f.w.FLastSoundTime = start;
        std::vector<bool> plays;
        for (int at : c.changesAt) {
            f.now = start + std::chrono::seconds(at);
            // Comparing the list before and after the call tells whether this very change played.
            const qsizetype before = f.sounds.size();
            f.w.PlayFileChangeSound();
            plays.push_back(f.sounds.size() > before);
            EXPECT_EQ(f.w.FLastSoundTime, f.now) << c.what << ": every decision restarts the clock";
        }
        EXPECT_EQ(plays, c.plays) << c.what;
    }
}

TEST(FileChangeSound, OnlyIfMinimized)
{
    TailPassFixture f;
    f.write("change.wav", "RIFF");
    f.param.Rec.FileChangeSoundFile = f.path("change.wav");
    f.param.Rec.FileChangeSoundOnlyIfMinimized = true;
    f.w.show();
    f.now += 10s;
    f.w.PlayFileChangeSound();
    EXPECT_TRUE(f.sounds.isEmpty());
    EXPECT_EQ(f.w.FLastSoundTime, f.now) << "the quiet-period clock restarts all the same";
    f.w.showMinimized();
    f.w.PlayFileChangeSound();
    EXPECT_EQ(f.sounds.size(), 1);
    f.w.showNormal();
    // A hidden window counts as minimised too.
    f.w.hide(); // in the tray
    f.w.PlayFileChangeSound();
    EXPECT_EQ(f.sounds.size(), 2);
}

TEST(FileChangeAlert, BringToFrontStillPlaysTheMinimisedOnlySound)
{
    AlertingLog f("");
    f.write("change.wav", "RIFF");
    // Restoring the window and the minimised-only sound pull against each other. Whether the
    // window was minimised has to be settled before it is brought back, or the sound would be
    // lost.
    f.param.Rec.FileChangeBtf = true;
    f.param.Rec.PlayFileChangeSound = true;
    f.param.Rec.FileChangeSoundFile = f.path("change.wav");
    f.param.Rec.FileChangeSoundOnlyIfMinimized = true;
    f.w.show();
    f.start();
    EXPECT_TRUE(f.sounds.isEmpty()) << "shown: no sound";
    f.w.showMinimized();
    ASSERT_TRUE(f.w.isMinimized());
    f.append("app.log", "more\n");
    f.readNow();
    EXPECT_FALSE(f.w.isMinimized()) << "restored";
    EXPECT_EQ(f.sounds.size(), 1) << "minimised when the alert came";
}

TEST(Restore, OnlyAMinimisedProgramComesBack)
{
    AlertingLog f("err");
    f.param.Rec.AlertBtf = true;
    f.w.show();
    // A place of its own, so that a restore that moved or resized the window would show.
    f.w.move(40, 50);
    const QRect place = f.w.geometry();
    f.append("app.log", "err 1\n");
    f.start();
    EXPECT_EQ(f.w.geometry(), place) << "a shown window stays where it is";
    f.w.hide(); // minimised to the tray
    // Each step appends a different line, since repeating the last alert line would raise nothing.
    f.append("app.log", "err 2\n");
    f.readNow();
    EXPECT_TRUE(f.w.isVisible());
    EXPECT_FALSE(f.w.isMinimized());
    f.w.showMinimized();
    f.append("app.log", "err 3\n");
    f.readNow();
    EXPECT_FALSE(f.w.isMinimized());
}

// --- The alert switch and the alerts window ---

TEST(AlertSwitch, ShowsTheWindowAtTheCornerAndRecordsTheAlarm)
{
    TailPassFixture f;
    // Moved away first, so that finding the window at (0, 0) proves that the switch put it there.
    f.alerts.move(300, 300);
    // The text must be in place before the switch is turned on, because that is when it enters the
    // list of alarms.
    f.w.RzComboBoxAlarm->setEditText("disk full");
    f.w.CheckBoxAlert->setChecked(true);
    EXPECT_TRUE(f.alerts.isVisible());
    EXPECT_EQ(f.alerts.pos(), QPoint(0, 0));
    EXPECT_EQ(f.w.RzComboBoxAlarm->Items(), QStringList{"disk full"});
    f.w.CheckBoxAlert->setChecked(false);
    EXPECT_FALSE(f.alerts.isVisible());
}

TEST(AlertsWindow, HideKeepsTheLinesClearEmptiesThem)
{
    TFormAlerts a;
    a.show();
    a.AddLine("one");
    // Hides the window and leaves its text alone, so the lines are there when it is shown again.
    a.BitBtn1->click();
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.MemoAlert->toPlainText(), "one");
    a.show();
    // Empties the text and leaves the window open.
    a.RzBitBtn1->click();
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.MemoAlert->toPlainText(), "");
}

} // namespace
