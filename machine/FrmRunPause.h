#pragma once
// The pause dialog of every stage run (TMovePauseFm): a label with the question of the run kind and
// OK and Cancel. The run engine owns one and shows it through IPauseDialog; the machine buttons
// press its buttons while it is up.

#include "machine/ThreadManage.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TMovePauseFm : public QDialog, public IPauseDialog
{
    Q_OBJECT
public:
    explicit TMovePauseFm(QWidget *parent = nullptr);

    bool Execute(const QString &caption, const QString &label) override;
    void ClickOk() override;
    void ClickCancel() override;

    QLabel *Label1() const { return m_label; }

private:
    QLabel *m_label;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// Makes the engine create its pause dialog from this form.
void RegisterPauseDialogForm(RunHooks &hooks);
