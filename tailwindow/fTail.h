#pragma once
// The main window: follows one file and shows its newest lines.
#include "tailwindow/CommonDialogs.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QAudioOutput;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMediaPlayer;
class QMenu;
class QPainter;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolButton;

class TAnchors;
class THoverLabel;
class TClickLabel;
class TPaintPanel;
class TSortedComboBox;
class TSpeedButton;
class TSpinEdit;
class TStatusPane;
class TTailMemo;
class TTrayIcon;

class TReverseDNS;
class TTailFileManager;

// The window's status: just created, stopped, tailing.
enum TTailStatus : std::int32_t { tsNone = 0, tsStop = 1, tsStart = 2 };

// What the alarm indicator looks at besides the alert switch and the alarm expression.
struct TAlarmIndicatorSettings {
    bool PlayAlertSound = false;
    QString AlertSoundFile;
    bool SendAlertEmail = false;
    QString SmtpServer;
    QString AlertEmail;
    bool PlayFileChangeSound = false;
    QString FileChangeSoundFile;
};

// The indicator shows when the alert switch is on and an alert would play a sound or send an e-mail.
bool AlarmIndicatorShown(bool alertOn, const QString& alarm, const TAlarmIndicatorSettings& settings);

// Background of the text area for the screen's colour count, the status and the filter switch.
QColor MemoColor(std::uint64_t screenColorCount, TTailStatus status, bool filterOn);

// Whole lines that fit in the text rectangle of the text area.
int MemoVisibleLines(const TTailMemo& memo);

class TFormTail : public QWidget {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit TFormTail(QWidget* parent = nullptr);
    ~TFormTail() override;

    // Layout constants: the client area as designed and the smallest outer size.
    static constexpr int kDesignClientWidth = 630;
    static constexpr int kDesignClientHeight = 410;
    static constexpr int kMinOuterWidth = 600;
    static constexpr int kMinOuterHeight = 200;
    static constexpr int kDesignFrameWidth = 8; // outer minus client size as designed
    static constexpr int kDesignFrameHeight = 34;

    // --- Routines of the window ---
    // Adds the combo box's text to its sorted items when it is not empty and not there yet.
    void AddComboHistory(TSortedComboBox* combo);
    // Show a dialog modally through ModalDialogs.
    int RunModal(QDialog& dialog);
    bool RunOpenDialog(TOpenDialog& dialog);
    // The view shows the end of the text.
    bool IsMemoAtBottom() const;
    void ShowScrollIndicator(bool atBottom);
    void UpdateMemoColor();
    void UpdateAlarmIndicator();
    // Where the alarm indicator reads the global parameters from; without a source every action is off.
    void SetAlarmSettingsSource(std::function<TAlarmIndicatorSettings()> source);
    // The media player, made when first used.
    QMediaPlayer* mediaPlayer();

    // --- Window events ---
    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    void WMDropFiles(const QStringList& paths);

    // --- Handlers bound by the layout ---
    void Label1DblClick();
    void SpeedButtonBrowseClick();
    void SpeedButtonAddManagerClick();
    void RzPanelEditFNPaint(QPainter& canvas);
    void RzRapidFireButton1Click();
    void CheckBoxFilterClick();
    void RzLabelFilterMouseUp(Qt::MouseButton button);
    void RzComboBoxFilterChange();
    void CheckBoxAlertClick();
    void RzComboBoxAlarmChange();
    void CheckBoxReverseDNSClick();
    void CheckBoxWrapClick();
    void RzBitBtnStartClick();
    void RzBitBtnStopClick();
    void CheckBox_TopClick();
    void SpeedButtonNotePadClick();
    void SpeedButtonShellClick();
    void PopupMenuActionPopup();
    void ActionOpenwithUserExecute();
    void SpeedButtonPrintClick();
    void SpeedButtonManagerClick();
    void SpeedButtonControlPanelClick();
    void SpeedButtonClearClick();
    void SpeedButtonClearMouseUp(Qt::MouseButton button);
    void MemoTailMouseDown(Qt::MouseButton button);
    void MemoTailMouseUp(Qt::MouseButton button);
    void MemoTailMouseWheelUp(bool& handled);
    void MemoTailContextPopup(const QPoint& pos, bool& handled);
    void RzStatusPanesSTATEClick();
    void RzStatusPaneRDNSClick();
    void Timer1Timer();
    void Start1Click();
    void ShowLupex1Click();
    void Hide1Click();
    void QuitLupex1Click();
    void ItemCompactLineClick();
    void TraceRT1Click();
    void Ping1Click();
    void OpenURL1Click();
    void Sendamail1Click();
    void Addtofilter1Click();
    void Addtoalert1Click();

    // Controls are placed by pixel and anchored to edges of their parent; a control that code moves or
    // resizes keeps its new distances to those edges when the window is resized.

    // --- File and filter panel ---
    QFrame* RzPanel1;
    TClickLabel* Label1;
    TSpeedButton* SpeedButtonBrowse;
    TSpeedButton* SpeedButtonAddManager;
    TPaintPanel* RzPanelEditFN;
    QLineEdit* EditComboBox;
    QToolButton* RzBitBtnOpenTree;
    QCheckBox* CheckBoxFilter;
    THoverLabel* RzLabelFilter;
    TSortedComboBox* RzComboBoxFilter;
    TSpinEdit* RzSpinEditFilterHistory;
    QLabel* ImageAlarm;
    QCheckBox* CheckBoxAlert;
    TSortedComboBox* RzComboBoxAlarm;
    // Read settings, shown while tailing.
    QWidget* PanelCB;
    QLabel* Label2;
    TSpinEdit* RzSpinEditBuf;
    QCheckBox* CheckBoxAutoOffset;
    TSpinEdit* RzSpinEditOffset;
    QCheckBox* CheckBoxReverseDNS;
    QCheckBox* CheckBoxCompactSpace;
    QCheckBox* CheckBoxWrap;
    QCheckBox* CheckBoxTabs;
    TSpinEdit* RzSpinEditTab;

    // --- Right of the panel ---
    QPushButton* RzBitBtnStart;
    QPushButton* RzBitBtnStop;
    QCheckBox* CheckBox_Top;
    TSpeedButton* SpeedButtonNotePad;
    TSpeedButton* SpeedButtonPrint;
    TSpeedButton* SpeedButtonManager;
    TSpeedButton* SpeedButtonControlPanel;

    // --- Text panel ---
    QWidget* RzPanel2;
    QLabel* LabelFn;
    TSpeedButton* SpeedButtonClear;
    TTailMemo* MemoTail;
    QMediaPlayer* MediaPlayer1 = nullptr; // see mediaPlayer()
    QTextEdit* RichEditPrint;
    QWidget* RzPanel3;
    QLabel* ImageBottom;
    QLabel* ImageMiddle;

    // --- Status bar ---
    QWidget* RzStatusBar1;
    TStatusPane* RzStatusPanesSTATE;
    TStatusPane* RzStatusPaneTime;
    TStatusPane* RzStatusPaneFile;
    TStatusPane* RzStatusPaneINFO;
    TStatusPane* RzStatusPaneRDNS;

    // --- Components without a place ---
    QTimer* Timer1;
    TOpenDialog OpenDialog1;
    QMenu* PopupMenu1;
    QAction* AboutLupex1;
    QAction* N1;
    QAction* Start1;
    QAction* ShowLupex1;
    QAction* Hide1;
    QAction* N2;
    QAction* QuitLupex1;
    QList<QIcon> ImageList1;
    TTrayIcon* RzTrayIcon1;
    QMenu* PopupMenuAction;
    QActionGroup* ActionList1;
    QAction* ActionOpenwithNotePad;
    QAction* ActionOpenwithShell;
    QAction* ActionOpenwithUser;
    QAction* OpenwithNotePad1;
    QAction* Openwiththeshell1;
    QAction* N3;
    QAction* OpenWithUser;
    TPrintDialog PrintDialog1;
    TModalDialogs ModalDialogs;
    QMenu* PopupMenuTAILMemo;
    QAction* ItemCompactLine;
    QAction* N5;
    QAction* TraceRT1;
    QAction* Ping1;
    QAction* OpenURL1;
    QAction* Sendamail1;
    QAction* N4;
    QAction* Addtofilter1;
    QAction* Addtoalert1;

    // --- Fields (window thread only) ---
    TTailStatus FTailStatus = tsNone;
    bool FBusy = false;
    bool FStartMinimized = false;
    bool FClearRequested = false;
    bool FMouseDown = false;
    bool FFilterInverted = false;
    QString FStopFile;
    std::int32_t FStopOffset = 0;
    std::int32_t FCountdown = 0;
    std::int32_t FRefreshPeriod = 0;
    std::int32_t FTabStop = -1;
    std::int64_t FNewLinesStart = 0;
    QString FCurrentFile;
    QString FLastAlertLine = QStringLiteral("QRVWASHERE");
    Clock::time_point FLastSoundTime{};
    Clock::time_point FLastChangeTime{};
    // The stop flag of the read in progress; a new one for each read.
    std::shared_ptr<std::atomic<bool>> FStopFlag;
    TTailFileManager* FManager = nullptr;
    TReverseDNS* FReverseDNS = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createFilePanel();
    void createReadSettings();
    void createRightControls();
    void createTextPanel();
    void createStatusBar();
    void createComponents();
    void createTrayMenu();
    void createActionMenu();
    void createMemoMenu();
    void bindEvents();
    void anchorControls();

    TAnchors* anchors_;
    QAudioOutput* audioOutput_ = nullptr;
    std::function<TAlarmIndicatorSettings()> alarmSettings_;
    bool shownOnce_ = false;
};

// The main window; set before its creation handler runs.
extern TFormTail* FormTail;
