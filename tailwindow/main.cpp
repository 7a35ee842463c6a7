// lupex: follows growing files and shows their newest lines.
#include "tailwindow/fTail.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Qt sees only the program's name: its own options would otherwise be taken out of a file path.
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("lupex"), nullptr};
    QApplication app(qtArgc, qtArgv);
    TFormTail window;
    window.show();
    return app.exec();
}
