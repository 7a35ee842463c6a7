#pragma once
// The program's own arguments and what they ask of the main window. Qt is given only the program's name, so
// none of its options can be taken out of a file path.
#include <QString>
#include <QStringList>

struct TCommandLine {
    bool HasPath = false; // a first argument other than "#"
    QString Path;         // taken whole, whatever it looks like
    bool Start = false;   // "/start" from the second argument on, in any letter case
    bool Minimized = false;
};

// The arguments as the program received them, the program's own path first.
void SetProgramArguments(const QStringList& arguments);
const QStringList& ProgramArguments();

// The arguments of main, decoded as file names are.
QStringList ArgumentsOfMain(int argc, char** argv);

TCommandLine ReadCommandLine(const QStringList& arguments);
