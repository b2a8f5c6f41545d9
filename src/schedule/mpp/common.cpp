#include "common.h"
#include "keys.h"

#include "base/utf8.h"
#include "schedule/units.h"

#include <cmath>

namespace taskgrid::schedule::mpp {

namespace {

// Day 1 of a timestamp is 1984-01-01.
constexpr std::int64_t kDayZero = base::dayNumber(1983, 12, 31);

struct UnitScale
{
    DurationUnit unit;
    double minutes;
};

// The unit of a duration code and its length in minutes, from the code table
// the formats share.
std::optional<UnitScale> scaleOf(unsigned code, const ProjectProperties& p)
{
    const std::optional<DurationUnit> unit = unitOfCode(static_cast<int>(code));
    if (!unit)
        return std::nullopt;
    // Percent units belong to link lags; on a task the stored number is shown as is.
    const bool percent = *unit == DurationUnit::Percent || *unit == DurationUnit::ElapsedPercent;
    return UnitScale{*unit, percent ? 0.1 : minutesPerUnit(*unit, p)};
}

std::optional<unsigned> codeOf(DurationUnit unit)
{
    for (unsigned code = 3; code <= 20; ++code) {
        const ProjectProperties any;
        if (auto s = scaleOf(code, any); s && s->unit == unit)
            return code;
    }
    return std::nullopt;
}

// An ANSI string with a u32 length that counts its terminating NUL.
bool lengthPrefixed(Bytes b, std::size_t& pos, std::string& out)
{
    const std::uint32_t n = b.u32(pos);
    if (!b.has(pos, 4) || !b.has(pos + 4, n))
        return false;
    out = ansiText(b.sub(pos + 4, n));
    pos += 4 + n;
    return true;
}

// "Microsoft", any one character, "Project", any one character, digits, ".0".
int versionOf(const std::string& application)
{
    static constexpr std::string_view kMicrosoft = "Microsoft";
    static constexpr std::string_view kProject = "Project";
    const std::string_view a = application;
    const std::size_t m = a.find(kMicrosoft);
    if (m == std::string_view::npos)
        return 0;
    std::size_t pos = m + kMicrosoft.size() + 1;
    if (pos > a.size() || a.substr(pos, kProject.size()) != kProject)
        return 0;
    pos += kProject.size() + 1;
    int version = 0;
    std::size_t digits = 0;
    while (pos < a.size() && a[pos] >= '0' && a[pos] <= '9' && digits < 4) {
        version = version * 10 + (a[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || a.substr(pos, 2) != ".0")
        return 0;
    return version;
}

// The entries of a Props stream: the count at offset 12, then from offset 16
// each a 12-byte head, the value and a pad byte to an even length. Only where
// the head keeps the value's length differs between the versions.
template <typename LengthOf> Props parseEntries(Bytes stream, LengthOf lengthOf)
{
    Props props;
    const std::size_t count = stream.u16(12);
    std::size_t pos = 16;
    while (props.entries.size() < count && stream.has(pos, 12)) {
        const std::uint32_t key = stream.u32(pos + 4);
        const std::uint32_t length = lengthOf(stream, pos);
        if (length == 0 || !stream.has(pos + 12, length))
            break;
        props.entries.push_back({key, stream.sub(pos + 12, length)});
        pos += 12 + std::size_t(length) + (length & 1);
    }
    return props;
}

// A count of 1 to `max` stored in `width` bytes. A zero would divide every
// duration by zero; such a file keeps the default.
std::optional<std::uint32_t> positiveCount(const Bytes* value, std::size_t width, std::uint32_t max)
{
    if (!value || !value->has(0, width))
        return std::nullopt;
    const std::uint32_t n = width == 4 ? value->u32(0) : value->u16(0);
    if (n == 0 || n > max)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<DateTime> timestamp(Bytes row, std::size_t offset)
{
    if (!row.has(offset, 4))
        return std::nullopt;
    const std::uint16_t time = row.u16(offset);
    const std::uint16_t day = row.u16(offset + 2);
    if (day == 0 || day == 1 || day == 0xFFFF)
        return std::nullopt;
    // A time of 0xFFFF with a valid day is midnight.
    const std::int64_t seconds = time == 0xFFFF ? 0 : std::int64_t(time) * 6;
    const std::int64_t days = kDayZero + day + seconds / 86400;
    const std::int64_t rest = seconds % 86400;
    DateTime t = base::dateOfDayNumber(days);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::optional<Duration> duration(std::int32_t tenthsOfMinute, std::uint16_t format,
                                 const ProjectProperties& properties, bool keepsEstimated)
{
    if (tenthsOfMinute == -1)
        return std::nullopt;
    const unsigned code = format & 0x1F;
    std::optional<UnitScale> scale = scaleOf(code, properties);
    if (!scale && code == 21)
        if (auto c = codeOf(properties.defaultDurationUnit))
            scale = scaleOf(*c, properties);
    if (!scale)
        scale = scaleOf(7, properties);
    Duration d;
    d.unit = scale->unit;
    d.value = tenthsOfMinute / 10.0 / scale->minutes;
    d.estimated = keepsEstimated && (format & 0x20) != 0;
    return d;
}

Duration workAmount(double thousandthsOfMinute, const ProjectProperties& properties)
{
    return workInDefaultUnit(std::isfinite(thousandthsOfMinute) ? thousandthsOfMinute / 1000.0 : 0,
                             properties);
}

std::string ansiText(Bytes b)
{
    std::string out;
    for (std::size_t i = 0; i < b.size() && b.u8(i) != 0; ++i)
        out += static_cast<char>(b.u8(i));
    return out;
}

std::string utf16ToUtf8(Bytes text)
{
    std::string out;
    out.reserve(text.size() / 2);
    const std::size_t units = text.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = text.u16(2 * i);
        if (c == 0)
            break;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const std::uint32_t low = text.u16(2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // unpaired surrogate
        base::appendUtf8(out, c);
    }
    return out;
}

Props parseProps(Bytes stream)
{
    return parseEntries(stream, [](Bytes s, std::size_t head) { return s.u32(head); });
}

// Project 98's head is A, key, B: the length is B, or A for keys with 0x40 in
// their third byte, or 4 where B is 0x00010000.
Props parseProps8(Bytes stream)
{
    return parseEntries(stream, [](Bytes s, std::size_t head) {
        const std::uint32_t a = s.u32(head);
        const std::uint32_t key = s.u32(head + 4);
        const std::uint32_t b = s.u32(head + 8);
        if (b == 0x00010000)
            return std::uint32_t{4};
        return ((key >> 16) & 0xFF) == 0x40 ? a : b;
    });
}

ProjectProperties projectProperties(const Props& props)
{
    ProjectProperties p;
    if (auto n = positiveCount(props.find(key::kMinutesPerDay), 4, 1440))
        p.minutesPerDay = static_cast<int>(*n);
    if (auto n = positiveCount(props.find(key::kMinutesPerWeek), 4, 10080))
        p.minutesPerWeek = static_cast<int>(*n);
    if (auto n = positiveCount(props.find(key::kDaysPerMonth), 2, 0xFFFF))
        p.daysPerMonth = *n;
    if (const Bytes* v = props.find(key::kDefaultDurationUnit); v && v->has(0, 2))
        if (auto s = scaleOf(v->u16(0) & 0x1F, p))
            p.defaultDurationUnit = s->unit;
    if (const Bytes* v = props.find(key::kCurrencySymbol))
        p.currency.symbol = utf16ToUtf8(*v);
    if (const Bytes* v = props.find(key::kCurrencyPosition); v && v->has(0, 2))
        if (const auto position = currencyPositionOf(v->u16(0)))
            p.currency.position = *position;
    if (const Bytes* v = props.find(key::kCurrencyDigits); v && v->has(0, 2) && v->u16(0) <= 9)
        p.currency.digits = v->u16(0);
    if (const Bytes* v = props.find(key::kCurrencyCode))
        p.currency.isoCode = utf16ToUtf8(*v);
    if (const Bytes* v = props.find(key::kDefaultWorkUnit); v && v->has(0, 2))
        if (auto unit = workUnitOf(v->u16(0)))
            p.defaultWorkUnit = *unit;
    return p;
}

std::optional<CompObj> parseCompObj(Bytes stream)
{
    CompObj c;
    std::size_t pos = 28;
    if (!lengthPrefixed(stream, pos, c.application))
        return std::nullopt;
    // An old Project writes no format string at all; that is an answer too.
    if (!lengthPrefixed(stream, pos, c.format))
        c.format.clear();
    c.applicationVersion = versionOf(c.application);
    return c;
}

} // namespace taskgrid::schedule::mpp
