/*
 * Recognises the words of MPX text written in the two tabled languages: duration unit labels,
 * month names, the not-available marker and yes. Each lookup takes an optional Language, usually
 * the one whose duration column heading languageOfDurationColumn matched; null tries every
 * language in table order and the first match wins.
 */
#include "language.h"

#include "schedule/text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace taskgrid::schedule::mpx {

// A label matches only in exactly this spelling and case.
struct UnitLabel
{
    std::string_view label;
    DurationUnit unit;
};

struct Language
{
    std::string_view durationColumn; // task model name of field 40
    std::string_view notAvailable;
    std::vector<UnitLabel> units;
    // Full lower-case month names, January first; monthOfName matches their prefixes.
    std::string_view months[12];
};

namespace {

// "Yes" in the languages of the Project versions that write MPX files.
constexpr std::string_view kYesTexts[] = {"yes", "ja"};

const std::vector<Language>& languages()
{
    using U = DurationUnit;
    // Built once on first use and never changed, so the Language pointers handed out stay valid
    // for the whole program.
    static const std::vector<Language> all = {
        {"Duration",
         "NA",
         {{"m", U::Minutes},
          {"min", U::Minutes},
          {"mins", U::Minutes},
          {"h", U::Hours},
          {"hr", U::Hours},
          {"hrs", U::Hours},
          {"hours", U::Hours},
          {"d", U::Days},
          {"day", U::Days},
          {"days", U::Days},
          {"w", U::Weeks},
          {"wk", U::Weeks},
          {"wks", U::Weeks},
          {"weeks", U::Weeks},
          {"mon", U::Months},
          {"mons", U::Months},
          {"months", U::Months},
          {"y", U::Years},
          {"yr", U::Years},
          {"yrs", U::Years},
          {"years", U::Years},
          {"%", U::Percent},
          {"em", U::ElapsedMinutes},
          {"emin", U::ElapsedMinutes},
          {"emins", U::ElapsedMinutes},
          {"eh", U::ElapsedHours},
          {"ehr", U::ElapsedHours},
          {"ehrs", U::ElapsedHours},
          {"ed", U::ElapsedDays},
          {"eday", U::ElapsedDays},
          {"edays", U::ElapsedDays},
          {"ew", U::ElapsedWeeks},
          {"ewk", U::ElapsedWeeks},
          {"ewks", U::ElapsedWeeks},
          {"emon", U::ElapsedMonths},
          {"emons", U::ElapsedMonths},
          {"ey", U::ElapsedYears},
          {"eyr", U::ElapsedYears},
          {"eyrs", U::ElapsedYears},
          {"e%", U::ElapsedPercent}},
         {"january", "february", "march", "april", "may", "june", "july", "august", "september",
          "october", "november", "december"}},
        // German Project: "t" (Tage) for days, "f" (fortlaufend) marks elapsed units.
        {"Dauer",
         "NV",
         {{"m", U::Minutes},
          {"h", U::Hours},
          {"t", U::Days},
          {"w", U::Weeks},
          {"mon", U::Months},
          {"y", U::Years},
          {"%", U::Percent},
          {"fm", U::ElapsedMinutes},
          {"fh", U::ElapsedHours},
          {"ft", U::ElapsedDays},
          {"fw", U::ElapsedWeeks},
          {"fmon", U::ElapsedMonths},
          {"fy", U::ElapsedYears},
          {"f%", U::ElapsedPercent}},
         {"januar", "februar", "m\xC3\xA4rz", "april", "mai", "juni", "juli", "august", "september",
          "oktober", "november", "dezember"}},
    };
    return all;
}

bool tried(const Language& candidate, const Language* language)
{
    // Null means any language may be tried.
    return !language || language == &candidate;
}

} // namespace

const Language* languageOfDurationColumn(std::string_view columnName)
{
    for (const Language& lang : languages()) {
        // Exact, case-sensitive comparison; an unknown heading gives null.
        if (columnName == lang.durationColumn)
            return &lang;
    }
    return nullptr;
}

std::optional<DurationUnit> unitOfLabel(std::string_view label, const Language* language)
{
    for (const Language& lang : languages()) {
        if (!tried(lang, language))
            continue;
        for (const UnitLabel& u : lang.units) {
            // With no language given, a label in both tables resolves from the first; "m" is
            // minutes in either.
            if (u.label == label)
                return u.unit;
        }
    }
    return std::nullopt;
}

int monthOfName(std::string_view word, const Language* language)
{
    const std::string w = lower(word);
    // Two letters are too few to tell months apart, such as "ju" for June and July.
    if (w.size() < 3)
        return 0;
    std::string_view stem = w;
    if (stem.back() == '.')
        stem.remove_suffix(1);
    // The check repeats after the dot is dropped, so "ja." is refused too.
    if (stem.size() < 3)
        return 0;
    for (const Language& lang : languages()) {
        if (!tried(lang, language))
            continue;
        for (int m = 0; m < 12; ++m) {
            // The first month whose name starts with the stem wins: "sept." gives 9 and "mar"
            // gives 3; with no language given, "mai" finds 5 in the second table.
            if (lang.months[m].substr(0, stem.size()) == stem)
                return m + 1;
        }
    }
    return 0;
}

bool isNotAvailable(std::string_view text)
{
    const auto& all = languages();
    // Exact text, untrimmed and case-sensitive, in any language whatever the file's language.
    return std::any_of(all.begin(), all.end(),
                       [&](const Language& lang) { return text == lang.notAvailable; });
}

bool isYes(std::string_view text)
{
    // Surrounding spaces and tabs and ASCII case are ignored, so " Yes" and "JA" count; empty text
    // does not.
    const std::string word = lower(trimmed(text));
    return std::find(std::begin(kYesTexts), std::end(kYesTexts), word) != std::end(kYesTexts);
}

} // namespace taskgrid::schedule::mpx
