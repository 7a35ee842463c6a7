#pragma once
// Pieces of the main window's commands that the print command and its tests share.
#include <QDateTime>
#include <QString>

class QPrinter;
class TFormTail;

// The selected text of the text area, lines separated by CR LF.
QString MemoSelection(const TFormTail& form);

// Prints the print-out of the window on the printer: the heading with the file label, the moment and the
// selection flag, two empty lines, then the selection (printSelection) or all the text, in the text area's
// font and colour, as the job "LUPEX <file label>". False when the printer cannot be opened.
bool PrintMemoOut(TFormTail& form, QPrinter& printer, bool textSelected, bool printSelection,
                  const QDateTime& now);
