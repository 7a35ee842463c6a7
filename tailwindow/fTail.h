#pragma once
// The main window: follows one file and shows its newest lines.
#include "model/MainWindowLink.h"
#include "model/uParam.h"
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
class QThread;
class QTimer;
class QToolButton;

class THoverLabel;
class TClickLabel;
class TPaintPanel;
class TSortedComboBox;
class TSpeedButton;
class TRzSpinEdit;
class TStatusPane;
class TTailMemo;
class TTrayIcon;

class TReverseDNS;
class TTailFileManager;
class TTailParam;
class TTailPass;

// The window's status: just created, stopped, tailing.
enum TTailStatus : std::int32_t { tsNone = 0, tsStop = 1, tsStart = 2 };

// The indicator shows when the alert switch is on and an alert would play a sound or send an e-mail
// (AlertReactions.cpp).
bool AlarmIndicatorShown(bool alertOn, const QString& alarm, const TailParamRec& settings);

// Background of the text area for the screen's colour count, the status and the filter switch
// (MainWindowDisplay.cpp, as the next).
QColor MemoColor(std::uint64_t screenColorCount, TTailStatus status, bool filterOn);

// Whole lines that fit in the text rectangle of the text area.
int MemoVisibleLines(const TTailMemo& memo);

class TFormTail : public QWidget, public MainWindowLink {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    // Layout constants: the client area as designed and the smallest outer size.
    static constexpr int kDesignClientWidth = 630;
    static constexpr int kDesignClientHeight = 410;
    static constexpr int kMinOuterWidth = 600;
    static constexpr int kMinOuterHeight = 200;
    static constexpr int kDesignFrameWidth = 8; // outer minus client size as designed
    static constexpr int kDesignFrameHeight = 34;

    // Each section of methods below is one .cpp file, the one that defines them. A handler named after a
    // control and its event (`SpeedButtonClearClick`) is bound to it in MainWindowLayout.cpp's bindEvents.

    // --- MainWindowLayout.cpp: the controls, their places and bindings, the window's Qt events ---
    explicit TFormTail(QWidget* parent = nullptr);
    ~TFormTail() override;
    // The media player, made when first used (once the backend check found that it can play).
    QMediaPlayer* mediaPlayer();

    // --- MainWindowDisplay.cpp: field histories, the text area's colour and scroll indicator ---
    // Adds the combo box's text to its sorted items when it is not empty and not there yet.
    void AddComboHistory(TSortedComboBox* combo);
    // The view shows the end of the text.
    bool IsMemoAtBottom() const;
    void ShowScrollIndicator(bool atBottom);
    void UpdateMemoColor();

    // --- StartUp.cpp: start-up and shut-down ---
    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    void CheckStartupLocation();
    void UpdateCaption();
    void ParseCommandLine();
    void LoadSettings();
    void SaveSettings();

    // --- TailStatus.cpp: the one way between stopped and tailing, the handlers that only switch, window
    // sizes and the tray ---
    void SetTailStatus(TTailStatus value);
    // The outer size as stored in a watched-file entry: the client size plus the frame as designed, so that
    // storing and applying use one measure whatever the window manager's frame.
    QSize OuterSize() const;
    void SetOuterSize(const QSize& outer);
    void RzBitBtnStartClick();
    void RzBitBtnStopClick();
    void Start1Click();
    void ShowLupex1Click();
    void Hide1Click();
    void QuitLupex1Click();
    void CheckBox_TopClick();
    void WMDropFiles(const QStringList& paths);

    // --- TailPass.cpp: the timer tick and the tail pass ---
    void Timer1Timer();
    // The pass of one tick; Timer1Timer runs it when the window is not busy.
    void TailFile();
    // The pass's clock (steady; tests replace it through TailPass()). Start of tailing stamps
    // FLastSoundTime and FLastChangeTime with it.
    Clock::time_point Now();
    // Handles window messages while a worker holds the tick, then lets the thread end. The stop of tailing
    // and the window's destruction wait with it. An alert e-mail being sent never holds the tick.
    void WaitForTailPass();
    // The tail pass's own state: the line processor, the expressions, the worker, the injectable clock,
    // sound player, mail transport and thread starter.
    TTailPass& TailPass();
    void RzStatusPanesSTATEClick();

    // --- AlertReactions.cpp: the alerts, their sounds, the alert switch and the alarm indicator ---
    void DoFileChangeAlert(const QString& fileName);
    // Steps 1 to 5 of a text alert; true when its e-mail is due (the tail pass hands it to its e-mail
    // sender).
    bool DoTextAlert(const QString& alarm, const QString& line, const QString& fileName);
    void PlayFileChangeSound();
    void UpdateAlarmIndicator();
    void CheckBoxAlertClick();
    void RzComboBoxAlarmChange();

    // --- WindowHandlers.cpp: filter switch and inversion, wrap, reverse DNS, Clear, the text area's mouse,
    // the file-name panel ---
    void CheckBoxFilterClick();
    void RzComboBoxFilterChange();
    void RzLabelFilterMouseUp(Qt::MouseButton button);
    void CheckBoxWrapClick();
    void CheckBoxReverseDNSClick();
    void RzStatusPaneRDNSClick();
    void SpeedButtonClearClick();
    void SpeedButtonClearMouseUp(Qt::MouseButton button);
    void MemoTailMouseDown(Qt::MouseButton button);
    void MemoTailMouseUp(Qt::MouseButton button);
    void MemoTailMouseWheelUp(bool& handled);
    void MemoTailContextPopup(const QPoint& pos, bool& handled);
    void RzPanelEditFNPaint(QPainter& canvas);

    // --- DialogOpeners.cpp: modal dialogs, Browse, the file tree, the configuration panel, the file manager,
    // the About box ---
    // Show a dialog modally through ModalDialogs.
    int RunModal(QDialog& dialog);
    bool RunOpenDialog(TOpenDialog& dialog);
    void AboutLupex1Click();
    void SpeedButtonBrowseClick();
    void RzRapidFireButton1Click();
    void SpeedButtonControlPanelClick();
    void SpeedButtonManagerClick();
    void SpeedButtonAddManagerClick();

    // --- Commands.cpp: commands on the tailed file and on the selected text ---
    void Label1DblClick();
    void SpeedButtonNotePadClick();
    void SpeedButtonShellClick();
    void PopupMenuActionPopup();
    void ActionOpenwithUserExecute();
    void SpeedButtonPrintClick();
    void ItemCompactLineClick();
    void TraceRT1Click();
    void Ping1Click();
    void OpenURL1Click();
    void Sendamail1Click();
    void Addtofilter1Click();
    void Addtoalert1Click();

    // --- WindowLink.cpp: MainWindowLink, what the global parameters do to the window ---
    bool trayIconEnabled() const override;
    void setTrayIconEnabled(bool enabled) override;
    bool alphaBlend() const override;
    void setAlphaBlend(bool on) override;
    int alphaBlendValue() const override;
    void setAlphaBlendValue(int value) override;
    void showErrorMessage(const QString& text) override;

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
    TRzSpinEdit* RzSpinEditFilterHistory;
    QLabel* ImageAlarm;
    QCheckBox* CheckBoxAlert;
    TSortedComboBox* RzComboBoxAlarm;
    // Read settings, shown while tailing.
    QWidget* PanelCB;
    QLabel* Label2;
    TRzSpinEdit* RzSpinEditBuf;
    QCheckBox* CheckBoxAutoOffset;
    TRzSpinEdit* RzSpinEditOffset;
    QCheckBox* CheckBoxReverseDNS;
    QCheckBox* CheckBoxCompactSpace;
    QCheckBox* CheckBoxWrap;
    QCheckBox* CheckBoxTabs;
    TRzSpinEdit* RzSpinEditTab;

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
    // Read and written by the tail pass (TailPass.cpp) as well.
    TTailStatus FTailStatus = tsNone;
    bool FBusy = false;
    bool FClearRequested = false;
    bool FMouseDown = false;
    bool FFilterInverted = false;
    std::int32_t FCountdown = 0;
    std::int32_t FRefreshPeriod = 0;
    std::int32_t FTabStop = -1;
    std::int64_t FNewLinesStart = 0;
    QString FCurrentFile;
    Clock::time_point FLastChangeTime{};
    // The stop flag of the read in progress; a new one for each read.
    std::shared_ptr<std::atomic<bool>> FStopFlag;
    TTailFileManager* FManager = nullptr;
    TReverseDNS* FReverseDNS = nullptr;

    // The window's own.
    bool FStartMinimized = false;
    QString FStopFile;
    std::int32_t FStopOffset = 0;
    QString FLastAlertLine = QStringLiteral("QRVWASHERE");
    Clock::time_point FLastSoundTime{};
    // The start-up location check ended the program: the window is never shown.
    bool FStartupEnded = false;

signals:
    // FormClose has run: the program ends with its main window.
    void closed();

protected:
    // MainWindowLayout.cpp
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // MainWindowLayout.cpp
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

    // StartUp.cpp
    bool checkStartupLocation();

    // TailStatus.cpp
    void stopTailing();
    void waitWhileBusy();
    void recordStopPlace();
    void storeWindowSizeOfCurrent();
    void showStoppedLayout();
    void startTailing();
    void applyEntrySettings();
    void restoreStopOffset();
    void applyEntryFont();
    void applyStoredWindowSize();
    void showTailingLayout();
    void minimizeThroughTray();
    void restoreThroughTray();
    bool trayTakesWindow() const;

    // AlertReactions.cpp
    bool programMinimized() const;
    void restoreIfMinimized(bool minimized);
    void playFileChangeSound(bool minimized);
    void playSound(const QString& fileName);
    void startSoundBackendCheck();
    void playPendingSound();

    // DialogOpeners.cpp
    void showFileManager();

    // WindowLink.cpp
    void applyOpacity();

    QAudioOutput* audioOutput_ = nullptr;
    // Runs the media backend check once, off the window thread; the last sound asked for meanwhile waits
    // in pendingSound_ and plays when the backend can play.
    QThread* soundCheck_ = nullptr;
    QString pendingSound_;
    bool shownOnce_ = false;
    int switchDepth_ = 0;                // SetTailStatus runs (it waits and reads with events handled)
    TTailStatus pendingStatus_ = tsNone; // asked for meanwhile; the last request wins
    bool keepFieldText_ = false;         // a file was dropped while a switch ran: the stop leaves the field
    // What FormCreate made, freed by FormDestroy even if FManager or FReverseDNS point elsewhere meanwhile.
    TTailFileManager* ownManager_ = nullptr;
    TReverseDNS* ownResolver_ = nullptr;
    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
    std::unique_ptr<TTailPass> pass_;
};

// The main window; set before its creation handler runs (MainWindowLayout.cpp, as the next).
extern TFormTail* FormTail;
// The one global parameters object, made and freed by the main window.
extern TTailParam* TailParam;
// The global parameters; all off and empty while TailParam does not exist (TailPass.cpp).
const TailParamRec& TailParamValues();
