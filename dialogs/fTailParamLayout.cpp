// Widget layout of the configuration panel.
#include "dialogs/fTailParam.h"

#include "dialogs/DialogWidgets.h"
#include "dialogs/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
// The run of blanks reserves the room for the spin edit, so its length sets the width of that
// control. kSinceLead must remain the exact beginning of this caption, and the word "seconds" must
// stay in it, because placeSinceSpinOverBlanks measures both.
const QString kSinceCaption = QStringLiteral("and only after                    seconds of inactivity");
const QString kSinceLead = QStringLiteral("and only after ");
constexpr int kIndent = 20;

// Creates a widget whose object name matches its member, so that findChild can look it up. The
// extra arguments go to the constructor ahead of the parent: named<QCheckBox>("X", tab, text)
// becomes new QCheckBox(text, tab). It therefore suits only classes that take the parent last.
template <typename Widget, typename... Args> Widget* named(const char* name, QWidget* parent, Args&&... args)
{
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The icon is taken from the parent's style, so unlike with named() the parent must not be null.
QToolButton* speedButton(const char* name, const QString& hint, QStyle::StandardPixmap glyph, QWidget* parent)
{
    auto* button = named<QToolButton>(name, parent);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

// label, edit and the flat button right of the edit, in one row
QHBoxLayout* editRow(QLabel* label, QLineEdit* edit, QToolButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    // The stretch of 1 gives the edit all the spare width, while label and button keep their own.
    // The row has no parent yet; the caller's addLayout takes it over.
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

QHBoxLayout* indented(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addSpacing(kIndent);
    row->addWidget(widget);
    // The stretch takes up the rest of the row, so the widget stays next to its indent instead of
    // being spread over the full width.
    row->addStretch();
    return row;
}

} // namespace

// Runs first in the constructor and sets the widget pointers, which hold nothing usable before.
// Both tabs must be built ahead of the connections at the end, since those use buttons and boxes
// created inside the tabs.
void TFormParam::buildLayout()
{
    setObjectName(QStringLiteral("FormParam"));
    setWindowTitle(QStringLiteral("LUPEX - Configuration panel"));
    setModal(true);
    setFont(designWindowFont());
    // The size is fixed, so longer captions or additional rows do not enlarge the window; they
    // have to fit into the space there is.
    setFixedSize(450, 492);
    centreOnScreenWhenShown(this);

    PageControl1 = named<QTabWidget>("PageControl1", this);
    TabSheet2 = buildGeneralTab();
    TabSheet1 = buildAlertsTab();
    // The tabs were built without a parent and addTab hands them to the tab widget, which then
    // owns them. TabSheet2 is added first and so has index 0, TabSheet1 has index 1.
    PageControl1->addTab(TabSheet2, style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                         QStringLiteral("General"));
    PageControl1->addTab(TabSheet1, style()->standardIcon(QStyle::SP_MessageBoxWarning),
                         QStringLiteral("Alerts"));

    BitBtnOk = named<QPushButton>("BitBtnOk", this, QStringLiteral("OK"));
    BitBtnOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Enter presses OK. The other push buttons give up autoDefault, which a button in a dialog has
    // by default, because they would otherwise become the default button while they have the
    // focus.
    BitBtnOk->setDefault(true);
    RzBitBtnInfo = named<QPushButton>("RzBitBtnInfo", this, QStringLiteral("Information"));
    RzBitBtnInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    RzBitBtnInfo->setAutoDefault(false);
    BitBtnCancel = named<QPushButton>("BitBtnCancel", this, QStringLiteral("Cancel"));
    BitBtnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BitBtnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(RzBitBtnInfo);
    buttons->addStretch();
    buttons->addWidget(BitBtnCancel);
    auto* form = new QVBoxLayout(this);
    form->addWidget(PageControl1, 1);
    form->addLayout(buttons);

    // OK goes through accept() and Cancel through reject(); both lead to done(), so the thread
    // question is asked on either way out.
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormParam::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtnInfo, &QPushButton::clicked, this, &TFormParam::RzBitBtnInfoClick);
    connect(RzBitBtnFont, &QPushButton::clicked, this, &TFormParam::RzBitBtnFontClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormParam::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormParam::SpeedButton2Click);
    connect(SpeedButtonTestMAIL, &QToolButton::clicked, this, &TFormParam::SpeedButtonTestMAILClick);
    // toggled, unlike clicked, also fires when code changes the box. FormShow relies on this to
    // get the path label filled, and untickShellSendTo has to block signals because of it.
    connect(CheckBox_ShellSendTo, &QCheckBox::toggled, this, &TFormParam::CheckBox_ShellSendToClick);
    fitCaptionFontsWhenShown(this);
}

// Creates the controls first and then arranges them in rows. The tab has no parent until
// buildLayout adds it to PageControl1, and its controls stay empty or at their starting values
// until FormCreate and FormShow fill them.
QWidget* TFormParam::buildGeneralTab()
{
    auto* tab = named<QWidget>("TabSheet2", nullptr);
    CheckBoxUseTHREAD = named<QCheckBox>("CheckBoxUseTHREAD", tab,
                                         QStringLiteral("Use a separate THREAD to tail the file :"));
    // Left empty here; FormCreate adds the priority names. The list cannot be typed into, so the
    // index is all that copyControlsToParam needs to read.
    ComboBoxThreadPriority = named<QComboBox>("ComboBoxThreadPriority", tab);
    ComboBoxThreadPriority->setEditable(false);
    CheckBoxAlwaysOnTop = named<QCheckBox>("CheckBoxAlwaysOnTop", tab,
                                           QStringLiteral("Application is started \"Always on top\""));
    CheckBoxMinimizeToTray =
        named<QCheckBox>("CheckBoxMinimizeToTray", tab, QStringLiteral("If minimized, do it to traybar"));
    CheckBoxUseAlphaBlend = named<QCheckBox>("CheckBoxUseAlphaBlend", tab,
                                             QStringLiteral("Use alpha blend (Windows 2000/XP only)"));
    RzSpinEditAlphaBlendValue = named<TRzSpinEdit>("RzSpinEditAlphaBlendValue", tab, 50, 255, 1, 240);
    // Goes with the interpretText() call in copyControlsToParam, which takes over a number still
    // being typed when OK is pressed.
    RzSpinEditAlphaBlendValue->SetClampTypedText(true);
    CheckBoxShowRemLineInfo = named<QCheckBox>(
        "CheckBoxShowRemLineInfo", tab, QStringLiteral("Show removed lines info when filtering is active"));
    CheckBoxAlwaysScroll = named<QCheckBox>(
        "CheckBoxAlwaysScroll", tab, QStringLiteral("ALWAYS scroll to end of file when new lines appear"));
    CheckBoxExpandTreeview =
        named<QCheckBox>("CheckBoxExpandTreeview", tab, QStringLiteral("Auto-expand treeview"));
    RzBitBtnFont = named<QPushButton>("RzBitBtnFont", tab, QStringLiteral("Manager treeview font"));
    RzBitBtnFont->setAutoDefault(false);
    // Starts without text. FormShow writes the stored font family into it and OK reads it back
    // from there, so the label is the working copy of that setting and not mere decoration.
    LabelPathComboFont = named<QLabel>("LabelPathComboFont", tab);
    CheckBox_ShellSendTo =
        named<QCheckBox>("CheckBox_ShellSendTo", tab, QStringLiteral("Add LUPEX to Shell \"Send to\" menu"));
    LabelPathShortCut = named<QLabel>("LabelPathShortCut", tab);
    // Lets the user mark and copy the path of the desktop entry.
    LabelPathShortCut->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* threadRow = new QHBoxLayout;
    threadRow->addWidget(CheckBoxUseTHREAD);
    threadRow->addStretch();
    threadRow->addWidget(ComboBoxThreadPriority);
    auto* trayRow = new QHBoxLayout;
    trayRow->setSpacing(2);
    trayRow->addWidget(CheckBoxMinimizeToTray);
    trayRow->addStretch();
    trayRow->addWidget(CheckBoxUseAlphaBlend);
    trayRow->addWidget(RzSpinEditAlphaBlendValue);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(RzBitBtnFont);
    // The label gets the rest of the row, which leaves room for a long family name.
    fontRow->addWidget(LabelPathComboFont, 1);

    auto* column = new QVBoxLayout(tab);
    column->addLayout(threadRow);
    column->addWidget(CheckBoxAlwaysOnTop);
    column->addLayout(trayRow);
    column->addWidget(CheckBoxShowRemLineInfo);
    column->addWidget(CheckBoxAlwaysScroll);
    column->addWidget(CheckBoxExpandTreeview);
    column->addLayout(fontRow);
    column->addSpacing(6);
    column->addWidget(buildSmtpGroup());
    column->addSpacing(6);
    column->addWidget(CheckBox_ShellSendTo);
    column->addWidget(LabelPathShortCut);
    // Collects the spare height at the bottom, so the rows above stay together at the top.
    column->addStretch();
    return tab;
}

// Heading and panel are created without a parent and joined by makeHeadedGroup into the one widget
// that is returned; the caller's layout then gives that widget its place in the tab.
QWidget* TFormParam::buildSmtpGroup()
{
    RzLabel2 = makeHeadingBand(QStringLiteral("RzLabel2"), QStringLiteral("  SMTP Settings"), kNavy, nullptr);
    Panel5 = makeLoweredPanel(QStringLiteral("Panel5"), 1, nullptr);
    Label2 = named<QLabel>("Label2", Panel5, QStringLiteral("SMTP Server :"));
    Edit_SMTPServer = named<QLineEdit>("Edit_SMTPServer", Panel5);
    Label3 = named<QLabel>("Label3", Panel5, QStringLiteral("Login :"));
    Edit_SMTPLogin = named<QLineEdit>("Edit_SMTPLogin", Panel5);
    Label4 = named<QLabel>("Label4", Panel5, QStringLiteral("Password :"));
    Edit_SMTPPassword = named<QLineEdit>("Edit_SMTPPassword", Panel5);
    // Masks the display only: text() still returns the password as typed, which both the test
    // e-mail and the copy to Rec depend on.
    Edit_SMTPPassword->setEchoMode(QLineEdit::Password);
    Label5 = named<QLabel>("Label5", Panel5, QStringLiteral("From :"));
    Edit_SMTPFrom = named<QLineEdit>("Edit_SMTPFrom", Panel5);

    auto* grid = new QGridLayout(Panel5);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{Label2, Edit_SMTPServer},
                                                   {Label3, Edit_SMTPLogin},
                                                   {Label4, Edit_SMTPPassword},
                                                   {Label5, Edit_SMTPFrom}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        // The label uses the row before it is counted up and the edit shares it: Label2 and
        // Edit_SMTPServer are both in row 0, Label5 and Edit_SMTPFrom both in row 3. Counting up
        // in the label's call would put each edit one row too low.
        grid->addWidget(edit, row++, 1);
    }
    return makeHeadedGroup(RzLabel2, Panel5);
}

QWidget* TFormParam::buildAlertsTab()
{
    auto* tab = named<QWidget>("TabSheet1", nullptr);
    auto* column = new QVBoxLayout(tab);
    column->addWidget(buildStandardAlertsGroup());
    column->addSpacing(8);
    column->addWidget(buildFileChangeAlertsGroup());
    column->addStretch();
    return tab;
}

// The test button sits beside the alert address because that address is the recipient of the test
// e-mail; server, login, password and sender come from the General tab. The test does not depend
// on the tick of CheckBoxSendAlertEMAIL.
QWidget* TFormParam::buildStandardAlertsGroup()
{
    RzLabel4 =
        makeHeadingBand(QStringLiteral("RzLabel4"), QStringLiteral("  STANDARD Alerts"), kGreen, nullptr);
    Panel1 = makeLoweredPanel(QStringLiteral("Panel1"), 1, nullptr);
    CheckBoxAlertBTF = named<QCheckBox>("CheckBoxAlertBTF", Panel1,
                                        QStringLiteral("Bring Lupex to front when STANDARD Alert occurs"));
    CheckBoxPlayAlertSound = named<QCheckBox>("CheckBoxPlayAlertSound", Panel1,
                                              QStringLiteral("Play sound when STANDARD Alert occurs :"));
    LabelAlertSoundFile = named<QLabel>("LabelAlertSoundFile", Panel1, QStringLiteral("Alert sound file :"));
    EditAlertSoundFile = named<QLineEdit>("EditAlertSoundFile", Panel1);
    SpeedButton1 = speedButton("SpeedButton1", QStringLiteral("Browse"), QStyle::SP_DirOpenIcon, Panel1);
    CheckBoxSendAlertEMAIL = named<QCheckBox>("CheckBoxSendAlertEMAIL", Panel1,
                                              QStringLiteral("Send an eMail when STANDARD Alert occurs :"));
    Label1 = named<QLabel>("Label1", Panel1, QStringLiteral("Alert eMAIL :"));
    EditAlerteMAIL = named<QLineEdit>("EditAlerteMAIL", Panel1);
    SpeedButtonTestMAIL =
        speedButton("SpeedButtonTestMAIL", QStringLiteral("Test the eMAIL"), QStyle::SP_CommandLink, Panel1);

    auto* column = new QVBoxLayout(Panel1);
    column->addWidget(CheckBoxAlertBTF);
    column->addWidget(CheckBoxPlayAlertSound);
    column->addLayout(editRow(LabelAlertSoundFile, EditAlertSoundFile, SpeedButton1));
    column->addWidget(CheckBoxSendAlertEMAIL);
    column->addLayout(editRow(Label1, EditAlerteMAIL, SpeedButtonTestMAIL));

    return makeHeadedGroup(RzLabel4, Panel1);
}

QWidget* TFormParam::buildFileChangeAlertsGroup()
{
    RzLabel1 =
        makeHeadingBand(QStringLiteral("RzLabel1"), QStringLiteral("  FILECHANGE Alerts"), kGreen, nullptr);
    Panel4 = makeLoweredPanel(QStringLiteral("Panel4"), 1, nullptr);
    CheckBoxFileChangeBTF =
        named<QCheckBox>("CheckBoxFileChangeBTF", Panel4,
                         QStringLiteral("Bring Lupex to front when FILE CHANGE Alert occurs"));
    CheckBoxPlayFileChangeSound = named<QCheckBox>(
        "CheckBoxPlayFileChangeSound", Panel4, QStringLiteral("Play sound when FILE CHANGE Alert occurs :"));
    CheckBoxPlayFileChangeSoundOnlyIfSince =
        named<QCheckBox>("CheckBoxPlayFileChangeSoundOnlyIfSince", Panel4, kSinceCaption);
    // A child of the check box, not of Panel4, and in no layout: its position is relative to the
    // box and it moves along with it. Only placeSinceSpinOverBlanks gives it a geometry.
    RzSpinEditSince =
        named<TRzSpinEdit>("RzSpinEditSince", CheckBoxPlayFileChangeSoundOnlyIfSince, 1, 999, 1, 1);
    RzSpinEditSince->SetAllowKeyEdit(false);
    RzSpinEditSince->SetClampTypedText(true);
    // A check box may be lower than a spin edit. Without this minimum the spin edit would be
    // squeezed to the height of the box.
    CheckBoxPlayFileChangeSoundOnlyIfSince->setMinimumHeight(RzSpinEditSince->sizeHint().height());
    // The box gets its size from the layout later on, so the spin edit is placed from eventFilter
    // and not here.
    CheckBoxPlayFileChangeSoundOnlyIfSince->installEventFilter(this);
    CheckBoxPlayFileChangeSoundOnlyIfMinimized =
        named<QCheckBox>("CheckBoxPlayFileChangeSoundOnlyIfMinimized", Panel4,
                         QStringLiteral("and only if Lupex is minimized"));
    Label6 = named<QLabel>("Label6", Panel4, QStringLiteral("Alert sound file :"));
    EditFileChangeSoundFile = named<QLineEdit>("EditFileChangeSoundFile", Panel4);
    SpeedButton2 = speedButton("SpeedButton2", QStringLiteral("Browse"), QStyle::SP_DirOpenIcon, Panel4);

    auto* column = new QVBoxLayout(Panel4);
    column->addWidget(CheckBoxFileChangeBTF);
    column->addWidget(CheckBoxPlayFileChangeSound);
    column->addLayout(indented(CheckBoxPlayFileChangeSoundOnlyIfSince));
    column->addLayout(indented(CheckBoxPlayFileChangeSoundOnlyIfMinimized));
    column->addLayout(editRow(Label6, EditFileChangeSoundFile, SpeedButton2));

    return makeHeadedGroup(RzLabel1, Panel4);
}

// The spin edit sits over the run of blanks in its check box's caption, so the sentence reads around it.
void TFormParam::placeSinceSpinOverBlanks()
{
    QCheckBox* box = CheckBoxPlayFileChangeSoundOnlyIfSince;
    // The caption is drawn in the box's own font, so the blanks must be measured with that font.
    const QFontMetrics metrics(box->font());
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    // The style tells where the caption begins, to the right of the tick mark; that distance
    // differs from style to style and cannot be a constant.
    const int textStart = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
    // from the second blank after "after" to the blank before "seconds"
    const int left = metrics.horizontalAdvance(kSinceLead);
    // Measures the caption up to, but not including, the last blank before "seconds", which stays
    // visible as a gap. Suppose the caption starts at 20, the lead is 80 wide and this part 150:
    // the spin edit then begins at 100 and is 70 wide.
    const int right = metrics.horizontalAdvance(kSinceCaption.left(kSinceCaption.indexOf(u"seconds") - 1));
    // Never higher than the box, as a child is cut off at its parent's edge. What is left is
    // halved to centre it: a height of 20 in a box of 24 gives a top of 2.
    const int height = qMin(RzSpinEditSince->sizeHint().height(), box->height());
    RzSpinEditSince->setGeometry(textStart + left, (box->height() - height) / 2, right - left, height);
}

bool TFormParam::eventFilter(QObject* watched, QEvent* event)
{
    // The position depends on the size of the box, so it is worked out anew on each resize and
    // show. Placing the spin edit does not resize the box, so this does not set itself off again.
    // The event is not swallowed here; the base class decides, and the box still handles its own
    // resize.
    if (watched == CheckBoxPlayFileChangeSoundOnlyIfSince &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeSinceSpinOverBlanks();
    return QDialog::eventFilter(watched, event);
}
