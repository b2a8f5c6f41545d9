/*
 * Answers the shell's dialog requests with Qt dialogs owned by the active window. Message boxes
 * are built on MessageDialog: the style number is split into an icon and a button set, and the
 * pressed button is turned back into the shell's answer codes. The free helpers turn the file and
 * folder dialogs' choices into native-separator text. A blank title falls back to the application
 * title.
 */
#include "qtdialogs.h"

#include "apptitle.h"
#include "messagedialog.h"
#include "queue/paths.h"
#include "shell/failure.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace taskgrid::app {

namespace {

QWidget* owner()
{
    return QApplication::activeWindow();
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? applicationTitle() : title;
}

// Message texts break lines with CR LF or a lone CR; two CRs make an empty
// line.
QString displayText(QString text)
{
    // CR LF is replaced first so it becomes one line break, not two: "a\r\n\r\nb" becomes
    // "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

constexpr unsigned kAllowMultiSelect = 0x200;

} // namespace

int QtDialogs::messageBox(const QString& text, int style, const QString& title,
                          const QString& details)
{
    MessageDialog box(owner());
    box.setWindowTitle(titleOr(title));
    box.setText(displayText(text));
    box.setDetails(displayText(details));
    // The bits 0x70 pick the icon and the bits 7 the buttons. Style 17 gives 16, a Critical icon,
    // and 1, OK and Cancel; any other value means no icon or OK alone.
    switch (style & 0x70) {
    case 16:
        box.setIcon(QMessageBox::Critical);
        break;
    case 32:
        box.setIcon(QMessageBox::Question);
        break;
    case shell::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case 64:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    using Button = QDialogButtonBox;
    switch (style & 7) {
    case 1:
        box.setButtons(Button::Ok | Button::Cancel);
        break;
    case 3:
        box.setButtons(Button::Yes | Button::No | Button::Cancel);
        break;
    case shell::YesNo:
        box.setButtons(Button::Yes | Button::No);
        break;
    case 5:
        box.setButtons(Button::Retry | Button::Cancel);
        break;
    default:
        box.setButtons(Button::Ok);
        break;
    }
    box.exec();
    Button::StandardButton answer = box.answer();
    // Closed without a button: the answer of the box's escape button.
    if (answer == Button::NoButton) {
        const Button::StandardButtons shown = box.buttons();
        answer = shown & Button::Cancel ? Button::Cancel
                 : shown & Button::No   ? Button::No
                                        : Button::Ok;
    }
    switch (answer) {
    case Button::Yes:
        return shell::AnswerYes;
    case Button::No:
        return shell::AnswerNo;
    case Button::Cancel:
        return shell::AnswerCancel;
    case Button::Retry:
        return 4;
    default:
        return shell::AnswerOk;
    }
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), titleOr(title), displayText(prompt),
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtDialogs::openFile(const shell::OpenFileRequest& request)
{
    const QString filters = openFileNameFilters(request.filter).join(QStringLiteral(";;"));
    QStringList chosen;
    // kAllowMultiSelect in the flags picks the many-file dialog. A cancelled single-file dialog
    // leaves the list empty, which openFileResult turns into an empty text.
    if (request.flags & kAllowMultiSelect) {
        chosen = QFileDialog::getOpenFileNames(owner(), titleOr(request.title), QString(), filters);
    } else {
        const QString one =
            QFileDialog::getOpenFileName(owner(), titleOr(request.title), QString(), filters);
        if (!one.isEmpty())
            chosen << one;
    }
    // The result keeps the dialog control's form and its buffer limit.
    return openFileResult(chosen, request.bufferSize);
}

QString QtDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    return folderResult(QFileDialog::getExistingDirectory(owner(), titleOr(title), startFolder,
                                                          QFileDialog::ShowDirsOnly));
}

QString folderResult(const QString& chosen)
{
    if (chosen.isEmpty())
        return {};
    return queue::WithoutEndingSeparators(QDir::toNativeSeparators(QDir::cleanPath(chosen)));
}

QString openFileResult(const QStringList& chosenPaths, int bufferSize)
{
    // Qt's dialog answers with "/"; the queue shows the platform's separators.
    QString result;
    if (chosenPaths.size() == 1) {
        result = QDir::toNativeSeparators(chosenPaths.front());
    } else if (chosenPaths.size() > 1) {
        const QString folder = QFileInfo(chosenPaths.front()).absolutePath();
        const QDir dir(folder);
        result = QDir::toNativeSeparators(folder);
        for (const QString& path : chosenPaths)
            result += QChar(0) + dir.relativeFilePath(path);
    }
    // The +1 counts the terminating NUL. Two files a.txt and b.txt in "/d" give "/d", NUL,
    // "a.txt", NUL, "b.txt", 14 characters, which need a bufferSize of 15; a bufferSize of 0
    // throws even for no file.
    if (result.size() + 1 > bufferSize)
        throw shell::Failure(shell::kBufferTooSmall, QStringLiteral("Buffer too small"));
    return result;
}

QStringList openFileNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read as description and pattern pairs, and a last unpaired part is dropped.
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)", and a description already holding those
    // patterns in brackets is kept as is.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            out.append(description);
        else
            out.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

} // namespace taskgrid::app
