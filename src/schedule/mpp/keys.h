#pragma once

#include <cstdint>

// The keys of the Props streams and the task field identifiers of the field
// map that the binary readers use. The files name nothing; these numbers are
// all there is to find a value by.
namespace taskgrid::schedule::mpp {

namespace key {

// Root properties (Props9, Props12, Props14): never obfuscated, so they tell
// whether the rest is.
constexpr std::uint32_t kPasswordFlags = 0x35400000;   // u8: bit 0 open password, bit 1 write
constexpr std::uint32_t kPasswordData = 0x35400004;    // the stored password, masked
constexpr std::uint32_t kObfuscationCode = 0x35400007; // u8: the mask is its complement

// Project properties: the units a stored duration is converted with.
constexpr std::uint32_t kMinutesPerDay = 0x0240001D;       // u32
constexpr std::uint32_t kMinutesPerWeek = 0x0240001E;      // u32
constexpr std::uint32_t kDaysPerMonth = 0x0240138F;        // u16; Project 98 has none
constexpr std::uint32_t kDefaultDurationUnit = 0x02400015; // u16 unit code, for "not set"
constexpr std::uint32_t kDefaultWorkUnit = 0x02400016;     // u16: 1 min, 2 hr, 3 day, 4 wk, 5 mon
// The currency: symbol (UTF-16), where it goes (u16: 0 before, 1 after,
// 2 before with a blank, 3 after with a blank, the order of Project XML's
// CurrencySymbolPosition), digits (u16), ISO code (UTF-16).
constexpr std::uint32_t kCurrencySymbol = 0x02400010;
constexpr std::uint32_t kCurrencyPosition = 0x02400011;
constexpr std::uint32_t kCurrencyDigits = 0x02400012;
constexpr std::uint32_t kCurrencyCode = 0x024013BB;

// Project properties: where each task field lies in the rows.
constexpr std::uint32_t kTaskFieldMap = 0x00020014;
// Written instead by Project 2000 and some older MPP9 files.
constexpr std::uint32_t kTaskFieldMapOld = 0x03000014;

} // namespace key

// Task field identifiers (the low 16 bits; task fields carry 0x0B40 above them).
namespace field {

constexpr std::uint32_t kTaskPrefix = 0x0B400000;
constexpr std::uint32_t kWork = 0; // f64, thousandths of a minute
constexpr std::uint32_t kCost = 5; // f64, hundredths of the currency unit
constexpr std::uint32_t kName = 14;
constexpr std::uint32_t kNotes = 15; // variable data only
constexpr std::uint32_t kWbs = 16;
constexpr std::uint32_t kId = 23; // the stored ID, not yet the one Project shows
// Where the unique IDs of an inserted project's tasks begin: variable data
// that only the task of an inserted project has.
constexpr std::uint32_t kSubprojectUniqueIdOffset = 458;
constexpr std::uint32_t kDuration = 29;
constexpr std::uint32_t kPercentComplete = 32;
constexpr std::uint32_t kStart = 35;
constexpr std::uint32_t kFinish = 36;
constexpr std::uint32_t kActualStart = 41;
constexpr std::uint32_t kActualFinish = 42;
constexpr std::uint32_t kBaselineStart = 43;
constexpr std::uint32_t kBaselineFinish = 44;
constexpr std::uint32_t kUniqueId = 86;
constexpr std::uint32_t kCreated = 93; // only tells an empty line from a task
constexpr std::uint32_t kDurationFormat = 181;
// Outline Level itself is not in the map; this field holds it in every
// layout (offset 40, or 172 in the rows of Project 2013 on).
constexpr std::uint32_t kOutlineLevel = 249;
// A manually scheduled task's own dates and duration (MPP14, second block).
constexpr std::uint32_t kTaskStart = 1283;
constexpr std::uint32_t kTaskFinish = 1284;
constexpr std::uint32_t kManualDuration = 1288;
constexpr std::uint32_t kManualDurationFormat = 1289;

} // namespace field

} // namespace taskgrid::schedule::mpp
