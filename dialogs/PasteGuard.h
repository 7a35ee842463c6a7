#pragma once
// Text areas that ignore a paste while the clipboard holds nothing. Under X11 with no clipboard owner,
// Qt 6.4 hands a text area an empty source and its own paste reads through a null pointer.
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

// Something to paste: a source with at least one format.
inline bool holdsClipboardData(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}

template <class TextArea> class TPasteGuard : public TextArea {
public:
    using TextArea::TextArea;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return holdsClipboardData(source) && TextArea::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (holdsClipboardData(source))
            TextArea::insertFromMimeData(source);
    }
};

using TMemo = TPasteGuard<QPlainTextEdit>;
using TRichEdit = TPasteGuard<QTextEdit>;
