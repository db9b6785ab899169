#include "foundation/FrmMsg.h"

#include "foundation/BaseForm.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

TFrmMsg *gFrmMsg = nullptr;

namespace {

constexpr int kPollMs = 10;
constexpr int kCloseGap = 4; // between the text's shadow and the close mark

} // namespace

TFrmMsg::TFrmMsg(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMsg"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The red background is the window's transparent colour: only the text shows.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);

    lbl_msg = new QLabel(text, this);
    lbl_msg->setObjectName(QStringLiteral("lbl_msg"));
    lbl_msg->setTextFormat(Qt::PlainText);
    lbl_msg->move(24, 10);
    lbl_msg0 = new QLabel(text, this);
    lbl_msg0->setObjectName(QStringLiteral("lbl_msg0"));
    lbl_msg0->setTextFormat(Qt::PlainText);
    lbl_msg0->move(22, 8);
    lbl_msg0->installEventFilter(this);
    BtnClose = new QToolButton(this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setText(QStringLiteral("X"));
    connect(BtnClose, &QToolButton::clicked, this, &TFrmMsg::BtnCloseClick);

    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &TFrmMsg::TimerTimer);

    resize(TimedMessageWidth(text), 60);
    gFrmMsg = this;
}

TFrmMsg::~TFrmMsg()
{
    if (gFrmMsg == this)
        gFrmMsg = nullptr;
}

void TFrmMsg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFrmMsg::FormShow()
{
    m_intervalMs = TimedMessageIntervalMs(lbl_msg0->text());
    QFont font = lbl_msg0->font();
    LanguageFont lf;
    if (FontOfLanguage(gLanguage.load(), lf))
        font.setFamily(lf.family);
    font.setPointSize(20);
    lbl_msg0->setFont(font);
    lbl_msg->setFont(font);
    lbl_msg0->setStyleSheet(QStringLiteral("color: yellow"));
    lbl_msg->setStyleSheet(QStringLiteral("color: black"));
    lbl_msg0->adjustSize();
    lbl_msg->adjustSize();
    // The close mark sits right of the text and its shadow, never over them.
    const QSize close = BtnClose->sizeHint();
    const int textRight = lbl_msg->x() + lbl_msg->width();
    setFixedSize(std::max(width(), textRight + kCloseGap + close.width()),
                 std::max(lbl_msg->y() + lbl_msg->height() + 8, close.height()));
    BtnClose->setGeometry(width() - close.width(), 0, close.width(), close.height());
    m_startMs = TheClock().TickMs();
    m_running = true;
    m_poll->start();
}

void TFrmMsg::TimerTimer()
{
    if (m_running && TheClock().TickMs() - m_startMs >= static_cast<uint32_t>(m_intervalMs)) {
        m_running = false;
        m_poll->stop();
        close();
    }
}

void TFrmMsg::FormMouseDown()
{
    m_running = false;
}

void TFrmMsg::FormMouseUp()
{
    m_startMs = TheClock().TickMs();
    m_running = true;
}

void TFrmMsg::BtnCloseClick()
{
    m_running = false;
    m_poll->stop();
    close();
}

void TFrmMsg::mousePressEvent(QMouseEvent *event)
{
    FormMouseDown();
    QDialog::mousePressEvent(event);
}

void TFrmMsg::mouseReleaseEvent(QMouseEvent *event)
{
    FormMouseUp();
    QDialog::mouseReleaseEvent(event);
}

bool TFrmMsg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbl_msg0) {
        if (event->type() == QEvent::MouseButtonPress)
            FormMouseDown();
        else if (event->type() == QEvent::MouseButtonRelease)
            FormMouseUp();
    }
    return QDialog::eventFilter(watched, event);
}
