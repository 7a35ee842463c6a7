/*
 * Cuts a text at its first CR or LF; blanks around the rest are kept.
 */
#include "tailwindow/History.h"

QString HistoryItem(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QString item = text.left(end);
    return item.trimmed().isEmpty() ? QString() : item;
}
