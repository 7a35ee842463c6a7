// The tail pass: the timer tick and the refresh reset.
#include "tailwindow/fTail.h"

void TFormTail::Timer1Timer()
{ /* filled by the tail pass step */
}

void TFormTail::RzStatusPanesSTATEClick()
{ /* filled by the tail pass step */
}
