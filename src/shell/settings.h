#pragma once

#include <QString>

namespace taskgrid::app {

// The per-user settings store: application "Orvane", section "Taskgrid".
// Every read goes to the store; values are text.
class Settings
{
public:
    static inline const QString kOption4 = QStringLiteral("Option4");
    static inline const QString kOption3 = QStringLiteral("Option3");
    static inline const QString kSnapshot = QStringLiteral("Snapshot");
    static inline const QString kExtension = QStringLiteral("Extension");
    static inline const QString kLastFolder = QStringLiteral("LastFolder");

    virtual ~Settings() = default;
    // Throws Failure when the store cannot be read or written.
    virtual QString read(const QString& key, const QString& defaultValue) const;
    virtual void write(const QString& key, const QString& value);
};

} // namespace taskgrid::app
