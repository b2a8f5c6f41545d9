#pragma once

#include "base/errornumber.h"

#include <QString>

#include <exception>
#include <string>

namespace taskgrid::shell {

using base::ErrorNumber;

// An operation's failure: an error number and the description the user sees.
class Failure : public std::exception
{
public:
    Failure(ErrorNumber number, QString description)
        : Failure(base::number(number), std::move(description))
    {}
    // A number passed on from a lower layer's own failure.
    Failure(int number, QString description)
        : m_number(number), m_description(std::move(description)),
          m_what(m_description.toStdString())
    {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

} // namespace taskgrid::shell
