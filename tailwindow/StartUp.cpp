// Start-up and shut-down of the main window.
#include "tailwindow/fTail.h"

void TFormTail::FormCreate()
{ /* filled by the start-up step */
}

void TFormTail::FormActivate()
{ /* filled by the start-up step */
}

void TFormTail::FormClose()
{ /* filled by the start-up step */
}

void TFormTail::FormDestroy()
{ /* filled by the start-up step */
}
