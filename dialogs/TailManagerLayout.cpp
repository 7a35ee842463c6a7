// The controls of the file manager dialog, at their design places.
#include "dialogs/Anchors.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FontDialog.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/fTailManager.h"

#include "support/X95.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <array>

namespace {

// The size all window-level places refer to. The page control at 6, 7 with 465 by 390 therefore
// keeps 5 pixels to the right edge and 29 to the bottom.
constexpr QSize kClientSize(476, 426);
// The window may get 14 pixels narrower than designed, which takes the page control from 465 to
// 451, but not lower than designed.
constexpr QSize kMinimumClientSize(462, 426);
// Given to both pages by hand, because the tab widget has not laid them out when their children
// are anchored.
constexpr QSize kSheetSize(461, 367);
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

// The hints are shared by the settings of a listed file and the default settings, so a change here
// shows on both pages.
const QString kAutoTimerHint = QStringLiteral("Lengthen the read timer while the file does not change");
const QString kKillLineHint = QStringLiteral("Don't display blank lines");
const QString kKillSpaceHint = QStringLiteral("Replace multiple space by sinlge space");
const QString kWrapHint = QStringLiteral("Word wrap the text in the tail window");
const QString kNewLineHint = QStringLiteral("Tail only new lines");
const QString kKeepSizeHint = QStringLiteral("Keep LUPEX window size");
const QString kTabsHint = QStringLiteral("Tabulation caracters are expended according to the tabs value");
const QString kAutoOffsetHint = QStringLiteral("Offset back into the file when blank lines");
const QString kUserCmdHint = QStringLiteral("%s will be replaced with filename");
const QString kBrowseHint = QStringLiteral("Browse");

void setBold(QWidget* widget, bool bold)
{
    // Changes the weight alone and keeps family and size. Setting it explicitly, even to false,
    // also stops the widget from inheriting the weight of its parent.
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// A place with a zero width or height takes the widget's size hint in that direction.
template <class T> T* place(T* widget, const char* name, QRect at, TAnchors how = TAnchor::akLeftTop)
{
    widget->setObjectName(QLatin1String(name));
    setBold(widget, false); // group boxes have bold captions only
    // Asked for after the weight is set, so the hint matches the font the widget keeps.
    const QSize hint = widget->sizeHint();
    // Each direction is filled separately: {6, 44, 0, 0} takes both from the hint, while {5, 96,
    // 58, 0} keeps its width of 58 and takes the height alone.
    if (at.width() <= 0)
        at.setWidth(hint.width());
    if (at.height() <= 0)
        at.setHeight(hint.height());
    // The geometry must be set before anchoring, since anchorControl takes the distances from the
    // control's current place and the parent's current size.
    widget->setGeometry(at);
    anchorControl(widget, how);
    return widget;
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QRect at,
                 TAnchors how = TAnchor::akLeftTop)
{
    return place(new QLabel(text, parent), name, at, how);
}

// Sized by its bold text.
QLabel* addBoldLabel(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    // Not done through place, which would clear the bold weight before measuring and make the
    // label too narrow for its text.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    setBold(label, true);
    label->setGeometry(QRect(at, label->sizeHint()));
    anchorControl(label, TAnchor::akLeftTop);
    return label;
}

QCheckBox* addCheckBox(QWidget* parent, const char* name, const QString& text, const QString& hint, QRect at)
{
    auto* box = new QCheckBox(text, parent);
    place(box, name, at);
    box->setToolTip(hint);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

TRzSpinEdit* addSpin(QWidget* parent, const char* name, int minimum, int maximum, int increment, int value,
                     QRect at)
{
    auto* spin = new TRzSpinEdit(minimum, maximum, increment, value, parent);
    spin->SetAllowKeyEdit(false); // the value moves only by its buttons, keys and the wheel
    spin->setCursor(Qt::PointingHandCursor);
    return place(spin, name, at);
}

QLineEdit* addEdit(QWidget* parent, const char* name, const QString& hint, QRect at)
{
    // Keeps its left and right distances. An edit at 67 with a width of 375 in a panel of 448
    // leaves 6 pixels on the right; if the panel grows to 548, the edit becomes 475 wide.
    auto* edit = place(new QLineEdit(parent), name, at, TAnchor::akStretch);
    edit->setToolTip(hint);
    return edit;
}

QToolButton* addSpeedButton(QWidget* parent, const char* name, const QString& hint,
                            QStyle::StandardPixmap icon, QRect at, TAnchors how = TAnchor::akRightTop)
{
    // Anchored to the right by default, so the button stays beside an edit that stretches.
    auto* button = place(new QToolButton(parent), name, at, how);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* addBitBtn(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon,
                       QRect at, TAnchors how = TAnchor::akLeftTop)
{
    // Filled in before place is called, which would otherwise use the size hint. A place of {7,
    // 16, 57, 0} becomes 57 by 25.
    if (at.height() <= 0)
        at.setHeight(25);
    if (at.width() <= 0)
        at.setWidth(75);
    auto* button = place(new QPushButton(parent->style()->standardIcon(icon), text, parent), name, at, how);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a dialog are auto-default, so the one with the focus would answer Enter;
    // this leaves Enter to the default button.
    button->setAutoDefault(false);
    return button;
}

QComboBox* addCombo(QWidget* parent, const char* name, QRect at)
{
    auto* combo = place(new QComboBox(parent), name, at);
    combo->setCursor(Qt::PointingHandCursor);
    return combo;
}

QGroupBox* addGroup(QWidget* parent, const char* name, const QString& title, QRect at,
                    TAnchors how = TAnchor::akLeftTop)
{
    auto* group = place(new QGroupBox(title, parent), name, at, how);
    // Set after place, which clears it. Child widgets inherit the bold font from the group, and
    // place turns it off again for each of them.
    setBold(group, true);
    return group;
}

QFrame* addPanel(QWidget* parent, const char* name, QRect at, TAnchors how, bool sunken)
{
    auto* panel = place(new QFrame(parent), name, at, how);
    // The shape and the shadow are set together; NoFrame takes no room at the edges.
    panel->setFrameStyle(sunken ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    return panel;
}

// A title bar label: bold white text on a coloured band.
QLabel* addTitle(QWidget* parent, const char* name, const QString& text, const char* background, QRect at,
                 TAnchors how)
{
    auto* label = addLabel(parent, name, text, at, how);
    // The background is put into the style sheet as it stands, so it must be a colour that style
    // sheets understand, such as "navy" or "#008000".
    label->setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: %1; }").arg(QLatin1String(background)));
    // Again after place has cleared the weight; the height of the band is fixed by its caller, not
    // measured from the bold text.
    setBold(label, true);
    return label;
}

QAction* newAction(QObject* owner, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Carries the controls from the shared builder to the members of either page. The pointers do not
// own anything: the group box is the parent of the controls.
struct ReadSettings {
    QCheckBox* autoOffset;
    QCheckBox* autoTimer;
    TRzSpinEdit* buffer;
    TRzSpinEdit* refreshRate;
    QComboBox* readMethod;
};

// The read settings of either page. Names, in order: the two check boxes, the two spins, the combo box and
// the labels of the buffer, the timer, its unit and the sorting.
ReadSettings addReadSettings(QGroupBox* group, const std::array<const char*, 9>& names)
{
    // The names are taken by position, not in the order the controls are made: the combo box,
    // created last, uses names[4]. A list with fewer than nine names still compiles and leaves
    // null pointers at its end.
    ReadSettings read;
    read.autoOffset =
        addCheckBox(group, names[0], QStringLiteral("Auto offset"), kAutoOffsetHint, {7, 19, 79, 17});
    read.autoTimer =
        addCheckBox(group, names[1], QStringLiteral("Auto timer"), kAutoTimerHint, {105, 19, 72, 17});
    addLabel(group, names[5], QStringLiteral("Read buffer :"), {6, 44, 0, 0});
    // From 50000, nine steps down give 5000 and the tenth stops at the bound of 1000; the next
    // step up then gives 6000.
    read.buffer = addSpin(group, names[2], 1000, 1000000, 5000, 50000, {5, 60, 81, 21});
    addLabel(group, names[6], QStringLiteral("Read timer :"), {105, 44, 0, 0});
    // From 1 to 120 in steps of one, starting at 2; the "sec" label after it gives the unit.
    read.refreshRate = addSpin(group, names[3], 1, 120, 1, 2, {104, 60, 59, 21});
    addLabel(group, names[7], QStringLiteral("sec"), {164, 63, 0, 0});
    // Starts at 5 and ends at 63, one pixel before the combo box at 64, so its width is fixed
    // instead of taken from the text.
    addLabel(group, names[8], QStringLiteral("File sorting :"), {5, 96, 58, 0}); // up to the combo box
    read.readMethod = addCombo(group, names[4], {64, 92, 115, 21});
    return read;
}

} // namespace

// Call it once for a window. The order matters: the font and size of the window first, then the
// controls, and the caption fitting last.
void TFormTailManager::buildLayout()
{
    setWindowTitle(QStringLiteral("LUPEX - File manager"));
    // Set before any control is made, because the controls inherit it and their size hints are
    // measured with it.
    setFont(designWindowFont());
    // The anchors of the window's direct children are measured against this size, so it has to be
    // in force before the first place call.
    resize(kClientSize);
    setMinimumSize(kMinimumClientSize);

    // The actions and both dialogs below are children of this window and are deleted with it.
    ActionDelete = newAction(this, "ActionDelete", QStringLiteral("Delete"));
    ActionItemUP = newAction(this, "ActionItemUP", QString());
    ActionItemDown = newAction(this, "ActionItemDown", QString());
    ActionNew = newAction(this, "ActionNew", QStringLiteral("New"));
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    FontDialog1 = new TFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));

    // Keeps 7 pixels to the right edge, 476 - 394 - 75, and 3 to the bottom, 426 - 398 - 25, so it
    // follows the lower right corner.
    BitBtnCancel = addBitBtn(this, "BitBtnCancel", QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton,
                             {394, 398, 75, 25}, TAnchor::akRightBottom);
    BitBtnOk = addBitBtn(this, "BitBtnOk", QStringLiteral("OK"), QStyle::SP_DialogOkButton, {5, 398, 75, 25},
                         TAnchor::akLeftBottom);
    // Auto-default is off for the buttons made by addBitBtn, so Enter needs this explicit default.
    BitBtnOk->setDefault(true);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Ends at 397, just above the button row at 398. Anchored on all sides, it takes up the growth
    // of the window while the buttons keep to the bottom.
    RzPageControl1 = place(new QTabWidget(this), "RzPageControl1", {6, 7, 465, 390}, TAnchor::akAll);
    RzPageControl1->tabBar()->setCursor(Qt::PointingHandCursor);
    // The pages are made without a parent; addTab takes them over and makes them children of the
    // tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("File Manager"));
    RzPageControl1->addTab(TabSheet2, QStringLiteral("Default Manager parameters"));

    // Must run before buildEntryEditors, which puts its controls on the RzPanel2 created here.
    buildListPage();
    buildEntryEditors();
    buildDefaultsPage();
    // Needs the final widths of the controls, so it follows the three builders. The window is not
    // shown yet and one page is hidden, so hidden controls are included; their pixel places are
    // already known.
    fitCaptionFonts(this);
}

void TFormTailManager::buildListPage()
{
    TabSheet1->resize(kSheetSize); // the size its places are given for
    // Stays 4 pixels from the right and bottom edges of the page, so it follows when the tab
    // widget gives the page its real size.
    RzPanel1 = addPanel(TabSheet1, "RzPanel1", {3, 5, 454, 358}, TAnchor::akAll, false);
    RzLabel1 = addTitle(RzPanel1, "RzLabel1", QStringLiteral("  File manager list"), "navy", {4, 3, 446, 13},
                        TAnchor::akStretch);
    // The one control of this panel that grows in height: what lies below it is anchored to the
    // bottom. If the panel gets 100 pixels higher, the list goes from 44 to 144.
    RzCheckList1 = place(new TRzCheckList(RzPanel1), "RzCheckList1", {3, 16, 419, 44}, TAnchor::akAll);
    RzCheckList1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use its height for the others, so rows must not differ in
    // height.
    RzCheckList1->setUniformItemSizes(true);
    RzCheckList1->setCursor(Qt::PointingHandCursor);

    RzRapidFireButtonUp = addSpeedButton(RzPanel1, "RzRapidFireButtonUp", QString(), QStyle::SP_ArrowUp,
                                         {426, 18, 23, 22}, TAnchor::akRightTop);
    // Anchored to the bottom, unlike the button above it, so its lower edge at 60 stays level with
    // the lower edge of the list.
    RzRapidFireButtonDown = addSpeedButton(RzPanel1, "RzRapidFireButtonDown", QString(), QStyle::SP_ArrowDown,
                                           {426, 38, 23, 22}, TAnchor::akRightBottom);
    // Holding a button down repeats its click, first after 400 ms and then every 100 ms.
    for (QToolButton* button : {RzRapidFireButtonUp, RzRapidFireButtonDown}) {
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
        button->setAutoRepeatInterval(kRepeatIntervalMs);
    }
    // The zeros give 75 by 25, so this button ends at 78 and leaves 5 pixels before the next one
    // at 83.
    RzBitBtnNew = addBitBtn(RzPanel1, "RzBitBtnNew", QStringLiteral("New"), QStyle::SP_FileIcon,
                            {3, 64, 0, 0}, TAnchor::akLeftBottom);
    RzBitBtn1 = addBitBtn(RzPanel1, "RzBitBtn1", QStringLiteral("Delete"), QStyle::SP_TrashIcon,
                          {83, 64, 0, 0}, TAnchor::akLeftBottom);
    // Ends at 106, where RzPanel2 begins. Both have the same width and anchors, so band and panel
    // stay joined when the window is resized.
    RzLabel2 = addTitle(RzPanel1, "RzLabel2", QStringLiteral("  Selected file parameter"), "#008000",
                        {3, 93, 448, 13}, TAnchor::akBottomStretch);
    // The height stays at 251, because without the top anchor the panel only moves down as its
    // parent grows.
    RzPanel2 = addPanel(RzPanel1, "RzPanel2", {3, 106, 448, 251}, TAnchor::akBottomStretch, true);
    // The tag is the mark ColorFormPanels reads; RzPanel3 on the other page carries the same
    // value.
    RzPanel2->setProperty(kTagProperty, 1);
}

// Places are relative to RzPanel2, 448 by 251, and those inside a group box to that box.
void TFormTailManager::buildEntryEditors()
{
    GroupBox1 = addGroup(RzPanel2, "GroupBox1", QStringLiteral(" Display settings "), {8, 4, 248, 129});
    CheckBoxCompactLine = addCheckBox(GroupBox1, "CheckBoxCompactLine", QStringLiteral("Kill line"),
                                      kKillLineHint, {9, 18, 68, 17});
    CheckBoxCompactSpace = addCheckBox(GroupBox1, "CheckBoxCompactSpace", QStringLiteral("Kill space"),
                                       kKillSpaceHint, {9, 33, 76, 17});
    CheckBoxWordWrap =
        addCheckBox(GroupBox1, "CheckBoxWordWrap", QStringLiteral("Word Wrap"), kWrapHint, {9, 48, 76, 17});
    CheckBoxNewLineOnly = addCheckBox(GroupBox1, "CheckBoxNewLineOnly", QStringLiteral("New Line Only"),
                                      kNewLineHint, {9, 64, 88, 17});
    CheckBoxKeepWindowSize =
        addCheckBox(GroupBox1, "CheckBoxKeepWindowSize", QStringLiteral("Restore window size"), kKeepSizeHint,
                    {109, 18, 119, 17});
    LabelWindowSize = addLabel(GroupBox1, "LabelWindowSize", QStringLiteral("size"), {124, 35, 100, 13});
    // Aligned to the right within a fixed width, so the text ends at 224 however short it is.
    LabelWindowSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CheckBoxTabs =
        addCheckBox(GroupBox1, "CheckBoxTabs", QStringLiteral("Use tabs :"), kTabsHint, {109, 56, 72, 17});
    // A tab value from 5 to 200, starting at 75, with the same limits as RzSpinEditTabDef on the
    // defaults page.
    RzSpinEditTab = addSpin(GroupBox1, "RzSpinEditTab", 5, 200, 1, 75, {180, 54, 51, 21});
    RzBitBtnFont = addBitBtn(GroupBox1, "RzBitBtnFont", QStringLiteral("Font"),
                             QStyle::SP_FileDialogDetailedView, {5, 85, 57, 21});
    addLabel(GroupBox1, "Label7", QStringLiteral("TreeLevel :"), {110, 87, 0, 0});
    RzSpinEditLevel = addSpin(GroupBox1, "RzSpinEditLevel", 0, 120, 1, 2, {180, 83, 51, 21});
    Labelfontname = addLabel(GroupBox1, "Labelfontname", QStringLiteral("Labelfontname"), {7, 110, 221, 13},
                             TAnchor::akStretch);

    // Anchored to the right, so in a wider panel this group moves away from GroupBox1 and neither
    // changes its width.
    GroupBox3 = addGroup(RzPanel2, "GroupBox3", QStringLiteral(" Read settings "), {254, 4, 187, 129},
                         TAnchor::akRightTop);
    // The labels are listed by role, as buffer, timer, unit and sorting, which is why their
    // numbers are not in order.
    const ReadSettings read = addReadSettings(
        GroupBox3, {"CheckBoxAutoOffset", "CheckBoxAutoTimer", "RzSpinEditBuf", "RzSpinEditRefreshRate",
                    "ComboBoxReadMethod", "Label2", "Label9", "Label12", "Label10"});
    CheckBoxAutoOffset = read.autoOffset;
    CheckBoxAutoTimer = read.autoTimer;
    RzSpinEditBuf = read.buffer;
    RzSpinEditRefreshRate = read.refreshRate;
    ComboBoxReadMethod = read.readMethod;

    addBoldLabel(RzPanel2, "Label5", QStringLiteral("Alias :"), {8, 140});
    EditAlias = addEdit(RzPanel2, "EditAlias", QString(), {67, 136, 375, 21});
    // Starts from the edit's own palette so that the other colours stay. Setting the role without
    // a colour group changes it for the disabled state as well.
    QPalette green = EditAlias->palette();
    green.setColor(QPalette::Text, QColor(0, 128, 0));
    EditAlias->setPalette(green);
    addBoldLabel(RzPanel2, "Label3", QStringLiteral("Path :"), {8, 162});
    // Ends at 418, one pixel before its browse button. The edit stretches and the button moves by
    // the same amount, so the gap stays.
    EditName = addEdit(RzPanel2, "EditName", QString(), {67, 158, 351, 21});
    SpeedButtonBrowse = addSpeedButton(RzPanel2, "SpeedButtonBrowse", kBrowseHint, QStyle::SP_DirOpenIcon,
                                       {419, 157, 23, 22});
    addLabel(RzPanel2, "Label13", QStringLiteral("User cmd :"), {8, 184, 0, 0});
    // The "%s" in the hint is shown to the user as it is; no text is filled in here.
    EditUsercmd = addEdit(RzPanel2, "EditUsercmd", kUserCmdHint, {67, 180, 350, 21});
    SpeedButtonBrowseCmd = addSpeedButton(RzPanel2, "SpeedButtonBrowseCmd", kBrowseHint,
                                          QStyle::SP_DirOpenIcon, {419, 180, 23, 22});
}

void TFormTailManager::buildDefaultsPage()
{
    // As on the first page, this comes before the first anchored child, whose distances are taken
    // from it.
    TabSheet2->resize(kSheetSize);
    // Grows in width only. Its lower edge stays at 307, so the labels placed below it on the page,
    // from 312 on, are not covered.
    RzPanel3 = addPanel(TabSheet2, "RzPanel3", {6, 13, 448, 294}, TAnchor::akStretch, true);
    RzPanel3->setProperty(kTagProperty, 1);

    GroupBox4 =
        addGroup(RzPanel3, "GroupBox4", QStringLiteral(" Default Display settings "), {8, 4, 248, 125});
    CheckBoxCompactLineDef = addCheckBox(GroupBox4, "CheckBoxCompactLineDef", QStringLiteral("Kill line"),
                                         kKillLineHint, {9, 18, 68, 17});
    CheckBoxCompactSpaceDef = addCheckBox(GroupBox4, "CheckBoxCompactSpaceDef", QStringLiteral("Kill space"),
                                          kKillSpaceHint, {9, 38, 76, 17});
    CheckBoxWordWrapDef = addCheckBox(GroupBox4, "CheckBoxWordWrapDef", QStringLiteral("Word Wrap"),
                                      kWrapHint, {9, 57, 76, 17});
    CheckBoxNewLineOnlyDef = addCheckBox(GroupBox4, "CheckBoxNewLineOnlyDef", QStringLiteral("New line only"),
                                         kNewLineHint, {9, 77, 88, 17});
    CheckBoxKeepWindowSizeDef =
        addCheckBox(GroupBox4, "CheckBoxKeepWindowSizeDef", QStringLiteral("Restore window size"),
                    kKeepSizeHint, {104, 18, 119, 17});
    CheckBoxTabsDef =
        addCheckBox(GroupBox4, "CheckBoxTabsDef", QStringLiteral("Use tabs :"), kTabsHint, {104, 56, 72, 17});
    RzSpinEditTabDef = addSpin(GroupBox4, "RzSpinEditTabDef", 5, 200, 1, 75, {175, 54, 51, 21});

    // Keeps the default left and top anchors, so unlike GroupBox3 it stays in place when the panel
    // gets wider.
    GroupBox6 =
        addGroup(RzPanel3, "GroupBox6", QStringLiteral(" Default Read settings "), {254, 4, 187, 125});
    // Same builder and order of roles as for GroupBox3, so a change to the limits or start values
    // there applies to both pages.
    const ReadSettings read =
        addReadSettings(GroupBox6, {"CheckBoxAutoOffsetDef", "CheckBoxAutoTimerDef", "RzSpinEditBufDef",
                                    "RzSpinEditRefreshRateDef", "ComboBoxReadMethodDef", "Label17", "Label18",
                                    "Label19", "Label1"});
    CheckBoxAutoOffsetDef = read.autoOffset;
    CheckBoxAutoTimerDef = read.autoTimer;
    RzSpinEditBufDef = read.buffer;
    RzSpinEditRefreshRateDef = read.refreshRate;
    ComboBoxReadMethodDef = read.readMethod;

    // Stretches with the panel, and the font label inside stretches with it: 100 pixels more take
    // the group from 433 to 533 and the label from 353 to 453.
    GroupBox5 = addGroup(RzPanel3, "GroupBox5", QStringLiteral(" Default Font "), {8, 144, 433, 51},
                         TAnchor::akStretch);
    RzBitBtn2 = addBitBtn(GroupBox5, "RzBitBtn2", QStringLiteral("Font"), QStyle::SP_FileDialogDetailedView,
                          {7, 16, 57, 0});
    LabelfontnameDef = addLabel(GroupBox5, "LabelfontnameDef", QStringLiteral("Labelfontname"),
                                {72, 22, 353, 13}, TAnchor::akStretch);

    addLabel(RzPanel3, "Label6", QStringLiteral("Last tailed file :"), {8, 200, 0, 0});
    // Leaves 30 pixels on the right of the 448 wide panel, room for the browse button, which
    // starts one pixel after it.
    EditNameDef = addEdit(RzPanel3, "EditNameDef", QString(), {8, 217, 410, 21});
    SpeedButton1 =
        addSpeedButton(RzPanel3, "SpeedButton1", kBrowseHint, QStyle::SP_DirOpenIcon, {419, 216, 23, 22});
    addLabel(RzPanel3, "Label8", QStringLiteral("Default User command :"), {8, 248, 0, 0});
    EditUsercmdDef = addEdit(RzPanel3, "EditUsercmdDef", kUserCmdHint, {8, 264, 409, 21});
    SpeedButton2 =
        addSpeedButton(RzPanel3, "SpeedButton2", kBrowseHint, QStyle::SP_DirOpenIcon, {419, 264, 23, 22});

    // From here on the controls sit on the page itself, not on RzPanel3, and their places count
    // from the page's corner.
    addLabel(TabSheet2, "Label4", QStringLiteral("The parameters are stored in :"), {8, 312, 0, 0});
    // Overrides the usual right anchor of these buttons, because this one stands to the left of
    // its label.
    SpeedButton5 = addSpeedButton(TabSheet2, "SpeedButton5", QStringLiteral("Open the ini file folder"),
                                  QStyle::SP_DirIcon, {21, 326, 23, 22}, TAnchor::akLeftTop);
    LabelINIFN = addLabel(TabSheet2, "LabelINIFN", QStringLiteral("The parameters are stored in :"),
                          {47, 331, 401, 33});
    // Lets a long text use the 33 pixels of height. It also exempts the label from caption
    // fitting, which skips wrapped labels, so the text keeps its size.
    LabelINIFN->setWordWrap(true);
    LabelINIFN->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lets the user mark the text with the mouse and copy it.
    LabelINIFN->setTextInteractionFlags(Qt::TextSelectableByMouse);
}
