#pragma once

#include "schedule/rows.h"
#include "value.h"

#include <QString>

#include <memory>

// The project-application interface: the operations the conversion run and the
// readiness checks call, named as the run names them. Every operation may
// throw app::Failure (number and description); FileOpen uses 1004 for a file
// that cannot be opened.
namespace taskgrid::convert {

class ProjectTask
{
public:
    virtual ~ProjectTask() = default;
    virtual Value name() = 0;
    virtual Value duration() = 0;
    virtual Value Start() = 0;
    virtual Value Finish() = 0;
    // Any field by its identity, as Task.GetField: the four above, nothing
    // for the others unless an implementation knows them.
    virtual Value GetField(schedule::Field field)
    {
        switch (field) {
        case schedule::Field::Name:
            return name();
        case schedule::Field::Duration:
            return duration();
        case schedule::Field::Start:
            return Start();
        case schedule::Field::Finish:
            return Finish();
        default:
            return {};
        }
    }
};

class Project
{
public:
    virtual ~Project() = default;
    // Tasks.count: every entry, empty ones included.
    virtual int tasksCount() = 0;
    // Tasks.Item(index), 1-based; null for an empty task entry.
    virtual std::shared_ptr<ProjectTask> tasksItem(int index) = 0;
};

class ProjectApplication
{
public:
    virtual ~ProjectApplication() = default;
    virtual void FileOpen(const QString& name, bool ReadOnly) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual int projectsCount() = 0;
    // Null when no project is active.
    virtual std::shared_ptr<Project> ActiveProject() = 0;
    virtual void FileClose(int save) = 0;
    virtual void quit() = 0;
};

// Creating an application instance ("MSProject.Application").
class ProjectApplicationFactory
{
public:
    virtual ~ProjectApplicationFactory() = default;
    virtual std::unique_ptr<ProjectApplication> create() = 0;
};

} // namespace taskgrid::convert
