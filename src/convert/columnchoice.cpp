#include "columnchoice.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

namespace taskgrid::convert {

namespace {

using schedule::Field;

struct NamedColumn
{
    std::string_view name;
    Field field;
};

// The converter's names, in the order of the canonical rows.
constexpr NamedColumn kNamedColumns[] = {
    {"name", Field::Name},
    {"duration", Field::Duration},
    {"start", Field::Start},
    {"finish", Field::Finish},
    {"id", Field::Id},
    {"unique-id", Field::UniqueId},
    {"outline-level", Field::OutlineLevel},
    {"wbs", Field::Wbs},
    {"percent-complete", Field::PercentComplete},
    {"summary", Field::Summary},
    {"milestone", Field::Milestone},
#if TASKGRID_CHOICE_HAS_ALL_FIELDS
    {"predecessors", Field::Predecessors},
    {"resource-names", Field::ResourceNames},
    {"notes", Field::Notes},
    {"task-mode", Field::TaskMode},
    {"active", Field::Active},
    {"baseline-start", Field::BaselineStart},
    {"baseline-finish", Field::BaselineFinish},
    {"actual-start", Field::ActualStart},
    {"actual-finish", Field::ActualFinish},
    {"work", Field::Work},
    {"cost", Field::Cost},
    {"project", Field::Project},
#endif
};

constexpr std::string_view kOutlineWord = "outline";

} // namespace

bool ColumnChoice::isStandard() const
{
    return *this == ColumnChoice{};
}

const std::vector<Field>& choosableColumns()
{
    static const std::vector<Field> columns = [] {
        std::vector<Field> all;
        for (const NamedColumn& c : kNamedColumns)
            all.push_back(c.field);
        return all;
    }();
    return columns;
}

std::string columnName(Field field)
{
    for (const NamedColumn& c : kNamedColumns) {
        if (c.field == field)
            return std::string(c.name);
    }
    return {};
}

QString columnChoiceText(const ColumnChoice& choice)
{
    QStringList names;
    for (const Field field : choice.columns)
        names << QString::fromStdString(columnName(field));
    if (choice.outline)
        names << QString::fromLatin1(kOutlineWord.data(), qsizetype(kOutlineWord.size()));
    return names.join(QLatin1Char(','));
}

ColumnChoice parseColumnChoice(const QString& text)
{
    ColumnChoice choice;
    choice.columns.clear();
    // Hand-edited stores may have blanks or capitals around the names.
    for (const QString& part : text.split(QLatin1Char(','))) {
        const std::string name = part.trimmed().toLower().toStdString();
        if (name == kOutlineWord) {
            choice.outline = true;
            continue;
        }
        const auto* found = std::find_if(std::begin(kNamedColumns), std::end(kNamedColumns),
                                         [&](const NamedColumn& c) { return c.name == name; });
        if (found == std::end(kNamedColumns) ||
            std::find(choice.columns.begin(), choice.columns.end(), found->field) !=
                choice.columns.end())
            return ColumnChoice{};
        choice.columns.push_back(found->field);
    }
    if (choice.columns.empty())
        return ColumnChoice{};
    return choice;
}

} // namespace taskgrid::convert
