/*
 * Serves schedule files, read by a pluggable reader, through the project automation interface that
 * the conversion run drives. Each application keeps a stack of opened projects: FileOpen reads a
 * file and pushes a project, ActiveProject returns the top, FileClose pops it, and quit empties
 * the stack and makes every later call fail. Each project shares its immutable schedule with the
 * tasks it hands out, so a task stays valid after its project is closed. Reader failures,
 * including exceptions the reader throws, surface as numbered Failures.
 */
#include "nativeproject.h"

#include "schedule/reader.h"
#include "schedule/rows.h"
#include "shell/failure.h"

#include <climits>
#include <exception>
#include <vector>

namespace taskgrid::convert {

namespace {

using ScheduleHandle = std::shared_ptr<const schedule::Schedule>;

// An absent time gives the default Value rather than a zero date.
Value dateTimeValue(const std::optional<schedule::DateTime>& t)
{
    if (!t)
        return {};
    return *t; // the reader's wall-clock time is the cell's
}

class NativeTask : public ProjectTask
{
public:
    // Keeps the schedule alive for as long as the caller holds the task.
    NativeTask(ScheduleHandle schedule, const schedule::Task& task)
        : m_schedule(std::move(schedule)), m_task(task)
    {}

    Value name() override
    {
        // An empty name yields the default Value, as an absent duration or date does.
        if (m_task.name.empty())
            return {};
        return m_task.name;
    }
    Value duration() override
    {
        if (!m_task.duration)
            return {};
        return schedule::formatDuration(*m_task.duration);
    }
    Value Start() override { return dateTimeValue(m_task.start); }
    Value Finish() override { return dateTimeValue(m_task.finish); }
    // Handles the fields the reader stores directly and passes every other field to
    // ProjectTask::GetField. Percentages become fractions: 75 becomes Percent 0.75.
    Value GetField(schedule::Field field) override
    {
        using schedule::Field;
        switch (field) {
        case Field::Id:
            return static_cast<double>(m_task.id);
        case Field::UniqueId:
            return static_cast<double>(m_task.uniqueId);
        case Field::OutlineLevel:
            return static_cast<double>(m_task.outlineLevel);
        case Field::Wbs:
            if (m_task.wbs.empty())
                return {};
            return m_task.wbs;
        case Field::PercentComplete:
            return workbook::Percent{m_task.percentComplete / 100.0};
        case Field::Summary:
        case Field::Milestone:
            return schedule::fieldText(m_task, field);
        default:
            return ProjectTask::GetField(field);
        }
    }

private:
    ScheduleHandle m_schedule;
    // Refers into the schedule's task list. m_schedule keeps that list alive, and the schedule is
    // const, so the reference stays valid while this task exists.
    const schedule::Task& m_task;
};

class NativeProject : public Project
{
public:
    explicit NativeProject(ScheduleHandle schedule) : m_schedule(std::move(schedule)) {}

    int tasksCount() override
    {
        // The run refuses counts beyond its 16-bit index; anything larger
        // than an int says so just as well.
        const std::size_t n = m_schedule->tasks.size();
        // Clamps rather than wraps: a list of 3,000,000,000 tasks reports INT_MAX, which the run
        // still rejects as too many.
        return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
    }

    std::shared_ptr<ProjectTask> tasksItem(int index) override
    {
        // Indexes are 1-based: index 1 is tasks[0], and 0 or size + 1 fails with 9.
        if (index < 1 || static_cast<std::size_t>(index) > m_schedule->tasks.size())
            throw app::Failure(9, QStringLiteral("Subscript out of range"));
        const schedule::Task& task = m_schedule->tasks[static_cast<std::size_t>(index) - 1];
        // A blank row yields nullptr, which the run's empty test skips without writing a row.
        if (task.blank)
            return nullptr;
        return std::make_shared<NativeTask>(m_schedule, task);
    }

private:
    ScheduleHandle m_schedule;
};

class NativeProjectApplication : public ProjectApplication
{
public:
    explicit NativeProjectApplication(NativeProjectApplicationFactory::Reader reader)
        : m_reader(std::move(reader))
    {}

    void FileOpen(const QString& name, bool) override
    {
        // Files are only ever read, so every open is read-only.
        ensureRunning();
        const std::string local = name.toStdString(); // UTF-8 on every platform
        schedule::ReadResult result;
        try {
            result = m_reader(local);
        } catch (const std::exception&) {
            // A reader fault on hostile input still only means the file cannot be opened.
            result = schedule::ReadResult::failure("damaged file");
        }
        // The reader's own number and text reach the run, which lists the file when the number is
        // 1004 and reports any other number.
        if (!result.ok()) {
            throw app::Failure(result.error.number,
                               QString::fromStdString(result.error.description));
        }
        // The schedule is moved into a shared const copy, and the new project becomes the active
        // one.
        m_open.push_back(std::make_shared<NativeProject>(
            std::make_shared<const schedule::Schedule>(std::move(*result.schedule))));
    }

    void setVisible(bool) override { ensureRunning(); }

    int projectsCount() override
    {
        ensureRunning();
        return static_cast<int>(m_open.size());
    }

    std::shared_ptr<Project> ActiveProject() override
    {
        ensureRunning();
        return m_open.empty() ? nullptr : m_open.back();
    }

    void FileClose(int) override
    {
        ensureRunning();
        // Closing with nothing open fails with 1100 instead of being ignored.
        if (m_open.empty())
            throw app::Failure(1100, QStringLiteral("No project is open."));
        m_open.pop_back();
    }

    void quit() override
    {
        ensureRunning();
        m_open.clear();
        m_quit = true;
    }

private:
    void ensureRunning() const
    {
        // After quit, every member that calls this fails with 462; a working application has to
        // come from create.
        if (m_quit)
            throw app::Failure(462, QStringLiteral("The project application has quit."));
    }

    NativeProjectApplicationFactory::Reader m_reader;
    std::vector<std::shared_ptr<NativeProject>> m_open;
    bool m_quit = false;
};

} // namespace

// The default reader reads from disk through readScheduleFile.
NativeProjectApplicationFactory::NativeProjectApplicationFactory()
    : m_reader([](const std::string& path) { return schedule::readScheduleFile(path); })
{}

NativeProjectApplicationFactory::NativeProjectApplicationFactory(Reader reader)
    : m_reader(std::move(reader))
{}

std::unique_ptr<ProjectApplication> NativeProjectApplicationFactory::create()
{
    // Each application gets its own copy of the reader and starts with no open projects.
    return std::make_unique<NativeProjectApplication>(m_reader);
}

} // namespace taskgrid::convert
