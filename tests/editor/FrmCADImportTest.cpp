// The CAD import wizard's windows: the steps driven through their buttons offscreen, with the
// dialogs scripted; and whole runs on the simulated machine with the demonstration program open,
// from the design tool's file to components linked to the program's standards at their places.
#include "editor/FrmCADImport.h"

#include "editor/CadImport.h"
#include "editor/FrmCADImport2.h"
#include "editor/FrmCADImport3.h"
#include "editor/FrmCADImport4.h"
#include "editor/FrmMain.h"
#include "editor/MiniatureState.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "tests/e2e/MachineSession.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace CadImport;
using What = ScriptedDialogs::What;

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

QString SampleFile(const char *name)
{
    return QStringLiteral(AOI_SOURCE_DIR "/tests/editor/data/") + QString::fromLatin1(name);
}

// Some pixel within 6 of (x, y) is red.
bool RedNear(const QImage &image, int x, int y)
{
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixelColor(x + dx, y + dy) == QColor(Qt::red))
                return true;
    return false;
}

// The centre of the red pixels within radius of around, the overlay's border left out; false when
// there are none.
bool RedCentreNear(const QImage &image, QPoint around, int radius, QPointF &centre)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = around.y() - radius; y <= around.y() + radius; ++y)
        for (int x = around.x() - radius; x <= around.x() + radius; ++x)
            if (x > 0 && y > 0 && x < image.width() - 1 && y < image.height() - 1 &&
                image.pixelColor(x, y) == QColor(Qt::red)) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return false;
    centre = QPointF(sx / n, sy / n);
    return true;
}

struct Placed
{
    double x = 0, y = 0;
    int jd = 0, standardId = 0, jt90 = 0, windows = 0;
    QString cadItem;
};

// The components of the current side by location, with their window counts.
std::map<QString, Placed> PlacedComponents()
{
    std::map<QString, Placed> out;
    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    TdsNcCompD &windows = *gSideDataManage->NcCompD;
    AllRows allComps(comps);
    AllRows allWindows(windows);
    std::map<int, int> windowCount;
    for (windows.First(); !windows.Eof(); windows.Next())
        ++windowCount[windows.GetFieldValue(QStringLiteral("YJID")).toInt()];
    for (comps.First(); !comps.Eof(); comps.Next()) {
        Placed p;
        int w = 0, h = 0;
        QString name, loc;
        comps.GetSizeAngleName(w, h, p.jd, name, loc);
        comps.GetXmmYmm(p.x, p.y);
        comps.GetJt90(p.jt90);
        p.standardId = comps.GetFieldValue(QStringLiteral("StandardID")).toInt();
        p.cadItem = comps.GetFieldValue(QStringLiteral("CADBzName")).toString();
        p.windows = windowCount[comps.GetFieldValue(QStringLiteral("YJID")).toInt()];
        out[loc] = p;
    }
    return out;
}

// The side holds the fixture's two parts, R1 and C2, at these points (mm).
void ExpectR1AndC2At(QPointF r1, QPointF c2)
{
    const auto placed = PlacedComponents();
    ASSERT_EQ(placed.size(), 2u);
    for (const auto &[loc, at] : {std::pair{QStringLiteral("R1"), r1}, std::pair{QStringLiteral("C2"), c2}}) {
        EXPECT_NEAR(placed.at(loc).x, at.x(), 1e-9) << loc.toStdString();
        EXPECT_NEAR(placed.at(loc).y, at.y(), 1e-9) << loc.toStdString();
    }
}

class CadWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 60, 40);
        prog.AddMarkRow(0, 0, 0, 60, 40);
        gdsProgMain->SetYJID(0);
        gProgramOpen = true;
        gPixelsPerMm = 20.0;
        gMiniatureBitmap = Bitmap24(120, 80);
        gMiniatureScale = 2.0;
        file = prog.dir.write(QStringLiteral("cad.txt"), "# list\nR1 10 5 90 P1\nC2 30 15 0 P2\n");
    }
    void TearDown() override
    {
        gMiniatureBitmap = Bitmap24();
        gMiniatureScale = 0;
        gProgramOpen = false;
    }

    // Reads the file, converts it and gives the columns location, X, Y, angle and part number.
    void ToStep3(TFrmCADImport &form)
    {
        form.LoadCadFile(file);
        form.SpBtnDataSet->click();
        TFrmCADImport2 &step2 = *form.Step2();
        const int roles[] = {kRoleLocation, kRoleX, kRoleY, kRoleAngle, kRoleItem};
        for (int column = 0; column < 5; ++column)
            step2.AssignColumnRole(column, roles[column]);
        step2.Button3->click();
    }

    sidefixture::SideProgram prog;
    ScriptedDialogs dialogs;
    QString file;
};

} // namespace

// The first step refuses without a delimiter (S2092), without a file (S2093) and with a file
// holding no line (S2093); a conversion shows step 2 with only the filled columns.
TEST_F(CadWizard, FirstStepChecks)
{
    TFrmCADImport form;
    EXPECT_EQ(form.CBSide->text(), QStringLiteral("A"));
    EXPECT_EQ(form.EdPcbW->text(), QStringLiteral("60"));
    form.CheckBox4->setChecked(false);
    form.SpBtnDataSet->click();
    form.CheckBox5->setChecked(true);
    form.SpBtnDataSet->click();
    form.CheckBox5->setChecked(false);
    form.CheckBox4->setChecked(true);
    form.SpBtnDataSet->click();
    form.LoadCadFile(prog.dir.write(QStringLiteral("empty.txt"), "\n# only a note\n"));
    form.SpBtnDataSet->click();
    ASSERT_EQ(dialogs.Calls().size(), 4u);
    const char *const expected[] = {"S2092", "S2092", "S2093", "S2093"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialogs.Calls()[i].text, Msg(expected[i])) << i;
    EXPECT_EQ(form.Pages->currentWidget(), form.PMain);

    dialogs.Answer(true, file);
    form.SpbtnCad->click();
    EXPECT_EQ(dialogs.Calls().back().what, What::OpenFile);
    EXPECT_TRUE(form.StatusPanel0->text().endsWith(file));
    EXPECT_EQ(form.edit4->text(), QStringLiteral("3"));
    EXPECT_FALSE(form.edit4->isEnabled());
    form.SpBtnDataSet->click();
    EXPECT_EQ(form.Pages->currentWidget(), form.PanDockNext);
    EXPECT_EQ(form.PanDockNext->currentWidget(), form.Step2());
    EXPECT_EQ(form.ColumnCount(), 5);
    EXPECT_EQ(form.Cad().DataSet().RecordCount(), 2);
    EXPECT_FALSE(form.Step2()->DBGCad->isColumnHidden(4));
    EXPECT_TRUE(form.Step2()->DBGCad->isColumnHidden(5));
    form.Step2()->Button1->click();
    EXPECT_EQ(form.Pages->currentWidget(), form.PMain);

    form.Memo1->moveCursor(QTextCursor::Down);
    form.Memo1->moveCursor(QTextCursor::Right);
    EXPECT_EQ(form.StatusPanel1->text(), FormatMessage(Msg("S2090"), {2, 2}));
}

// The role step: the popup's choices, S2310 for a repeated role, the warning without X or Y, and
// the question without angle, location or part number (No keeps the step).
TEST_F(CadWizard, RoleStep)
{
    TFrmCADImport form;
    form.LoadCadFile(file);
    form.SpBtnDataSet->click();
    TFrmCADImport2 &step2 = *form.Step2();
    EXPECT_FALSE(step2.N5->isVisible());
    step2.Button3->click();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2080") + "," + Msg("S2081") + "," + Msg("S2082"));
    step2.AssignColumnRole(1, kRoleX);
    step2.AssignColumnRole(3, kRoleX);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2310"));
    step2.AssignColumnRole(2, kRoleY);
    EXPECT_EQ(step2.DBGCad->model()->headerData(1, Qt::Horizontal).toString(), Msg("S1878"));
    EXPECT_EQ(step2.DBGCad->model()->headerData(3, Qt::Horizontal).toString(), Msg("S2075"));
    dialogs.Answer(false);
    step2.Button3->click();
    EXPECT_EQ(dialogs.Calls().back().text,
              Msg("S2083") + "\n" + Msg("S2084") + "\n" + Msg("S2086") + "\n" + Msg("S2087"));
    EXPECT_EQ(form.PanDockNext->currentWidget(), form.Step2());
    dialogs.Answer(true);
    step2.Button3->click();
    EXPECT_EQ(form.PanDockNext->currentWidget(), form.Step3());
    TClientDataSet &rows = form.Step3()->Rows().DataSet();
    ASSERT_EQ(rows.RecordCount(), 2);
    rows.First();
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("X"))->AsFloat(), 10);
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("JD"))->AsFloat(), 0);
    step2.Button4->click();
    EXPECT_EQ(ReadColumnRoles(form.Cad().DataSet())[kRoleX], -1);
}

// The conversion step's buttons act on its rows; Next hands them to step 4.
TEST_F(CadWizard, ConversionStep)
{
    TFrmCADImport form;
    ToStep3(form);
    TFrmCADImport3 &step3 = *form.Step3();
    EXPECT_EQ(step3.Label1->text(), QStringLiteral("X ") + QStringLiteral("转换公式：X'=X*"));
    step3.Edit1->setText(QStringLiteral("2"));
    step3.Button4->click();
    step3.RadioGroup1->button(kTargetY)->click();
    step3.Edit1->setText(QStringLiteral("3"));
    step3.Button4->click();
    step3.BitBtn3->click(); // mil
    EXPECT_EQ(step3.Edit1->text(), QStringLiteral("0.0254"));
    TClientDataSet &rows = step3.Rows().DataSet();
    rows.First();
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("X"))->AsFloat(), 0.51); // 10*2 mil
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("Y"))->AsFloat(), 0.38); // 5*3 mil
    step3.Button3->click();
    EXPECT_EQ(form.PanDockNext->currentWidget(), form.Step4());
    EXPECT_EQ(form.Step4()->Rows().DataSet().RecordCount(), 2);
    step3.Button1->click();
    EXPECT_EQ(form.PanDockNext->currentWidget(), form.Step2());
}

// The placement step: the preview over the picture, turns that add up, auto align that drops
// them, and a drag that the next redraw undoes.
TEST_F(CadWizard, PlacementStep)
{
    TFrmCADImport form;
    ToStep3(form);
    form.Step3()->Button3->click();
    TFrmCADImport4 &step4 = *form.Step4();
    EXPECT_EQ(step4.Overlay().size(), QSize(120, 80));
    EXPECT_EQ(step4.Overlay().pixelColor(0, 0), QColor(Qt::red));
    // R1 at (10, 5) mm: its mark is drawn about (20, 70) on the 2 px/mm overlay.
    EXPECT_TRUE(RedNear(step4.Overlay(), 20, 70));
    EXPECT_FALSE(RedNear(step4.Overlay(), 40, 40));
    EXPECT_EQ(step4.Overlay().pixelColor(50, 40).alpha(), 0);

    step4.Button1->click();
    EXPECT_EQ(step4.Turn(), 90);
    EXPECT_EQ(step4.WorkWidth(), 40);
    EXPECT_EQ(step4.Overlay().size(), QSize(80, 120));
    step4.Button3->click();
    EXPECT_EQ(step4.Turn(), 270);
    step4.BitBtn1->click();
    EXPECT_EQ(step4.Turn(), 0);
    TClientDataSet &rows = step4.Rows().DataSet();
    rows.First();
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("X"))->AsFloat(), 1);
    EXPECT_DOUBLE_EQ(rows.FieldByName(QStringLiteral("Y"))->AsFloat(), 1);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("JD"))->AsFloat(), 90);

    step4.OverlayPressed(QPoint(5, 5));
    step4.OverlayMoved(QPoint(25, 15));
    step4.OverlayReleased();
    step4.OverlayMoved(QPoint(60, 60));
    EXPECT_EQ(step4.Image1->pos(), QPoint(20, 10));
    step4.Button7->click();
    EXPECT_EQ(step4.Image1->pos(), QPoint(0, 0));
    step4.OverlayDoubleClicked();
    step4.Button4->click();
    EXPECT_EQ(form.PanDockNext->currentWidget(), form.Step3());
}

// The last step lists every part number with its body offset: the part's stored body centre where a
// component of that part number has its body window off its placement point, else 0. The user's
// values count, a cell that holds no number counts as none, and Finish moves each part to its body.
TEST_F(CadWizard, BodyOffsetGrid)
{
    {
        TFrmCADImport form;
        ToStep3(form);
        form.Step3()->Button3->click();
        dialogs.Answer(true);
        form.Step4()->Button6->click();
    }
    // R1 (part number P1, turned 90 degrees) gets its body window dragged 2 mm right and 1 mm up.
    TdsNcCompD &windows = *gSideDataManage->NcCompD;
    {
        AllRows all(windows);
        for (windows.First(); !windows.Eof(); windows.Next()) {
            double x = 0, y = 0;
            windows.GetXmmYmm(x, y);
            if (x == 10 && y == 5) {
                ASSERT_TRUE(windows.Edit());
                windows.SetXmmYmm(12, 6);
                windows.Post();
            }
        }
    }
    TFrmCADImport form;
    ToStep3(form);
    form.Step3()->Button3->click();
    QTableWidget &grid = *form.Step4()->GrdBodyOffset;
    ASSERT_EQ(grid.rowCount(), 2);
    const std::pair<const char *, std::pair<const char *, const char *>> shown[] = {{"P1", {"1.00", "-2.00"}},
                                                                                    {"P2", {"0.00", "0.00"}}};
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(grid.item(row, 0)->text(), QString::fromLatin1(shown[row].first));
        EXPECT_EQ(grid.item(row, 1)->text(), QString::fromLatin1(shown[row].second.first));
        EXPECT_EQ(grid.item(row, 2)->text(), QString::fromLatin1(shown[row].second.second));
        EXPECT_FALSE(grid.item(row, 0)->flags() & Qt::ItemIsEditable);
    }
    grid.item(1, 1)->setText(QStringLiteral("x"));
    grid.item(1, 2)->setText(QStringLiteral("-0.5"));
    EXPECT_EQ(form.Step4()->BodyOffsets().size(), 2u);
    EXPECT_EQ(form.Step4()->BodyOffsets().at(QStringLiteral("P2")), QPointF(0, -0.5));
    grid.item(1, 2)->setText(QStringLiteral("?"));
    EXPECT_EQ(form.Step4()->BodyOffsets().count(QStringLiteral("P2")), 0u);
    grid.item(1, 1)->setText(QStringLiteral("1.5"));
    dialogs.Answer(true); // S2070: replace the side's components
    form.Step4()->Button6->click();
    ExpectR1AndC2At(QPointF(12, 6), QPointF(31.5, 15));
}

namespace {

constexpr double kFineScale = 10; // px/mm of the side picture in the preview tests

// The overlay pixel of board point (x, y) mm on an overlay of the given height at kFineScale.
QPoint PixelOf(QPointF at, int overlayHeight)
{
    return QPoint(static_cast<int>(std::nearbyint(at.x() * kFineScale)),
                  overlayHeight - static_cast<int>(std::nearbyint(at.y() * kFineScale)));
}

// A mark is drawn centred on at (within a pixel) and none lies on the other point.
void ExpectMarkAt(const TFrmCADImport4 &step4, QPointF at, QPointF notAt)
{
    const QImage &overlay = step4.Overlay();
    const QPoint want = PixelOf(at, overlay.height());
    QPointF centre;
    ASSERT_TRUE(RedCentreNear(overlay, want, 6, centre)) << at.x() << "," << at.y();
    EXPECT_NEAR(centre.x(), want.x(), 1.0);
    EXPECT_NEAR(centre.y(), want.y(), 1.0);
    if (notAt != at) {
        QPointF other;
        EXPECT_FALSE(RedCentreNear(overlay, PixelOf(notAt, overlay.height()), 1, other))
            << notAt.x() << "," << notAt.y();
    }
}

// The wizard at its last step over a side picture of kFineScale.
class FinePreview : public CadWizard
{
protected:
    void SetUp() override
    {
        CadWizard::SetUp();
        gMiniatureBitmap = Bitmap24(600, 400);
        gMiniatureScale = kFineScale;
    }
    TFrmCADImport4 &ToStep4(TFrmCADImport &form)
    {
        ToStep3(form);
        form.Step3()->Button3->click();
        return *form.Step4();
    }
    static void Drag(TFrmCADImport4 &step4, QPoint by)
    {
        step4.OverlayPressed(QPoint(5, 5));
        step4.OverlayMoved(QPoint(5, 5) + by);
        step4.OverlayReleased();
    }
};

} // namespace

// The preview marks each row where Finish will put it: a part number's body offset, typed into the
// grid, moves its rows' marks at once from the placement point to the body centre, turned with the
// row; cells without a number count as no offset; turns and auto align keep the marks on the bodies,
// and an edit keeps a drag made before.
TEST_F(FinePreview, PreviewMarksFollowBodyOffsets)
{
    TFrmCADImport form;
    TFrmCADImport4 &step4 = ToStep4(form);
    QTableWidget &grid = *step4.GrdBodyOffset;
    ASSERT_EQ(grid.item(0, 0)->text(), QStringLiteral("P1"));
    // R1 (part number P1) is placed at (10, 5) mm turned 90 degrees, C2 (P2) at (30, 15) at 0.
    const QPointF pad1(10, 5), c2(30, 15);
    ExpectMarkAt(step4, pad1, pad1);
    ExpectMarkAt(step4, c2, c2);

    const struct
    {
        const char *x, *y;
        QPointF at; // (x, y) in the part's frame turned by 90 degrees
    } cases[] = {
        {"1", "-2", QPointF(12, 6)}, {"", "", pad1},      {"abc", "-", pad1},   {"1.00", "x", QPointF(10, 6)},
        {" ", "0.5", QPointF(9.5, 5)}, {"0", "0", pad1}, {"1", "-2", QPointF(12, 6)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.x) + " / " + c.y);
        grid.item(0, 1)->setText(QString::fromLatin1(c.x));
        grid.item(0, 2)->setText(QString::fromLatin1(c.y));
        ExpectMarkAt(step4, c.at, pad1);
        ExpectMarkAt(step4, c2, c2);
    }

    // Turned 90 clockwise the board is 40 x 60 mm: R1 lies at (5, 50) at 0 degrees, its body at (6, 48).
    step4.Button1->click();
    ASSERT_EQ(step4.Overlay().size(), QSize(400, 600));
    ExpectMarkAt(step4, QPointF(6, 48), QPointF(5, 50));
    step4.Button2->click();
    ExpectMarkAt(step4, QPointF(12, 6), pad1);
    // Auto align puts R1 at (1, 1); the typed offset stays.
    step4.BitBtn1->click();
    ExpectMarkAt(step4, QPointF(3, 2), QPointF(1, 1));

    Drag(step4, QPoint(30, -20));
    grid.item(0, 1)->setText(QString());
    EXPECT_EQ(step4.Image1->pos(), QPoint(30, -20));
    ExpectMarkAt(step4, QPointF(3, 1), QPointF(1, 1));
}

// The mark shown and the component Finish makes are at the same point, with the drag and the body
// offsets of both part numbers.
TEST_F(FinePreview, MarkShownIsWhereFinishPlaces)
{
    TFrmCADImport form;
    TFrmCADImport4 &step4 = ToStep4(form);
    QTableWidget &grid = *step4.GrdBodyOffset;
    const char *const typed[2][2] = {{"1", "-2"}, {"0.5", "0.25"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            grid.item(row, column + 1)->setText(QString::fromLatin1(typed[row][column]));
    Drag(step4, QPoint(30, -20)); // 3 mm right, 2 mm up
    const QImage shown = step4.Overlay();
    const QPoint overlayAt = step4.Image1->pos();
    const int pictureHeight = step4.Imgslt->height();
    dialogs.Answer(true); // S2070
    step4.Button6->click();

    ExpectR1AndC2At(QPointF(15, 8), QPointF(33.5, 17.25));
    const auto placed = PlacedComponents();
    for (const auto &[loc, p] : placed) {
        SCOPED_TRACE(loc.toStdString());
        // The component's point on the dragged overlay, and the mark's centre there back in mm.
        const QPoint want(static_cast<int>(std::nearbyint(p.x * kFineScale)) - overlayAt.x(),
                          pictureHeight - overlayAt.y() - static_cast<int>(std::nearbyint(p.y * kFineScale)));
        QPointF centre;
        ASSERT_TRUE(RedCentreNear(shown, want, 6, centre));
        EXPECT_NEAR((overlayAt.x() + centre.x()) / kFineScale, p.x, 0.1);
        EXPECT_NEAR((pictureHeight - overlayAt.y() - centre.y()) / kFineScale, p.y, 0.1);
    }
}

// Finish without a side picture does nothing; exit asks S2340 and only Yes closes.
TEST_F(CadWizard, FinishWithoutPictureAndExit)
{
    TFrmCADImport form;
    ToStep3(form);
    form.Step3()->Button3->click();
    const size_t asked = dialogs.Calls().size();
    gMiniatureBitmap = Bitmap24();
    gMiniatureScale = 0;
    form.Step4()->Button6->click();
    EXPECT_EQ(dialogs.Calls().size(), asked);
    EXPECT_EQ(gSideDataManage->NcCompM->RecordCount(), 0);

    form.show();
    dialogs.Answer(false);
    form.Step4()->SpeedButton1->click();
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2340"));
    EXPECT_TRUE(form.isVisible());
    dialogs.Answer(true);
    form.Step3()->SpeedButton1->click();
    EXPECT_FALSE(form.isVisible());
}

// The wizard opens only when every mark block of the side is located.
TEST_F(CadWizard, ActionNeedsLocatedMarks)
{
    int opened = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFrmCADImport *>(w); form && form->isVisible()) {
                ++opened;
                form->close();
            }
    });
    closer.start(10);
    TFrmCADImport::ActFileImportCadExecute(nullptr);
    EXPECT_EQ(opened, 0);
    prog.doc().Marks[0].Found = true;
    TFrmCADImport::ActFileImportCadExecute(nullptr);
    EXPECT_EQ(opened, 1);
}

namespace {

// The part numbers of the sample files, given to the demonstration program's standards.
const std::map<QString, QString> kPartNumbers = {{"R0805-001", "10K"},
                                                 {"C0805-001", "4,7U"},
                                                 {"P-001", "LL4148"},
                                                 {"IC-001", "LM358"},
                                                 {"IC-002", "74HC14"}};

// Runs the scenario on the simulated machine with the demo program open, its marks located and its
// standards carrying the part numbers; expected gets the components as the program had them.
void WithDemoProgram(
    const std::function<void(e2e::MachineSession &, const std::map<QString, Placed> &)> &scenario)
{
    e2e::MachineSession session(1);
    const DemoSetup setup = DefaultDemoSetup();
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        ASSERT_TRUE(gSideDataManage->FindSideMarks(true));
        gBoardMoved = 0;
        gEditMode = true;
        TdsStandardM &standards = *gdsStandardM;
        {
            AllRows all(standards);
            for (standards.First(); !standards.Eof(); standards.Next()) {
                const QString name = standards.GetFieldValue(QStringLiteral("CompName")).toString();
                ASSERT_TRUE(kPartNumbers.count(name)) << name.toStdString();
                standards.Edit();
                standards.SetFieldValue(QStringLiteral("Item"), kPartNumbers.at(name));
                standards.Post();
            }
        }
        ASSERT_GT(gMiniatureScale, 0);
        scenario(session, PlacedComponents());
    });
    ASSERT_TRUE(session.Started());
}

// The components made by the wizard lie where the program had them, with their angles, linked to
// the same standards (whose windows they now carry), all of batch 1.
void ExpectAtTheirPlaces(const std::map<QString, Placed> &expected)
{
    const auto placed = PlacedComponents();
    ASSERT_EQ(placed.size(), expected.size());
    for (const auto &[loc, want] : expected) {
        SCOPED_TRACE(loc.toStdString());
        ASSERT_TRUE(placed.count(loc));
        const Placed &got = placed.at(loc);
        EXPECT_NEAR(got.x, want.x, 0.05);
        EXPECT_NEAR(got.y, want.y, 0.05);
        EXPECT_EQ(got.jd, want.jd);
        EXPECT_EQ(got.standardId, want.standardId);
        EXPECT_EQ(got.windows, want.windows);
        EXPECT_EQ(got.jt90, 1);
    }
}

// Finds the wizard opened by the action and drives it, once its modal loop runs.
void DriveWizard(const std::function<void(TFrmCADImport &)> &steps)
{
    QTimer::singleShot(0, [steps] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFrmCADImport *>(w); form && form->isVisible()) {
                steps(*form);
                if (form->isVisible())
                    form->reject();
                return;
            }
    });
}

} // namespace

// A design tool's pick-and-place CSV (preamble lines, a header, quoted fields with commas and
// quotes, units after the numbers, a part off the board) read through the main window's action:
// the side's components replaced by linked components at their places.
TEST(CadWizardRun, PickAndPlaceCsv)
{
    WithDemoProgram([](e2e::MachineSession &session, const std::map<QString, Placed> &expected) {
        ScriptedDialogs &dialogs = session.Dialogs();
        const int unanswered = dialogs.Unanswered();                 // the start-up's own questions
        dialogs.Answer(true, SampleFile("DemoBoard_PickPlace.csv")); // the file
        dialogs.Answer(true);                                        // S2070: replace the side's components
        bool finished = false;
        DriveWizard([&](TFrmCADImport &form) {
            form.SpbtnCad->click();
            form.CheckBox4->setChecked(false);
            form.CheckBox3->setChecked(true);
            form.SpBtnDataSet->click();
            ASSERT_EQ(form.ColumnCount(), 8);
            TFrmCADImport2 &step2 = *form.Step2();
            const std::pair<int, int> roles[] = {
                {0, kRoleLocation}, {1, kRoleItem}, {4, kRoleX}, {5, kRoleY}, {6, kRoleAngle}};
            for (const auto &[column, role] : roles)
                step2.AssignColumnRole(column, role);
            step2.Button3->click();
            ASSERT_EQ(form.Step3()->Rows().DataSet().RecordCount(), 9);
            form.Step3()->Button3->click();
            form.Step4()->Button6->click();
            finished = !form.isVisible();
        });
        FrmMain->ActFileImportCad->trigger();
        EXPECT_TRUE(finished);
        EXPECT_EQ(dialogs.Unanswered(), unanswered);
        EXPECT_EQ(dialogs.Pending(), 0);
        ExpectAtTheirPlaces(expected);
        EXPECT_EQ(PlacedComponents().at(QStringLiteral("C1")).cadItem, QStringLiteral("4,7U"));
    });
}

// A space-separated centroid report in inches with '#' header lines and angles in radians: the
// units converted, the set turned back and forth, aligned to the corner and dragged back into place
// over the side picture.
TEST(CadWizardRun, InchCentroidReportDragged)
{
    WithDemoProgram([](e2e::MachineSession &session, const std::map<QString, Placed> &expected) {
        ScriptedDialogs &dialogs = session.Dialogs();
        const int unanswered = dialogs.Unanswered(); // the start-up's own questions
        dialogs.Answer(true);                        // S2070
        DriveWizard([&](TFrmCADImport &form) {
            form.LoadCadFile(SampleFile("DemoBoard_Centroid.txt"));
            form.SpBtnDataSet->click();
            TFrmCADImport2 &step2 = *form.Step2();
            const int roles[] = {kRoleLocation, kRoleItem, kRoleX, kRoleY, kRoleAngle};
            for (int column = 0; column < 5; ++column)
                step2.AssignColumnRole(column, roles[column]);
            step2.Button3->click();
            TFrmCADImport3 &step3 = *form.Step3();
            step3.BitBtn2->click(); // inch
            step3.BitBtn1->click(); // radians
            step3.Button3->click();
            TFrmCADImport4 &step4 = *form.Step4();
            step4.Button1->click();
            step4.Button2->click();
            step4.BitBtn1->click(); // the lowest part at (1, 1) mm
            // R1 lies at (12, 12) mm: 11 mm right and up, at the overview's scale.
            const int d = static_cast<int>(std::nearbyint(11 * gMiniatureScale));
            step4.OverlayPressed(QPoint(50, 50));
            step4.OverlayMoved(QPoint(50 + d, 50 - d));
            step4.OverlayReleased();
            step4.Button6->click();
        });
        FrmMain->ActFileImportCad->trigger();
        EXPECT_EQ(dialogs.Unanswered(), unanswered);
        EXPECT_EQ(dialogs.Pending(), 0);
        ExpectAtTheirPlaces(expected);
    });
}
