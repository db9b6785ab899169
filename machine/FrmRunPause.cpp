#include "machine/FrmRunPause.h"

#include "foundation/BaseForm.h"
#include "foundation/core/MessageTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TMovePauseFm::TMovePauseFm(std::function<void()> poll, QWidget *parent)
    : QDialog(parent), m_poll(std::move(poll))
{
    setObjectName("MovePauseFm");
    setWindowTitle(QString::fromUtf8("暂停"));
    m_label = new QLabel(QString::fromUtf8("机器暂停，是否继续运动?"), this);
    m_label->setObjectName("Label1");
    m_label->setAlignment(Qt::AlignCenter);
    m_ok = new QPushButton("Ok", this);
    m_ok->setObjectName("OkBtn");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("CancelBtn");
    m_timer = new QTimer(this);
    m_timer->setObjectName("Timer");
    m_timer->setInterval(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_poll)
            m_poll();
        else if (gThreadManage)
            gThreadManage->PollMachineIO();
    });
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

void TMovePauseFm::showEvent(QShowEvent *event)
{
    ApplyLanguageFont(this, gLanguage.load());
    m_timer->start();
    QDialog::showEvent(event);
}

void TMovePauseFm::done(int result)
{
    m_timer->stop();
    QDialog::done(result);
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
