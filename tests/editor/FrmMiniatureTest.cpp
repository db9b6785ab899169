// The board overview window on a real program document: loading a side into the run state (and no
// side at all), the display scale and its limits, the thumbnail shown and cleared, the display
// buttons, the options the form facade and the run engine read, the redraw after a test, colours,
// saving the picture, the offline export's check, and its place in the main window.
#include "editor/FrameCanvas.h"
#include "editor/FrmMiniature.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "editor/MiniatureDrawing.h"
#include "editor/MiniatureState.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/BoardCodes.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "platform/dataset/DataSource.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

Bitmap24 GreyPicture(int width, int height)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar(128, 128, 128));
    return picture;
}

class OverviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAppPath = prog.dir.path();
        gFormPublicFunc = &facade;
        gPixelsPerMm = 10;
        gEditMode = true;
        gMiniatureScale = 0;
        window = std::make_unique<TFrmMiniature>();
    }
    void TearDown() override
    {
        window.reset();
        gFormPublicFunc = nullptr;
        gEditMode = false;
        gReadLastCode = false;
        gOpenCameraScanCode = false;
        gBarcodeMode = 0;
        gManualCodeEntry = false;
        gMiniatureScale = 0;
        gStopPointX = gStopPointY = 0;
        gMiniatureColours = MiniatureColours();
        gCameraWidth = 0;
        gCameraHeight = 0;
    }
    TdsProgSide &Sides() const { return *prog.doc().ProgSide; }
    // Side A of 100 x 50 mm with a 200 x 100 thumbnail stored at scale sltbl.
    void AddSideWithThumbnail(double sltbl)
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 100, 50);
        Sides().Edit();
        Sides().SetSlt(GreyPicture(200, 100));
        Sides().SetSltbl(sltbl);
        Sides().Post();
    }
    void AddComponent(int yjid, double x, double y)
    {
        TdsNcCompM &comps = *prog.doc().NcCompM;
        comps.Append();
        comps.SetSideName(QStringLiteral("A"));
        comps.SetYJID(yjid);
        comps.SetStandardID(1);
        comps.SetMarkID(-1);
        comps.SetXmmYmm(x, y);
        comps.SetJt0(1);
        comps.SetSizeAngleName(40, 20, 0, QStringLiteral("R%1").arg(yjid), QString());
        ASSERT_TRUE(comps.Post());
    }
    double StoredSltbl() const { return Sides().GetFieldValue(QStringLiteral("sltbl")).toDouble(); }

    ScriptedDialogs dialogs;
    sidefixture::SideProgram prog;
    TFormPublicFunc facade;
    std::unique_ptr<TFrmMiniature> window;
};

} // namespace

// Without a side row the picture is cleared, the scale is the camera's, the spin 100 and the
// document gets the red-glue defaults and application mode 0.
TEST_F(OverviewWindow, NoSideRowClearsTheView)
{
    gMiniatureBitmap = GreyPicture(20, 10);
    gMiniatureScale = 3;
    gStopPointX = 7;
    window->EdSltValues->setValue(40);
    TSideDataManage &doc = prog.doc();
    doc.RedArea = 1;
    doc.RedFz = 2;
    doc.AppliModelID = 3;

    window->LoadSideView();

    EXPECT_TRUE(gMiniatureBitmap.IsEmpty());
    EXPECT_TRUE(window->ShownPicture().isNull());
    EXPECT_DOUBLE_EQ(gMiniatureScale, 10);
    EXPECT_EQ(window->EdSltValues->value(), 100);
    EXPECT_DOUBLE_EQ(doc.RedArea, 5.0);
    EXPECT_DOUBLE_EQ(doc.RedFz, 150.0);
    EXPECT_EQ(doc.AppliModelID, 0);
    EXPECT_DOUBLE_EQ(gStopPointX, 0);
    EXPECT_TRUE(window->SideLetter().isEmpty());
}

// A side that becomes current gives its stop point, thumbnail and scale, and its code source after
// the rules: a scanner reads as code windows, the line camera only with "OpenCameraScanCode".
TEST_F(OverviewWindow, LoadedSideGivesItsRunState)
{
    AddSideWithThumbnail(0.5);
    const struct
    {
        int stored;
        bool openCamera;
        int mode;
        bool manual;
    } cases[] = {{0, false, 0, false}, {1, false, 0, false}, {1, true, 0, false},
                 {2, false, 2, true},  {3, false, 0, false}, {3, true, 3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " camera " << c.openCamera);
        Sides().Edit();
        Sides().SetCodeNaBmJd(c.stored, 4);
        Sides().SetStopXY(12.5, 3);
        Sides().Post();
        gOpenCameraScanCode = c.openCamera;
        window->LoadSideView();
        EXPECT_EQ(gBarcodeMode.load(), c.mode);
        EXPECT_EQ(gManualCodeEntry.load(), c.manual);
        EXPECT_EQ(gSideCodeStep.load(), 4);
    }
    EXPECT_DOUBLE_EQ(gStopPointX, 12.5);
    EXPECT_DOUBLE_EQ(gStopPointY, 3);
    EXPECT_EQ(window->SideLetter(), QStringLiteral("A"));
    EXPECT_EQ(window->EdSltValues->value(), 50);
    EXPECT_EQ(window->ShownPicture().size(), QSize(100, 50));
    EXPECT_DOUBLE_EQ(gMiniatureScale, 1.0);
}

// Spin values outside 1..100 are corrected before the scale is applied and stored.
TEST_F(OverviewWindow, ScaleIsCorrectedIntoItsRange)
{
    AddSideWithThumbnail(0.5);
    window->LoadSideView();
    const struct
    {
        int typed, shown;
        QSize picture;
    } cases[] = {{0, 1, QSize(2, 1)}, {101, 100, QSize(200, 100)}, {25, 25, QSize(50, 25)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        window->EdSltValues->setValue(c.typed);
        EXPECT_EQ(window->EdSltValues->value(), c.shown);
        EXPECT_DOUBLE_EQ(StoredSltbl(), c.shown / 100.0);
        EXPECT_EQ(window->ShownPicture().size(), c.picture);
        EXPECT_DOUBLE_EQ(gMiniatureScale, c.picture.width() / 100.0);
    }
}

// A stored thumbnail of 10 bytes or less shows an empty picture; the scale stays as stored.
TEST_F(OverviewWindow, TinyThumbnailShowsAnEmptyPicture)
{
    AddSideWithThumbnail(0.5);
    window->LoadSideView();
    ASSERT_FALSE(window->ShownPicture().isNull());
    Sides().Edit();
    Sides().SetFieldValue(QStringLiteral("slt"), QByteArray("0123456789"));
    Sides().Post();
    window->EdSltValues->setValue(30);
    EXPECT_TRUE(window->ShownPicture().isNull());
    EXPECT_TRUE(gMiniatureBitmap.IsEmpty());
    EXPECT_DOUBLE_EQ(StoredSltbl(), 0.5);
}

// "Hide All" switches every display box off but the picture; "Show All" switches them on.
TEST_F(OverviewWindow, DisplayButtons)
{
    const std::vector<QCheckBox *> drawing = {window->ChkNoJtNc, window->ChkStandNc, window->ChkOkNc,
                                              window->ChkDispFq, window->ChkDispJtLj};
    window->SpBtnNoDisp->click();
    EXPECT_TRUE(window->ChkDispPic->isChecked());
    for (QCheckBox *box : drawing)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    window->ChkDispPic->setChecked(false);
    window->SpBtnAllDisp->click();
    EXPECT_TRUE(window->ChkDispPic->isChecked());
    for (QCheckBox *box : drawing)
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(window->SpBtnRefresh->isEnabled());
}

// The form facade reads the side-change mode, the code-frame shield and the side letter from the
// window; the run engine reads "读取上一块板条码".
TEST_F(OverviewWindow, OptionsReadByTheFacadeAndTheRun)
{
    EXPECT_EQ(facade.Form(FacadeForm::Overview), window.get());
    EXPECT_EQ(facade.GetSideChangeMode(), 0);
    window->AutoExchangeSide->setChecked(true);
    EXPECT_EQ(facade.GetSideChangeMode(), 1);
    window->ExchangeSideWhile->setChecked(true);
    EXPECT_EQ(facade.GetSideChangeMode(), 2);
    EXPECT_TRUE(facade.IsBarcodeFrameShielded());
    window->CShieldCode->setChecked(false);
    EXPECT_FALSE(facade.IsBarcodeFrameShielded());
    facade.ShowSideLetter(QStringLiteral("B"));
    EXPECT_EQ(window->CBSide->currentText(), QStringLiteral("B"));

    window->CbReadLastCode->click();
    EXPECT_TRUE(gReadLastCode);
    window->CbReadLastCode->click();
    EXPECT_FALSE(gReadLastCode);
}

// Making the thumbnail of a side without a size stops with "S2007" and changes nothing; an operator
// cannot make one at all.
TEST_F(OverviewWindow, ThumbnailNeedsASideSize)
{
    prog.AddSide(QStringLiteral("A"), 0, 0, 100, 0);
    facade.MakeMiniature();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2007"));
    EXPECT_EQ(Sides().GetSltSize(), 0);
    EXPECT_TRUE(window->SpBtnMarkSlt->isEnabled());

    gEditMode = false;
    window->SpBtnMarkSltClick();
    EXPECT_EQ(dialogs.Calls().size(), 1u);
}

// Making the thumbnail scans the side at scale 0.40, stores it with the side, writes it as
// "slt/<program><side>.JPG", puts it into the program list for side A, enables the controls again
// and fits the display scale to the window.
TEST_F(OverviewWindow, MakingTheThumbnailStoresItEverywhere)
{
    prog.AddSide(QStringLiteral("A"), 0, 0, 100, 50);
    gProgName = QStringLiteral("S1");
    TdsProgList list;
    list.CreateTable();
    list.Append();
    list.SetProgram(QStringLiteral("S1"), QStringLiteral("T1"), QStringLiteral("me"), 0, 0);
    list.SetIsbmp(true);
    ASSERT_TRUE(list.Post());
    gdsProgList = &list;
    const MarkSearchBindings before = TheMarkSearchBindings();
    MarkSearchBindings scan = before;
    int activityDuringScan = -1;
    bool enabledDuringScan = true;
    scan.ScanSide = [&](double, double, double, double, double, Bitmap24 &picture) {
        activityDuringScan = gActivity.load();
        enabledDuringScan = window->SpBtnMarkSlt->isEnabled() || window->EdSltValues->isEnabled();
        picture = GreyPicture(300, 150);
        return true;
    };
    scan.SetRunKind = [](int kind) { gActivity = kind; };
    SetMarkSearchBindings(scan);

    window->SpBtnMarkSlt->click();

    SetMarkSearchBindings(before);
    gdsProgList = nullptr;
    EXPECT_EQ(activityDuringScan, kActivityMiniature);
    EXPECT_FALSE(enabledDuringScan);
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    EXPECT_GT(Sides().GetSltSize(), 10);
    Bitmap24 written;
    ASSERT_TRUE(DecodeJpeg(ReadAll(prog.dir.file(QStringLiteral("slt/S1A.JPG"))), written));
    EXPECT_EQ(written.Width(), 300);
    Bitmap24 listed;
    EXPECT_TRUE(list.GetSlt(listed));
    bool isBmp = true;
    list.GetIsbmp(isBmp);
    EXPECT_FALSE(isBmp);
    EXPECT_TRUE(QFile::exists(prog.dir.file(QStringLiteral("MyProgList.cds"))));
    for (QWidget *w : std::initializer_list<QWidget *>{window->SpBtnMarkSlt, window->SpBtnSltCtrl,
                                                       window->EdSltValues, window->SpBtnCreateOffPic})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    const int fitted = MiniatureDrawing::FitScalePercent(window->width());
    EXPECT_EQ(window->EdSltValues->value(), fitted);
    EXPECT_DOUBLE_EQ(StoredSltbl(), fitted / 100.0);
    EXPECT_EQ(window->ShownPicture().width(), RoundHalfEven(300 * fitted / 100.0));
}

// The redraw after a test reaches the window through the helper host: the components of the side
// are drawn on the picture.
TEST_F(OverviewWindow, RedrawAfterATestReachesTheWindow)
{
    AddSideWithThumbnail(1.0);
    AddComponent(1, 20, 10);
    window->ChkDispJtLj->setChecked(false);
    window->LoadSideView();
    // The thumbnail is 2 px/mm; the component 40 x 20 camera px at 10 px/mm is 8 x 4 pixels at (40, 80).
    window->ChkDispPic->setChecked(false);
    TheStandardHelperHost().DrawMiniature();
    const QImage &shown = window->ShownPicture();
    ASSERT_EQ(shown.size(), QSize(200, 100));
    EXPECT_EQ(shown.pixelColor(36, 80), FromWindowsColour(gMiniatureColours.OK));
    EXPECT_EQ(shown.pixelColor(100, 50), QColor(Qt::white));

    window->ChkDispPic->setChecked(true);
    TheStandardHelperHost().DrawMiniature();
    EXPECT_EQ(window->ShownPicture().pixelColor(100, 50), QColor(128, 128, 128));
}

// A click on the thumbnail sets the move target in side mm; the field outline has the camera
// field's size at the thumbnail scale, centred on the table position.
TEST_F(OverviewWindow, ClickTargetAndFieldOutline)
{
    AddSideWithThumbnail(1.0);
    window->LoadSideView();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 80), QPointF(40, 80), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->PanImage, &press);
    EXPECT_EQ(window->MoveTarget(), QPointF(20, 10));

    gCameraWidth = 400;
    gCameraHeight = 300;
    window->ShowFieldOutline(50, 25);
    // 40 x 30 mm at 2 px/mm, centred at (100, 50).
    EXPECT_EQ(window->jtshape->BoundsRect(), QRect(60, 20, 80, 60));
    EXPECT_TRUE(window->jtshape->Visible);

    // While a thumbnail is being made, clicks do nothing.
    gActivity = kActivityMiniature;
    QMouseEvent other(QEvent::MouseButtonPress, QPointF(100, 50), QPointF(100, 50), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->PanImage, &other);
    gActivity = kActivityIdle;
    EXPECT_EQ(window->MoveTarget(), QPointF(20, 10));
}

// A legend colour chosen by a double-click becomes the colour setting and is stored in
// SysConfigure; a cancelled choice changes nothing.
TEST_F(OverviewWindow, LegendColourIsStored)
{
    TdsSysConfigure config;
    config.CreateTable();
    config.Append();
    config.SetColors(1, 2, 3, 4, 5, 6, 7);
    config.Post();
    gdsSysConfigure = &config;
    QColor answer(10, 200, 30);
    TFrmMiniature::SetColourChooser([&answer](const QColor &) { return answer; });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(window->LblNg, &dbl);
    answer = QColor();
    QApplication::sendEvent(window->LblOk, &dbl);
    TFrmMiniature::SetColourChooser({});
    gdsSysConfigure = nullptr;

    EXPECT_EQ(gMiniatureColours.Ng, ToWindowsColour(QColor(10, 200, 30)));
    int noJt = 0, noBz = 0, ng = 0, ok = 0, fq = 0, cross = 0, path = 0;
    ASSERT_TRUE(config.GetColors(noJt, noBz, ng, ok, fq, cross, path));
    EXPECT_EQ(ng, ToWindowsColour(QColor(10, 200, 30)));
    EXPECT_EQ(ok, MiniatureColours().OK);
}

// "Save Image" writes the shown picture as a JPEG named "<chosen name>.Jpg".
TEST_F(OverviewWindow, SavesTheShownPictureAsJpeg)
{
    AddSideWithThumbnail(1.0);
    window->LoadSideView();
    const QString chosen = prog.dir.file(QStringLiteral("board"));
    dialogs.Answer(true, chosen);
    window->SpbtnSavePic->click();
    Bitmap24 saved;
    ASSERT_TRUE(DecodeJpeg(ReadAll(chosen + QStringLiteral(".Jpg")), saved));
    EXPECT_EQ(saved.Width(), 200);
    EXPECT_EQ(saved.Height(), 100);

    dialogs.Answer(false);
    window->SpbtnSavePic->click(); // cancelled: nothing more written
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".Jpg.Jpg")));
}

// The offline export stops with "S2386" before it starts when a side has no thumbnail, and the
// side list stands on the side it stood on.
TEST_F(OverviewWindow, OfflineExportNeedsEveryThumbnail)
{
    AddSideWithThumbnail(1.0);
    prog.AddSide(QStringLiteral("B"), 0, 0, 100, 50);
    Sides().First();
    window->SpBtnCreateOffPic->setEnabled(true);
    window->SpBtnCreateOffPicClick();
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::Dialog);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2386"));
    for (const auto &call : dialogs.Calls())
        EXPECT_NE(call.what, ScriptedDialogs::What::SaveFile);
    QString side;
    Sides().GetSideName(side);
    EXPECT_EQ(side, QStringLiteral("A"));
    EXPECT_TRUE(window->SpBtnCreateOffPic->isEnabled());
}

namespace {

class OverviewInMainWindow : public ::testing::Test
{
protected:
    void SetUp() override { gFormPublicFunc = &facade; }
    void TearDown() override
    {
        main.reset();
        gFormPublicFunc = nullptr;
        gEditMode = false;
    }

    ScriptedDialogs dialogs;
    TFormPublicFunc facade;
    std::unique_ptr<TFrmMain> main;
};

} // namespace

// The main window docks the overview in page TsMiniature, and its make-thumbnail action reaches the
// overview's button.
TEST_F(OverviewInMainWindow, DockedInItsPageAndReachedByTheAction)
{
    sidefixture::SideProgram prog;
    prog.AddSide(QStringLiteral("A"), 0, 0, 0, 0);
    main = std::make_unique<TFrmMain>();
    main->DockWorkForms();
    QDockWidget *dock = main->WorkDock(MainActions::WorkForm::Miniature);
    ASSERT_TRUE(dock);
    auto *overview = qobject_cast<TFrmMiniature *>(dock->widget());
    ASSERT_TRUE(overview);
    EXPECT_EQ(gFrmMiniature, overview);
    EXPECT_EQ(dock->parentWidget(), main->TsMiniature);
    EXPECT_EQ(facade.Form(FacadeForm::Overview), overview);

    gEditMode = true;
    main->ActEditMakeMiniature->trigger();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2007"));
    EXPECT_EQ(main->PcMain->currentWidget(), main->TsMiniature);

    // Undocked, the overview is a window of its own at scale 100 and its page is hidden; docked
    // again it is back in the page with its scale.
    main->show();
    overview->EdSltValues->setValue(30);
    overview->BtnDock->click();
    EXPECT_TRUE(dock->isFloating());
    EXPECT_FALSE(main->PcMain->isTabVisible(main->PcMain->indexOf(main->TsMiniature)));
    EXPECT_EQ(overview->EdSltValues->value(), 100);
    overview->BtnDock->click();
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(dock->parentWidget(), main->TsMiniature);
    EXPECT_TRUE(main->PcMain->isTabVisible(main->PcMain->indexOf(main->TsMiniature)));
    EXPECT_EQ(main->PcMain->currentWidget(), main->TsMiniature);
    EXPECT_EQ(overview->EdSltValues->value(), 30);

    main->ApplyLanguageTexts(2);
    EXPECT_EQ(overview->SpBtnMarkSlt->text(), QStringLiteral("Create Miniature"));
    EXPECT_EQ(overview->CbReadLastCode->text(), QStringLiteral("Read barcode of preview board."));
    main->ApplyLanguageTexts(1);
    EXPECT_EQ(overview->SpBtnMarkSlt->text(), QStringLiteral("制作缩略图"));
    main.reset();
    EXPECT_EQ(gFrmMiniature, nullptr);
}

// The side grid shows the five side columns with their titles; choosing a row in it makes that
// side the current one.
TEST(OverviewSideGrid, ChoosingARowMakesItsSideCurrent)
{
    ScriptedDialogs dialogs;
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    TDataSource source;
    TDataSource *oldSource = gDsrcProgSide;
    gDsrcProgSide = &source;
    SideDataBindings bindings = TheSideDataBindings();
    TDataSource *boundBefore = bindings.ProgSide;
    bindings.ProgSide = &source;
    SetSideDataBindings(bindings);
    {
        TFrmMiniature window;
        sidefixture::SideProgram prog;
        prog.AddSide(QStringLiteral("A"), 0, 0, 100, 50);
        prog.AddSide(QStringLiteral("B"), 0, 0, 80, 40);
        const auto shownTitles = [&window] {
            QStringList shown;
            for (int i = 0; i < window.DBGrd->model()->columnCount(); ++i) {
                if (!window.DBGrd->isColumnHidden(i))
                    shown << window.DBGrd->model()->headerData(i, Qt::Horizontal).toString();
            }
            return shown;
        };
        EXPECT_EQ(shownTitles(),
                  QStringList({QStringLiteral("面名称"), QStringLiteral("面原点X"), QStringLiteral("面原点Y"),
                               QStringLiteral("长度"), QStringLiteral("宽度")}));
        window.ApplyLanguageTexts(2);
        EXPECT_EQ(shownTitles().value(0), QStringLiteral("Side Name"));

        window.DBGrd->setCurrentIndex(window.DBGrd->model()->index(0, 0));
        EXPECT_EQ(window.SideLetter(), QStringLiteral("A"));
        EXPECT_EQ(prog.doc().SideName, QStringLiteral("A"));
        window.DBGrd->setCurrentIndex(window.DBGrd->model()->index(1, 0));
        EXPECT_EQ(window.SideLetter(), QStringLiteral("B"));
        EXPECT_DOUBLE_EQ(prog.doc().PcbWidthMm, 80);
    }
    bindings = TheSideDataBindings();
    bindings.ProgSide = boundBefore;
    SetSideDataBindings(bindings);
    gDsrcProgSide = oldSource;
    gFormPublicFunc = nullptr;
}
