/*
 * Shows the Qt open-file and print dialogs and carries their settings from one showing to the
 * next. Each Execute fills a dialog from the component's fields, runs it modally and writes the
 * choice back. The printer is created on first use and then kept, so what the user sets on it
 * lasts until the component is destroyed.
 */
#include "tailwindow/CommonDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

QStringList TOpenDialog::QtFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // "Log|*.log;*.txt" becomes "Log (*.log *.txt)"; a last name without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return filters;
}

bool TOpenDialog::Execute(QWidget* owner)
{
    const QStringList filters = QtFilters(Filter);
    QString selected =
        FilterIndex >= 1 && FilterIndex <= filters.size() ? filters[FilterIndex - 1] : QString();
    const QString chosen =
        QFileDialog::getOpenFileName(owner, QString(), FileName, filters.join(u";;"), &selected);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    // A filter that is not in the list gives -1 and so index 0, which preselects nothing next
    // time.
    FilterIndex = int(filters.indexOf(selected)) + 1;
    return true;
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
TPrintDialog::TPrintDialog() = default;
TPrintDialog::~TPrintDialog() = default;

QPrinter* TPrintDialog::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return printer_.get();
}

bool TPrintDialog::Execute(QWidget* owner)
{
    QPrintDialog dialog(Printer(), owner);
    QAbstractPrintDialog::PrintDialogOptions options;
    if (AllowSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    const bool ok = dialog.exec() == QDialog::Accepted;
    PrintSelection = ok && dialog.printRange() == QAbstractPrintDialog::Selection;
    return ok;
}
