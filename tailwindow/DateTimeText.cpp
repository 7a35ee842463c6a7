/*
 * Writes moments in the system locale's formats. The three public functions share one time format,
 * the locale's long one stripped of its time zone, and put a short date, a long date or none in
 * front.
 */
#include "tailwindow/DateTimeText.h"

#include <QLocale>

namespace {

// The format without its time-zone fields ("t" outside quotes) and the blanks they leave.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // The quotes stay in the format. A doubled quote flips the flag twice and so leaves it
        // unchanged.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    // "HH:mm:ss t" has become "HH:mm:ss " here, and simplified drops the blank at the end.
    return out.simplified();
}

QString longTimeFormat(const QLocale& locale)
{
    return withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
}

} // namespace

QString LongTimeText(const QDateTime& moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.time(), longTimeFormat(locale));
}

QString ShortDateTimeText(const QDateTime& moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(moment.time(), longTimeFormat(locale));
}

QString LongDateTimeText(const QDateTime& moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::LongFormat) + u' ' +
           locale.toString(moment.time(), longTimeFormat(locale));
}
