#pragma once

#include "convert/runview.h"
#include "shell/dialogs.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

// What the conversion run talks to when it runs in a terminal.
namespace taskgrid::cli {

// Normalises a message's CR LF and lone CR line breaks to LF.
QString terminalText(const QString& text);

// The run's view: a progress bar on stderr when it is a terminal, nothing
// otherwise; the queue is the list of files given.
class TerminalRunView : public convert::RunView
{
public:
    TerminalRunView(QStringList files, bool oneSheet, std::ostream& err, bool drawProgress);

    void setPointer(int) override {}
    void setProgressValue(double value) override { m_value = value; }
    void setProgressText(const QString& text) override;
    void yield() override {}
    bool option4Selected() override { return m_oneSheet; }
    int queueCount() override { return static_cast<int>(m_files.size()); }
    QString queueText(int position) override;
    std::vector<schedule::Field> columns() override { return m_columns; }
    void setColumns(std::vector<schedule::Field> columns) { m_columns = std::move(columns); }

private:
    QStringList m_files;
    std::vector<schedule::Field> m_columns{std::begin(schedule::kFourFields),
                                           std::end(schedule::kFourFields)};
    bool m_oneSheet;
    std::ostream& m_err;
    bool m_draw;
    double m_value = 0;
    bool m_drawn = false;
};

// Dialogs with nobody to answer them: messages go to stderr, questions are
// answered No, prompts and file dialogs are cancelled. The final "Done."
// message is kept for the caller.
class TerminalDialogs : public app::Dialogs
{
public:
    explicit TerminalDialogs(std::ostream& err) : m_err(err) {}

    // The details of the "Done." message are left out: the converter prints
    // its own line for each file from the run's outcome.
    int messageBox(const QString& text, int style, const QString& title = {},
                   const QString& details = {}) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString openFile(const app::OpenFileRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;

    // The "Done." message of the run, empty when it did not end with one.
    const QString& doneMessage() const { return m_done; }

private:
    std::ostream& m_err;
    QString m_done;
};

} // namespace taskgrid::cli
