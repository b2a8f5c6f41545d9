#include "nativeproject.h"

#include "app/failure.h"

namespace taskgrid::convert {

std::unique_ptr<ProjectApplication> NativeProjectApplicationFactory::create()
{
    throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
}

} // namespace taskgrid::convert
