#include "machine/FrmRunPause.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TMovePauseFm::TMovePauseFm(QWidget *parent) : QDialog(parent)
{
    setObjectName("MovePauseFm");
    m_label = new QLabel(this);
    m_label->setObjectName("Label1");
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("OkBtn");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("CancelBtn");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TMovePauseFm::Execute(const QString &caption, const QString &label)
{
    setWindowTitle(caption);
    m_label->setText(label);
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

void TMovePauseFm::ClickOk()
{
    if (isVisible())
        m_ok->click();
}

void TMovePauseFm::ClickCancel()
{
    if (isVisible())
        m_cancel->click();
}

void RegisterPauseDialogForm(RunHooks &hooks)
{
    hooks.CreatePauseDialog = [] { return std::make_unique<TMovePauseFm>(); };
}
