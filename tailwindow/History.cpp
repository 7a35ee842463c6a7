#include "tailwindow/History.h"

#include <algorithm>

QString HistoryItem(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QString item = text.left(end);
    return item.trimmed().isEmpty() ? QString() : item;
}

qsizetype SortedPlace(const QStringList& items, const QString& item)
{
    return std::upper_bound(items.begin(), items.end(), item,
                            [](const QString& a, const QString& b) {
                                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                            }) -
           items.begin();
}

QStringList MergedHistory(const QStringList& own, const QStringList& stored)
{
    QStringList merged = own;
    for (const QString& item : stored)
        if (!merged.contains(item, Qt::CaseSensitive))
            merged.insert(SortedPlace(merged, item), item);
    return merged;
}
