#pragma once
// Trimming as the stored texts are trimmed: blanks and control characters only.
#include <QString>

// The text without the characters up to the blank (codes 0 to 32) at both ends; other white space stays.
inline QString TrimBlanksAndControls(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= u' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}
