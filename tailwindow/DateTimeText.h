#pragma once
// Dates and times in the user's formats, as the window's texts show them.
#include <QDateTime>
#include <QString>

// The long time format without its time zone ("14:05:09").
QString LongTimeText(const QDateTime& moment);
// The short date, a blank and the long time ("21/12/2026 14:05:09").
QString ShortDateTimeText(const QDateTime& moment);
// The long date, a blank and the long time ("lundi 21 décembre 2026 14:05:09").
QString LongDateTimeText(const QDateTime& moment);
