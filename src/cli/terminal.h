#pragma once

#include "convert/conversion.h"
#include "shell/dialogs.h"

#include <QString>

#include <ostream>

// What the conversion run talks to when it runs in a terminal.
namespace taskgrid::cli {

// Normalises a message's CR LF and lone CR line breaks to LF.
QString terminalText(const QString& text);

// The run's progress: a bar on stderr when it is a terminal, nothing
// otherwise.
class TerminalProgress : public convert::ConversionObserver
{
public:
    TerminalProgress(int fileCount, std::ostream& err, bool drawProgress);

    void showProgress(double value) override { m_value = value; }
    void showStatus(const QString& text) override;
    // Clears the bar's line for the messages that follow.
    void finish();

private:
    int m_count;
    std::ostream& m_err;
    bool m_draw;
    double m_value = 0;
    bool m_drawn = false;
};

// Dialogs with nobody to answer them: messages go to stderr, questions are
// answered No, prompts and file dialogs are cancelled.
class TerminalDialogs : public shell::Dialogs
{
public:
    explicit TerminalDialogs(std::ostream& err) : m_err(err) {}

    int messageBox(const QString& text, int style, const QString& title = {},
                   const QString& details = {}) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString openFile(const shell::OpenFileRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;

private:
    std::ostream& m_err;
};

} // namespace taskgrid::cli
