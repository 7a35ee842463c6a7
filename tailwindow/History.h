#pragma once
// The filter and alarm histories: the form an item is kept in, and their ini sections.
#include <QString>
#include <QStringList>

inline const QString kFilterSection = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\filter");
inline const QString kAlarmSection = QStringLiteral("\\Software\\Hoskarn\\Dravnok\\alarm");
inline constexpr int kHistoryLoadLimit = 100;

// The text up to its first line break; empty when nothing but white space is left, since such an item would
// read back as the end of its history.
QString HistoryItem(const QString& text);

// Where the item goes in a list sorted without regard to case: after the items equal to it.
qsizetype SortedPlace(const QStringList& items, const QString& item);

// This instance's items with the stored items it lacks (another instance added them), each at its sorted
// place, so a save keeps what every instance added.
QStringList MergedHistory(const QStringList& own, const QStringList& stored);
