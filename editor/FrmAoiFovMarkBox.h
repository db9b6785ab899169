#pragma once
// The field view's mark box as the sampling dialogs use it: placed over the live picture for the
// user to move, and the camera work picture under it cut out. User-interface thread only.

#include "vision/Bitmap24.h"

class QAction;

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
