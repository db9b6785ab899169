#pragma once
// A public library in the embedded central database holding a rendered chip's standard, and a
// registration editor whose component picture shows the same chip, for the take-over tests.

#include "foundation/FieldFrames.h"
#include "foundation/HqmConnection.h"
#include "foundation/PublicHqm.h"
#include "foundation/PublicLibrary.h"
#include "foundation/SqlConnection.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/ClientDataSet.h"
#include "standards/PublicStandardTakeover.h"
#include "standards/StandardRegModel.h"
#include "tests/standards/RegCaptureFixture.h"
#include "tests/support/LocalStandardTables.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCentralLibrary.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace takeover {

inline const QString kCustomer = QStringLiteral("C7");
inline const QString kKind = QStringLiteral("PCBA");

inline QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// The chip: a dark body of 1.2 x 0.6 mm with a light square of 0.4 mm in its left half, two bright pads of
// 0.3 x 0.6 mm at its ends, on a green board. Local axes: u along the chip, v across.
enum class Part { Board, Body, Dot, Pad1, Pad2 };
inline Part PartAt(double u, double v)
{
    if (std::abs(v) > 0.3)
        return Part::Board;
    if (std::abs(u) <= 0.6) {
        if (std::abs(u + 0.3) <= 0.2 && std::abs(v) <= 0.2)
            return Part::Dot;
        return Part::Body;
    }
    if (std::abs(u) <= 0.9)
        return u < 0 ? Part::Pad1 : Part::Pad2;
    return Part::Board;
}
inline void Colour(Part part, uint8_t *p)
{
    static const uint8_t colours[5][3] = {{40, 110, 30}, {45, 45, 50}, {230, 230, 90}, {220, 220, 225},
                                          {175, 175, 180}};
    const int i = static_cast<int>(part);
    p[0] = colours[i][0];
    p[1] = colours[i][1];
    p[2] = colours[i][2];
}
// Picture point of a chip point, the chip centred at (cx, cy) and turned counter-clockwise as
// displayed by angle (0, 90, 180, 270).
inline void ChipToPicture(double u, double v, double cx, double cy, double ppm, int angle, double &x, double &y)
{
    double a = u * ppm, b = v * ppm; // picture offsets at angle 0
    switch (angle) {
    case 90: // +u points up
        x = cx + b;
        y = cy - a;
        return;
    case 180:
        x = cx - a;
        y = cy - b;
        return;
    case 270:
        x = cx - b;
        y = cy + a;
        return;
    default:
        x = cx + a;
        y = cy + b;
    }
}
inline void DrawChip(Bitmap24 &picture, double cx, double cy, double ppm, int angle)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const double dx = (x + 0.5 - cx) / ppm, dy = (y + 0.5 - cy) / ppm;
            double u = dx, v = dy;
            switch (angle) {
            case 90:
                u = -dy;
                v = dx;
                break;
            case 180:
                u = -dx;
                v = -dy;
                break;
            case 270:
                u = dy;
                v = -dx;
                break;
            default:
                break;
            }
            Colour(PartAt(u, v), picture.Pixel(x, y));
        }
}

// Centre of the pixels of a part; the body's counts every pixel of neither the board's nor a
// pad's colour (its square and the blended edges, which lie evenly about the centre). (-1, -1)
// when there are none.
inline void PartCentre(const Bitmap24 &picture, Part part, double &cx, double &cy)
{
    uint8_t want[3], board[3], pad1[3], pad2[3];
    Colour(part, want);
    Colour(Part::Board, board);
    Colour(Part::Pad1, pad1);
    Colour(Part::Pad2, pad2);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t *p = picture.Pixel(x, y);
            auto near = [p](const uint8_t *c) {
                return std::abs(p[0] - c[0]) + std::abs(p[1] - c[1]) + std::abs(p[2] - c[2]) < 12;
            };
            const bool in = part == Part::Body ? !near(board) && !near(pad1) && !near(pad2) : near(want);
            if (in) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    cx = n ? sx / n : -1;
    cy = n ? sy / n : -1;
}

// One window of the library standard, in chip millimetres.
struct LibWindow
{
    const char *name;
    const char *kind;
    bool body;
    double u, v, length, width;
    const char *link; // nullptr: registered
    Part part;
};
inline const std::vector<LibWindow> &ChipWindows()
{
    static const std::vector<LibWindow> windows{
        {"Body", "BODY", true, 0, 0, 1.2, 0.6, nullptr, Part::Body},
        {"Pad1", "OTHER", false, -0.75, 0, 0.3, 0.6, nullptr, Part::Pad1},
        {"Pad2", "OTHER", false, 0.75, 0, 0.3, 0.6, "Link to:Pad1", Part::Pad2},
        {"Dot", "SILK", false, -0.3, 0, 0.4, 0.4, nullptr, Part::Dot},
    };
    return windows;
}

// The central library on the embedded database in a temporary folder, with the message texts.
class TakeoverLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
        m_savedPpm = gPixelsPerMm;
        gPixelsPerMm = 50;
        ASSERT_TRUE(m_library.Open(m_dir.path()));
        ASSERT_TRUE(types.CreateTable());
        types.Append();
        types.SetFieldValue(QStringLiteral("CompTypeId"), QStringLiteral("ChipR"));
        types.SetFieldValue(QStringLiteral("CompTypeName"), QStringLiteral("Chip resistor"));
        types.SetFieldValue(QStringLiteral("PreChar"), QStringLiteral("R"));
        types.Post();
    }
    void TearDown() override
    {
        m_library.Close();
        gPixelsPerMm = m_savedPpm;
    }

    // Uploads the chip's standard under item: picture of width x height at e px/mm with the chip
    // at its centre turned by angle (0 or 180, so the windows stay upright).
    void UploadChip(const QString &item, double e, int width, int height, int angle)
    {
        LocalStandardTables tables;
        ASSERT_TRUE(tables.created);
        TdsStandardM &m = tables.m;
        TdsStandardD &d = tables.d;
        TdsStandardImg &img = tables.img;
        Bitmap24 picture(width, height);
        DrawChip(picture, width / 2.0, height / 2.0, e, angle);
        m.MaxStandardID = 1;
        m.AppendRow();
        m.SetStandardID(1);
        m.SetTypeNameItem(QStringLiteral("ChipR"), QStringLiteral("R-LIB"), item);
        m.SetImage(picture);
        m.SetWidthHeight(width, height);
        m.SetMmvsp1(e);
        m.Post();
        int idd = 10;
        int pad1Img = 0;
        for (const LibWindow &w : ChipWindows()) {
            double x = 0, y = 0;
            ChipToPicture(w.u, w.v, width / 2.0, height / 2.0, e, angle, x, y);
            const int w1 = static_cast<int>(std::lround(w.length * e));
            const int h1 = static_cast<int>(std::lround(w.width * e));
            int imgId = pad1Img;
            if (!w.link) {
                img.AppendNewImage();
                imgId = img.MaxImgID;
                img.SetImgIdStandardId(imgId, 1);
                img.SetImgInfo(QString::fromLatin1(w.name), w.body ? QStringLiteral("Y") : QStringLiteral("N"),
                               QString::fromLatin1(w.kind), QStringLiteral("N"), QStringLiteral("Y"));
                img.SetWidth1Height1(w1, h1);
                img.SetStudyQtyNgType(0, QStringLiteral("Missing"));
                img.SetDpDdpDpxs(0, 0, 1);
                img.Post();
                if (QString::fromLatin1(w.name) == QLatin1String("Pad1"))
                    pad1Img = imgId;
            }
            d.Append();
            d.SetStandardIdIdd(1, ++idd);
            d.SetImgPlacement(imgId, static_cast<int>(std::lround(x - w1 / 2.0)),
                              static_cast<int>(std::lround(y - h1 / 2.0)), 0);
            d.SetNameAndLink(QString::fromLatin1(w.name),
                             w.link ? QString::fromLatin1(w.link) : QStringLiteral("Register"));
            d.Post();
        }
        int standardId = 1;
        ASSERT_TRUE(PublicLibrary::UploadStandardsToHqm(m, d, false, item, standardId, kCustomer, kKind, img));
        m_pictures[item] = picture;
        m_ppm[item] = e;
    }

    // What the library window hands back for item (its windows into windows).
    PublicStandardTakeover::Choice ChoiceOf(const QString &item, TClientDataSet &windows)
    {
        QByteArray packet;
        EXPECT_TRUE(gPublicHqm.GetRecodsetBase(
            QStringLiteral("SELECT * FROM PubStandardD WHERE CustomerNo = ? AND PcbKind = ?"), packet,
            {kCustomer, kKind}));
        EXPECT_TRUE(windows.LoadFromBytes(packet));
        PublicStandardTakeover::Choice choice;
        choice.item = item;
        choice.compName = QStringLiteral("R-LIB");
        choice.compTypeId = QStringLiteral("ChipR");
        choice.mmvsp1 = m_ppm.count(item) ? m_ppm[item] : 50;
        choice.picture = m_pictures.count(item) ? m_pictures[item] : m_pictures.begin()->second;
        choice.pcbKind = kKind;
        choice.customerNo = kCustomer;
        choice.windows = &windows;
        return choice;
    }

    PublicStandardTakeover::Context Context() const
    {
        PublicStandardTakeover::Context context;
        context.cameraPixelsPerMm = 50;
        context.types = const_cast<TdsCompType *>(&types);
        context.newStandardName = [](const QString &prefix, int w, int h, double) {
            return QStringLiteral("%1-%2x%3").arg(prefix).arg(w).arg(h);
        };
        return context;
    }

    TdsCompType types;
    ScriptedDialogs dialogs;

private:
    TempFolder m_dir;
    TestCentralLibrary m_library;
    double m_savedPpm = 50;
    std::map<QString, Bitmap24> m_pictures;
    std::map<QString, double> m_ppm;
};

// The machine of the editor: a field picture with the chip at (320, 240) at 50 px/mm.
inline FieldSource ChipSource(int angle)
{
    Bitmap24 field(640, 480);
    DrawChip(field, 320, 240, 50, angle);
    return FieldSource(field);
}

// The editor on the component of one upright body frame over the chip drawn at angle (its frame
// covering the chip whichever way it lies), plus a second window, captured from the source.
inline void OpenEditorOnChip(StandardRegModel &model, TFramePanel &view, IRegCaptureSource &source, int angle)
{
    const bool upright = angle == 90 || angle == 270;
    RegComponent comp;
    comp.yjid = 5;
    comp.compTypeId = QStringLiteral("ChipC");
    comp.compName = QStringLiteral("C5");
    comp.loc = QStringLiteral("C5");
    comp.mmvsp1 = 50;
    const int sizes[2][2] = {{upright ? 30 : 90, upright ? 90 : 30}, {10, 10}};
    for (int i = 0; i < 2; ++i) {
        TFrameModel &f = *TFrameModel::Create(view);
        f.CompId = 5;
        f.YJIDD = i + 1;
        f.IsBody = i == 0;
        f.InspectKind = i == 0 ? QStringLiteral("BODY") : QStringLiteral("OTHER");
        f.WriteWidth1(sizes[i][0]);
        f.WriteHeight1(sizes[i][1]);
        f.WriteFx(0);
        FieldFrames::UpdateFrameBounds(f);
        f.Left = 320 - f.Width / 2;
        f.Top = 240 - f.Height / 2;
        f.WriteFocusMode(2);
        RegWindow w;
        w.yjidd = i + 1;
        w.loc = QStringLiteral("Item00%1").arg(i + 1);
        w.inspectKind = f.InspectKind;
        w.isBody = i == 0 ? QStringLiteral("Y") : QStringLiteral("N");
        w.width1 = sizes[i][0];
        w.height1 = sizes[i][1];
        comp.windows.push_back(w);
    }
    RegSettings settings;
    settings.pixelsPerMm = 50;
    model.BuildStandardFromComponent(comp, settings);
    model.RegPixelsPerMm = 50;
    ASSERT_EQ(model.CaptureComponentPicture(view, source), CaptureResult::Captured);
}

// Working windows by name: centre of the frame, its angle and sizes, and its row's values.
struct Placed
{
    int idd = 0;
    double cx = 0, cy = 0;
    int jd = 0;
    int width1 = 0, height1 = 0;
};
inline std::map<QString, Placed> PlacedWindows(StandardRegModel &model)
{
    std::map<QString, Placed> placed;
    TdsStandardD &d = model.WorkD();
    // Walked without the editor's handlers, which would save the shown window into every row.
    const bool attached = d.AfterScrollEnabled();
    model.AttachScrollHandlers(false);
    struct Reattach
    {
        StandardRegModel &model;
        bool on;
        ~Reattach() { model.AttachScrollHandlers(on); }
    } reattach{model, attached};
    AllRows all(d);
    for (d.First(); !d.Eof(); d.Next()) {
        Placed p;
        int sid = 0, imgId = 0, left = 0, top = 0;
        QString name, link;
        d.GetStandardIdIdd(sid, p.idd);
        d.GetImgPlacement(imgId, left, top, p.jd);
        d.GetNameAndLink(name, link);
        if (TFrameModel *f = model.FrameOf(p.idd)) {
            EXPECT_EQ(f->Left, left) << name.toStdString();
            EXPECT_EQ(f->Top, top) << name.toStdString();
            p.cx = f->Left + f->Width / 2.0;
            p.cy = f->Top + f->Height / 2.0;
            p.width1 = f->width1();
            p.height1 = f->height1();
        }
        placed[name] = p;
    }
    return placed;
}

// Every window of the chip lies within one pixel of its part in the standard picture, turned by
// angle.
inline void ExpectWindowsOnChip(StandardRegModel &model, int angle)
{
    const std::map<QString, Placed> placed = PlacedWindows(model);
    ASSERT_EQ(placed.size(), ChipWindows().size());
    for (const LibWindow &w : ChipWindows()) {
        SCOPED_TRACE(w.name);
        const auto it = placed.find(QString::fromLatin1(w.name));
        ASSERT_NE(it, placed.end());
        double x = 0, y = 0;
        PartCentre(model.StandardPicture(), w.part, x, y);
        EXPECT_NEAR(it->second.cx, x, 1.0);
        EXPECT_NEAR(it->second.cy, y, 1.0);
        EXPECT_EQ(it->second.jd, angle);
    }
}

} // namespace takeover
