// Switching between stopped and tailing, and the handlers that only switch.
#include "tailwindow/fTail.h"

void TFormTail::RzBitBtnStartClick()
{ /* filled by the tail status step */
}

void TFormTail::RzBitBtnStopClick()
{ /* filled by the tail status step */
}

void TFormTail::Start1Click()
{ /* filled by the tail status step */
}

void TFormTail::ShowLupex1Click()
{ /* filled by the tail status step */
}

void TFormTail::Hide1Click()
{ /* filled by the tail status step */
}

void TFormTail::QuitLupex1Click()
{ /* filled by the tail status step */
}

void TFormTail::CheckBox_TopClick()
{ /* filled by the tail status step */
}

void TFormTail::WMDropFiles(const QStringList&)
{ /* filled by the tail status step */
}
