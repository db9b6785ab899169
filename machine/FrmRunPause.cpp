/*
 * Asks whether a paused machine should move on, and keeps polling while the question is open.
 * Execute blocks its caller in exec(), so a timer that runs from showEvent to done() calls the
 * poll function in the meantime. The answer returns as true for Ok and false for any other way of
 * closing.
 */
#include "machine/FrmRunPause.h"

#include "foundation/BaseForm.h"
#include "foundation/core/MessageTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TMovePauseFm::TMovePauseFm(std::function<void()> poll, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_poll(std::move(poll))
{
    setObjectName("MovePauseFm");
    setWindowTitle(QString::fromUtf8("暂停"));
    m_image = new QLabel(this);
    m_image->setObjectName("Image2");
    m_image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    m_label = new QLabel(QString::fromUtf8("机器暂停，是否继续运动?"), this);
    m_label->setObjectName("Label1");
    m_label->setAlignment(Qt::AlignCenter);
    m_ok = new QPushButton("Ok", this);
    m_ok->setObjectName("OkBtn");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("CancelBtn");
    m_timer = new QTimer(this);
    m_timer->setObjectName("Timer");
    // At 1 ms the poll runs almost as often as the event loop allows, so it should return quickly.
    m_timer->setInterval(1);
    auto *question = new QHBoxLayout;
    question->addWidget(m_image);
    question->addWidget(m_label, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(question);
    layout->addLayout(buttons);
    // A dialog border: the size follows the question and cannot be dragged.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, &TMovePauseFm::OkBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &TMovePauseFm::CancelBtnClick);
    connect(m_timer, &QTimer::timeout, this, &TMovePauseFm::TimerTimer);
}

bool TMovePauseFm::Execute(const QString &caption, const QString &label)
{
    setWindowTitle(caption);
    m_label->setText(label);
    // Comes before the move, because centring needs the final size. With a free screen area of
    // 1920 x 1040 at the origin and a 300 x 120 dialog, the centres (959, 519) and (149, 59) put
    // the corner at (810, 460).
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

void TMovePauseFm::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    m_timer->start();
}

void TMovePauseFm::TimerTimer()
{
    // A function given to the constructor replaces the poll of gThreadManage; the two are not
    // combined.
    if (m_poll)
        m_poll();
    else if (gThreadManage)
        gThreadManage->PollMachineIO();
}

void TMovePauseFm::OkBtnClick()
{
    // No further poll is wanted once the question is answered. FormClose stops the timer again,
    // which does no harm.
    m_timer->stop();
    accept();
}

void TMovePauseFm::CancelBtnClick()
{
    m_timer->stop();
    reject();
}

// Needed for Escape and the title bar, which reach done() without passing a button handler.
void TMovePauseFm::FormClose()
{
    m_timer->stop();
}

void TMovePauseFm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TMovePauseFm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Lets code answer in place of the user: the click takes the normal path through OkBtnClick, so
// Execute returns true. A hidden dialog ignores it.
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
    // Created without a poll function, so the dialog polls through gThreadManage. It has no parent
    // either, which leaves the returned pointer as its only owner.
    hooks.CreatePauseDialog = [] { return std::make_unique<TMovePauseFm>(); };
}
