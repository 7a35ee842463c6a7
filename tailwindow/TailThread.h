#pragma once
// One read on the tail worker: runs the reading steps off the window thread and hands every result to the
// window thread, waiting until it is handled there.
#include "tailwindow/TailRead.h"

class TFormTail;
class TTailPass;

class TTailThread {
public:
    TTailThread(TFormTail* form, TTailLineProcessor& processor, TTailPass& pass, TTailReadJob job);

    // The main window whose read this is; reached only through hand-overs.
    TFormTail* const TailForm;

    void Execute();

private:
    TTailLineProcessor& processor_;
    TTailPass& pass_;
    const TTailReadJob job_;
};
