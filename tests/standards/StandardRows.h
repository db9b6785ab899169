#pragma once
// Rows of a program built in code for the standards windows' tests: a standard with its picture and
// one registered window, and a component with one body window.

#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "vision/Bitmap24.h"

#include <gtest/gtest.h>

namespace standardrows {

// The component types "RES" (prefix R) and "CAP" (prefix C), after "0000" for all types when withAll.
inline void MakeTypes(TdsCompType &types, bool withAll)
{
    types.CreateTable();
    const char *const rows[][3] = {{"0000", "All", ""}, {"RES", "Resistor", "R"}, {"CAP", "Capacitor", "C"}};
    for (int i = withAll ? 0 : 1; i < 3; ++i) {
        types.Append();
        types.SetRow(QString::fromLatin1(rows[i][0]), QString::fromLatin1(rows[i][1]), QStringLiteral("0000"),
                     QString::fromLatin1(rows[i][2]), withAll ? i : i - 1);
        types.Post();
    }
}

// Appends an image row of imgId with a picture cache slot; the highest ImgID takes it into account.
inline void AppendImage(TdsStandardImg &img, int imgId)
{
    const int highest = std::max(img.MaxImgID, imgId);
    img.MaxImgID = imgId - 1;
    img.AppendNewImage();
    img.MaxImgID = highest;
}

struct WindowPlace
{
    int left = 0, top = 0;
    bool isBody = true;
};

// Standard id (item "I<id>") with a "Body" window of 20 x 10 at place, its image row id x 10.
inline void AddStandard(int id, const QString &type, const QString &name, const Bitmap24 &picture,
                        WindowPlace place = {})
{
    TdsStandardM &m = *gdsStandardM;
    m.MaxStandardID = std::max(m.MaxStandardID, id);
    m.AppendRow();
    m.SetStandardID(id);
    m.SetTypeNameItem(type, name, QStringLiteral("I%1").arg(id));
    m.SetWidthHeight(picture.Width(), picture.Height());
    m.SetMmvsp1(50);
    m.SetImage(picture);
    ASSERT_TRUE(m.Post());
    ASSERT_TRUE(m.Locate(QStringLiteral("StandardID"), id));
    const int imgId = id * 10;
    TdsStandardD &d = *gdsStandardD;
    d.Append();
    d.SetStandardIdIdd(id, 1);
    d.SetImgPlacement(imgId, place.left, place.top, 0);
    d.SetNameAndLink(QStringLiteral("Body"), QStringLiteral("Register"));
    d.SetDeriveFlag(false);
    d.SetGP(0);
    ASSERT_TRUE(d.Post());
    TdsStandardImg &img = *gdsStandardImg;
    AppendImage(img, imgId);
    img.SetImgIdStandardId(imgId, id);
    img.SetWidth1Height1(20, 10);
    img.SetImgInfo(QStringLiteral("Body"), place.isBody ? QStringLiteral("Y") : QStringLiteral("N"),
                   QStringLiteral("BODY"), QStringLiteral("N"), QStringLiteral("Y"));
    img.SetGP(0);
    ASSERT_TRUE(img.Post());
}

// Window idd of standard standardId using imgId, named "W<idd>"; with ownImage also its image row
// (12 x 8, not a body window) of kind.
inline void AddWindow(int standardId, int idd, int imgId, const QString &link, bool derived, int gp,
                      bool ownImage, const QString &kind)
{
    TdsStandardD &d = *gdsStandardD;
    d.Append();
    d.SetStandardIdIdd(standardId, idd);
    d.SetImgPlacement(imgId, 5, 5, 0);
    d.SetNameAndLink(QStringLiteral("W%1").arg(idd), link);
    d.SetDeriveFlag(derived);
    d.SetGP(gp);
    ASSERT_TRUE(d.Post());
    if (!ownImage)
        return;
    TdsStandardImg &img = *gdsStandardImg;
    AppendImage(img, imgId);
    img.SetImgIdStandardId(imgId, standardId);
    img.SetWidth1Height1(12, 8);
    img.SetImgInfo(QStringLiteral("W%1").arg(idd), QStringLiteral("N"), kind, QStringLiteral("N"),
                   QStringLiteral("Y"));
    img.SetGP(gp);
    ASSERT_TRUE(img.Post());
}

// Component yjid on side "T" at (x, y) with standardId, and its body window (YJIDD = yjid) at
// (x + windowDx, y + windowDy) with image id windowImgId.
inline void AddComp(TSideDataManage &doc, int yjid, double x, double y, int standardId, int windowImgId = 0,
                    double windowDx = 0, double windowDy = 0)
{
    TdsNcCompM &comps = *doc.NcCompM;
    comps.Append();
    comps.SetYJID(yjid);
    comps.SetSizeAngleName(20, 10, 0, QStringLiteral("C%1").arg(yjid), QStringLiteral("L%1").arg(yjid));
    comps.SetXmmYmm(x, y);
    comps.SetSideName(QStringLiteral("T"));
    comps.SetStandardID(standardId);
    ASSERT_TRUE(comps.Post());
    TdsNcCompD &windows = *doc.NcCompD;
    windows.Append();
    windows.SetYjidYjidd(yjid, yjid);
    windows.SetSizeAngle(20, 10, 0);
    windows.SetXmmYmm(x + windowDx, y + windowDy);
    windows.SetWindowInfo(QStringLiteral("N"), QStringLiteral("BODY"), QStringLiteral("Y"),
                          QStringLiteral("Y"), QStringLiteral("old"), windowImgId);
    ASSERT_TRUE(windows.Post());
}

// Writes the fields given into the image row of imgId.
inline void SetImageFields(int imgId, std::initializer_list<std::pair<const char *, QVariant>> fields)
{
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", imgId));
    gdsStandardImg->Edit();
    for (const auto &[name, value] : fields)
        gdsStandardImg->SetFieldValue(QLatin1String(name), value);
    ASSERT_TRUE(gdsStandardImg->Post());
}

// A field of the image row of imgId; invalid when there is none.
inline QVariant ImageField(int imgId, const char *name)
{
    AllRows all(*gdsStandardImg);
    return gdsStandardImg->Locate("ImgID", imgId) ? gdsStandardImg->GetFieldValue(QLatin1String(name))
                                                  : QVariant();
}

} // namespace standardrows
