// Choosing the workbook's columns in the window: the context menu, the
// dialog, the settings store and the imports that follow.
#include "app/ui/columnsdialog.h"
#include "app/ui/filelist.h"
#include "support/qstringprinter.h"
#include "windowfixture.h"

#include "../workbook/readback.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include <gtest/gtest.h>

namespace taskgrid::test {
namespace {

using schedule::Field;

// Gathers the texts of the dialog's list rows in shown order, or only the checked rows when
// `checkedOnly` is set, so that tests can compare both order and choice as plain strings.
std::vector<QString> listed(const app::ColumnsDialog& dialog, bool checkedOnly = false)
{
    std::vector<QString> out;
    for (int i = 0; i < dialog.columnList().count(); ++i) {
        const QListWidgetItem* item = dialog.columnList().item(i);
        if (!checkedOnly || item->checkState() == Qt::Checked)
            out.push_back(item->text());
    }
    return out;
}

// The dialog starts from {WBS, Task Name}: every choosable column is listed, the chosen ones first
// and checked in their order, then the others unchecked; the outline box follows `outline`, which
// is off here.
TEST(ColumnsDialog, ListsEveryColumnWithTheChosenOnesFirstAndReordersThem)
{
    convert::ColumnChoice current;
    current.columns = {Field::Wbs, Field::Name};
    app::ColumnsDialog dialog(current);
    const std::vector<QString> all = listed(dialog);
    ASSERT_EQ(all.size(), convert::choosableColumns().size());
    EXPECT_EQ(all[0], QStringLiteral("WBS"));
    EXPECT_EQ(all[1], QStringLiteral("Task Name"));
    EXPECT_EQ(all[2], QStringLiteral("Duration"));
    EXPECT_EQ(all[3], QStringLiteral("Start Date"));
    EXPECT_EQ(all[4], QStringLiteral("Finish Date"));
    EXPECT_EQ(listed(dialog, true),
              (std::vector<QString>{QStringLiteral("WBS"), QStringLiteral("Task Name")}));
    EXPECT_FALSE(dialog.outlineBox().isChecked());

    // Task Name up above WBS, Duration checked, the outline on.
    dialog.columnList().setCurrentRow(1);
    // Row 1 holds Task Name, so moving it up puts it above WBS; the choice then lists the checked
    // rows in their new order.
    dialog.moveUp();
    // After the move, row 2 is Duration, the first unchosen column.
    dialog.columnList().item(2)->setCheckState(Qt::Checked);
    dialog.outlineBox().setChecked(true);
    convert::ColumnChoice expected;
    expected.columns = {Field::Name, Field::Wbs, Field::Duration};
    expected.outline = true;
    EXPECT_EQ(dialog.choice(), expected);
    // Moving past either end does nothing.
    dialog.columnList().setCurrentRow(0);
    // Row 0 cannot go up and the last row cannot go down, so the two moves leave the choice as it
    // was.
    dialog.moveUp();
    dialog.columnList().setCurrentRow(dialog.columnList().count() - 1);
    dialog.moveDown();
    EXPECT_EQ(dialog.choice(), expected);
    dialog.columnList().setCurrentRow(0);
    // Moving row 0, now Task Name, down swaps it back below WBS.
    dialog.moveDown();
    expected.columns = {Field::Wbs, Field::Name, Field::Duration};
    EXPECT_EQ(dialog.choice(), expected);

    // No column checked: OK cannot be chosen.
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // Once no row is checked, the choice would have no columns, and OK is disabled.
    for (int i = 0; i < dialog.columnList().count(); ++i)
        dialog.columnList().item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(ok->isEnabled());

    // The standard button checks exactly Task Name, Duration, Start Date and Finish Date and
    // enables OK again.
    dialog.findChild<QPushButton*>(QStringLiteral("StandardColumns"))->click();
    EXPECT_TRUE(dialog.choice().isStandard());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(listed(dialog, true),
              (std::vector<QString>{QStringLiteral("Task Name"), QStringLiteral("Duration"),
                                    QStringLiteral("Start Date"), QStringLiteral("Finish Date")}));
}

// Stands in for the columns dialog: each call records the choice the window passed in `shown` and
// returns the fixed `answer`, where an empty answer plays a cancel.
class ColumnsWindow : public WindowTest
{
protected:
    // The dialog answered with `answer`; what it was shown is kept.
    void answerColumns(std::optional<convert::ColumnChoice> answer)
    {
        // The lambda keeps its own copy of `answer`, so a later `answerColumns` replaces the reply
        // for the next opening.
        window().setColumnsChooser([this, answer](const convert::ColumnChoice& current) {
            shown.push_back(current);
            return answer;
        });
    }
    // The columns menu must hold a single entry, "Columns…", whose trigger opens the chooser; a
    // failed count only stops this helper, not the test.
    void chooseFromMenu()
    {
        const QList<QAction*> actions = window().columnsMenu().actions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Columns\u2026"));
        actions[0]->trigger();
    }
    std::vector<convert::ColumnChoice> shown;
};

TEST_F(ColumnsWindow, TheFrameTellsOfTheMenuAndTheLayoutStays)
{
    app::MainWindow& w = window();
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->toolTip(), app::kColumnsHint);
    EXPECT_EQ(frame->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(w.contextMenuPolicy(), Qt::CustomContextMenu);
    // A right-click on either opens the menu.
    for (QWidget* surface : {static_cast<QWidget*>(frame), static_cast<QWidget*>(&w)}) {
        // The signal is emitted directly, as a right-click would, and the menu is hidden again so
        // the second surface cannot pass on the first one's menu.
        emit surface->customContextMenuRequested(QPoint(5, 5));
        EXPECT_TRUE(w.columnsMenu().isVisible()) << surface->objectName().toStdString();
        w.columnsMenu().hide();
    }
    // Nothing new on the window itself: the menu is its only way in.
    EXPECT_TRUE(w.findChildren<QListWidget*>().isEmpty());
    // The window gains no list and keeps exactly eight push buttons.
    EXPECT_EQ(w.findChildren<QPushButton*>().size(), 8);
}

TEST_F(ColumnsWindow, TheChoiceIsKeptAndACancelKeepsTheOldOne)
{
    window().load();
    convert::ColumnChoice chosen;
    chosen.columns = {Field::Id, Field::Name, Field::Duration};
    chosen.outline = true;
    answerColumns(chosen);
    chooseFromMenu();
    ASSERT_EQ(shown.size(), 1u);
    // With nothing stored yet, the dialog is first shown the standard choice.
    EXPECT_TRUE(shown[0].isStandard());
    // The choice is stored as its field names separated by commas, with the outline flag last.
    EXPECT_EQ(settings.values.value(QStringLiteral("Columns")),
              QStringLiteral("id,name,duration,outline"));

    // A cancel must leave both the kept choice and the stored text unchanged and must produce no
    // report.
    answerColumns(std::nullopt);
    chooseFromMenu();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], chosen); // the dialog starts from the kept choice
    EXPECT_EQ(settings.values.value(QStringLiteral("Columns")),
              QStringLiteral("id,name,duration,outline"));
    EXPECT_TRUE(reports().empty());
}

TEST_F(ColumnsWindow, AnOddStoredChoiceStartsFromTheFourStandardColumns)
{
    // The stored text holds an empty entry and an unknown name; the whole text is refused rather
    // than partly read, with no report.
    settings.values.insert(QStringLiteral("Columns"), QStringLiteral("name,,nonsense"));
    answerColumns(std::nullopt);
    chooseFromMenu();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].isStandard());
    EXPECT_TRUE(reports().empty());
}

TEST_F(ColumnsWindow, BothModesWriteTheChosenColumns)
{
    // The written files are read back with openpyxl, so without it the test is skipped.
    const auto python = openpyxlPython();
    if (!python)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    app::MainWindow& w = window();
    w.load();
    // Phase at outline level 1 holds Design at level 2, so Phase is a summary task and row 2
    // expects "Yes" in Summary.
    const QString plan =
        writePlan("<Project><Tasks>"
                  "<Task><ID>1</ID><UID>7</UID><Name>Phase</Name><OutlineLevel>1</OutlineLevel>"
                  "<Start>2024-01-02T08:00:00</Start><Finish>2024-01-03T17:00:00</Finish></Task>"
                  "<Task><ID>2</ID><UID>8</UID><Name>Design</Name><OutlineLevel>2</OutlineLevel>"
                  "<Start>2024-01-02T08:00:00</Start><Finish>2024-01-03T17:00:00</Finish></Task>"
                  "</Tasks></Project>");
    ASSERT_FALSE(plan.isEmpty());

    convert::ColumnChoice chosen;
    chosen.columns = {Field::Id, Field::Name, Field::Finish, Field::Summary};
    answerColumns(chosen);
    chooseFromMenu();

    // The finish arrives as a date cell, while Design's line is checked only up to its name.
    const char* expected[] = {"A1 text 'ID'\nB1 text 'Task Name'\nC1 text 'Finish Date'\n"
                              "D1 text 'Summary'\n",
                              "A2 number 1\nB2 text 'Phase'\n"
                              "C2 date m/d/yy h:mm 2024-01-03 17:00:00\nD2 text 'Yes'\n",
                              "A3 number 2\nB3 text 'Design'\n"};
    // Each option converts the same plan once; `clearAll` empties the list so the second run
    // converts the plan alone, and the runs are expected to write Book1.xlsx and Book2.xlsx.
    for (const char* option : {"Option4", "Option3"}) {
        w.findChild<QRadioButton*>(QString::fromLatin1(option))->click();
        w.list().append(plan);
        w.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
        w.list().clearAll();
    }
    for (const char* name : {"Book1.xlsx", "Book2.xlsx"}) {
        const std::string read =
            dumpXlsx(*python,
                     QDir(outputDir.path()).filePath(QString::fromLatin1(name)).toStdString())
                .value_or("unreadable");
        for (const char* line : expected)
            EXPECT_NE(read.find(line), std::string::npos) << name << "\n" << line << "\n" << read;
        // No cell in column E: only the four chosen columns are written.
        EXPECT_EQ(read.find("E1 "), std::string::npos) << read;
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(ColumnsWindow, AStoreThatCannotBeReadImportsTheFourColumnsWithoutAReport)
{
    const auto python = openpyxlPython();
    if (!python)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    app::MainWindow& w = window();
    const QString plan =
        writePlan("<Project><Tasks><Task><ID>1</ID><Name>Design</Name></Task></Tasks></Project>");
    ASSERT_FALSE(plan.isEmpty());
    w.list().append(plan);
    // The settings read fails, yet the import proceeds with the standard columns and shows no
    // report.
    settings.failReads = true;
    w.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
    EXPECT_TRUE(reports().empty());
    const std::string read =
        dumpXlsx(*python,
                 QDir(outputDir.path()).filePath(QStringLiteral("Book1.xlsx")).toStdString())
            .value_or("unreadable");
    EXPECT_NE(read.find("A1 text 'Task Name'\nB1 text 'Duration'\nC1 text 'Start Date'\n"
                        "D1 text 'Finish Date'\nA2 text 'Design'\n"),
              std::string::npos)
        << read;
    EXPECT_EQ(read.find("E1 "), std::string::npos) << read;
}

TEST(ColumnsStore, TheChoiceSurvivesARestart)
{
    // Removes the user-scope settings file so the first store starts empty and reads the standard
    // choice.
    QFile::remove(QSettings(QSettings::IniFormat, QSettings::UserScope,
                            shell::kSettingsOrganization, shell::kSettingsApplication)
                      .fileName());
    convert::ColumnChoice chosen;
    chosen.columns = {Field::Milestone, Field::Name};
    chosen.outline = true;
    {
        shell::Settings store;
        EXPECT_TRUE(convert::parseColumnChoice(store.read(shell::Settings::kColumns)).isStandard());
        // The store is destroyed at the end of this block, before a new one reads the file.
        store.write(shell::Settings::kColumns, convert::columnChoiceText(chosen));
    }
    // A new store object reads the file again, as the next start of the program does.
    const shell::Settings restarted;
    // The stored text parses back to the same milestone and name columns with the outline on.
    EXPECT_EQ(convert::parseColumnChoice(restarted.read(shell::Settings::kColumns)), chosen);
}

} // namespace
} // namespace taskgrid::test
