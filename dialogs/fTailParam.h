#pragma once
// Configuration panel: edits the global parameters, browses for sound files and the tree font, sends a
// test e-mail with the SMTP values as typed and adds or removes the "Send to" desktop entry.
#include "platform/SmtpClient.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TRzSpinEdit;
class TTailParam;

class TFormParam : public QDialog {
    Q_OBJECT
public:
    explicit TFormParam(QWidget* owner = nullptr);
    ~TFormParam() override;

    // Set by the opener before the panel is shown; edited in place when the panel closes with OK.
    TTailParam* TailParam = nullptr;
    // Port and time-outs of the test e-mail: the SMTP client's defaults unless changed.
    SmtpServer TestMailServer;

    // Path of the desktop entry `name` in the special folder; empty when the folder is not known.
    static QString GetShortcutFileName(int folderId, const QString& name);
    // Whether the "Send to" desktop entry exists.
    static bool ShortcutExists();
    // Writes a desktop entry that starts this program into the special folder.
    static bool CreateShellShortcut(int folderId, const QString& name, QString* error);

    // Closes with OK or Cancel after the thread question; the values are copied only for OK.
    void done(int result) override;

    // Tab "General"
    QTabWidget* PageControl1;
    QWidget* TabSheet2;
    QCheckBox* CheckBoxUseTHREAD;
    QComboBox* ComboBoxThreadPriority;
    QCheckBox* CheckBoxAlwaysOnTop;
    QCheckBox* CheckBoxMinimizeToTray;
    QCheckBox* CheckBoxUseAlphaBlend;
    TRzSpinEdit* RzSpinEditAlphaBlendValue;
    QCheckBox* CheckBoxShowRemLineInfo;
    QCheckBox* CheckBoxAlwaysScroll;
    QCheckBox* CheckBoxExpandTreeview;
    QPushButton* RzBitBtnFont;
    QLabel* LabelPathComboFont;
    QLabel* RzLabel2;
    QFrame* Panel5;
    QLabel* Label2;
    QLineEdit* Edit_SMTPServer;
    QLabel* Label3;
    QLineEdit* Edit_SMTPLogin;
    QLabel* Label4;
    QLineEdit* Edit_SMTPPassword;
    QLabel* Label5;
    QLineEdit* Edit_SMTPFrom;
    QCheckBox* CheckBox_ShellSendTo;
    QLabel* LabelPathShortCut;

    // Tab "Alerts"
    QWidget* TabSheet1;
    QLabel* RzLabel4;
    QFrame* Panel1;
    QCheckBox* CheckBoxAlertBTF;
    QCheckBox* CheckBoxPlayAlertSound;
    QLabel* LabelAlertSoundFile;
    QLineEdit* EditAlertSoundFile;
    QToolButton* SpeedButton1;
    QCheckBox* CheckBoxSendAlertEMAIL;
    QLabel* Label1;
    QLineEdit* EditAlerteMAIL;
    QToolButton* SpeedButtonTestMAIL;
    QLabel* RzLabel1;
    QFrame* Panel4;
    QCheckBox* CheckBoxFileChangeBTF;
    QCheckBox* CheckBoxPlayFileChangeSound;
    QCheckBox* CheckBoxPlayFileChangeSoundOnlyIfSince;
    TRzSpinEdit* RzSpinEditSince;
    QCheckBox* CheckBoxPlayFileChangeSoundOnlyIfMinimized;
    QLabel* Label6;
    QLineEdit* EditFileChangeSoundFile;
    QToolButton* SpeedButton2;

    // Below the tabs
    QPushButton* BitBtnOk;
    QPushButton* RzBitBtnInfo;
    QPushButton* BitBtnCancel;

signals:
    // The test e-mail's outcome was shown (for those who wait on it).
    void testMailFinished();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TestMail;

    void buildLayout();
    QWidget* buildGeneralTab();
    QWidget* buildAlertsTab();
    QWidget* buildSmtpGroup();
    QWidget* buildStandardAlertsGroup();
    QWidget* buildFileChangeAlertsGroup();
    void placeSinceSpinOverBlanks();

    void FormCreate();
    void FormShow();
    bool FormCloseAllowed();
    void BitBtnOkClick();
    void copyControlsToParam();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void RzBitBtnFontClick();
    void RzBitBtnInfoClick();
    void SpeedButtonTestMAILClick();
    void CheckBox_ShellSendToClick(bool checked);

    void browseSoundFile(QLineEdit* edit);
    void testMailDone();
    void showTestMailOutcome(const SmtpResult& result);
    void untickShellSendTo();

    std::unique_ptr<TestMail> testMail_;
};
