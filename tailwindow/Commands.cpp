// Commands on the tailed file and on the selected text.
#include "tailwindow/fTail.h"

void TFormTail::Label1DblClick()
{ /* filled by the commands step */
}

void TFormTail::SpeedButtonNotePadClick()
{ /* filled by the commands step */
}

void TFormTail::SpeedButtonShellClick()
{ /* filled by the commands step */
}

void TFormTail::PopupMenuActionPopup()
{ /* filled by the commands step */
}

void TFormTail::ActionOpenwithUserExecute()
{ /* filled by the commands step */
}

void TFormTail::SpeedButtonPrintClick()
{ /* filled by the commands step */
}

void TFormTail::ItemCompactLineClick()
{ /* filled by the commands step */
}

void TFormTail::TraceRT1Click()
{ /* filled by the commands step */
}

void TFormTail::Ping1Click()
{ /* filled by the commands step */
}

void TFormTail::OpenURL1Click()
{ /* filled by the commands step */
}

void TFormTail::Sendamail1Click()
{ /* filled by the commands step */
}

void TFormTail::Addtofilter1Click()
{ /* filled by the commands step */
}

void TFormTail::Addtoalert1Click()
{ /* filled by the commands step */
}
