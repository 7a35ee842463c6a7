// lupex: follows growing files and shows their newest lines.
#include "tailwindow/CommandLine.h"
#include "tailwindow/HeapArenas.h"
#include "tailwindow/TerminationSignals.h"
#include "tailwindow/fTail.h"
#include "tailwindow/fTailAlerts.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv)
{
    UseOneHeapArenaForAllThreads();
    // Qt sees only the program's name: its own options would otherwise be taken out of a file path. Its
    // settings come from its environment variables.
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("lupex"), nullptr};
    QApplication app(qtArgc, qtArgv);
    // The alerts window may close while the main window sits in the tray; the main window's close ends the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);
    SetProgramArguments(ArgumentsOfMain(argc, argv));
    int result = 0;
    {
        TFormTail window;
        bool closed = false;
        QObject::connect(&window, &TFormTail::closed, &app, [&closed] {
            closed = true;
            QCoreApplication::exit(0);
        });
        // The end of a session, or of the terminal, closes the window as its close button does.
        const TTerminationSignals terminationSignals([&window] { CloseWindowAndItsDialogs(&window); });
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager&) { window.SaveSettings(); });
        if (!window.FStartupEnded) {
            window.show();
            result = app.exec();
            // A quit that closed no window (the session manager's, with the window in the tray).
            if (!closed)
                window.close();
        }
    }
    delete FormAlerts;
    FormAlerts = nullptr;
    return result;
}
