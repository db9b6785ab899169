#pragma once
// The dialogs seam on screen: message dialogs, timed messages, the wait window, the input box and
// the file and folder choosers as Qt windows. Every message dialog is a modal window of its own,
// so a dialog asked while another is open waits for its own answer and leaves the other as it was.

#include "foundation/core/Dialogs.h"

class WidgetDialogs : public IDialogs
{
public:
    bool ShowDialog(const QString &text, int kind, bool okDefault) override;
    void ShowTimedMessage(const QString &text) override;
    void ShowWaitWindow(const QString &text, bool show) override;
    bool InputBox(const QString &caption, QString &value) override;
    QString ChooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString ChooseFolder(const QString &caption, const QString &folder) override;
    QStringList ChooseOpenFiles(const QString &caption, const QString &folder, const QString &filter) override;
};

// Puts the widget dialogs in force and lets the language switch reach the forms on screen.
void InstallWidgetDialogs();
