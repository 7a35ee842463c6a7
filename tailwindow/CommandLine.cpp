/*
 * Stores one argument list for the whole program, and parses a given list into a path, by
 * position, and options, by name.
 */
#include "tailwindow/CommandLine.h"

#include "support/X95Text.h"

#include <QFile>

namespace {

QStringList& programArguments()
{
    static QStringList arguments;
    return arguments;
}

} // namespace

void SetProgramArguments(const QStringList& arguments)
{
    programArguments() = arguments;
}

const QStringList& ProgramArguments()
{
    return programArguments();
}

QStringList ArgumentsOfMain(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

TCommandLine ReadCommandLine(const QStringList& arguments)
{
    TCommandLine line;
    // A "#" fills the path's place, so "# /start" sets Start and leaves HasPath false.
    if (arguments.size() > 1 && arguments[1] != u"#") {
        line.HasPath = true;
        line.Path = arguments[1];
    }
    // Starting at 2 keeps a first argument "/start" a path; unknown options are skipped silently.
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString option = LowerCase(arguments[i]);
        if (option == u"/start")
            line.Start = true;
        else if (option == u"/minimized")
            line.Minimized = true;
    }
    return line;
}
