/*
 * Runs the StandardHelpers functions on small tables built in code and checks the rows, numbers
 * and window requests they leave behind. A test typically fills a Program with standards and
 * components, passes its tables as the bundles from Standards() and Comps(), and hands over a
 * FakeHost whose recorded calls show what was asked of the windows and in which order. The tables
 * are linked and have a current row, so reading a result means locating the master row first, and
 * counting all rows means lifting filters and links first. Resolution, camera size and the field
 * view links are globals, which the tests set and put back so that one test does not leak into the
 * next.
 */
#include "foundation/StandardHelpers.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNameMaxID.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/devices/MachineState.h"
#include "platform/dataset/DataSource.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// Sets the global resolution for one scope and puts the old value back on leaving it, also when a
// failed ASSERT returns early from the test. Expected positions depend on it: at 50 pixels per mm,
// 40 pixels are 0.8 mm.
class ScopedPixelsPerMm
{
public:
    explicit ScopedPixelsPerMm(double value) : m_old(gPixelsPerMm) { gPixelsPerMm = value; }
    ~ScopedPixelsPerMm() { gPixelsPerMm = m_old; }

private:
    double m_old;
};

// Records what the helpers ask of the windows above them.
class FakeHost : public IStandardHelperHost
{
public:
    bool testRunning = false;
    // Stays an invalid QSize unless a test sets it; the code window test is the one that gives it
    // a real camera field.
    QSize field;
    std::vector<int> selected;
    // Requests in the order they arrive. Tests compare the whole list, so an extra, missing or
    // reordered request fails them. The three queries (test running, selection, field size) leave
    // no entry.
    std::vector<QString> calls;
    std::vector<int> focused;

    bool TestRunning() const override { return testRunning; }
    void FreeFrames() override { calls.push_back(QStringLiteral("FreeFrames")); }
    void ShowCompFramesInView(bool ask) override
    {
        // The two texts differ by the argument, so an expected "ShowFrames" also proves that the
        // frames were shown without asking.
        calls.push_back(ask ? QStringLiteral("ShowFrames(ask)") : QStringLiteral("ShowFrames"));
    }
    std::vector<int> SelectedBodyCompIds() const override { return selected; }
    void FocusFramesOfComps(const std::vector<int> &ids) override
    {
        // Keeps the ids apart from the call text, so a test can check both who was focused and
        // when.
        focused = ids;
        calls.push_back(QStringLiteral("Focus"));
    }
    void DisableFovTools() override { calls.push_back(QStringLiteral("DisableFovTools")); }
    void EnableFovTools() override { calls.push_back(QStringLiteral("EnableFovTools")); }
    QSize GetMaxFrameSize() const override { return field; }
    void SetNcFollow(bool on) override
    {
        calls.push_back(on ? QStringLiteral("Follow") : QStringLiteral("NoFollow"));
    }
    void SetNcDataLinksActive(bool on) override
    {
        calls.push_back(on ? QStringLiteral("NcLinks") : QStringLiteral("NoNcLinks"));
    }
    void SetStandardLinksActive(bool on) override
    {
        calls.push_back(on ? QStringLiteral("StdLinks") : QStringLiteral("NoStdLinks"));
    }
    void DrawMiniature() override { calls.push_back(QStringLiteral("DrawMiniature")); }
};

// One registered window with its image, filled by position in the tests: window number, image id,
// left, top, angle, width, height, kind, then derived flag, body flag and name. Left and top are
// pixels from the picture's upper left corner. Width and height belong to the unturned image, so
// at 90 degrees a 10 x 20 window covers 20 x 10 pixels of the picture. Reordering the fields would
// silently change the meaning of the initialisers.
struct StdWindow
{
    int idd;
    int imgId;
    int left, top, jd;
    int width1, height1;
    const char *kind;
    bool derived = false;
    const char *isBody = "N";
    const char *name = "W";
};

// A program's standard and component tables built in code; the windows are detail of the
// components as in an open program.
class Program
{
public:
    TdsStandardM standardM;
    TdsStandardD standardD;
    TdsStandardImg standardImg;
    TdsNcCompM compM;
    TdsNcCompD compD;
    TdsJtData jt;
    TDataSource compSource;

    Program()
    {
        EXPECT_TRUE(standardM.CreateTable());
        EXPECT_TRUE(standardD.CreateTable());
        EXPECT_TRUE(standardImg.CreateTable());
        EXPECT_TRUE(compM.CreateTable());
        EXPECT_TRUE(compD.CreateTable());
        EXPECT_TRUE(jt.CreateTable());
        // From here compD shows just the windows of compM's current component. WindowsOf relies on
        // it, and tests that count the windows of all components must detach the master first.
        compM.BindDataSource(&compSource);
        compM.SetIndexFieldNames(QStringLiteral("YJID"));
        compD.SetIndexFieldNames(QStringLiteral("YJID;YJIDD"));
        compD.SetMaster(&compSource, QStringLiteral("YJID"));
    }

    // The bundle holds pointers to this object's tables, so the Program has to outlive any use of
    // it.
    StandardTables Standards() { return {&standardM, &standardD, &standardImg}; }
    // The document's highest window number.
    int maxYjidd = 0;
    // The two lambdas let the helpers read and raise maxYjidd in this object. They capture this,
    // so the Program must stay alive and in place while the bundle is used.
    CompTables Comps()
    {
        return {&compM, &compD, &jt, [this] { return maxYjidd; }, [this](int yjidd) { maxYjidd = yjidd; }};
    }

    // Width and height are pixels at the given ppm. Type "RES" and item "10K" are the same for all
    // standards, and the geometry test looks for them in the linked component.
    void AddStandard(int id, int width, int height, double ppm, const char *name = "R0402-001")
    {
        standardM.Append();
        standardM.SetStandardID(id);
        standardM.SetTypeNameItem(QStringLiteral("RES"), QString::fromLatin1(name), QStringLiteral("10K"));
        standardM.SetWidthHeight(width, height);
        standardM.SetMmvsp1(ppm);
        EXPECT_TRUE(standardM.Post());
    }
    // Posts two rows that belong together, the window in standardD and its image in standardImg,
    // joined by the image id. The group starts at 0 in both, so a group given later by a helper
    // shows up.
    void AddStdWindow(int standardId, const StdWindow &w)
    {
        standardD.Append();
        standardD.SetStandardIdIdd(standardId, w.idd);
        standardD.SetImgPlacement(w.imgId, w.left, w.top, w.jd);
        standardD.SetNameAndLink(QString::fromLatin1(w.name), QStringLiteral("Register"));
        standardD.SetDeriveFlag(w.derived);
        standardD.SetGP(0);
        EXPECT_TRUE(standardD.Post());
        standardImg.Append();
        standardImg.SetImgIdStandardId(w.imgId, standardId);
        standardImg.SetWidth1Height1(w.width1, w.height1);
        standardImg.SetImgInfo(QString::fromLatin1(w.name), QString::fromLatin1(w.isBody),
                               QString::fromLatin1(w.kind), QStringLiteral("N"), QStringLiteral("Y"));
        standardImg.SetFieldValue(QStringLiteral("JX"), QStringLiteral("Y"));
        standardImg.SetGP(0);
        EXPECT_TRUE(standardImg.Post());
        // The highest image id is kept by hand here, because the rows are appended directly. With
        // images 11 and 12 posted it stands at 12, and the derived image test then expects 13.
        standardImg.MaxImgID = std::max(standardImg.MaxImgID, w.imgId);
    }
    // Adds a component with two windows, numbered firstWindowId and firstWindowId + 1, so callers
    // leave a gap of at least two between components. Both windows are of kind BODY, but just the
    // first carries the body flag, and with withBody false neither does.
    void AddComp(int yjid, double x, double y, int bodyJd, int firstWindowId, const char *side = "T",
                 bool withBody = true, int standardId = 0)
    {
        compM.Append();
        compM.SetYJID(yjid);
        compM.SetSizeAngleName(10, 10, bodyJd, QStringLiteral("R%1").arg(yjid),
                               QStringLiteral("L%1").arg(yjid));
        compM.SetXmmYmm(x, y);
        compM.SetSideName(QString::fromLatin1(side));
        // The flags start at "Y" and Jg at true, the opposite of what linking leaves behind, so a
        // link that forgot to clear them would be noticed.
        compM.SetStudyPauseMask(QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"));
        compM.SetJg(true);
        compM.SetStandardID(standardId);
        // An arbitrary size that linking must leave alone; the geometry test reads 7 and 8 back.
        compM.SetPadSize(7, 8);
        EXPECT_TRUE(compM.Post());
        for (int i = 0; i < 2; ++i) {
            compD.Append();
            compD.SetYjidYjidd(yjid, firstWindowId + i);
            compD.SetSizeAngle(10, 10, bodyJd);
            compD.SetWindowInfo(QStringLiteral("N"), QStringLiteral("BODY"), QStringLiteral("Y"),
                                withBody && i == 0 ? QStringLiteral("Y") : QStringLiteral("N"),
                                QStringLiteral("old"), 0);
            EXPECT_TRUE(compD.Post());
        }
    }

    struct Window
    {
        int yjidd;
        double x, y;
        int w, h, jd;
        QString kind, loc, isBody;
        int imgId, standardIdd;
    };
    // Copies the component's windows in index order, which is by window number. It moves the
    // current row of both compM and compD, so callers locate again before reading compM. An
    // unknown component gives an empty list too, so emptiness alone does not prove that the
    // component exists.
    std::vector<Window> WindowsOf(int yjid)
    {
        std::vector<Window> out;
        if (!compM.Locate(QStringLiteral("YJID"), yjid))
            return out;
        for (compD.First(); !compD.Eof(); compD.Next()) {
            Window w;
            int id = 0;
            compD.GetYjidYjidd(id, w.yjidd);
            compD.GetXmmYmm(w.x, w.y);
            compD.GetSizeAngle(w.w, w.h, w.jd);
            QString jx, need;
            compD.GetWindowInfo(jx, w.kind, need, w.isBody, w.loc, w.imgId);
            compD.GetStandardIDD(w.standardIdd);
            out.push_back(w);
        }
        return out;
    }
};

// Differs from pi by about 2e-13, which is far below the 1e-9 tolerance of the position checks.
const double kPi = 3.14159265359;

// (dx, dy) turned by a degrees counter-clockwise.
void Turn(double a, double dx, double dy, double &x, double &y)
{
    const double r = a * kPi / 180;
    // With y pointing up, (0.8, 0) turned by 90 degrees becomes (0, 0.8).
    x = std::cos(r) * dx - std::sin(r) * dy;
    y = std::sin(r) * dx + std::cos(r) * dy;
}

} // namespace

// The chip size code from the length in 0.01 inch (n = round(length / ppm / 0.254) + 100); the
// 12xx code depends on the width; other sizes give the two digits after the first of n.
TEST(NewStandardName, ChipCodeTable)
{
    // Worked at 50 pixels per mm: length 50 is 1 mm, 1 / 0.254 = 3.94 rounds to 4, n is 104 and
    // the code is "0402". Length 13 gives n = 101 and "01005". At length 127, n is 110 and the
    // width decides: 102 (8 units) gives "1206", 114 (9 units) gives "1210". Length 330 gives n =
    // 126, which has no chip code, so "26" remains; length 1270 gives n = 200 and therefore "00".
    const struct
    {
        int length, width;
        const char *code;
    } cases[] = {
        {13, 0, "01005"}, {25, 0, "0201"},  {38, 0, "0402"},  {50, 25, "0402"},   {64, 0, "0603"},
        {76, 0, "0603"},  {89, 0, "0805"},  {102, 0, "0805"}, {127, 102, "1206"}, {127, 114, "1210"},
        {140, 0, "1206"}, {165, 0, "1812"}, {229, 0, "1812"}, {242, 0, "2225"},   {318, 0, "2225"},
        {330, 0, "26"},   {0, 0, "00"},     {381, 0, "30"},   {1270, 0, "00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " x " << c.width);
        EXPECT_EQ(StandardHelpers::ChipSizeCode(c.length, c.width, 50), QString::fromLatin1(c.code));
    }
}

// Standard names count up per base: R and C carry the chip code, other prefixes stay as they are;
// pixels per mm not above 0 mean the machine's resolution. Component names count up per prefix.
TEST(NewStandardName, CountersPerBase)
{
    ScopedPixelsPerMm ppm(50);
    // The counters are built from sources without rows, so each base starts at 001.
    TDataSetRW standards;
    TdsCompType types;
    TdsNcCompM comps;
    ASSERT_TRUE(types.CreateTable());
    ASSERT_TRUE(comps.CreateTable());
    TdsNameMaxID counters;
    counters.Build(standards, types, comps);

    // The rows share one set of counters, so their order matters: the second R0402 gets 002
    // because the first took 001. A ppm of 0 falls back to 50, so length 50 is again 1 mm and
    // "0402"; length 100 at 100 ppm is also 1 mm. Both Q rows share one base although their sizes
    // differ.
    const struct
    {
        const char *prefix;
        int length, width;
        double ppm;
        const char *name;
    } cases[] = {
        {"R", 50, 25, 50, "R0402-001"}, {"R", 50, 25, 0, "R0402-002"}, {"C", 100, 50, 100, "C0402-001"},
        {"C", 76, 40, -1, "C0603-001"}, {"Q", 500, 500, 50, "Q-001"},  {"Q", 10, 10, 50, "Q-002"},
        {"IC", 1, 1, 50, "IC-001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StandardHelpers::NewStandardName(counters, QString::fromLatin1(c.prefix), c.length, c.width,
                                                   c.ppm),
                  QString::fromLatin1(c.name));
    }
    // Component names have four digits and no dash. R starts at 0001 although R standards were
    // already counted above, so the two kinds of names do not share a counter.
    EXPECT_EQ(StandardHelpers::NewCompName(counters, QStringLiteral("R")), QStringLiteral("R0001"));
    EXPECT_EQ(StandardHelpers::NewCompName(counters, QStringLiteral("R")), QStringLiteral("R0002"));
    EXPECT_EQ(StandardHelpers::NewCompName(counters, QStringLiteral("IC")), QStringLiteral("IC0001"));
}

// Linking places the standard's registered windows about the component centre, turned with the
// body angle, numbers them after the highest window of the program, takes the standard's type,
// size and resolution, clears the flags and moves the centre to the windows' joint box.
TEST(LinkStandardToComps, GeometryAtSeveralAngles)
{
    ScopedPixelsPerMm ppm(50);
    // 0 leaves the offsets as they are, 90 exchanges the axes, and 37 mixes both, so a wrong
    // turning direction or swapped sine and cosine cannot pass.
    for (const int a : {0, 90, 37}) {
        SCOPED_TRACE(a);
        Program p;
        p.AddStandard(5, 100, 60, 50);
        p.AddStdWindow(5, {1, 11, 0, 0, 0, 100, 60, "BODY", false, "Y", "Body"});
        p.AddStdWindow(5, {2, 12, 80, 20, 0, 20, 20, "SOLDER", false, "N", "PadA"});
        // Turned by 90, this 10 x 20 window covers 20 x 10 pixels from (10, 5), so its centre is
        // (20, 10). The picture centre is (50, 30), which makes the offset 30 pixels left and 20
        // up, or (-0.6, 0.4) mm.
        p.AddStdWindow(5, {3, 13, 10, 5, 90, 10, 20, "OCV", false, "N", "Mark"});
        // Its centre at (120, 30) lies outside the 100 pixel wide picture, 70 pixels or 1.4 mm
        // right of the middle. This is what pulls the joint box, and with it the component centre,
        // off the old position.
        p.AddStdWindow(5, {4, 14, 110, 20, 0, 20, 20, "SOLDER", false, "N", "PadB"});
        // Derived windows are not placed on components, so four windows are expected from five.
        p.AddStdWindow(5, {5, 15, 0, 0, 0, 30, 30, "BODY", true, "Y", "Derived"});
        p.AddComp(1, 10, 20, a, 1);
        // Not in the list of ids to link. Its windows 50 and 51 set the highest number in use, so
        // the new windows start at 52 and not at 3.
        p.AddComp(2, 40, 40, 0, 50);
        FakeHost host;
        // Id 99 has no component and must be passed over without disturbing component 1.
        StandardHelpers::LinkStandardToComps(p.Standards(), p.Comps(), {1, 99}, 5, host);

        const auto windows = p.WindowsOf(1);
        // Has to be an ASSERT: the loop below indexes four windows and would read past the end of
        // a shorter list.
        ASSERT_EQ(windows.size(), 4u);
        // Offsets from the picture centre in mm, y up; the OCV window at 90 swaps its sizes.
        const struct
        {
            double dx, dy;
            int w, h, jd;
            const char *kind, *loc;
            int imgId, idd;
        } expected[] = {
            {0, 0, 100, 60, 0, "BODY", "Body", 11, 1},
            {0.8, 0, 20, 20, 0, "SOLDER", "PadA", 12, 2},
            {-0.6, 0.4, 10, 20, 90, "OCV", "Mark", 13, 3},
            {1.4, 0, 20, 20, 0, "SOLDER", "PadB", 14, 4},
        };
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(expected[i].loc);
            double x = 0, y = 0;
            Turn(a, expected[i].dx, expected[i].dy, x, y);
            EXPECT_NEAR(windows[i].x, 10 + x, 1e-9);
            EXPECT_NEAR(windows[i].y, 20 + y, 1e-9);
            EXPECT_EQ(windows[i].w, expected[i].w);
            EXPECT_EQ(windows[i].h, expected[i].h);
            // The window's own angle adds to the body angle: the OCV window at 90 on a component
            // at 37 ends at 127.
            EXPECT_EQ(windows[i].jd, (expected[i].jd + a) % 360);
            EXPECT_EQ(windows[i].kind, QString::fromLatin1(expected[i].kind));
            EXPECT_EQ(windows[i].loc, QString::fromLatin1(expected[i].loc));
            EXPECT_EQ(windows[i].imgId, expected[i].imgId);
            EXPECT_EQ(windows[i].standardIdd, expected[i].idd);
            EXPECT_EQ(windows[i].yjidd, 52 + static_cast<int>(i));
        }

        // The joint box reaches from -1 to 1.6 mm along the component's x axis: centre 0.3 mm off.
        ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), 1));
        double cx = 0, cy = 0, ox = 0, oy = 0;
        p.compM.GetXmmYmm(cx, cy);
        Turn(a, 0.3, 0, ox, oy);
        EXPECT_NEAR(cx, 10 + ox, 1e-9);
        EXPECT_NEAR(cy, 20 + oy, 1e-9);
        // Starts at -1, which is none of the tested angles, so an angle that was not read cannot
        // pass as 0.
        int w = 0, h = 0, jd = -1, standardId = 0;
        QString name, loc, type, item, study, pause, mask;
        p.compM.GetSizeAngleName(w, h, jd, name, loc);
        p.compM.GetStandardID(standardId);
        p.compM.GetCompTypeID(type);
        p.compM.GetItem(item);
        p.compM.GetStudyPauseMask(study, pause, mask);
        EXPECT_EQ(w, 100);
        EXPECT_EQ(h, 60);
        EXPECT_EQ(jd, a);
        // Name and location stay the component's own; size, type, item and standard id come from
        // the standard.
        EXPECT_EQ(name, QStringLiteral("R1"));
        EXPECT_EQ(loc, QStringLiteral("L1"));
        EXPECT_EQ(standardId, 5);
        EXPECT_EQ(type, QStringLiteral("RES"));
        EXPECT_EQ(item, QStringLiteral("10K"));
        EXPECT_EQ(study + pause + mask, QStringLiteral("NNN"));
        bool jg = true;
        p.compM.GetJg(jg);
        EXPECT_FALSE(jg);
        int padW = 0, padH = 0;
        p.compM.GetPadSize(padW, padH);
        EXPECT_EQ(padW, 7);
        EXPECT_EQ(padH, 8);
        // The other component keeps its windows.
        EXPECT_EQ(p.WindowsOf(2).size(), 2u);
    }
}

// A standard whose windows are all derived leaves the component without windows and with Jg "N";
// a component without a body window is not linked at all.
TEST(LinkStandardToComps, AllDerivedAndNoBody)
{
    // Component 1 has a body window but the standard offers it derived windows alone; component 2
    // lacks the body window. The first is linked and ends up empty, the second keeps everything it
    // had.
    ScopedPixelsPerMm ppm(50);
    Program p;
    p.AddStandard(5, 100, 60, 50);
    p.AddStdWindow(5, {1, 11, 0, 0, 0, 100, 60, "BODY", true, "Y", "Body-1"});
    p.AddStdWindow(5, {2, 12, 80, 20, 0, 20, 20, "SOLDER", true, "N", "Pad-1"});
    p.AddComp(1, 10, 20, 0, 1);
    p.AddComp(2, 30, 20, 0, 3, "T", false);
    FakeHost host;
    StandardHelpers::LinkStandardToComps(p.Standards(), p.Comps(), {1, 2}, 5, host);

    EXPECT_TRUE(p.WindowsOf(1).empty());
    // Needed after the empty list above, because WindowsOf returns the same for a component that
    // is gone.
    ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), 1));
    bool jg = true;
    p.compM.GetJg(jg);
    EXPECT_FALSE(jg);
    int standardId = 0;
    p.compM.GetStandardID(standardId);
    // The link itself took place, although no window came with it.
    EXPECT_EQ(standardId, 5);

    // The old windows are still there, so the check for a body comes before anything is deleted.
    EXPECT_EQ(p.WindowsOf(2).size(), 2u);
    ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), 2));
    p.compM.GetStandardID(standardId);
    EXPECT_EQ(standardId, 0);
}

// New windows are numbered after the document's highest window number, never below a window
// already there, and the number is raised past them.
TEST(LinkStandardToComps, WindowNumbersFollowTheCounter)
{
    ScopedPixelsPerMm ppm(50);
    // The highest window present is 51. A counter of 70 is above it, so the two new windows become
    // 71 and 72. A counter of 10 lags behind, so numbering starts at 52 all the same. With 51 both
    // agree.
    const struct
    {
        int counter, first, after;
    } cases[] = {{70, 71, 72}, {10, 52, 53}, {51, 52, 53}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.counter);
        Program p;
        p.AddStandard(5, 100, 60, 50);
        p.AddStdWindow(5, {1, 11, 0, 0, 0, 100, 60, "BODY", false, "Y", "Body"});
        p.AddStdWindow(5, {2, 12, 80, 20, 0, 20, 20, "SOLDER", false, "N", "Pad"});
        p.AddComp(1, 10, 20, 0, 1);
        p.AddComp(2, 40, 40, 0, 50);
        p.maxYjidd = c.counter;
        FakeHost host;
        StandardHelpers::LinkStandardToComps(p.Standards(), p.Comps(), {1}, 5, host);
        const auto windows = p.WindowsOf(1);
        ASSERT_EQ(windows.size(), 2u);
        EXPECT_EQ(windows[0].yjidd, c.first);
        EXPECT_EQ(windows[1].yjidd, c.first + 1);
        // The counter ends at the last number given out, so the next link continues from there
        // without a clash.
        EXPECT_EQ(p.maxYjidd, c.after);
    }
}

// A code window larger than a camera field with 0.55 mm on each side marks the component Jg "Y".
TEST(LinkStandardToComps, LargeCodeWindowFlagsComponent)
{
    ScopedPixelsPerMm ppm(50);
    // The field of 100 pixels is 2 mm; less 0.55 mm on both sides, 0.9 mm or 45 pixels remain. A
    // width of 45 still fits, so the limit itself is allowed, and 46 (0.92 mm) does not. The OCV
    // window is 4 mm wide and still sets no flag, as the rule looks at code windows.
    const struct
    {
        int width;
        const char *kind;
        bool jg;
    } cases[] = {{45, "CODE", false}, {46, "CODE", true}, {200, "OCV", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width);
        Program p;
        p.AddStandard(5, 300, 60, 50);
        p.AddStdWindow(5, {1, 11, 0, 0, 0, 300, 60, "BODY", false, "Y", "Body"});
        p.AddStdWindow(5, {2, 12, 10, 10, 0, c.width, 20, c.kind, false, "N", "Code"});
        p.AddComp(1, 10, 20, 0, 1);
        FakeHost host;
        host.field = QSize(100, 100); // 2 mm: a window up to 0.9 mm (45 px) fits
        StandardHelpers::LinkStandardToComps(p.Standards(), p.Comps(), {1}, 5, host);
        ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), 1));
        // Starts as the opposite of the expected value, so a read that delivers nothing fails the
        // check.
        bool jg = !c.jg;
        p.compM.GetJg(jg);
        EXPECT_EQ(jg, c.jg);
    }
}

// Relinking moves every user of the old standard to the new one behind the wait text; linking the
// selected frames focuses them again and keeps the NC window from following meanwhile.
TEST(LinkStandardToComps, RelinkAndSelected)
{
    ScopedPixelsPerMm ppm(50);
    ScriptedDialogs dialogs;
    Program p;
    p.AddStandard(5, 100, 60, 50);
    p.AddStandard(6, 100, 60, 50, "R0402-002");
    p.AddStdWindow(6, {1, 11, 0, 0, 0, 100, 60, "BODY", false, "Y", "Body"});
    p.AddComp(1, 10, 20, 0, 1, "T", true, 5);
    // Refers to standard 4, which this program does not hold. It is not a user of standard 5, so
    // relinking must leave the id as it is.
    p.AddComp(2, 30, 20, 0, 3, "T", true, 4);
    // On the other side than component 1, to show that relinking is not limited to one side.
    p.AddComp(3, 50, 20, 0, 5, "B", true, 5);
    FakeHost host;
    StandardHelpers::RelinkCompsOfStandard(p.Standards(), p.Comps(), 5, 6, host);
    const std::map<int, int> expected = {{1, 6}, {2, 4}, {3, 6}};
    for (const auto &[yjid, standard] : expected) {
        ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), yjid));
        int standardId = 0;
        p.compM.GetStandardID(standardId);
        EXPECT_EQ(standardId, standard) << yjid;
    }
    // Guards front() and back() below, which need a list that is not empty.
    ASSERT_GE(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls().front().what, ScriptedDialogs::What::ShowWait);
    EXPECT_EQ(dialogs.Calls().front().text, TheMessageTable().Text(QStringLiteral("S2507")));
    EXPECT_EQ(dialogs.Calls().back().what, ScriptedDialogs::What::HideWait);
    // Two components were relinked, yet the frames are freed and shown once, after all of the
    // linking and not per component.
    EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("FreeFrames"), QStringLiteral("ShowFrames")}));

    // Drops the requests of the relink, so the list below holds those of LinkSelectedComps alone.
    host.calls.clear();
    host.selected = {2};
    StandardHelpers::LinkSelectedComps(p.Standards(), p.Comps(), 6, host);
    ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), 2));
    int standardId = 0;
    p.compM.GetStandardID(standardId);
    EXPECT_EQ(standardId, 6);
    EXPECT_EQ(host.focused, std::vector<int>{2});
    // The order matters: following is switched off before the frames are freed and comes back on
    // last, after the new frames have been focused.
    EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("NoFollow"), QStringLiteral("FreeFrames"),
                                                QStringLiteral("ShowFrames"), QStringLiteral("Focus"),
                                                QStringLiteral("Follow")}));
}

// The derived window takes the source's name with "-1" appended unless it already ends so, a new
// image with the source's parameters, a group, the taught picture and the mean brightness.
TEST(AddLearnedStandardImage, DerivedWindowAndImage)
{
    // The test is on the ending "-1", not on any number after a dash: "Pad-12" ends in "-12" and
    // so becomes "Pad-12-1", while "Body-1" and the bare "-1" stay as they are.
    const struct
    {
        const char *source;
        const char *derived;
        const char *kind;
    } cases[] = {{"Body", "Body-1", "BODY"},
                 {"Body-1", "Body-1", "BODY"},
                 {"Pad-12", "Pad-12-1", "SOLDER"},
                 {"-1", "-1", "OCV"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        Program p;
        p.AddStandard(5, 100, 60, 50);
        p.AddStandard(6, 100, 60, 50);
        // The derived window gets number 4, one above the 3 used here. Number 9 in standard 6 does
        // not count, because windows are numbered within their standard. Image ids run across
        // standards, so image 12 of standard 6 does count and the new image is 13.
        p.AddStdWindow(5, {3, 11, 4, 6, 90, 20, 10, c.kind, false, "Y", c.source});
        p.AddStdWindow(6, {9, 12, 0, 0, 0, 20, 10, "BODY", false, "Y", "Other"});
        ASSERT_TRUE(p.standardImg.Locate(QStringLiteral("ImgID"), 11));
        // Gives the source image values of its own, so that finding them in image 13 shows they
        // were copied and are not defaults.
        p.standardImg.Edit();
        p.standardImg.SetDpDdpDpxs(0.3, 0.4, 1.5);
        p.standardImg.SetFieldValue(QStringLiteral("NA"), 3);
        p.standardImg.Post();

        const Bitmap24 window(20, 10), learn(20, 10);
        int newImgId = 0;
        // An ASSERT, because everything below reads the rows this call is expected to add.
        ASSERT_TRUE(
            StandardHelpers::AddLearnedStandardImage(p.Standards(), 5, 11, newImgId, learn, window, 123.5));
        EXPECT_EQ(newImgId, 13);

        ASSERT_TRUE(p.standardImg.Locate(QStringLiteral("ImgID"), 13));
        int imgId = 0, standardId = 0, gp = 0, studyQty = -1;
        p.standardImg.GetImgIdStandardId(imgId, standardId);
        p.standardImg.GetGP(gp);
        double dp = 0, ddp = 0, dpxs = 0, pjhd = 0;
        p.standardImg.GetDpDdpDpxs(dp, ddp, dpxs);
        p.standardImg.GetPjhd(pjhd);
        QString ngType;
        p.standardImg.GetStudyQtyNgType(studyQty, ngType);
        EXPECT_EQ(standardId, 5);
        // Source and derived window both started in group 0; joining them gives both the first
        // free group, 1.
        EXPECT_EQ(gp, 1);
        EXPECT_DOUBLE_EQ(dp, 0.3);
        EXPECT_DOUBLE_EQ(ddp, 0.4);
        EXPECT_DOUBLE_EQ(dpxs, 1.5);
        EXPECT_DOUBLE_EQ(pjhd, 123.5);
        EXPECT_EQ(p.standardImg.GetFieldValue(QStringLiteral("NA")).toInt(), 3);
        // A BODY image counts as studied once and gets a packed picture 80 pixels wide for a
        // window of 20. SOLDER and OCV images keep a study count of 0 and an empty packed picture,
        // but the 20 pixel work picture is stored for all kinds.
        const bool learned = QString::fromLatin1(c.kind) == QLatin1String("BODY");
        EXPECT_EQ(studyQty, learned ? 1 : 0);
        Bitmap24 packed, work;
        p.standardImg.GetCachedPackedImage(packed);
        p.standardImg.GetCachedImage(work);
        EXPECT_EQ(packed.Width(), learned ? 80 : 0);
        EXPECT_EQ(work.Width(), 20);

        // The source window and image got the same new group.
        ASSERT_TRUE(p.standardImg.Locate(QStringLiteral("ImgID"), 11));
        p.standardImg.GetGP(gp);
        EXPECT_EQ(gp, 1);

        // Looks for standard and window number together, since a window number alone can occur in
        // several standards.
        ASSERT_TRUE(p.standardD.Locate(QStringLiteral("StandardId;StandardIdd"), QVariantList{5, 4}));
        int left = 0, top = 0, jd = 0;
        p.standardD.GetImgPlacement(imgId, left, top, jd);
        QString name, link;
        p.standardD.GetNameAndLink(name, link);
        bool derived = false;
        p.standardD.GetDeriveFlag(derived);
        p.standardD.GetGP(gp);
        // The derived window takes over the placement, angle and link of its source but points at
        // the new image.
        EXPECT_EQ(imgId, 13);
        EXPECT_EQ(left, 4);
        EXPECT_EQ(top, 6);
        EXPECT_EQ(jd, 90);
        EXPECT_EQ(name, QString::fromLatin1(c.derived));
        EXPECT_EQ(link, QStringLiteral("Register"));
        EXPECT_TRUE(derived);
        EXPECT_EQ(gp, 1);
    }
}

// A missing standard window or image adds nothing.
TEST(AddLearnedStandardImage, MissingSourceAddsNothing)
{
    // Image 99 does not exist. Image 11 does, but standards 7 and 6 have no window that uses it,
    // so an existing image is not enough.
    const struct
    {
        int standardId, imgId;
    } cases[] = {{5, 99}, {7, 11}, {6, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.standardId << "/" << c.imgId);
        Program p;
        p.AddStandard(5, 100, 60, 50);
        p.AddStdWindow(5, {3, 11, 4, 6, 0, 20, 10, "BODY", false, "Y", "Body"});
        // A value no image id has here: after a failure the caller's variable must still hold what
        // it held before.
        int newImgId = -5;
        EXPECT_FALSE(StandardHelpers::AddLearnedStandardImage(p.Standards(), c.standardId, c.imgId, newImgId,
                                                              Bitmap24(20, 10), Bitmap24(20, 10), 1));
        EXPECT_EQ(newImgId, -5);
        EXPECT_EQ(p.standardImg.RecordCount(), 1);
        EXPECT_EQ(p.standardD.RecordCount(), 1);
    }
}

// Setting a flag changes only that flag; other names and unknown ids change nothing; the filter
// and the current row come back.
TEST(SetCompFlag, OneFlagFilterAndRowKept)
{
    // The value written is "N" and the flags start as "YYY", so setting Pause gives "YNY". "Mask"
    // exists as a flag but is not a name this function accepts, so it returns false just as it
    // does for the unknown component 9.
    const struct
    {
        int yjid;
        const char *flag;
        bool set;
        const char *expected; // Study, Pause, Mask of component 2
    } cases[] = {{2, "Study", true, "NYY"},
                 {2, "Pause", true, "YNY"},
                 {2, "Mask", false, "YYY"},
                 {9, "Study", false, "YYY"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.yjid << " " << c.flag);
        Program p;
        p.AddComp(1, 0, 0, 0, 1, "T");
        p.AddComp(2, 0, 0, 0, 3, "B");
        p.AddComp(3, 0, 0, 0, 5, "T");
        // Hides component 2, the one to be changed, so the function has to look past the filter
        // and then bring it back.
        ASSERT_TRUE(p.compM.SetFilter(QStringLiteral("SideName='T'")));
        // Puts the current row on component 3, which is neither the first row nor the changed one,
        // so a lost position would be noticed.
        p.compM.Last();
        EXPECT_EQ(
            StandardHelpers::SetCompFlag(p.compM, c.yjid, QString::fromLatin1(c.flag), QStringLiteral("N")),
            c.set);
        EXPECT_EQ(p.compM.GetFilter(), QStringLiteral("SideName='T'"));
        EXPECT_EQ(p.compM.RecordCount(), 2);
        int yjid = 0;
        p.compM.GetYJID(yjid);
        EXPECT_EQ(yjid, 3);
        // Component 2 is on side B and cannot be located until the filter is gone.
        p.compM.SetFilter(QString());
        ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), 2));
        QString study, pause, mask;
        p.compM.GetStudyPauseMask(study, pause, mask);
        EXPECT_EQ(study + pause + mask, QString::fromLatin1(c.expected));
    }
}

// Bound, the windows follow the current standard and the images the current window; unbound,
// every row shows.
TEST(BindStandardTables, LinksAndRelease)
{
    Program p;
    p.AddStandard(5, 100, 60, 50);
    p.AddStandard(6, 100, 60, 50);
    p.AddStdWindow(5, {1, 11, 0, 0, 0, 10, 10, "BODY"});
    p.AddStdWindow(5, {2, 12, 0, 0, 0, 10, 10, "BODY"});
    // Has the same window number as the first window of standard 5, so the binding must go by
    // standard and not by window number.
    p.AddStdWindow(6, {1, 13, 0, 0, 0, 10, 10, "BODY"});
    StandardHelpers::BindStandardTables(p.Standards(), true);
    EXPECT_TRUE(StandardHelpers::StandardTablesBound());
    ASSERT_TRUE(p.standardM.Locate(QStringLiteral("StandardId"), 5));
    EXPECT_EQ(p.standardD.RecordCount(), 2);
    // Moves to window 2, and the images follow without a call of their own: image 12 is the one
    // left.
    p.standardD.Last();
    EXPECT_EQ(p.standardImg.RecordCount(), 1);
    EXPECT_EQ(p.standardImg.GetFieldValue(QStringLiteral("ImgID")).toInt(), 12);
    ASSERT_TRUE(p.standardM.Locate(QStringLiteral("StandardId"), 6));
    EXPECT_EQ(p.standardD.RecordCount(), 1);

    // A filter set while bound must not survive the release; otherwise one window would show below
    // instead of three.
    p.standardD.SetFilter(QStringLiteral("ImgId=13"));
    StandardHelpers::BindStandardTables(p.Standards(), false);
    EXPECT_FALSE(StandardHelpers::StandardTablesBound());
    EXPECT_EQ(p.standardD.RecordCount(), 3);
    EXPECT_EQ(p.standardImg.RecordCount(), 3);
    EXPECT_TRUE(p.standardD.GetFilter().isEmpty());

    StandardHelpers::BindStandardTables(p.Standards(), true);
    ASSERT_TRUE(p.standardM.Locate(QStringLiteral("StandardId"), 5));
    EXPECT_EQ(p.standardD.RecordCount(), 2);
    // StandardTablesBound takes no tables, so the bound state lives outside this Program and would
    // still be set for the next test. Releasing also comes before the tables are destroyed.
    StandardHelpers::BindStandardTables(p.Standards(), false);
}

// Deleting all components of a side takes their windows and the side's camera positions along and
// recomputes the highest component number; a running test or a declined question deletes nothing.
TEST(DeleteAllComps, SideWholeProgramAndRefusals)
{
    // Components 1 and 2 on side T own windows 1 to 4, component 3 on side B owns 5 and 6.
    // Deleting B leaves 2 as the highest component and 4 as the highest window. Deleting T leaves
    // component 3 with window 6, so neither number drops although two components are gone from
    // below. An empty side means the whole program and brings both to 0.
    const struct
    {
        const char *name;
        const char *side;
        bool confirm, answer, testRunning;
        bool result;
        int compsLeft, windowsLeft, positionsLeft, highest, highestWindow;
    } cases[] = {
        {"side B", "B", false, false, false, true, 2, 4, 1, 2, 4},
        {"side T confirmed", "T", true, true, false, true, 1, 2, 1, 3, 6},
        {"whole program", "", false, false, false, true, 0, 0, 0, 0, 0},
        {"declined", "", true, false, false, false, 3, 6, 2, 3, 99},
        {"test running", "", false, false, true, false, 3, 6, 2, 3, 99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        // An answer is queued just where a question is expected; the other rows must get by
        // without one.
        if (c.confirm)
            dialogs.Answer(c.answer);
        Program p;
        p.AddComp(1, 0, 0, 0, 1, "T");
        p.AddComp(2, 0, 0, 0, 3, "T");
        p.AddComp(3, 0, 0, 0, 5, "B");
        for (const char *side : {"T", "B"}) {
            p.jt.Append();
            p.jt.SetSideName(QString::fromLatin1(side));
            p.jt.SetJt(1);
            p.jt.Post();
        }
        TdsProgMain header;
        header.SetYJID(3);
        // Well above the real highest window, 6. A successful delete works the number out again
        // from what is left, and a refused one leaves the 99 standing.
        p.maxYjidd = 99;
        FakeHost host;
        host.testRunning = c.testRunning;
        EXPECT_EQ(
            StandardHelpers::DeleteAllComps(p.Comps(), &header, QString::fromLatin1(c.side), c.confirm, host),
            c.result);
        // The rows left are counted without filter and, for the windows, without the master link,
        // since otherwise the counts would cover one side or one component.
        p.compM.SetFilter(QString());
        EXPECT_EQ(p.compM.RecordCount(), c.compsLeft);
        p.compD.SetMaster(nullptr, QString());
        EXPECT_EQ(p.compD.RecordCount(), c.windowsLeft);
        EXPECT_EQ(p.jt.RecordCount(), c.positionsLeft);
        EXPECT_EQ(header.YJID(), c.highest);
        EXPECT_EQ(p.maxYjidd, c.highestWindow);
        // The question is asked once, as a yes/no dialog, whichever answer follows.
        if (c.confirm) {
            ASSERT_EQ(dialogs.Calls().size(), 1u);
            EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S1983")));
            EXPECT_EQ(dialogs.Calls()[0].kind, kDialogYesNo);
        }
        if (c.result) {
            // Freeing the frames comes last, so none is left showing a component that was deleted.
            EXPECT_EQ(host.calls.back(), QStringLiteral("FreeFrames"));
        }
    }
}

// A side name is one literal inside the filter, whatever it holds: a name that would widen the
// filter matches no side and deletes nothing.
TEST(DeleteAllComps, SideNameWithQuote)
{
    Program p;
    p.AddComp(1, 0, 0, 0, 1, "T");
    p.AddComp(2, 0, 0, 0, 3, "B");
    FakeHost host;
    // Pasted in as it is, this name would read SideName='T' or SideName<>'' and match both
    // components. The result is true although nothing matched: false is for a refusal. The header
    // may be null, in which case no component number is stored.
    EXPECT_TRUE(StandardHelpers::DeleteAllComps(p.Comps(), nullptr, QStringLiteral("T' or SideName<>'"),
                                                false, host));
    p.compM.SetFilter(QString());
    EXPECT_EQ(p.compM.RecordCount(), 2);
    p.compD.SetMaster(nullptr, QString());
    EXPECT_EQ(p.compD.RecordCount(), 4);
}

// Purging deletes the standards no component uses with their windows and images, and the name
// counters restart from the highest number still in use.
TEST(PurgeUnusedStandards, DeletesUnusedAndRebuildsCounters)
{
    ScopedPixelsPerMm ppm(50);
    ScriptedDialogs dialogs;
    Program p;
    // Standard 6 has the highest number, 007, and is the one no component uses, so its removal
    // must lower the counter.
    p.AddStandard(5, 50, 25, 50, "R0402-001");
    p.AddStandard(6, 50, 25, 50, "R0402-007");
    p.AddStandard(7, 50, 25, 50, "R0402-003");
    p.AddStdWindow(5, {1, 11, 0, 0, 0, 10, 10, "BODY"});
    p.AddStdWindow(6, {1, 12, 0, 0, 0, 10, 10, "BODY"});
    p.AddStdWindow(6, {2, 13, 0, 0, 0, 10, 10, "SOLDER"});
    p.AddStdWindow(7, {1, 14, 0, 0, 0, 10, 10, "BODY"});
    p.AddComp(1, 0, 0, 0, 1, "T", true, 5);
    p.AddComp(2, 0, 0, 0, 3, "B", true, 7);
    TdsCompType types;
    ASSERT_TRUE(types.CreateTable());
    TdsNameMaxID counters;
    counters.Build(p.standardM, types, p.compM);
    // Taking 008 moves the counter on without adding a standard. After the purge the highest
    // number in use is 003, so the next name is 004, which shows that the counters are rebuilt and
    // not just continued.
    EXPECT_EQ(StandardHelpers::NewStandardName(counters, QStringLiteral("R"), 50, 25, 50),
              QStringLiteral("R0402-008"));

    // Hides component 1, the sole user of standard 5. The purge has to count users on both sides,
    // or standard 5 would be lost as well.
    ASSERT_TRUE(p.compM.SetFilter(QStringLiteral("SideName='B'")));
    FakeHost host;
    StandardHelpers::PurgeUnusedStandards(p.Standards(), p.Comps(), counters, &types, host);
    EXPECT_EQ(p.standardM.RecordCount(), 2);
    EXPECT_FALSE(p.standardM.Locate(QStringLiteral("StandardId"), 6));
    // Standard 6 took two windows and images 12 and 13 along; one window and one image remain for
    // each of standards 5 and 7.
    EXPECT_EQ(p.standardD.RecordCount(), 2);
    EXPECT_EQ(p.standardImg.RecordCount(), 2);
    EXPECT_FALSE(p.standardImg.Locate(QStringLiteral("ImgID"), 12));
    EXPECT_FALSE(p.standardImg.Locate(QStringLiteral("ImgID"), 13));
    EXPECT_EQ(StandardHelpers::NewStandardName(counters, QStringLiteral("R"), 50, 25, 50),
              QStringLiteral("R0402-004"));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S1678")));
    // The links between the standard tables are switched off for the purge and on again after it.
    EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("NoStdLinks"), QStringLiteral("StdLinks")}));
    EXPECT_EQ(p.compM.GetFilter(), QStringLiteral("SideName='B'"));

    // Nothing happens while a test runs.
    host.testRunning = true;
    // No component uses standard 8, so a purge that went ahead would remove it. Three rows show
    // that it stopped at the running test.
    p.AddStandard(8, 50, 25, 50, "R0402-009");
    StandardHelpers::PurgeUnusedStandards(p.Standards(), p.Comps(), counters, &types, host);
    EXPECT_EQ(p.standardM.RecordCount(), 3);
}

namespace {
// A field view with a frame panel and an editor whose switches the test sets.
class FakeFieldView : public IFieldView, public IEditorLink
{
public:
    // Registers the object itself as the global field view and editor link, so a test simply has
    // to keep it alive.
    FakeFieldView()
    {
        SetFieldView(this);
        SetEditorLink(this);
    }
    // Clears both links before the object goes, so that they do not point at a dead view. They are
    // set to null and not to an earlier view, so these objects must not be nested.
    ~FakeFieldView() override
    {
        SetFieldView(nullptr);
        SetEditorLink(nullptr);
    }
    TFramePanel panel;
    bool testRunning = false;

    void ShowPicture(const Bitmap24 &) override {}
    void DrawCrosshair() override {}
    TFramePanel &FramePanel() override { return panel; }
    bool ShowCompsBoxChecked() override { return false; }
    void SetShowCompsBox(bool) override {}
    void SetBusyCursor(bool) override {}
    int PictureWidth() override { return 0; }
    int PictureHeight() override { return 0; }
    bool ShowComponentsChecked() override { return false; }
    void SetShowComponents(bool) override {}
    bool EditMode() override { return false; }
    bool TestRunning() override { return testRunning; }
    bool BoardMoved() override { return false; }
    void RunMarkCorrection() override {}
    void CheckSideModeButton(const QString &) override {}
};

// Adds a frame to the panel and sets its focus last. Writing mode 1 also changes the frames
// already there, so the order of the calls is part of the test data.
TFrameModel &AddFrame(TFramePanel &panel, int compId, bool isBody, int focusMode)
{
    TFrameModel *frame = TFrameModel::Create(panel);
    frame->CompId = compId;
    frame->IsBody = isBody;
    frame->WriteFocusMode(focusMode);
    return *frame;
}
} // namespace

// Without a host of the editor's, the helpers take the selected body frames from the field view,
// free its frames, see a running test through the editor link and take the field as 95 % of the
// camera picture.
TEST(StandardHelperHost, DefaultReachesFieldView)
{
    ScopedPixelsPerMm ppm(50);
    FakeFieldView view;
    IStandardHelperHost &host = TheStandardHelperHost();
    // Both camera sizes are globals and are put back by hand, so the check in between is an
    // EXPECT: an ASSERT would return with the test sizes still set.
    const int oldWidth = gCameraWidth, oldHeight = gCameraHeight;
    gCameraWidth = 1000;
    gCameraHeight = 801;
    // 95 % of 1000 is 950; 95 % of 801 is 760.95 and is expected as 761, so the size is rounded
    // and not cut off.
    EXPECT_EQ(host.GetMaxFrameSize(), QSize(950, 761));
    gCameraWidth = oldWidth;
    gCameraHeight = oldHeight;

    AddFrame(view.panel, 4, true, 1); // mode 1 clears its siblings, so it comes first
    AddFrame(view.panel, 1, true, 2);
    AddFrame(view.panel, 1, false, 2);
    AddFrame(view.panel, 2, false, 2);
    AddFrame(view.panel, 3, true, 0);
    // Components 4 and 1 have a body frame with a focus mode other than 0 and come in panel order.
    // Component 1 appears once because its second frame is no body, component 2 drops out for the
    // same reason, and component 3 because its mode is 0.
    EXPECT_EQ(host.SelectedBodyCompIds(), (std::vector<int>{4, 1}));

    Program p;
    p.AddStandard(5, 100, 60, 50);
    p.AddStdWindow(5, {1, 11, 0, 0, 0, 100, 60, "BODY", false, "Y", "Body"});
    // Window numbers run 1 and 2, 3 and 4, and so on, without overlap between the components.
    for (int id = 1; id <= 4; ++id)
        p.AddComp(id, 10.0 * id, 0, 0, 2 * id - 1);
    StandardHelpers::LinkSelectedComps(p.Standards(), p.Comps(), 5, host);
    // Components 4 and 1 were selected and get standard 5; the others keep 0.
    for (const auto &[id, standard] : std::map<int, int>{{1, 5}, {2, 0}, {3, 0}, {4, 5}}) {
        ASSERT_TRUE(p.compM.Locate(QStringLiteral("YJID"), id));
        int standardId = -1;
        p.compM.GetStandardID(standardId);
        EXPECT_EQ(standardId, standard) << id;
    }
    EXPECT_EQ(view.panel.Count(), 0); // freed; the view shows no components outside edit mode

    // Goes through the editor link this time, not through a FakeHost flag, and must stop the
    // delete just the same: all four components stay.
    view.testRunning = true;
    EXPECT_FALSE(StandardHelpers::DeleteAllComps(p.Comps(), nullptr, QString(), false, host));
    p.compM.SetFilter(QString());
    EXPECT_EQ(p.compM.RecordCount(), 4);
}
