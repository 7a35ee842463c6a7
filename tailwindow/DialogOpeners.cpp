// Modal dialogs through ModalDialogs; Browse, and the openers of the file tree, the configuration panel, the
// file manager and the About box.
#include "tailwindow/fTail.h"

#include "dialogs/ModalResult.h"
#include "dialogs/fTailAbout.h"
#include "dialogs/fTailManager.h"
#include "dialogs/fTailParam.h"
#include "dialogs/fTailTree.h"
#include "model/uList.h"
#include "support/X95.h"
#include "tailwindow/HandlerGuard.h"

#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

namespace {

// "*" for all files: most files here have no dot in their name.
const QString kBrowseFilter = QStringLiteral("Text File|*.txt|Log file|*.log|All|*");
constexpr int kManagerMaxWidth = 800;
constexpr int kManagerMaxHeight = 768;

// Stops tailing while the dialog is open, refreshes what its edits may change, then returns to the status
// the window had. An error leaves the window stopped.
template <class ShowDialog> void openStopped(TFormTail& w, ShowDialog showDialog)
{
    const TTailStatus remembered = w.FTailStatus;
    w.SetTailStatus(tsStop);
    showDialog();
    w.UpdateAlarmIndicator();
    w.UpdateCaption();
    w.SetTailStatus(remembered);
}

} // namespace

int TFormTail::RunModal(QDialog& dialog)
{
    return ModalDialogs.Run ? ModalDialogs.Run(dialog) : dialog.exec();
}

bool TFormTail::RunOpenDialog(TOpenDialog& dialog)
{
    return ModalDialogs.OpenFile ? ModalDialogs.OpenFile(dialog) : dialog.Execute(this);
}

void TFormTail::AboutLupex1Click()
{
    guardedHandler(*this, [this] {
        TFormAbout about(this);
        RunModal(about);
    });
}

void TFormTail::SpeedButtonBrowseClick()
{
    guardedHandler(*this, [this] {
        SetTailStatus(tsStop);
        OpenDialog1.Filter = kBrowseFilter;
        OpenDialog1.FilterIndex = 1;
        if (RunOpenDialog(OpenDialog1))
            EditComboBox->setText(OpenDialog1.FileName);
    });
}

void TFormTail::RzRapidFireButton1Click()
{
    guardedHandler(*this, [this] {
        FManager->ReloadIfChangedInStore();
        TFormTailTree tree(this);
        // Drops down over the file-name field and the tree button.
        tree.SetPlacement(EditComboBox->mapToGlobal(QPoint(0, 0)) - QPoint(2, 2),
                          EditComboBox->width() + RzBitBtnOpenTree->width() - 1);
        tree.TailFileManager = FManager;
        tree.TailParam = TailParam;
        const int result = RunModal(tree);
        if (result != mrOK && result != mrYes)
            return;
        FManager->SaveToRegistry();
        // Nothing picked (an empty list, no file node selected) is no choice.
        const QString chosen = tree.Edit1->text();
        if (IsBlank(chosen) || chosen == FManager->FileName())
            return;
        const bool start = FTailStatus == tsStart || result == mrYes;
        if (start)
            SetTailStatus(tsStop);
        EditComboBox->setText(chosen);
        if (start)
            SetTailStatus(tsStart);
    });
}

void TFormTail::SpeedButtonControlPanelClick()
{
    guardedHandler(*this, [this] {
        openStopped(*this, [this] {
            TailParam->TakeStoredValues(); // the panel shows what another instance saved meanwhile
            TFormParam panel(this);
            panel.TailParam = TailParam;
            if (RunModal(panel) == mrOK)
                TailParam->SaveToRegistry();
        });
    });
}

void TFormTail::SpeedButtonManagerClick()
{
    guardedHandler(*this, [this] {
        FManager->ReloadIfChangedInStore();
        showFileManager();
    });
}

// The file manager on the list as it stands: its OK saves the list, its Cancel reloads it.
void TFormTail::showFileManager()
{
    guardedHandler(*this, [this] {
        openStopped(*this, [this] {
            TFormTailManager manager(this);
            manager.CurrentName = FManager->FileName();
            manager.TailFileList = &FManager->List;
            manager.TailFileManager = FManager;
            manager.resize(IntMin(width(), kManagerMaxWidth), IntMin(height(), kManagerMaxHeight));
            if (RunModal(manager) == mrOK) {
                FManager->SaveToRegistry();
                EditComboBox->setText(manager.CurrentName);
            } else {
                // The reload forgets the current entry before it frees the entries the dialog edited.
                FManager->LoadFromRegistry();
                FManager->SetFileName(EditComboBox->text());
            }
        });
    });
}

void TFormTail::SpeedButtonAddManagerClick()
{
    guardedHandler(*this, [this] {
        const QString path = TrimText(EditComboBox->text());
        if (path.isEmpty())
            return;
        FManager->ReloadIfChangedInStore();
        FManager->SetFileName(path);
        if (!FManager->GetCurrent())
            FManager->List.AddFile(path, QString()); // nothing on a full list
        showFileManager();
    });
}
