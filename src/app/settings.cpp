/*
 * Reads and writes string settings in a per-user INI file through QSettings, opening a fresh
 * QSettings for each call and throwing a Failure when the store cannot be used.
 */
#include "settings.h"

#include "failure.h"

#include <QSettings>

namespace taskgrid::app {

QString Settings::read(const QString& key, const QString& defaultValue) const
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                QStringLiteral("Taskgrid"));
    if (s.status() == QSettings::AccessError)
        throw Failure(75, QStringLiteral("Path/File access error"));
    return s.value(key, defaultValue).toString();
}

void Settings::write(const QString& key, const QString& value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                QStringLiteral("Taskgrid"));
    // sync() writes to disk at once, so status() below reports the outcome of this write and not a
    // later one.
    s.setValue(key, value);
    s.sync();
    if (s.status() != QSettings::NoError)
        throw Failure(75, QStringLiteral("Path/File access error"));
}

} // namespace taskgrid::app
