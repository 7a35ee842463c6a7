/*
 * Drives the file manager dialog TFormTailManager with mouse and keyboard over a TTailFileList,
 * and compares the entries, the rows and the settings file. Edits go straight into the list the
 * dialog was given, while saving is left to the caller. For that reason the test of Cancel reloads
 * the list to get the old state back. Tests fill the list first, then open the dialog, which
 * selects a row from the current name and fills its editors. The last tests cover the font dialog,
 * the settings folder and the resizing of the window.
 */
#include "dialogs/DialogWidgets.h"
#include "dialogs/FontDialog.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/fTailManager.h"

#include "model/TailFileList.h"
#include "model/uParam.h"
#include "support/X95.h"

#include "common/EntryTexts.h"
#include "common/TestUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using lupextest::readFile;
using lupextest::ScopedEnv;
using lupextest::TempHome;

namespace {

// The text that the dialog puts into the alias when the path is emptied, and into the path when
// the alias is emptied.
const QString kMandatory = QStringLiteral("file name or alias is mandatory");

// Every stored text of the defaults entry.
QStringList defaultsTexts(const TDefTailFile& d)
{
    // The path is put in front of the texts from storedTexts, so a comparison of two such lists
    // covers the path of the defaults as well.
    return QStringList{d.Path} + lupextest::storedTexts(d);
}

// Owns the list and the dialog and offers small helpers that act like a user. open() may be called
// again in a test and then replaces the dialog.
class FileManagerTest : public ::testing::Test {
protected:
    // Entries with empty texts show the values of Def, so each test needs known defaults before it
    // adds entries.
    void SetUp() override { list.Def->ApplyDefaults(); }

    // The entry belongs to the list. The pointer is for reading and changing it in place and must
    // not be used after the list was cleared.
    TTailFile* add(const QString& path, const QString& alias = QString(), int level = 0)
    {
        TTailFile* entry = list.AddFile(path, alias);
        entry->SetLevel(level);
        return entry;
    }
    void addFiles(int count)
    {
        // Numbered from 0, so five files end with /logs/4.log and row numbers match the file
        // names.
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("/logs/%1.log").arg(i));
    }

    // Opens the dialog as the main window does, large enough to show every row; nothing real is asked of
    // the desktop.
    void open(const QString& currentName = QString())
    {
        // The new form is created before the old one is destroyed, both while the list exists.
        form = std::make_unique<TFormTailManager>();
        form->Actions = {};
        // List and current name are set before show(), because showing the dialog fills the rows
        // and chooses the selection.
        form->TailFileList = &list;
        form->CurrentName = currentName;
        form->resize(800, 700);
        form->show();
        // A fatal check in a helper only leaves the helper, not the test that called it. Waiting
        // for the window makes the later mouse clicks land on real positions.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QListWidget* rows() const { return form->RzCheckList1; }
    void clickRow(int row)
    {
        QListWidgetItem* item = rows()->item(row);
        ASSERT_NE(item, nullptr);
        // A row outside the visible part has no usable place to click, so it is scrolled into view
        // first. The click goes to the middle of the row, away from its check mark.
        rows()->scrollToItem(item);
        QTest::mouseClick(rows()->viewport(), Qt::LeftButton, {}, rows()->visualItemRect(item).center());
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int i = 0; i < rows()->count(); ++i)
            texts << rows()->item(i)->text();
        return texts;
    }
    QStringList paths() const
    {
        QStringList result;
        for (int i = 0; i < list.Count(); ++i)
            result << list.RItems(i)->Path;
        return result;
    }
    // Replaces the whole text. keyClicks types nothing for an empty text, so clearing needs a
    // Delete on the selection.
    void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    // The raw bytes of the settings file, so that even a changed order or spelling of a stored
    // value counts as a difference.
    QByteArray stored() const { return readFile(GetIniFileName()); }

    TempHome home;
    // Must come after home, whose folder it uses. It points the system-wide configuration folders
    // into the temporary home, so settings of the machine cannot leak into a test.
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", QFile::encodeName(home.file("etc"))};
    TTailFileList list;
    // Declared last and so destroyed first, while the list it points to is still alive.
    std::unique_ptr<TFormTailManager> form;
};

// The dialog shows inherited and corrected values without writing them back. Otherwise a mere look
// at an entry would fix today's defaults in it or replace odd texts from the settings file.
TEST_F(FileManagerTest, ShowingEveryEditorAndOkStoreNothing)
{
    list.Def->SetKillline(true);
    list.Def->Path = "/var/log/last.log";
    TTailFile* own = add("/var/log/a.log", "A");
    own->UseTabs = "O";
    // Below the range of the tab spin, which starts at 5. The stored text has to stay "3" although
    // the spin shows 5.
    own->TabsVal = "3";
    own->Enabled = "";
    add("", "Group");
    // Level 1 directly below a group at level 0 fits the level rule, so showing this entry does
    // not change its level either.
    TTailFile* odd = add("/var/log/b.log", "", 1);
    odd->ReadMethod = "3";
    odd->BufferVal = "500";
    odd->WindowWidth = "640";
    odd->WindowHeight = "480";
    list.Save();
    // Taken after a save, so both snapshots come from the same writing code and can be compared
    // byte by byte.
    const QByteArray before = stored();

    open("/var/log/a.log");
    EXPECT_EQ(form->SelectedRow(), 0);
    EXPECT_TRUE(form->CheckBoxCompactLine->isChecked()); // the defaults entry's Kill line
    EXPECT_EQ(form->RzSpinEditTab->value(), 5);          // 3 at the nearest bound
    // An empty Enabled text is shown as ticked.
    EXPECT_TRUE(rows()->item(0)->checkState() == Qt::Checked);
    // Fills the editors from every entry in turn. A change signal sent while filling would store a
    // value into an entry and show up below.
    for (int row = 0; row < rows()->count(); ++row)
        clickRow(row);
    // No item of the combo box belongs to the stored "3", so none is selected.
    EXPECT_EQ(form->ComboBoxReadMethod->currentIndex(), -1);
    // 500 is below the smallest buffer size, so the spin shows 1000 while the entry keeps its
    // text.
    EXPECT_EQ(form->RzSpinEditBuf->value(), 1000);
    EXPECT_EQ(form->LabelWindowSize->text(), "(W=640, H=480)");
    // Also brings the editors of the defaults onto the screen before OK.
    form->RzPageControl1->setCurrentIndex(1);
    click(form->BitBtnOk);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(own->Killline, "");
    EXPECT_EQ(own->TabsVal, "3");
    EXPECT_EQ(own->Enabled, "");
    EXPECT_EQ(odd->ReadMethod, "3");
    list.Save();
    EXPECT_EQ(stored(), before);
}

TEST_F(FileManagerTest, SelectsTheEntryOfTheCurrentPathExactly)
{
    struct Case {
        const char* currentName;
        int row;
    };
    // Upper and lower case matter, so "/logs/b.log" does not find "/logs/B.log" and falls back to
    // row 0, as does an unknown path. For the path stored twice, the first of its rows, 2, is
    // taken.
    const Case cases[] = {{"/logs/B.log", 1}, {"/logs/b.log", 0}, {"/logs/none.log", 0}, {"/logs/c.log", 2}};
    add("/logs/a.log");
    add("/logs/B.log");
    add("/logs/c.log");
    add("/logs/c.log");
    for (const Case& c : cases) {
        open(c.currentName);
        EXPECT_EQ(form->SelectedRow(), c.row) << c.currentName;
        EXPECT_EQ(form->EditName->text(), list.RItems(c.row)->Path);
        EXPECT_EQ(form->RzLabel2->text(), " Selected file parameters");
    }
}

TEST_F(FileManagerTest, EmptyListHasNoSelectionAndOnlyNew)
{
    open();
    EXPECT_EQ(form->SelectedRow(), -1);
    EXPECT_EQ(form->RzLabel2->text(), " No file selected");
    EXPECT_FALSE(form->RzPanel2->isEnabled());
    EXPECT_FALSE(form->RzBitBtn1->isEnabled());
    EXPECT_FALSE(form->RzRapidFireButtonUp->isEnabled());
    EXPECT_FALSE(form->RzRapidFireButtonDown->isEnabled());
    EXPECT_TRUE(form->RzBitBtnNew->isEnabled());

    // New fills in placeholder texts for both path and alias. The row then shows the path, as the
    // next checks do.
    click(form->RzBitBtnNew);
    ASSERT_EQ(list.Count(), 1);
    const TTailFile* entry = list.RItems(0);
    EXPECT_EQ(entry->Path, "filename");
    EXPECT_EQ(entry->Alias, "file alias");
    EXPECT_EQ(entry->GetLevel(), 0);
    EXPECT_EQ(rowTexts(), QStringList{"filename"});
    EXPECT_TRUE(rows()->item(0)->checkState() == Qt::Checked);
    EXPECT_EQ(form->SelectedRow(), 0);
    EXPECT_TRUE(form->RzPanel2->isEnabled());
    EXPECT_TRUE(form->RzBitBtn1->isEnabled());
}

TEST_F(FileManagerTest, NewOnAFullListAddsNothingAndSelectsTheLastRow)
{
    // The list is full, so the dialog must neither add an entry nor a row, and the two counts have
    // to stay equal.
    addFiles(TTailFileList::MaxEntries);
    open("/logs/0.log");
    click(form->RzBitBtnNew);
    EXPECT_EQ(list.Count(), TTailFileList::MaxEntries);
    EXPECT_EQ(rows()->count(), TTailFileList::MaxEntries);
    // Selecting the last row still happens, although the selection was on row 0 before the click.
    EXPECT_EQ(form->SelectedRow(), TTailFileList::MaxEntries - 1);
    EXPECT_EQ(form->EditName->text(), "/logs/99.log");
}

TEST_F(FileManagerTest, DeleteRemovesTheSelectedEntryAndClearsOnlyTheMatchingCurrentName)
{
    // currentAfter tells the caller whether its current file still exists: an empty name means
    // that its entry was deleted.
    struct Case {
        int count;
        int row;
        const char* currentName;
        int selectedAfter;
        const char* currentAfter;
    };
    // The selection keeps its row number while a row with that number is left. From five rows,
    // deleting row 2 leaves 2 selected, and deleting row 4 gives 3. Deleting the only row gives
    // -1.
    const Case cases[] = {
        {5, 2, "/logs/2.log", 2, ""},            // middle row; the next entry moves up into the selection
        {5, 2, "/logs/2.LOG", 2, "/logs/2.LOG"}, // another letter case is not the current entry
        {5, 4, "/logs/0.log", 3, "/logs/0.log"}, // last row
        {1, 0, "/logs/0.log", -1, ""},           // only row
    };
    for (const Case& c : cases) {
        list.Clear();
        addFiles(c.count);
        // Worked out from the list before the deletion, then used for both the entries and the
        // rows.
        QStringList expected = paths();
        expected.removeAt(c.row);
        open(c.currentName);
        clickRow(c.row);
        click(form->RzBitBtn1);
        EXPECT_EQ(paths(), expected) << c.row;
        EXPECT_EQ(rowTexts(), expected);
        EXPECT_EQ(form->SelectedRow(), c.selectedAfter);
        EXPECT_EQ(form->CurrentName, c.currentAfter);
        if (c.selectedAfter >= 0)
            EXPECT_EQ(form->EditName->text(), expected[c.selectedAfter]);
        else
            EXPECT_EQ(form->RzLabel2->text(), " No file selected");
    }
}

TEST_F(FileManagerTest, DeleteKeepsTheLevelsOfAGroupsMembers)
{
    add("", "Web");
    add("/logs/access.log", "", 1);
    add("/logs/error.log", "", 1);
    // Without a current name the first row is selected, which is the group that the next click
    // deletes.
    open();
    click(form->RzBitBtn1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.RItems(0)->Path, "/logs/access.log");
    // Only this entry's level is checked. access.log is now the first entry and is shown, and the
    // first entry is held at level 0.
    EXPECT_EQ(list.RItems(1)->Level, "1");
}

TEST_F(FileManagerTest, UpAndDownMoveOneEntryAndStopAtTheEnds)
{
    add("", "Group");
    add("/logs/m1.log", "", 1);
    add("/logs/m2.log", "", 1);
    open();
    EXPECT_FALSE(form->RzRapidFireButtonUp->isEnabled());
    // Called directly, because a click on a disabled button would not reach the code behind it.
    form->ActionItemUPExecute(); // a disabled action does nothing
    EXPECT_EQ(paths(), (QStringList{"", "/logs/m1.log", "/logs/m2.log"}));

    // The group at row 0 changes places with m1.log, and the selection moves along with the group.
    click(form->RzRapidFireButtonDown);
    EXPECT_EQ(paths(), (QStringList{"/logs/m1.log", "", "/logs/m2.log"}));
    EXPECT_EQ(form->SelectedRow(), 1);
    EXPECT_EQ(form->EditAlias->text(), "Group");
    EXPECT_EQ(list.RItems(0)->Level, "1"); // moved, not shown: its level stays
    EXPECT_EQ(list.RItems(2)->Level, "1");

    click(form->RzRapidFireButtonDown);
    EXPECT_EQ(form->SelectedRow(), 2);
    // The button goes off as soon as the entry reaches the last row, and the direct call after it
    // must leave the order alone.
    EXPECT_FALSE(form->RzRapidFireButtonDown->isEnabled());
    form->ActionItemDownExecute();
    EXPECT_EQ(paths(), (QStringList{"/logs/m1.log", "/logs/m2.log", ""}));

    // Up is the exact reverse of the last Down, so the order from before comes back.
    click(form->RzRapidFireButtonUp);
    EXPECT_EQ(paths(), (QStringList{"/logs/m1.log", "", "/logs/m2.log"}));
    EXPECT_EQ(form->SelectedRow(), 1);
}

TEST_F(FileManagerTest, HeldDownButtonRepeatsUntilTheLastRow)
{
    addFiles(4);
    open("/logs/0.log");
    QToolButton* down = form->RzRapidFireButtonDown;
    // The real timings are checked first and then shortened, so that the test need not hold the
    // button for seconds.
    EXPECT_EQ(down->autoRepeatDelay(), 400);
    EXPECT_EQ(down->autoRepeatInterval(), 100);
    down->setAutoRepeatDelay(20);
    down->setAutoRepeatInterval(10);
    QTest::mousePress(down, Qt::LeftButton);
    // Waits while the repeats run, since their number in a given time is not predictable.
    QTRY_COMPARE(form->SelectedRow(), 3);
    QTest::qWait(100); // ten more repetitions would be due
    QTest::mouseRelease(down, Qt::LeftButton);
    EXPECT_EQ(form->SelectedRow(), 3);
    // The entry was moved three times, one row each time, so the other three kept their order.
    EXPECT_EQ(paths(), (QStringList{"/logs/1.log", "/logs/2.log", "/logs/3.log", "/logs/0.log"}));
    EXPECT_FALSE(down->isEnabled());
}

TEST_F(FileManagerTest, LevelRuleBringsTheShownEntryWithinOneBelowTheEntryAbove)
{
    struct Case {
        // The path of each added entry comes from the current count, so the paths differ and the
        // last entry can be opened by its own.
        std::vector<int> levels; // stored levels; the last entry is shown
        int highest;             // the level spin's range is 0 to this
        bool spinEnabled;
        const char* levelAfter;
    };
    // The highest level is one more than that of the entry above. For {1, 5} this is 2, so 5
    // becomes "2"; for {3, 0} it is 4, and 0 may stay. With nothing above, the highest is 0 and
    // the spin is disabled. A level of -1 is raised to 0.
    const Case cases[] = {
        {{2}, 0, false, "0"},                                                          // first entry
        {{0}, 0, false, "0"},         {{0, 1}, 1, true, "1"},  {{1, 5}, 2, true, "2"}, // too deep
        {{3, 0}, 4, true, "0"}, // going back up is allowed
        {{0, 1, 2, 0}, 3, true, "0"}, {{0, -1}, 1, true, "0"},
    };
    for (const Case& c : cases) {
        list.Clear();
        for (int level : c.levels)
            add(QStringLiteral("/logs/%1.log").arg(list.Count()), QString(), level);
        const int last = int(c.levels.size()) - 1;
        open(list.RItems(last)->Path); // only the last entry is shown
        TTailFile* shown = list.RItems(last);
        EXPECT_EQ(shown->Level, c.levelAfter) << c.levels.size() << " " << c.levels.back();
        EXPECT_EQ(form->RzSpinEditLevel->minimum(), 0);
        EXPECT_EQ(form->RzSpinEditLevel->maximum(), c.highest);
        EXPECT_EQ(form->RzSpinEditLevel->isEnabled(), c.spinEnabled);
        EXPECT_EQ(form->RzSpinEditLevel->value(), shown->GetLevel());
        // The row is compared with the name after the correction, because the level is part of the
        // displayed name.
        EXPECT_EQ(rows()->item(last)->text(), shown->GetDisplayName());
        // In {1, 5} the first entry keeps its level 1, although it would be brought to 0 if it
        // were shown.
        for (int i = 0; i < last; ++i)
            EXPECT_EQ(list.RItems(i)->GetLevel(), c.levels[i]); // only the shown entry changes
    }
}

TEST_F(FileManagerTest, LevelSpinStoresTheLevelAndRenamesTheRow)
{
    add("/logs/a.log");
    add("/logs/b.log");
    open();
    clickRow(1);
    form->RzSpinEditLevel->setFocus();
    // The key goes to the spin itself, so the change takes the same path as a user's and is stored
    // at once.
    QTest::keyClick(form->RzSpinEditLevel, Qt::Key_Up);
    EXPECT_EQ(list.RItems(1)->Level, "1");
    // Level 1 shows as five spaces in front of the name.
    EXPECT_EQ(rows()->item(1)->text(), "     /logs/b.log");
    QTest::keyClick(form->RzSpinEditLevel, Qt::Key_Up); // the range ends one below the entry above
    EXPECT_EQ(list.RItems(1)->Level, "1");
}

TEST_F(FileManagerTest, PathOrAliasIsMandatoryBothWays)
{
    // One entry without an alias and one without a path, so that emptying the only text of either
    // can be tried.
    TTailFile* file = add("/logs/a.log", "");
    TTailFile* group = add("", "Web");
    open("/logs/a.log");

    // The entry would be left without any name. The dialog puts the placeholder into the alias,
    // shows it in the alias edit and renames the row.
    typeInto(form->EditName, QString());
    EXPECT_EQ(file->Path, "");
    EXPECT_EQ(file->Alias, kMandatory);
    EXPECT_EQ(form->EditAlias->text(), kMandatory);
    EXPECT_EQ(rows()->item(0)->text(), kMandatory);

    clickRow(1);
    typeInto(form->EditAlias, QString());
    EXPECT_EQ(group->Alias, "");
    EXPECT_EQ(group->Path, kMandatory);
    EXPECT_EQ(form->EditName->text(), kMandatory);
    EXPECT_EQ(form->EditName->toolTip(), kMandatory);
    EXPECT_EQ(rows()->item(1)->text(), kMandatory);

    // The placeholder stays once the alias has a text again; it is an ordinary path from then on.
    typeInto(form->EditAlias, "Grp");
    EXPECT_EQ(group->Alias, "Grp");
    EXPECT_EQ(group->Path, kMandatory);
}

TEST_F(FileManagerTest, RenamingThePathOfTheCurrentEntryFollowsCurrentName)
{
    struct Case {
        const char* currentName;
        int row;
        const char* currentAfter;
    };
    // CurrentName follows only when it equals the old path of the edited entry. The group has an
    // empty path too, but an empty CurrentName means no file and must stay empty.
    const Case cases[] = {
        {"/logs/a.log", 0, "/logs/a.log.1"}, // the current entry
        {"/logs/a.log", 1, "/logs/a.log"},   // another entry
        {"", 2, ""},                         // an empty current path does not match a group
    };
    for (const Case& c : cases) {
        list.Clear();
        add("/logs/a.log");
        add("/logs/b.log");
        add("", "Group");
        open(c.currentName);
        clickRow(c.row);
        form->EditName->setFocus();
        // Moves to the end without selecting, so that the typed text is appended and does not
        // replace the path.
        form->EditName->end(false);
        // Two keys mean two changes: the path is "/logs/a.log." in between. CurrentName has to
        // follow after the first key for the second to find it again.
        QTest::keyClicks(form->EditName, ".1");
        EXPECT_EQ(form->CurrentName, c.currentAfter) << c.row;
        EXPECT_TRUE(list.RItems(c.row)->Path.endsWith(".1"));
        // Strings() still gives the path from before the edit, which is the new one without its
        // last two characters. For the group that is the empty text.
        EXPECT_EQ(list.Strings(c.row),
                  c.row == 2 ? "" : list.RItems(c.row)->Path.chopped(2)); // line text stays
    }
}

// Drawing the check marks must not write to the entries; only a toggle by the user does.
TEST_F(FileManagerTest, EnabledMarksStoreOnlyTheUsersToggles)
{
    TTailFile* first = add("/logs/a.log");
    first->Enabled = "";
    TTailFile* second = add("/logs/b.log");
    second->Enabled = "N";
    open("/logs/a.log");
    EXPECT_TRUE(rows()->item(0)->checkState() == Qt::Checked);
    EXPECT_TRUE(rows()->item(1)->checkState() == Qt::Unchecked);
    // The mark is shown as ticked, but the empty text is kept.
    EXPECT_EQ(first->Enabled, "");

    rows()->setFocus();
    // Space toggles the current row. The first press stores "N" and the second "O", so the entry
    // does not return to its empty text.
    QTest::keyClick(rows(), Qt::Key_Space);
    EXPECT_EQ(first->Enabled, "N");
    QTest::keyClick(rows(), Qt::Key_Space);
    EXPECT_EQ(first->Enabled, "O");
    EXPECT_EQ(second->Enabled, "N");
    // Toggling a mark changes the item as well, and the text of the rows must come through that
    // untouched.
    EXPECT_EQ(rowTexts(), (QStringList{"/logs/a.log", "/logs/b.log"}));
}

TEST_F(FileManagerTest, EditorsStoreIntoTheSelectedEntryOrTheDefaults)
{
    TTailFile* entry = add("/logs/a.log");
    open("/logs/a.log");
    // Remembered to show that a click on one check box of the defaults does not write a
    // neighbouring setting.
    const QString autoOffsetBefore = list.Def->Autooffset;

    click(form->CheckBoxCompactLine);
    // The entry gets its own text while the defaults keep "N"; further down the same is tried the
    // other way round.
    EXPECT_EQ(entry->Killline, "O");
    EXPECT_EQ(list.Def->Killline, "N");

    form->RzPageControl1->setCurrentIndex(1);
    click(form->CheckBoxCompactLineDef);
    EXPECT_EQ(list.Def->Killline, "O");
    EXPECT_EQ(list.Def->Autooffset, autoOffsetBefore);

    form->ComboBoxReadMethodDef->setFocus();
    // Down moves from the first item to the second, and what is stored is the number 2, not the
    // item's text.
    QTest::keyClick(form->ComboBoxReadMethodDef, Qt::Key_Down);
    EXPECT_EQ(list.Def->ReadMethod, "2");
    EXPECT_EQ(entry->ReadMethod, "");

    typeInto(form->EditUsercmdDef, "less %s");
    EXPECT_EQ(list.Def->UserCmd, "less %s");
    typeInto(form->EditNameDef, "/logs/last.log");
    EXPECT_EQ(list.Def->Path, "/logs/last.log");

    // Unticking "Use tabs :" leaves the tab spin as it was until the editors are filled again.
    form->RzPageControl1->setCurrentIndex(0);
    // The entry has no text of its own for this setting, so the tick comes from the defaults.
    ASSERT_TRUE(form->CheckBoxTabs->isChecked());
    click(form->CheckBoxTabs);
    EXPECT_EQ(entry->UseTabs, "N");
    EXPECT_TRUE(form->RzSpinEditTab->isEnabled());
    form->RefreshEditors();
    EXPECT_FALSE(form->RzSpinEditTab->isEnabled());
}

TEST_F(FileManagerTest, SpinEditsTakeNoTypedText)
{
    TTailFile* entry = add("/logs/a.log");
    open("/logs/a.log");
    TRzSpinEdit* refresh = form->RzSpinEditRefreshRateDef;
    form->RzPageControl1->setCurrentIndex(1);
    refresh->setFocus();
    const int before = refresh->value();
    // Neither the digit nor the Backspace may change the number or reach the defaults.
    QTest::keyClicks(refresh, "9");
    QTest::keyClick(refresh, Qt::Key_Backspace);
    EXPECT_EQ(refresh->value(), before);
    EXPECT_EQ(list.Def->RefreshRate, "1");

    QTest::keyClick(refresh, Qt::Key_Up);
    // The arrow keys still work and step by one from the value shown.
    EXPECT_EQ(list.Def->RefreshRate, QString::number(before + 1));

    form->RzPageControl1->setCurrentIndex(0);
    form->RzSpinEditBuf->setFocus();
    QTest::keyClick(form->RzSpinEditBuf, Qt::Key_Up);
    // The entry had no buffer size of its own, so the step starts from the value of the defaults:
    // 50000 and one step of 5000. Page Up makes ten steps at once, 55000 + 10 * 5000 = 105000.
    EXPECT_EQ(entry->BufferVal, "55000");
    QTest::keyClick(form->RzSpinEditBuf, Qt::Key_PageUp);
    EXPECT_EQ(entry->BufferVal, "105000");
}

TEST_F(FileManagerTest, BrowsedUserCommandSurvivesASaveAndALoad)
{
    add("/logs/a.log");
    open("/logs/a.log");
    const QString chosen = "/opt/my tools/viewer";
    // Captured by reference, so the same callback can first play Cancel and then OK.
    bool answer = false;
    form->Actions.OpenFile = [&](QString& fileName) {
        // The name is written even when the answer is Cancel, so the dialog has to go by the
        // returned value and not by the changed text.
        fileName = chosen;
        return answer;
    };
    click(form->SpeedButtonBrowseCmd); // cancelled
    EXPECT_EQ(list.RItems(0)->UserCmd, "");
    answer = true;
    click(form->SpeedButtonBrowseCmd);
    // The path contains a space. The quotes keep it together as one word of the command, and they
    // have to survive the settings file.
    const QString quoted = '"' + chosen + '"';
    EXPECT_EQ(form->EditUsercmd->text(), quoted);
    EXPECT_EQ(list.RItems(0)->UserCmd, quoted);
    click(form->SpeedButtonBrowse);
    // For the file itself the path is stored as chosen, without quotes.
    EXPECT_EQ(list.RItems(0)->Path, chosen);
    EXPECT_EQ(form->CurrentName, chosen);
    click(form->BitBtnOk);

    list.Save();
    // A second list, so the values can only come from the file.
    TTailFileList loaded;
    loaded.Load();
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.RItems(0)->UserCmd, quoted);
    EXPECT_EQ(loaded.RItems(0)->Path, chosen);
}

TEST_F(FileManagerTest, CancelAfterEditsOnBothPagesLeavesStorageAndMemoryAsBefore)
{
    // Uses its own manager instead of the fixture's list, because the selection of the current
    // entry has to survive the reload too.
    TTailFileManager manager;
    TTailFileList& live = manager.List;
    live.Def->ApplyDefaults();
    live.Def->Path = "/logs/last.log";
    live.AddFile("/logs/a.log", "A");
    live.AddFile("/logs/b.log", "B");
    // The state on disk to which Cancel returns.
    live.Save();
    manager.SetFileName("/logs/a.log");
    const QByteArray before = stored();
    const QStringList defaultsBefore = defaultsTexts(*live.Def);

    // One round each for the Cancel button, the Escape key and closing the window. The next round
    // starts from the state the reload left behind, so a leftover of one would disturb the next.
    for (int closing = 0; closing < 3; ++closing) {
        form = std::make_unique<TFormTailManager>();
        form->Actions = {};
        // Set up here and not through open(), which would leave the font button without a callback
        // and show the fixture's list.
        form->Actions.ChooseFont = [](TFont& font) {
            font.Name = "Serif";
            return true;
        };
        form->TailFileList = &live;
        form->CurrentName = manager.FileName();
        form->resize(800, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

        click(form->CheckBoxCompactLine);
        // Renames the current entry. The dialog follows in its own CurrentName, while the manager
        // keeps the old name and can find the entry again after the reload.
        typeInto(form->EditName, "/logs/renamed.log");
        click(form->RzBitBtnNew);
        form->RzPageControl1->setCurrentIndex(1);
        click(form->CheckBoxCompactSpaceDef);
        click(form->RzBitBtn2);
        typeInto(form->EditNameDef, "/elsewhere.log");
        typeInto(form->EditUsercmdDef, "vi %s");
        form->RzSpinEditTabDef->setFocus();
        QTest::keyClick(form->RzSpinEditTabDef, Qt::Key_Down);
        // Shows that the edits really reached the shared list; without this, the comparison after
        // the reload would prove nothing.
        EXPECT_NE(defaultsTexts(*live.Def), defaultsBefore);

        if (closing == 0)
            click(form->BitBtnCancel);
        else if (closing == 1)
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            form->close();
        EXPECT_EQ(form->result(), QDialog::Rejected) << closing;

        // The main window's part of Cancel: reload and select again.
        live.Load();
        // Loading replaces the entries, so the current one is looked up again by its name.
        manager.SetFileName(manager.FileName());
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(defaultsTexts(*live.Def), defaultsBefore);
        ASSERT_EQ(live.Count(), 2);
        // The tick from this round is gone, and the count of two before it shows that the new
        // entry is gone as well.
        EXPECT_EQ(live.RItems(0)->Killline, "");
        ASSERT_NE(manager.GetCurrent(), nullptr);
        EXPECT_EQ(manager.GetCurrent()->Path, "/logs/a.log");
    }
}

// Colours are stored as Windows numbers, with red in the lowest byte and blue in the highest.
// 32768 is 0x008000, so green is 128; 255 is pure red.
TEST_F(FileManagerTest, FontButtonsStoreTheChosenFontWithItsWindowsColour)
{
    TTailFile* entry = add("/logs/a.log");
    list.Def->FontName = "Courier New";
    list.Def->FontSize = "8";
    list.Def->FontColor = "32768"; // green
    open("/logs/a.log");
    EXPECT_EQ(form->Labelfontname->text(), "Courier New (8 pts)");
    EXPECT_EQ(form->Labelfontname->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    TFont offered;
    bool confirm = false;
    form->Actions.ChooseFont = [&](TFont& font) {
        // Keeps what the dialog offered, which has to be the inherited font, because the entry has
        // none of its own.
        offered = font;
        // The font is changed even when the answer is Cancel, to check that the dialog then drops
        // it.
        font = TFont{"DejaVu Sans", 12, fsBold | fsItalic, 0x0000FF};
        return confirm;
    };
    click(form->RzBitBtnFont);
    EXPECT_EQ(offered.Name, "Courier New");
    EXPECT_EQ(offered.Size, 8);
    EXPECT_EQ(offered.Color, 32768);
    EXPECT_EQ(entry->FontName, ""); // cancelled

    confirm = true;
    click(form->RzBitBtnFont);
    // The four styles are separate texts. Bold and italic are on, and the other two are written as
    // "N" and not left empty, so later changes of the defaults do not reach them.
    EXPECT_EQ((QStringList{entry->FontName, entry->FontSize, entry->FontColor, entry->FontStyleBold,
                           entry->FontStyleItalic, entry->FontStyleUnderline, entry->FontStyleStrikeOut}),
              (QStringList{"DejaVu Sans", "12", "255", "O", "O", "N", "N"}));
    EXPECT_EQ(form->Labelfontname->text(), "DejaVu Sans (12 pts)");
    EXPECT_EQ(form->Labelfontname->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The button on the entry's page leaves the defaults alone; the one on the other page writes
    // them.
    EXPECT_EQ(list.Def->FontName, "Courier New");

    form->RzPageControl1->setCurrentIndex(1);
    click(form->RzBitBtn2);
    EXPECT_EQ(list.Def->FontColor, "255");
    EXPECT_EQ(form->LabelfontnameDef->text(), "DejaVu Sans (12 pts)");
}

TEST(FontDialog, KeepsASystemColourUnlessTheUserChoosesOne)
{
    TFontDialog dialog;
    // Answers with blue in place of a real colour dialog, so that PickColor() does not block.
    dialog.ChooseColor = [](const QColor&) { return std::optional<QColor>(QColor(0, 0, 255)); };
    // The high bit marks a Windows system colour and the low byte is its index. Turned into a
    // fixed colour, it would no longer follow the desktop.
    const int windowText = int(0x80000008u);
    TFont font{"DejaVu Sans", 10, fsBold, windowText};
    // Queued before Execute(), which blocks. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    ASSERT_TRUE(dialog.Execute(font));
    // Accepting without picking a colour gives the same number back, not the colour it stands for
    // on this machine.
    EXPECT_EQ(font.Color, windowText);
    EXPECT_EQ(font.Size, 10);
    EXPECT_EQ(font.Style, fsBold);

    QTimer::singleShot(0, &dialog, [&] {
        dialog.PickColor();
        dialog.accept();
    });
    ASSERT_TRUE(dialog.Execute(font));
    EXPECT_EQ(font.Color, 0xFF0000); // blue in the high byte

    TFont unchanged = font;
    // A rejected dialog returns false and leaves the caller's font as it was.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_FALSE(dialog.Execute(font));
    EXPECT_EQ(font.Name, unchanged.Name);
}

TEST_F(FileManagerTest, ShowsWhereTheSettingsAreStoredAndOpensTheFolder)
{
    open();
    EXPECT_EQ(form->LabelINIFN->text(), GetIniFileName());
    EXPECT_EQ(form->RzPanel2->palette().color(QPalette::Window), PanelColor());
    EXPECT_EQ(form->RzPanel3->palette().color(QPalette::Window), PanelColor());
    // The folder is noted instead of opened. Comparing the whole list also shows that there was
    // just one call.
    QStringList opened;
    form->Actions.OpenFolder = [&](const QString& folder) { opened << folder; };
    form->RzPageControl1->setCurrentIndex(1);
    click(form->SpeedButton5);
    EXPECT_EQ(opened, QStringList{GetSettingsDir()});
}

TEST_F(FileManagerTest, WindowSizeLabelNeedsBothNumbers)
{
    TTailFile* entry = add("/logs/a.log");
    entry->WindowWidth = "640";
    // A width alone is not enough: "0" counts as no height, and the label stays empty.
    entry->WindowHeight = "0";
    open();
    EXPECT_EQ(form->LabelWindowSize->text(), "");
    entry->WindowHeight = "480";
    // The entry was changed behind the dialog's back, so the label follows only when the editors
    // are filled again.
    form->RefreshEditors();
    EXPECT_EQ(form->LabelWindowSize->text(), "(W=640, H=480)");
}

} // namespace

namespace {

// Grown from its design size, every control keeps the distances to the edges it is anchored to, on both
// pages, the page not shown included.
TEST(FileManagerLayout, GrowingKeepsTheAnchoredDistances)
{
    TTailFileList list;
    TFormTailManager form;
    form.TailFileList = &list;
    // Read before the window is shown or resized, so that growth is measured from the designed
    // size.
    const QSize design = form.size();
    // The position in this list is the index used in the comparisons below, so new controls belong
    // at the end.
    const std::vector<QWidget*> controls{form.BitBtnOk,          form.BitBtnCancel, form.RzPageControl1,
                                         form.RzCheckList1,      form.GroupBox3,    form.EditAlias,
                                         form.SpeedButtonBrowse, form.RzPanel3};
    auto placesOf = [&] {
        std::vector<QRect> places;
        for (QWidget* w : controls)
            places.push_back(w->geometry());
        return places;
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Taken after the window is on screen, when the first layout is done.
    const std::vector<QRect> before = placesOf();
    // Width and height grow by different amounts, so a control that follows the wrong edge ends up
    // at a wrong place.
    form.resize(design + QSize(100, 60));
    // Visiting the second page and coming back makes both pages take their new size before
    // anything is measured.
    form.RzPageControl1->setCurrentIndex(1);
    form.RzPageControl1->setCurrentIndex(0);
    // Lets pending resize and layout events run; without it the old places could be read.
    QCoreApplication::processEvents();
    const std::vector<QRect> after = placesOf();
    // translated() means that the control moved and kept its size, adjusted() with zeros in front
    // that its upper left corner stayed and the control grew. Moving by (0, 60) therefore fits an
    // anchor at the left and bottom edges.
    EXPECT_EQ(after[0], before[0].translated(0, 60)) << "OK: left and bottom";
    EXPECT_EQ(after[1], before[1].translated(100, 60)) << "Cancel: right and bottom";
    EXPECT_EQ(after[2], before[2].adjusted(0, 0, 100, 60)) << "pages: both ways";
    EXPECT_EQ(after[3], before[3].adjusted(0, 0, 100, 60)) << "rows: both ways";
    EXPECT_EQ(after[4], before[4].translated(100, 0)) << "read settings: right";
    EXPECT_EQ(after[5], before[5].adjusted(0, 0, 100, 0)) << "alias: stretches";
    EXPECT_EQ(after[6], before[6].translated(100, 0)) << "browse: right";
    EXPECT_EQ(after[7], before[7].adjusted(0, 0, 100, 0)) << "defaults panel: stretches";
}

} // namespace
