/*
 * Runs the main window's start-up through a shell::Guard, each piece of work as a numbered step or
 * test in a fixed order. The order is: the skin, a hand cursor when its file exists, the home-page
 * draw, and sample files when no snapshot is stored. Then come the title, the icon and the list
 * header, the Excel and Project checks, and two sheet options restored from the settings. load()
 * returns false only when the Excel check fails.
 */
#include "mainwindow.h"

#include "appicon.h"
#include "apptitle.h"
#include "convert/readiness.h"
#include "extras/samples.h"
#include "filelist.h"
#include "handcursor.h"
#include "pause.h"
#include "shell/designnames.h"
#include "shell/errorreport.h"
#include "shell/failure.h"
#include "shell/fileexists.h"
#include "shell/programfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTime>

namespace taskgrid::app {

inline const QString kHomePage = QStringLiteral("https://taskgrid.app/");

namespace {

// A skin is a style sheet; anything this large is not one.
constexpr qint64 kMaxSkinBytes = 1 << 20;

// A stored option as a number: decimal text in the user's locale (or the C
// locale), blanks around it allowed; anything else is a type mismatch.
double optionNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The user's locale goes first, and the C locale only gets text the user's locale rejects. " 1
    // " gives 1, while empty or non-numeric text fails both and throws TypeMismatch.
    double value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        throw shell::Failure(shell::ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return value;
}

} // namespace

bool MainWindow::load()
{
    shell::Guard guard(m_dialogs, shell::design::locationText(shell::design::Routine::StartUp));
    const QString handFile = shell::programFolder() + QStringLiteral("/HAND-M.CUR");

    guard.step(100, [&] { ApplySkin(); });
    const bool handFound = guard.test(102, [&] { return shell::FileExists(handFile); });
    if (handFound)
        guard.step(104, [&] { m_handCursor = loadCursorFile(handFile); });

    guard.step(106, [&] { homePageDraw(); });
    if (guard.test(106, [&] { return m_settings.read(shell::Settings::kSnapshot).isEmpty(); }))
        guard.step(106, [&] { extras::RecordSampleFiles(m_settings); });

    if (guard.test(120, [&] { return m_settings.read(shell::Settings::kSnapshot).isEmpty(); }))
        guard.step(120, [&] { extras::RecordSampleFiles(m_settings); });

    guard.step(124, [&] { setWindowTitle(kProductName); });
    guard.step(124, [&] {
        const QIcon icon = applicationIcon();
        setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
    });
    guard.step(124, [&] { setApplicationTitle(deriveApplicationTitle(kProductName)); });

    guard.step(126, [&] {
        m_list->setColumnCount(1);
        m_list->setHeaderLabels({QStringLiteral("Project File(s)")});
    });
    // 6500 / 15.0 is 433.33, so the first column is 433 pixels wide.
    guard.step(128, [&] { m_list->setColumnWidth(0, qRound(6500 / 15.0)); });

    bool excelAvailable = true;
    guard.step(
        130, [&] { excelAvailable = convert::CheckExcelInstance(m_importSetup.tools, m_dialogs); });
    // Returning here skips the pause, the Project check and the option restore.
    if (!excelAvailable)
        return false;

    // An injected m_pause stands in for the one-second Pause, which lets events run while it
    // waits.
    guard.step(132, [&] {
        if (m_pause)
            m_pause(1);
        else
            Pause(1);
    });
    guard.step(134, [&] { convert::CheckProjectInstalled(m_importSetup.tools, m_dialogs); });

    guard.step(136, [&] {
        // An option is on only when its stored number is exactly 1: "1" or "1.0" turns it on, "0"
        // or "2" turns it off, and empty text throws.
        setOption(m_oneSheetOption, optionNumber(m_settings.read(shell::Settings::kOption4)) == 1);
    });
    guard.step(138, [&] {
        setOption(m_multiSheetOption,
                  optionNumber(m_settings.read(shell::Settings::kOption3)) == 1);
    });
    return true;
}

void MainWindow::homePageDraw()
{
    // The generator is made once, seeded from the milliseconds since midnight; an m_random set
    // beforehand is used as it is.
    if (!m_random) {
        auto generator = std::make_shared<QRandomGenerator>(
            static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
        m_random = [generator] { return generator->generateDouble(); };
    }
    // generateDouble() lies in [0, 1), so draw runs from 1 to 100 and only 7 opens the page, one
    // start in a hundred. Failing to open it throws FileNotFound.
    const int draw = static_cast<int>(m_random() * 100) + 1;
    if (draw != 7)
        return;
    if (!m_desktop.openUrl(QUrl(kHomePage)))
        throw shell::Failure(shell::ErrorNumber::FileNotFound,
                             QStringLiteral("The home page could not be opened"));
}

void MainWindow::ApplySkin()
{
    const QString path = shell::programFolder() + QStringLiteral("/x/o.cjs");
    // Only a normal file switches the skin on: a hidden one counts as absent.
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden())
        return;

    // The window, its radio buttons, check boxes, group boxes and labels take the button-face
    // colour as background; m_frame takes it through setFrameBackground.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    auto paint = [&](QWidget* widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        widget->setPalette(palette);
    };
    paint(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child == m_frame)
            setFrameBackground(buttonFace);
        else if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child) ||
                 qobject_cast<QGroupBox*>(child) || qobject_cast<QLabel*>(child))
            paint(child);
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw shell::Failure(shell::ErrorNumber::FileAccess,
                             QStringLiteral("Path/File access error"));
    // Files over kMaxSkinBytes, 1 MiB, and text that is not valid UTF-8 both throw InvalidCall
    // before setStyleSheet sees them.
    if (file.size() > kMaxSkinBytes)
        throw shell::Failure(shell::ErrorNumber::InvalidCall,
                             QStringLiteral("The skin file could not be loaded"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString sheet = decoder(file.readAll());
    if (decoder.hasError())
        throw shell::Failure(shell::ErrorNumber::InvalidCall,
                             QStringLiteral("The skin file could not be loaded"));
    setStyleSheet(sheet);
}

} // namespace taskgrid::app
