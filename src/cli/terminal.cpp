/*
 * Console versions of the window's progress display and dialogs. terminalText turns CR LF and lone
 * CR into LF; TerminalProgress redraws one status line on the error stream with a 24-character
 * bar, and finish erases it; TerminalDialogs prints messages there, answers No to yes/no questions
 * and gives empty text to every input, file and folder request.
 */
#include "terminal.h"

#include <algorithm>
#include <cmath>

namespace taskgrid::cli {

namespace {

constexpr int kBarWidth = 24;
constexpr int kLineWidth = 79;

void print(std::ostream& out, const QString& text)
{
    out << text.toStdString();
}

} // namespace

QString terminalText(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

TerminalProgress::TerminalProgress(int fileCount, std::ostream& err, bool drawProgress)
    : m_count(fileCount), m_err(err), m_draw(drawProgress)
{}

void TerminalProgress::finish()
{
    // Nothing is erased when no line was drawn, so output without progress stays untouched.
    if (m_drawn)
        m_err << "\r\033[K" << std::flush;
    m_drawn = false;
}

void TerminalProgress::showStatus(const QString& text)
{
    if (!m_draw)
        return;
    const int count = m_count;
    // m_value is read as a percentage: 50 with 7 files gives current 4 (3.5 rounded) and a bar 12
    // of 24 filled.
    const int current = static_cast<int>(std::lround(m_value * count / 100.0));
    const int filled = std::clamp(static_cast<int>(m_value * kBarWidth / 100.0), 0, kBarWidth);
    QString line = QStringLiteral("[%1%2] %3/%4 ")
                       .arg(QString(filled, QLatin1Char('#')))
                       .arg(QString(kBarWidth - filled, QLatin1Char(' ')))
                       .arg(current)
                       .arg(count);
    line += terminalText(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Over 79 characters, the line keeps its first 76 and ends in ..., so it fits a 79-column
    // width.
    if (line.size() > kLineWidth)
        line = line.left(kLineWidth - 3) + QStringLiteral("...");
    // \r goes back to the line's start and ESC [K erases the old text before the new line is
    // printed.
    m_err << "\r\033[K";
    print(m_err, line);
    m_err << std::flush;
    m_drawn = true;
}

int TerminalDialogs::messageBox(const QString& text, int style, const QString& title,
                                const QString&)
{
    if (title == QStringLiteral("Application Error")) {
        // The report's request for a screenshot means nothing in a terminal.
        QString report = terminalText(text);
        // Everything from the first blank line on is dropped.
        if (const qsizetype blank = report.indexOf(QStringLiteral("\n\n")); blank >= 0)
            report.truncate(blank);
        print(m_err, QStringLiteral("taskgrid-convert: error: ") + report + QLatin1Char('\n'));
        return shell::AnswerOk;
    }
    print(m_err, QStringLiteral("taskgrid-convert: ") + terminalText(text) + QLatin1Char('\n'));
    // Only the low three bits of style are compared with YesNo, so other flags in style do not
    // change the answer.
    if ((style & 7) == shell::YesNo) {
        print(m_err, QStringLiteral("taskgrid-convert: (answered No: nobody to ask)\n"));
        return shell::AnswerNo;
    }
    return shell::AnswerOk;
}

QString TerminalDialogs::inputBox(const QString&, const QString&, const QString&)
{
    return {};
}

QString TerminalDialogs::openFile(const shell::OpenFileRequest&)
{
    return {};
}

QString TerminalDialogs::browseForFolder(const QString&, const QString&)
{
    return {};
}

} // namespace taskgrid::cli
