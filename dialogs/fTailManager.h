#pragma once
// Unit fTailManager: the file manager dialog. It edits the live entry list and its defaults entry in place
// and returns OK or Cancel; saving, and reloading after Cancel, are the opener's affair. Cancel puts the
// defaults entry back as it was when the dialog was shown.
#include "model/uList.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFontDialog;
class TRzCheckList;
class TRzSpinEdit;
class TTailFileList;

// What the dialog asks of the desktop; each may be replaced, so that a test sees the request without a
// modal dialog.
struct TFileManagerActions {
    // Asks for an existing file, every file listed; false when cancelled.
    std::function<bool(QString& fileName)> OpenFile;
    // Lets the user choose name, size, style and colour, starting from the font; false when cancelled.
    std::function<bool(TFont& font)> ChooseFont;
    // Opens a folder with the desktop's file manager; the result is not looked at.
    std::function<void(const QString& folder)> OpenFolder;
};

class TFormTailManager : public QDialog {
    Q_OBJECT
public:
    explicit TFormTailManager(QWidget* owner = nullptr);
    ~TFormTailManager() override;

    // Set by the opener before the dialog is shown.
    QString CurrentName;                   // the main window's current path; followed and cleared
    TTailFileList* TailFileList = nullptr; // the live entry list, not owned
    // The manager that holds the list, not owned, or none: its current entry is chosen again in the step
    // that frees it, so that the main window never paints a freed entry.
    TTailFileManager* TailFileManager = nullptr;
    TFileManagerActions Actions; // the desktop's dialogs by default

    void FillList();
    TTailFile* SelectedEntry();
    TTailFile* PreviousEntry() const;
    void RefreshEditors();
    void ShowEntry(TTailFile* entry, TTailFile* previous);
    void ShowDefaults(TDefTailFile* defaults);
    // The selected row, -1 when none.
    int SelectedRow() const;

    // Components.
    QAction* ActionDelete;
    QAction* ActionItemUP;
    QAction* ActionItemDown;
    QAction* ActionNew;
    QFileDialog* OpenDialog1;
    TFontDialog* FontDialog1;
    QPushButton* BitBtnCancel;
    QPushButton* BitBtnOk;
    QTabWidget* RzPageControl1;
    QWidget* TabSheet1;
    QFrame* RzPanel1;
    QLabel* RzLabel1;
    QToolButton* RzRapidFireButtonUp;
    QToolButton* RzRapidFireButtonDown;
    QLabel* RzLabel2;
    TRzCheckList* RzCheckList1;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtnNew;
    QFrame* RzPanel2;
    QToolButton* SpeedButtonBrowse;
    QToolButton* SpeedButtonBrowseCmd;
    QGroupBox* GroupBox1;
    QLabel* LabelWindowSize;
    QCheckBox* CheckBoxCompactLine;
    QCheckBox* CheckBoxCompactSpace;
    QCheckBox* CheckBoxTabs;
    TRzSpinEdit* RzSpinEditTab;
    QCheckBox* CheckBoxKeepWindowSize;
    QCheckBox* CheckBoxWordWrap;
    QGroupBox* GroupBox3;
    QCheckBox* CheckBoxAutoOffset;
    TRzSpinEdit* RzSpinEditBuf;
    TRzSpinEdit* RzSpinEditRefreshRate;
    QCheckBox* CheckBoxAutoTimer;
    QLineEdit* EditName;
    QLineEdit* EditAlias;
    QLineEdit* EditUsercmd;
    QWidget* TabSheet2;
    QFrame* RzPanel3;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QGroupBox* GroupBox4;
    QCheckBox* CheckBoxCompactLineDef;
    QCheckBox* CheckBoxCompactSpaceDef;
    QCheckBox* CheckBoxTabsDef;
    TRzSpinEdit* RzSpinEditTabDef;
    QCheckBox* CheckBoxKeepWindowSizeDef;
    QCheckBox* CheckBoxWordWrapDef;
    QGroupBox* GroupBox5;
    QLabel* LabelfontnameDef;
    QPushButton* RzBitBtn2;
    QGroupBox* GroupBox6;
    QCheckBox* CheckBoxAutoOffsetDef;
    TRzSpinEdit* RzSpinEditBufDef;
    TRzSpinEdit* RzSpinEditRefreshRateDef;
    QCheckBox* CheckBoxAutoTimerDef;
    QLineEdit* EditNameDef;
    QLineEdit* EditUsercmdDef;
    QCheckBox* CheckBoxNewLineOnly;
    QCheckBox* CheckBoxNewLineOnlyDef;
    QComboBox* ComboBoxReadMethodDef;
    QLabel* LabelINIFN;
    QToolButton* SpeedButton5;
    QPushButton* RzBitBtnFont;
    QLabel* Labelfontname;
    TRzSpinEdit* RzSpinEditLevel;
    QComboBox* ComboBoxReadMethod;

public slots:
    void done(int result) override;

    // Handlers of the list and its actions.
    void FormShow();
    void RzCheckList1Click();
    void RzCheckList1Change(int row);
    void ActionNewExecute();
    void ActionDeleteExecute();
    void ActionItemUPExecute();
    void ActionItemDownExecute();
    bool ActionDeleteUpdate();
    bool ActionItemUPUpdate();
    bool ActionItemDownUpdate();

    // Handlers of the editors.
    void EditNameChange();
    void EditAliasChange();
    void EditUserCmdChange();
    void RzSpinEditLevelChange();
    void RzBitBtnFontClick();
    void RzBitBtn2Click();
    void SpeedButtonBrowseClick();
    void SpeedButtonBrowseCmdClick();
    void SpeedButton5Click();
    void EditNameDefChange();
    void EditUsercmdDefChange();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void buildLayout();
    void buildListPage();
    void buildEntryEditors();
    void buildDefaultsPage();
    void connectEditors();
    void connectActions();

    struct SettingEditors;
    SettingEditors entryEditors() const;
    SettingEditors defaultsEditors() const;
    void showSettings(const SettingEditors& editors, const TBaseTailFile& settings);

    TDefTailFile* defaults() const;
    TTailFile* rowEntry(int row) const;
    void selectRow(int row);
    void updateActions();
    void updateRowText(TTailFile* entry);
    void applyLevelRule(TTailFile* entry, TTailFile* previous);
    void chooseFont(TBaseTailFile* target);
    void browseInto(QLineEdit* edit, bool quoted);

    std::optional<TDefTailFile> defaultsAtShow_;
};
