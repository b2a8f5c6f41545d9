#pragma once

#include <QString>

// The names the window's first design gave its controls and routines. Users
// see them: the error report's location text, which support reads back from
// a screenshot, and the controls' object names, by which tests, style sheets
// and accessibility tools find them. So they stay exactly as they are here,
// as data, while the code uses names that explain themselves.
namespace taskgrid::shell::design {

// A routine whose failures the error report locates.
enum class Routine {
    StartUp,
    AddFiles,
    StartImport,
    MoveUp,
    AddAllFilesInFolder,
    MoveDown,
    ClearList,
    LoadSamples,
    Help,
    ChooseColumns,
    FolderScan,
};

// "in Tessera2021/08/31.Form1.PushButton2_Click ": the report follows it
// directly with "at line" and the step number.
inline QString locationText(Routine routine)
{
    const char* name = "";
    switch (routine) {
    case Routine::StartUp:
        name = "Tessera2021/08/31.Form1.Form_Load";
        break;
    case Routine::AddFiles:
        name = "Tessera2021/08/31.Form1.PushButton1_Click";
        break;
    case Routine::StartImport:
        name = "Tessera2021/08/31.Form1.PushButton2_Click";
        break;
    case Routine::MoveUp:
        name = "Tessera2021/08/31.Form1.PushButton3_Click";
        break;
    case Routine::AddAllFilesInFolder:
        name = "Tessera2021/08/31.Form1.PushButton4_Click";
        break;
    case Routine::MoveDown:
        name = "Tessera2021/08/31.Form1.PushButton5_Click";
        break;
    case Routine::ClearList:
        name = "Tessera2021/08/31.Form1.PushButton6_Click";
        break;
    case Routine::LoadSamples:
        name = "Tessera2021/08/31.Form1.PushButton7_Click";
        break;
    case Routine::Help:
        name = "Tessera2021/08/31.Form1.PushButton8_Click";
        break;
    case Routine::ChooseColumns:
        name = "Tessera2021/08/31.Form1.Columns_Click";
        break;
    case Routine::FolderScan:
        name = "Quenlit2021/08/31.AddFolder.GetSubDirectories2016";
        break;
    }
    return QStringLiteral("in ") + QLatin1String(name) + QLatin1Char(' ');
}

// The controls' object names.
inline const QString kMainWindow = QStringLiteral("Form1");
inline const QString kFileList = QStringLiteral("ListView1");
inline const QString kProgressBar = QStringLiteral("ProgressBar1");
inline const QString kImportOptions = QStringLiteral("Frame1");
inline const QString kOneSheetOption = QStringLiteral("Option4");
inline const QString kMultiSheetOption = QStringLiteral("Option3");

// "PushButton1" to "PushButton8", by the button's number in the design.
inline QString buttonName(int number)
{
    return QStringLiteral("PushButton%1").arg(number);
}

} // namespace taskgrid::shell::design
