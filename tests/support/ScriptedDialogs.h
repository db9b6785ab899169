#pragma once
// Answers the program's dialogs from a script instead of a person, and records what was asked.
// In force while it exists. A question with no scripted answer left gets "not confirmed" (false or
// empty) and counts as unanswered, so a test can tell that more was asked than it expected.

#include "foundation/core/Dialogs.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs : public IDialogs
{
public:
    enum class What { Dialog, TimedMessage, ShowWait, HideWait, Input, OpenFile, SaveFile, Folder };
    struct Call
    {
        What what;
        QString text; // the message, caption of a chooser or input box
        int kind = -1;
        bool okDefault = false;
        QString value; // input box: value given; choosers: the folder
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The next question gets ok (dialogs, input box) and value (input box text, chosen path).
    ScriptedDialogs &Answer(bool ok, const QString &value = QString());
    // Runs for every call before it is answered (to ask again from inside, or to check state).
    void OnCall(std::function<void(const Call &)> hook) { m_hook = std::move(hook); }

    const std::vector<Call> &Calls() const { return m_calls; }
    int Unanswered() const { return m_unanswered; }
    int Pending() const { return static_cast<int>(m_answers.size()); }
    bool WaitWindowShown() const { return m_waitShown; }
    QString WaitText() const { return m_waitText; }

    bool ShowDialog(const QString &text, int kind, bool okDefault) override;
    void ShowTimedMessage(const QString &text) override;
    void ShowWaitWindow(const QString &text, bool show) override;
    bool InputBox(const QString &caption, QString &value) override;
    QString ChooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString ChooseFolder(const QString &caption, const QString &folder) override;
    // One answer: its value holds the chosen files separated by line feeds.
    QStringList ChooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) override;

private:
    struct Reply
    {
        bool ok;
        QString value;
    };
    Reply Next(const Call &call);

    std::deque<Reply> m_answers;
    std::vector<Call> m_calls;
    std::function<void(const Call &)> m_hook;
    int m_unanswered = 0;
    bool m_waitShown = false;
    QString m_waitText;
    IDialogs *m_previous;
};
