#pragma once

#include "projectapp.h"

namespace taskgrid::convert {

// The project application over the native schedule reader.
class NativeProjectApplicationFactory : public ProjectApplicationFactory
{
public:
    std::unique_ptr<ProjectApplication> create() override;
};

} // namespace taskgrid::convert
