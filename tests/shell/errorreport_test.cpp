/*
 * Checks the error report built when a guarded step throws shell::Failure: its exact text layout,
 * the message box it raises through the Dialogs interface, and how shell::Guard carries on after
 * each failing step. ScriptedDialogs records every message box in order, so the tests read the
 * reports back from its calls.
 */
#include "shell/errorreport.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace taskgrid;
using taskgrid::test::ScriptedDialogs;

namespace {

const QString kLocation = QStringLiteral("in Tessera2021/08/31.Form1.Form_Load ");

// Throws the exception Guard catches; the number is fixed so that only the description differs
// between cases.
[[noreturn]] void failWith(const char* description)
{
    throw shell::Failure(5, QString::fromUtf8(description));
}

// A routine with no guard of its own.
void unguardedRoutine()
{
    failWith("Invalid procedure call or argument");
}

} // namespace

TEST(ErrorReport, TextLayoutIsExact)
{
    // The description ends with CR LF, but a bare CR separates the line number from the closing
    // request, and that request is followed by the support address.
    EXPECT_EQ(shell::errorReportText(QStringLiteral("Type mismatch"), kLocation, 136),
              QStringLiteral("Type mismatch\r\nin Tessera2021/08/31.Form1.Form_Load at line "
                             "136\r\rPlease email screenshot of this message to ") +
                  shell::kSupportAddress);

    ScriptedDialogs dialogs;
    shell::showErrorReport(dialogs, QStringLiteral("x"), kLocation, 100);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(dialogs.calls[0].style, 48);
}

TEST(ErrorReport, ResumesAfterEachFailingStep)
{
    ScriptedDialogs dialogs;
    std::vector<int> ran;
    {
        shell::Guard guard(dialogs, kLocation);
        // A failure in a loop body is reported once per pass; the loop goes on.
        for (int pass = 1; pass <= 3; ++pass) {
            guard.step(102, [&] {
                if (pass != 2)
                    failWith("Subscript out of range");
                ran.push_back(pass);
            });
        }
        // A failing test runs what it guards.
        if (guard.test(104, []() -> bool { failWith("Type mismatch"); }))
            guard.step(106, [&] { ran.push_back(106); });
        // A routine without its own guard is reported with the caller's step.
        guard.step(108, [] { unguardedRoutine(); });
        guard.step(110, [&] { ran.push_back(110); });
    }
    // A test that throws counts as true, so step 106 runs, and the steps after each failure, 110
    // included, still run.
    EXPECT_EQ(ran, (std::vector<int>{2, 106, 110}));
    const auto messages = dialogs.messages();
    // Four reports: two for step 102, then one for step 104, then one for step 108. The unguarded
    // routine's failure is reported with the caller's step 108.
    ASSERT_EQ(messages.size(), 4u);
    const char* expected[] = {"Subscript out of range\r\n", "Subscript out of range\r\n",
                              "Type mismatch\r\n", "Invalid procedure call or argument\r\n"};
    const int steps[] = {102, 102, 104, 108};
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_TRUE(messages[i].startsWith(QString::fromUtf8(expected[i]))) << i;
        EXPECT_TRUE(messages[i].contains(QStringLiteral("at line %1\r\r").arg(steps[i]))) << i;
    }
}

TEST(ErrorReport, TestThatHoldsRunsNormally)
{
    ScriptedDialogs dialogs;
    shell::Guard guard(dialogs, kLocation);
    // A test that returns false raises no dialog and passes its result through.
    EXPECT_FALSE(guard.test(100, [] { return false; }));
    EXPECT_TRUE(dialogs.calls.empty());
}
