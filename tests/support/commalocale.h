#pragma once

// The process locale of a user whose numbers have a decimal comma, as the
// window and the batch converter take it from an environment such as
// LC_ALL=de_DE.UTF-8. scripts/deps generates de_DE.UTF-8 where it is missing.
#include <clocale>
#include <string>

namespace taskgrid::test {

// Switches the whole process while it lives; active() is false when no such
// locale is installed, and nothing changed then.
class CommaDecimalLocale
{
public:
    CommaDecimalLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_previous = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                m_name = name;
                return;
            }
        }
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return !m_name.empty(); }
    // For a child process's LC_ALL.
    const std::string& name() const { return m_name; }

    static constexpr const char* kMissing =
        "no locale with a decimal comma is installed (scripts/deps generates de_DE.UTF-8)";

private:
    std::string m_previous;
    std::string m_name;
};

} // namespace taskgrid::test
