#pragma once
// What the file-name panel draws while tailing: the alias of the current entry in green, then the path on
// the rest of the line, cut with an ellipsis at its end when it does not fit.
#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

struct TFileNamePanelLayout {
    static inline const QColor AliasColor{0, 128, 0};

    QRect Fill;        // the inside of the panel, filled with its background
    QString AliasText; // "alias - ", empty without an alias
    QRect AliasRect;
    QString PathText; // the path as it fits
    QRect PathRect;
};

// The text flags of both texts: one line from the top left, "&" as a plain character.
inline constexpr int kFileNamePanelTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

TFileNamePanelLayout FileNamePanelLayout(const QSize& panel, const QFontMetrics& metrics,
                                         const QString& alias, const QString& path);
