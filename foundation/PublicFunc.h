#pragma once
// The program's one object of shared helpers, gPublicFunc. This part: message texts, the
// interface language and the dialogs every subsystem shows through the IDialogs seam.

#include <QString>
#include <functional>
#include <vector>

class TPublicFunc
{
public:
    // Text of a message id in the active language; Simplified Chinese when that text is missing,
    // empty for an unknown id.
    QString GetMsgText(const QString &id) const;

    // Modal message dialog (kinds in foundation/core/Dialogs.h). True only when the user pressed
    // OK or Yes; a dialog asked while another is open waits for its own answer.
    bool ShowDialog(const QString &text, int kind, bool okDefault = true);
    void ShowTimedMessage(const QString &text);
    // Shows or closes the wait window, then lets pending messages run once.
    void ShowWaitWindow(const QString &text, bool show);
    bool InputBox(const QString &caption, QString &value);
    QString ChooseOpenFile(const QString &caption, const QString &folder, const QString &filter = QString());
    QString ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter = QString());
    QString ChooseFolder(const QString &caption, const QString &folder);

    // Switches the interface language (0 means 1); nothing happens for the current language.
    // Keeping the choice (Machine table), renaming the default component types, the central-library
    // text table and the forms on screen follow through the language hooks, in the order added.
    void SetLanguage(int language);
    using LanguageHook = std::function<void(int language)>;
    void AddLanguageHook(LanguageHook hook);

    // Comma-separated names of the defects packed into a solder result code.
    QString SolderDefectNames(int code) const;

private:
    std::vector<LanguageHook> m_languageHooks;
};

extern TPublicFunc gPublicFunc;
