#pragma once
// Working standards for the registration editor's tests: a component built from window specs and
// captured from a field picture at 50 px/mm, and lookups of the working rows by window id.

#include "foundation/FieldFrames.h"
#include "foundation/store/dsNcCompM.h"
#include "standards/StandardRegModel.h"
#include "tests/support/ScriptedDialogs.h"

#include <opencv2/core.hpp>

#include <vector>

// The machine behind a capture: one fixed field picture at 50 px/mm.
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

// One window of the component: its name, kind and frame (centre and size) on the field picture.
struct RegWindowSpec
{
    QString name;
    const char *kind;
    int cx, cy, w, h;
};

// gPixelsPerMm at 50 while it lives.
class ScopedFieldResolution
{
public:
    ScopedFieldResolution() : m_old(gPixelsPerMm) { gPixelsPerMm = 50; }
    ~ScopedFieldResolution() { gPixelsPerMm = m_old; }

private:
    double m_old;
};

// Builds component 5 of the type with the windows (ids 1.., the first is the body) into the model
// and captures it from the field; the frame copies end unselected.
inline CaptureResult BuildAndCapture(StandardRegModel &model, const std::vector<RegWindowSpec> &specs,
                                     const Bitmap24 &field, const QString &type = QStringLiteral("ChipR"))
{
    RegComponent comp;
    comp.yjid = 5;
    comp.compTypeId = type;
    comp.compName = QStringLiteral("C5");
    comp.loc = QStringLiteral("R5");
    comp.mmvsp1 = 50;
    TFramePanel view;
    int id = 0;
    for (const RegWindowSpec &s : specs) {
        ++id;
        TFrameModel &f = *TFrameModel::Create(view);
        f.CompId = 5;
        f.YJIDD = id;
        f.IsBody = id == 1;
        f.InspectKind = QString::fromLatin1(s.kind);
        f.WriteWidth1(s.w);
        f.WriteHeight1(s.h);
        FieldFrames::UpdateFrameBounds(f);
        f.Left = s.cx - f.Width / 2;
        f.Top = s.cy - f.Height / 2;
        f.WriteFocusMode(2);
        RegWindow w;
        w.yjidd = id;
        w.loc = s.name;
        w.inspectKind = f.InspectKind;
        w.isBody = id == 1 ? QStringLiteral("Y") : QStringLiteral("N");
        w.width1 = s.w;
        w.height1 = s.h;
        comp.windows.push_back(w);
    }
    RegSettings settings;
    settings.pixelsPerMm = 50;
    model.BuildStandardFromComponent(comp, settings);
    FieldSource source(field);
    ScriptedDialogs dialogs;
    const CaptureResult result = model.CaptureComponentPicture(view, source);
    for (int i = 0; i < model.FramesM().Count(); ++i)
        model.FramesM().At(i).WriteFocusMode(0);
    return result;
}

// A field of a window's image row and of its StandardD row; null when the window has none. The
// walks run with the scroll handlers off.
inline QVariant ImgField(StandardRegModel &model, int idd, const char *field)
{
    const bool attached = model.WorkD().AfterScrollEnabled();
    model.AttachScrollHandlers(false);
    QVariant value;
    {
        AllRows all(model.WorkImg());
        if (model.WorkImg().Locate(QStringLiteral("StandardIdD"), idd))
            value = model.WorkImg().GetFieldValue(QString::fromLatin1(field));
    }
    model.AttachScrollHandlers(attached);
    return value;
}

inline QVariant DField(StandardRegModel &model, int idd, const char *field)
{
    const bool attached = model.WorkD().AfterScrollEnabled();
    model.AttachScrollHandlers(false);
    QVariant value;
    {
        AllRows all(model.WorkD());
        if (model.WorkD().Locate(QStringLiteral("StandardIDD"), idd))
            value = model.WorkD().GetFieldValue(QString::fromLatin1(field));
    }
    model.AttachScrollHandlers(attached);
    return value;
}

// A light 400 x 300 field with dark lead stripes, 6 px dark and 6 px light, under windows 140 px
// high about y 150: 8 stripes at x 100, 10 at x 200.
inline Bitmap24 StripedField()
{
    Bitmap24 field(400, 300);
    field.View().setTo(cv::Scalar(220, 220, 220));
    for (auto [cx, stripes] : {std::pair{100, 8}, {200, 10}})
        for (int s = 0; s < stripes; ++s)
            field.View()(cv::Rect(cx - 8, 150 - 70 + 10 + 12 * s, 16, 6)).setTo(cv::Scalar(30, 30, 30));
    return field;
}
