#pragma once

#include "projectapp.h"
#include "schedule/model.h"

#include <functional>
#include <string>

namespace taskgrid::convert {

// The project application over the native schedule reader. Each application
// holds the files it opened; nothing is shared between applications.
class NativeProjectApplicationFactory : public ProjectApplicationFactory
{
public:
    // Reads one file by its local file name; tests put a model of their own here.
    using Reader = std::function<schedule::ReadResult(const std::string& localPath)>;

    NativeProjectApplicationFactory();
    explicit NativeProjectApplicationFactory(Reader reader);

    std::unique_ptr<ProjectApplication> create() override;

private:
    Reader m_reader;
};

} // namespace taskgrid::convert
