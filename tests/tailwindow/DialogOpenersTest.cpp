// Browse and the openers of the file tree, the configuration panel and the file manager, answered through
// the window's injectable modal dialogs.
#include "tailwindow/fTail.h"

#include "WindowFixture.h"
#include "common/TestUtil.h"
#include "dialogs/ModalAnswer.h"
#include "dialogs/ModalResult.h"
#include "dialogs/fTailAbout.h"
#include "dialogs/fTailManager.h"
#include "dialogs/fTailParam.h"
#include "dialogs/fTailTree.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "tailwindow/WindowControls.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using lupextest::saveEntryList;
using lupextest::TempHome;
using lupextest::writeFile;

// The paths of the entry list as it is stored.
QStringList storedPaths()
{
    // A fresh list loaded from storage sees only what was saved. Changes that a window made to its
    // live list and did not save don't appear here, which lets the tests tell "edited" from
    // "saved".
    TTailFileList list;
    list.Load();
    QStringList paths;
    for (int i = 0; i < list.Count(); ++i)
        paths << list.RItems(i)->Path;
    return paths;
}

// Each test gets its own temporary home with two stored entries, logA then logB. A test makes its
// window with window(), sets the reply to the coming dialog with answer(), then calls the opener.
// The reply has to be set before the opener is called, because the opener runs it.
class Openers : public ::testing::Test {
protected:
    Openers()
    {
        // The members are initialised before this body runs, so home, logA and logB can be used
        // here. The folder is made first because both files lie in it.
        QDir().mkpath(home.file("logs"));
        writeFile(logA, "a1\na2\n");
        writeFile(logB, "b1\nb2\n");
        saveEntryList([&](TTailFileList& list) {
            list.AddFile(logA, "A");
            list.AddFile(logB, "B");
        });
    }

    // A window whose current path is logA, stopped or tailing.
    std::unique_ptr<TFormTail> window(TTailStatus status)
    {
        auto w = std::make_unique<TFormTail>();
        w->EditComboBox->setText(logA);
        // Tailing is started even when a stopped window is wanted: the start hands the field's
        // path to FManager, and typing alone does not. The stop that follows leaves that name in
        // place, so both kinds of window begin with FManager->FileName() equal to logA.
        w->SetTailStatus(tsStart);
        w->WaitForTailPass();
        if (status == tsStop)
            w->SetTailStatus(tsStop);
        EXPECT_EQ(w->FTailStatus, status);
        EXPECT_EQ(w->FManager->FileName(), logA);
        return w;
    }

    // Answers the next modal dialog of the kind with the body's result; counts the dialogs shown.
    template <class Dialog> void answer(TFormTail& w, std::function<int(Dialog&)> body)
    {
        // The function stays installed until the next answer() call, so one reply can serve
        // several openers. It holds a copy of body, but what body captures by reference must still
        // be alive when the opener runs. A dialog of another kind fails the test and is cancelled,
        // so the opener still returns.
        w.ModalDialogs.Run = [this, body](QDialog& dialog) {
            ++shown;
            auto* d = dynamic_cast<Dialog*>(&dialog);
            EXPECT_NE(d, nullptr) << "another dialog than expected";
            return d ? body(*d) : mrCancel;
        };
    }

    // Must stay declared before logA and logB: members are initialised in declaration order, and
    // both paths are built from home.
    TempHome home;
    const QString logA = home.file("logs/a.log");
    const QString logB = home.file("logs/b.log");
    // Adds up over all dialogs of a test. A test that checks it for each case has to set it back
    // to 0 itself.
    int shown = 0;
};

TEST_F(Openers, TrayAboutOpensTheAboutBoxAndLeavesTailingAlone)
{
    auto w = window(tsStart);
    answer<TFormAbout>(*w, [](TFormAbout& about) {
        EXPECT_FALSE(about.LabelLupexversion->text().isEmpty());
        return int(mrOK);
    });
    w->AboutLupex1->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->FTailStatus, tsStart);
}

// ----- file tree

struct TreeCase {
    // What the dialog returns: mrOK, mrYes or mrCancel.
    int result;
    const char* choice; // "same", "other" or "empty"
    // The window's status when the tree is opened.
    TTailStatus before;
};

TEST_F(Openers, TreeResultChoiceAndStatusMatrix)
{
    std::vector<TreeCase> cases;
    // 3 results x 3 choices x 2 statuses give 18 cases. They share one home, so what an earlier
    // case saved is still stored when a later one runs.
    for (int result : {mrOK, mrYes, mrCancel})
        for (const char* choice : {"same", "other", "empty"})
            for (TTailStatus before : {tsStop, tsStart})
                cases.push_back({result, choice, before});
    // Numbers the written path, so each case looks for an entry of its own. With one fixed path,
    // an entry saved by an mrOK case would still be found in the mrCancel cases and make them
    // fail.
    int marker = 0;
    for (const TreeCase& c : cases) {
        const std::string what = "result " + std::to_string(c.result) + ", " + c.choice + ", " +
                                 (c.before == tsStart ? "tailing" : "stopped");
        auto w = window(c.before);
        const QString chosen = QString(c.choice) == "same"    ? logA
                               : QString(c.choice) == "other" ? logB
                                                              : QString();
        // A write-back changes the live list; only a choice saves it.
        const QString written = home.file("logs/written-%1.log").arg(++marker);
        answer<TFormTailTree>(*w, [&](TFormTailTree& tree) {
            EXPECT_EQ(tree.TailFileManager, w->FManager);
            // Goes into the window's own list, since the tree works on FManager itself. Whether it
            // also reaches the storage depends on the result that the dialog returns.
            tree.TailFileManager->List.AddFile(written, QString());
            tree.Edit1->setText(chosen);
            return c.result;
        });
        w->RzRapidFireButton1Click();
        w->WaitForTailPass();

        // mrOK and mrYes both save the list, even when the chosen path is empty or the same as
        // before.
        const bool choice = c.result == mrOK || c.result == mrYes;
        const bool switched = choice && QString(c.choice) == "other";
        // Only another path can start tailing: mrYes starts it in any case, mrOK only if the
        // window was tailing before. Example: stopped, mrOK and logB put logB in the field, but
        // the status stays stopped and FManager keeps logA. With mrYes the same choice ends
        // tailing logB.
        const bool started = switched && (c.before == tsStart || c.result == mrYes);
        EXPECT_EQ(storedPaths().contains(written), choice) << what << ": saved";
        EXPECT_EQ(w->EditComboBox->text(), switched ? logB : logA) << what << ": file-name field";
        EXPECT_EQ(w->FTailStatus, started ? tsStart : c.before) << what << ": status";
        EXPECT_EQ(w->FManager->FileName(), started ? logB : logA) << what << ": tailed path";
    }
}

TEST_F(Openers, TreeDropsDownOverTheFieldAndItsButton)
{
    auto w = window(tsStop);
    // The window is shown so that the field and its button have their laid-out sizes and screen
    // positions, which the expectations below compare with.
    w->show();
    QRect placed;
    answer<TFormTailTree>(*w, [&](TFormTailTree& tree) {
        // Read while the dialog is open; the reference to it is not used after the reply returns.
        placed = tree.geometry();
        return mrCancel;
    });
    w->RzRapidFireButton1Click();
    ASSERT_EQ(shown, 1);
    // The dialog starts 2 pixels left of and above the field. Its width is that of field and
    // button less 1: a field of 400 and a button of 20 would give 419.
    EXPECT_EQ(placed.topLeft(), w->EditComboBox->mapToGlobal(QPoint(0, 0)) - QPoint(2, 2));
    EXPECT_EQ(placed.width(), w->EditComboBox->width() + w->RzBitBtnOpenTree->width() - 1);
}

// ----- file manager

TEST_F(Openers, ManagerIsCappedAt800By768)
{
    auto w = window(tsStop);
    QSize opened;
    answer<TFormTailManager>(*w, [&](TFormTailManager& manager) {
        opened = manager.size();
        return mrCancel;
    });
    // Width and height are limited separately: 1200x1000 is cut to 800x768, 700x500 is taken as it
    // is, and 600x300 keeps its width while the height is raised to 426. The one reply above
    // serves all three openings.
    w->resize(1200, 1000);
    w->SpeedButtonManagerClick();
    EXPECT_EQ(opened, QSize(800, 768));
    w->resize(700, 500);
    w->SpeedButtonManagerClick();
    EXPECT_EQ(opened, QSize(700, 500)) << "a smaller window gives its own size";
    w->resize(600, 300);
    w->SpeedButtonManagerClick();
    EXPECT_EQ(opened, QSize(600, 426)) << "the dialog's minimum height still applies";
}

TEST_F(Openers, ManagerOkSavesAndTakesTheCurrentName)
{
    auto w = window(tsStop);
    answer<TFormTailManager>(*w, [&](TFormTailManager& manager) {
        EXPECT_EQ(manager.CurrentName, logA);
        // The dialog edits the window's live list through this pointer and not a copy, so the new
        // alias below is in the list before OK is given.
        EXPECT_EQ(manager.TailFileList, &w->FManager->List);
        manager.TailFileList->RItems(1)->Alias = "Renamed B";
        manager.CurrentName = logB;
        return mrOK;
    });
    w->SpeedButtonManagerClick();
    EXPECT_EQ(w->EditComboBox->text(), logB);
    EXPECT_EQ(w->FTailStatus, tsStop);
    // Loaded afresh, so the alias can only come from what OK saved.
    TTailFileList stored;
    stored.Load();
    EXPECT_EQ(stored.RItems(1)->Alias, "Renamed B");
}

TEST_F(Openers, ManagerOkWithAClearedCurrentNameWhileTailingEndsStopped)
{
    auto w = window(tsStart);
    answer<TFormTailManager>(*w, [&](TFormTailManager& manager) {
        // OK takes over the empty name as it would any other and clears the field. As the window
        // was tailing, it then tries to start again, which ends with the message checked below.
        // Only the end of the text is compared, after trimming the line end.
        manager.CurrentName.clear();
        return mrOK;
    });
    w->SpeedButtonManagerClick();
    EXPECT_EQ(w->EditComboBox->text(), "");
    EXPECT_EQ(w->FTailStatus, tsStop) << "the restart finds no file name";
    EXPECT_TRUE(w->MemoTail->toPlainText().trimmed().endsWith(" - No filename entered !"))
        << w->MemoTail->toPlainText().toStdString();
}

TEST_F(Openers, ManagerCancelUndoesARenameAndSelectsTheEntryAgain)
{
    for (TTailStatus before : {tsStop, tsStart}) {
        auto w = window(before);
        answer<TFormTailManager>(*w, [&](TFormTailManager& manager) {
            manager.show(); // selects the current entry's row
            // Setting the text renames the live entry at once, as the next line checks, so Cancel
            // has a real change to undo.
            manager.EditName->setText(home.file("logs/renamed.log"));
            EXPECT_EQ(manager.TailFileList->RItems(0)->Path, home.file("logs/renamed.log"));
            // Goes through the dialog's own cancel handling instead of just returning mrCancel
            // from the reply.
            manager.reject();
            return manager.result();
        });
        w->SpeedButtonManagerClick();
        w->WaitForTailPass();
        ASSERT_NE(w->FManager->GetCurrent(), nullptr) << before;
        EXPECT_EQ(w->FManager->GetCurrent()->Path, logA) << before;
        // Compares the pointers, not only the paths: the current entry must be one that is in the
        // list after the undo, not an object left from before it.
        EXPECT_EQ(w->FManager->GetCurrent(), w->FManager->List.RItems(0)) << before << ": a live entry";
        EXPECT_EQ(w->EditComboBox->text(), logA) << before;
        EXPECT_EQ(w->FTailStatus, before) << before << ": the status comes back";
        EXPECT_EQ(storedPaths(), QStringList({logA, logB})) << before;
    }
}

TEST_F(Openers, AnErrorInADialogIsShownAndLeavesTheWindowStopped)
{
    auto w = window(tsStart);
    // The error leaves the opener in place of a dialog result. The window was tailing, so ending
    // stopped shows that the usual return to the earlier status does not take place.
    w->ModalDialogs.Run = [](QDialog&) -> int { throw std::runtime_error("dialog broke"); };
    QString shownText;
    // Set up before the click, because the message box appears during that call and has to be
    // answered there.
    lupextest::ModalAnswer<QMessageBox> box([&](QMessageBox* b) {
        shownText = b->text();
        b->accept();
    });
    w->SpeedButtonManagerClick();
    EXPECT_TRUE(box.answered());
    EXPECT_EQ(shownText, "dialog broke");
    EXPECT_EQ(w->FTailStatus, tsStop);
}

// ----- add to the file manager

TEST_F(Openers, AddWithABlankFieldDoesNothingAtAll)
{
    auto w = window(tsStart);
    // Spaces only count as blank, so the opener must return before it stops tailing, changes the
    // list or shows a dialog.
    w->EditComboBox->setText("   ");
    answer<TFormTailManager>(*w, [](TFormTailManager&) { return mrOK; });
    w->SpeedButtonAddManagerClick();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(w->FTailStatus, tsStart) << "not even a stop";
    EXPECT_EQ(w->FManager->List.Count(), 2);
}

TEST_F(Openers, AddAppendsANewPathOnlyAndOpensTheManager)
{
    const QString added = home.file("logs/new.log");
    struct Case {
        const char* what;
        QString typed;
        int result;
        // Entries seen while the dialog is open: the path is added before the dialog is shown, so
        // a new one gives 3 even in the case that is then cancelled.
        int countInDialog;
        QStringList storedAfter;
    };
    // The spaces around logB check that the path is trimmed before it is looked up: it matches the
    // stored entry, and the count stays 2.
    const std::vector<Case> cases = {
        {"a path of an entry", "  " + logB + " ", mrOK, 2, {logA, logB}},
        {"a new path, OK", added, mrOK, 3, {logA, logB, added}},
        {"a new path, Cancel", added, mrCancel, 3, {logA, logB}},
    };
    for (const Case& c : cases) {
        // Writes the two entries anew for each case. Otherwise the path saved by the OK case would
        // already be stored when the Cancel case starts.
        saveEntryList([&](TTailFileList& list) {
            list.AddFile(logA, "A");
            list.AddFile(logB, "B");
        });
        auto w = window(tsStop);
        w->EditComboBox->setText(c.typed);
        shown = 0;
        answer<TFormTailManager>(*w, [&](TFormTailManager& manager) {
            EXPECT_EQ(manager.TailFileList->Count(), c.countInDialog) << c.what;
            EXPECT_EQ(manager.CurrentName, c.typed.trimmed()) << c.what;
            return c.result;
        });
        w->SpeedButtonAddManagerClick();
        EXPECT_EQ(shown, 1) << c.what;
        EXPECT_EQ(storedPaths(), c.storedAfter) << c.what;
        EXPECT_EQ(w->FManager->List.Count(), c.storedAfter.size()) << c.what << ": Cancel drops it again";
    }
}

// Another instance saves an entry while this window is open: each opener starts from the stored list, so
// this window's OK keeps the other's entry beside its own edit.
TEST_F(Openers, EditsStartFromWhatAnotherInstanceSaved)
{
    const QString other = home.file("logs/other.log");
    const QString own = home.file("logs/own.log");
    struct Case {
        const char* what;
        std::function<void(TFormTail&)> open;
    };
    const std::vector<Case> cases = {
        {"file manager", [](TFormTail& w) { w.SpeedButtonManagerClick(); }},
        {"add to manager", [](TFormTail& w) { w.SpeedButtonAddManagerClick(); }},
        {"file tree", [](TFormTail& w) { w.RzRapidFireButton1Click(); }},
    };
    for (const Case& c : cases) {
        saveEntryList([&](TTailFileList& list) {
            list.AddFile(logA, "A");
            list.AddFile(logB, "B");
        });
        auto w = window(tsStop);
        // Has to come after window(), so that the stored list is newer than the one this window
        // has loaded.
        saveEntryList([&](TTailFileList& list) { // the other instance: loads, adds, saves
            list.Load();
            list.AddFile(other, "O");
        });
        w->EditComboBox->setText(own);
        int countInDialog = 0;
        // The count is taken before the edit. The adding opener has already put in the field's
        // path, so it shows logA, logB, other and own: 4. The other two show 3, and own is added
        // here.
        const auto edit = [&](TTailFileList& list) {
            countInDialog = list.Count();
            if (QString(c.what) != "add to manager")
                list.AddFile(own, QString());
        };
        if (QString(c.what) == "file tree")
            answer<TFormTailTree>(*w, [&](TFormTailTree& tree) {
                edit(tree.TailFileManager->List);
                return mrOK;
            });
        else
            answer<TFormTailManager>(*w, [&](TFormTailManager& manager) {
                edit(*manager.TailFileList);
                return mrOK;
            });
        c.open(*w);
        EXPECT_EQ(countInDialog, QString(c.what) == "add to manager" ? 4 : 3) << c.what;
        EXPECT_EQ(storedPaths(), (QStringList{logA, logB, other, own})) << c.what;
    }
}

// Nothing saved meanwhile: the opener keeps the live list, unsaved changes included.
TEST_F(Openers, ListIsNotReloadedWhenNothingWasSavedMeanwhile)
{
    auto w = window(tsStop);
    TTailFile* current = w->FManager->GetCurrent();
    ASSERT_NE(current, nullptr);
    current->Alias = "renamed, not saved";
    answer<TFormTailTree>(*w, [&](TFormTailTree&) { return mrCancel; });
    w->RzRapidFireButton1Click();
    // The same object with its unsaved alias shows that the list was neither loaded again nor
    // rebuilt.
    EXPECT_EQ(w->FManager->GetCurrent(), current);
    EXPECT_EQ(current->Alias, "renamed, not saved");
}

TEST_F(Openers, AddOnAFullListAddsNothingAndStillOpens)
{
    auto w = window(tsStop);
    // Fills only the live list, from its 2 entries up to the limit; nothing is saved.
    for (int i = w->FManager->List.Count(); i < TTailFileList::MaxEntries; ++i)
        w->FManager->List.AddFile(home.file("logs/f%1.log").arg(i), QString());
    w->EditComboBox->setText(home.file("logs/one-too-many.log"));
    answer<TFormTailManager>(*w, [&](TFormTailManager& manager) {
        EXPECT_EQ(manager.TailFileList->Count(), TTailFileList::MaxEntries);
        return mrCancel;
    });
    w->SpeedButtonAddManagerClick();
    EXPECT_EQ(shown, 1);
}

// ----- configuration panel

TEST_F(Openers, PanelSavesOnOkOnlyAndReturnsToTheStatus)
{
    for (TTailStatus before : {tsStop, tsStart})
        for (int result : {mrOK, mrCancel}) {
            auto w = window(before);
            // A child of a hidden window never counts as visible, so the check of ImageAlarm below
            // needs the window shown.
            w->show();
            w->CheckBoxAlert->setChecked(true);
            w->RzComboBoxAlarm->setEditText("error");
            // Differs for each result, so the name written in a cancelled panel cannot be mistaken
            // for the one that an earlier OK stored.
            const QString server = QStringLiteral("smtp%1.example.org").arg(result);
            answer<TFormParam>(*w, [&](TFormParam& panel) {
                EXPECT_EQ(panel.TailParam, TailParam);
                EXPECT_EQ(w->FTailStatus, tsStop) << "stopped while the panel is open";
                // The reply writes straight into the shared parameters, before any result is
                // given. The check therefore reads the storage through an object of its own.
                panel.TailParam->Rec.SendAlertEmail = true;
                panel.TailParam->Rec.SmtpServer = server;
                panel.TailParam->Rec.AlertEmail = "ops@example.org";
                return result;
            });
            w->SpeedButtonControlPanelClick();
            w->WaitForTailPass();
            TTailParam stored;
            stored.LoadFromRegistry();
            EXPECT_EQ(stored.Rec.SmtpServer == server, result == mrOK) << result;
            EXPECT_TRUE(w->ImageAlarm->isVisible()) << "the indicator is refreshed whatever the result";
            EXPECT_EQ(w->FTailStatus, before);
        }
}

// ----- browse

// Another instance saved its SMTP server after this window loaded the parameters: the panel shows it, and
// this window's OK keeps it beside its own change.
TEST_F(Openers, PanelStartsFromWhatAnotherInstanceSaved)
{
    auto w = window(tsStop);
    // Stands for the other instance: its own object on the same storage, saved after the window
    // was made.
    TTailParam other;
    other.LoadFromRegistry();
    other.Rec.SmtpServer = "smtp.other.example";
    ASSERT_TRUE(other.SaveToRegistry());
    answer<TFormParam>(*w, [&](TFormParam& panel) {
        EXPECT_EQ(panel.TailParam->Rec.SmtpServer, "smtp.other.example") << "what the panel shows";
        panel.TailParam->Rec.AlertEmail = "ops@example.org";
        return mrOK;
    });
    w->SpeedButtonControlPanelClick();
    TTailParam stored;
    stored.LoadFromRegistry();
    EXPECT_EQ(stored.Rec.SmtpServer, "smtp.other.example");
    EXPECT_EQ(stored.Rec.AlertEmail, "ops@example.org");
}

TEST_F(Openers, BrowseStopsAndTakesTheChosenFileOnly)
{
    for (bool picked : {false, true}) {
        auto w = window(tsStart);
        w->ModalDialogs.OpenFile = [&](TOpenDialog& dialog) {
            EXPECT_EQ(dialog.Filter, "Text File|*.txt|Log file|*.log|All|*");
            EXPECT_EQ(dialog.FilterIndex, 1);
            EXPECT_EQ(TOpenDialog::QtFilters(dialog.Filter).last(), "All (*)") << "files without a dot too";
            // The name is filled in even when the dialog reports no choice, so the opener has to
            // go by the returned value. Tailing ends stopped in both cases; the field changes only
            // for true.
            dialog.FileName = logB;
            return picked;
        };
        w->SpeedButtonBrowseClick();
        EXPECT_EQ(w->FTailStatus, tsStop) << picked;
        EXPECT_EQ(w->EditComboBox->text(), picked ? logB : logA) << picked;
    }
}

} // namespace
