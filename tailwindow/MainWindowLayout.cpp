// The main window's controls: places, texts, hints, design values, anchoring and event bindings.
#include "tailwindow/fTail.h"

#include "dialogs/Anchors.h"
#include "dialogs/PasteGuard.h"
#include "dialogs/SpinEdit.h"
#include "tailwindow/TailPass.h"
#include "tailwindow/TrayIcon.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/WindowImages.h"

#include <QActionGroup>
#include <QAudioOutput>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QUrl>

// Set by the constructor and cleared by the destructor, so it is null while no main window exists.
TFormTail* FormTail = nullptr;
TTailParam* TailParam = nullptr;

namespace {

constexpr int kEditHeight = 21;   // single-line edits, combo boxes and spin edits
constexpr int kButtonHeight = 25; // buttons with a caption
const QColor kNavy(0, 0, 128);

// Gives back the widget under its own type, so that creating, placing and storing a control fit in
// one expression. The coordinates count from the widget's parent.
template <class W> W* placed(W* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
    return widget;
}

void setHint(QWidget* widget, const QString& hint)
{
    widget->setToolTip(hint);
}

void setHandCursor(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        w->setCursor(Qt::PointingHandCursor);
}

QCheckBox* checkBox(const QString& caption, QWidget* parent, int left, int top, int width, int height)
{
    return placed(new QCheckBox(caption, parent), left, top, width, height);
}

// A 16 x 16 picture that starts hidden. The explicit hide matters: a child hidden this way stays
// hidden when its parent is shown, until code shows it.
QLabel* imageLabel(const QPixmap& image, QWidget* parent, int left, int top)
{
    auto* label = placed(new QLabel(parent), left, top, 16, 16);
    label->setPixmap(image);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->hide();
    return label;
}

// Starts hidden as well, because the Start and Stop buttons made with it lie on the same spot.
QPushButton* captionButton(const QString& caption, const QPixmap& image, QWidget* parent, int left, int top,
                           int width)
{
    auto* button = placed(new QPushButton(QIcon(image), caption, parent), left, top, width, kButtonHeight);
    button->hide();
    return button;
}

// Changes one role in a copy of the widget's palette, so its other colours stay. Labels draw their
// text in WindowText.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QAction* menuItem(QMenu* menu, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    return action;
}

} // namespace

TFormTail::TFormTail(QWidget* parent) : QWidget(parent)
{
    FormTail = this;
    registerMainWindowLink(this);
    setWindowTitle(QStringLiteral("LUPEX"));
    setFont(designWindowFont());
    resize(kDesignClientWidth, kDesignClientHeight);
    setMinimumSize(kMinOuterWidth - kDesignFrameWidth, kMinOuterHeight - kDesignFrameHeight);

    createFilePanel();
    createReadSettings();
    createRightControls();
    createTextPanel();
    createStatusBar();
    createComponents();
    anchorControls();
    fitCaptionFonts(this);
    bindEvents();
    FormCreate();
}

TFormTail::~TFormTail()
{
    WaitForTailPass();
    if (soundCheck_)
        soundCheck_->wait();
    FormDestroy();
    if (mainWindowLink() == this)
        registerMainWindowLink(nullptr);
    if (FormTail == this)
        FormTail = nullptr;
}

void TFormTail::createFilePanel()
{
    RzPanel1 = placed(new QFrame(this), 3, 3, 521, 83);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    RzPanel1->setAutoFillBackground(true);
    RzPanel1->setProperty("tag", 1); // takes the panel colour at start-up

    Label1 = placed(new TClickLabel(QStringLiteral("File :"), RzPanel1), 6, 8, 25, 13);
    SpeedButtonBrowse = placed(new TSpeedButton(windowimages::Browse(), RzPanel1), 31, 5, 23, 22);
    setHint(SpeedButtonBrowse, QStringLiteral("Browse"));
    SpeedButtonAddManager = placed(new TSpeedButton(windowimages::AddToManager(), RzPanel1), 54, 5, 23, 22);
    setHint(SpeedButtonAddManager, QStringLiteral("Add to File Manager"));
    RzPanelEditFN = placed(new TPaintPanel(RzPanel1), 80, 5, 342, 21);
    EditComboBox = placed(new QLineEdit(RzPanel1), 80, 5, 342, 21);
    RzBitBtnOpenTree = placed(new QToolButton(RzPanel1), 421, 4, 25, 23);
    RzBitBtnOpenTree->setText(QStringLiteral("Down"));
    RzBitBtnOpenTree->setIcon(QIcon(windowimages::OpenTree()));
    RzBitBtnOpenTree->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setHint(RzBitBtnOpenTree, QStringLiteral("Open the file manager tree"));

    CheckBoxFilter = checkBox(QString(14, u' '), RzPanel1, 26, 35, 15, 17);
    setHint(CheckBoxFilter, QStringLiteral("Enable line filtering"));
    RzLabelFilter = placed(new THoverLabel(QStringLiteral("Filter:"), RzPanel1), 41, 34, 37, 18);
    RzComboBoxFilter = placed(new TSortedComboBox(RzPanel1), 80, 33, 149, kEditHeight);
    RzSpinEditFilterHistory = placed(new TRzSpinEdit(0, 99, 1, 0, RzPanel1), 231, 33, 45, kEditHeight);
    setHint(RzSpinEditFilterHistory, QStringLiteral("Nb of lines displayed before a filtered line"));

    ImageAlarm = imageLabel(windowimages::Alarm(), RzPanel1, 6, 57);
    CheckBoxAlert = checkBox(QStringLiteral("Alert:"), RzPanel1, 26, 57, 49, 17);
    setHint(CheckBoxAlert, QStringLiteral("Enable text alert (if blank, alert is done when file change)"));
    RzComboBoxAlarm = placed(new TSortedComboBox(RzPanel1), 80, 55, 196, kEditHeight);

    setHandCursor({SpeedButtonBrowse, SpeedButtonAddManager, RzBitBtnOpenTree, CheckBoxFilter, RzLabelFilter,
                   RzComboBoxFilter, CheckBoxAlert, RzComboBoxAlarm});
}

void TFormTail::createReadSettings()
{
    PanelCB = placed(new QWidget(RzPanel1), 285, 3, 235, 78);
    PanelCB->hide();

    Label2 = placed(new QLabel(QStringLiteral("Read buf:"), PanelCB), 2, 34, 60, 13);
    RzSpinEditBuf = placed(new TRzSpinEdit(1000, 500000, 5000, 50000, PanelCB), 81, 30, 72, kEditHeight);
    CheckBoxAutoOffset = checkBox(QStringLiteral("Auto Offset:"), PanelCB, 1, 54, 76, 17);
    setHint(CheckBoxAutoOffset, QStringLiteral("Offset back when the file ends with blank lines"));
    RzSpinEditOffset = placed(new TRzSpinEdit(0, 999999, 1024, 0, PanelCB), 81, 52, 72, kEditHeight);

    CheckBoxReverseDNS = checkBox(QStringLiteral("R. DNS"), PanelCB, 167, 3, 60, 17);
    setHint(CheckBoxReverseDNS, QStringLiteral("Reverse DNS IP address "));
    CheckBoxCompactSpace = checkBox(QStringLiteral("Kill space"), PanelCB, 167, 20, 68, 17);
    setHint(CheckBoxCompactSpace, QStringLiteral("Remove extra space in each line"));
    CheckBoxWrap = checkBox(QStringLiteral("Wrap"), PanelCB, 167, 37, 66, 17);
    CheckBoxTabs = checkBox(QString(), PanelCB, 167, 57, 65, 17);
    setHint(CheckBoxTabs, QStringLiteral("Check to expand TABS"));
    RzSpinEditTab = placed(new TRzSpinEdit(5, 200, 1, 75, PanelCB), 186, 55, 47, kEditHeight);
    RzSpinEditTab->SetAllowKeyEdit(false);

    setHandCursor({CheckBoxAutoOffset, CheckBoxReverseDNS, CheckBoxCompactSpace, CheckBoxWrap, CheckBoxTabs});
}

void TFormTail::createRightControls()
{
    RzBitBtnStart = captionButton(QStringLiteral("Start"), windowimages::Start(), this, 527, 3, 97);
    // Starting from the button's present font keeps its family and size and changes the weight
    // alone.
    QFont bold = RzBitBtnStart->font();
    bold.setBold(true);
    RzBitBtnStart->setFont(bold);
    // Same place and size as the Start button, so one of the two is to be shown at a time.
    RzBitBtnStop = captionButton(QStringLiteral("Stop"), windowimages::Stop(), this, 527, 3, 97);
    CheckBox_Top = checkBox(QStringLiteral("Always on top"), this, 531, 33, 92, 17);

    SpeedButtonNotePad = placed(new TSpeedButton(windowimages::NotePad(), this), 528, 55, 23, 23);
    setHint(SpeedButtonNotePad, QStringLiteral("Open file in NotePad / Shell"));
    SpeedButtonPrint = placed(new TSpeedButton(windowimages::Print(), this), 552, 55, 23, 23);
    setHint(SpeedButtonPrint, QStringLiteral("Print current text"));
    SpeedButtonManager = placed(new TSpeedButton(windowimages::Manager(), this), 581, 55, 22, 23);
    setHint(SpeedButtonManager, QStringLiteral("Open LUPEX File manager"));
    SpeedButtonControlPanel = placed(new TSpeedButton(windowimages::ControlPanel(), this), 604, 55, 22, 23);
    setHint(SpeedButtonControlPanel, QStringLiteral("Configure LUPEX parameters"));

    setHandCursor({RzBitBtnStart, RzBitBtnStop, CheckBox_Top, SpeedButtonNotePad, SpeedButtonPrint,
                   SpeedButtonManager, SpeedButtonControlPanel});
}

void TFormTail::createTextPanel()
{
    RzPanel2 = placed(new QWidget(this), 1, 88, 628, 303);

    LabelFn = placed(new QLabel(QStringLiteral("Please choose a file to tail and press Start !"), RzPanel2),
                     0, 0, 628, 13);
    LabelFn->setTextFormat(Qt::PlainText);
    LabelFn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = LabelFn->font();
    bold.setBold(true);
    LabelFn->setFont(bold);

    SpeedButtonClear = placed(new TSpeedButton(windowimages::Clear(), RzPanel2), 607, 1, 18, 12);
    SpeedButtonClear->setIconSize(QSize(10, 10));
    SpeedButtonClear->setAutoFillBackground(true); // opaque over the file name
    setHint(SpeedButtonClear,
            QStringLiteral("Left click : Clear the window - Right click : restore full view"));
    setHandCursor({SpeedButtonClear});

    MemoTail = placed(new TTailMemo(RzPanel2), 0, 13, 628, 290);
    MemoTail->setFont(QFont(QStringLiteral("Courier New"), 8));

    RichEditPrint = new TRichEdit(RzPanel2);
    RichEditPrint->setPlainText(QStringLiteral("RichEditPrint"));
    RichEditPrint->hide();

    RzPanel3 = placed(new QWidget(RzPanel2), 610, 285, 16, 16);
    ImageBottom = imageLabel(windowimages::TextBottom(), RzPanel3, 0, 0);
    ImageMiddle = imageLabel(windowimages::TextMiddle(), RzPanel3, 0, 0);
}

void TFormTail::createStatusBar()
{
    auto* bar = new TStatusBar(this);
    RzStatusBar1 = placed(bar, 0, 391, kDesignClientWidth, 19);
    using Width = TStatusPane::Width;
    auto pane = [this, bar](Width width, const QString& hint) {
        TStatusPane* p = bar->AddPane(width);
        if (!hint.isEmpty())
            setHint(p, hint);
        return p;
    };
    RzStatusPanesSTATE = pane(Width::Fixed, QStringLiteral("Click to reset Refresh rate"));
    RzStatusPanesSTATE->setFixedWidth(105);
    RzStatusPaneTime = pane(Width::FitsText, QStringLiteral("Display the time (sec and milisec) needed to "
                                                            "read/analyze/display the file"));
    RzStatusPaneFile = pane(Width::FitsText, QString());
    setTextColor(RzStatusPaneFile, kNavy);
    RzStatusPaneINFO = pane(Width::FitsText, QString());
    RzStatusPaneRDNS = pane(Width::Rest, QStringLiteral("Status of the Reverse DNS thread. Click to refresh "
                                                        "unknown address."));
    setTextColor(RzStatusPaneRDNS, kNavy);
    setHandCursor({RzStatusPanesSTATE, RzStatusPaneRDNS});
}

void TFormTail::createComponents()
{
    Timer1 = new QTimer(this);
    // The interval is set but the timer is not started here.
    Timer1->setInterval(1000);

    ImageList1 = windowimages::TrayImages();
    // first() needs a list with at least one image; the tray icon gets the same list.
    setWindowIcon(ImageList1.first());
    // Has to run before the tray icon is given PopupMenu1, which this call creates.
    createTrayMenu();
    RzTrayIcon1 = new TTrayIcon(this);
    RzTrayIcon1->SetImages(ImageList1);
    RzTrayIcon1->SetPopupMenu(PopupMenu1);
    createActionMenu();
    createMemoMenu();
}

void TFormTail::createTrayMenu()
{
    PopupMenu1 = new QMenu(this);
    AboutLupex1 = menuItem(PopupMenu1, QStringLiteral("About Lupex"));
    N1 = PopupMenu1->addSeparator();
    Start1 = menuItem(PopupMenu1, QStringLiteral("Start"));
    ShowLupex1 = menuItem(PopupMenu1, QStringLiteral("Show Lupex"));
    Hide1 = menuItem(PopupMenu1, QStringLiteral("Hide Lupex"));
    N2 = PopupMenu1->addSeparator();
    QuitLupex1 = menuItem(PopupMenu1, QStringLiteral("Quit Lupex"));
}

void TFormTail::createActionMenu()
{
    ActionList1 = new QActionGroup(this);
    // A new action group is exclusive; this one serves as a plain list of independent actions.
    ActionList1->setExclusive(false);
    ActionOpenwithNotePad = ActionList1->addAction(QStringLiteral("Open with NotePad"));
    ActionOpenwithShell = ActionList1->addAction(QStringLiteral("Open with the Shell"));
    // The caption stays empty here because PopupMenuActionPopup writes it each time the menu is
    // about to open.
    ActionOpenwithUser = ActionList1->addAction(QString());

    PopupMenuAction = new QMenu(this);
    PopupMenuAction->addAction(ActionOpenwithNotePad);
    PopupMenuAction->addAction(ActionOpenwithShell);
    N3 = PopupMenuAction->addSeparator();
    PopupMenuAction->addAction(ActionOpenwithUser);
    // The menu items are the actions themselves.
    OpenwithNotePad1 = ActionOpenwithNotePad;
    Openwiththeshell1 = ActionOpenwithShell;
    OpenWithUser = ActionOpenwithUser;
    // With this policy a right click emits customContextMenuRequested, to which bindEvents ties
    // the opening of PopupMenuAction.
    SpeedButtonNotePad->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TFormTail::createMemoMenu()
{
    PopupMenuTAILMemo = new QMenu(this);
    // A QMenu does not show the tool tips of its actions unless told to, and the first item has
    // one.
    PopupMenuTAILMemo->setToolTipsVisible(true);
    ItemCompactLine = menuItem(PopupMenuTAILMemo, QStringLiteral("Kill line"));
    ItemCompactLine->setCheckable(true);
    ItemCompactLine->setToolTip(QStringLiteral("Remove blank line"));
    N5 = PopupMenuTAILMemo->addSeparator();
    TraceRT1 = menuItem(PopupMenuTAILMemo, QStringLiteral("Trace Route"));
    Ping1 = menuItem(PopupMenuTAILMemo, QStringLiteral("Ping"));
    OpenURL1 = menuItem(PopupMenuTAILMemo, QStringLiteral("Open URL"));
    Sendamail1 = menuItem(PopupMenuTAILMemo, QStringLiteral("Send a mail"));
    N4 = PopupMenuTAILMemo->addSeparator();
    Addtofilter1 = menuItem(PopupMenuTAILMemo, QStringLiteral("Add to filter"));
    Addtoalert1 = menuItem(PopupMenuTAILMemo, QStringLiteral("Add to alert"));
    MemoTail->SetPopupMenu(PopupMenuTAILMemo);
}

void TFormTail::anchorControls()
{
    auto anchorEach = [](std::initializer_list<QWidget*> controls, TAnchors anchors) {
        for (QWidget* control : controls)
            anchorControl(control, anchors);
    };
    anchorEach({RzPanel1, RzPanelEditFN, EditComboBox, RzComboBoxFilter, RzComboBoxAlarm},
               TAnchor::akStretch);
    anchorEach({RzBitBtnOpenTree, RzSpinEditFilterHistory, PanelCB}, TAnchor::akRightTop);
    anchorEach({RzBitBtnStart, RzBitBtnStop, CheckBox_Top, SpeedButtonNotePad, SpeedButtonPrint,
                SpeedButtonManager, SpeedButtonControlPanel},
               TAnchor::akRightTop);
    anchorEach({RzPanel2, MemoTail}, TAnchor::akAll);
    anchorEach({LabelFn}, TAnchor::akStretch);
    anchorEach({SpeedButtonClear}, TAnchor::akRightTop);
    anchorEach({RzPanel3}, TAnchor::akRightBottom);
    anchorEach({RzStatusBar1}, TAnchor::akBottomStretch);
}

void TFormTail::bindEvents()
{
    connect(Label1, &TClickLabel::doubleClicked, this, &TFormTail::Label1DblClick);
    connect(SpeedButtonBrowse, &QToolButton::clicked, this, &TFormTail::SpeedButtonBrowseClick);
    connect(SpeedButtonAddManager, &QToolButton::clicked, this, &TFormTail::SpeedButtonAddManagerClick);
    connect(RzPanelEditFN, &TPaintPanel::paint, this,
            [this](QPainter* canvas) { RzPanelEditFNPaint(*canvas); });
    connect(RzBitBtnOpenTree, &QToolButton::clicked, this, &TFormTail::RzRapidFireButton1Click);
    // Check boxes run their handler also when code sets them.
    connect(CheckBoxFilter, &QCheckBox::toggled, this, &TFormTail::CheckBoxFilterClick);
    connect(RzLabelFilter, &TClickLabel::mouseReleased, this, &TFormTail::RzLabelFilterMouseUp);
    connect(RzComboBoxFilter, &QComboBox::editTextChanged, this, &TFormTail::RzComboBoxFilterChange);
    connect(CheckBoxAlert, &QCheckBox::toggled, this, &TFormTail::CheckBoxAlertClick);
    connect(RzComboBoxAlarm, &QComboBox::editTextChanged, this, &TFormTail::RzComboBoxAlarmChange);
    connect(CheckBoxReverseDNS, &QCheckBox::toggled, this, &TFormTail::CheckBoxReverseDNSClick);
    connect(CheckBoxWrap, &QCheckBox::toggled, this, &TFormTail::CheckBoxWrapClick);
    connect(CheckBox_Top, &QCheckBox::toggled, this, &TFormTail::CheckBox_TopClick);

    connect(RzBitBtnStart, &QPushButton::clicked, this, &TFormTail::RzBitBtnStartClick);
    connect(RzBitBtnStop, &QPushButton::clicked, this, &TFormTail::RzBitBtnStopClick);
    connect(SpeedButtonNotePad, &QToolButton::clicked, this, &TFormTail::SpeedButtonNotePadClick);
    connect(SpeedButtonNotePad, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuAction->popup(SpeedButtonNotePad->mapToGlobal(pos)); });
    connect(SpeedButtonPrint, &QToolButton::clicked, this, &TFormTail::SpeedButtonPrintClick);
    connect(SpeedButtonManager, &QToolButton::clicked, this, &TFormTail::SpeedButtonManagerClick);
    connect(SpeedButtonControlPanel, &QToolButton::clicked, this, &TFormTail::SpeedButtonControlPanelClick);
    connect(SpeedButtonClear, &QToolButton::clicked, this, &TFormTail::SpeedButtonClearClick);
    connect(SpeedButtonClear, &TSpeedButton::mouseReleased, this, &TFormTail::SpeedButtonClearMouseUp);

    connect(MemoTail, &TTailMemo::mousePressed, this, &TFormTail::MemoTailMouseDown);
    connect(MemoTail, &TTailMemo::mouseReleased, this, &TFormTail::MemoTailMouseUp);
    connect(MemoTail, &TTailMemo::wheelUp, this, [this](bool* handled) { MemoTailMouseWheelUp(*handled); });
    connect(MemoTail, &TTailMemo::contextPopup, this,
            [this](const QPoint& pos, bool* handled) { MemoTailContextPopup(pos, *handled); });
    connect(RzStatusPanesSTATE, &TClickLabel::clicked, this, &TFormTail::RzStatusPanesSTATEClick);
    connect(RzStatusPaneRDNS, &TClickLabel::clicked, this, &TFormTail::RzStatusPaneRDNSClick);
    connect(Timer1, &QTimer::timeout, this, &TFormTail::Timer1Timer);

    connect(AboutLupex1, &QAction::triggered, this, &TFormTail::AboutLupex1Click);
    connect(Start1, &QAction::triggered, this, &TFormTail::Start1Click);
    connect(ShowLupex1, &QAction::triggered, this, &TFormTail::ShowLupex1Click);
    connect(Hide1, &QAction::triggered, this, &TFormTail::Hide1Click);
    connect(QuitLupex1, &QAction::triggered, this, &TFormTail::QuitLupex1Click);
    connect(RzTrayIcon1, &TTrayIcon::doubleClicked, this, &TFormTail::ShowLupex1Click);

    connect(ActionOpenwithNotePad, &QAction::triggered, this, &TFormTail::SpeedButtonNotePadClick);
    connect(ActionOpenwithShell, &QAction::triggered, this, &TFormTail::SpeedButtonShellClick);
    connect(ActionOpenwithUser, &QAction::triggered, this, &TFormTail::ActionOpenwithUserExecute);
    connect(PopupMenuAction, &QMenu::aboutToShow, this, &TFormTail::PopupMenuActionPopup);

    // The check item toggles its mark before its handler runs; code that sets the mark runs nothing.
    connect(ItemCompactLine, &QAction::triggered, this, &TFormTail::ItemCompactLineClick);
    connect(TraceRT1, &QAction::triggered, this, &TFormTail::TraceRT1Click);
    connect(Ping1, &QAction::triggered, this, &TFormTail::Ping1Click);
    connect(OpenURL1, &QAction::triggered, this, &TFormTail::OpenURL1Click);
    connect(Sendamail1, &QAction::triggered, this, &TFormTail::Sendamail1Click);
    connect(Addtofilter1, &QAction::triggered, this, &TFormTail::Addtofilter1Click);
    connect(Addtoalert1, &QAction::triggered, this, &TFormTail::Addtoalert1Click);
}

// Creates the player at the first call and returns the same one afterwards, so the multimedia
// objects cost nothing until they are needed. Both objects are children of the window and are
// deleted with it.
QMediaPlayer* TFormTail::mediaPlayer()
{
    if (!MediaPlayer1) {
        MediaPlayer1 = new QMediaPlayer(this);
        audioOutput_ = new QAudioOutput(this);
        // A Qt 6 media player has no audio output of its own and would play without sound.
        MediaPlayer1->setAudioOutput(audioOutput_);
    }
    return MediaPlayer1;
}

void TFormTail::showEvent(QShowEvent* event)
{
    const bool first = !shownOnce_;
    if (first) {
        shownOnce_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QWidget::showEvent(event);
    // "/minimized" right after the first show: a window manager may never activate a window that another
    // program started.
    if (first && FStartMinimized)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TFormTail::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses the focus; the second test lets
    // the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    // Minimised while the tray icon shows, the window leaves the taskbar for the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && trayTakesWindow())
        QTimer::singleShot(0, this, [this] {
            // The hiding is put off until the event has been processed, and the window may have
            // been restored by then, so the state is tested again. With the window as context, the
            // call is dropped if the window is destroyed first.
            if (isMinimized())
                hide();
        });
}

// FormClose runs while the window is still open; the event is then accepted, so a close request is
// not refused here.
void TFormTail::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFormTail::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt delivers no drop. Any kind of URL passes here; dropEvent sorts
    // out those that are no local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormTail::dropEvent(QDropEvent* event)
{
    // Web addresses and other remote URLs are left out, so WMDropFiles can receive fewer paths
    // than were dropped, or an empty list.
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    WMDropFiles(paths);
}
