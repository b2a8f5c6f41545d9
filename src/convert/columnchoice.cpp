/*
 * Converts a column choice to and from the one comma-separated text the settings store keeps, and
 * lists the columns a user may pick. A text with any bad name is rejected whole, so a stored
 * choice either comes back exactly or falls back to the standard four columns.
 */
#include "columnchoice.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

namespace taskgrid::convert {

namespace {

using schedule::Field;

constexpr std::string_view kOutlineWord = "outline";

} // namespace

bool ColumnChoice::isStandard() const
{
    // Standard means the four default fields with the outline off.
    return *this == ColumnChoice{};
}

const std::vector<Field>& choosableColumns()
{
    static const std::vector<Field> columns(schedule::namedFields().begin(),
                                            schedule::namedFields().end());
    return columns;
}

QString columnChoiceText(const ColumnChoice& choice)
{
    QStringList names;
    for (const Field field : choice.columns) {
        const std::string_view name = schedule::fieldName(field);
        names << QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    if (choice.outline)
        names << QString::fromLatin1(kOutlineWord.data(), qsizetype(kOutlineWord.size()));
    return names.join(QLatin1Char(','));
}

ColumnChoice parseColumnChoice(const QString& text)
{
    ColumnChoice choice;
    // The default holds the four standard fields, which would otherwise come before the parsed
    // ones.
    choice.columns.clear();
    // Hand-edited stores may have blanks or capitals around the names.
    for (const QString& part : text.split(QLatin1Char(','))) {
        const std::string name = part.trimmed().toLower().toStdString();
        // "outline" may stand anywhere in the text. It sets the flag and adds no column.
        if (name == kOutlineWord) {
            choice.outline = true;
            continue;
        }
        const std::optional<Field> found = schedule::fieldNamed(name);
        // An unknown name or a repeat drops the outline flag too: "name,name" gives the standard
        // choice.
        if (!found ||
            std::find(choice.columns.begin(), choice.columns.end(), *found) != choice.columns.end())
            return ColumnChoice{};
        choice.columns.push_back(*found);
    }
    if (choice.columns.empty())
        return ColumnChoice{};
    return choice;
}

} // namespace taskgrid::convert
