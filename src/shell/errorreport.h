#pragma once

#include "dialogs.h"
#include "failure.h"

#include <QString>

#include <exception>
#include <new>
#include <utility>

namespace taskgrid::shell {

inline const QString kSupportAddress = QStringLiteral("support@taskgrid.app");

// The "Application Error" box: description, where, the step, and a request
// for a screenshot.
QString errorReportText(const QString& description, const QString& location, int step);
void showErrorReport(Dialogs& dialogs, const QString& description, const QString& location,
                     int step);

// Guards the statements of one handler: a failing step is reported with its
// number and the handler carries on with the next one.
//
// Each handler numbers its statement groups, and the report quotes the number
// of the one that failed. A statement that takes no guard of its own (a loop
// head, a declaration, work whose failures the handler answers itself) keeps
// its number as a bare comment, such as "// 116", so the numbers run without
// gaps and the one a report quotes is easy to place.
class Guard
{
public:
    Guard(Dialogs& dialogs, QString location) : m_dialogs(dialogs), m_location(std::move(location))
    {}

    // Runs one statement group; false when it failed (and was reported).
    template <class F> bool step(int number, F&& statements)
    {
        try {
            std::forward<F>(statements)();
            return true;
        } catch (const Failure& f) {
            report(f.description(), number);
        } catch (const std::bad_alloc&) {
            report(QStringLiteral("Out of memory"), number);
        } catch (const std::exception& e) {
            report(QString::fromUtf8(e.what()), number);
        }
        return false;
    }

    // A guarded test: a failure while testing counts as true, so the
    // statements it guards still run.
    template <class F> bool test(int number, F&& condition)
    {
        bool result = true;
        step(number, [&] { result = std::forward<F>(condition)(); });
        return result;
    }

    void report(const QString& description, int number)
    {
        showErrorReport(m_dialogs, description, m_location, number);
    }

private:
    Dialogs& m_dialogs;
    QString m_location;
};

} // namespace taskgrid::shell
