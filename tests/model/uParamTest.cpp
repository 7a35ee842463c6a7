/*
 * Tests the global settings object: loading it from the registry store with defaults and limits,
 * saving it back, and passing changes on to the main window. Each fixture test has its own
 * temporary home and a fake window that records calls; values are placed straight in the store,
 * then read through a new TTailParam. An instance remembers what it loaded, so a save writes its
 * own changes and takes over those made by others in the meantime. The password is stored
 * protected and has rules of its own. The last tests cover text unmasking, name tables and the
 * settings folder.
 */
#include "model/uParam.h"

#include "model/MainWindowLink.h"
#include "platform/DataProtection.h"
#include "platform/Registry.h"
#include "platform/SettingsPaths.h"

#include "common/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the current state and also counts or lists the setter calls, so a test can tell a needless
// call with an equal value from no call at all.
class FakeMainWindow : public MainWindowLink {
public:
    bool trayIconEnabled() const override { return tray; }
    void setTrayIconEnabled(bool enabled) override
    {
        tray = enabled;
        ++trayCalls;
    }
    bool alphaBlend() const override { return blend; }
    void setAlphaBlend(bool on) override
    {
        blend = on;
        ++blendCalls;
    }
    int alphaBlendValue() const override { return blendValue; }
    void setAlphaBlendValue(int value) override
    {
        blendValue = value;
        blendValues.push_back(value);
    }
    void showErrorMessage(const QString& text) override { errors.push_back(text); }

    bool tray = false;
    bool blend = false;
    int blendValue = 255;
    int trayCalls = 0;
    int blendCalls = 0;
    // Holds the values in order of arrival, so a check proves both how often the window was called
    // and with what.
    std::vector<int> blendValues;
    std::vector<QString> errors;
};

// Inverse of UnmaskText for printable texts, so stored masked forms can be made here.
QString maskText(const QString& text)
{
    QString masked;
    // The seed UnmaskText starts from, 76.
    int previous = 'L';
    for (const QChar c : text) {
        const int code = c.unicode();
        int next = previous + code;
        // Keeps the result within one byte. For example 173 + 98 is 271, which becomes 47, and
        // UnmaskText reverses it as 47 - 173 + 224 = 98.
        if (next > 255)
            next = previous + code - 224;
        // A large sum needs a second step: 250 + 233 is 483, and 483 - 224 is 259, still too
        // large, so 483 - 480 gives 3.
        if (next > 255)
            next = previous + code - 480;
        masked += QChar(next);
        // The chain runs over the masked characters, so one changed character also affects how the
        // next is unmasked.
        previous = next;
    }
    return masked;
}

class TailParamTest : public ::testing::Test {
protected:
    void SetUp() override { registerMainWindowLink(&window); }
    // Withdraws the window before the fixture destroys it, so the registered pointer does not
    // outlive the object.
    void TearDown() override { registerMainWindowLink(nullptr); }

    // Writes values straight into the store, as another program or an older version would have.
    template <class Write> void store(Write write)
    {
        TRegistry registry;
        // A failed ASSERT ends only this helper, and the test would go on with the store
        // unchanged.
        ASSERT_TRUE(registry.OpenKey(kTailParamKey, true));
        write(registry);
        registry.CloseKey();
    }

    TRegDataType storedType(const QString& name)
    {
        TRegistry registry;
        EXPECT_TRUE(registry.OpenKeyReadOnly(kTailParamKey));
        return registry.GetDataType(name);
    }

    QByteArray storedBinary(const QString& name)
    {
        TRegistry registry;
        EXPECT_TRUE(registry.OpenKeyReadOnly(kTailParamKey));
        return registry.ReadBinaryData(name);
    }

    // Loads through a new instance, so the result comes from the store and not from an object
    // under test. Loading also drives the registered window, so a call can change what the window
    // has recorded.
    TailParamRec loaded()
    {
        TTailParam param;
        EXPECT_TRUE(param.LoadFromRegistry());
        return param.Rec;
    }

    lupextest::TempHome home;
    FakeMainWindow window;
};

// Shared by the tests for a missing key, a key without known values and an unusable folder. A
// changed default has to be entered here.
void expectDefaults(const TailParamRec& rec)
{
    EXPECT_EQ(rec.ThreadPrio, 4);
    EXPECT_TRUE(rec.UseThread);
    EXPECT_TRUE(rec.MinimizeToTray);
    EXPECT_FALSE(rec.AlwaysOnTop);
    EXPECT_FALSE(rec.UseAlphaBlend);
    EXPECT_TRUE(rec.AutoExpandTree);
    EXPECT_EQ(rec.AlphaBlendValue, 200);
    EXPECT_FALSE(rec.PlayFileChangeSound);
    EXPECT_TRUE(rec.FileChangeBtf);
    EXPECT_FALSE(rec.FileChangeSoundOnlyIfSince);
    EXPECT_EQ(rec.FileChangeSoundOnlyIfSinceDelay, 5);
    EXPECT_FALSE(rec.FileChangeSoundOnlyIfMinimized);
    EXPECT_EQ(rec.FileChangeSoundFile, "");
    EXPECT_FALSE(rec.ShowRemLineInfo);
    EXPECT_FALSE(rec.PlayAlertSound);
    EXPECT_FALSE(rec.SendAlertEmail);
    EXPECT_TRUE(rec.AlertBtf);
    EXPECT_EQ(rec.AlertSoundFile, "");
    EXPECT_EQ(rec.AlertEmail, "");
    EXPECT_EQ(rec.PathComboFontName, "MS Sans Serif");
    EXPECT_FALSE(rec.AlwaysScroll);
    EXPECT_EQ(rec.SmtpServer, "");
    EXPECT_EQ(rec.SmtpLogin, "");
    EXPECT_EQ(rec.SmtpFrom, "");
    EXPECT_EQ(rec.SmtpPassword, "");
}

// The constructor applies no defaults; they come with LoadFromRegistry. Even the thread priority
// is 0, which lies outside the range accepted on loading.
TEST_F(TailParamTest, NewObjectIsAllZero)
{
    const TTailParam param;
    EXPECT_EQ(param.Rec.ThreadPrio, 0);
    EXPECT_FALSE(param.Rec.UseThread);
    EXPECT_EQ(param.Rec.PathComboFontName, "");
}

TEST_F(TailParamTest, NoKeyGivesEveryDefaultAndTheWindowFollows)
{
    // A missing key still counts as a successful load, since loaded() expects true.
    expectDefaults(loaded());
    EXPECT_TRUE(window.tray);
    EXPECT_EQ(window.trayCalls, 1);
    EXPECT_FALSE(window.blend);
    EXPECT_EQ(window.blendCalls, 0) << "already off";
    // The fake starts at 255, so the default of 200 differs and is passed on exactly once.
    EXPECT_EQ(window.blendValues, std::vector<int>{200});
}

TEST_F(TailParamTest, KeyWithOtherValuesOnlyGivesDefaults)
{
    store([](TRegistry& r) { r.WriteString("unrelated", "x"); });
    expectDefaults(loaded());
}

TEST_F(TailParamTest, EachValueIsReadByItsOwnType)
{
    store([](TRegistry& r) {
        r.WriteString("alwaysontop", "1");  // a flag as text: unreadable
        r.WriteInteger("usealphablend", 5); // any non-zero number is on
        r.WriteInteger("filechangebtf", 0); // alertbtf stays missing
        r.WriteExpandString("alertsoundfile", "$HOME/%SOUNDS%/a.wav");
        r.WriteInteger("alertemail", 7);  // a text as a number: unreadable
        r.WriteString("threadprio", "5"); // a number as text: unreadable
        r.WriteString("pathcombofontname", "");
        r.WriteInteger("filechangesoundonlyifsincedelay", 0);
        r.WriteBinaryData("smtpserver", "mail");
        r.WriteString("smtplogin", "ops");
        r.WriteInteger("autoexpandtree", 0);
    });
    // A value of the wrong type is treated like a missing one, and the values around it are still
    // read.
    const TailParamRec rec = loaded();
    EXPECT_FALSE(rec.AlwaysOnTop);
    EXPECT_TRUE(rec.UseAlphaBlend);
    EXPECT_TRUE(window.blend);
    EXPECT_FALSE(rec.FileChangeBtf);
    EXPECT_TRUE(rec.AlertBtf);
    // The text is stored as an expandable string but comes back with its variables untouched.
    EXPECT_EQ(rec.AlertSoundFile, "$HOME/%SOUNDS%/a.wav");
    EXPECT_EQ(rec.AlertEmail, "");
    EXPECT_EQ(rec.ThreadPrio, 4);
    // An empty font name is readable but useless, so it is replaced by the default.
    EXPECT_EQ(rec.PathComboFontName, "MS Sans Serif");
    // Zero is a valid delay and must not be mistaken for a missing value, which would give 5.
    EXPECT_EQ(rec.FileChangeSoundOnlyIfSinceDelay, 0);
    EXPECT_EQ(rec.SmtpServer, "");
    EXPECT_EQ(rec.SmtpLogin, "ops");
    EXPECT_FALSE(rec.AutoExpandTree);
    EXPECT_TRUE(rec.UseThread);
}

TEST_F(TailParamTest, ThreadPriorityOutsideOneToSevenBecomesNormal)
{
    // A priority out of range goes to 4 and not to the nearest limit: 8 becomes 4, not 7.
    const struct {
        int stored, loaded;
    } cases[] = {{0, 4}, {-1, 4}, {8, 4}, {1, 1}, {7, 7}, {6, 6}};
    for (const auto& c : cases) {
        store([&](TRegistry& r) { r.WriteInteger("threadprio", c.stored); });
        EXPECT_EQ(loaded().ThreadPrio, c.loaded) << c.stored;
    }
}

TEST_F(TailParamTest, TransparencyIsClampedBeforeItReachesTheWindow)
{
    // Unlike the priority, transparency moves to the nearest limit, 50 or 255.
    const struct {
        int stored, loaded;
    } cases[] = {{0, 50}, {49, 50}, {50, 50}, {200, 200}, {255, 255}, {300, 255}, {-5, 50}};
    for (const auto& c : cases) {
        // 123 is none of the expected results, so the window has to be called once in each case.
        window.blendValue = 123;
        window.blendValues.clear();
        store([&](TRegistry& r) { r.WriteInteger("alphablendvalue", c.stored); });
        TTailParam param;
        param.LoadFromRegistry();
        EXPECT_EQ(param.Rec.AlphaBlendValue, c.loaded) << c.stored;
        EXPECT_EQ(window.blendValues, std::vector<int>{c.loaded}) << c.stored;
        // The corrected value reaches the store as well: after a stored 300 is loaded, the save
        // leaves 255 there, although nobody set it.
        ASSERT_TRUE(param.SaveToRegistry());
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(kTailParamKey));
        EXPECT_EQ(registry.ReadInteger("alphablendvalue"), c.loaded);
    }
}

TEST_F(TailParamTest, SaveThenLoadGivesBackEveryFieldAndHidesThePassword)
{
    TTailParam param;
    TailParamRec& r = param.Rec;
    // Filled in the order of the record's fields, and each value differs from its default, so a
    // field forgotten on saving or loading comes back wrong. A field added to the record needs its
    // place here and a check below.
    r = {7,
         false,
         false,
         true,
         true,
         false,
         77,
         true,
         false,
         true,
         30,
         true,
         "/snd/change.wav",
         true,
         true,
         true,
         false,
         "/snd/alert.wav",
         "ops@example.org; dev@example.org",
         "DejaVu Sans",
         true,
         "smtp.example.org",
         "mailer",
         "lupex@example.org",
         "p\u00e4ss w\u00f6rd \u20ac"};
    // This object was never loaded; saving has to work from a new object too.
    ASSERT_TRUE(param.SaveToRegistry());
    EXPECT_TRUE(window.errors.empty());

    const TailParamRec back = loaded();
    EXPECT_EQ(back.ThreadPrio, 7);
    EXPECT_EQ(back.UseThread, false);
    EXPECT_EQ(back.MinimizeToTray, false);
    EXPECT_EQ(back.AlwaysOnTop, true);
    EXPECT_EQ(back.UseAlphaBlend, true);
    EXPECT_EQ(back.AutoExpandTree, false);
    EXPECT_EQ(back.AlphaBlendValue, 77);
    EXPECT_EQ(back.PlayFileChangeSound, true);
    EXPECT_EQ(back.FileChangeBtf, false);
    EXPECT_EQ(back.FileChangeSoundOnlyIfSince, true);
    EXPECT_EQ(back.FileChangeSoundOnlyIfSinceDelay, 30);
    EXPECT_EQ(back.FileChangeSoundOnlyIfMinimized, true);
    EXPECT_EQ(back.FileChangeSoundFile, r.FileChangeSoundFile);
    EXPECT_EQ(back.ShowRemLineInfo, true);
    EXPECT_EQ(back.PlayAlertSound, true);
    EXPECT_EQ(back.SendAlertEmail, true);
    EXPECT_EQ(back.AlertBtf, false);
    EXPECT_EQ(back.AlertSoundFile, r.AlertSoundFile);
    EXPECT_EQ(back.AlertEmail, r.AlertEmail);
    EXPECT_EQ(back.PathComboFontName, r.PathComboFontName);
    EXPECT_EQ(back.AlwaysScroll, true);
    EXPECT_EQ(back.SmtpServer, r.SmtpServer);
    EXPECT_EQ(back.SmtpLogin, r.SmtpLogin);
    EXPECT_EQ(back.SmtpFrom, r.SmtpFrom);
    EXPECT_EQ(back.SmtpPassword, r.SmtpPassword);

    EXPECT_EQ(storedType("smtppassword"), TRegDataType::rdBinary);
    const QByteArray plain = r.SmtpPassword.toUtf8();
    // Binary values appear in the file as hex pairs with commas between them, so the password is
    // searched for in that form, in lower case on both sides.
    const QByteArray file = lupextest::readFile(lupexRegistryFilePath()).toLower();
    EXPECT_FALSE(file.contains(plain.toHex(',')));
    // This piece of the password is pure ASCII, so it would be found whichever single-byte
    // encoding or UTF-8 had been used to write it in clear.
    EXPECT_FALSE(file.contains("ss w"));
    EXPECT_FALSE(storedBinary("smtppassword").contains(plain));
    EXPECT_FALSE(storedBinary("smtppassword").contains("ss w"));
}

TEST_F(TailParamTest, ValuesAreWrittenInTheirSaveOrder)
{
    TTailParam param;
    // Loads from an empty store, so the record holds defaults only. The save still writes them
    // all, because none is in the store yet.
    param.LoadFromRegistry();
    ASSERT_TRUE(param.SaveToRegistry());
    QStringList names;
    // With the multiline option ^ matches at each line start, so the names are captured in file
    // order. That order is not the order of the fields in the record.
    const auto matches = QRegularExpression(R"re(^"([a-z]+)"=)re", QRegularExpression::MultilineOption)
                             .globalMatch(QString::fromUtf8(lupextest::readFile(lupexRegistryFilePath())));
    for (auto it = matches; it.hasNext();)
        names << it.next().captured(1);
    EXPECT_EQ(names, QStringList({"usethread",
                                  "threadprio",
                                  "minimizetotray",
                                  "alwaysontop",
                                  "usealphablend",
                                  "autoexpandtree",
                                  "alphablendvalue",
                                  "pathcombofontname",
                                  "alertbtf",
                                  "playalertsound",
                                  "sendalertemail",
                                  "alertsoundfile",
                                  "alertemail",
                                  "showremlineinfo",
                                  "alwaysscroll",
                                  "filechangebtf",
                                  "playfilechangesound",
                                  "filechangesoundonlyifsince",
                                  "filechangesoundonlyifsincedelay",
                                  "filechangesoundonlyifminimized",
                                  "filechangesoundfile",
                                  "smtpserver",
                                  "smtplogin",
                                  "smtpfrom",
                                  "smtppassword"}));
    // The value is there but empty.
    EXPECT_EQ(storedBinary("smtppassword"), QByteArray()) << "an empty password is an empty binary value";
}

// Two instances loaded the same store; each saves only what it changed, in turn.
TEST_F(TailParamTest, TwoInstancesKeepEachOthersChanges)
{
    TTailParam a, b;
    ASSERT_TRUE(a.LoadFromRegistry());
    ASSERT_TRUE(b.LoadFromRegistry());

    a.Rec.SmtpServer = "smtp.a.example";
    a.Rec.SmtpPassword = "secret of a";
    // Uses the setter, so the window that both instances share moves to 120 as well.
    a.SetAlphaBlendValue(120);
    a.Rec.UseThread = false;
    ASSERT_TRUE(a.SaveToRegistry());

    b.Rec.AlertEmail = "ops@b.example";
    // A change is judged against the loaded value, not by the act of assigning. The record still
    // equals what b read, so the false saved by a must win.
    b.Rec.UseThread = true; // what b loaded: not a change of b's
    b.Rec.ThreadPrio = 6;
    // Both instances share one fake window, which a has already moved. Setting it back makes it
    // look like the separate window of b.
    window.blendValue = 200; // b's own window
    window.blendValues.clear();
    ASSERT_TRUE(b.SaveToRegistry());
    EXPECT_TRUE(window.errors.empty());

    const TailParamRec stored = loaded();
    // Holds changes of both instances, although b saved last with the old values of a still in its
    // memory.
    EXPECT_EQ(stored.SmtpServer, "smtp.a.example");
    EXPECT_EQ(stored.SmtpPassword, "secret of a");
    EXPECT_EQ(stored.AlphaBlendValue, 120);
    EXPECT_EQ(stored.AlertEmail, "ops@b.example");
    EXPECT_EQ(stored.ThreadPrio, 6);
    EXPECT_EQ(stored.UseThread, false);
    // b took what it did not change into memory, and the window followed the transparency.
    EXPECT_EQ(b.Rec.SmtpServer, "smtp.a.example");
    EXPECT_EQ(b.Rec.SmtpPassword, "secret of a");
    EXPECT_EQ(b.Rec.AlphaBlendValue, 120);
    // One entry only: the save of b moved the window to 120, and loaded() then found it there
    // already.
    EXPECT_EQ(window.blendValues, std::vector<int>{120});

    // a's next save does not bring back its old AlertEmail or ThreadPrio: it never changed them.
    a.Rec.SmtpFrom = "lupex@a.example";
    ASSERT_TRUE(a.SaveToRegistry());
    const TailParamRec after = loaded();
    EXPECT_EQ(after.AlertEmail, "ops@b.example");
    EXPECT_EQ(after.ThreadPrio, 6);
    EXPECT_EQ(after.SmtpFrom, "lupex@a.example");
    // The save also brought a's own record up to date.
    EXPECT_EQ(a.Rec.AlertEmail, "ops@b.example");
}

TEST_F(TailParamTest, MaskedTextPasswordIsReadThenStoredProtected)
{
    // The older form is a plain string holding masked text, recognised by its type; protected
    // passwords are binary.
    store([](TRegistry& r) { r.WriteString("smtppassword", maskText("Old Secret 42!")); });
    TTailParam param;
    param.LoadFromRegistry();
    EXPECT_EQ(param.Rec.SmtpPassword, "Old Secret 42!");
    // The password has not changed since the load, yet the save must rewrite it so that the masked
    // form does not remain.
    ASSERT_TRUE(param.SaveToRegistry());
    EXPECT_EQ(storedType("smtppassword"), TRegDataType::rdBinary);
    EXPECT_FALSE(lupextest::readFile(lupexRegistryFilePath()).contains("Old Secret"));
    EXPECT_EQ(loaded().SmtpPassword, "Old Secret 42!");
}

TEST_F(TailParamTest, PasswordOfAnotherKeyLoadsEmptyAndIsKeptUntilANewOneIsSet)
{
    {
        TTailParam param;
        param.LoadFromRegistry();
        param.Rec.SmtpPassword = "first";
        ASSERT_TRUE(param.SaveToRegistry());
    }
    // Kept to compare bytes later. Without its key the content cannot be read any more, but it
    // must not be lost.
    const QByteArray foreignBlob = storedBinary("smtppassword");
    const QString keyFile = lupexSettingsDir() + "/key.bin";
    ASSERT_TRUE(QFile::remove(keyFile));
    ASSERT_TRUE(DataProtection(keyFile).protect("other key")); // a new key, as for another user

    TTailParam param;
    param.LoadFromRegistry();
    // Loads as empty rather than failing, so an empty password in the record can also mean one
    // that could not be opened.
    EXPECT_EQ(param.Rec.SmtpPassword, "");
    param.Rec.SmtpServer = "changed.example.org";
    ASSERT_TRUE(param.SaveToRegistry());
    EXPECT_EQ(storedBinary("smtppassword"), foreignBlob) << "never overwritten with nothing";
    // A second save must behave like the first: the password still counts as untouched after one
    // save has gone through.
    ASSERT_TRUE(param.SaveToRegistry());
    EXPECT_EQ(storedBinary("smtppassword"), foreignBlob);

    param.Rec.SmtpPassword = "second";
    ASSERT_TRUE(param.SaveToRegistry());
    // A newly entered password does replace the unreadable one, sealed with the present key.
    EXPECT_NE(storedBinary("smtppassword"), foreignBlob);
    const TailParamRec back = loaded();
    EXPECT_EQ(back.SmtpPassword, "second");
    EXPECT_EQ(back.SmtpServer, "changed.example.org");
}

TEST_F(TailParamTest, PasswordOfAnotherTypeOrDamagedLoadsEmpty)
{
    // The three writers replace the same value in turn: a number, masked text as an expandable
    // string, which is not accepted as a plain string would be, and bytes that were never sealed.
    for (const auto& write : std::vector<std::function<void(TRegistry&)>>{
             [](TRegistry& r) { r.WriteInteger("smtppassword", 1234); },
             [](TRegistry& r) { r.WriteExpandString("smtppassword", maskText("secret")); },
             [](TRegistry& r) {
                 r.WriteBinaryData("smtppassword", "not a sealed blob at all, just some bytes");
             },
         }) {
        store(write);
        EXPECT_EQ(loaded().SmtpPassword, "");
    }
}

TEST_F(TailParamTest, SaveIntoAnUnwritableFolderReportsTheFailure)
{
    // An ordinary file stands where a folder is needed, so creating the settings folder beneath it
    // fails whatever rights the user has.
    lupextest::writeFile(home.file("plainfile"), "x");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.file("plainfile/config")));
    TTailParam param;
    param.LoadFromRegistry();
    // An unusable folder does not spoil loading; it simply looks like an empty store.
    expectDefaults(param.Rec);
    EXPECT_FALSE(param.SaveToRegistry());
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_TRUE(window.errors[0].startsWith("Unable to save Lupex global parameters in registry. Err="));
    // Longer than the fixed beginning, so the message also carries a reason.
    EXPECT_GT(window.errors[0].size(),
              QString("Unable to save Lupex global parameters in registry. Err=").size());

    // Without a window there is nowhere to show the message, and the result alone reports the
    // failure.
    registerMainWindowLink(nullptr);
    EXPECT_FALSE(param.SaveToRegistry());
}

TEST_F(TailParamTest, SettersActOnTheWindowOnlyWhenItDiffers)
{
    TTailParam param;
    window.blendValue = 180;
    // The window already stands at 180, so only the record changes.
    param.SetAlphaBlendValue(180);
    EXPECT_EQ(param.Rec.AlphaBlendValue, 180);
    EXPECT_TRUE(window.blendValues.empty());
    // The lower limit of 50 belongs to loading. The setter passes 0 straight through.
    param.SetAlphaBlendValue(0);
    EXPECT_EQ(param.Rec.AlphaBlendValue, 0);
    EXPECT_EQ(window.blendValues, std::vector<int>{0}) << "stored and applied unclamped";

    param.SetMinimizeToTray(false);
    // The tray icon is off from the start, so switching it off causes no call.
    EXPECT_EQ(window.trayCalls, 0);
    param.SetMinimizeToTray(true);
    EXPECT_TRUE(window.tray);
    EXPECT_EQ(window.trayCalls, 1);

    param.SetUseAlphaBlend(true);
    // The repeated call finds the window already blended and leaves it alone.
    param.SetUseAlphaBlend(true);
    EXPECT_TRUE(window.blend);
    EXPECT_EQ(window.blendCalls, 1);

    param.SetAlwaysOnTop(true);
    EXPECT_TRUE(param.Rec.AlwaysOnTop);
    param.SetPathComboFontName("");
    EXPECT_EQ(param.Rec.PathComboFontName, "MS Sans Serif");
    param.SetPathComboFontName("Noto Sans");
    EXPECT_EQ(param.Rec.PathComboFontName, "Noto Sans");

    registerMainWindowLink(nullptr);
    // With no window registered the setter still has to update the record.
    param.SetMinimizeToTray(false);
    EXPECT_FALSE(param.Rec.MinimizeToTray);
}

TEST(UnmaskText, Vectors)
{
    EXPECT_EQ(UnmaskText(""), "");
    // Seed 'L' (76): 173 - 76 = 97; 47 - 173 = -126 + 224 = 98; 146 (the ANSI right quote) - 47 = 99.
    EXPECT_EQ(UnmaskText(QString::fromUtf16(u"\u00AD/\u2019")), "abc");
    EXPECT_EQ(UnmaskText("\u00CC"), "\u20AC") << "204 - 76 = 128, the ANSI euro sign";
    // Each position depends on the masked character before it, not on what it unmasked to.
    EXPECT_EQ(UnmaskText(QString::fromUtf16(u"\u00AD")), "a");
    EXPECT_EQ(UnmaskText(QString("/")), QString(QChar(0xC3))) << "47 - 76 = -29 + 224 = 195";
    // Round trips through maskText. For the last text: 76 + 233 - 224 = 85, then 85 + 116 = 201,
    // then 201 + 233 - 224 = 210.
    for (const QString text : {"password", "P@ss w0rd!", "~~~~", "Z", "\u00e9t\u00e9"})
        EXPECT_EQ(UnmaskText(maskText(text)), text) << text.toStdString();
}

TEST(NameTables, PrioritiesAndReadMethods)
{
    // The names start at index 0 and the priorities at 1, so priority 4 is shown by name 3,
    // "priority Normal".
    ASSERT_EQ(ThreadPriorityNames().size(), 7);
    EXPECT_EQ(ThreadPriorityNames()[0], "priority Idle");
    EXPECT_EQ(ThreadPriorityNames()[3], "priority Normal");
    EXPECT_EQ(ThreadPriorityNames()[5], "Highest");
    EXPECT_EQ(ThreadPriorityNames()[6], "priority Time Critical");
    // Indexed by priority. The first and last items stand for 0 and 8, just outside the range, and
    // both map to normal.
    const QThread::Priority expected[] = {
        QThread::NormalPriority,  QThread::IdlePriority,         QThread::LowestPriority,
        QThread::LowPriority,     QThread::NormalPriority,       QThread::HighPriority,
        QThread::HighestPriority, QThread::TimeCriticalPriority, QThread::NormalPriority};
    for (int prio = 0; prio <= 8; ++prio)
        EXPECT_EQ(ThreadPriorityMap(prio), expected[prio]) << prio;
    EXPECT_EQ(ReadMethodNames(), QStringList({"asc. alpha", "asc. fileage"}));
}

TEST(SettingsPaths, FolderAndIniFile)
{
    lupextest::TempHome home;
    // The folder comes with a trailing slash, so a file name can be appended directly.
    EXPECT_EQ(GetSettingsDir(), home.file("config/lupex/"));
    EXPECT_EQ(GetIniFileName(), home.file("config/lupex/lupex.ini"));
    TTailParam param;
    param.LoadFromRegistry();
    // Asking for the paths and loading must leave the disk untouched; the folder appears only with
    // the save that follows.
    EXPECT_FALSE(QFileInfo::exists(home.file("config/lupex"))) << "loading makes nothing either";
    param.SaveToRegistry();
    EXPECT_TRUE(QFileInfo::exists(home.file("config/lupex/registry.reg")))
        << "the first save makes the folder";
}

} // namespace
