/*
 * Creates one set of image pre-processing controls and keeps their values in m_values. Show copies
 * values into the controls, while the handlers made by OnChange take the user's changes back into
 * m_values and pass the whole set to the callback. Handlers change no control themselves, so the
 * edits, and after a reset the scroll bars too, follow only when Show is called again.
 */
#include "editor/FrmTemplateControls.h"

#include "editor/ProgramSetRules.h"
#include "foundation/ChannelCodes.h"
#include "foundation/Conversions.h"
#include "foundation/WidgetHelpers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
template <class T> T *Named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QScrollBar *Bar(QWidget *parent, const QString &name, int min, int max)
{
    auto *s = Named(new QScrollBar(Qt::Horizontal, parent), name);
    s->setRange(min, max);
    s->setMinimumWidth(160);
    return s;
}

} // namespace

TemplateControls::TemplateControls(QWidget *parent, const QString &k, const QString &xaName,
                                   const QString &xbName)
{
    red = Named(new QCheckBox(QStringLiteral("R"), parent), QStringLiteral("CheckRed") + k);
    green = Named(new QCheckBox(QStringLiteral("G"), parent), QStringLiteral("CheckGreen") + k);
    blue = Named(new QCheckBox(QStringLiteral("B"), parent), QStringLiteral("CheckBlue") + k);
    colour = Named(new QRadioButton(QStringLiteral("彩色图像"), parent), QStringLiteral("RadioColor") + k);
    average = Named(new QRadioButton(QStringLiteral("平均值"), parent), QStringLiteral("RadioAverage") + k);
    largest = Named(new QRadioButton(QStringLiteral("最大值"), parent), QStringLiteral("RadioLargest") + k);
    contrast = Bar(parent, QStringLiteral("ScrollContrast") + k, -980, 1000);
    light = Bar(parent, QStringLiteral("ScrollLight") + k, -128, 128);
    xa = Named(new QLineEdit(parent), xaName);
    xb = Named(new QLineEdit(parent), xbName);
    for (QLineEdit *e : {xa, xb})
        e->setMaximumWidth(80);
    reset = Named(new QPushButton(QStringLiteral("重置"), parent), QStringLiteral("BtnReset") + k);
    // Keeps Enter in one of a dialog's edits from pressing the reset button.
    reset->setAutoDefault(false);
}

void TemplateControls::Show(const TemplateValues &values)
{
    m_values = values;
    // setValue emits valueChanged, and the flag makes the handlers drop it. A brightness of 200
    // would stop the bar at 128, yet m_values and the edit keep 200 instead of taking the clamped
    // value.
    m_showing = true;
    // The check boxes are passed as red, blue, green here, but GetChannelCode below takes red,
    // green, blue.
    WidgetHelpers::SetChannelChecks(values.channelCode, red, blue, green);
    WidgetHelpers::SetColorModeRadios(values.colorMode, colour, largest, average);
    contrast->setValue(Conversions::ContrastToScroll(values.contrast));
    light->setValue(values.brightness);
    xa->setText(ProgramSetRules::FormatMm(values.contrast));
    xb->setText(ProgramSetRules::FormatMm(values.brightness));
    m_showing = false;
}

void TemplateControls::OnChange(QObject *context, std::function<void(const TemplateValues &)> changed)
{
    // Captures this, so the object must outlive context, whose destruction ends the connections.
    // The callback gets a reference to m_values; calling Show with it from inside merely assigns
    // the values to themselves.
    const auto report = [this, changed] {
        if (changed)
            changed(m_values);
    };
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(red), static_cast<QAbstractButton *>(green),
          static_cast<QAbstractButton *>(blue), static_cast<QAbstractButton *>(colour),
          static_cast<QAbstractButton *>(average), static_cast<QAbstractButton *>(largest)})
        QObject::connect(b, &QAbstractButton::clicked, context, [this, report] {
            if (m_showing)
                return;
            // Both codes are computed from all six buttons, whichever was clicked, so one handler
            // serves them all.
            m_values.channelCode =
                ChannelCodes::GetChannelCode(red->isChecked(), green->isChecked(), blue->isChecked());
            m_values.colorMode = ChannelCodes::GetColorModeCode(colour->isChecked(), average->isChecked(),
                                                                largest->isChecked());
            report();
        });
    QObject::connect(contrast, &QScrollBar::valueChanged, context, [this, report](int p) {
        if (m_showing)
            return;
        m_values.contrast = Conversions::ContrastFromScroll(p);
        report();
    });
    QObject::connect(light, &QScrollBar::valueChanged, context, [this, report](int p) {
        if (m_showing)
            return;
        m_values.brightness = p;
        report();
    });
    QObject::connect(reset, &QPushButton::clicked, context, [this, report] {
        // Sets the values directly instead of moving the bars, so a reset reports once rather than
        // once per bar.
        m_values.contrast = 100;
        m_values.brightness = 0;
        report();
    });
}
