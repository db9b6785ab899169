#pragma once
// Small standard image tables built in code for the dispatcher tests and the dispatch benchmark:
// textured pictures, rows with the values a registration writes, and a synthetic field picture with
// components placed on a grid.

#include "foundation/store/dsStandardImg.h"
#include "vision/Bitmap24.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/LearnedImage.h"
#include "vision/WindowCutting.h"
#include "vision/dispatch/DctTest.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace dispatch_fixtures {

// A picture with a pattern of its own per seed, so a search finds one place only.
inline Bitmap24 Textured(int seed, int width, int height)
{
    Bitmap24 picture(width, height);
    std::mt19937 random(static_cast<uint32_t>(seed) * 2654435761u + 17u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            // Blocks of 5 x 5 pixels with unrelated grey levels: no period a search could slip by.
            const uint32_t block = (static_cast<uint32_t>(x / 5) * 73856093u) ^
                                   (static_cast<uint32_t>(y / 5) * 19349663u) ^
                                   (static_cast<uint32_t>(seed) * 83492791u);
            const int base = 40 + static_cast<int>((block * 2654435761u >> 16) % 170);
            p[0] = static_cast<uint8_t>(base + static_cast<int>(random() % 40));
            p[1] = static_cast<uint8_t>(base + static_cast<int>(random() % 40));
            p[2] = static_cast<uint8_t>(base + static_cast<int>(random() % 40));
        }
    return picture;
}

struct StdRow
{
    QString kind = QStringLiteral("BODY");
    int standardId = 1;
    int gp = 0;
    double ps = 0;
    bool needInspect = true;
    Bitmap24 picture;
    Bitmap24 extra;
    int studyQty = 5;
    double dp = 1; // with DDP 0, DPXS 1 and 5 samples a body limit of 11
    double ddp = 0;
    double dpxs = 1;
    int shortFx = 0;
    int shortFz = 0;
    double tyFz = 0;
    double dx = 0.5;
    double dy = 0.5;
    int icInspectLength = 0;
    bool jx = false;
    bool jdyz = false;
    double rectArea = 0;
    double bgjz = 0;
    int snid = 0;
    QString ngType = QStringLiteral("Missing");
    int learnSamples = 3; // noisy copies taught into a learned picture after the first
    Bitmap24 packed;      // a learned picture taught elsewhere, in place of the noisy copies
};

// The picture with every byte moved by up to +-amplitude.
inline Bitmap24 Noisy(const Bitmap24 &picture, int seed, int amplitude)
{
    Bitmap24 out = picture;
    std::mt19937 random(static_cast<uint32_t>(seed) * 7919u + 3u);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < 3 * out.Width(); ++x) {
            const int v = out.Row(y)[x] + static_cast<int>(random() % (2 * amplitude + 1)) - amplitude;
            out.Row(y)[x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    return out;
}

inline void OpenTable(TdsStandardImg &table)
{
    table.SetTableName(QStringLiteral("StandardImg"));
    table.CreateTable();
}

// Appends the row as a registration does; returns its ImgID.
inline int AddRow(TdsStandardImg &table, const StdRow &row)
{
    table.AppendNewImage();
    const int id = table.MaxImgID;
    table.SetImgIdStandardId(id, row.standardId);
    table.SetGP(row.gp);
    table.SetPS(row.ps);
    table.SetImgInfo(QStringLiteral("W%1").arg(id), QStringLiteral("N"), row.kind, QStringLiteral("N"),
                     row.needInspect ? QStringLiteral("Y") : QStringLiteral("N"));
    table.SetStudyQtyNgType(row.studyQty, row.ngType);
    table.SetDpDdpDpxs(row.dp, row.ddp, row.dpxs);
    // The colour statistics a registration stores with the picture.
    double mr = 0, dr = 0, mg = 0, dg = 0, mb = 0, db = 0;
    ChannelMeanStdDev(row.picture, mr, dr, mg, dg, mb, db);
    table.SetColorParams(0, 0, 0, 100, 0, mr, dr, mg, dg, mb, db);
    table.SetPjhd(0);
    table.SetTyFzShortFxFz(row.tyFz, row.shortFx, row.shortFz);
    table.SetDxDyJd(row.dx, row.dy, 0);
    table.SetIcInspectParams(row.icInspectLength, row.jx ? QStringLiteral("Y") : QStringLiteral("N"),
                             row.jdyz ? QStringLiteral("Y") : QStringLiteral("N"));
    table.SetDwkRect(QStringLiteral("N"), 0, 0, 0, 0);
    table.SetMeanVariance(row.bgjz, 0, 0, 0);
    table.SetRectArea(row.rectArea);
    table.SetSNID(row.snid);
    if (!row.picture.IsEmpty()) {
        if (IsLearnedKind(row.kind) && !row.packed.IsEmpty()) {
            table.SetCachedImage(row.packed, row.kind);
        } else if (IsLearnedKind(row.kind)) {
            Bitmap24 packed;
            ExpandBitmap4x(row.picture, packed);
            int count = 1;
            double x = 1, y = 0, score = 0;
            for (int k = 1; k <= row.learnSamples; ++k)
                AddLearnSample(packed, Noisy(row.picture, k, 6), count, x, y, score);
            table.SetCachedImage(packed, row.kind);
        } else {
            table.SetCachedImage(row.picture, row.kind);
            if (!row.extra.IsEmpty())
                table.SetCachedEzImage(row.extra);
        }
    }
    table.Post();
    return id;
}

// A field picture with one textured component per grid cell on a darker textured board.
struct SyntheticField
{
    Bitmap24 field;
    struct Component
    {
        int centreX = 0, centreY = 0;
        int imgId = 0;          // the first standard of its group
        bool defective = false; // drawn as another part than its standards
    };
    std::vector<Component> components;
};

inline constexpr int kComponentWidth = 60;
inline constexpr int kComponentHeight = 40;

// count components in a 15-column grid; every seventh is drawn wrong. Each gets a group of two
// standards (GP = its number): its own picture and a slightly brighter copy.
inline SyntheticField MakeField(TdsStandardImg &table, int width, int height, int count)
{
    SyntheticField s;
    s.field = Textured(99991, width, height);
    const int columns = 15;
    const int rows = (count + columns - 1) / columns;
    const int stepX = width / columns, stepY = height / std::max(rows, 1);
    for (int i = 0; i < count; ++i) {
        SyntheticField::Component c;
        c.centreX = stepX / 2 + (i % columns) * stepX;
        c.centreY = stepY / 2 + (i / columns) * stepY;
        c.defective = i % 7 == 3;
        const Bitmap24 part = Textured(1000 + i, kComponentWidth, kComponentHeight);
        const Bitmap24 drawn = c.defective ? Textured(5000 + i, kComponentWidth, kComponentHeight) : part;
        CopyPicture24(drawn, s.field, c.centreX - kComponentWidth / 2, c.centreY - kComponentHeight / 2);
        // Standards are stored prepared as windows are before they are compared: smoothed 3 x 3.
        Bitmap24 standard;
        GaussianSmooth3x3(part, standard, true);
        StdRow row;
        row.standardId = i + 1;
        row.gp = i + 1;
        row.picture = standard;
        row.ps = 1;
        row.dpxs = 3;
        c.imgId = AddRow(table, row);
        Bitmap24 brighter = standard;
        brighter.View() += cv::Scalar::all(12);
        row.picture = brighter;
        row.ps = 2;
        AddRow(table, row);
        s.components.push_back(c);
    }
    return s;
}

struct WindowVerdict
{
    bool pass = false;
    QString text;
    int best = -1;
    int tried = 0;
    double checkScore = 0;
    double foundX = 0, foundY = 0;

    bool operator==(const WindowVerdict &) const = default;
};

inline constexpr double kFieldPixelsPerMm = 20;

// Inspects every component of the field as the vision threads do: each thread has its own
// dispatcher and its own copy of the standard rows, and all read the program table's caches.
inline std::vector<WindowVerdict> InspectField(TdsStandardImg &program, const SyntheticField &s, int threads)
{
    std::vector<WindowVerdict> verdicts(s.components.size());
    std::vector<std::unique_ptr<TdsStandardImg>> copies;
    for (int t = 0; t < threads; ++t) {
        auto copy = std::make_unique<TdsStandardImg>();
        copy->SetTableName(QStringLiteral("StandardImgCopy"));
        copy->CreateTable();
        copy->CopyFrom(program, false);
        copies.push_back(std::move(copy));
    }
    DctContext context;
    context.inspection.pixelsPerMm = kFieldPixelsPerMm;
    context.imageCache = &program;
    auto work = [&](int t) {
        TDctTest dct(t, context);
        TdsStandardImg &rows = *copies[static_cast<size_t>(t)];
        for (size_t i = static_cast<size_t>(t); i < s.components.size(); i += static_cast<size_t>(threads)) {
            const SyntheticField::Component &c = s.components[i];
            WindowVerdict &v = verdicts[i];
            if (!dct.LoadStandardImages(rows, c.imgId, kFieldPixelsPerMm))
                continue;
            int w = 0, h = 0;
            double dx = 0, dy = 0;
            dct.GetSearchExtent(w, h, dx, dy);
            Bitmap24 window;
            CutComponentWindow(s.field, window, 0, w, h, c.centreX, c.centreY, dx, dy, kFieldPixelsPerMm,
                               kFieldPixelsPerMm, kFieldPixelsPerMm);
            tStdImgData rec;
            int angle = 0;
            Bitmap24 best;
            dct.InspectWindow(angle, window, false, QString(), v.pass, rec, v.tried, best);
            v.text = rec.NGType;
            v.best = dct.Best();
            v.checkScore = rec.CheckScore;
            v.foundX = rec.FoundX;
            v.foundY = rec.FoundY;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work, t);
    for (std::thread &thread : pool)
        thread.join();
    return verdicts;
}

} // namespace dispatch_fixtures
