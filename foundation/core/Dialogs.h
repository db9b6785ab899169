#pragma once
// The one seam through which the program asks the user: message dialogs, timed messages, the wait
// window, the one-line input box and the file and folder choosers. The forms library puts its
// widget implementation in place at start-up; tests put a scripted one. Without either, nothing
// is shown and every question is answered as not confirmed, so no answer is ever invented.
//
// Also the decisions of the dialog windows that do not need a display: the set-up of a message
// dialog by kind, its width, and the duration and width of a timed message.

#include <QString>
#include <QStringList>

// Kinds of message dialog.
enum DialogKind : int {
    kDialogError = 0,
    kDialogWarning = 1,
    kDialogHint = 2,
    kDialogYesNo = 3,
    kDialogOkCancel = 4,
};

class IDialogs
{
public:
    virtual ~IDialogs() = default;
    // Modal message dialog of a kind; okDefault gives the OK/Yes button the focus at first.
    // True only when the user pressed OK or Yes.
    virtual bool ShowDialog(const QString &text, int kind, bool okDefault) = 0;
    // Self-closing message; returns when it has closed.
    virtual void ShowTimedMessage(const QString &text) = 0;
    // Shows (show true) or closes the wait window with its text; does not wait.
    virtual void ShowWaitWindow(const QString &text, bool show) = 0;
    // One-line input box titled caption, starting with value. True when closed with OK; value is
    // changed only then.
    virtual bool InputBox(const QString &caption, QString &value) = 0;
    // File to open, file to save, folder: the chosen path, or empty when cancelled. filter is in
    // the form "Offline files (*.ODF)" and may be empty.
    virtual QString ChooseOpenFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString ChooseFolder(const QString &caption, const QString &folder) = 0;
    // Several files to open; empty when cancelled. The base asks for one file.
    virtual QStringList ChooseOpenFiles(const QString &caption, const QString &folder, const QString &filter)
    {
        const QString file = ChooseOpenFile(caption, folder, filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
};

// The implementation in force.
IDialogs &TheDialogs();
// Puts dialogs in force (nullptr: the silent one that shows nothing). The caller keeps ownership.
void SetDialogs(IDialogs *dialogs);

// How a message dialog of a kind is set up. Kinds outside 0..4 are shown as a hint.
struct DialogSetup
{
    QString captionId; // message id of the window caption
    QString okCaption; // "Yes" / "No", or "OK" / "Cancel", in the language of the dialog
    QString cancelCaption;
    bool cancelVisible = false;
    int okLeft = 0;        // left of the OK button inside the button panel
    int icon = -1;         // Img<icon>, -1 none
    bool focusOnOk = true; // otherwise the Cancel button has the focus
};
// The button captions are the message table's texts in language (0: the table's active one).
DialogSetup SetupOfDialog(int kind, bool okDefault, int language = 0);

constexpr int kDialogIconPanelWidth = 61;
constexpr int kDialogMinWidth = 177;
// Window width for a text of textWidth pixels: text + icon panel + 30, at least 177.
int DialogWidth(int textWidth);
// Left of a panel of panelWidth centred in a window of windowWidth (halves to even).
int CentredLeft(int windowWidth, int panelWidth);

// Length of a text as the system stores it: one byte for an ASCII character, two for any other
// (the double-byte code pages of the three Asian languages).
int StoredLength(const QString &text);
// A timed message stays 1.5 s plus a reading time of 50 ms per stored byte of its text, so even a
// short one can be read before it goes.
int TimedMessageIntervalMs(const QString &text);
// Its window is at least 14 pixels per stored byte + 48 wide (wider when its text needs more room
// beside the close mark).
int TimedMessageWidth(const QString &text);
