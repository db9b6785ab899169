#pragma once
// The helper object's small user-interface helpers that touch widgets: finding an open form,
// setting channel check boxes and colour-mode radio buttons without firing their handlers, and
// dropping a window's stay-on-top flag.

#include <QString>

class QCheckBox;
class QRadioButton;
class QWidget;

namespace WidgetHelpers {

// True when a top-level form whose object name equals name (any case) exists and is shown.
bool IsFormOpen(const QString &name);
// Checks red, blue and green as the channel code says; their signals stay silent meanwhile.
void SetChannelChecks(int code, QCheckBox *red, QCheckBox *blue, QCheckBox *green);
// Checks one radio button: 0 colour image, 1 average, 2 maximum; other codes change nothing.
void SetColorModeRadios(int code, QRadioButton *colour, QRadioButton *maximum, QRadioButton *average);
// Makes a window not top-most without moving, sizing or activating it.
void SetNotTopmost(QWidget *window);

} // namespace WidgetHelpers
