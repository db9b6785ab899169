#include "machine/WidgetLightGauges.h"

#include "machine/LightTestRules.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGaugeHeight = 255;
constexpr int kGaugeWidth = 40;
constexpr int kGaugePitch = 80;

} // namespace

LightGaugePanel::LightGaugePanel(const std::vector<Gauge> &gauges, QWidget *parent) : QWidget(parent)
{
    // Room to the right of the last gauge for its standard's label.
    setFixedSize(static_cast<int>(gauges.size()) * kGaugePitch + 20, kGaugeTop + kGaugeHeight + 8);
    for (size_t i = 0; i < gauges.size(); ++i) {
        auto *gauge = new QProgressBar(this);
        gauge->setObjectName(gauges[i].gaugeName);
        gauge->setOrientation(Qt::Vertical);
        gauge->setRange(0, 255);
        gauge->setValue(0);
        gauge->setTextVisible(false);
        gauge->setGeometry(20 + static_cast<int>(i) * kGaugePitch, kGaugeTop, kGaugeWidth, kGaugeHeight);
        m_gauges.push_back(gauge);
        SetColour(static_cast<int>(i), gauges[i].colour);
        auto *line = new QFrame(this);
        line->setObjectName(gauges[i].lineName);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("background: black;"));
        m_lines.push_back(line);
        auto *label = new QLabel(this);
        label->setObjectName(gauges[i].labelName);
        m_labels.push_back(label);
        SetStandard(static_cast<int>(i), 0);
    }
}

void LightGaugePanel::SetValue(int index, double value)
{
    if (index >= 0 && index < Count())
        m_gauges[index]->setValue(std::clamp(static_cast<int>(std::floor(value)), 0, 255));
}

void LightGaugePanel::SetColour(int index, const QString &colour)
{
    if (index >= 0 && index < Count())
        m_gauges[index]->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(colour));
}

void LightGaugePanel::SetStandard(int index, int value)
{
    if (index < 0 || index >= Count())
        return;
    const int top = LightTest::StandardLineTop(kGaugeTop, std::clamp(value, 0, 255));
    const int left = m_gauges[index]->x() - 6;
    m_lines[index]->setGeometry(left, top, kGaugeWidth + 12, 2);
    m_labels[index]->setText(QString::number(value));
    m_labels[index]->adjustSize();
    m_labels[index]->move(left + kGaugeWidth + 14, top - m_labels[index]->height() / 2);
}
