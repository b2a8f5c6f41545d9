#pragma once

// Readable QString values in test failures, instead of lists of 2-byte objects.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
