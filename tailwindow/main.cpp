// lupex: follows growing files and shows their newest lines.
#include "platform/Translations.h"
#include "tailwindow/CommandLine.h"
#include "tailwindow/HeapArenas.h"
#include "tailwindow/TerminationSignals.h"
#include "tailwindow/fTail.h"
#include "tailwindow/fTailAlerts.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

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
        // The end of a session, or of the terminal, closes the window as its close button does; a signal
        // during the window's creation closes it once the event loop runs.
        TFormTail* mainWindow = nullptr;
        bool endRequested = false;
        const TTerminationSignals terminationSignals([&] {
            if (mainWindow)
                CloseWindowAndItsDialogs(mainWindow);
            else
                endRequested = true;
        });
        TFormTail window;
        mainWindow = &window;
        bool closed = false;
        QObject::connect(&window, &TFormTail::closed, &app, [&closed] {
            closed = true;
            QCoreApplication::exit(0);
        });
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager&) { window.SaveSettings(); });
        if (!window.FStartupEnded) {
            window.show();
            if (endRequested)
                QTimer::singleShot(0, &window, [&window] { CloseWindowAndItsDialogs(&window); });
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
