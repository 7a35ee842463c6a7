// The dialogs opened through the main window's own buttons, shown by their own exec() on the X server and
// driven by mouse and keys; what they leave is read back from the stored files.
#include "tailwindow/fTail.h"

#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FontDialog.h"
#include "dialogs/ModalAnswer.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/fTailAbout.h"
#include "dialogs/fTailManager.h"
#include "dialogs/fTailParam.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "platform/SettingsPaths.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using lupextest::ModalAnswer;
using lupextest::readFile;
using lupextest::realClick;
using lupextest::saveEntryList;
using lupextest::TempHome;
using lupextest::writeFile;

// Types the text into the focused control through the window system, one key at a time.
void realType(QWidget* focused, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(focused->window()->windowHandle(), c.toLatin1());
}

// The middle of a row's check mark, where the list's style draws it.
QPoint markOf(QListWidget* list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
    return {rect.left() + margin + indicator / 2, rect.center().y()};
}

std::unique_ptr<TTailFileList> storedList()
{
    auto list = std::make_unique<TTailFileList>();
    list->Load();
    return list;
}

class DialogsOnScreen : public ::testing::Test {
protected:
    DialogsOnScreen()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.EditComboBox->setText(logA);
        window.SetTailStatus(tsStart);
        window.WaitForTailPass();
        // Ends a test whose dialog never got its answer, instead of waiting for ever.
        QObject::connect(&rescue, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
        });
        rescue.start(30000);
    }
    ~DialogsOnScreen() override { window.WaitForTailPass(); }

    // Two files A and B; the defaults' font is bold red Courier New at 10 points.
    bool storeSample()
    {
        QDir().mkpath(home.file("logs"));
        writeFile(logA, "a1\n");
        writeFile(logB, "b1\n");
        saveEntryList([&](TTailFileList& list) {
            list.AddFile(logA, "A");
            list.AddFile(logB, "B");
            TDefTailFile& def = *list.Def;
            def.FontName = "Courier New";
            def.FontSize = "10";
            def.FontStyleBold = "O";
            def.FontColor = "255";
        });
        return true;
    }

    TempHome home;
    const QString logA = home.file("logs/a.log");
    const QString logB = home.file("logs/b.log");
    const bool sampleStored = storeSample();
    TFormTail window; // loads what storeSample stored
    QTimer rescue;
};

TEST_F(DialogsOnScreen, DeletingTheCurrentEntryLeavesNoFreedEntryToPaint)
{
    ASSERT_EQ(window.FManager->GetCurrentAlias(), "A");
    bool deleted = false;
    ModalAnswer<TFormTailManager> answer([&](TFormTailManager* manager) {
        ASSERT_EQ(manager->SelectedEntry()->Path, logA);
        realClick(manager->RzBitBtn1); // Delete
        deleted = manager->TailFileList->Count() == 1;
        // The main window paints its file-name panel while the dialog is open.
        window.resize(window.width() + 40, window.height() + 10);
        window.RzPanelEditFN->repaint();
        QApplication::processEvents();
        EXPECT_EQ(window.FManager->GetCurrent(), nullptr) << "the freed entry is forgotten";
        realClick(manager->BitBtnOk);
    });
    realClick(window.SpeedButtonManager);
    ASSERT_TRUE(answer.answered());
    EXPECT_TRUE(deleted);
    const std::unique_ptr<TTailFileList> stored = storedList();
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(stored->RItems(0)->Path, logB);
    EXPECT_EQ(window.EditComboBox->text(), "");
}

TEST_F(DialogsOnScreen, ClicksOnMarksAndBelowTheRowsKeepTheEditorsOnTheClickedEntry)
{
    for (const bool ok : {false, true}) { // Cancel first: it brings the stored list back
        const std::string what = ok ? "OK" : "Cancel";
        QByteArray before;
        ModalAnswer<TFormTailManager> answer([&](TFormTailManager* manager) {
            before = readFile(lupexIniFilePath());
            TRzCheckList* rows = manager->RzCheckList1;
            ASSERT_EQ(manager->SelectedRow(), 0);

            realClick(rows->viewport(), markOf(rows, 1));
            EXPECT_EQ(rows->item(1)->checkState(), Qt::Unchecked) << what << ": the mark toggled";
            EXPECT_EQ(manager->SelectedRow(), 1) << what << ": the clicked row is selected";
            EXPECT_EQ(manager->EditAlias->text(), "B") << what << ": the editors show its entry";

            const QPoint below(rows->viewport()->width() / 2, rows->viewport()->height() - 2);
            ASSERT_FALSE(rows->indexAt(below).isValid()) << "no room below the rows";
            realClick(rows->viewport(), below);
            EXPECT_EQ(manager->SelectedRow(), 1) << what << ": a click below the rows";
            EXPECT_TRUE(manager->RzBitBtn1->isEnabled()) << what << ": Delete";
            EXPECT_TRUE(manager->RzPanel2->isEnabled()) << what << ": the editors";
            realClick(rows->viewport(), rows->visualItemRect(rows->item(1)).center(), Qt::LeftButton,
                      Qt::ControlModifier);
            EXPECT_EQ(manager->SelectedRow(), 1) << what << ": Ctrl and a click on the selected row";

            realClick(manager->EditAlias);
            QTest::keyClick(manager->windowHandle(), Qt::Key_End);
            realType(manager->EditAlias, "ee");
            EXPECT_EQ(manager->EditAlias->text(), "Bee") << what;
            realClick(ok ? manager->BitBtnOk : manager->BitBtnCancel);
        });
        realClick(window.SpeedButtonManager);
        ASSERT_TRUE(answer.answered()) << what;
        window.WaitForTailPass();
        if (!ok) {
            EXPECT_EQ(readFile(lupexIniFilePath()), before) << "Cancel stores nothing";
            continue;
        }
        const std::unique_ptr<TTailFileList> stored = storedList();
        ASSERT_EQ(stored->Count(), 2);
        EXPECT_EQ(stored->RItems(0)->Alias, "A");
        EXPECT_TRUE(stored->RItems(0)->IsEnabled());
        EXPECT_EQ(stored->RItems(1)->Alias, "Bee");
        EXPECT_FALSE(stored->RItems(1)->IsEnabled());
    }
}

struct FontCase {
    const char* what;
    const char* picked; // the family the user picks, or none
    const char* stored; // the stored name afterwards
};

TEST_F(DialogsOnScreen, FontDialogStartsFromTheEffectiveFont)
{
    const FontCase cases[] = {
        {"confirmed at once", nullptr, "Courier New"},
        {"another family", "DejaVu Serif", "DejaVu Serif"},
    };
    for (const FontCase& c : cases) {
        QFont shown;
        ModalAnswer<TFormTailManager> answer([&](TFormTailManager* manager) {
            ModalAnswer<TFontDialog> font([&](TFontDialog* dialog) {
                shown = dialog->FontPicker->currentFont();
                if (c.picked) {
                    QFont other = shown;
                    other.setFamilies({c.picked});
                    dialog->FontPicker->setCurrentFont(other);
                }
                realClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            });
            realClick(manager->RzBitBtnFont);
            EXPECT_TRUE(font.answered()) << c.what;
            realClick(manager->BitBtnOk);
        });
        realClick(window.SpeedButtonManager);
        ASSERT_TRUE(answer.answered()) << c.what;
        window.WaitForTailPass();

        EXPECT_TRUE(QFontDatabase::families().contains(shown.family())) << c.what << ": an installed family";
        EXPECT_TRUE(shown.bold()) << c.what;
        EXPECT_EQ(shown.pointSize(), 10) << c.what;
        const std::unique_ptr<TTailFileList> stored = storedList();
        const TTailFile& a = *stored->RItems(0);
        EXPECT_EQ(a.FontName, c.stored) << c.what;
        EXPECT_EQ(a.FontSize, "10") << c.what;
        EXPECT_EQ(a.FontStyleBold, "O") << c.what;
        EXPECT_EQ(a.FontColor, "255") << c.what;
    }
}

// The window's outer frame centred on the screen, its size fixed.
void expectFixedAndCentredOnTheScreen(QWidget* dialog, QSize size, const std::string& what)
{
    EXPECT_EQ(dialog->size(), size) << what;
    EXPECT_EQ(dialog->minimumSize(), size) << what << ": not resizable";
    EXPECT_EQ(dialog->maximumSize(), size) << what << ": not resizable";
    const QPoint centre = dialog->geometry().center();
    const QPoint screenCentre = dialog->screen()->availableGeometry().center();
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2) << what << ": centred on the screen";
}

TEST_F(DialogsOnScreen, ConfigurationPanelAndAboutBoxAsDesigned)
{
    window.move(0, 0); // the owner away from the screen's centre
    for (const bool ok : {true, false}) {
        const std::string what = ok ? "OK" : "Cancel";
        const QByteArray before = readFile(lupexRegistryFilePath());
        ModalAnswer<TFormParam> answer([&](TFormParam* panel) {
            expectFixedAndCentredOnTheScreen(panel, {450, 492}, "panel");
            const QRect tray = panel->CheckBoxMinimizeToTray->geometry();
            const QRect alpha = panel->CheckBoxUseAlphaBlend->geometry();
            const QRect spin = panel->RzSpinEditAlphaBlendValue->geometry();
            EXPECT_LE(std::abs(alpha.center().y() - tray.center().y()), 3) << "alpha blend on the tray row";
            EXPECT_GT(alpha.left(), tray.right());
            EXPECT_GT(spin.left(), alpha.right());
            EXPECT_GE(spin.right(), panel->TabSheet2->width() - 20) << "the spin edit at the right";

            ModalAnswer<TFormAbout> about([&](TFormAbout* box) {
                expectFixedAndCentredOnTheScreen(box, box->size(), "About");
                realClick(box->RzBitBtn1);
            });
            realClick(panel->RzBitBtnInfo);
            EXPECT_TRUE(about.answered());

            realClick(panel->CheckBoxUseAlphaBlend);
            realClick(ok ? panel->BitBtnOk : panel->BitBtnCancel);
        });
        realClick(window.SpeedButtonControlPanel);
        ASSERT_TRUE(answer.answered()) << what;
        window.WaitForTailPass();
        if (!ok) {
            EXPECT_EQ(readFile(lupexRegistryFilePath()), before) << "Cancel stores nothing";
            continue;
        }
        TTailParam stored;
        stored.LoadFromRegistry();
        EXPECT_TRUE(stored.Rec.UseAlphaBlend) << "ticked by the click";
        EXPECT_EQ(stored.Rec.PathComboFontName, "MS Sans Serif");
    }
}

} // namespace
