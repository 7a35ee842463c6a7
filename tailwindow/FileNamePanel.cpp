/*
 * Splits the panel's line between alias and path without drawing: the alias takes the width of its
 * text and the path gets what remains.
 */
#include "tailwindow/FileNamePanel.h"

#include <algorithm>

TFileNamePanelLayout FileNamePanelLayout(const QSize& panel, const QFontMetrics& metrics,
                                         const QString& alias, const QString& path)
{
    TFileNamePanelLayout layout;
    // Both rectangles end 2 pixels inside the bottom-right corner; the fill starts 2, the text 3 inside.
    const int right = panel.width() - 2;
    const int bottom = panel.height() - 2;
    auto box = [](int left, int top, int right, int bottom) {
        // A panel too small, or an alias wider than the line, gives an empty rectangle instead of
        // a negative size.
        return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    };
    // A panel of 342 x 21 gives right 340 and bottom 19, so a fill of 338 x 17.
    layout.Fill = box(2, 2, right, bottom);
    int left = 3;
    if (!alias.isEmpty()) {
        layout.AliasText = alias + QStringLiteral(" - ");
        layout.AliasRect = box(left, 3, right, bottom);
        left += metrics.horizontalAdvance(layout.AliasText);
    }
    layout.PathRect = box(left, 3, right, bottom);
    layout.PathText = metrics.elidedText(path, Qt::ElideRight, layout.PathRect.width());
    return layout;
}
