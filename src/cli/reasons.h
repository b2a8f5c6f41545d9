#pragma once

#include "convert/projectapp.h"

#include <QHash>
#include <QString>

namespace taskgrid::cli {

// Passes every call to the real project application and remembers why each
// file failed to open, so the converter can say it per file: the run itself
// only lists the paths.
class ReasonRecordingProjects : public convert::ProjectApplicationFactory
{
public:
    explicit ReasonRecordingProjects(convert::ProjectApplicationFactory& inner) : m_inner(inner) {}
    std::unique_ptr<convert::ProjectApplication> create() override;

    // The description of the open failure of a queued path, empty when none.
    QString reason(const QString& path) const { return m_reasons.value(path); }

private:
    convert::ProjectApplicationFactory& m_inner;
    QHash<QString, QString> m_reasons;
};

} // namespace taskgrid::cli
