#include "foundation/FrmMessageAvi.h"

#include "foundation/BaseForm.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

TFrmMessageAvi *gFrmMessageAvi = nullptr;

WaitAnimation::WaitAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(48, 48);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = m_frame >= kStopFrame ? 1 : m_frame + 1;
        update();
    });
}

void WaitAnimation::Start()
{
    m_frame = 1;
    m_timer->start();
}

void WaitAnimation::Stop()
{
    m_timer->stop();
}

bool WaitAnimation::Active() const
{
    return m_timer->isActive();
}

void WaitAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(Qt::lightGray);
    painter.drawRect(4, 26, 18, 14);
    painter.drawRect(28, 26, 18, 14);
    // The magnifier sweeps from the left computer to the right one over the frames.
    const int x = 6 + (m_frame - 1) * 4;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QPoint(x + 6, 14), 6, 6);
    painter.drawLine(x + 10, 18, x + 14, 22);
}

TFrmMessageAvi::TFrmMessageAvi(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FrmMessageAvi"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Panel120 = new QFrame(this);
    Panel120->setObjectName(QStringLiteral("Panel120"));
    Panel120->setFrameShape(QFrame::Panel);
    Panel120->setCursor(Qt::SizeAllCursor);
    Panel120->setGeometry(0, 0, 360, 70);
    ANI1 = new WaitAnimation(Panel120);
    ANI1->setObjectName(QStringLiteral("ANI1"));
    ANI1->move(10, 11);
    Panel12 = new QLabel(Panel120);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setTextFormat(Qt::PlainText);
    Panel12->setGeometry(66, 8, 266, 54);
    Panel12->setAlignment(Qt::AlignCenter);
    BtnClose = new QToolButton(Panel120);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setText(QStringLiteral("X"));
    BtnClose->setGeometry(338, 2, 20, 20);
    connect(BtnClose, &QToolButton::clicked, this, &TFrmMessageAvi::BtnCloseClick);
    Panel120->installEventFilter(this);
    Panel12->installEventFilter(this);
    resize(Panel120->size());
}

TFrmMessageAvi::~TFrmMessageAvi()
{
    ANI1->Stop();
    if (gFrmMessageAvi == this)
        gFrmMessageAvi = nullptr;
}

void TFrmMessageAvi::SetText(const QString &text)
{
    Panel12->setText(text);
}

void TFrmMessageAvi::showEvent(QShowEvent *event)
{
    FormShow();
    QWidget::showEvent(event);
}

void TFrmMessageAvi::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    ANI1->Start();
    UiPump::ProcessPendingMessages();
}

void TFrmMessageAvi::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TFrmMessageAvi::FormClose()
{
    ANI1->Stop();
    UiPump::ProcessPendingMessages();
}

void TFrmMessageAvi::BtnCloseClick()
{
    close();
}

bool TFrmMessageAvi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel120 || watched == Panel12) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_downPoint = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            m_dragging = true;
            return true;
        case QEvent::MouseMove:
            if (m_dragging) {
                const QPoint now = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
                move(pos() + (now - m_downPoint));
                m_downPoint = now;
            }
            return m_dragging;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
