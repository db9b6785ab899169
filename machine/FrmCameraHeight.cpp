/*
 * Shows how sharp the live picture is while the camera height is being turned, next to the best
 * value reached so far. Showing the window runs FormShow, which places it and starts the timer;
 * each tick grabs, measures, updates both numbers and redraws the chart. The tick stops the timer
 * first and restarts it last, so measurements follow one another without overlapping. Closing goes
 * through done, which stops the timer before the dialog ends.
 */
#include "machine/FrmCameraHeight.h"

#include "foundation/BaseForm.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNcCompM.h"
#include "vision/BitmapStatistics.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kChartWidth = 300;
constexpr int kChartHeight = 256;
constexpr double kFarFromBest = 3;

} // namespace

namespace CameraHeight {

int ChartRow(int height, double value)
{
    return height - static_cast<int>(std::nearbyint(value));
}

// The limit itself counts as far: with a best of 120, a current value of 117 is far and 117.5 is
// not.
bool CurrentFarFromBest(double best, double current)
{
    return std::fabs(best - current) >= kFarFromBest;
}

double NextBest(double best, double current)
{
    return current >= best ? current : best;
}

} // namespace CameraHeight

TFrmCameraHeight::TFrmCameraHeight(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrmCameraHeight");
    setWindowTitle(QString::fromUtf8("相机高度调整"));
    m_bestEdit = new QLineEdit(QStringLiteral("0"), this);
    m_bestEdit->setObjectName("Edit1");
    m_bestEdit->setReadOnly(true);
    m_currentEdit = new QLineEdit(QStringLiteral("0"), this);
    m_currentEdit->setObjectName("Edit2");
    m_currentEdit->setReadOnly(true);
    m_chart = new QLabel(this);
    m_chart->setObjectName("Image1");
    m_chart->setFixedSize(kChartWidth, kChartHeight);
    auto *cancel = new QPushButton(QString::fromUtf8("清除"), this);
    cancel->setObjectName("BtnCancel");
    auto *exit = new QPushButton(QString::fromUtf8("关闭"), this);
    exit->setObjectName("BtnExit");
    auto *values = new QFormLayout;
    values->addRow(QString::fromUtf8("最佳清晰度"), m_bestEdit);
    values->addRow(QString::fromUtf8("当前清晰度"), m_currentEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(values);
    layout->addWidget(m_chart);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_timer = new QTimer(this);
    m_timer->setObjectName("Timer1");
    m_timer->setInterval(kTimerMs);
    connect(m_timer, &QTimer::timeout, this, &TFrmCameraHeight::Timer1Timer);
    connect(cancel, &QPushButton::clicked, this, &TFrmCameraHeight::BtnCancelClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    DrawChart();
}

void TFrmCameraHeight::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    adjustSize();
    // Bottom right of the screen, 50 pixels above its bottom, over the field view.
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() and bottom() name the last pixel inside the area, hence the + 1. The
        // frame size is right only after the adjustSize above.
        move(area.right() + 1 - frameGeometry().width(), area.bottom() + 1 - frameGeometry().height() - 50);
    }
    m_timer->start();
}

void TFrmCameraHeight::Timer1Timer()
{
    // With the timer stopped during the work, the 150 ms run from the end of one measurement to
    // the start of the next, however long the grab takes.
    m_timer->stop();
    gPublicFunc.GrabToFovView(200, 1);
    m_current = FocusValue(CameraMotion::GrabBitmap(), gPixelsPerMm);
    // The best is raised before the colour is chosen, so a new record compares with itself and
    // shows black.
    m_best = CameraHeight::NextBest(m_best, m_current);
    m_bestEdit->setText(QString::number(m_best, 'f', 0));
    m_currentEdit->setText(QString::number(m_current, 'f', 0));
    QPalette palette = m_currentEdit->palette();
    palette.setColor(QPalette::Text,
                     CameraHeight::CurrentFarFromBest(m_best, m_current) ? Qt::red : Qt::black);
    m_currentEdit->setPalette(palette);
    DrawChart();
    // A window hidden during the tick leaves the timer stopped; the next FormShow starts it again.
    if (isVisible())
        m_timer->start();
}

void TFrmCameraHeight::DrawChart()
{
    QPixmap chart(m_chart->size());
    chart.fill(Qt::white);
    QPainter painter(&chart);
    const int width = chart.width();
    const int height = chart.height();
    painter.setPen(QPen(Qt::red, 3));
    const int bestRow = CameraHeight::ChartRow(height, m_best);
    painter.drawLine(0, bestRow, width, bestRow);
    painter.setPen(QPen(Qt::green, 1));
    const int currentRow = CameraHeight::ChartRow(height, m_current);
    painter.drawLine(0, currentRow, width, currentRow);
    // Painting must end before the pixmap is handed to the label.
    painter.end();
    m_chart->setPixmap(chart);
}

void TFrmCameraHeight::BtnCancelClick()
{
    // The edits and the chart follow at the next tick, which takes its reading as the new best.
    m_best = 0;
}

void TFrmCameraHeight::FormClose()
{
    m_timer->stop();
}

void TFrmCameraHeight::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Accept, reject and closing the window all come through here, so the timer stops on each of these
// ways out.
void TFrmCameraHeight::done(int result)
{
    FormClose();
    QDialog::done(result);
}
