/*
 * Draws the start-up window and keeps its step text blinking. The constructor builds the child
 * widgets and hands over to FormCreate, which fits the window to the picture; showing the window
 * applies the language's font and starts a 200 ms timer. ShowStep replaces the text and paints it
 * at once, while the colour changes come from timer ticks and so need a running event loop.
 */
#include "foundation/FrmWelcome.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

TFrmWelcome *gFrmWelcome = nullptr;

const QColor TFrmWelcome::kBlinkGreen(128, 255, 0);
const QColor TFrmWelcome::kBlinkBlue(1, 33, 65);

QPixmap SplashPicture(int machineModel, bool offlineStation)
{
    // Every machine model shares the machine picture; the offline station has its own.
    Q_UNUSED(machineModel);
    QPixmap picture(480, 270);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(0, 0, 480, 64, offlineStation ? QColor(0, 96, 64) : QColor(0, 51, 102));
    QFont title(QStringLiteral("DejaVu Sans"), 28, QFont::Bold);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 480, 64), Qt::AlignCenter,
                     offlineStation ? QStringLiteral("ZEPOLP") : QStringLiteral("ZEP970"));
    QFont sub(QStringLiteral("DejaVu Sans"), 12);
    painter.setFont(sub);
    painter.setPen(QColor(0, 51, 102));
    painter.drawText(QRect(0, 80, 480, 40), Qt::AlignCenter,
                     offlineStation ? QStringLiteral("Offline programming station")
                                    : QStringLiteral("Automated optical inspection"));
    return picture;
}

TFrmWelcome::TFrmWelcome(int machineModel, bool offlineStation, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FrmWelcome"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    siLang1 = new TsiLang(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Label1 stays hidden: it holds a copy of the step text and supplies the font that FormShow
    // makes bold for LblMsg.
    Label1->hide();
    LblMsg = new QLabel(this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setAlignment(Qt::AlignCenter);
    LblMsg->setTextFormat(Qt::PlainText);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TFrmWelcome::Timer1Timer);
    FormCreate(machineModel, offlineStation);
}

TFrmWelcome::~TFrmWelcome()
{
    // Cleared only when it points to this window, so destroying another instance leaves the global
    // as it is.
    if (gFrmWelcome == this)
        gFrmWelcome = nullptr;
}

void TFrmWelcome::FormCreate(int machineModel, bool offlineStation)
{
    Image1->move(0, 0);
    Image1->setPixmap(SplashPicture(machineModel, offlineStation));
    // The label must take the picture's size before size() is read below, because the window and
    // LblMsg are laid out from it.
    Image1->adjustSize();
    Image1->show();
    const QSize size = Image1->size();
    // A strip 30 high that starts 60 above the bottom: with the 270 high picture it covers y 210
    // to 239.
    LblMsg->setGeometry(0, size.height() - 60, size.width(), 30);
    setFixedSize(size);
    SetMsgColour(kBlinkGreen);
}

void TFrmWelcome::showEvent(QShowEvent *event)
{
    FormShow();
    QWidget::showEvent(event);
}

void TFrmWelcome::FormShow()
{
    QFont font = Label1->font();
    LanguageFont lf;
    // When no font is known for the language, the label's present family stays.
    if (FontOfLanguage(gLanguage.load(), lf))
        font.setFamily(lf.family);
    Label1->setFont(font);
    QFont bold = font;
    bold.setBold(true);
    LblMsg->setFont(bold);
    Timer1->start();
}

void TFrmWelcome::ShowStep(const QString &text)
{
    Label1->setText(text);
    LblMsg->setText(text);
    // repaint() paints synchronously, so the step appears even if the caller works on without
    // returning to the event loop.
    repaint();
}

void TFrmWelcome::Timer1Timer()
{
    UiPump::ProcessPendingMessages();
    // The text starts green with m_green true, so the first tick turns it blue; a full cycle takes
    // 400 ms.
    m_green = !m_green;
    SetMsgColour(m_green ? kBlinkGreen : kBlinkBlue);
}

void TFrmWelcome::SetMsgColour(const QColor &colour)
{
    QPalette palette = LblMsg->palette();
    palette.setColor(QPalette::WindowText, colour);
    LblMsg->setPalette(palette);
}
