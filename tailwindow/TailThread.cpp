/*
 * Runs one read through RunTailRead and passes the resolved name, each status text and finally the
 * outcome to the pass by way of HandOver.
 */
#include "tailwindow/TailThread.h"

#include "tailwindow/TailPass.h"

#include <exception>
#include <utility>

TTailThread::TTailThread(TFormTail* form, TTailLineProcessor& processor, TTailPass& pass, TTailReadJob job)
    : TailForm(form), processor_(processor), pass_(pass), job_(std::move(job))
{
}

void TTailThread::Execute()
{
    TTailReadOutcome outcome;
    try {
        TTailReadHooks hooks;
        hooks.Resolved = [this](const QString& name) {
            pass_.HandOver([&] { pass_.ShowResolvedName(name); });
        };
        hooks.Status = [this](const QString& text) { pass_.HandOver([&] { pass_.ShowState(text); }); };
        outcome = RunTailRead(job_, processor_, hooks);
    } catch (...) {
        outcome.Kind = TTailReadKind::Failed;
        outcome.Error = QStringLiteral("unexpected failure of the read");
    }
    // Outside the try block, so a failed read is applied too; outcome can be captured by reference
    // because the hand-over waits.
    pass_.HandOver([&] { pass_.ApplyOutcome(outcome); });
}
