// The main window's controls: places, texts, design values, menus and anchoring.
#include "tailwindow/fTail.h"

#include "dialogs/SpinEdit.h"
#include "platform/VersionMarker.h"
#include "tailwindow/TrayIcon.h"
#include "tailwindow/WindowControls.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

// One expected position: a label for the failure message, the control, and the rectangle it should
// have. The rectangle is in the coordinates of the control's parent, as QWidget::geometry()
// reports it, so a control inside a panel is measured from that panel's corner and not from the
// window's.
struct Place {
    const char* name;
    QWidget* control;
    QRect rect;
};

// Pairs each control with its rectangle at the 630 by 410 design size. The entries hold plain
// pointers into the window passed in, so the list must not outlive that window. It is built anew
// at each call and serves the tests that check the design size before and after showing, and after
// shrinking back.
std::vector<Place> designPlaces(const TFormTail& w)
{
    // The numbers depend on one another. RzPanel2 starts at 88 and is 303 high, so it ends at 391,
    // where the status bar begins; 391 plus its 19 gives the window height of 410. Inside
    // RzPanel2, LabelFn's 13 and MemoTail's 290 add up to the same 303. A change to one height has
    // to be carried through to its neighbours.
    return {
        {"RzPanel1", w.RzPanel1, {3, 3, 521, 83}},
        {"Label1", w.Label1, {6, 8, 25, 13}},
        {"SpeedButtonBrowse", w.SpeedButtonBrowse, {31, 5, 23, 22}},
        {"SpeedButtonAddManager", w.SpeedButtonAddManager, {54, 5, 23, 22}},
        {"RzPanelEditFN", w.RzPanelEditFN, {80, 5, 342, 21}},
        // The stopped layout the creation puts them in: the field reaches the tree button at the end of the
        // hidden read settings.
        {"EditComboBox", w.EditComboBox, {80, 5, 412, 21}},
        {"RzBitBtnOpenTree", w.RzBitBtnOpenTree, {491, 4, 25, 23}},
        {"CheckBoxFilter", w.CheckBoxFilter, {26, 35, 15, 17}},
        {"RzLabelFilter", w.RzLabelFilter, {41, 34, 37, 18}},
        {"RzComboBoxFilter", w.RzComboBoxFilter, {80, 33, 149, 21}},
        {"RzSpinEditFilterHistory", w.RzSpinEditFilterHistory, {231, 33, 45, 21}},
        {"ImageAlarm", w.ImageAlarm, {6, 57, 16, 16}},
        {"CheckBoxAlert", w.CheckBoxAlert, {26, 57, 49, 17}},
        {"RzComboBoxAlarm", w.RzComboBoxAlarm, {80, 55, 196, 21}},
        {"PanelCB", w.PanelCB, {285, 3, 235, 78}},
        {"RzSpinEditBuf", w.RzSpinEditBuf, {81, 30, 72, 21}},
        {"CheckBoxAutoOffset", w.CheckBoxAutoOffset, {1, 54, 76, 17}},
        {"RzSpinEditOffset", w.RzSpinEditOffset, {81, 52, 72, 21}},
        {"CheckBoxReverseDNS", w.CheckBoxReverseDNS, {167, 3, 60, 17}},
        {"CheckBoxCompactSpace", w.CheckBoxCompactSpace, {167, 20, 68, 17}},
        {"CheckBoxWrap", w.CheckBoxWrap, {167, 37, 66, 17}},
        {"CheckBoxTabs", w.CheckBoxTabs, {167, 57, 65, 17}},
        {"RzSpinEditTab", w.RzSpinEditTab, {186, 55, 47, 21}},
        {"RzBitBtnStart", w.RzBitBtnStart, {527, 3, 97, 25}},
        {"RzBitBtnStop", w.RzBitBtnStop, {527, 3, 97, 25}},
        {"CheckBox_Top", w.CheckBox_Top, {531, 33, 92, 17}},
        {"SpeedButtonNotePad", w.SpeedButtonNotePad, {528, 55, 23, 23}},
        {"SpeedButtonPrint", w.SpeedButtonPrint, {552, 55, 23, 23}},
        {"SpeedButtonManager", w.SpeedButtonManager, {581, 55, 22, 23}},
        {"SpeedButtonControlPanel", w.SpeedButtonControlPanel, {604, 55, 22, 23}},
        {"RzPanel2", w.RzPanel2, {1, 88, 628, 303}},
        {"LabelFn", w.LabelFn, {0, 0, 628, 13}},
        {"SpeedButtonClear", w.SpeedButtonClear, {607, 1, 18, 12}},
        {"MemoTail", w.MemoTail, {0, 13, 628, 290}},
        {"RzPanel3", w.RzPanel3, {610, 285, 16, 16}},
        {"RzStatusBar1", w.RzStatusBar1, {0, 391, 630, 19}},
    };
}

// Checks the places twice, because the first show is when Qt delivers pending resize and layout
// work. A control that is right only before or only after that moment fails one of the two loops.
TEST(MainWindowLayout, ControlsStandAtTheirDesignPlaces)
{
    TFormTail w;
    EXPECT_EQ(w.size(), QSize(630, 410));
    // Qt does not let a window shrink below its minimum size. The sizes asked for in these tests
    // are all larger than 592 by 166, so they are taken as given.
    EXPECT_EQ(w.minimumSize(), QSize(592, 166));
    EXPECT_EQ(w.windowTitle(), "LUPEX - " + VersionMarker::programVersionText());
    for (const Place& p : designPlaces(w))
        EXPECT_EQ(p.control->geometry(), p.rect) << p.name;
    // Showing the window moves nothing.
    w.show();
    for (const Place& p : designPlaces(w))
        EXPECT_EQ(p.control->geometry(), p.rect) << p.name;
}

// Covers the anchoring rules with one resize. A control tied to the left keeps its x, one tied to
// the right moves by the added width, and one tied to both sides grows by it; the same holds for
// top and bottom with the height.
TEST(MainWindowLayout, ResizeKeepsAnchoredDistances)
{
    TFormTail w;
    w.show();
    w.resize(830, 560); // 200 wider, 150 higher
    // The expected rectangles below are all worked out from this size, so the test stops here if
    // the window did not take it, instead of reporting each control as misplaced.
    ASSERT_EQ(w.size(), QSize(830, 560));
    // Each value is the design value plus 200 across or 150 down where the anchor calls for it.
    // RzPanel1 goes from 521 to 721 wide but keeps its height of 83, PanelCB moves from 285 to
    // 485, and MemoTail grows from 628 by 290 to 828 by 440. RzSpinEditBuf keeps its numbers
    // because it travels with its parent PanelCB.
    const std::vector<Place> expected = {
        {"RzPanel1 stretches", w.RzPanel1, {3, 3, 721, 83}},
        {"Label1 stays", w.Label1, {6, 8, 25, 13}},
        {"RzPanelEditFN stretches", w.RzPanelEditFN, {80, 5, 542, 21}},
        {"EditComboBox stretches", w.EditComboBox, {80, 5, 612, 21}},
        {"RzBitBtnOpenTree right", w.RzBitBtnOpenTree, {691, 4, 25, 23}},
        {"CheckBoxFilter stays", w.CheckBoxFilter, {26, 35, 15, 17}},
        {"RzComboBoxFilter stretches", w.RzComboBoxFilter, {80, 33, 349, 21}},
        {"RzSpinEditFilterHistory right", w.RzSpinEditFilterHistory, {431, 33, 45, 21}},
        {"RzComboBoxAlarm stretches", w.RzComboBoxAlarm, {80, 55, 396, 21}},
        {"PanelCB right", w.PanelCB, {485, 3, 235, 78}},
        {"RzSpinEditBuf inside PanelCB", w.RzSpinEditBuf, {81, 30, 72, 21}},
        {"RzBitBtnStart right", w.RzBitBtnStart, {727, 3, 97, 25}},
        {"CheckBox_Top right", w.CheckBox_Top, {731, 33, 92, 17}},
        {"SpeedButtonNotePad right", w.SpeedButtonNotePad, {728, 55, 23, 23}},
        {"SpeedButtonControlPanel right", w.SpeedButtonControlPanel, {804, 55, 22, 23}},
        {"RzPanel2 both ways", w.RzPanel2, {1, 88, 828, 453}},
        {"LabelFn full width", w.LabelFn, {0, 0, 828, 13}},
        {"SpeedButtonClear right", w.SpeedButtonClear, {807, 1, 18, 12}},
        {"MemoTail fills", w.MemoTail, {0, 13, 828, 440}},
        {"RzPanel3 right and bottom", w.RzPanel3, {810, 435, 16, 16}},
        {"RzStatusBar1 bottom", w.RzStatusBar1, {0, 541, 830, 19}},
    };
    for (const Place& p : expected)
        EXPECT_EQ(p.control->geometry(), p.rect) << p.name;

    // Going back must give exactly the design places. Anchoring that gained or lost a pixel on the
    // way out and in again would show here.
    w.resize(630, 410);
    for (const Place& p : designPlaces(w))
        EXPECT_EQ(p.control->geometry(), p.rect) << p.name << " after shrinking back";
}

// Qt holds back the resize event of a hidden window until it is shown, so the anchoring has to
// catch up at that point. With 100 more across and 50 more down, MemoTail becomes 728 by 340, the
// status bar moves from 391 to 441 and PanelCB from 285 to 385.
TEST(MainWindowLayout, ResizeWhileHiddenTakesEffectWhenShown)
{
    TFormTail w;
    w.resize(730, 460);
    w.show();
    EXPECT_EQ(w.MemoTail->geometry(), QRect(0, 13, 728, 340));
    EXPECT_EQ(w.RzStatusBar1->geometry(), QRect(0, 441, 730, 19));
    EXPECT_EQ(w.PanelCB->geometry(), QRect(385, 3, 235, 78));
}

// The distances to the parent's edges are not fixed at creation: when code moves or resizes a
// control, the next window resize must work from the new place. The tree button and the path field
// need this because they have one layout while stopped and another while tailing.
TEST(MainWindowLayout, ControlMovedByCodeKeepsItsNewDistances)
{
    TFormTail w;
    w.show();
    // The stopped layout: the field reaches the tree button, which sits at the end of the hidden panel.
    const int panelLeft = w.PanelCB->x();
    // With PanelCB at 285 the button lands at 285 + 206 = 491 and the field gets 285 - 80 + 207 =
    // 412, the same as the places after creation. PanelCB is hidden here but still has a position,
    // which both formulas rely on.
    w.RzBitBtnOpenTree->move(panelLeft + 206, w.RzBitBtnOpenTree->y());
    w.EditComboBox->resize(panelLeft - w.EditComboBox->x() + 207, w.EditComboBox->height());
    ASSERT_EQ(w.RzBitBtnOpenTree->x(), 491);
    ASSERT_EQ(w.EditComboBox->width(), 412);

    // A width 100 larger moves the button from 491 to 591 and stretches the field from 412 to 512,
    // while the hidden PanelCB follows its right anchor to 385.
    w.resize(730, 410);
    EXPECT_EQ(w.PanelCB->x(), 385);
    EXPECT_EQ(w.RzBitBtnOpenTree->geometry(), QRect(591, 4, 25, 23));
    EXPECT_EQ(w.EditComboBox->geometry(), QRect(80, 5, 512, 21));
    // The other stretching controls keep their design distances.
    EXPECT_EQ(w.RzPanelEditFN->geometry(), QRect(80, 5, 442, 21));

    // Back to the tailing layout at the larger size, then back to the design size.
    w.RzBitBtnOpenTree->move(w.PanelCB->x() + 136, w.RzBitBtnOpenTree->y());
    // PanelCB now stands at 385, so the button was put at 385 + 136 = 521 and the field gets 385 -
    // 80 + 137 = 442. Taking away 100 must give 421 and 342. Had the earlier distances been kept,
    // the result would be 491 and 412 again.
    w.EditComboBox->resize(w.PanelCB->x() - w.EditComboBox->x() + 137, w.EditComboBox->height());
    w.resize(630, 410);
    EXPECT_EQ(w.RzBitBtnOpenTree->geometry(), QRect(421, 4, 25, 23));
    EXPECT_EQ(w.EditComboBox->geometry(), QRect(80, 5, 342, 21));
}

TEST(MainWindowLayout, TextsAndHints)
{
    TFormTail w;
    struct Text {
        QWidget* control;
        QString text;
        QString hint;
    };
    // Reads the caption of a button or a label. For a control of another class it returns an empty
    // string, so an empty expected text there checks nothing about its content and only the hint
    // counts.
    auto checkText = [](QWidget* c) -> QString {
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            return b->text();
        if (auto* l = qobject_cast<QLabel*>(c))
            return l->text();
        return {};
    };
    // Texts and hints are compared character by character, including the fourteen blanks of
    // CheckBoxFilter and the blank that ends the reverse DNS hint.
    const std::vector<Text> texts = {
        {w.Label1, "File :", ""},
        {w.SpeedButtonBrowse, "", "Browse"},
        {w.SpeedButtonAddManager, "", "Add to File Manager"},
        {w.RzBitBtnOpenTree, "Down", "Open the file manager tree"},
        {w.CheckBoxFilter, QString(14, u' '), "Enable line filtering"},
        {w.RzLabelFilter, "Filter:", ""},
        {w.RzSpinEditFilterHistory, "", "Nb of lines displayed before a filtered line"},
        {w.CheckBoxAlert, "Alert:", "Enable text alert (if blank, alert is done when file change)"},
        {w.Label2, "Read buf:", ""},
        {w.CheckBoxAutoOffset, "Auto Offset:", "Offset back when the file ends with blank lines"},
        {w.CheckBoxReverseDNS, "R. DNS", "Reverse DNS IP address "},
        {w.CheckBoxCompactSpace, "Kill space", "Remove extra space in each line"},
        {w.CheckBoxWrap, "Wrap", ""},
        {w.CheckBoxTabs, "", "Check to expand TABS"},
        {w.RzBitBtnStart, "Start", ""},
        {w.RzBitBtnStop, "Stop", ""},
        {w.CheckBox_Top, "Always on top", ""},
        {w.SpeedButtonNotePad, "", "Open file in NotePad / Shell"},
        {w.SpeedButtonPrint, "", "Print current text"},
        {w.SpeedButtonManager, "", "Open LUPEX File manager"},
        {w.SpeedButtonControlPanel, "", "Configure LUPEX parameters"},
        {w.LabelFn, "Please choose a file to tail and press Start !", ""},
        {w.SpeedButtonClear, "", "Left click : Clear the window - Right click : restore full view"},
        {w.RzStatusPanesSTATE, "STOPPED", "Click to reset Refresh rate"},
        {w.RzStatusPaneTime, "",
         "Display the time (sec and milisec) needed to read/analyze/display the file"},
        {w.RzStatusPaneFile, "", ""},
        {w.RzStatusPaneINFO, "", ""},
        {w.RzStatusPaneRDNS, "", "Status of the Reverse DNS thread. Click to refresh unknown address."},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(checkText(t.control), t.text) << t.text.toStdString();
        EXPECT_EQ(t.control->toolTip(), t.hint) << t.text.toStdString();
    }
    EXPECT_TRUE(w.RzBitBtnStart->font().bold());
    EXPECT_FALSE(w.RzBitBtnStop->font().bold());
    EXPECT_TRUE(w.LabelFn->font().bold());
    EXPECT_EQ(w.RichEditPrint->toPlainText(), "RichEditPrint");
}

TEST(MainWindowLayout, DesignValuesOfSpinEditsAndFields)
{
    TFormTail w;
    struct Spin {
        const char* name;
        TRzSpinEdit* spin;
        int min, max, step, value;
        bool typing;
    };
    // Columns follow the fields of Spin: minimum, maximum, step, starting value, and whether
    // digits may be typed. The tab width is the one edit that refuses typing.
    const std::vector<Spin> spins = {
        {"FilterHistory", w.RzSpinEditFilterHistory, 0, 99, 1, 0, true},
        {"Buf", w.RzSpinEditBuf, 1000, 500000, 5000, 50000, true},
        {"Offset", w.RzSpinEditOffset, 0, 999999, 1024, 0, true},
        {"Tab", w.RzSpinEditTab, 5, 200, 1, 75, false},
    };
    for (const Spin& s : spins) {
        EXPECT_EQ(s.spin->minimum(), s.min) << s.name;
        EXPECT_EQ(s.spin->maximum(), s.max) << s.name;
        EXPECT_EQ(s.spin->singleStep(), s.step) << s.name;
        EXPECT_EQ(s.spin->value(), s.value) << s.name;
        EXPECT_EQ(s.spin->AllowKeyEdit(), s.typing) << s.name;
    }
    // The tab width still moves by its arrow keys.
    w.RzSpinEditTab->stepBy(1);
    // One step of 1 from the starting 75. This changes the control, so it has to come after the
    // loop that checks the design values.
    EXPECT_EQ(w.RzSpinEditTab->value(), 76);

    // Qt gives an editable combo box a completer and adds typed text to the list on Enter unless
    // told otherwise. The null completer and NoInsert show that both defaults were switched off,
    // which leaves filling the list to the program.
    for (TSortedComboBox* combo : {w.RzComboBoxFilter, w.RzComboBoxAlarm}) {
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->completer(), nullptr);
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(combo->count(), 0);
    }
    for (QCheckBox* box : {w.CheckBoxFilter, w.CheckBoxAlert, w.CheckBoxAutoOffset, w.CheckBoxReverseDNS,
                           w.CheckBoxCompactSpace, w.CheckBoxWrap, w.CheckBoxTabs, w.CheckBox_Top})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();

    // QFont returns the family that was asked for, not the one the system found, so this holds on
    // machines without that font as well.
    EXPECT_EQ(w.MemoTail->font().family(), "Courier New");
    EXPECT_EQ(w.MemoTail->font().pointSize(), 8);
    EXPECT_EQ(w.MemoTail->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.MemoTail->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.MemoTail->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(w.MemoTail->PopupMenu(), w.PopupMenuTAILMemo);
    // The pixel size is -1 for a font set in points, so this also shows that the window font is
    // set in pixels, while the text area's font above is set in points.
    EXPECT_EQ(w.font().pixelSize(), 11);
    // A property that was never set converts to 0, so the 1 proves that the tag was given.
    EXPECT_EQ(w.RzPanel1->property("tag").toInt(), 1);

    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1000);
    EXPECT_EQ(w.FTailStatus, tsStop); // the creation stops
    EXPECT_EQ(w.FTabStop, -1);
    EXPECT_EQ(w.FLastAlertLine, "QRVWASHERE");
}

// The window is shown first because isVisible() is false for every child of a hidden window.
// Without that, the first loop would pass whatever the controls' own state, and the second would
// fail.
TEST(MainWindowLayout, HiddenOnceCreated)
{
    TFormTail w;
    w.show();
    // The Stop button and the read settings show while tailing, the RDNS pane with reverse DNS.
    for (QWidget* hidden : {static_cast<QWidget*>(w.RzBitBtnStop), static_cast<QWidget*>(w.RzStatusPaneRDNS),
                            static_cast<QWidget*>(w.PanelCB), static_cast<QWidget*>(w.ImageAlarm),
                            static_cast<QWidget*>(w.ImageBottom), static_cast<QWidget*>(w.ImageMiddle),
                            static_cast<QWidget*>(w.RichEditPrint)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->metaObject()->className();
    // The casts give the braced list a single element type, which the range loop needs in order to
    // deduce it.
    for (QWidget* shown : {static_cast<QWidget*>(w.EditComboBox), static_cast<QWidget*>(w.MemoTail),
                           static_cast<QWidget*>(w.RzBitBtnStart), static_cast<QWidget*>(w.LabelFn)})
        EXPECT_TRUE(shown->isVisible()) << shown->metaObject()->className();
    EXPECT_EQ(w.MediaPlayer1, nullptr); // made at the first sound
}

TEST(MainWindowLayout, HandCursorOnButtonsBoxesFieldsAndPanes)
{
    TFormTail w;
    const std::vector<QWidget*> hand = {
        w.SpeedButtonBrowse,  w.SpeedButtonAddManager, w.RzBitBtnOpenTree,     w.CheckBoxFilter,
        w.RzLabelFilter,      w.RzComboBoxFilter,      w.CheckBoxAlert,        w.RzComboBoxAlarm,
        w.CheckBoxAutoOffset, w.CheckBoxReverseDNS,    w.CheckBoxCompactSpace, w.CheckBoxWrap,
        w.CheckBoxTabs,       w.RzBitBtnStart,         w.RzBitBtnStop,         w.CheckBox_Top,
        w.SpeedButtonNotePad, w.SpeedButtonPrint,      w.SpeedButtonManager,   w.SpeedButtonControlPanel,
        w.SpeedButtonClear,   w.RzStatusPanesSTATE,    w.RzStatusPaneRDNS};
    for (QWidget* c : hand)
        EXPECT_EQ(c->cursor().shape(), Qt::PointingHandCursor) << c->metaObject()->className();
    // A widget without a cursor of its own reports its parent's. These checks therefore also show
    // that the hand was set on the single controls and not on the status bar or panel around them.
    for (QWidget* c : {static_cast<QWidget*>(w.RzStatusPaneTime), static_cast<QWidget*>(w.RzStatusPaneINFO),
                       static_cast<QWidget*>(w.Label1)})
        EXPECT_NE(c->cursor().shape(), Qt::PointingHandCursor);
}

TEST(MainWindowLayout, StatusBarPanes)
{
    // The RDNS pane is hidden after creation and takes no part in the bar until it is shown, so it
    // is made visible before the positions are measured.
    TFormTail w;
    w.RzStatusPaneRDNS->show(); // as reverse DNS does
    w.show();
    EXPECT_EQ(w.RzStatusPanesSTATE->width(), 105);
    // Panes sized to their text; the RDNS pane takes the rest of the bar.
    w.RzStatusPaneTime->setText("T=0.016s");
    w.RzStatusPaneFile->setText("File size = 12 Kb - File age = 01/02/2024 10:00:00");
    w.RzStatusPaneINFO->setText("Lines read = 10 - Lines filtered = 0");
    // New text only asks for a new layout, which is carried out when events are processed. Reading
    // the widths before this could still give the old ones.
    QCoreApplication::processEvents();
    EXPECT_GE(w.RzStatusPaneFile->width(),
              w.RzStatusPaneFile->fontMetrics().horizontalAdvance(w.RzStatusPaneFile->text()));
    const QRect rdns = w.RzStatusPaneRDNS->geometry();
    // QRect::right() is left + width - 1, so the last pixel column of a bar 630 wide is 629. The
    // pane must end there and, by the next check, start to the right of the INFO pane without
    // overlapping it.
    EXPECT_EQ(rdns.right(), w.RzStatusBar1->width() - 1);
    EXPECT_GT(rdns.left(), w.RzStatusPaneINFO->geometry().right());
    EXPECT_EQ(w.RzStatusPaneFile->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(w.RzStatusPaneRDNS->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

// File names and log text come from outside and may contain markup. QLabel guesses the format by
// default and would turn a name with tags into bold text, so each of these labels has to be fixed
// to plain text.
TEST(MainWindowLayout, OutsideTextIsShownAsPlainText)
{
    TFormTail w;
    for (QLabel* label : {static_cast<QLabel*>(w.LabelFn), static_cast<QLabel*>(w.RzStatusPanesSTATE),
                          static_cast<QLabel*>(w.RzStatusPaneTime), static_cast<QLabel*>(w.RzStatusPaneFile),
                          static_cast<QLabel*>(w.RzStatusPaneINFO), static_cast<QLabel*>(w.RzStatusPaneRDNS)})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // The names cover tags, an entity mixed with a tag, and no markup at all. Shown as HTML
    // without escaping, the second would lose its tag and turn the entity into a bare ampersand.
    const QString names[] = {"/var/log/<b>odd</b>.log", "/tmp/a&amp;b <i>x", "/var/log/plain.log"};
    for (const QString& name : names) {
        QTextDocument shown;
        shown.setHtml(plainToolTip(name));
        // Qt decides by this same guess how to draw a tooltip. If the result counts as rich text,
        // its rendered form must equal the name; if not, it is drawn as it is and must be the name
        // itself.
        if (Qt::mightBeRichText(plainToolTip(name)))
            EXPECT_EQ(shown.toPlainText(), name);
        else
            EXPECT_EQ(plainToolTip(name), name);
    }
    // The tray hint keeps the text as given and shows it literally.
    w.RzTrayIcon1->SetHint(names[0]);
    // Two forms are kept apart: Hint() gives back the raw text, while the icon's tooltip holds a
    // form that reads as that text once rendered as HTML.
    EXPECT_EQ(w.RzTrayIcon1->Hint(), names[0]);
    QTextDocument tip;
    tip.setHtml(w.RzTrayIcon1->Icon()->toolTip());
    EXPECT_EQ(tip.toPlainText(), names[0]);
}

// Lists the entries of a menu from top to bottom with "-" for each separator, so one comparison
// checks texts, order and grouping together.
QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

TEST(MainWindowLayout, Menus)
{
    TFormTail w;
    EXPECT_EQ(menuTexts(w.PopupMenu1),
              QStringList({"About Lupex", "-", "", "Show Lupex", "Hide Lupex", "-", "Quit Lupex"}))
        << "the start item takes the caption of the still empty path";
    // Index 2 counts the separator: About is 0, the separator 1, and the entry with the empty
    // caption 2. This ties that blank entry to Start1, which its text alone could not do.
    EXPECT_EQ(w.PopupMenu1->actions().at(2), w.Start1);
    EXPECT_EQ(menuTexts(w.PopupMenuTAILMemo),
              QStringList({"Kill line", "-", "Trace Route", "Ping", "Open URL", "Send a mail", "-",
                           "Add to filter", "Add to alert"}));
    EXPECT_TRUE(w.ItemCompactLine->isCheckable());
    EXPECT_FALSE(w.ItemCompactLine->isChecked());
    EXPECT_EQ(w.ItemCompactLine->toolTip(), "Remove blank line");
    EXPECT_EQ(menuTexts(w.PopupMenuAction),
              QStringList({"Open with NotePad", "Open with the Shell", "-", ""}));
    // Both names must point to the same action object, so a caption or state set through one shows
    // through the other.
    EXPECT_EQ(w.OpenWithUser, w.ActionOpenwithUser);
    EXPECT_EQ(w.ActionList1->actions().size(), 3);
    // With this policy Qt only emits a signal on a right click, and the program has to open the
    // menu itself.
    EXPECT_EQ(w.SpeedButtonNotePad->contextMenuPolicy(), Qt::CustomContextMenu);
}

// Enabled() tells what was asked for, and the icon's visibility tells what the platform allows.
// They are checked separately so that the test passes with and without a system tray.
TEST(MainWindowLayout, TrayIconWithFourImages)
{
    TFormTail w;
    EXPECT_TRUE(w.RzTrayIcon1->Enabled()) << "the tray setting's default enables it";
    EXPECT_EQ(w.RzTrayIcon1->Icon()->isVisible(), TTrayIcon::TrayAvailable());
    w.RzTrayIcon1->SetEnabled(false);
    EXPECT_FALSE(w.RzTrayIcon1->Icon()->isVisible());
    EXPECT_EQ(w.RzTrayIcon1->PopupMenu(), w.PopupMenu1);
    // The loops below index the frames up to 3, so the test ends here if the number of images
    // differs.
    ASSERT_EQ(w.ImageList1.size(), 4);
    QList<QImage> frames;
    for (const QIcon& icon : w.ImageList1) {
        const QImage image = icon.pixmap(16, 16).toImage();
        EXPECT_FALSE(image.isNull());
        // Each image is compared with those before it, since two equal frames would make a change
        // of index impossible to see.
        for (const QImage& other : frames)
            EXPECT_NE(image, other);
        frames << image;
    }
    // Steps once round the images from index 0: the passes set 1, 2, 3 and then (3 + 1) % 4 = 0,
    // and the icon must show the matching frame each time.
    for (int i = 0; i < 4; ++i) {
        w.RzTrayIcon1->SetImageIndex((w.RzTrayIcon1->ImageIndex() + 1) % 4);
        EXPECT_EQ(w.RzTrayIcon1->Icon()->icon().pixmap(16, 16).toImage(), frames[(i + 1) % 4]);
    }
    // Without a tray on this platform, enabling keeps the icon off the screen.
    w.RzTrayIcon1->SetEnabled(true);
    EXPECT_TRUE(w.RzTrayIcon1->Enabled());
    EXPECT_EQ(w.RzTrayIcon1->Icon()->isVisible(), TTrayIcon::TrayAvailable());
}

} // namespace

namespace {

TEST(OpenDialog, FilterPairsBecomeQtChoices)
{
    // The input alternates names and masks separated by bars, so six pieces make three choices.
    // Each becomes one string with the mask in parentheses, the form Qt's file dialog expects.
    EXPECT_EQ(TOpenDialog::QtFilters("Text File|*.txt|Log file|*.log|All|*.*"),
              QStringList({"Text File (*.txt)", "Log file (*.log)", "All (*.*)"}));
    // Several masks for one name are separated by semicolons in the input and by blanks in Qt's
    // form.
    EXPECT_EQ(TOpenDialog::QtFilters("Logs|*.log;*.txt"), QStringList({"Logs (*.log *.txt)"}));
    // Three pieces make one full pair and a name without a mask; the leftover name is dropped and
    // the pair before it is kept.
    EXPECT_EQ(TOpenDialog::QtFilters("Broken|*.a|Dangling"), QStringList({"Broken (*.a)"}));
    // Splitting an empty string would normally yield one empty piece, but the result must be an
    // empty list and not a single blank choice.
    EXPECT_TRUE(TOpenDialog::QtFilters("").isEmpty());
}

} // namespace
