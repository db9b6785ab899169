#pragma once
// The helper object's small user-interface helpers that touch widgets: finding an open form,
// setting channel check boxes and colour-mode radio buttons without firing their handlers, and
// dropping a window's stay-on-top flag.

#include <QString>

#include <array>
#include <map>
#include <string>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QPushButton;
class QRadioButton;
class QWidget;

// A form's captions by control name: Simplified Chinese, English, traditional Chinese, Japanese.
using CaptionTable = std::map<std::string, std::array<const char *, 4>>;

namespace WidgetHelpers {

// True when a top-level form whose object name equals name (any case) exists and is shown.
bool IsFormOpen(const QString &name);
// Checks red, blue and green as the channel code says; their signals stay silent meanwhile.
void SetChannelChecks(int code, QCheckBox *red, QCheckBox *blue, QCheckBox *green);
// Checks one radio button: 0 colour image, 1 average, 2 maximum; other codes change nothing.
void SetColorModeRadios(int code, QRadioButton *colour, QRadioButton *maximum, QRadioButton *average);
// Makes a window not top-most without moving, sizing or activating it.
void SetNotTopmost(QWidget *window);
// The caption of a control in a language (1 to 4, others as 1); empty when the table lacks it.
QString CaptionOf(const CaptionTable &table, const QString &name, int language);
// The form's title and the captions of its buttons, group boxes and labels by their object names.
void ApplyCaptions(QWidget *form, const CaptionTable &table, int language);

// A right-aligned row of two buttons named BitBtn1 (the default) and BitBtn2 (rejects the dialog)
// added to layout; the caller connects BitBtn1 and sets the captions.
void AddOkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel);

} // namespace WidgetHelpers
