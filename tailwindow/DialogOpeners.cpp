// Browse, and the openers of the file tree, the configuration panel and the file manager.
#include "tailwindow/fTail.h"

void TFormTail::SpeedButtonBrowseClick() {}
void TFormTail::SpeedButtonAddManagerClick() {}
void TFormTail::RzRapidFireButton1Click() {}
void TFormTail::SpeedButtonManagerClick() {}
void TFormTail::SpeedButtonControlPanelClick() {}
