#pragma once

#include <QString>

namespace taskgrid::shell {

// Where the store keeps its values: the registry key or INI file of this
// organization and application.
inline const QString kSettingsOrganization = QStringLiteral("Orvane");
inline const QString kSettingsApplication = QStringLiteral("Taskgrid");

// One value kept between runs: its key in the store, and what it reads as
// until it is first written.
struct Setting
{
    QString key;
    QString defaultValue;
};

// The per-user settings store. Every read goes to the store; values are text.
class Settings
{
public:
    // Every value the program keeps.
    static inline const Setting kOption4{QStringLiteral("Option4"), QStringLiteral("1")};
    static inline const Setting kOption3{QStringLiteral("Option3"), QStringLiteral("0")};
    static inline const Setting kSnapshot{QStringLiteral("Snapshot"), QString()};
    static inline const Setting kExtension{QStringLiteral("Extension"), QStringLiteral("mpp")};
    static inline const Setting kLastFolder{QStringLiteral("LastFolder"), QString()};
    // The workbook's columns: converter column names joined by commas, and
    // "outline" when names are indented and rows grouped.
    static inline const Setting kColumns{QStringLiteral("Columns"),
                                         QStringLiteral("name,duration,start,finish")};

    virtual ~Settings() = default;
    // Throws Failure when the store cannot be read or written.
    virtual QString read(const Setting& setting) const;
    virtual void write(const Setting& setting, const QString& value);
};

} // namespace taskgrid::shell
