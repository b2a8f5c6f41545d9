#include "settings.h"

#include "failure.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace taskgrid::shell {

namespace {

// The platform's own store: the registry on Windows, an INI file under the
// user's config folder elsewhere. In test mode an INI file everywhere, which
// tests can place per process (the registry is one for all of them).
QSettings::Format storeFormat()
{
    return QStandardPaths::isTestModeEnabled() ? QSettings::IniFormat : QSettings::NativeFormat;
}

[[noreturn]] void accessError()
{
    throw Failure(ErrorNumber::FileAccess, QStringLiteral("Path/File access error"));
}

// Opened afresh for every access, so a value written by one command is what
// the next read sees.
QSettings openStore()
{
    return QSettings(storeFormat(), QSettings::UserScope, kSettingsOrganization,
                     kSettingsApplication);
}

} // namespace

QString Settings::read(const Setting& setting) const
{
    QSettings s = openStore();
    if (s.status() == QSettings::AccessError)
        accessError();
    const QVariant value = s.value(setting.key, setting.defaultValue);
    // An INI value with commas, written by another tool, comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void Settings::write(const Setting& setting, const QString& value)
{
    QSettings s = openStore();
    s.setValue(setting.key, value);
    s.sync();
    if (s.status() != QSettings::NoError)
        accessError();
}

} // namespace taskgrid::shell
