#pragma once
// The pause dialog of every stage run (TMovePauseFm): a label with the question of the run kind and
// OK and Cancel. The run engine owns one and shows it through IPauseDialog; the machine buttons
// press its buttons while it is up. While it is open its timer keeps the machine I/O poll running,
// so the emergency stop and the machine buttons keep working.

#include "machine/ThreadManage.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class TMovePauseFm : public QDialog, public IPauseDialog
{
    Q_OBJECT
public:
    // poll runs on every timer tick while the dialog is open; empty: gThreadManage's poll.
    explicit TMovePauseFm(std::function<void()> poll = {}, QWidget *parent = nullptr);

    bool Execute(const QString &caption, const QString &label) override;
    void ClickOk() override;
    void ClickCancel() override;

    QTimer *Timer() const { return m_timer; }

    // The form's events: the font of the active language and the timer on when shown; the timer
    // runs the poll; each button and the closing switch the timer off.
    void FormShow();
    void TimerTimer();
    void OkBtnClick();
    void CancelBtnClick();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    std::function<void()> m_poll;
    QLabel *m_image;
    QLabel *m_label;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QTimer *m_timer;
};

// Makes the engine create its pause dialog from this form.
void RegisterPauseDialogForm(RunHooks &hooks);
