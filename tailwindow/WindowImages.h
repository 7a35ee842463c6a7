#pragma once
// The images of the main window and the alerts window, drawn in code.
#include <QIcon>
#include <QList>
#include <QPixmap>

namespace windowimages {

QPixmap Browse();       // open folder
QPixmap AddToManager(); // list with a plus
QPixmap OpenTree();     // arrow down
QPixmap Start();        // green arrow
QPixmap Stop();         // red square
QPixmap NotePad();      // page with lines
QPixmap Print();        // printer
QPixmap Manager();      // list of files
QPixmap ControlPanel(); // sliders
QPixmap Clear();        // cross
QPixmap Alarm();        // bell
QPixmap TextBottom();   // arrow onto a bar: the view shows the end of the text
QPixmap TextMiddle();   // arrows up and down: the view is within the text
QPixmap Hide();         // check mark
QPixmap ClearAlerts();  // eraser
// The four frames the tray icon cycles through while tailing: a page whose reading line moves down.
QList<QIcon> TrayImages();

} // namespace windowimages
