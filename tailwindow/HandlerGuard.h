#pragma once
// The edge of an event handler: no error goes on into the event loop.
#include "tailwindow/fTail.h"

#include <exception>

// Runs a handler's body; an error is shown to the user in a message box and goes no further.
template <class Body> void guardedHandler(TFormTail& window, Body body)
{
    try {
        body();
    } catch (const std::exception& e) {
        window.showErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        window.showErrorMessage(QStringLiteral("Unknown error"));
    }
}
