/*
 * Drives the configuration panel TFormParam through its real widgets. A test puts a TailParamRec
 * into the shared TTailParam, shows the panel, works its controls and compares the record
 * afterwards. The fixture registers a fake main window, so the tray and transparency settings that
 * OK applies can be read back and counted. Message boxes, font, file and about dialogs block the
 * click that opens them, so the object that answers one has to be created before that click. The
 * later tests work on files under a temporary home, where the panel keeps its desktop entry.
 */
#include "dialogs/fTailParam.h"

#include "common/TestUtil.h"
#include "dialogs/ModalAnswer.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/fTailAbout.h"
#include "model/MainWindowLink.h"
#include "model/uParam.h"
#include "support/X95.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using lupextest::ModalAnswer;

// Compared with the whole text of the box, so a change of wording in the panel has to be made here
// too.
const QString kThreadQuestion = "You choose NOT to use THREAD for tailing. Are you sure ?";

// The fields that expectSameRec compares. A field added to TailParamRec but not to this list is
// copied by the tests without being checked, so extend the list and unusualRec together.
#define LUPEX_TAILPARAM_FIELDS(X)                                                                            \
    X(ThreadPrio)                                                                                            \
    X(UseThread)                                                                                             \
    X(MinimizeToTray)                                                                                        \
    X(AlwaysOnTop) X(UseAlphaBlend) X(AutoExpandTree) X(AlphaBlendValue) X(PlayFileChangeSound)              \
        X(FileChangeBtf) X(FileChangeSoundOnlyIfSince) X(FileChangeSoundOnlyIfSinceDelay)                    \
            X(FileChangeSoundOnlyIfMinimized) X(FileChangeSoundFile) X(ShowRemLineInfo) X(PlayAlertSound)    \
                X(SendAlertEmail) X(AlertBtf) X(AlertSoundFile) X(AlertEmail) X(PathComboFontName)           \
                    X(AlwaysScroll) X(SmtpServer) X(SmtpLogin) X(SmtpFrom) X(SmtpPassword)

// Non-fatal checks are used on purpose: one run reports every field that differs, not just the
// first.
void expectSameRec(const TailParamRec& actual, const TailParamRec& expected, const char* where)
{
// The field name is turned into text for the failure message. With where "bounds" and field
// SmtpLogin the message ends in "bounds: SmtpLogin", which tells the case and the field apart
// inside a loop.
#define LUPEX_EXPECT_FIELD(field) EXPECT_EQ(actual.field, expected.field) << where << ": " #field;
    // The list has no separators between its entries, so the semicolon has to come from the macro
    // passed in.
    LUPEX_TAILPARAM_FIELDS(LUPEX_EXPECT_FIELD)
#undef LUPEX_EXPECT_FIELD
}

// Every field away from its default.
TailParamRec unusualRec()
{
    TailParamRec rec;
    rec.ThreadPrio = 6;
    // Stays true in both sample records. With false, OK would stop at a modal question, and the
    // round-trip tests have nothing waiting to answer it.
    rec.UseThread = true;
    rec.MinimizeToTray = false;
    rec.AlwaysOnTop = true;
    rec.UseAlphaBlend = true;
    rec.AutoExpandTree = false;
    rec.AlphaBlendValue = 77;
    rec.PlayFileChangeSound = true;
    rec.FileChangeBtf = false;
    rec.FileChangeSoundOnlyIfSince = true;
    rec.FileChangeSoundOnlyIfSinceDelay = 321;
    rec.FileChangeSoundOnlyIfMinimized = true;
    rec.FileChangeSoundFile = "/sounds/file change.wav";
    rec.ShowRemLineInfo = true;
    rec.PlayAlertSound = true;
    rec.SendAlertEmail = true;
    rec.AlertBtf = false;
    rec.AlertSoundFile = "/sounds/alert.mp3";
    // Two recipients in one text: the panel has to hand the list back as typed, with its comma and
    // space.
    rec.AlertEmail = "ops@example.org, me@example.org";
    rec.PathComboFontName = "DejaVu Sans Mono";
    rec.AlwaysScroll = true;
    rec.SmtpServer = "mail.example.org";
    rec.SmtpLogin = "tailer";
    rec.SmtpFrom = "Lupex <lupex@example.org>";
    // C3 A4 is the UTF-8 form of one accented letter. QString reads a char literal as UTF-8, so
    // this checks that a non-ASCII character and a space both survive the password edit.
    rec.SmtpPassword = "p\xC3\xA4ss w0rd";
    return rec;
}

// The opposite flags, and numbers on the bounds of their ranges.
TailParamRec boundaryRec()
{
    // Starting from unusualRec keeps the texts that are not touched below, such as the sound files
    // and the font name, at recognisable values.
    TailParamRec rec = unusualRec();
#define LUPEX_FLIP(field) rec.field = !rec.field;
    // Together with unusualRec these flags are seen both ticked and unticked, so a check box that
    // is stuck in one state, or wired to the wrong field, fails one of the two cases. UseThread is
    // left out because it has to stay true.
    LUPEX_FLIP(MinimizeToTray)
    LUPEX_FLIP(AlwaysOnTop)
    LUPEX_FLIP(UseAlphaBlend)
    LUPEX_FLIP(AutoExpandTree) LUPEX_FLIP(PlayFileChangeSound) LUPEX_FLIP(FileChangeBtf)
        LUPEX_FLIP(FileChangeSoundOnlyIfSince) LUPEX_FLIP(FileChangeSoundOnlyIfMinimized)
            LUPEX_FLIP(ShowRemLineInfo) LUPEX_FLIP(PlayAlertSound) LUPEX_FLIP(SendAlertEmail)
                LUPEX_FLIP(AlertBtf) LUPEX_FLIP(AlwaysScroll)
#undef LUPEX_FLIP
                    rec.ThreadPrio = 1;
    // The highest transparency value still accepted, as 300 is brought down to it. Likewise 1 is
    // the lowest priority and the lowest delay that come back unchanged, because 0 is replaced in
    // both.
    rec.AlphaBlendValue = 255;
    rec.FileChangeSoundOnlyIfSinceDelay = 1;
    // Empty texts have to come back empty; a panel that put a default in their place would be
    // caught here.
    rec.SmtpPassword.clear();
    rec.AlertEmail.clear();
    return rec;
}

// Takes the place of the main window behind MainWindowLink. The setters count their calls, so a
// test can notice a call even when it stores the value that was already there.
class FakeMainWindow : public MainWindowLink {
public:
    bool trayIconEnabled() const override { return tray; }
    // The comma operator stores the value and counts the call in one statement.
    void setTrayIconEnabled(bool enabled) override { tray = enabled, ++changes; }
    bool alphaBlend() const override { return alpha; }
    void setAlphaBlend(bool on) override { alpha = on, ++changes; }
    int alphaBlendValue() const override { return alphaValue; }
    void setAlphaBlendValue(int value) override { alphaValue = value, ++changes; }
    void showErrorMessage(const QString&) override {}

    bool tray = false;
    bool alpha = false;
    int alphaValue = 0;
    // Incremented by the setters only. Tests that write tray, alpha or alphaValue directly leave
    // it alone.
    int changes = 0;
};

// The member order matters: home is built before the panel and destroyed after it, and window and
// param outlive the panel that works with them.
class ParamPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before a test shows the panel, so that OK finds the fake window. TearDown clears
        // the registration while window still exists, which leaves no pointer to a destroyed
        // object for the next test.
        registerMainWindowLink(&window);
        panel.TailParam = &param;
    }
    void TearDown() override { registerMainWindowLink(nullptr); }

    // Puts the fake window into the state the record describes, as if the settings were already in
    // force, and then shows the panel. The order is needed because the panel fills its controls
    // when it is shown.
    void showWith(const TailParamRec& rec)
    {
        param.Rec = rec;
        window.tray = rec.MinimizeToTray;
        window.alpha = rec.UseAlphaBlend;
        window.alphaValue = rec.AlphaBlendValue;
        // Reset before show(), so that a setter called while the panel is being filled would be
        // counted too.
        window.changes = 0;
        panel.show();
    }

    QString shortcutPath() const { return home.file("data/applications/LUPEX.desktop"); }

    lupextest::TempHome home;
    FakeMainWindow window;
    TTailParam param;
    TFormParam panel;
};

// The answer given to the next message box, and what it showed.
struct MessageBoxSeen {
    // Copies of what the box displayed, because the box itself may be gone by the time a test
    // compares them.
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Only compared with another address, not used to reach the widget.
    QWidget* parent = nullptr;
};

// The caller owns the returned object. It keeps a reference to seen, so seen must be declared
// first and live longer. The box has to contain the wanted button, since QMessageBox::button gives
// null for one that is absent.
ModalAnswer<QMessageBox>* answerMessageBox(MessageBoxSeen& seen, QMessageBox::StandardButton answer)
{
    return new ModalAnswer<QMessageBox>([&seen, answer](QMessageBox* box) {
        // Everything is read before the click, because the click ends the box.
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(), box->parentWidget()};
        box->button(answer)->click();
    });
}

TEST_F(ParamPanel, CreationFillsThePriorityListAndStartsOnGeneral)
{
    EXPECT_EQ(panel.windowTitle(), "LUPEX - Configuration panel");
    EXPECT_EQ(panel.PageControl1->currentWidget(), panel.TabSheet2);
    EXPECT_EQ(panel.PageControl1->tabText(0), "General");
    EXPECT_EQ(panel.PageControl1->tabText(1), "Alerts");
    // Fatal, because the item texts below are only worth comparing when the list has its seven
    // entries. Their indexes run from 0 to 6, while the lowest valid stored priority is 1.
    ASSERT_EQ(panel.ComboBoxThreadPriority->count(), 7);
    EXPECT_EQ(panel.ComboBoxThreadPriority->itemText(0), "priority Idle");
    EXPECT_EQ(panel.ComboBoxThreadPriority->itemText(5), "Highest");
    EXPECT_EQ(panel.ComboBoxThreadPriority->itemText(6), "priority Time Critical");
    EXPECT_FALSE(panel.ComboBoxThreadPriority->isEditable());
    EXPECT_EQ(panel.Edit_SMTPPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(panel.SpeedButtonTestMAIL->toolTip(), "Test the eMAIL");
    EXPECT_EQ(panel.SpeedButton1->toolTip(), "Browse");
    for (QFrame* tagged : {panel.Panel1, panel.Panel4, panel.Panel5})
        EXPECT_EQ(tagged->palette().color(QPalette::Window), PanelColor())
            << tagged->objectName().toStdString();
}

// A plain round trip: the record goes into the controls on show and comes back out on OK. Any
// field that is not loaded, not copied back or mixed up with another shows as a difference.
TEST_F(ParamPanel, ShowThenOkGivesBackEveryParameter)
{
    const std::pair<const char*, TailParamRec> cases[] = {{"unusual", unusualRec()},
                                                          {"bounds", boundaryRec()}};
    for (const auto& [name, rec] : cases) {
        // A new panel for each record, so that no control keeps a state from the case before.
        TFormParam fresh;
        fresh.TailParam = &param;
        param.Rec = rec;
        fresh.show();
        fresh.BitBtnOk->click();
        EXPECT_EQ(fresh.result(), QDialog::Accepted) << name;
        expectSameRec(param.Rec, rec, name);
    }
}

// The stored record can hold numbers that the controls cannot show. OK writes back what the panel
// made of them, so a round trip repairs the record.
TEST_F(ParamPanel, OkBringsOutOfRangeValuesIntoRange)
{
    // One function damages a single field, the other writes the value that OK should leave in that
    // same field.
    struct Case {
        const char* name;
        void (*set)(TailParamRec&);
        void (*expect)(TailParamRec&);
    };
    // Two kinds of repair are expected. The transparency and the delay go to the nearest bound: 0
    // gives 50 and 300 gives 255, 0 gives 1 and 1000 gives 999. A priority outside its list falls
    // back to 4 instead, whether it was too low or too high, and an empty font name gets a fixed
    // one.
    const Case cases[] = {
        {"priority 0", [](TailParamRec& r) { r.ThreadPrio = 0; }, [](TailParamRec& r) { r.ThreadPrio = 4; }},
        {"priority 8", [](TailParamRec& r) { r.ThreadPrio = 8; }, [](TailParamRec& r) { r.ThreadPrio = 4; }},
        {"priority -1", [](TailParamRec& r) { r.ThreadPrio = -1; },
         [](TailParamRec& r) { r.ThreadPrio = 4; }},
        {"alpha 0", [](TailParamRec& r) { r.AlphaBlendValue = 0; },
         [](TailParamRec& r) { r.AlphaBlendValue = 50; }},
        {"alpha 300", [](TailParamRec& r) { r.AlphaBlendValue = 300; },
         [](TailParamRec& r) { r.AlphaBlendValue = 255; }},
        {"delay 0", [](TailParamRec& r) { r.FileChangeSoundOnlyIfSinceDelay = 0; },
         [](TailParamRec& r) { r.FileChangeSoundOnlyIfSinceDelay = 1; }},
        {"delay 1000", [](TailParamRec& r) { r.FileChangeSoundOnlyIfSinceDelay = 1000; },
         [](TailParamRec& r) { r.FileChangeSoundOnlyIfSinceDelay = 999; }},
        {"empty font", [](TailParamRec& r) { r.PathComboFontName.clear(); },
         [](TailParamRec& r) { r.PathComboFontName = "MS Sans Serif"; }},
    };
    for (const auto& c : cases) {
        TailParamRec stored = unusualRec();
        c.set(stored);
        // Copied after the damage and then corrected in one place, so the other fields are
        // expected back untouched. For "alpha 300" the expected record differs from the stored one
        // in AlphaBlendValue only, 255 against 300.
        TailParamRec expected = stored;
        c.expect(expected);
        TFormParam fresh;
        fresh.TailParam = &param;
        param.Rec = stored;
        fresh.show();
        fresh.BitBtnOk->click();
        expectSameRec(param.Rec, expected, c.name);
    }
}

TEST_F(ParamPanel, OkAppliesTrayAndTransparencyToTheMainWindow)
{
    TailParamRec rec = unusualRec();
    showWith(rec);
    // unusualRec has the tray off, transparency on and the value 77, so these three edits change
    // each of them.
    panel.CheckBoxMinimizeToTray->setChecked(true);
    panel.CheckBoxUseAlphaBlend->setChecked(false);
    panel.RzSpinEditAlphaBlendValue->setValue(150);
    // Edits stay inside the panel until OK; the main window gets no preview.
    EXPECT_EQ(window.changes, 0);
    panel.BitBtnOk->click();
    EXPECT_TRUE(window.tray);
    EXPECT_FALSE(window.alpha);
    EXPECT_EQ(window.alphaValue, 150);
}

TEST_F(ParamPanel, WithTheThreadTickedNoQuestionIsAsked)
{
    showWith(unusualRec());
    MessageBoxSeen seen;
    // Answering No makes a wrongly asked question visible twice: answered() turns true, and the
    // panel stays open.
    std::unique_ptr<ModalAnswer<QMessageBox>> answer(answerMessageBox(seen, QMessageBox::No));
    panel.BitBtnOk->click();
    // Gives the event loop time to show a box that might have been queued by the click.
    QTest::qWait(50);
    EXPECT_FALSE(answer->answered());
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    EXPECT_FALSE(panel.isVisible());
}

// No keeps the panel open and copies nothing; Yes then closes with OK and copies.
TEST_F(ParamPanel, OkWithoutThreadAsksFirstAndNoCopiesNothing)
{
    TailParamRec rec = unusualRec();
    // The only field that makes the panel ask before it closes.
    rec.UseThread = false;
    showWith(rec);
    // One edit that reaches the main window and one that only reaches the record, so that both
    // kinds of copying can be seen not to happen after No.
    panel.CheckBoxMinimizeToTray->setChecked(true);
    panel.Edit_SMTPServer->setText("other.example.org");

    MessageBoxSeen seen;
    std::unique_ptr<ModalAnswer<QMessageBox>> no(answerMessageBox(seen, QMessageBox::No));
    panel.BitBtnOk->click();
    // Fatal: without a box, seen holds nothing to compare.
    ASSERT_TRUE(no->answered());
    EXPECT_EQ(seen.text, kThreadQuestion);
    EXPECT_EQ(seen.title, "Lupex");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.parent, &panel);
    EXPECT_TRUE(panel.isVisible());
    // 0 is also the value of QDialog::Rejected, so this check needs the one for visibility next to
    // it to tell an open panel from a cancelled one.
    EXPECT_EQ(panel.result(), 0);
    expectSameRec(param.Rec, rec, "after No");
    EXPECT_EQ(window.changes, 0);

    // The same panel is asked again with its edits still in place. This shows that No loses
    // neither the question nor what was typed.
    std::unique_ptr<ModalAnswer<QMessageBox>> yes(answerMessageBox(seen, QMessageBox::Yes));
    panel.BitBtnOk->click();
    ASSERT_TRUE(yes->answered());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    EXPECT_TRUE(param.Rec.MinimizeToTray);
    EXPECT_TRUE(window.tray);
    // The edit made before the first OK arrives with the second.
    EXPECT_EQ(param.Rec.SmtpServer, "other.example.org");
}

// Cancel, Escape and the close box ask too when the thread is unticked, and never copy anything.
TEST_F(ParamPanel, EveryOtherWayOfClosingAsksAndCancels)
{
    // Three different routes into closing: a button, a key handled by the dialog, and a close
    // event. Lambdas without captures convert to plain function pointers, so they fit into the
    // table.
    const std::pair<const char*, void (*)(TFormParam&)> ways[] = {
        {"Cancel", [](TFormParam& p) { p.BitBtnCancel->click(); }},
        {"Escape", [](TFormParam& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        {"close box", [](TFormParam& p) { p.close(); }},
    };
    for (const auto& [name, close] : ways) {
        TFormParam fresh;
        fresh.TailParam = &param;
        TailParamRec rec = unusualRec();
        rec.UseThread = false;
        param.Rec = rec;
        window.changes = 0;
        fresh.show();
        // These edits are there to be lost: if a route copied them, the record or the change
        // counter below would show it.
        fresh.CheckBoxMinimizeToTray->setChecked(true);
        fresh.EditAlerteMAIL->setText("changed@example.org");

        MessageBoxSeen seen;
        std::unique_ptr<ModalAnswer<QMessageBox>> no(answerMessageBox(seen, QMessageBox::No));
        close(fresh);
        ASSERT_TRUE(no->answered()) << name;
        EXPECT_EQ(seen.text, kThreadQuestion) << name;
        // No has to stop the close event and the Escape key as well as the button.
        EXPECT_TRUE(fresh.isVisible()) << name;

        std::unique_ptr<ModalAnswer<QMessageBox>> yes(answerMessageBox(seen, QMessageBox::Yes));
        close(fresh);
        ASSERT_TRUE(yes->answered()) << name;
        EXPECT_FALSE(fresh.isVisible()) << name;
        EXPECT_EQ(fresh.result(), QDialog::Rejected) << name;
        // Compared with the local rec and not with a fresh unusualRec, because UseThread was
        // switched off in it.
        expectSameRec(param.Rec, rec, name);
        EXPECT_EQ(window.changes, 0) << name;
    }
}

TEST_F(ParamPanel, SinceSpinTakesNoTypingAndAlphaSpinBringsTypingIntoRange)
{
    showWith(unusualRec());
    // QAbstractSpinBox keeps its text in a child line edit, which is reached here through the
    // object tree.
    QLineEdit* sinceText = panel.RzSpinEditSince->findChild<QLineEdit*>();
    ASSERT_NE(sinceText, nullptr);
    EXPECT_TRUE(sinceText->isReadOnly());
    // As a child widget of the check box, the spin is disabled whenever the check box is.
    EXPECT_EQ(panel.RzSpinEditSince->parentWidget(), panel.CheckBoxPlayFileChangeSoundOnlyIfSince);

    QLineEdit* alphaText = panel.RzSpinEditAlphaBlendValue->findChild<QLineEdit*>();
    alphaText->selectAll();
    QTest::keyClicks(alphaText, "300");
    // click() moves no focus, so the typed 300 can still be pending in the edit when OK reads the
    // value.
    panel.BitBtnOk->click();
    EXPECT_EQ(param.Rec.AlphaBlendValue, 255);
}

TEST_F(ParamPanel, FontDialogGivesOnlyTheNameAndCancelKeepsIt)
{
    showWith(unusualRec());
    QString chosen;
    {
        // The block ends the life of this answer before the next font dialog is opened by the
        // second one.
        ModalAnswer<QFontDialog> cancel([](QFontDialog* d) { d->reject(); });
        panel.RzBitBtnFont->click();
        ASSERT_TRUE(cancel.answered());
    }
    EXPECT_EQ(panel.LabelPathComboFont->text(), "DejaVu Sans Mono");
    {
        ModalAnswer<QFontDialog> pick([&chosen](QFontDialog* d) {
            EXPECT_EQ(d->parentWidget()->objectName(), "FormParam");
            QFont font = d->currentFont();
            // Size and weight are changed as well, to show that the label takes nothing but the
            // family name.
            font.setPointSize(31);
            font.setBold(true);
            d->setCurrentFont(font);
            // Read back from the dialog after setting it, so the comparison uses the family the
            // dialog really holds on a machine with other fonts.
            chosen = d->currentFont().family();
            d->accept();
        });
        panel.RzBitBtnFont->click();
        ASSERT_TRUE(pick.answered());
    }
    EXPECT_EQ(panel.LabelPathComboFont->text(), chosen);
}

TEST_F(ParamPanel, SoundBrowsersFillTheirEditAndCancelKeepsIt)
{
    showWith(unusualRec());
    // The file really exists, because a file dialog that asks for an existing file does not accept
    // a missing name.
    lupextest::writeFile(home.file("bell.wav"), "RIFF");
    const std::pair<QToolButton*, QLineEdit*> browsers[] = {
        {panel.SpeedButton1, panel.EditAlertSoundFile}, {panel.SpeedButton2, panel.EditFileChangeSoundFile}};
    for (const auto& [button, edit] : browsers) {
        // Kept per edit, since the two start with different paths.
        const QString before = edit->text();
        {
            ModalAnswer<QFileDialog> cancel([](QFileDialog* d) { d->reject(); });
            button->click();
            ASSERT_TRUE(cancel.answered());
        }
        EXPECT_EQ(edit->text(), before);
        {
            QStringList filters;
            ModalAnswer<QFileDialog> pick([&](QFileDialog* d) {
                filters = d->nameFilters();
                d->selectFile(home.file("bell.wav"));
                // accept() is protected in QFileDialog. As a slot it can still be invoked by name
                // through the meta-object.
                QMetaObject::invokeMethod(d, "accept");
            });
            button->click();
            ASSERT_TRUE(pick.answered());
            EXPECT_EQ(filters, QStringList({"Sound WAV (*.wav)", "MP3 File (*.mp3)", "All (*)"}));
        }
        // Both sides are compared as clean paths, so doubled separators or dots in the temporary
        // folder's name do not count as a difference.
        EXPECT_EQ(edit->text(), QDir::cleanPath(home.file("bell.wav")));
    }
}

TEST_F(ParamPanel, InformationOpensTheAboutBoxOwnedByThePanel)
{
    showWith(unusualRec());
    QWidget* owner = nullptr;
    ModalAnswer<TFormAbout> about([&owner](TFormAbout* box) {
        // Noted while the about box is open; afterwards the address is only compared with that of
        // the panel.
        owner = box->parentWidget();
        box->RzBitBtn1->click();
    });
    panel.RzBitBtnInfo->click();
    ASSERT_TRUE(about.answered());
    EXPECT_EQ(owner, &panel);
    EXPECT_TRUE(panel.isVisible());
}

// "Send to": the one desktop entry in the applications folder follows the check box at once.
TEST_F(ParamPanel, SendToTickWritesTheEntryAndUntickRemovesOnlyIt)
{
    showWith(unusualRec());
    EXPECT_FALSE(panel.CheckBox_ShellSendTo->isChecked());
    EXPECT_TRUE(panel.LabelPathShortCut->text().isEmpty());
    const QString folder = home.file("data/applications");
    QDir().mkpath(folder);
    // Two neighbours whose names also begin with LUPEX. Removing by pattern or prefix would take
    // them along, while removing the exact name leaves them.
    lupextest::writeFile(folder + "/LUPEX.desktop.orig", "keep");
    lupextest::writeFile(folder + "/LUPEXA.desktop", "keep");

    panel.CheckBox_ShellSendTo->click();
    EXPECT_EQ(panel.LabelPathShortCut->text(), shortcutPath());
    const QString entry = QString::fromUtf8(lupextest::readFile(shortcutPath()));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The program path is in quotes so that a folder with spaces stays one argument. %f is the
    // place where a launcher puts the chosen file.
    EXPECT_TRUE(entry.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\" %f\n"))
        << entry.toStdString();

    panel.CheckBox_ShellSendTo->click();
    EXPECT_FALSE(QFile::exists(shortcutPath()));
    EXPECT_TRUE(panel.LabelPathShortCut->text().isEmpty());
    // entryList sorts by name, and the dot comes before the letter A.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"LUPEX.desktop.orig", "LUPEXA.desktop"}));

    panel.CheckBox_ShellSendTo->click();
    // UseThread is ticked in this record, so Cancel closes without a question that would have to
    // be answered.
    panel.BitBtnCancel->click();
    EXPECT_TRUE(QFile::exists(shortcutPath())); // Cancel does not undo it
}

TEST_F(ParamPanel, SendToLeavesAnExistingEntryAloneAndShowsIt)
{
    QDir().mkpath(home.file("data/applications"));
    // Written before the panel is shown, because the tick is taken from the file at that moment.
    // The content is no valid entry, so any rewriting would be noticed.
    lupextest::writeFile(shortcutPath(), "mine");
    showWith(unusualRec());
    EXPECT_TRUE(panel.CheckBox_ShellSendTo->isChecked());
    EXPECT_EQ(panel.LabelPathShortCut->text(), shortcutPath());
    EXPECT_EQ(lupextest::readFile(shortcutPath()), "mine");

    panel.CheckBox_ShellSendTo->click();
    // Clears the place whatever the untick did, and the next line plays another program that
    // writes the entry while the box is unticked. The tick that follows must then keep that file.
    QFile::remove(shortcutPath());
    lupextest::writeFile(shortcutPath(), "written meanwhile");
    panel.CheckBox_ShellSendTo->click();
    EXPECT_EQ(lupextest::readFile(shortcutPath()), "written meanwhile");
}

TEST_F(ParamPanel, SendToReportsAnEntryThatCannotBeWrittenAndUnticks)
{
    // A plain file where a folder is needed makes the writing fail for every user, whereas missing
    // permissions would not stop an administrator.
    lupextest::writeFile(home.file("data/applications"), "a file where the folder should be");
    showWith(unusualRec());
    MessageBoxSeen seen;
    std::unique_ptr<ModalAnswer<QMessageBox>> ok(answerMessageBox(seen, QMessageBox::Ok));
    panel.CheckBox_ShellSendTo->click();
    ASSERT_TRUE(ok->answered());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(seen.text.contains(shortcutPath())) << seen.text.toStdString();
    // The tick goes back, so the box shows what is on disk and not what was asked for.
    EXPECT_FALSE(panel.CheckBox_ShellSendTo->isChecked());
    EXPECT_TRUE(panel.LabelPathShortCut->text().isEmpty());
    EXPECT_EQ(lupextest::readFile(home.file("data/applications")), "a file where the folder should be");
}

} // namespace
