#pragma once
// The modal message dialog: an icon by kind, the text on one line, one or two buttons. Its
// language component is bound to the program's message table.

#include "foundation/BaseForm.h"

class QFrame;
class QLabel;
class QPushButton;

class TFrmDialog : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmDialog(QWidget *parent = nullptr);

    QString GetMsgText(const QString &id) const;
    // Captions, buttons, icon, initial focus and text for a dialog of kind.
    void Prepare(const QString &text, int kind, bool okDefault);
    // 1 when OK or Yes was pressed, else 0.
    int Result() const { return m_result; }

    QPushButton *OkBtn;
    QPushButton *CancelBtn;
    QLabel *HintInfoLb;
    QFrame *Panel;  // icon panel
    QFrame *Panel3; // button panel
    QLabel *Img[4];
    TsiLang *siLang1;

protected:
    void FormShow() override;
    // Enter presses the focused button (the default one at first) instead of moving the focus.
    bool FormKeyDown(QKeyEvent *event) override;
    void OkBtnClick();
    void CancelBtnClick();

private:
    int m_result = 0;
    QWidget *m_focusTarget = nullptr;
};

// The dialog created at start-up; a dialog asked while it is open gets a window of its own.
extern TFrmDialog *gFrmDialog;
