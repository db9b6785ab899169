/*
 * Checks that a component's windows turn into the rows, names, links and pictures of a standard.
 * The model tests build a RegComponent, by hand or from frames on a panel, and hand it to
 * BuildStandardFromComponent; where pictures matter, CaptureComponentPicture then runs against a
 * fake machine, and cropping or a resolution change works on what it left. Scripted dialogs answer
 * or record the questions asked on the way. Window ids tie the pieces together: the same number
 * names a frame, its window row and its image row. The tests of inspection kinds and resolutions
 * call free functions and need no model.
 */
#include "standards/StandardRegModel.h"

#include "foundation/FieldFrames.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "platform/dataset/DataSource.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The table is loaded once per process and shared by the tests. A failed load leaves the flag
// false, so the next test tries again.
void LoadMessages()
{
    static bool loaded = false;
    if (!loaded)
        loaded = TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
}

// Expected texts are looked up by id, so rewording a message in the table does not break a test.
// LoadMessages has to run first.
QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// Sets the global scale for the lifetime of the object and puts the old value back on destruction,
// so a test cannot leak its scale into others.
class ScopedPixelsPerMm
{
public:
    explicit ScopedPixelsPerMm(double value) : m_old(gPixelsPerMm) { gPixelsPerMm = value; }
    ~ScopedPixelsPerMm() { gPixelsPerMm = m_old; }

private:
    double m_old;
};

// The default 40 x 20 is wider than high, which matters because ShortFx follows the longer side.
// Kind and isBody are independent: a BODY window with isBody left at "N" does not count as the
// body when the standard is named.
RegWindow Win(int yjidd, const char *loc, const char *kind, int w = 40, int h = 20, const char *isBody = "N",
              const char *hint = "")
{
    RegWindow win;
    win.yjidd = yjidd;
    win.loc = QString::fromLatin1(loc);
    win.inspectKind = QString::fromLatin1(kind);
    win.isBody = QString::fromLatin1(isBody);
    win.hint = QString::fromLatin1(hint);
    win.width1 = w;
    win.height1 = h;
    return win;
}

// The prefix character is always "R", whatever the type, so a name built from a body starts with
// R. The location R7 and the name CN7 differ so that a test can tell which of the two was used.
RegComponent Comp(const char *type, std::vector<RegWindow> windows)
{
    RegComponent c;
    // AddFrame gives its frames the same component id.
    c.yjid = 7;
    c.compTypeId = QString::fromLatin1(type);
    c.compTypeName = QStringLiteral("Type ") + c.compTypeId;
    c.preChar = QStringLiteral("R");
    c.compName = QStringLiteral("CN7");
    c.loc = QStringLiteral("R7");
    c.mmvsp1 = 50;
    c.windows = std::move(windows);
    return c;
}

RegSettings Settings(int boardKind = 0)
{
    RegSettings s;
    s.boardKind = boardKind;
    s.pixelsPerMm = 50;
    // Naming is replaced by a plain function of prefix and size, so that expected names can be
    // written down: "R", 60 and 30 give "R-60x30". The last argument is ignored.
    s.newStandardName = [](const QString &prefix, int w, int h, double) {
        return QStringLiteral("%1-%2x%3").arg(prefix).arg(w).arg(h);
    };
    return s;
}

// A copy of one image row in plain values, which stays valid after the table's cursor has moved
// on.
struct ImgRow
{
    QString kind, needInspect, ngType, jdyz;
    int tbn = 0, xa = 0, xb = 0, na = 0, nb = 0, shortFx = 0, shortFz = 0;
    double tyFz = 0, dx = 0, bgjz = 0, rectArea = 0;
};

// Returns the image rows keyed by ImgName. Rows of the same name would overwrite each other, so
// windows need distinct names. The walk leaves the image table at its end, and a caller that
// relies on the current row must locate it again.
std::map<QString, ImgRow> Rows(StandardRegModel &m)
{
    std::map<QString, ImgRow> out;
    TdsStandardImg &img = m.WorkImg();
    AllRows all(img);
    for (img.First(); !img.Eof(); img.Next()) {
        ImgRow r;
        r.kind = img.GetFieldValue("InspectKind").toString();
        r.needInspect = img.GetFieldValue("NeedInspect").toString();
        r.ngType = img.GetFieldValue("NGType").toString();
        r.jdyz = img.GetFieldValue("JDYZ").toString();
        r.tbn = img.GetFieldValue("TBN").toInt();
        r.xa = img.GetFieldValue("XA").toInt();
        r.xb = img.GetFieldValue("XB").toInt();
        r.na = img.GetFieldValue("NA").toInt();
        r.nb = img.GetFieldValue("NB").toInt();
        r.shortFx = img.GetFieldValue("ShortFx").toInt();
        r.shortFz = img.GetFieldValue("ShortFz").toInt();
        r.tyFz = img.GetFieldValue("TyFz").toDouble();
        r.dx = img.GetFieldValue("Dx").toDouble();
        r.bgjz = img.GetFieldValue("BGjz").toDouble();
        r.rectArea = img.GetFieldValue("RectArea").toDouble();
        out[img.GetFieldValue("ImgName").toString()] = r;
    }
    return out;
}

class StandardRegModelTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadMessages(); }
    // The test framework makes a new fixture for each test, so the global scale is 50 at the start
    // of each and restored at its end.
    ScopedPixelsPerMm ppm{50};
};

// A component with a body window is named by its type prefix and body size, one without by its CompName.
TEST_F(StandardRegModelTest, NamingFollowsTheBodyWindow)
{
    StandardRegModel m;
    // The body is 60 x 30 and flagged "Y", so the name comes from the prefix and that size, and
    // Item takes the component's location.
    m.BuildStandardFromComponent(
        Comp("R", {Win(1, "Item001", "BODY", 60, 30, "Y"), Win(2, "Item002", "OTHER")}), Settings());
    EXPECT_EQ(m.StandardName, QStringLiteral("R-60x30"));
    EXPECT_EQ(m.Item, QStringLiteral("R7"));
    EXPECT_EQ(m.CompTypeName, QStringLiteral("Type R"));

    // The window has kind BODY but is not flagged as the body, so the name falls back to CN7. The
    // third argument replaces the location as Item.
    m.BuildStandardFromComponent(Comp("R", {Win(1, "Item001", "BODY"), Win(2, "Item002", "OTHER")}),
                                 Settings(), QStringLiteral("10K"));
    EXPECT_EQ(m.StandardName, QStringLiteral("CN7"));
    EXPECT_EQ(m.Item, QStringLiteral("10K"));
    // The second build replaces the rows of the first: two windows remain, not four.
    EXPECT_EQ(m.WorkD().RecordCount(), 2);
}

// Each kind starts from its own defaults; the board kind and type change TBN, contrast and NeedInspect.
TEST_F(StandardRegModelTest, PerKindDefaults)
{
    // Neighbouring rows differ in one input to show what it changes. IC on ChipC or ChipR gets the
    // values of OTHER, but on U1 it gets Dx 0.2 and its own NG text. SILK has XA 200 and XB 35 on
    // board kind 0, but 100 and 0 on kind 1. BODY is inspected on ChipR and not on U6. The hint
    // JDYZ sets the flag of the same name.
    const struct
    {
        const char *type;
        int boardKind;
        RegWindow window;
        // ShortFx follows the window's shape where it is set: 40 x 20 gives 2 and 20 x 40 gives 1.
        // SHORT2, SOLDER2, CuImpurity and RGLUE keep 0 in spite of their wide window.
        int tbn, xa, xb, na, nb, shortFx, shortFz;
        double tyFz, dx, bgjz;
        const char *ng, *needInspect, *jdyz;
    } cases[] = {
        {"R", 0, Win(1, "A", "OTHER", 40, 20), 3, 100, 0, 0, 0, 2, 25, 80, 0.3, 0, "S2202", "Y", "N"},
        {"R", 1, Win(1, "A", "OTHER", 20, 40), 1, 100, 0, 0, 0, 1, 25, 80, 0.3, 0, "S2202", "Y", "N"},
        {"ChipC", 0, Win(1, "A", "IC"), 3, 100, 0, 0, 0, 2, 25, 80, 0.3, 0, "S2202", "Y", "N"},
        {"ChipR", 0, Win(1, "A", "IC"), 3, 100, 0, 0, 0, 2, 25, 80, 0.3, 0, "S2202", "Y", "N"},
        {"U1", 0, Win(1, "A", "IC"), 1, 100, 0, 0, 0, 2, 25, 80, 0.2, 0, "S2203", "Y", "N"},
        {"R", 0, Win(1, "A", "SILK"), 1, 200, 35, 4, 1, 2, 25, 80, 0.5, 20, "S2201", "Y", "N"},
        {"R", 1, Win(1, "A", "SILK"), 1, 100, 0, 4, 1, 2, 25, 80, 0.5, 20, "S2201", "Y", "N"},
        {"U6", 0, Win(1, "A", "BODY"), 1, 100, 0, 0, 0, 2, 25, 80, 0.5, 0, "S2205", "N", "N"},
        {"ChipR", 0, Win(1, "A", "BODY"), 1, 100, 0, 0, 0, 2, 25, 80, 0.5, 0, "S2205", "Y", "N"},
        {"R", 0, Win(1, "A", "SHORT", 20, 40), 1, 200, 0, 0, 1, 1, 25, 80, 0.2, 0, "S2204", "Y", "N"},
        {"R", 4, Win(1, "A", "SHORT2"), 1, 100, 0, 0, 0, 0, 60, 80, 0.8, 0, "S2204", "Y", "N"},
        {"R", 0, Win(1, "A", "HOLE"), 1, 100, 0, 0, 0, 2, 0, 60, 0.5, 0, "S2495", "Y", "N"},
        {"R", 4, Win(1, "A", "CHIP"), 1, 100, 0, 0, 0, 2, 40, 80, 0.3, 160, "S2202", "Y", "N"},
        {"R", 4, Win(1, "A", "CREST"), 1, 100, 0, 0, 0, 2, 60, 90, 0.3, 160, "S2202", "Y", "N"},
        {"R", 3, Win(1, "A", "SOLDER"), 1, 100, 0, 0, 0, 2, 25, 80, 0.3, 25, "S2202", "Y", "N"},
        {"R", 3, Win(1, "A", "SOLDER2"), 1, 100, 0, 0, 0, 0, 0, 0, 0.3, 40, "S2202", "Y", "N"},
        {"R", 0, Win(1, "A", "CuImpurity"), 1, 100, 0, 0, 0, 0, 0, 0, 0.3, 0, "S2202", "Y", "N"},
        {"R", 0, Win(1, "A", "RGLUE", 40, 20, "N", "JDYZ"), 1, 100, 0, 0, 0, 0, 0, 0, 0.3, 0, "S2202", "Y",
         "Y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on %2 of kind %3")
                         .arg(c.window.inspectKind, QString::fromLatin1(c.type))
                         .arg(c.boardKind)
                         .toStdString());
        // A fresh model per case keeps defaults of the previous kind out. The single window is
        // named A, and at() throws if its row is missing.
        StandardRegModel m;
        m.BuildStandardFromComponent(Comp(c.type, {c.window}), Settings(c.boardKind));
        const ImgRow r = Rows(m).at(QStringLiteral("A"));
        EXPECT_EQ(r.tbn, c.tbn);
        EXPECT_EQ(r.xa, c.xa);
        EXPECT_EQ(r.xb, c.xb);
        EXPECT_EQ(r.na, c.na);
        EXPECT_EQ(r.nb, c.nb);
        EXPECT_EQ(r.shortFx, c.shortFx);
        EXPECT_EQ(r.shortFz, c.shortFz);
        EXPECT_DOUBLE_EQ(r.tyFz, c.tyFz);
        EXPECT_DOUBLE_EQ(r.dx, c.dx);
        EXPECT_DOUBLE_EQ(r.bgjz, c.bgjz);
        // The row stores the message text and not its id, so the id is translated before
        // comparing.
        EXPECT_EQ(r.ngType, Msg(c.ng));
        EXPECT_EQ(r.needInspect, QString::fromLatin1(c.needInspect));
        EXPECT_EQ(r.jdyz, QString::fromLatin1(c.jdyz));
    }
}

// A SILK or OCV window switches the body's inspection off unless the setting, the CHIPR count or a
// free-frame type keeps it.
TEST_F(StandardRegModelTest, SilkTurnsBodyInspectionOff)
{
    // Each exception is tried against a matching case without it: R with the setting off and on,
    // CHIPR with a count of 0 and 1. The free-frame type stays inspected with both the setting and
    // the count off.
    const struct
    {
        const char *type;
        bool bodyDefault;
        int chipR;
        const char *expected;
    } cases[] = {{"R", false, 0, "N"},
                 {"R", true, 0, "Y"},
                 {"CHIPR", false, 1, "Y"},
                 {"CHIPR", false, 0, "N"},
                 {"FreeFrameS1", false, 0, "Y"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        RegSettings s = Settings();
        s.bodyDefaultInspect = c.bodyDefault;
        s.chipRCount = c.chipR;
        StandardRegModel m;
        // The OCV window comes after the body, so a later window has to be able to change the row
        // of an earlier one.
        m.BuildStandardFromComponent(
            Comp(c.type, {Win(1, "Body", "BODY", 60, 30, "Y"), Win(2, "Mark", "OCV")}), s);
        EXPECT_EQ(Rows(m).at(QStringLiteral("Body")).needInspect, QString::fromLatin1(c.expected));
    }
}

// The default links of the types named by the rules.
TEST_F(StandardRegModelTest, DefaultLinks)
{
    // The targets depend on the type and not just on the count: with five windows SOP links none,
    // while U3 links items 3 to 5 to item 2.
    const struct
    {
        const char *type;
        int count;
        std::map<QString, QString> links; // only the linked windows; all others register
    } cases[] = {
        {"U6",
         6,
         {{"Item003", "Item001"}, {"Item004", "Item001"}, {"Item006", "Item001"}, {"Item005", "Item002"}}},
        {"U8",
         8,
         {{"Item004", "Item001"},
          {"Item005", "Item001"},
          {"Item008", "Item001"},
          {"Item003", "Item002"},
          {"Item006", "Item002"},
          {"Item007", "Item002"}}},
        {"SOP", 5, {}},
        {"U3", 5, {{"Item003", "Item002"}, {"Item004", "Item002"}, {"Item005", "Item002"}}},
        {"ChipR", 3, {{"Item002", "Item001"}, {"Item003", "Item001"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<RegWindow> windows;
        // Numbers are padded to three digits, so 4 becomes Item004. The names must match the keys
        // of the links map exactly.
        for (int i = 1; i <= c.count; ++i)
            windows.push_back(
                Win(i, qPrintable(QStringLiteral("Item%1").arg(i, 3, 10, QLatin1Char('0'))), "OTHER"));
        StandardRegModel m;
        m.BuildStandardFromComponent(Comp(c.type, windows), Settings());
        for (int i = 1; i <= c.count; ++i) {
            const QString name = QStringLiteral("Item%1").arg(i, 3, 10, QLatin1Char('0'));
            // A window missing from the map is expected to register its own picture, so an
            // unwanted extra link fails as well as a missing one.
            const auto it = c.links.find(name);
            EXPECT_EQ(m.LinkOf(name),
                      it == c.links.end() ? QStringLiteral("Register") : "Link to:" + it->second)
                << qPrintable(name);
        }
        // The list offers "Register" first and then one entry per window, so six windows give
        // seven choices.
        EXPECT_EQ(m.LinkChoices().size(), c.count + 1);
        EXPECT_EQ(m.LinkChoices().front(), QStringLiteral("Register"));
    }
}

// IC windows link to the first IC window in name order.
TEST_F(StandardRegModelTest, IcWindowsLinkToTheirLeader)
{
    // The windows are added as IC3, IC1, IC2. The leader IC1 is neither the first added nor the
    // one with the lowest id, so only ordering by name gives these links.
    StandardRegModel m;
    m.BuildStandardFromComponent(Comp("U1", {Win(1, "IC3", "IC"), Win(2, "IC1", "IC"), Win(3, "IC2", "IC")}),
                                 Settings());
    EXPECT_EQ(m.LinkOf(QStringLiteral("IC1")), QStringLiteral("Register"));
    EXPECT_EQ(m.LinkOf(QStringLiteral("IC2")), QStringLiteral("Link to:IC1"));
    EXPECT_EQ(m.LinkOf(QStringLiteral("IC3")), QStringLiteral("Link to:IC1"));
}

TEST(StandardRegChoices, CodeKindDependsOnCamera)
{
    // Two camera names, one of them with further text behind it, take CODE off the list; another
    // name gets it as the last entry.
    EXPECT_FALSE(InspectKindChoices(0, QStringLiteral("SV9M001")).contains(QStringLiteral("CODE")));
    EXPECT_FALSE(InspectKindChoices(0, QStringLiteral("IK130FC Camera")).contains(QStringLiteral("CODE")));
    EXPECT_EQ(InspectKindChoices(0, QStringLiteral("Sim")).back(), QStringLiteral("CODE"));
    // The first argument picks the list: 3 offers SOLDER2 but not CREST, and 4 offers CAF. An
    // empty camera name is accepted.
    EXPECT_TRUE(InspectKindChoices(3, QString()).contains(QStringLiteral("SOLDER2")));
    EXPECT_FALSE(InspectKindChoices(3, QString()).contains(QStringLiteral("CREST")));
    EXPECT_TRUE(InspectKindChoices(4, QString()).contains(QStringLiteral("CAF")));
}

// A 1200 px picture at 50 px/mm: 1200 x 100 / 50 = 2400 > 2000 disables Rb10, Rb15's 1600 does not.
TEST(StandardRegChoices, LargePictureDisablesFineResolutions)
{
    // Rb3 and Rb5 would need still more pixels, about 8000 and 4800, while Rb20 keeps 1200 and
    // Rb25 shrinks the picture to 960.
    ResolutionChoice choice = InitialResolutionChoice(0, 50);
    ApplyPictureSizeRules(choice, 1200, 50);
    EXPECT_FALSE(choice.Button(3).enabled);
    EXPECT_FALSE(choice.Button(5).enabled);
    EXPECT_FALSE(choice.Button(10).enabled);
    EXPECT_TRUE(choice.Button(15).enabled);
    EXPECT_TRUE(choice.Button(20).enabled);
    EXPECT_TRUE(choice.Button(25).enabled);
}

// The configured micrometres are raised to the camera's and preselect their button.
TEST(StandardRegChoices, ConfiguredResolutionPreselection)
{
    // A camera at 50 px/mm resolves 1000 / 50 = 20 micrometres, so 0 and 10 are raised to 20 while
    // 25 stays. At 100 px/mm the limit is 10. With 5 at 333.33 px/mm the value stays 5, but no
    // button is preselected and checked is 0.
    const struct
    {
        int configured;
        double camera;
        int raised, checked;
    } cases[] = {{0, 50, 20, 20},   {10, 50, 20, 20}, {25, 50, 25, 25}, {15, 66.67, 15, 15},
                 {10, 100, 10, 10}, {0, 100, 10, 10}, {0, 40, 25, 25},  {5, 333.33, 5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configured);
        ResolutionChoice choice = InitialResolutionChoice(c.configured, c.camera);
        EXPECT_EQ(choice.configuredUm, c.raised);
        // A 100 px picture stays far below the 2000 px limit at these scales, at most about 833
        // for Rb3 at 40 px/mm, so the size rules do not disturb the preselection.
        ApplyPictureSizeRules(choice, 100, c.camera);
        EXPECT_EQ(choice.checked, c.checked);
    }
    // Red marks the resolutions finer than the camera's own 20 micrometres: 3, 10 and 15 are red,
    // 20 is not.
    ResolutionChoice choice = InitialResolutionChoice(0, 50);
    EXPECT_TRUE(choice.Button(10).red);
    EXPECT_TRUE(choice.Button(15).red);
    EXPECT_FALSE(choice.Button(20).red);
    EXPECT_TRUE(choice.Button(3).red);
    // The scale is 1000 divided by the micrometres: 25 gives 40 and 15 gives 66.67. There is no
    // button for 7, so it falls back to 50.
    EXPECT_DOUBLE_EQ(ResolutionPixelsPerMm(25), 40);
    EXPECT_DOUBLE_EQ(ResolutionPixelsPerMm(15), 66.67);
    EXPECT_DOUBLE_EQ(ResolutionPixelsPerMm(7), 50);
    // The argument is a position in the list and not micrometres, so 3 means 40 px/mm here.
    EXPECT_DOUBLE_EQ(RegistrationPixelsPerMmOfIndex(3), 40);
}

// The machine of the capture tests: a fixed field picture, regions recorded.
class FakeSource : public IRegCaptureSource
{
public:
    // Handed out by value, so a test can still compare the cut pictures with the untouched
    // original afterwards.
    Bitmap24 field;
    int width = 640, height = 480;
    // Together with regionPpm this shows whether a region was grabbed and at which scale. A
    // refused registration has to leave it at 0.
    int regionCalls = 0;
    double regionPpm = 0;
    Bitmap24 GrabFieldPicture() override { return field; }
    Bitmap24 GrabRegion(double, double, int w, int h, double ppm) override
    {
        ++regionCalls;
        regionPpm = ppm;
        // The position is ignored and no picture content is supplied; the result just has the
        // requested size.
        return Bitmap24(w, h);
    }
    int CameraWidth() const override { return width; }
    int CameraHeight() const override { return height; }
    // Agrees with the 50 px/mm of the fixture, Settings and Comp, so an ordinary capture needs no
    // rescaling.
    double PicturePixelsPerMmX() const override { return 50; }
    double PicturePixelsPerMmY() const override { return 50; }
};

// Places a frame by its centre, the way the expected boxes in the tests are worked out. The id
// given here becomes the window's id and part of its name in CompOfFrames.
TFrameModel &AddFrame(TFramePanel &panel, int yjidd, int cx, int cy, int w, int h, bool body,
                      const char *kind)
{
    TFrameModel &f = *TFrameModel::Create(panel);
    f.CompId = 7;
    f.YJIDD = yjidd;
    f.IsBody = body;
    f.InspectKind = QString::fromLatin1(kind);
    f.WriteWidth1(w);
    f.WriteHeight1(h);
    f.WriteFx(0);
    // The bounds have to be computed from the new size first, because the position below uses
    // Width and Height. With centre 300 and width 80, Left becomes 300 - 40 = 260.
    FieldFrames::UpdateFrameBounds(f);
    f.Left = cx - f.Width / 2;
    f.Top = cy - f.Height / 2;
    f.WriteFocusMode(2);
    return f;
}

// Derives the windows from the frames, so that ids, kinds and sizes agree on both sides when the
// capture matches them up. Id 1 becomes Item001.
RegComponent CompOfFrames(const TFramePanel &panel)
{
    std::vector<RegWindow> windows;
    for (int i = 0; i < panel.Count(); ++i) {
        const TFrameModel &f = panel.At(i);
        windows.push_back(Win(f.YJIDD,
                              qPrintable(QStringLiteral("Item%1").arg(f.YJIDD, 3, 10, QLatin1Char('0'))),
                              qPrintable(f.InspectKind), f.width1(), f.height1(), f.IsBody ? "Y" : "N"));
    }
    return Comp("R", windows);
}

// A component wider than the field with one frame asks whether it is a bar code; Yes makes a
// 40 px/mm region capture with Rb25.
TEST_F(StandardRegModelTest, OneTooWideFrameBecomesBarcodeCapture)
{
    TFramePanel view;
    AddFrame(view, 1, 320, 240, 600, 50, true, "BODY");
    StandardRegModel m;
    m.BuildStandardFromComponent(CompOfFrames(view), Settings());
    FakeSource source;
    source.field = Bitmap24(640, 480);
    ScriptedDialogs dialogs;
    // The answer is queued before the capture, because the question is asked and answered inside
    // that call.
    dialogs.Answer(true);
    EXPECT_EQ(m.CaptureComponentPicture(view, source), CaptureResult::Barcode);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S3064"));
    // 40 px/mm is the scale of Rb25, 1000 / 25. The region must be grabbed at this scale and not
    // at the camera's 50.
    EXPECT_DOUBLE_EQ(m.RegPixelsPerMm, 40);
    EXPECT_TRUE(m.RegEnabled);
    EXPECT_FALSE(m.LinkEnabled);
    EXPECT_EQ(source.regionCalls, 1);
    EXPECT_DOUBLE_EQ(source.regionPpm, 40);
    // The capture does not touch this object; the bar-code rule is applied to it separately and
    // must agree with the capture's 40 px/mm.
    ResolutionChoice choice = InitialResolutionChoice(0, 50);
    ApplyBarcodeChoice(choice);
    EXPECT_EQ(choice.checked, 25);
    EXPECT_FALSE(choice.Button(20).enabled);
    EXPECT_TRUE(choice.Button(25).enabled);
    // The frame copy is scaled by 40 / 50 and its window becomes a code window.
    ASSERT_EQ(m.FramesM().Count(), 1);
    // 600 px at 50 px/mm become 600 x 40 / 50 = 480.
    EXPECT_EQ(m.FramesM().At(0).width1(), 480);
    EXPECT_EQ(Rows(m).at(QStringLiteral("Item001")).kind, QStringLiteral("CODE"));
}

// Two frames that do not fit refuse the registration outright, naming the component.
TEST_F(StandardRegModelTest, TwoTooLargeFramesRefuseRegistration)
{
    // With a second frame the bar-code question is not asked, so no answer is queued and the one
    // dialog is a warning.
    TFramePanel view;
    AddFrame(view, 1, 320, 240, 400, 50, true, "BODY");
    AddFrame(view, 2, 320, 240, 620, 30, false, "OTHER");
    StandardRegModel m;
    m.BuildStandardFromComponent(CompOfFrames(view), Settings());
    FakeSource source;
    source.field = Bitmap24(640, 480);
    ScriptedDialogs dialogs;
    EXPECT_EQ(m.CaptureComponentPicture(view, source), CaptureResult::TooBig);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    // The text in brackets is the component's location R7, not its name CN7.
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S1703") + QStringLiteral("[R7]"));
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogWarning);
    EXPECT_FALSE(m.RegEnabled);
    EXPECT_FALSE(m.LinkEnabled);
    // The refusal comes before any region is grabbed.
    EXPECT_EQ(source.regionCalls, 0);
}

// A normal capture cuts the box with 15 px margins, places the windows in it and cuts their pictures.
TEST_F(StandardRegModelTest, CaptureCutsTheWidenedBox)
{
    // A fixed seed gives the same picture on each run, and random pixels make a cut at the wrong
    // place show up.
    std::mt19937 rng(3);
    TFramePanel view;
    TFrameModel &body = AddFrame(view, 1, 300, 200, 80, 40, true, "BODY");
    AddFrame(view, 2, 250, 200, 20, 40, false, "OTHER");
    StandardRegModel m;
    m.BuildStandardFromComponent(CompOfFrames(view), Settings());
    FakeSource source;
    source.field = RandomPicture(rng, 640, 480);
    ScriptedDialogs dialogs;
    EXPECT_EQ(m.CaptureComponentPicture(view, source), CaptureResult::Captured);
    EXPECT_TRUE(dialogs.Calls().empty());
    // The body spans 260..340 and the other window 240..260. The widened box runs from 225 to 355,
    // and counting both ends gives 131.
    EXPECT_EQ(m.StandardPicture().Width(), 131); // 240..340 widened by 15 on each side
    // The body frame's copy lies 15 px in from the box's left edge plus the other window's extra width.
    TFrameModel *copy = m.FrameOf(1);
    ASSERT_NE(copy, nullptr);
    // 260 - 225 = 35: the 15 px margin plus the 20 px by which the other window sticks out to the
    // left.
    EXPECT_EQ(copy->Left, body.Left - (240 - 15));
    EXPECT_EQ(copy->Top, 15);
    AllRows all(m.WorkD());
    ASSERT_TRUE(m.WorkD().Locate(QStringLiteral("StandardIDD"), 1));
    // The window row must hold the position of the frame copy inside the standard picture, not the
    // position in the field.
    EXPECT_EQ(m.WorkD().GetFieldValue("DLeft").toInt(), copy->Left);
    EXPECT_EQ(m.WorkD().GetFieldValue("DTop").toInt(), copy->Top);
    EXPECT_EQ(m.WindowPicture(1).Width(), 80);
    // The window picture is the field picture under the frame.
    const Bitmap24 w = m.WindowPicture(1);
    // Pixel 10, 10 of the window is pixel 270, 190 of the field, so a shift by the margin or the
    // box edge would show here.
    EXPECT_EQ(w.Pixel(10, 10)[0], source.field.Pixel(body.Left + 10, body.Top + 10)[0]);
    // The field view's frames are back where they were and visible.
    EXPECT_EQ(body.Left, 260);
    EXPECT_TRUE(body.Visible);
}

// The standard picture is cut to the windows' box; a small window refuses it unless it is BACKIMG.
TEST_F(StandardRegModelTest, CropToWindowsBox)
{
    std::mt19937 rng(9);
    // Both cases use the same 17 x 17 window, so the kind alone decides whether the crop is
    // accepted.
    const struct
    {
        const char *smallKind;
        bool accepted;
    } cases[] = {{"OTHER", false}, {"BACKIMG", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.smallKind);
        TFramePanel view;
        AddFrame(view, 1, 300, 200, 100, 50, true, "BODY");
        AddFrame(view, 2, 300, 260, 17, 17, false, c.smallKind);
        StandardRegModel m;
        m.BuildStandardFromComponent(CompOfFrames(view), Settings());
        FakeSource source;
        source.field = RandomPicture(rng, 640, 480);
        ScriptedDialogs dialogs;
        // The crop works on the picture and frames that the capture leaves, so a failed capture
        // ends the test here.
        ASSERT_EQ(m.CaptureComponentPicture(view, source), CaptureResult::Captured);
        Bitmap24 cropped;
        QPoint origin;
        QString refusal;
        EXPECT_EQ(m.CropStandardPicture(cropped, origin, refusal), c.accepted);
        if (!c.accepted) {
            // The refusal comes back as a message id and not as text. A refused crop has no
            // picture to check, hence the continue.
            EXPECT_EQ(refusal, QStringLiteral("S2413"));
            continue;
        }
        // Body 250..350 x 175..225 and the small window 292..309 x 252..269, 15 px in from the box.
        EXPECT_EQ(origin, QPoint(15, 15));
        // The crop drops the margins again: the body's 100 px cover the small window's width, and
        // the height runs from the body's top to the small window's bottom, 94 px.
        EXPECT_EQ(cropped.Width(), 100);
        EXPECT_EQ(cropped.Height(), 269 - 175);
        // The origin is the crop's corner inside the standard picture, so pixel 0, 0 must equal
        // pixel 15, 15 there.
        EXPECT_EQ(cropped.Pixel(0, 0)[1], m.StandardPicture().Pixel(15, 15)[1]);
    }
}

// Rb25 after a capture at 50 px/mm scales frames, positions and masks by 0.8 and cuts the windows again.
TEST_F(StandardRegModelTest, ResolutionChangeScalesWindows)
{
    std::mt19937 rng(5);
    TFramePanel view;
    AddFrame(view, 1, 300, 200, 100, 50, true, "BODY");
    AddFrame(view, 2, 300, 260, 50, 20, false, "OTHER");
    StandardRegModel m;
    m.BuildStandardFromComponent(CompOfFrames(view), Settings());
    // The factor of a later change is new scale over old, here 40 / 50 = 0.8, so the old scale has
    // to be set before the capture.
    m.RegPixelsPerMm = 50;
    FakeSource source;
    source.field = RandomPicture(rng, 640, 480);
    ScriptedDialogs dialogs;
    ASSERT_EQ(m.CaptureComponentPicture(view, source), CaptureResult::Captured);
    {
        // The block ends the AllRows object before the handlers are attached and the resolution
        // changes.
        AllRows all(m.WorkImg());
        ASSERT_TRUE(m.WorkImg().Locate(QStringLiteral("StandardIdD"), 2));
        m.WorkImg().Edit();
        // The mask values are chosen to scale without rounding: 10, 5, 20, 10 become 8, 4, 16, 8.
        m.WorkImg().SetDwkRect(QStringLiteral("Y"), 10, 5, 20, 10);
        m.WorkImg().Post();
    }
    // The old values are noted now because the change overwrites the frames and the picture.
    const int left = m.FrameOf(2)->Left, top = m.FrameOf(2)->Top;
    const int pictureWidth = m.StandardPicture().Width();
    int saved = 0, shown = 0;
    // The first handler saves the window being left and allows the move by returning true; the
    // second shows the window arrived at.
    m.SetScrollHandlers(
        [&] {
            ++saved;
            return true;
        },
        [&] { ++shown; });
    // Attached only now, so the counters see nothing of the capture and the mask edit. The change
    // visits both windows and must still save once and show once.
    m.AttachScrollHandlers(true);
    EXPECT_TRUE(m.ChangeResolution(ResolutionPixelsPerMm(25)));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(m.RegPixelsPerMm, 40);
    TFrameModel *f = m.FrameOf(2);
    EXPECT_EQ(f->Left, qRound(left * 0.8));
    EXPECT_EQ(f->Top, qRound(top * 0.8));
    // 50 x 0.8 = 40 and 20 x 0.8 = 16, the same size that the newly cut window picture must have.
    EXPECT_EQ(f->width1(), 40);
    EXPECT_EQ(f->height1(), 16);
    // The standard picture is 131 px wide and 131 x 0.8 = 104.8 is not a whole number, so one
    // pixel of rounding is allowed.
    EXPECT_NEAR(m.StandardPicture().Width(), pictureWidth * 0.8, 1);
    EXPECT_EQ(m.WindowPicture(2).Width(), 40);
    EXPECT_EQ(m.WindowPicture(2).Height(), 16);
    AllRows allD(m.WorkD());
    ASSERT_TRUE(m.WorkD().Locate(QStringLiteral("StandardIDD"), 2));
    EXPECT_EQ(m.WorkD().GetFieldValue("DLeft").toInt(), f->Left);
    AllRows allImg(m.WorkImg());
    ASSERT_TRUE(m.WorkImg().Locate(QStringLiteral("StandardIdD"), 2));
    QString yn;
    int l = 0, t = 0, w = 0, h = 0;
    m.WorkImg().GetDwkRect(yn, l, t, w, h);
    EXPECT_EQ(QList<int>({l, t, w, h}), QList<int>({8, 4, 16, 8}));
    EXPECT_EQ(m.WorkImg().GetFieldValue("Width1").toInt(), 40);
    // The same resolution again changes nothing.
    EXPECT_FALSE(m.ChangeResolution(40));
}

// A non-numeric offset refuses the save with S2358 and the table stays on its row.
TEST_F(StandardRegModelTest, BadNumberKeepsTheRow)
{
    StandardRegModel m;
    m.BuildStandardFromComponent(Comp("R", {Win(1, "Item001", "BODY"), Win(2, "Item002", "OTHER")}),
                                 Settings());
    // The handler captures this text by reference, so the test can correct the entry between two
    // moves as a user would.
    QString dx = QStringLiteral("0.4x");
    QString refusal;
    // The save runs before the table leaves its row, and a false result holds the table there.
    m.SetScrollHandlers(
        [&] {
            return m.SaveWindowParameters(m.LoadWindowParameters(), dx, QStringLiteral("0.5"),
                                          QStringLiteral("10"), refusal);
        },
        {});
    // The handlers go on after the build, so filling the tables does not call them.
    m.AttachScrollHandlers(true);
    m.WorkD().First();
    // "0.4x" is not a number, so the save fails and this move must not take place: window 1 stays
    // current.
    m.WorkD().Next();
    EXPECT_EQ(refusal, QStringLiteral("S2358"));
    EXPECT_EQ(m.CurrentWindowId(), 1);
    dx = QStringLiteral("0.4");
    // With the text corrected the same move succeeds, and the successful save also clears the old
    // refusal.
    m.WorkD().Next();
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(m.CurrentWindowId(), 2);
    m.WorkD().First();
    // 0.4 differs from the 0.5 that a BODY window starts with, so it can only come from the save
    // made on leaving the row.
    EXPECT_DOUBLE_EQ(m.LoadWindowParameters().Dx, 0.4);
}

// The record round-trips through its row; OCV, CREST and EDGE keep their own rules.
TEST_F(StandardRegModelTest, WindowParametersRoundTrip)
{
    StandardRegModel m;
    // Board kind 4 supplies the wave-solder defaults that the CREST window is checked against.
    m.BuildStandardFromComponent(
        Comp("R", {Win(1, "Item001", "OCV"), Win(2, "Item002", "CREST"), Win(3, "Item003", "OTHER")}),
        Settings(4));
    QString refusal;
    m.WorkD().First();
    WindowParameters ocv = m.LoadWindowParameters();
    EXPECT_EQ(ocv.match.bgjz, 20);
    EXPECT_EQ(ocv.match.grfc, 10);
    // For OCV the value edited in the match group is the one stored: 30 comes back as BGjz.
    // RectArea is not kept for this kind, and the 9 reads back as 0.
    ocv.match.bgjz = 30;
    ocv.RectArea = 9;
    // No scroll handlers are attached in this test, so each window is saved explicitly before
    // moving on.
    EXPECT_TRUE(m.SaveWindowParameters(ocv, "0.5", "0.5", "10", refusal));
    WindowParameters back = m.LoadWindowParameters();
    EXPECT_DOUBLE_EQ(back.BGjz, 30);
    EXPECT_DOUBLE_EQ(back.RectArea, 0);
    EXPECT_DOUBLE_EQ(back.DP, 10);

    m.WorkD().Next();
    WindowParameters crest = m.LoadWindowParameters();
    EXPECT_TRUE(crest.crest.autoPickup);
    EXPECT_EQ(crest.crest.overflowLen, 55);
    // Switching autoPickup off is stored as SNID 0, and the group's tyFz lands in the common TyFz
    // field. The third text of the save, "5", comes back as jd.
    crest.crest.autoPickup = false;
    crest.crest.tyFz = 77;
    EXPECT_TRUE(m.SaveWindowParameters(crest, "1", "1", "5", refusal));
    back = m.LoadWindowParameters();
    EXPECT_EQ(back.SNID, 0);
    EXPECT_DOUBLE_EQ(back.TyFz, 77);
    EXPECT_DOUBLE_EQ(back.jd, 5);

    m.WorkD().Next();
    WindowParameters other = m.LoadWindowParameters();
    EXPECT_EQ(other.crest.shortFz, 60); // wave-solder defaults shown for other kinds
    // For other kinds the plain fields themselves are stored, not the match or crest groups.
    other.TBN = 4;
    other.XA = 150;
    EXPECT_TRUE(m.SaveWindowParameters(other, "0.3", "0.3", "10", refusal));
    EXPECT_EQ(m.LoadWindowParameters().TBN, 4);
    EXPECT_EQ(m.LoadWindowParameters().XA, 150);
}

// The component is read from the program's tables with its windows and its type's prefix.
TEST_F(StandardRegModelTest, ReadsComponentFromTables)
{
    TdsNcCompM comps;
    TdsNcCompD windows;
    TdsCompType types;
    ASSERT_TRUE(comps.CreateTable());
    ASSERT_TRUE(windows.CreateTable());
    ASSERT_TRUE(types.CreateTable());
    // The components refer to this record by the type id R; the prefix and the type name can come
    // from nowhere else.
    types.Append();
    types.SetFieldValue("CompTypeId", "R");
    types.SetFieldValue("CompTypeName", "Resistor");
    types.SetFieldValue("PreChar", "R");
    types.Post();
    // Component 3 is there as a decoy with windows 30 and 31. Reading component 7 must return just
    // 70 and 71.
    for (int yjid : {3, 7}) {
        comps.Append();
        comps.SetYJID(yjid);
        comps.SetCompTypeID("R");
        comps.SetStandardID(12);
        comps.SetMmvsp1(50);
        comps.SetSizeAngleName(10, 10, 0, QStringLiteral("C%1").arg(yjid), QStringLiteral("R%1").arg(yjid));
        comps.Post();
        for (int i = 0; i < 2; ++i) {
            windows.Append();
            windows.SetYjidYjidd(yjid, yjid * 10 + i);
            // The widths 30 and 31 tell the two windows apart, so the check on width1 also proves
            // their order.
            windows.SetSizeAngle(30 + i, 20, 90);
            windows.SetWindowInfo("N", i == 0 ? "BODY" : "OTHER", "Y", i == 0 ? "Y" : "N",
                                  QStringLiteral("Item00%1").arg(i + 1), 0);
            windows.SetHint(i == 1 ? QStringLiteral("JDYZ") : QString());
            windows.Post();
        }
    }
    RegComponent c;
    ASSERT_TRUE(ReadRegComponent(comps, windows, &types, 7, c));
    EXPECT_EQ(c.standardId, 12);
    EXPECT_EQ(c.preChar, QStringLiteral("R"));
    EXPECT_EQ(c.compTypeName, QStringLiteral("Resistor"));
    EXPECT_EQ(c.loc, QStringLiteral("R7"));
    ASSERT_EQ(c.windows.size(), 2u);
    EXPECT_EQ(c.windows[0].yjidd, 70);
    EXPECT_EQ(c.windows[1].hint, QStringLiteral("JDYZ"));
    EXPECT_EQ(c.windows[1].width1, 31);
    // An unknown id is reported by the return value.
    EXPECT_FALSE(ReadRegComponent(comps, windows, &types, 99, c));
}

// A component too large for one field is masked, its flags and the table's current row kept; a
// missing one changes nothing.
TEST_F(StandardRegModelTest, TooBigComponentIsMaskedNotInspected)
{
    TdsNcCompM comps;
    ASSERT_TRUE(comps.CreateTable());
    // Component 7 has neighbours on both sides, so masking the wrong row would be noticed.
    for (int yjid : {3, 7, 9}) {
        comps.Append();
        comps.SetYJID(yjid);
        comps.SetSizeAngleName(10, 10, 0, QStringLiteral("C%1").arg(yjid), QStringLiteral("J%1").arg(yjid));
        comps.SetStudyPauseMask(QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N"));
        comps.Post();
    }
    // The cursor is parked on 9 because masking 7 has to move it, which makes the return to the
    // old row visible.
    ASSERT_TRUE(comps.Locate(QStringLiteral("YJID"), 9));
    EXPECT_TRUE(MaskComponentTooBig(comps, 7));
    int current = 0;
    comps.GetYJID(current);
    EXPECT_EQ(current, 9);
    // Joins the flags as study, pause, mask, so "YNN" means unmasked. Locate moves the cursor, so
    // this may run only after the current row has been checked.
    const auto flags = [&](int yjid) {
        EXPECT_TRUE(comps.Locate(QStringLiteral("YJID"), yjid));
        QString study, pause, mask;
        comps.GetStudyPauseMask(study, pause, mask);
        return study + pause + mask;
    };
    // Only the last letter changes: the mask turns to Y while study Y and pause N survive.
    EXPECT_EQ(flags(7), QStringLiteral("YNY"));
    EXPECT_EQ(flags(3), QStringLiteral("YNN"));
    EXPECT_EQ(flags(9), QStringLiteral("YNN"));
    EXPECT_FALSE(MaskComponentTooBig(comps, 99));

    RegComponent named;
    named.loc = QStringLiteral("J7");
    named.compName = QStringLiteral("C7");
    EXPECT_EQ(TooBigRefusal(named), Msg("S1703") + QStringLiteral("[J7]"));
    // The refusal names the component by its location and uses its name when the location is
    // empty.
    named.loc.clear();
    EXPECT_EQ(TooBigRefusal(named), Msg("S1703") + QStringLiteral("[C7]"));
}

} // namespace
