#include "foundation/WidgetHelpers.h"

#include "foundation/ChannelCodes.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QWidget>

namespace WidgetHelpers {

bool IsFormOpen(const QString &name)
{
    const QWidgetList forms = QApplication::topLevelWidgets();
    for (const QWidget *form : forms)
        if (form->isVisible() && form->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void SetChannelChecks(int code, QCheckBox *red, QCheckBox *blue, QCheckBox *green)
{
    const ChannelCodes::ChannelChecks checks = ChannelCodes::ChecksOfChannelCode(code);
    const QSignalBlocker blockRed(red), blockBlue(blue), blockGreen(green);
    if (red)
        red->setChecked(checks.red);
    if (blue)
        blue->setChecked(checks.blue);
    if (green)
        green->setChecked(checks.green);
}

void SetColorModeRadios(int code, QRadioButton *colour, QRadioButton *maximum, QRadioButton *average)
{
    QRadioButton *chosen = code == 0 ? colour : code == 1 ? average : code == 2 ? maximum : nullptr;
    if (!chosen)
        return;
    const QSignalBlocker blockColour(colour), blockMaximum(maximum), blockAverage(average);
    chosen->setChecked(true);
}

void SetNotTopmost(QWidget *window)
{
    if (!window || !(window->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    window->setGeometry(geometry);
    if (visible)
        window->show();
}

QString CaptionOf(const CaptionTable &table, const QString &name, int language)
{
    const auto it = table.find(name.toStdString());
    if (it == table.end())
        return {};
    return QString::fromUtf8(
        it->second[static_cast<size_t>(language >= 1 && language <= 4 ? language - 1 : 0)]);
}

void ApplyCaptions(QWidget *form, const CaptionTable &table, int language)
{
    form->setWindowTitle(CaptionOf(table, form->objectName(), language));
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const QString text = CaptionOf(table, w->objectName(), language);
        if (text.isEmpty())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            box->setTitle(text);
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
    }
}

void AddOkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = new QPushButton(dialog);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    cancel = new QPushButton(dialog);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace WidgetHelpers
