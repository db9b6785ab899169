#pragma once
// The machine behind a registration capture in tests: one fixed field picture at 50 px/mm.

#include "standards/StandardRegModel.h"

class FieldSource : public IRegCaptureSource
{
public:
    explicit FieldSource(Bitmap24 picture) : m_field(std::move(picture)) {}
    Bitmap24 GrabFieldPicture() override { return m_field; }
    Bitmap24 GrabRegion(double, double, int w, int h, double) override { return Bitmap24(w, h); }
    int CameraWidth() const override { return m_field.Width(); }
    int CameraHeight() const override { return m_field.Height(); }
    double PicturePixelsPerMmX() const override { return 50; }
    double PicturePixelsPerMmY() const override { return 50; }

private:
    Bitmap24 m_field;
};
