// lupex: follows growing files and shows their newest lines.
#include "platform/Translations.h"
#include "tailwindow/CommandLine.h"
#include "tailwindow/HeapArenas.h"
#include "tailwindow/fTail.h"
#include "tailwindow/fTailAlerts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    UseOneHeapArenaForAllThreads();
    // Qt sees only the program's name: its own options would otherwise be taken out of a file path. Its
    // settings come from its environment variables.
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("lupex"), nullptr};
    QApplication app(qtArgc, qtArgv);
    UsePlatformTranslation();
    // The alerts window may close while the main window sits in the tray; the main window's close ends the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);
    SetProgramArguments(ArgumentsOfMain(argc, argv));
    int result = 0;
    {
        TFormTail window;
        QObject::connect(&window, &TFormTail::closed, &app, [] { QCoreApplication::exit(0); });
        if (!window.FStartupEnded) {
            window.show();
            result = app.exec();
        }
    }
    delete FormAlerts;
    FormAlerts = nullptr;
    return result;
}
