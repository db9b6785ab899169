#pragma once
// The field view's mark box as the sampling dialogs use it: placed over the live picture for the
// user to move, and the camera work picture under it cut out. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QString>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

// The main window's action of that name; null without a main window.
QAction *MainWindowAction(const char *name);

// The main window's real-time display switched off while it lives, then back as it was.
class RealTimeDisplayOff
{
public:
    RealTimeDisplayOff();
    ~RealTimeDisplayOff();
    RealTimeDisplayOff(const RealTimeDisplayOff &) = delete;
    RealTimeDisplayOff &operator=(const RealTimeDisplayOff &) = delete;

private:
    QAction *m_action;
    bool m_wasOn = false;
};

// Shows the mark box in front, 200 pixels right of and below the field view's scroll position,
// 80 x 80 pixels with the given outline, selected alone. Nothing without a field view.
void ShowSamplingMarkBox(int frameWidth);

// The camera work picture under the mark box (SideColourRules::SampleMarkBox at the machine's
// scales), with the real-time display off meanwhile and restored afterwards. Empty without a field
// view or a picture.
Bitmap24 SampleLiveMarkBox();

// The mark box of a colour dialog while it is shown: Begin (its FormShow) places the box with a
// 1-pixel outline and switches the real-time display on, remembering its state; End (its close)
// gives the action its state back, sets the outline to 2 pixels and hides the box.
class TSamplingMarkBox
{
public:
    void Begin();
    void End();

private:
    QAction *m_realTime = nullptr;
    bool m_realTimeWasOn = false;
};

// A sample or preview picture in a label; an empty picture clears it.
void ShowSamplePicture(QLabel *label, const Bitmap24 &picture);

// The set-up the sampling dialogs share: object name and caption, modeless, on top, freed when
// closed.
void SetUpSamplingDialog(QDialog *dialog, const char *name, const QString &caption);
// Their controls: a button that is never the default one, a horizontal value bar, a value box and
// a framed sample picture of size x size pixels.
QPushButton *NewSamplingButton(QWidget *parent, const char *name, const QString &caption);
QScrollBar *NewValueBar(QWidget *parent, const char *name, int low, int high, int value);
QLineEdit *NewValueBox(QWidget *parent, const char *name, bool readOnly);
QLabel *NewSamplePicture(QWidget *parent, const char *name, int size = 160);
