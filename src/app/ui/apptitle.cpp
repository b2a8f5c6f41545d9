/*
 * Keeps the process-wide message-box title, which starts as the product name, and derives a
 * shorter title from a product name by cutting it at blanks.
 */
#include "apptitle.h"

namespace taskgrid::app {

namespace {

QString& title()
{
    static QString t = kProductName;
    return t;
}

} // namespace

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString& t)
{
    title() = t;
}

QString deriveApplicationTitle(const QString& productName)
{
    QString result = productName;
    bool first = true;
    // The first pass always cuts: "Taskgrid Pro Edition" becomes "Taskgrid Pro", which is 12
    // characters, so the loop stops there.
    while (first || result.size() > 40) {
        first = false;
        const qsizetype blank = result.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        result.truncate(blank);
    }
    return result;
}

} // namespace taskgrid::app
