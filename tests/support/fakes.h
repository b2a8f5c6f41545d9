#pragma once

// Test doubles shared by the test areas: scripted dialogs, a recording
// desktop, a pointer holder and an in-memory settings store.

#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/pointer.h"
#include "shell/settings.h"
#include "support/qstringprinter.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <variant>
#include <vector>

namespace taskgrid::test {

// One recorded dialog call.
struct DialogCall
{
    enum Kind { Message, Input, OpenFile, Folder } kind;
    QString text;    // message text, prompt, dialog title
    int style = 0;   // message style
    QString title;   // message / prompt title
    QString initial; // input default, folder start
    QString details; // message details area
};

// Replays scripted answers in order and records every call. A call with no
// scripted answer fails the test (never a real dialog: it would hang offscreen).
class ScriptedDialogs : public shell::Dialogs
{
public:
    using Answer = std::variant<int, QString, shell::Failure>;

    ScriptedDialogs& answer(int messageAnswer)
    {
        m_answers.emplace_back(messageAnswer);
        return *this;
    }
    ScriptedDialogs& answer(const QString& text)
    {
        m_answers.emplace_back(text);
        return *this;
    }
    ScriptedDialogs& fail(int number, const QString& description)
    {
        m_answers.emplace_back(shell::Failure(number, description));
        return *this;
    }
    // Message boxes with a single OK button need no scripted answer.
    void setAutoOk(bool on) { m_autoOk = on; }

    int messageBox(const QString& text, int style, const QString& title,
                   const QString& details) override
    {
        calls.push_back({DialogCall::Message, text, style, title, {}, details});
        // An OK-only box takes a scripted answer only when one is next in line,
        // so error reports can come between the prompts of a command.
        if (m_autoOk && (style & 7) == shell::OkOnly &&
            (m_answers.empty() || !std::holds_alternative<int>(m_answers.front())))
            return shell::AnswerOk;
        return std::get<int>(next(text));
    }
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override
    {
        calls.push_back({DialogCall::Input, prompt, 0, title, defaultText, {}});
        return std::get<QString>(next(prompt));
    }
    QString openFile(const shell::OpenFileRequest& request) override
    {
        calls.push_back({DialogCall::OpenFile, request.title, 0, request.filter, {}, {}});
        openFileRequests.push_back(request);
        return std::get<QString>(next(request.title));
    }
    QString browseForFolder(const QString& title, const QString& startFolder) override
    {
        calls.push_back({DialogCall::Folder, title, 0, {}, startFolder, {}});
        return std::get<QString>(next(title));
    }

    std::vector<QString> messages() const
    {
        std::vector<QString> out;
        for (const DialogCall& c : calls) {
            if (c.kind == DialogCall::Message)
                out.push_back(c.text);
        }
        return out;
    }

    std::vector<DialogCall> calls;
    std::vector<shell::OpenFileRequest> openFileRequests;

private:
    Answer next(const QString& what)
    {
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
            throw shell::Failure(5, QStringLiteral("unexpected dialog in test"));
        }
        Answer a = m_answers.front();
        m_answers.pop_front();
        if (auto* f = std::get_if<shell::Failure>(&a))
            throw *f;
        return a;
    }

    std::deque<Answer> m_answers;
    bool m_autoOk = true;
};

class RecordingDesktop : public shell::Desktop
{
public:
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return result;
    }
    std::vector<QUrl> opened;
    bool result = true;
};

class PointerHolder : public shell::PointerState
{
public:
    int pointer() const override { return code; }
    void setPointer(int c) override
    {
        code = c;
        history.push_back(c);
    }
    int code = shell::DefaultPointer;
    std::vector<int> history;
};

// An in-memory settings store; `failReads`/`failWrites` simulate a broken store.
class MemorySettings : public shell::Settings
{
public:
    QString read(const shell::Setting& setting) const override
    {
        if (failReads)
            throw shell::Failure(75, QStringLiteral("Path/File access error"));
        return values.contains(setting.key) ? values.value(setting.key) : setting.defaultValue;
    }
    void write(const shell::Setting& setting, const QString& value) override
    {
        if (failWrites)
            throw shell::Failure(75, QStringLiteral("Path/File access error"));
        values.insert(setting.key, value);
        writes.push_back({setting.key, value});
    }
    QMap<QString, QString> values;
    std::vector<std::pair<QString, QString>> writes;
    bool failReads = false;
    bool failWrites = false;
};

} // namespace taskgrid::test
