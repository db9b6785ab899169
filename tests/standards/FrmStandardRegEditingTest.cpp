#include "standards/FrmStandardReg.h"

#include "editor/FrameCanvas.h"
#include "foundation/ViewDialogs.h"
#include "foundation/core/MessageTable.h"
#include "tests/standards/RegEditorFixture.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

template <typename Values> class ScriptedView : public IParamView<Values>
{
public:
    ScriptedView(bool ok, Values values) : m_ok(ok), m_values(values) {}
    bool ShowModal() override { return m_ok; }
    Values Result() const override { return m_values; }

private:
    bool m_ok;
    Values m_values;
};

// The parameter views answered from a script; what each was opened with is kept.
class FakeViews : public IParamViewFactory
{
public:
    FakeViews() { SetParamViewFactory(this); }
    ~FakeViews() override { SetParamViewFactory(nullptr); }
    bool ok = true;
    int opened = 0;
    ShortViewValues shortValues;
    HoleViewValues holeValues;
    CuImpurityViewValues cuValues;
    RedGlueViewValues redGlueValues;
    RedGlueViewSetup redGlueSetup;
    CuImpurityViewSetup cuSetup;

    std::unique_ptr<IParamView<ShortViewValues>> CreateShortView(const ShortViewSetup &) override
    {
        ++opened;
        return std::make_unique<ScriptedView<ShortViewValues>>(ok, shortValues);
    }
    std::unique_ptr<IParamView<HoleViewValues>> CreateHoleView(const HoleViewSetup &) override
    {
        ++opened;
        return std::make_unique<ScriptedView<HoleViewValues>>(ok, holeValues);
    }
    std::unique_ptr<IParamView<RedGlueViewValues>> CreateRedGlueView(const RedGlueViewSetup &setup) override
    {
        ++opened;
        redGlueSetup = setup;
        return std::make_unique<ScriptedView<RedGlueViewValues>>(ok, redGlueValues);
    }
    std::unique_ptr<IParamView<CuImpurityViewValues>>
    CreateCuImpurityView(const CuImpurityViewSetup &setup) override
    {
        ++opened;
        cuSetup = setup;
        return std::make_unique<ScriptedView<CuImpurityViewValues>>(ok, cuValues);
    }
};

// The editor on a ChipR component: Body (BODY) and Item001.. of the kinds given, captured from a
// random field picture, windows shown through the grid's handlers.
class FrmRegEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
    }

    void Open(const std::vector<const char *> &kinds, int itemWidth = 20)
    {
        OpenEditorOnKinds(form, kinds, itemWidth);
    }
    // Moves the grid to the window of that name (the editor saves and shows on the way).
    void Go(const char *name) { GoToWindow(form, name); }
    QVariant Img(int idd, const char *field) { return ImgField(form.Model(), idd, field); }

    ScopedFieldResolution resolution;
    TFrmStandardReg form;
};

// The short view's OK writes SHORTFX, SHORTFZ and TyFz to the image row at once; Cancel changes nothing.
TEST_F(FrmRegEditing, ShortViewOkWritesRowCancelChangesNothing)
{
    Open({"SHORT"});
    Go("Item001");
    ASSERT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("SHORT"));
    FakeViews views;
    const int fx = Img(2, "ShortFx").toInt(), fz = Img(2, "ShortFz").toInt();
    const double ty = Img(2, "TyFz").toDouble();
    views.ok = false;
    views.shortValues = {{66, 31, 2}};
    form.BtnShortView->click();
    EXPECT_EQ(views.opened, 1);
    EXPECT_EQ(Img(2, "ShortFx").toInt(), fx);
    EXPECT_EQ(Img(2, "ShortFz").toInt(), fz);
    EXPECT_DOUBLE_EQ(Img(2, "TyFz").toDouble(), ty);
    EXPECT_EQ(form.SE_ShortFZ->value(), fz);

    views.ok = true;
    form.BtnShortView->click();
    EXPECT_EQ(Img(2, "TyFz").toInt(), 66);
    EXPECT_EQ(Img(2, "ShortFz").toInt(), 31);
    EXPECT_EQ(Img(2, "ShortFx").toInt(), 2);
    EXPECT_EQ(form.SE_ShortFZ->value(), 31);
    EXPECT_EQ(form.RG_shortFx->currentIndex(), 1);
    // The save on leaving keeps them.
    Go("Body");
    EXPECT_EQ(Img(2, "ShortFz").toInt(), 31);
    EXPECT_EQ(Img(2, "TyFz").toInt(), 66);
}

// The hole and copper viewers bring TBN down to 1 first, and take their values back into the edits.
TEST_F(FrmRegEditing, HoleAndCopperViewersForceTbnToOne)
{
    Open({"HOLE", "CuImpurity"});
    FakeViews views;
    views.holeValues = {44, 120};
    views.cuValues.ScbCuFgyzAdd = 7;
    views.cuValues.ScbCuCfyzAdd = 8;
    views.cuValues.ScbCuAreaYzAdd = 9;

    Go("Item001");
    form.SE_TBN->setValue(4);
    form.BtnViewHole->click();
    EXPECT_EQ(form.SE_TBN->value(), 1);
    EXPECT_EQ(form.Edt_HoleFZ->text(), QStringLiteral("44"));
    EXPECT_EQ(form.Edt_HoleArea->text(), QStringLiteral("120"));

    Go("Item002");
    ASSERT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("CuImpurity"));
    form.SE_TBN->setValue(3);
    form.BtnCuView->click();
    EXPECT_EQ(form.SE_TBN->value(), 1);
    EXPECT_EQ(form.EdCuFgyzAdd->text(), QStringLiteral("7"));
    EXPECT_EQ(form.EdCuCfyzAdd->text(), QStringLiteral("8"));
    EXPECT_EQ(form.EdCuAreaYzAdd->text(), QStringLiteral("9"));
    // The view gets the shown picture at TBN 1 and the copper mask of the same size.
    EXPECT_TRUE(views.cuSetup.pictures[0] == form.ShownPicture());
    EXPECT_EQ(views.cuSetup.pictures[1].Width(), form.ShownPicture().Width());
    EXPECT_EQ(views.opened, 2);

    // The tuned copper values are stored, shown again on return and survive the next move away.
    Go("Item001");
    Go("Item002");
    EXPECT_EQ(form.EdCuFgyzAdd->text(), QStringLiteral("7"));
    EXPECT_EQ(form.EdCuCfyzAdd->text(), QStringLiteral("8"));
    EXPECT_EQ(form.EdCuAreaYzAdd->text(), QStringLiteral("9"));
    Go("Item001");
    EXPECT_EQ(Img(3, "TyFz").toInt(), 7);
    EXPECT_EQ(Img(3, "ShortFx").toInt(), 8);
    EXPECT_EQ(Img(3, "ShortFz").toInt(), 9);
}

// The red-glue view of an RGLUE window has no paste sample and fills the four edits.
TEST_F(FrmRegEditing, RedGlueViewFillsEdits)
{
    Open({"RGLUE"});
    Go("Item001");
    FakeViews views;
    views.redGlueValues = {12, 3, 4, 150};
    form.BtnViewRedGlue->click();
    EXPECT_TRUE(views.redGlueSetup.redGlueMode);
    EXPECT_EQ(views.redGlueSetup.values[0], 0);
    EXPECT_EQ(form.Edt_fz->text(), QStringLiteral("12"));
    EXPECT_EQ(form.Edt_Width->text(), QStringLiteral("3"));
    EXPECT_EQ(form.Edt_Height->text(), QStringLiteral("4"));
    EXPECT_EQ(form.Edt_dpxs->text(), QStringLiteral("1.5"));
}

// The OCV preview beside ImgD follows OcvFw.
TEST_F(FrmRegEditing, OcvPreviewFollowsOcvFw)
{
    Open({"OCV"}, 60);
    // Characters of falling contrast on a light ground.
    Bitmap24 picture(60, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            uint8_t v = 200;
            if (y >= 8 && y < 22 && x % 15 >= 4 && x % 15 < 10)
                v = static_cast<uint8_t>(200 - 12 * (1 + x / 15) * 3);
            uint8_t *px = picture.Pixel(x, y);
            px[0] = px[1] = px[2] = v;
        }
    form.Model().SetWindowPicture(2, picture);
    Go("Item001");
    ASSERT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("OCV"));
    EXPECT_TRUE(form.HWindowXCtrl1->isVisibleTo(form.PanD));
    EXPECT_EQ(form.HWindowXCtrl1->x(), form.ShownPicture().Width() + 5);
    EXPECT_EQ(form.HWindowXCtrl1->size(), QSize(60, 30));
    form.OcvFw->setValue(10);
    const QImage low = form.HWindowXCtrl1->pixmap().toImage();
    form.OcvFw->setValue(50);
    const QImage high = form.HWindowXCtrl1->pixmap().toImage();
    EXPECT_FALSE(low.isNull());
    EXPECT_NE(low, high);
    // Another window hides it.
    Go("Body");
    EXPECT_FALSE(form.HWindowXCtrl1->isVisibleTo(form.PanD));
}

// The contrast bar gives XA by its rule, and the preview is redone.
TEST_F(FrmRegEditing, ContrastBarSetsXa)
{
    Open({"OTHER"});
    Go("Item001");
    const Bitmap24 before = form.ShownPicture();
    form.ScbContrast->setValue(-500);
    EXPECT_EQ(form.Edt_XA->text(), QStringLiteral("50"));
    EXPECT_EQ(form.ReadControls().XA, 50);
    EXPECT_FALSE(form.ShownPicture() == before);
    form.ScbContrast->setValue(200);
    EXPECT_EQ(form.Edt_XA->text(), QStringLiteral("300"));
    EXPECT_EQ(form.ReadControls().XA, 300);
    form.BtnReset->click();
    EXPECT_EQ(form.ReadControls().XA, 100);
    EXPECT_EQ(form.ReadControls().XB, 0);
}

// The lead-length guide of an IC window on a 200 px picture.
TEST_F(FrmRegEditing, LeadGuideSplitsPicture)
{
    Open({"IC"}, 200);
    Go("Item001");
    ASSERT_EQ(form.ShownPicture().Width(), 200);
    form.SE_IcInspectLength->setValue(30);
    EXPECT_TRUE(form.LblIcLeft->isVisibleTo(form.PanD));
    EXPECT_EQ(form.LblIcLeft->x(), 0);
    EXPECT_EQ(form.LblIcLeft->width(), 140);
    EXPECT_EQ(form.LblIcRight->x(), 150);
    EXPECT_EQ(form.LblIcRight->width(), 60);
    EXPECT_EQ(form.ReadControls().IcInspectLength, 30);
    Go("Body");
    EXPECT_FALSE(form.LblIcLeft->isVisibleTo(form.PanD));
}

// A kind change into BADBLOCK raises Dx and Dy to 1.0; back to OTHER they return to 0.3.
TEST_F(FrmRegEditing, KindChangeToBadBlockAndBack)
{
    Open({"OTHER"});
    Go("Item001");
    ASSERT_EQ(form.Edt_Dx->text(), QStringLiteral("0.3"));
    form.CB_InspectKind->setCurrentText(QStringLiteral("BADBLOCK"));
    EXPECT_EQ(form.Edt_Dx->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Edt_dy->text(), QStringLiteral("1"));
    form.CB_InspectKind->setCurrentText(QStringLiteral("OTHER"));
    EXPECT_EQ(form.Edt_Dx->text(), QStringLiteral("0.3"));
    EXPECT_EQ(form.Edt_dy->text(), QStringLiteral("0.3"));
}

// Deleting through the grid's popup: refused for a link target and the body, done in the right order.
TEST_F(FrmRegEditing, DeleteThroughPopup)
{
    Open({"OTHER", "OTHER"});
    QAction *n2 = form.GrdDMenu->findChild<QAction *>(QStringLiteral("N2"));
    ASSERT_NE(n2, nullptr);
    ScriptedDialogs dialogs;
    Go("Item001");
    n2->trigger();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S2285")));
    Go("Body");
    n2->trigger();
    EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("S2283")));
    Go("Item002");
    n2->trigger();
    Go("Item001");
    n2->trigger();
    EXPECT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(form.Model().WorkD().RecordCount(), 1);
    EXPECT_EQ(form.Model().FramesM().Count(), 1);
    EXPECT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("BODY"));
}

// Looking up links while the editor shows a window leaves every other window's row as it was.
TEST_F(FrmRegEditing, LinkLookupSavesNothingIntoOtherRows)
{
    Open({"SHORT", "OTHER"});
    Go("Item001");
    form.SE_TBN->setValue(7);
    form.Model().LinkOf(QStringLiteral("Item002"));
    form.Model().RebuildLinkChoices();
    EXPECT_EQ(Img(1, "InspectKind").toString(), QStringLiteral("BODY"));
    EXPECT_EQ(Img(3, "InspectKind").toString(), QStringLiteral("OTHER"));
    EXPECT_NE(Img(3, "TBN").toInt(), 7);
    EXPECT_EQ(form.Model().CurrentWindowId(), 2);
}

// A click on a grid title sorts the windows and keeps the current one.
TEST_F(FrmRegEditing, TitleSortKeepsCurrentWindow)
{
    Open({"OTHER", "SHORT"});
    Go("Item002");
    const int current = form.Model().CurrentWindowId();
    int nameColumn = -1;
    for (int i = 0; i < form.Model().WorkD().FieldCount(); ++i) {
        QString name;
        form.Model().WorkD().GetFieldName(i, name);
        if (name == QLatin1String("CompDName"))
            nameColumn = i;
    }
    ASSERT_GE(nameColumn, 0);
    form.GrdD->horizontalHeader()->sectionClicked(nameColumn);
    EXPECT_EQ(form.Model().CurrentWindowId(), current);
    EXPECT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("SHORT"));
    EXPECT_EQ(form.GrdD->currentIndex().row(), form.Model().WorkD().RecNo() - 1);
}

// Send to back puts the selected frames and then the picture ImgM behind every frame.
TEST_F(FrmRegEditing, SendToBackPutsPictureBehindFrames)
{
    Open({"OTHER", "OTHER"});
    Go("Item002");
    form.PanM->BringToFront(&form.PanM->Picture());
    form.BtnSendToBack->click();
    const auto &order = form.PanM->ZOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), &form.PanM->Picture());
    EXPECT_EQ(order[1], dynamic_cast<QObject *>(form.Model().FrameOf(3)));
    form.BtnBringToFront->click();
    EXPECT_EQ(order.back(), dynamic_cast<QObject *>(form.Model().FrameOf(3)));
}

// A frame moved on PanM shows its new cut in ImgD; the mask frame stores its rectangle.
TEST_F(FrmRegEditing, MovedFrameAndMaskFrame)
{
    Open({"OTHER"});
    Go("Item001");
    TFrameModel *frame = form.Model().FrameOf(2);
    ASSERT_NE(frame, nullptr);
    frame->Left += 6;
    form.Edt_Dx->setText(QStringLiteral("0.45"));
    auto *control = dynamic_cast<Tmyframe *>(frame);
    ASSERT_TRUE(control && control->OnMouseUp);
    control->OnMouseUp(*control, MouseButton::Left, ShiftState{}, 0, 0);
    // What was typed and not yet saved stays in the controls.
    EXPECT_EQ(form.Edt_Dx->text(), QStringLiteral("0.45"));
    Bitmap24 cut;
    FieldFrames::CropFrameImage(form.Model().StandardPicture(), *frame, cut);
    WindowParameters p = form.ReadControls();
    p.picture = cut;
    EXPECT_TRUE(form.ShownPicture() == PreviewWindowPicture(p));

    form.C_DwkYn->click();
    EXPECT_TRUE(form.Dwk->Visible);
    form.Dwk->Left = form.ImgD->Left + 4;
    form.Dwk->Top = form.ImgD->Top + 5;
    form.Dwk->WriteWidth1(9);
    form.Dwk->WriteHeight1(8);
    form.Dwk->OnMouseUp(*form.Dwk, MouseButton::Left, ShiftState{}, 0, 0);
    EXPECT_EQ(Img(2, "DwkL").toInt(), 4);
    EXPECT_EQ(Img(2, "DwkT").toInt(), 5);
    EXPECT_EQ(Img(2, "DwkW").toInt(), 9);
    EXPECT_EQ(Img(2, "DwkH").toInt(), 8);
    Go("Body");
    EXPECT_EQ(Img(2, "DwkYn").toString(), QStringLiteral("Y"));
    EXPECT_EQ(Img(2, "DwkL").toInt(), 4);
}

} // namespace
