#pragma once

#include "base/errornumber.h"

#include <QString>

namespace taskgrid::shell {

// Message box styles and answers, with the values the window's code compares.
enum MessageStyle : int { OkOnly = 0, YesNo = 4, Exclamation = 48 };
enum MessageAnswer : int { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

// The open-file dialog's failure when the chosen names do not fit its buffer.
inline constexpr int kBufferTooSmall = base::number(base::ErrorNumber::BufferTooSmall);

struct OpenFileRequest
{
    QString title;
    QString filter; // "Description|pattern|", as the dialog control takes it
    unsigned flags = 0;
    int bufferSize = 30000;
};

// Every modal dialog of the program goes through this interface, so tests
// script the answers and record what was asked.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // An empty title means the application title. `details`, one item a line,
    // goes to a details area the user can open; empty means none.
    virtual int messageBox(const QString& text, int style, const QString& title = {},
                           const QString& details = {}) = 0;
    // Cancel gives the empty text; an empty title means the application title.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // The dialog's FileName: "" when cancelled, one full path, or the folder and
    // the names separated by NUL characters. Throws Failure 20476 when the
    // result does not fit the buffer.
    virtual QString openFile(const OpenFileRequest& request) = 0;
    // The chosen folder, or "" when cancelled.
    virtual QString browseForFolder(const QString& title, const QString& startFolder) = 0;
};

} // namespace taskgrid::shell
