// Commands on the tailed file and on the selected text.
#include "tailwindow/Commands.h"

#include "model/uList.h"
#include "platform/DesktopApps.h"
#include "support/ReverseDNS.h"
#include "support/X95System.h"
#include "tailwindow/CommandRules.h"
#include "tailwindow/WindowControls.h"
#include "tailwindow/fTail.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const QString kUserCmdNotDefined = QStringLiteral("User CMD not defined");
const QString kCannotPrint = QStringLiteral("Cannot print: the printer is not available");
const QString kCannotExecuteUserCmd = QStringLiteral("Cannot execute user command. Check cmd pathname");

// The tailed file as an absolute path (so no name reaches a program as an option); empty before the first
// read.
QString tailedFile(const QLabel& label)
{
    // A relative name in the label is resolved against the program's current directory; an
    // absolute one keeps its path.
    const QString name = TailedFileName(label.text());
    return name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
}

// The file the current path gives now, as an absolute path; empty for an empty path.
QString resolvedFile(const TTailFileManager& manager)
{
    const QString name = manager.GetResolvedFileName();
    return name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
}

// The tailed file when it exists as a file.
QString existingTailedFile(const QLabel& label)
{
    // isFile follows links and is false for a folder, so a missing file, a folder and an empty
    // label all give the empty string, which the callers take as nothing to do.
    const QString file = tailedFile(label);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// Hands the parts of a request to RunProgram; a request without a program counts as failed before
// anything is started.
bool startRequest(const Process::StartRequest& request)
{
    return !request.program.isEmpty() &&
           RunProgram(request.program, request.arguments, false, false, request.showMode);
}

// Opens a file or folder with the application the desktop has for it. fromLocalFile encodes
// characters such as "#" and "?", which would otherwise be read as the start of a fragment or a
// query. An empty path does nothing.
void openLocal(const QString& path)
{
    if (!path.isEmpty())
        Process::openUrl(QUrl::fromLocalFile(path));
}

// A menu shows "&" as the mark of its shortcut letter; the caption shows it as itself.
QString menuCaption(const QString& text)
{
    // "grep A&B" becomes "grep A&&B", which the menu draws with a single "&" and no underlined
    // letter.
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

void runConsoleTool(const TFormTail& form, TConsoleTool tool)
{
    // A selection that is no console target gives no request, and the command then does nothing.
    // An empty selection still opens the terminal, where the tool shows its usage.
    if (const auto request = ConsoleRequest(DesktopApps::terminal(), tool, MemoSelection(form)))
        startRequest(*request);
}

} // namespace

QString MemoSelection(const TFormTail& form)
{
    // Qt's selectedText separates paragraphs with U+2029 instead of a line feed, so the raw text
    // would not split into lines elsewhere.
    return SelectionLines(form.MemoTail->textCursor().selectedText());
}

bool PrintMemoOut(TFormTail& form, QPrinter& printer, bool textSelected, bool printSelection,
                  const QDateTime& now)
{
    const QString label = form.LabelFn->text();
    // The selection comes with CR LF and toPlainText with "\n"; PrintOutText brings both to "\n".
    const QString body = printSelection ? MemoSelection(form) : form.MemoTail->toPlainText();
    // The hidden editor's document is the work area of the print-out and loses its former content
    // at each call.
    QTextDocument& document = *form.RichEditPrint->document();
    FillPrintDocument(document, PrintOutText(PrintHeading(label, now, textSelected), body),
                      form.MemoTail->font(), form.MemoTail->palette().color(QPalette::Text));
    // The job title has to be on the printer before PrintDocument opens it, since the name is
    // passed on when the job starts.
    printer.setDocName(PrintJobTitle(label));
    return PrintDocument(document, printer);
}

void TFormTail::SpeedButtonNotePadClick()
{
    if (const QString file = existingTailedFile(*LabelFn); !file.isEmpty())
        startRequest(DesktopApps::textEditor(file));
}

void TFormTail::SpeedButtonShellClick()
{
    openLocal(existingTailedFile(*LabelFn));
}

void TFormTail::Label1DblClick()
{
    // Takes the name without asking whether the file exists: the folder can still be opened after
    // the file itself has gone. Only the folder has to be there.
    const QString file = tailedFile(*LabelFn);
    if (file.isEmpty())
        return;
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        openLocal(folder);
}

void TFormTail::PopupMenuActionPopup()
{
    const TTailFile* entry = FManager ? FManager->GetCurrent() : nullptr;
    const QString pattern = entry ? entry->GetUserCmd() : QString();
    ActionOpenwithUser->setEnabled(!pattern.isEmpty());
    if (pattern.isEmpty()) {
        ActionOpenwithUser->setText(kUserCmdNotDefined);
        return;
    }
    // A pattern the formatter refuses shows as it stands; choosing it tells the user.
    const std::optional<QString> command = FormatUserCommand(pattern, resolvedFile(*FManager));
    ActionOpenwithUser->setText(menuCaption(command.value_or(pattern)));
}

void TFormTail::ActionOpenwithUserExecute()
{
    const TTailFile* entry = FManager ? FManager->GetCurrent() : nullptr;
    const QString pattern = entry ? entry->GetUserCmd() : QString();
    if (pattern.isEmpty())
        return;
    std::optional<QStringList> arguments = UserCommandArguments(pattern, resolvedFile(*FManager));
    if (arguments) {
        const QString program = arguments->takeFirst();
        if (RunProgram(program, *arguments))
            return;
    }
    QMessageBox::warning(this, QStringLiteral("Lupex"), kCannotExecuteUserCmd);
}

void TFormTail::SpeedButtonPrintClick()
{
    // Whether text is selected and whether the selection is printed are kept apart. With text
    // selected and all pages chosen, the heading receives the flag true while the body is the
    // whole text.
    const bool textSelected = !MemoSelection(*this).isEmpty();
    PrintDialog1.AllowSelection = textSelected;
    if (!PrintDialog1.Execute(this))
        return;
    if (!PrintMemoOut(*this, *PrintDialog1.Printer(), textSelected,
                      textSelected && PrintDialog1.PrintSelection, QDateTime::currentDateTime()))
        QMessageBox::critical(this, QStringLiteral("Error"), kCannotPrint);
}

void TFormTail::ItemCompactLineClick()
{
    // Only an address goes to the resolver (its cache keeps every text it is asked for); any other text
    // shows as itself, as the resolver answers while it knows no name.
    const QString selection = MemoSelection(*this);
    const std::string address = TrimBlanks(selection).toStdString();
    const bool resolvable = FReverseDNS && !IsNotIPv4(address);
    setWindowTitle(resolvable ? QString::fromStdString(FReverseDNS->GetNameByIP(address)) : selection);
}

void TFormTail::TraceRT1Click()
{
    runConsoleTool(*this, TConsoleTool::TraceRoute);
}

void TFormTail::Ping1Click()
{
    runConsoleTool(*this, TConsoleTool::Ping);
}

void TFormTail::OpenURL1Click()
{
    if (const std::optional<QUrl> url = WebAddress(MemoSelection(*this)))
        Process::openUrl(*url);
}

void TFormTail::Sendamail1Click()
{
    if (const std::optional<QUrl> url = MailAddress(MemoSelection(*this)))
        Process::openUrl(*url);
}

void TFormTail::Addtofilter1Click()
{
    // Setting the edit text emits editTextChanged when the text differs, so the filter's change
    // handler runs as if the user had typed it. A blank selection leaves the field as it is.
    if (const QString selection = MemoSelection(*this); !IsBlank(selection))
        RzComboBoxFilter->setEditText(selection);
}

void TFormTail::Addtoalert1Click()
{
    // Goes through the alarm field's change handler in the same way.
    if (const QString selection = MemoSelection(*this); !IsBlank(selection))
        RzComboBoxAlarm->setEditText(selection);
}
