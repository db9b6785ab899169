#include "machine/WidgetLightGauges.h"

#include "machine/LightTestRules.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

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

void LightGaugePanel::SetGroupColour(int index, int colourValue)
{
    switch (colourValue) {
    case LightTest::kColorGreen:
    case LightTest::kColorGreenDark:
        SetColour(index, QStringLiteral("green"));
        break;
    case LightTest::kColorBlue:
        SetColour(index, QStringLiteral("blue"));
        break;
    case LightTest::kColorWhite:
        SetColour(index, QStringLiteral("grey"));
        break;
    default:
        SetColour(index, QStringLiteral("red"));
        break;
    }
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

LightGroupControls LightGroupControls::Build(QDialog *form, const QString &modeCaption)
{
    LightGroupControls c;
    std::vector<LightGaugePanel::Gauge> gauges;
    for (int g = 1; g <= 4; ++g)
        gauges.push_back({QStringLiteral("CurValueShow%1").arg(g), QStringLiteral("StdLine%1").arg(g),
                          QStringLiteral("StdValue%1").arg(g), QStringLiteral("red")});
    c.gauges = new LightGaugePanel(gauges, form);
    c.gauges->setObjectName("PanGauge");
    c.groups = new QGridLayout;
    c.groups->setHorizontalSpacing(4);
    for (int i = 0; i < 4; ++i) {
        const int group = i + 1;
        c.open[i] = new QCheckBox(QString::number(group), form);
        c.open[i]->setObjectName(QStringLiteral("OpenLight%1").arg(group));
        c.values[i] = new QLabel(QStringLiteral("0.00"), form);
        c.values[i]->setObjectName(QStringLiteral("CurValue%1").arg(group));
        c.inc[i] = new QPushButton(QStringLiteral("+"), form);
        c.inc[i]->setObjectName(QStringLiteral("IncValue%1").arg(group));
        c.inc[i]->setToolTip(QStringLiteral("Y"));
        c.dec[i] = new QPushButton(QStringLiteral("-"), form);
        c.dec[i]->setObjectName(QStringLiteral("DecValue%1").arg(group));
        c.dec[i]->setToolTip(QStringLiteral("N"));
        for (QPushButton *b : {c.inc[i], c.dec[i]}) {
            b->setProperty("tag", group);
            b->setFixedWidth(34);
        }
        c.groups->addWidget(c.open[i], 0, i);
        c.groups->addWidget(c.values[i], 2, i);
        auto *steps = new QHBoxLayout;
        steps->addWidget(c.inc[i]);
        steps->addWidget(c.dec[i]);
        c.groups->addLayout(steps, 3, i);
    }
    const auto label = [form](const char *name, const QString &text) {
        auto *l = new QLabel(text, form);
        l->setObjectName(name);
        return l;
    };
    c.red = label("RedValue", QStringLiteral("0.00"));
    c.green = label("GreenValue", QStringLiteral("0.00"));
    c.blue = label("BlueValue", QStringLiteral("0.00"));
    c.date = label("Lbl_Time", QString());
    const auto button = [form](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, form);
        b->setObjectName(name);
        return b;
    };
    c.mode = button("BtnMode", modeCaption);
    c.increase = button("BtnIncrease", QString::fromUtf8("连续增大亮度"));
    c.decrease = button("BtnDecrease", QString::fromUtf8("连续减小亮度"));
    c.automatic = button("BtnAutomatic", QString::fromUtf8("自动调整亮度"));
    c.capture = button("BtnCapture", QString::fromUtf8("连续拍摄"));
    c.stop = button("StopBtn", QString::fromUtf8("停止"));
    c.stop->setEnabled(false);
    c.side = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{c.red, c.green, c.blue, c.mode, c.increase, c.decrease,
                                                       c.automatic, c.capture, c.stop, c.date})
        c.side->addWidget(w);
    c.side->addStretch();
    c.left = new QVBoxLayout;
    c.left->addWidget(c.gauges);
    c.left->addLayout(c.groups);
    auto *layout = new QHBoxLayout(form);
    layout->addLayout(c.left);
    layout->addLayout(c.side);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    c.timer = new QTimer(form);
    c.timer->setObjectName("Timer1");
    return c;
}

void LightGroupControls::AddToSide(QWidget *widget) const
{
    side->insertWidget(side->indexOf(date), widget);
}
