#pragma once

#include "model.h"

#include <optional>

// Duration unit and currency codes shared by the binary formats and Project
// XML, and the length of one unit in minutes under a project's properties.
namespace taskgrid::schedule {

// The unit of a code with the estimated bit (0x20) already removed; nothing
// for "not set" (21) and unknown codes.
std::optional<DurationUnit> unitOfCode(int code);

// The same, with `projectDefault` for "not set" and unknown codes.
DurationUnit unitOfCode(int code, DurationUnit projectDefault);

// The unit of a work format code (Project XML WorkFormat, the binary formats'
// "work is entered in"): 1 minutes, 2 hours, 3 days, 4 weeks, 5 months;
// nothing for other codes.
std::optional<DurationUnit> workUnitOf(int code);

// Where the currency symbol goes, as Project XML and the binary formats code
// it: 0 before, 1 after, 2 before with a space, 3 after with a space.
std::optional<CurrencyPosition> currencyPositionOf(long long code);

// Minutes in one unit. Percent units have no length in time; their value is
// taken as it stands (factor 1).
double minutesPerUnit(DurationUnit unit, const ProjectProperties& p);

// An amount of work, given in minutes, in the project's default work unit,
// as Project shows work.
Duration workInDefaultUnit(double minutes, const ProjectProperties& p);

} // namespace taskgrid::schedule
