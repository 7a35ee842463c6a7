// Alerts: the alert switch and the alarm expression.
#include "tailwindow/fTail.h"

void TFormTail::CheckBoxAlertClick()
{ /* filled by the alerts step */
}

void TFormTail::RzComboBoxAlarmChange()
{ /* filled by the alerts step */
}
