#pragma once
// Results a modal dialog closes with. A dialog closed by its window (Escape, a click outside a popup) gives
// mrCancel.
#include <QDialog>

inline constexpr int mrCancel = QDialog::Rejected;
inline constexpr int mrOK = QDialog::Accepted;
inline constexpr int mrYes = 6; // the file tree's "Tail": choose and start tailing
