// The file manager dialog: creation, the list of entries and its actions.
#include "dialogs/fTailManager.h"

#include "dialogs/DialogWidgets.h"
#include "dialogs/FontDialog.h"
#include "dialogs/SpinEdit.h"
#include "model/TailFileList.h"
#include "model/uParam.h"
#include "support/X95.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Path and alias given to an entry made by the New action, until the user edits them.
const QString kNewPath = QStringLiteral("filename");
const QString kNewAlias = QStringLiteral("file alias");
// Item data slot in which each row keeps the pointer to its list entry.
constexpr int kEntryRole = Qt::UserRole;

// A button that runs an action and follows its enabled state.
void bindButton(QAbstractButton* button, QAction* action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // The button is updated only when the action reports a change, so its state at binding time is
    // not copied.
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
}

// The default handlers, kept as replaceable functions. They capture the form and look up its
// dialogs only when called, so they must not outlive the form.
TFileManagerActions desktopActions(TFormTailManager* form)
{
    TFileManagerActions actions;
    actions.OpenFile = [form](QString& fileName) {
        form->OpenDialog1->setNameFilter(QString());
        // A cancelled dialog leaves fileName as it was, and the caller learns of it by the false
        // result.
        if (form->OpenDialog1->exec() != QDialog::Accepted || form->OpenDialog1->selectedFiles().isEmpty())
            return false;
        fileName = form->OpenDialog1->selectedFiles().constFirst();
        return true;
    };
    actions.ChooseFont = [form](TFont& font) { return form->FontDialog1->Execute(font); };
    actions.OpenFolder = [](const QString& folder) {
        ShellRun(folder, QString(), QString(), false, SW_SHOWNORMAL);
    };
    return actions;
}

} // namespace

TFormTailManager::TFormTailManager(QWidget* owner) : QDialog(owner)
{
    // The widgets must exist before anything is connected to them, and FormCreate comes last
    // because it fills them.
    buildLayout();
    centreOnScreenWhenShown(this);
    Actions = desktopActions(this);
    connectActions();
    connectEditors();
    FormCreate();
}

TFormTailManager::~TFormTailManager() = default;

void TFormTailManager::FormCreate()
{
    ColorFormPanels(this, 1);
    RzPageControl1->setCurrentIndex(0);
    for (QComboBox* combo : {ComboBoxReadMethod, ComboBoxReadMethodDef}) {
        // The first item added to an empty combo box becomes current and signals a change. The
        // editors are connected by now, so that signal is held back.
        const QSignalBlocker blocker(combo);
        combo->addItems(ReadMethodNames());
    }
    LabelINIFN->setText(GetIniFileName());
}

void TFormTailManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimised
    // window. Running FormShow for them would overwrite the saved defaults with edited ones and
    // reset the selection.
    if (!event->spontaneous())
        FormShow();
}

void TFormTailManager::FormShow()
{
    if (TDefTailFile* def = defaults())
        defaultsAtShow_ = *def;
    FillList();
    // Selects the first entry whose path equals CurrentName, else row 0, and -1 for an empty list.
    // With duplicate paths the topmost one wins.
    int row = -1;
    if (RzCheckList1->count() > 0) {
        row = 0;
        for (int i = 0; i < RzCheckList1->count(); ++i)
            if (rowEntry(i)->Path == CurrentName) {
                row = i;
                break;
            }
    }
    selectRow(row);
    RefreshEditors();
}

// Any result other than Accepted counts as a cancel. Only the defaults are put back here; changes
// to the list's entries are not undone by this method.
void TFormTailManager::done(int result)
{
    const bool ok = result == QDialog::Accepted;
    if (!ok && defaultsAtShow_)
        if (TDefTailFile* def = defaults())
            *def = *defaultsAtShow_;
    QDialog::done(ok ? QDialog::Accepted : QDialog::Rejected);
}

TDefTailFile* TFormTailManager::defaults() const
{
    return TailFileList ? TailFileList->Def.get() : nullptr;
}

// ----- rows

void TFormTailManager::FillList()
{
    // Without the blocker, setData would signal itemChanged while the row has no check state yet.
    // RzCheckList1Change would read that as unchecked and disable the entry before its real state
    // is read below.
    const QSignalBlocker blocker(RzCheckList1);
    RzCheckList1->clear();
    if (!TailFileList)
        return;
    for (int i = 0; i < TailFileList->Count(); ++i) {
        TTailFile* entry = TailFileList->RItems(i);
        auto* row = new QListWidgetItem(entry->GetDisplayName(), RzCheckList1);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The row borrows the entry and does not own it, so a row must go before its entry is
        // freed.
        row->setData(kEntryRole, QVariant::fromValue(static_cast<void*>(entry)));
        row->setCheckState(entry->IsEnabled() ? Qt::Checked : Qt::Unchecked);
    }
}

// Gives null for a row out of range, -1 included, because item() returns null there.
TTailFile* TFormTailManager::rowEntry(int row) const
{
    const QListWidgetItem* item = RzCheckList1->item(row);
    return item ? static_cast<TTailFile*>(item->data(kEntryRole).value<void*>()) : nullptr;
}

int TFormTailManager::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = RzCheckList1->selectedItems();
    return selected.isEmpty() ? -1 : RzCheckList1->row(selected.constFirst());
}

// Selects silently: the blocked signals mean the editors do not follow by themselves, so callers
// run RefreshEditors afterwards. A row out of range clears the selection.
void TFormTailManager::selectRow(int row)
{
    const QSignalBlocker blocker(RzCheckList1);
    if (row < 0 || row >= RzCheckList1->count()) {
        RzCheckList1->clearSelection();
        RzCheckList1->setCurrentRow(-1);
        return;
    }
    RzCheckList1->setCurrentRow(row);
    RzCheckList1->scrollToItem(RzCheckList1->item(row));
}

// Also sets the caption above the editors, so calling it is more than a lookup.
TTailFile* TFormTailManager::SelectedEntry()
{
    const int row = SelectedRow();
    RzLabel2->setText(row < 0 ? QStringLiteral(" No file selected")
                              : QStringLiteral(" Selected file parameters"));
    return row < 0 ? nullptr : rowEntry(row);
}

// The entry one row above the selected one: row 3 gives entry 2, while row 0 or no selection gives
// null.
TTailFile* TFormTailManager::PreviousEntry() const
{
    const int row = SelectedRow();
    return row <= 0 ? nullptr : rowEntry(row - 1);
}

// Acts only when the entry is the selected one. The blocker keeps the new text from arriving at
// RzCheckList1Change as if a check box had been clicked.
void TFormTailManager::updateRowText(TTailFile* entry)
{
    const int row = SelectedRow();
    if (row < 0 || rowEntry(row) != entry)
        return;
    QListWidgetItem* item = RzCheckList1->item(row);
    const QString name = entry->GetDisplayName();
    if (item->text() != name) {
        const QSignalBlocker blocker(RzCheckList1);
        item->setText(name);
    }
}

void TFormTailManager::RefreshEditors()
{
    ShowEntry(SelectedEntry(), PreviousEntry());
    ShowDefaults(defaults());
    updateActions();
}

void TFormTailManager::RzCheckList1Click()
{
    RefreshEditors();
}

// Works on the row that changed, which need not be the selected one, since a check box can be
// clicked in any row.
void TFormTailManager::RzCheckList1Change(int row)
{
    if (TTailFile* entry = rowEntry(row))
        entry->SetEnabled(RzCheckList1->item(row)->checkState() == Qt::Checked);
}

// ----- actions

void TFormTailManager::connectActions()
{
    bindButton(RzBitBtnNew, ActionNew);
    bindButton(RzBitBtn1, ActionDelete);
    bindButton(RzRapidFireButtonUp, ActionItemUP);
    bindButton(RzRapidFireButtonDown, ActionItemDown);
    connect(ActionNew, &QAction::triggered, this, &TFormTailManager::ActionNewExecute);
    connect(ActionDelete, &QAction::triggered, this, &TFormTailManager::ActionDeleteExecute);
    connect(ActionItemUP, &QAction::triggered, this, &TFormTailManager::ActionItemUPExecute);
    connect(ActionItemDown, &QAction::triggered, this, &TFormTailManager::ActionItemDownExecute);

    connect(RzCheckList1, &QListWidget::itemSelectionChanged, this, &TFormTailManager::RzCheckList1Click);
    // itemClicked is connected as well because clicking the row already selected does not change
    // the selection, yet should still refresh the editors.
    connect(RzCheckList1, &QListWidget::itemClicked, this, &TFormTailManager::RzCheckList1Click);
    connect(RzCheckList1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { RzCheckList1Change(RzCheckList1->row(item)); });
}

void TFormTailManager::updateActions()
{
    ActionDeleteUpdate();
    ActionItemUPUpdate();
    ActionItemDownUpdate();
}

// The update methods both set the action's state and return it, so the execute methods can check
// the present selection again instead of relying on the state last shown.
bool TFormTailManager::ActionDeleteUpdate()
{
    const bool enabled = SelectedRow() >= 0;
    ActionDelete->setEnabled(enabled);
    return enabled;
}

bool TFormTailManager::ActionItemUPUpdate()
{
    const bool enabled = SelectedRow() > 0;
    ActionItemUP->setEnabled(enabled);
    return enabled;
}

bool TFormTailManager::ActionItemDownUpdate()
{
    const int row = SelectedRow();
    // With 4 rows, rows 0 to 2 can move down and row 3 cannot; -1 fails the first test.
    const bool enabled = row >= 0 && row < RzCheckList1->count() - 1;
    ActionItemDown->setEnabled(enabled);
    return enabled;
}

void TFormTailManager::ActionNewExecute()
{
    if (!TailFileList)
        return;
    TailFileList->AddFile(kNewPath, kNewAlias);
    FillList();
    selectRow(RzCheckList1->count() - 1);
    RefreshEditors();
}

void TFormTailManager::ActionDeleteExecute()
{
    if (!ActionDeleteUpdate() || !TailFileList)
        return;
    const int row = SelectedRow();
    TTailFile* entry = rowEntry(row);
    // The entry is looked up by its object, not by the row number. If the list does not hold it,
    // nothing is removed.
    const int index = TailFileList->IndexOfObject(entry);
    if (index >= 0) {
        if (entry->Path == CurrentName)
            CurrentName.clear();
        {
            const QSignalBlocker blocker(RzCheckList1);
            // takeItem hands over ownership, hence the delete. The row goes before the entry, and
            // silently, so no handler runs halfway through the removal.
            delete RzCheckList1->takeItem(row);
        }
        // This has to be worked out before AtFree, as entry must not be used after it.
        const bool current = TailFileManager && TailFileManager->GetCurrent() == entry;
        TailFileList->AtFree(index);
        if (current)
            TailFileManager->SetFileName(TailFileManager->FileName());
    }
    // The selection stays at the same row, now the following entry. Deleting row 4 of 5 leaves 4
    // rows and selects row 3; deleting the only row gives -1, no selection.
    selectRow(row < RzCheckList1->count() ? row : RzCheckList1->count() - 1);
    RefreshEditors();
}

void TFormTailManager::ActionItemUPExecute()
{
    if (!ActionItemUPUpdate() || !TailFileList)
        return;
    const int row = SelectedRow();
    // The row serves directly as list index. Moving row 2 up swaps entries 2 and 1, and after the
    // refill row 1 is selected, so the selection follows the moved entry.
    TailFileList->Exchange(row, row - 1);
    FillList();
    selectRow(row - 1);
    RefreshEditors();
}

void TFormTailManager::ActionItemDownExecute()
{
    if (!ActionItemDownUpdate() || !TailFileList)
        return;
    const int row = SelectedRow();
    TailFileList->Exchange(row, row + 1);
    FillList();
    selectRow(row + 1);
    RefreshEditors();
}
