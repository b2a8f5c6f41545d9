/*
 * Wraps each project application the inner factory creates, so that an app::Failure thrown while
 * opening a file is stored under that file name in the shared reason table and then rethrown.
 * Every other call goes straight to the wrapped application.
 */
#include "reasons.h"

#include "shell/failure.h"

namespace taskgrid::cli {

namespace {

class RecordingApplication : public convert::ProjectApplication
{
public:
    RecordingApplication(std::unique_ptr<convert::ProjectApplication> inner,
                         QHash<QString, QString>& reasons)
        : m_inner(std::move(inner)), m_reasons(reasons)
    {}

    void FileOpen(const QString& name, bool ReadOnly) override
    {
        try {
            m_inner->FileOpen(name, ReadOnly);
        } catch (const app::Failure& f) {
            // insert replaces an earlier reason for the same name, so a path that fails twice
            // keeps only its latest failure; the rethrow leaves the caller's own handling as it
            // was.
            m_reasons.insert(name, f.description());
            throw;
        }
    }
    void setVisible(bool visible) override { m_inner->setVisible(visible); }
    int projectsCount() override { return m_inner->projectsCount(); }
    std::shared_ptr<convert::Project> ActiveProject() override { return m_inner->ActiveProject(); }
    void FileClose(int save) override { m_inner->FileClose(save); }
    void quit() override { m_inner->quit(); }

private:
    std::unique_ptr<convert::ProjectApplication> m_inner;
    QHash<QString, QString>& m_reasons;
};

} // namespace

std::unique_ptr<convert::ProjectApplication> ReasonRecordingProjects::create()
{
    return std::make_unique<RecordingApplication>(m_inner.create(), m_reasons);
}

} // namespace taskgrid::cli
