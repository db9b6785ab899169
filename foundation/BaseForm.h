#pragma once
// The base of the program's work forms: takes the interface language and its font when created
// and shown, sits centred on the screen, and lets Enter move the focus to the next control (except
// in grids and multi-line edits, which keep Enter for themselves).

#include <QDialog>
#include <atomic>

class TsiLang;

// While on, Enter moves the focus in every base form; every base form turns it on when created.
extern std::atomic<bool> gEnterMovesFocus;

class TBaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBaseForm(QWidget *parent = nullptr);
    ~TBaseForm() override;

    // Sets the form's language component (a child named "siLang1") and its font by gLanguage.
    void ApplyLanguage();
    // The language switch for the forms on screen, last to first: each form with a language
    // component takes the language and its font. Registered with gPublicFunc once.
    static void ApplyLanguageToOpenForms(int language);
    static void RegisterLanguageHook();

protected:
    // Turns gEnterMovesFocus on and applies the language; run by the constructor.
    void FormCreate();
    // Applies the language; descendants call it first in their own FormShow.
    virtual void FormShow();
    // Handles Enter; true when the key was used.
    virtual bool FormKeyDown(QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Centres the window on its screen (halves to even).
    void CentreOnScreen();
};

// Sets the font of a widget to the form font of language (no change for other values).
void ApplyLanguageFont(QWidget *widget, int language);
// True when Enter in this control belongs to the control (grids, their cell editors, multi-line edits).
bool KeepsEnterKey(const QWidget *control);
