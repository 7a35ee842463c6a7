#pragma once
// The open-file and print dialogs of the main window, kept as components with their settings; the Qt dialog
// itself exists only while it is shown.
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

// Filter in the form "Text File|*.txt|Log file|*.log|All|*.*": pairs of a name and its patterns.
class TOpenDialog {
public:
    QString Filter;
    int FilterIndex = 1; // 1 for the first pair
    QString FileName;    // the chosen file, full path

    bool Execute(QWidget* owner);
    // The filter as the Qt file dialog takes it, one choice per entry.
    static QStringList QtFilters(const QString& filter);
};

class TPrintDialog {
public:
    TPrintDialog();
    ~TPrintDialog();

    bool AllowSelection = false; // the range "selection" is offered
    bool PrintSelection = false; // the user chose the selection range

    bool Execute(QWidget* owner);
    QPrinter* Printer();

private:
    std::unique_ptr<QPrinter> printer_;
};

// How the main window shows its modal dialogs. Tests replace either to answer without a modal loop.
struct TModalDialogs {
    // Shows the dialog and gives its result; QDialog::exec when empty.
    std::function<int(QDialog& dialog)> Run;
    // Shows the open-file dialog; false when cancelled. TOpenDialog::Execute when empty.
    std::function<bool(TOpenDialog& dialog)> OpenFile;
};
