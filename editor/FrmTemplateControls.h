#pragma once
// The template pre-processing controls the fiducial and side flag windows share: channel check
// boxes, colour-mode radios, contrast and brightness scroll bars with their edits and the reset
// button, shown from the values without firing a handler and reporting the user's changes.
// User-interface thread only.

#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

struct TemplateValues
{
    int channelCode = 0; // 0..6
    int colorMode = 0;   // 0 colour image, 1 average, 2 maximum
    int contrast = 100;  // percent
    int brightness = 0;  // -128..128
};

class TemplateControls
{
public:
    // Made on parent with the names CheckRed<k>, CheckGreen<k>, CheckBlue<k>, RadioColor<k>,
    // RadioAverage<k>, RadioLargest<k>, ScrollContrast<k>, ScrollLight<k>, BtnReset<k> and the two
    // edits named xaName and xbName.
    TemplateControls(QWidget *parent, const QString &k, const QString &xaName, const QString &xbName);

    QCheckBox *red, *green, *blue;
    QRadioButton *colour, *average, *largest;
    QScrollBar *contrast, *light;
    QLineEdit *xa, *xb;
    QPushButton *reset;

    // The controls show values (edits in "#####0.##"); no change is reported.
    void Show(const TemplateValues &values);
    // changed runs with the new values after a click on a box or radio, a scroll or the reset
    // (contrast 100, brightness 0).
    void OnChange(QObject *context, std::function<void(const TemplateValues &)> changed);

private:
    TemplateValues m_values;
    bool m_showing = false;
};
