#pragma once
// A field view that is only its frame panel, a 320 x 240 picture, the show-components box and a
// count of the cross-hairs drawn; tests register it with SetFieldView.

#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"

class PanelView : public IFieldView
{
public:
    void ShowPicture(const Bitmap24 &) override {}
    void DrawCrosshair() override { ++crosshairs; }
    TFramePanel &FramePanel() override { return panel; }
    bool ShowCompsBoxChecked() override { return box; }
    void SetShowCompsBox(bool checked) override { box = checked; }
    void SetBusyCursor(bool) override {}
    int PictureWidth() override { return 320; }
    int PictureHeight() override { return 240; }

    TFramePanel panel;
    bool box = true;
    int crosshairs = 0;
};
