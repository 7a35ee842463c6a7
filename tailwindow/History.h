#pragma once
// The filter and alarm histories: the form an item is kept in, and their ini sections.
#include <QString>

inline const QString kFilterSection = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\filter");
inline const QString kAlarmSection = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\alarm");
inline constexpr int kHistoryLoadLimit = 100;

// The text up to its first line break; empty when nothing but white space is left, since such an item would
// read back as the end of its history.
QString HistoryItem(const QString& text);
