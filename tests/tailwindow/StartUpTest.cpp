// Start-up and shut-down of the main window: command line, histories, location check, closing, destruction.
#include "tailwindow/fTail.h"

#include "WindowFixture.h"
#include "common/TestUtil.h"
#include "dialogs/ModalAnswer.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SettingsPaths.h"
#include "platform/SystemInfo.h"
#include "platform/VersionInfo.h"
#include "platform/VersionMarker.h"
#include "support/X95.h"
#include "tailwindow/CommandLine.h"
#include "tailwindow/History.h"
#include "tailwindow/TrayIcon.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTailAlerts.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using lupextest::ModalAnswer;
using lupextest::readFile;
using lupextest::saveEntryList;
using lupextest::ScopedEnv;
using lupextest::TempHome;
using lupextest::writeFile;

// The program's arguments while the object lives.
class ScopedArguments {
public:
    // Arguments must be in place before a TFormTail is built, since the window reads them in its
    // constructor; declare this object first.
    explicit ScopedArguments(const QStringList& afterProgram)
    {
        // A program path goes in front because ReadCommandLine takes its first element as the
        // program, not as an argument.
        SetProgramArguments(QStringList{QStringLiteral("/usr/bin/lupex")} + afterProgram);
    }
    // Sets an empty list rather than the previous one, so two of these objects must not be nested.
    ~ScopedArguments() { SetProgramArguments({}); }
};

// --- Command line ---

TEST(CommandLine, ArgumentsAfterTheProgram)
{
    // The braces of `expected` follow the order HasPath, Path, Start, Minimized.
    struct Case {
        const char* what;
        QStringList arguments;
        TCommandLine expected;
    };
    // The first argument is used up as the path whatever it looks like. So "/start" alone gives
    // Path "/start" and Start false, while "#" fills that place without giving a path. An empty
    // string still counts as a path: HasPath is true and Path is empty.
    const Case cases[] = {
        {"none", {}, {}},
        {"a path", {"/var/log/app.log"}, {true, "/var/log/app.log", false, false}},
        {"# keeps the last path", {"#", "/start"}, {false, "", true, false}},
        {"an empty path", {"", "/start"}, {true, "", true, false}},
        {"any letter case", {"/p", "/START", "/Minimized"}, {true, "/p", true, true}},
        {"the first argument is always the path", {"/start"}, {true, "/start", false, false}},
        {"a path with blanks", {"/var/log/my app/x y.log"}, {true, "/var/log/my app/x y.log", false, false}},
        {"a path that begins with -", {"-rotated.log", "/minimized"}, {true, "-rotated.log", false, true}},
        {"a path that looks like a Qt option", {"-platform", "offscreen"}, {true, "-platform", false, false}},
        {"other arguments are passed over",
         {"/p", "f=x", "a=y", "/stop", "start", "/start"},
         {true, "/p", true, false}},
        {"#x is a path", {"#x"}, {true, "#x", false, false}},
    };
    for (const Case& c : cases) {
        const TCommandLine line = ReadCommandLine(QStringList{"/usr/bin/lupex"} + c.arguments);
        EXPECT_EQ(line.HasPath, c.expected.HasPath) << c.what;
        EXPECT_EQ(line.Path, c.expected.Path) << c.what;
        EXPECT_EQ(line.Start, c.expected.Start) << c.what;
        EXPECT_EQ(line.Minimized, c.expected.Minimized) << c.what;
    }
    // A list without even the program name must give no path instead of reading past its end.
    EXPECT_FALSE(ReadCommandLine({}).HasPath);
}

TEST(CommandLine, ArgumentsOfMainAreDecodedAsFileNames)
{
    // The bytes C3 A9 are the UTF-8 form of one character, U+00E9. The byte arrays are kept as
    // variables because argv needs writable char pointers that stay valid during the call.
    QByteArray program("lupex"), path("/tmp/caf\xc3\xa9 log.txt");
    char* argv[] = {program.data(), path.data()};
    EXPECT_EQ(ArgumentsOfMain(2, argv), QStringList({"lupex", QStringLiteral("/tmp/caf\u00e9 log.txt")}));
}

class StartUp : public ::testing::Test {
protected:
    StartUp()
    {
        QDir().mkpath(home.file("logs"));
        writeFile(logFile, "one\ntwo\n");
    }

    // The last path is the Path of the list's Def entry. It has to be stored before the window is
    // built, because the constructor loads it.
    void saveLastPath(const QString& path)
    {
        saveEntryList([&](TTailFileList& list) { list.Def->Path = path; });
    }

    // Must stay declared before logFile, whose initialiser calls home.file. Both are ready when
    // the constructor body creates the folder and the file.
    TempHome home;
    const QString logFile = home.file("logs/app.log");
};

// The stored path is only shown in the edit box; without /start the status stays at stop and the
// timer does not run.
TEST_F(StartUp, NoArgumentLeavesTheLastPathWaiting)
{
    saveLastPath(logFile);
    TFormTail w;
    EXPECT_EQ(w.EditComboBox->text(), logFile);
    EXPECT_EQ(w.FTailStatus, tsStop);
    EXPECT_FALSE(w.Timer1->isActive());
}

TEST_F(StartUp, HashWithStartTailsTheLastPath)
{
    saveLastPath(logFile);
    // "#" stands where a path would be, so the stored path is kept and /start acts on it.
    ScopedArguments args({"#", "/start"});
    TFormTail w;
    EXPECT_EQ(w.FTailStatus, tsStart);
    EXPECT_EQ(w.FManager->FileName(), logFile);
}

TEST_F(StartUp, HashWithStartAndNoLastPathSaysSoAndWaits)
{
    ScopedArguments args({"#", "/start"});
    TFormTail w;
    EXPECT_EQ(w.FTailStatus, tsStop);
    // Only the end of the text is compared; whatever comes before the dash is left open.
    EXPECT_TRUE(w.MemoTail->toPlainText().endsWith(" - No filename entered !\n"));
}

TEST_F(StartUp, StartAsTheFirstArgumentIsAPath)
{
    saveLastPath(logFile);
    ScopedArguments args({"/start"});
    TFormTail w;
    // The argument replaces the stored path, although a valid one was waiting, and no switch is
    // left over to start the tail.
    EXPECT_EQ(w.EditComboBox->text(), "/start");
    EXPECT_EQ(w.FTailStatus, tsStop);
}

TEST_F(StartUp, PathWithSwitchesInAnyCaseStartsAndMinimisesAtTheFirstActivation)
{
    const QString spaced = home.file("logs/my app.log");
    writeFile(spaced, "x\n");
    // The entry is stored under the same path as the argument, so the window can find it and
    // GetCurrent can return its alias.
    saveEntryList([&](TTailFileList& list) { list.AddFile(spaced, "Spaced"); });
    ScopedArguments args({spaced, "/START", "/Minimized"});
    TFormTail w;
    EXPECT_EQ(w.FTailStatus, tsStart);
    EXPECT_EQ(w.FManager->FileName(), spaced);
    ASSERT_NE(w.FManager->GetCurrent(), nullptr) << "the entry of the shown path is current";
    EXPECT_EQ(w.FManager->GetCurrent()->Alias, "Spaced");
    // A one-shot flag: construction only notes the wish, the first FormActivate minimises the
    // window and clears it. The second call after showNormal therefore leaves the window as the
    // user put it.
    EXPECT_TRUE(w.FStartMinimized);
    w.show();
    w.FormActivate();
    EXPECT_FALSE(w.FStartMinimized);
    EXPECT_TRUE(w.isMinimized()) << "no tray here: minimised on the taskbar, never lost";
    EXPECT_TRUE(w.isVisible());
    w.showNormal();
    w.FormActivate();
    EXPECT_FALSE(w.isMinimized()) << "later activations do nothing";
}

TEST_F(StartUp, CreationAppliesTheStoredParametersAndBuildsWhatTheWindowOwns)
{
    {
        // The values are written and the key closed before the window exists, because its
        // constructor is what loads them. The block also ends the registry object's life before
        // that.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kTailParamKey, true));
        registry.WriteInteger("alwaysontop", 1);
        registry.WriteString("pathcombofontname", "DejaVu Sans");
        registry.WriteInteger("usealphablend", 1);
        registry.WriteInteger("alphablendvalue", 102);
        registry.WriteInteger("minimizetotray", 0);
        registry.CloseKey();
    }
    saveLastPath(logFile);
    TFormTail w;
    EXPECT_EQ(TailParam->Rec.PathComboFontName, "DejaVu Sans");
    EXPECT_TRUE(w.CheckBox_Top->isChecked());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.EditComboBox->font().family(), "DejaVu Sans");
    // 102 of 255 is an opacity of 0.4; the tolerance allows for rounding when the value is stored.
    EXPECT_NEAR(w.windowOpacity(), 102 / 255.0, 0.01);
    EXPECT_FALSE(w.RzTrayIcon1->Enabled());
    // The window is never shown here, so isVisible would be false for every child. isVisibleTo
    // asks whether the pane would appear if the window did.
    EXPECT_FALSE(w.RzStatusPaneRDNS->isVisibleTo(&w));
    EXPECT_EQ(w.FLastAlertLine, "QRVWASHERE");
    EXPECT_EQ(w.FTabStop, -1);
    EXPECT_NE(w.FReverseDNS, nullptr);
    // An ASSERT, since the next lines dereference the pointer. Having no Qt parent, the alerts
    // window is a top-level window that is not deleted along with the main window's children.
    ASSERT_NE(FormAlerts, nullptr);
    EXPECT_FALSE(FormAlerts->isVisible());
    EXPECT_EQ(FormAlerts->parent(), nullptr);
    EXPECT_TRUE(w.acceptDrops());
    EXPECT_EQ(w.FManager->FileName(), logFile);
    EXPECT_EQ(w.windowTitle(), "LUPEX - " + VersionMarker::programVersionText());
}

// --- Histories ---

QStringList itemsOf(const TSortedComboBox* combo)
{
    return combo->Items();
}

TEST_F(StartUp, AllItemsAreSavedAndTheFirstHundredLoadSorted)
{
    // Builds expr149 down to expr000, the reverse of the sorted order, so the result cannot be
    // right by insertion order alone. Padding to three digits makes text order equal to number
    // order.
    QStringList items;
    for (int i = 0; i < 150; ++i)
        items << QString("expr%1").arg(149 - i, 3, 10, QChar(u'0'));
    {
        // The block matters: the histories are written when the window is destroyed, and the ini
        // file is read just after.
        TFormTail w;
        for (const QString& item : items)
            w.RzComboBoxFilter->AddSorted(item);
        w.RzComboBoxAlarm->AddSorted("disk full");
    }
    const TIniFile ini(GetIniFileName());
    // Numbers run from 0 without gaps in sorted order, so the item added last, expr000, is
    // Filter0. Saving has no limit of one hundred; that limit applies to loading.
    EXPECT_EQ(ini.ReadString(kFilterSection, "Filter0", ""), "expr000");
    EXPECT_EQ(ini.ReadString(kFilterSection, "Filter149", ""), "expr149");
    EXPECT_FALSE(ini.ValueExists(kFilterSection, "Filter150"));
    EXPECT_EQ(ini.ReadString(kAlarmSection, "Alarm0", ""), "disk full");

    TFormTail w;
    // After sorting, mid(0, 100) is expr000 to expr099, the part a new window is expected to load.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(itemsOf(w.RzComboBoxFilter), items.mid(0, 100));
    EXPECT_EQ(itemsOf(w.RzComboBoxAlarm), QStringList({"disk full"}));
    EXPECT_EQ(w.RzComboBoxFilter->currentText(), "") << "only the items are filled";
    EXPECT_EQ(w.RzComboBoxAlarm->currentText(), "");
}

TEST_F(StartUp, AGapEndsTheHistoryAndAMissingSectionLeavesItsListAlone)
{
    // Filter2 is missing, so reading stops after Filter1 and "lost" is not loaded. Alarm0 stands
    // under another section and must not be taken for an alarm item, even though the ini file
    // exists.
    writeFile(GetIniFileName(), "[" + kFilterSection.toUtf8() +
                                    "]\nFilter0=zeta\nFilter1=Alpha\nFilter3=lost\n"
                                    "[other]\nAlarm0=not here\n");
    TFormTail w;
    EXPECT_EQ(itemsOf(w.RzComboBoxFilter), QStringList({"Alpha", "zeta"}));
    EXPECT_TRUE(itemsOf(w.RzComboBoxAlarm).isEmpty());
}

TEST_F(StartUp, HistoryValuesComeBackWholeAndLineBreaksNeverReachTheFile)
{
    // Quotes and outer blanks are what an ini reader could strip or misread, so these values must
    // survive a save and a load unchanged.
    const QStringList kept = {"\"quoted\"", " leading blank", "trailing blank ",
                              "'single'",   "a\"b",           "\"open"};
    {
        TFormTail w;
        for (const QString& item : kept)
            w.RzComboBoxFilter->AddSorted(item);
        // Only the part before the line break is kept; written whole, the second part would become
        // a line of its own in the ini file.
        w.RzComboBoxFilter->AddSorted("first line\nsecond line");
        w.RzComboBoxFilter->AddSorted("   ");
        // Nothing stands before the break, so the item is dropped. It sorts ahead of "error",
        // which must then take number 0: a hole at Alarm0 would end the next load at once.
        w.RzComboBoxAlarm->AddSorted("\r\nafter a break");
        w.RzComboBoxAlarm->AddSorted("error");
    }
    const QByteArray text = readFile(GetIniFileName());
    EXPECT_FALSE(text.contains("second line"));
    EXPECT_FALSE(text.contains("after a break"));

    TFormTail w;
    QStringList expected = kept + QStringList{"first line"};
    // The expected list is ordered without regard to case, as the combo box orders its items.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(itemsOf(w.RzComboBoxFilter), expected);
    EXPECT_EQ(itemsOf(w.RzComboBoxAlarm), QStringList({"error"})) << "no gap where the dropped item was";
}

// Another instance saves its histories while this window is open; the window's save keeps them.
TEST_F(StartUp, ClosingKeepsTheHistoryItemsAnotherInstanceSaved)
{
    writeFile(GetIniFileName(), "[" + kFilterSection.toUtf8() + "]\nFilter0=shared\n");
    {
        TFormTail w;
        w.RzComboBoxFilter->AddSorted("Beta");
        w.RzComboBoxFilter->AddSorted("Alpha");
        TIniFile other(GetIniFileName()); // the other instance closes first
        other.WriteString(kFilterSection, "Filter0", "alpha");
        other.WriteString(kFilterSection, "Filter1", "shared");
        other.WriteString(kAlarmSection, "Alarm0", "disk full");
        for (int i = 0; i < 120; ++i)
            other.WriteString(kAlarmSection, "Alarm" + QString::number(i + 1),
                              QString("z%1").arg(i, 3, 10, QChar(u'0')));
        other.UpdateFile();
    }
    const TIniFile ini(GetIniFileName());
    QStringList filter;
    for (int i = 0; ini.ValueExists(kFilterSection, "Filter" + QString::number(i)); ++i)
        filter << ini.ReadString(kFilterSection, "Filter" + QString::number(i), "");
    EXPECT_EQ(filter, QStringList({"Alpha", "alpha", "Beta", "shared"}));
    EXPECT_EQ(ini.ReadString(kAlarmSection, "Alarm0", ""), "disk full");
    EXPECT_EQ(ini.ReadString(kAlarmSection, "Alarm120", ""), "z119") << "past the load limit too";
}

// Writes prefix0, prefix1 and so on in the given order, unsorted. A failed ASSERT here leaves only
// this helper, and the calling test runs on.
void writeLegacyHistory(const QString& key, const QString& prefix, const QStringList& values)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    for (int i = 0; i < values.size(); ++i)
        registry.WriteString(prefix + QString::number(i), values[i]);
    registry.CloseKey();
}

TEST_F(StartUp, LegacyRegistryHistoriesAreReadOnlyWithoutAnIniFile)
{
    writeLegacyHistory(kFilterSection, "Filter", {"beta", "alpha"});
    writeLegacyHistory(kAlarmSection, "Alarm", {"panic"});
    // Precondition of the test: the registry histories are a fallback that counts only while no
    // ini file exists.
    ASSERT_FALSE(QFileInfo::exists(GetIniFileName()));
    {
        TFormTail w;
        EXPECT_EQ(itemsOf(w.RzComboBoxFilter), QStringList({"alpha", "beta"}));
        EXPECT_EQ(itemsOf(w.RzComboBoxAlarm), QStringList({"panic"}));
        // Emptying the list gives the second window something to prove: if alpha and beta came
        // back, the legacy key would have been read again.
        w.RzComboBoxFilter->clear();
    }
    ASSERT_TRUE(QFileInfo::exists(GetIniFileName())) << "the shut-down writes the ini file";
    TFormTail w;
    EXPECT_TRUE(itemsOf(w.RzComboBoxFilter).isEmpty()) << "the legacy key is no longer read";
    EXPECT_EQ(itemsOf(w.RzComboBoxAlarm), QStringList({"panic"}));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kFilterSection));
    // The window showed alpha first. Had it written its sorted list back, Filter0 would now be
    // "alpha".
    EXPECT_EQ(registry.ReadString("Filter0"), "beta") << "and never written";
}

TEST_F(StartUp, UnsavableIniFileIsReported)
{
    TFormTail w;
    w.RzComboBoxFilter->AddSorted("x");
    // A folder cannot be opened as a file, so the save fails without any change of permissions.
    QDir().mkpath(GetIniFileName()); // a folder where the file should be
    QString shown;
    // Has to be set up before SaveSettings, whose message box is modal and would otherwise wait
    // for a user.
    ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    w.SaveSettings();
    EXPECT_TRUE(shown.startsWith("Unable to save Lupex parameters in " + GetIniFileName() + ". Err="))
        << shown.toStdString();
    // Must come before the end of the test: the window's destruction saves again, and by then
    // `answer`, declared later and so destroyed earlier, could no longer close a message box.
    QDir().rmdir(GetIniFileName());
}

// --- Closing and destruction ---

TEST_F(StartUp, CloseStopsAndHidesTheAlertsWindow)
{
    TFormTail w;
    w.show();
    w.EditComboBox->setText(logFile);
    w.SetTailStatus(tsStart);
    // Shown by hand, because nothing in this test raises an alert; otherwise it would be hidden
    // anyway and the check after close would prove nothing.
    FormAlerts->show();
    QSignalSpy closed(&w, &TFormTail::closed);
    w.close();
    EXPECT_EQ(w.FTailStatus, tsStop);
    EXPECT_FALSE(FormAlerts->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(StartUp, DestructionSavesParametersAndHistoriesButNotTheEntryList)
{
    saveEntryList([&](TTailFileList& list) { list.AddFile(logFile, "stored"); });
    // Taken before the window exists, to compare the stored bytes after its destruction.
    const QByteArray listBefore = readFile(GetIniFileName());
    {
        TFormTail w;
        // Both changes are made in memory only. After the window is gone, the file must still hold
        // one entry with the alias "stored".
        w.FManager->List.RItems(0)->Alias = "edited";
        w.FManager->List.AddFile(home.file("new.log"), "");
        TailParam->Rec.AlwaysScroll = true;
        w.RzComboBoxFilter->AddSorted("kept filter");
    }
    // The window's parameters go away with it, so the saved values are read back through a
    // separate TTailParam.
    EXPECT_EQ(TailParam, nullptr);
    TTailParam param;
    param.LoadFromRegistry();
    EXPECT_TRUE(param.Rec.AlwaysScroll);
    const TIniFile ini(GetIniFileName());
    EXPECT_EQ(ini.ReadString(kFilterSection, "Filter0", ""), "kept filter");
    TTailFileList list;
    list.Load();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.RItems(0)->Alias, "stored");
    // A prefix is compared, not the whole file, because the history sections are added behind the
    // list.
    EXPECT_TRUE(readFile(GetIniFileName()).startsWith(listBefore)) << "the list's section as it was";
}

// --- Start-up location check ---

QByteArray markerPrefix()
{
    return QByteArray("@(#)LUPEX-") + "FILE-VERSION "; // built at run time: no second copy in this binary
}

// Same layout as the program's own marker, major.minor.release.build, closed by a zero byte that
// ends the version text.
QByteArray ownVersionMarker()
{
    return markerPrefix() + QByteArray::number(LUPEX_VERSION_MAJOR) + '.' +
           QByteArray::number(LUPEX_VERSION_MINOR) + '.' + QByteArray::number(LUPEX_VERSION_RELEASE) + '.' +
           QByteArray::number(LUPEX_VERSION_BUILD) + '\0';
}

QString sha256Of(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
}

// The contents of one site.ini and of the program copy on the share; writeSite turns them into
// files.
struct Site {
    QString loginDev;
    QString loginUser;
    QString networkDrive;
    QByteArray shareContent;
    std::optional<QString> digest; // the updater's own digest when not given
};

class LocationCheck : public StartUp {
protected:
    LocationCheck()
    {
        QDir().mkpath(home.file("site/lupex"));
        QDir().mkpath(home.file("share"));
        // The script writes each of its arguments on a line of its own to a file named like itself
        // plus ".args", so a real start leaves a trace that can be read.
        writeFile(updater, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Starts are recorded instead of carried out, and startsSucceed decides what the caller is
        // told.
        Process::setStarter([this](const Process::StartRequest& request, qint64*) {
            started.push_back(request);
            return startsSucceed;
        });
    }
    // The starter is shared by the whole process and its lambda holds `this`, so it must not
    // outlive the fixture.
    ~LocationCheck() override { Process::setStarter({}); }

    // The default digest is computed from the updater as it is now; after a change to that file
    // the site has to be written again. The window class is one that no window should have, so the
    // development environment counts as not running.
    void writeSite(const Site& s)
    {
        writeFile(share, s.shareContent);
        QByteArray text =
            "[startup]\nCheckLoginDev=" + s.loginDev.toUtf8() + "\nCheckLoginUser=" + s.loginUser.toUtf8() +
            "\nDevEnvWindowClass=NoSuchDevelopmentEnvironment\n" + "NetworkDrive=" + s.networkDrive.toUtf8() +
            "\nShareProgramPath=" + share.toUtf8() + "\nUpdaterPath=" + updater.toUtf8() +
            "\nUpdaterSha256=" + s.digest.value_or(sha256Of(updater)).toUtf8() + "\n";
        writeFile(home.file("site/lupex/site.ini"), text);
    }

    // Runs the check with the site file, answering every message box; their texts go to `messages`.
    bool runCheck(TFormTail& w)
    {
        // The site file is visible only during this call. A window built before it has therefore
        // not seen the site, although its constructor makes the same check.
        ScopedEnv dirs("XDG_CONFIG_DIRS", home.file("site").toUtf8());
        ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
            messages << box->text();
            box->accept();
        });
        w.CheckStartupLocation();
        return w.FStartupEnded;
    }

    const QString login = GetLoginName().toUpper();
    const QString share = home.file("share/lupex");
    const QString updater = home.file("share/kelvast");
    std::vector<Process::StartRequest> started;
    bool startsSucceed = true;
    QStringList messages;
};

TEST_F(LocationCheck, OnlyANewerOrOlderShareCopyWithATrustedUpdaterStartsTheUpdate)
{
    // The length 8 takes in the seven characters and the closing zero byte, so these markers end
    // like the one from ownVersionMarker.
    const QByteArray older = markerPrefix() + QByteArray("0.9.0.7", 8);
    const QByteArray newer = markerPrefix() + QByteArray("9.0.0.2", 8);
    struct Case {
        const char* what;
        Site site;
        bool ends;
        bool starts;
    };
    // In the last column {} means no value, and writeSite fills in the updater's real digest;
    // QString() is a value, an empty one, and is written as such. Keep the rows that end the
    // program behind the others: they share one window, and nothing here resets FStartupEnded
    // between rows.
    const Case cases[] = {
        {"login not listed", {"SOMEONE", "ELSE", "", newer, {}}, false, false},
        {"same version", {"", login, "", ownVersionMarker(), {}}, false, false},
        {"unreadable version", {"", login, "", "no marker", {}}, false, false},
        {"wrong updater digest", {"", login, "", newer, QString(64, u'0')}, false, false},
        {"no digest configured", {"", login, "", newer, QString()}, false, false},
        {"newer copy, trusted updater", {"", login, "", newer, {}}, true, true},
        {"older copy, trusted updater", {"", login, "", older, {}}, true, true},
        {"developer login without the development environment", {login, "", "", newer, {}}, true, true},
        {"another network mount", {"", login, home.file("share"), newer, {}}, true, true},
    };
    TFormTail w;
    for (const Case& c : cases) {
        // Both lists belong to the fixture and would otherwise carry a previous row's entries into
        // this one.
        started.clear();
        messages.clear();
        writeSite(c.site);
        EXPECT_EQ(runCheck(w), c.ends) << c.what;
        // An ASSERT, because started[0] and messages[0] are read below.
        ASSERT_EQ(started.size(), c.starts ? 1u : 0u) << c.what;
        EXPECT_EQ(messages.size(), c.starts ? 1 : 0) << c.what;
        if (!c.starts)
            continue;
        EXPECT_EQ(started[0].program, updater) << c.what;
        EXPECT_EQ(started[0].arguments, QStringList({"?", share, SystemInfo::ownExecutablePath()})) << c.what;
        const QString shareVersion = GetFileVersionText(share, true, false);
        EXPECT_EQ(messages[0],
                  "You version [" + VersionMarker::programVersionText() +
                      "] de LUPEX n'est plus à jour.\r\n\r\nLUPEX va se mettre à jour avec la "
                      "version actuelle [" +
                      shareVersion + "] à partir de " + share +
                      "\r\n\r\nAPRES VALIDATION, NE PAS TOUCHER VOTRE POSTE JUSQU'AU RECHARGEMENT "
                      "DE LUPEX")
            << c.what;
    }
}

TEST_F(LocationCheck, UpdaterThatDoesNotStartLetsTheStartUpGoOn)
{
    // The start is still attempted once, but its failure must not end the program, or the user
    // would be left with neither the update nor the window.
    startsSucceed = false;
    writeSite({"", login, "", markerPrefix() + QByteArray("9.0.0.2", 8), {}});
    TFormTail w;
    EXPECT_FALSE(runCheck(w));
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(LocationCheck, RunningFromTheNetworkMountEndsTheProgram)
{
    const QString ownFolder = QFileInfo(SystemInfo::ownExecutablePath()).absolutePath();
    // The mount point must match with and without a closing slash.
    for (const QString& mount : {ownFolder, ownFolder + "/"}) {
        writeSite({"", login, mount, markerPrefix() + QByteArray("9.0.0.2", 8), {}});
        // A new window for each mount, so FStartupEnded from the first round cannot make the
        // second one pass.
        TFormTail w;
        messages.clear();
        EXPECT_TRUE(runCheck(w));
        EXPECT_EQ(messages,
                  QStringList({"LUPEX ne peut être executé du réseau. Veuillez l'installer en local et "
                               "relancer la commande."}));
        // The share holds a newer version as well, yet no update starts: the network check comes
        // first.
        EXPECT_TRUE(started.empty());
    }
    // A folder whose name only begins like the mount point is another folder.
    writeSite({"", login, ownFolder.left(ownFolder.size() - 1), "no marker", {}});
    // For a program in /opt/lupex the mount is now /opt/lupe, a prefix of the text but not a
    // parent folder. The share file has no marker, so the version comparison cannot end the
    // start-up and hide a wrong match.
    TFormTail w;
    EXPECT_FALSE(runCheck(w));
}

TEST_F(LocationCheck, TheRealUpdaterGetsItsThreeArguments)
{
    // Takes out the recorder installed by the fixture, so the script is really run.
    Process::setStarter({});
    writeSite({"", login, "", markerPrefix() + QByteArray("9.0.0.2", 8), {}});
    TFormTail w;
    EXPECT_TRUE(runCheck(w));
    ASSERT_TRUE(lupextest::waitUntil([&] { return QFileInfo(updater + ".args").size() > 0; }));
    // The script runs on its own, and the file can be non-empty before it is complete. Waiting for
    // the last argument with its line end avoids comparing half the output.
    EXPECT_TRUE(lupextest::waitUntil([&] {
        return readFile(updater + ".args").endsWith(SystemInfo::ownExecutablePath().toUtf8() + "\n");
    }));
    EXPECT_EQ(readFile(updater + ".args"),
              "?\n" + share.toUtf8() + "\n" + SystemInfo::ownExecutablePath().toUtf8() + "\n");
}

TEST_F(LocationCheck, EndingTheProgramSkipsTheRestOfTheCreationAndTheSaving)
{
    writeSite({"", login, "", markerPrefix() + QByteArray("9.0.0.2", 8), {}});
    saveLastPath(logFile);
    ScopedArguments args({"#", "/start"});
    // Stays set while the window is built, unlike in runCheck, because here the constructor itself
    // must find the site file.
    ScopedEnv dirs("XDG_CONFIG_DIRS", home.file("site").toUtf8());
    {
        // Declared before the window, since the message box opens inside the constructor.
        ModalAnswer<QMessageBox> answer([](QMessageBox* box) { box->accept(); });
        TFormTail w;
        EXPECT_TRUE(w.FStartupEnded);
        EXPECT_EQ(w.windowTitle(), "LUPEX") << "no caption set";
        EXPECT_EQ(w.FTailStatus, tsStop) << "the command line not applied";
    }
    // The ini file already exists through saveLastPath, so the absent registry file is what shows
    // that destruction saved nothing.
    EXPECT_FALSE(QFileInfo::exists(lupexRegistryFilePath()));
}

} // namespace
