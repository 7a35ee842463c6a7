/*
 * Loads the global parameters into the controls when the dialog is shown and writes them back to
 * TailParam only when it closes with OK. OK and Cancel both end in done(), which first asks about
 * the thread setting and may keep the dialog open. The test e-mail takes the values as typed, runs
 * on a worker thread and returns to the window thread through a queued signal. The "Send to" entry
 * stands apart: it is written or removed as soon as its box is toggled, so Cancel does not undo
 * it.
 */
#include "dialogs/fTailParam.h"

#include "dialogs/FontDialog.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/fTailAbout.h"
#include "model/uParam.h"
#include "platform/DesktopEntry.h"
#include "platform/SystemInfo.h"
#include "support/X95.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

namespace {

const QString kShortcutName = QStringLiteral("LUPEX");
const QString kThreadQuestion = QStringLiteral("You choose NOT to use THREAD for tailing. Are you sure ?");
const QString kTestMailSubject = QStringLiteral("[LUPEX] Test mail");
const QString kTestMailBody = QStringLiteral("This is a test eMAIL.");
const QString kTestMailSent = QStringLiteral("eMail is sent. Look for it !");
// Combo index used when the stored priority is out of range; it counts from 0, so OK saves it as
// priority 4.
constexpr int kNormalPriorityIndex = 3;

// Something stands at the path: a file, a folder, or a link even when it leads nowhere.
bool pathTaken(const QString& path)
{
    // exists() follows a link and is false when the target is gone, so isSymLink() is asked too;
    // otherwise a dangling link would pass for a free path.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

TFormParam::TFormParam(QWidget* owner) : QDialog(owner)
{
    // The widgets must exist first, because FormCreate fills and selects controls that buildLayout
    // creates.
    buildLayout();
    FormCreate();
}

// One test e-mail on its own thread; the result is read on the window thread once the thread has finished.
class TFormParam::TestMail {
public:
    // The thread is created here but not started, which leaves the owner time to connect its
    // finished signal. Server and mail are captured by value, so later typing in the dialog does
    // not reach a send under way.
    TestMail(const SmtpServer& server, const SmtpMail& mail)
        : thread_(QThread::create([this, server, mail] { result_ = sendSmtpMail(server, mail); }))
    {
    }
    ~TestMail() { thread_->wait(); } // bounded by the client's time-outs

    QThread* thread() const { return thread_.get(); }
    SmtpResult takeResult()
    {
        // finished is emitted while the thread is still winding up, so wait() makes sure it has
        // ended before the result is read. The result is moved out, so this is meant to be called
        // once.
        thread_->wait();
        return std::move(result_);
    }

private:
    // Written by the worker thread through the captured this, so the object must stay where it is
    // until the thread has ended.
    SmtpResult result_;
    std::unique_ptr<QThread> thread_;
};

// Defined here because unique_ptr needs the complete TestMail to delete it. Destroying the dialog
// during a send blocks until that send has ended.
TFormParam::~TFormParam() = default;

void TFormParam::FormCreate()
{
    ColorFormPanels(this, 1);
    PageControl1->setCurrentWidget(TabSheet2);
    ComboBoxThreadPriority->clear();
    // The number of names added here is also the upper bound against which FormShow checks the
    // stored priority.
    ComboBoxThreadPriority->addItems(ThreadPriorityNames());
    CheckBox_ShellSendTo->setEnabled(!GetShortcutFileName(CSIDL_SENDTO, kShortcutName).isEmpty());
}

void TFormParam::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; reloading then would throw away the user's edits.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFormParam::FormShow()
{
    if (TailParam == nullptr)
        return;
    const TailParamRec& rec = TailParam->Rec;
    CheckBoxUseTHREAD->setChecked(rec.UseThread);
    // Priorities are stored from 1 while the combo counts from 0: a stored 4 selects index 3. A
    // stored 0, or a value above the number of names, falls back to index 3 as well.
    const bool known = rec.ThreadPrio >= 1 && rec.ThreadPrio <= ComboBoxThreadPriority->count();
    ComboBoxThreadPriority->setCurrentIndex(known ? rec.ThreadPrio - 1 : kNormalPriorityIndex);

    CheckBoxMinimizeToTray->setChecked(rec.MinimizeToTray);
    CheckBoxAlwaysOnTop->setChecked(rec.AlwaysOnTop);
    CheckBoxUseAlphaBlend->setChecked(rec.UseAlphaBlend);
    RzSpinEditAlphaBlendValue->setValue(rec.AlphaBlendValue);

    CheckBoxAlertBTF->setChecked(rec.AlertBtf);
    CheckBoxPlayAlertSound->setChecked(rec.PlayAlertSound);
    CheckBoxSendAlertEMAIL->setChecked(rec.SendAlertEmail);
    EditAlertSoundFile->setText(rec.AlertSoundFile);
    EditAlerteMAIL->setText(rec.AlertEmail);

    CheckBoxFileChangeBTF->setChecked(rec.FileChangeBtf);
    CheckBoxPlayFileChangeSound->setChecked(rec.PlayFileChangeSound);
    CheckBoxPlayFileChangeSoundOnlyIfSince->setChecked(rec.FileChangeSoundOnlyIfSince);
    RzSpinEditSince->setValue(rec.FileChangeSoundOnlyIfSinceDelay);
    CheckBoxPlayFileChangeSoundOnlyIfMinimized->setChecked(rec.FileChangeSoundOnlyIfMinimized);
    EditFileChangeSoundFile->setText(rec.FileChangeSoundFile);

    LabelPathComboFont->setText(rec.PathComboFontName);
    CheckBoxShowRemLineInfo->setChecked(rec.ShowRemLineInfo);
    CheckBoxAlwaysScroll->setChecked(rec.AlwaysScroll);
    CheckBoxExpandTreeview->setChecked(rec.AutoExpandTree);

    Edit_SMTPServer->setText(rec.SmtpServer);
    Edit_SMTPLogin->setText(rec.SmtpLogin);
    Edit_SMTPFrom->setText(rec.SmtpFrom);
    Edit_SMTPPassword->setText(rec.SmtpPassword);

    // Cleared before the tick is set, because a change of state runs CheckBox_ShellSendToClick,
    // which fills this label. The entry already exists in that case, so nothing is written.
    LabelPathShortCut->clear();
    CheckBox_ShellSendTo->setChecked(ShortcutExists());
}

void TFormParam::BitBtnOkClick()
{
    accept();
}

void TFormParam::done(int result)
{
    // Returning without QDialog::done leaves the dialog open, with the edits intact and nothing
    // copied.
    if (!FormCloseAllowed())
        return;
    if (result == QDialog::Accepted)
        copyControlsToParam();
    QDialog::done(result);
}

// With the box unticked the question comes at every close, Cancel included, even if the setting
// was already off when the dialog was shown. Any answer but Yes keeps the dialog open.
bool TFormParam::FormCloseAllowed()
{
    if (CheckBoxUseTHREAD->isChecked())
        return true;
    return QMessageBox::warning(this, QStringLiteral("Lupex"), kThreadQuestion,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TFormParam::copyControlsToParam()
{
    if (TailParam == nullptr)
        return;
    RzSpinEditAlphaBlendValue->interpretText(); // text still being typed counts as left
    TailParamRec& rec = TailParam->Rec;
    rec.UseThread = CheckBoxUseTHREAD->isChecked();
    // Back from the combo's index to the stored count from 1: index 0 is saved as 1.
    rec.ThreadPrio = ComboBoxThreadPriority->currentIndex() + 1;
    TailParam->SetMinimizeToTray(CheckBoxMinimizeToTray->isChecked());
    TailParam->SetAlwaysOnTop(CheckBoxAlwaysOnTop->isChecked());
    TailParam->SetAlphaBlendValue(RzSpinEditAlphaBlendValue->value());
    TailParam->SetUseAlphaBlend(CheckBoxUseAlphaBlend->isChecked());

    rec.AlertBtf = CheckBoxAlertBTF->isChecked();
    rec.PlayAlertSound = CheckBoxPlayAlertSound->isChecked();
    rec.SendAlertEmail = CheckBoxSendAlertEMAIL->isChecked();
    rec.AlertSoundFile = EditAlertSoundFile->text();
    rec.AlertEmail = EditAlerteMAIL->text();

    rec.FileChangeBtf = CheckBoxFileChangeBTF->isChecked();
    rec.PlayFileChangeSound = CheckBoxPlayFileChangeSound->isChecked();
    rec.FileChangeSoundOnlyIfSince = CheckBoxPlayFileChangeSoundOnlyIfSince->isChecked();
    rec.FileChangeSoundOnlyIfSinceDelay = RzSpinEditSince->value();
    rec.FileChangeSoundOnlyIfMinimized = CheckBoxPlayFileChangeSoundOnlyIfMinimized->isChecked();

    rec.ShowRemLineInfo = CheckBoxShowRemLineInfo->isChecked();
    rec.AlwaysScroll = CheckBoxAlwaysScroll->isChecked();
    rec.FileChangeSoundFile = EditFileChangeSoundFile->text();
    rec.AutoExpandTree = CheckBoxExpandTreeview->isChecked();

    rec.SmtpServer = Edit_SMTPServer->text();
    rec.SmtpLogin = Edit_SMTPLogin->text();
    rec.SmtpFrom = Edit_SMTPFrom->text();
    rec.SmtpPassword = Edit_SMTPPassword->text();

    TailParam->SetPathComboFontName(LabelPathComboFont->text());
}

void TFormParam::SpeedButton1Click()
{
    browseSoundFile(EditAlertSoundFile);
}

void TFormParam::SpeedButton2Click()
{
    browseSoundFile(EditFileChangeSoundFile);
}

void TFormParam::browseSoundFile(QLineEdit* edit)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Sound WAV (*.wav)"), QStringLiteral("MP3 File (*.mp3)"), QStringLiteral("All (*)")});
    // Cancel leaves the edit as it was. A chosen path goes only into the edit and reaches Rec with
    // OK.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit->setText(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

void TFormParam::RzBitBtnFontClick()
{
    const QString stored = LabelPathComboFont->text();
    const QString shown = ShownFamily(stored);
    QFontDialog dialog(QFont(shown), this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    // Only the family of the chosen font is used; size and style are dropped. The label holds the
    // choice until copyControlsToParam reads it.
    if (dialog.exec() == QDialog::Accepted)
        LabelPathComboFont->setText(ChosenFamily(stored, shown, dialog.selectedFont().family()));
}

void TFormParam::RzBitBtnInfoClick()
{
    TFormAbout about(this);
    about.exec();
}

void TFormParam::SpeedButtonTestMAILClick()
{
    // One send at a time: testMail_ stays set until testMailDone has taken the result.
    if (testMail_)
        return;
    // Works on a copy, so port and time-outs come from TestMailServer while host, login and
    // password come from the edits, saved or not.
    SmtpServer server = TestMailServer;
    server.host = Edit_SMTPServer->text();
    server.login = Edit_SMTPLogin->text();
    server.password = Edit_SMTPPassword->text();
    SmtpMail mail;
    mail.from = Edit_SMTPFrom->text();
    mail.recipients = EditAlerteMAIL->text();
    mail.subject = kTestMailSubject;
    mail.body = kTestMailBody;

    testMail_ = std::make_unique<TestMail>(server, mail);
    // Connected before start(), so that even a send that fails at once is reported. The queued
    // connection runs testMailDone in the window thread, where widgets may be touched.
    connect(testMail_->thread(), &QThread::finished, this, &TFormParam::testMailDone, Qt::QueuedConnection);
    SpeedButtonTestMAIL->setEnabled(false);
    testMail_->thread()->start();
}

void TFormParam::testMailDone()
{
    const SmtpResult result = testMail_->takeResult();
    // Released before the message box opens, so the dialog is ready for another test by the time
    // the outcome is shown; testMailFinished follows once the box is closed.
    testMail_.reset();
    SpeedButtonTestMAIL->setEnabled(true);
    showTestMailOutcome(result);
    emit testMailFinished();
}

void TFormParam::showTestMailOutcome(const SmtpResult& result)
{
    if (result.ok)
        QMessageBox::information(this, QStringLiteral("Information"), kTestMailSent);
    else
        QMessageBox::critical(this, QStringLiteral("Error"), result.error);
}

QString TFormParam::GetShortcutFileName(int folderId, const QString& name)
{
    const QString folder = GetSpecialFolder(folderId, false);
    // Folder /tmp/send and name LUPEX give /tmp/send/LUPEX.desktop. Callers test for the empty
    // string before they touch the disk.
    return folder.isEmpty() ? QString() : QStringLiteral("%1/%2.desktop").arg(folder, name);
}

bool TFormParam::ShortcutExists()
{
    const QString path = GetShortcutFileName(CSIDL_SENDTO, kShortcutName);
    return !path.isEmpty() && pathTaken(path);
}

void TFormParam::CheckBox_ShellSendToClick(bool checked)
{
    const QString path = GetShortcutFileName(CSIDL_SENDTO, kShortcutName);
    if (path.isEmpty())
        return;
    if (!checked) {
        LabelPathShortCut->clear();
        QFile::remove(path);
        return;
    }
    LabelPathShortCut->setText(path);
    // Whatever already stands at the path is kept and not overwritten. This also covers the tick
    // set by FormShow for an existing entry.
    if (pathTaken(path))
        return;
    QString error;
    if (!CreateShellShortcut(CSIDL_SENDTO, kShortcutName, &error)) {
        // The box is put back before the message, so it no longer claims an entry that could not
        // be written.
        untickShellSendTo();
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("Cannot write the shortcut %1 : %2").arg(path, error));
    }
}

bool TFormParam::CreateShellShortcut(int folderId, const QString& name, QString* error)
{
    return writeDesktopEntry(GetShortcutFileName(folderId, name), name, SystemInfo::ownExecutablePath(),
                             error);
}

void TFormParam::untickShellSendTo()
{
    // With signals on, the untick would run CheckBox_ShellSendToClick(false), which removes the
    // file at the path. As that handler is skipped, the label is cleared here by hand.
    const QSignalBlocker blocker(CheckBox_ShellSendTo);
    CheckBox_ShellSendTo->setChecked(false);
    LabelPathShortCut->clear();
}
