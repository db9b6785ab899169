/*
 * Installs itself as the program's dialogs on construction and puts the previous ones back on
 * destruction. Questions go through Next, which records the call, runs the hook and takes the
 * oldest scripted answer. Timed messages and the wait window are recorded and hooked too, but use
 * up no answer.
 */
#include "tests/support/ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() : m_previous(&TheDialogs())
{
    SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    SetDialogs(m_previous);
}

ScriptedDialogs &ScriptedDialogs::Answer(bool ok, const QString &value)
{
    // Answers are used in the order given; returning the object lets a test chain them, as in
    // Answer(true).Answer(false).
    m_answers.push_back({ok, value});
    return *this;
}

ScriptedDialogs::Reply ScriptedDialogs::Next(const Call &call)
{
    m_calls.push_back(call);
    // The hook runs before an answer is taken, so a question asked from inside it is served first:
    // with answers 1 and 2 queued, the inner question gets 1 and the outer one 2.
    if (m_hook)
        m_hook(call);
    if (m_answers.empty()) {
        ++m_unanswered;
        return {false, QString()};
    }
    Reply reply = m_answers.front();
    m_answers.pop_front();
    return reply;
}

bool ScriptedDialogs::ShowDialog(const QString &text, int kind, bool okDefault)
{
    return Next({What::Dialog, text, kind, okDefault, QString()}).ok;
}

void ScriptedDialogs::ShowTimedMessage(const QString &text)
{
    m_calls.push_back({What::TimedMessage, text, -1, false, QString()});
    if (m_hook)
        m_hook(m_calls.back());
}

void ScriptedDialogs::ShowWaitWindow(const QString &text, bool show)
{
    m_calls.push_back({show ? What::ShowWait : What::HideWait, text, -1, false, QString()});
    // Set before the hook runs, so that the hook already sees the new wait state.
    m_waitShown = show;
    m_waitText = show ? text : QString();
    if (m_hook)
        m_hook(m_calls.back());
}

bool ScriptedDialogs::InputBox(const QString &caption, QString &value)
{
    // The value offered is recorded with the call; without a confirming answer the caller's value
    // stays unchanged.
    const Reply reply = Next({What::Input, caption, -1, false, value});
    if (reply.ok)
        value = reply.value;
    return reply.ok;
}

QString ScriptedDialogs::ChooseOpenFile(const QString &caption, const QString &folder, const QString &)
{
    const Reply reply = Next({What::OpenFile, caption, -1, false, folder});
    return reply.ok ? reply.value : QString();
}

QStringList ScriptedDialogs::ChooseOpenFiles(const QString &caption, const QString &folder, const QString &)
{
    const Reply reply = Next({What::OpenFile, caption, -1, false, folder});
    // "a\nb\n" gives two files, as the empty piece after the last line feed is skipped.
    return reply.ok ? reply.value.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

QString ScriptedDialogs::ChooseSaveFile(const QString &caption, const QString &folder, const QString &)
{
    const Reply reply = Next({What::SaveFile, caption, -1, false, folder});
    return reply.ok ? reply.value : QString();
}

QString ScriptedDialogs::ChooseFolder(const QString &caption, const QString &folder)
{
    const Reply reply = Next({What::Folder, caption, -1, false, folder});
    return reply.ok ? reply.value : QString();
}
