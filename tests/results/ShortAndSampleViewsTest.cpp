// The short test dialog and the solder-paste sample dialogs through their openers, on drawn lead
// and solder pictures and a real program document: rights, pictures and verdict of the short
// check, its automatic start and write-back, and the sample measurement, choice and binary view.
#include "results/FrmParamViews.h"
#include "results/FrmShort.h"
#include "results/FrmSnSelect.h"
#include "results/FrmSolderRegView.h"
#include "results/PreviewChecks.h"

#include "editor/FormPublicFunc.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSnPara.h"
#include "machine/ThreadManage.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/ShortCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Runs act on the modal form of type Form once it is shown; then presses the button press names.
template <typename Form>
void WhenShown(std::function<void(Form &)> act, std::function<QPushButton *(Form &)> press)
{
    QTimer::singleShot(0, [act, press] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        if (act)
            act(*form);
        QTest::mouseClick(press(*form), Qt::LeftButton);
    });
}

void Screenshot(QWidget &form, const char *name)
{
    if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR"))
        form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// 60 x 48 lead rows: leads at rows 0-5, 14-19, 28-33 and 42-47.
Bitmap24 LeadRows()
{
    Bitmap24 picture(60, 48);
    picture.View().setTo(cv::Scalar(20, 20, 20));
    for (int top : {0, 14, 28, 42})
        cv::rectangle(picture.View(), cv::Rect(0, top, 60, 6), cv::Scalar(200, 200, 200), cv::FILLED);
    return picture;
}

// The lead rows with bright streaks across the first two gaps: two bridges.
Bitmap24 TwoBridges()
{
    Bitmap24 picture = LeadRows();
    cv::rectangle(picture.View(), cv::Rect(30, 6, 3, 8), cv::Scalar(255, 255, 255), cv::FILLED);
    cv::rectangle(picture.View(), cv::Rect(40, 20, 3, 8), cv::Scalar(255, 255, 255), cv::FILLED);
    return picture;
}

class ShortDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterParamViews();
        gUI.editAllowed = true;
    }
    void TearDown() override
    {
        SetParamViewFactory(nullptr);
        gUI.editAllowed = false;
    }
    static QPushButton *Confirm(TFrmShort &f) { return f.BtnConfirm; }
    static QPushButton *Cancel(TFrmShort &f) { return f.BtnCancel; }
    static QPushButton *Close(TFrmShort &f) { return f.BtnClose; }
};

} // namespace

// A count of 2 shows "Short: 2" in red; the Operator sees pictures and verdict with every parameter
// control and OK disabled.
TEST_F(ShortDialog, VerdictAndRights)
{
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing);
        gUI.editAllowed = editing;
        WhenShown<TFrmShort>(
            [&](TFrmShort &form) {
                EXPECT_EQ(form.BridgeCount(), 2);
                EXPECT_EQ(form.ResultLabel->text(), Msg("S1666") + QStringLiteral(": 2"));
                EXPECT_TRUE(form.ResultLabel->styleSheet().contains(QLatin1String("red")));
                EXPECT_EQ(form.GroupBox1->isEnabled(), editing);
                EXPECT_EQ(form.BtnConfirm->isEnabled(), editing);
                EXPECT_EQ(form.focusWidget(), form.BtnCancel);
                EXPECT_FALSE(form.mydctimage->pixmap().isNull());
                EXPECT_FALSE(form.dctaimage->pixmap().isNull());
                EXPECT_FALSE(form.myytimage->pixmap().isNull());
                EXPECT_EQ(form.Label7->text(), Msg("S1706") + QStringLiteral("IC-7"));
                EXPECT_EQ(form.EdTy->text(), "100");
                EXPECT_EQ(form.EdCyFz->text(), "50");
                EXPECT_TRUE(form.DirHorizontal->isChecked());
                EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
                Screenshot(form, "short.png");
            },
            Cancel);
        int projection = 100, difference = 50, direction = 1;
        EXPECT_FALSE(gPublicFunc.ShowShortView(LeadRows(), TwoBridges(), projection, difference, direction,
                                               false, QStringLiteral("IC-7"), 0, 0));
    }

    // Without bridges the verdict is S1665 in green.
    WhenShown<TFrmShort>(
        [](TFrmShort &form) {
            EXPECT_EQ(form.ResultLabel->text(), Msg("S1665"));
            EXPECT_TRUE(form.ResultLabel->styleSheet().contains(QLatin1String("green")));
        },
        Cancel);
    int projection = 100, difference = 50, direction = 1;
    gPublicFunc.ShowShortView(LeadRows(), LeadRows(), projection, difference, direction, false, QString(), 0,
                              0);
}

// The standard box: the lead-line picture alone, ANDed over the standard, or the plain standard.
TEST_F(ShortDialog, StandardViewByTheCheckBoxes)
{
    const Bitmap24 standard = LeadRows();
    Bitmap24 lines = standard, judged = TwoBridges();
    int projection = 100;
    InspectShort(lines, Bitmap24(60, 48), judged, 0, 0, false, 0, 1, 50, projection);
    Bitmap24 anded = standard;
    cv::bitwise_and(lines.View(), standard.View(), anded.View());
    ASSERT_NE(lines, standard);
    const struct
    {
        bool showStandard, showLines;
        Bitmap24 expected;
    } cases[] = {
        {false, false, standard}, {true, false, standard}, {false, true, lines}, {true, true, anded}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.showStandard << c.showLines);
        WhenShown<TFrmShort>(
            [&](TFrmShort &form) {
                if (form.BztCheckBox->isChecked() != c.showStandard)
                    form.BztCheckBox->click();
                if (form.ZttCheckBox->isChecked() != c.showLines)
                    form.ZttCheckBox->click();
                EXPECT_EQ(form.Preview().standardView, c.expected);
                EXPECT_EQ(form.Preview().judged, judged);
                EXPECT_EQ(form.myytimage->pixmap().size(), QSize(60, 48));
            },
            Cancel);
        int p = 100, d = 50, dir = 1;
        gPublicFunc.ShowShortView(standard, TwoBridges(), p, d, dir, false, QString(), 0, 0);
    }
}

// The automatic flag starts from the computed projection threshold, no flag from the stored one;
// only OK writes the three values back, Cancel and Close leave them whatever was tried.
TEST_F(ShortDialog, StartAndWriteBack)
{
    Bitmap24 standard = LeadRows(), test = TwoBridges();
    int computed = 0;
    InspectShort(standard, Bitmap24(60, 48), test, 0, 0, true, 0, 1, 50, computed);
    ASSERT_NE(computed, 77);
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        WhenShown<TFrmShort>(
            [&](TFrmShort &form) {
                EXPECT_EQ(form.SbTy->value(), automatic ? computed : 77);
                EXPECT_EQ(form.Projection, automatic ? computed : 77);
                EXPECT_EQ(form.SbFg->value(), 40);
            },
            Cancel);
        int projection = 77, difference = 40, direction = 1;
        EXPECT_FALSE(gPublicFunc.ShowShortView(LeadRows(), TwoBridges(), projection, difference, direction,
                                               automatic, QString(), 0, 0));
        EXPECT_EQ(projection, 77);
    }

    const struct
    {
        QPushButton *(*press)(TFrmShort &);
        bool ok;
    } cases[] = {{Cancel, false}, {Close, false}, {Confirm, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ok);
        WhenShown<TFrmShort>(
            [](TFrmShort &form) {
                form.SbFg->setValue(90);
                form.SbTy->setValue(120);
                form.DirVertical->click();
                EXPECT_EQ(form.Direction, 2);
                EXPECT_EQ(form.EdCyFz->text(), "90");
                EXPECT_EQ(form.EdTy->text(), "120");
            },
            c.press);
        int projection = 77, difference = 40, direction = 1;
        EXPECT_EQ(gPublicFunc.ShowShortView(LeadRows(), TwoBridges(), projection, difference, direction,
                                            false, QString(), 0, 0),
                  c.ok);
        EXPECT_EQ(projection, c.ok ? 120 : 77);
        EXPECT_EQ(difference, c.ok ? 90 : 40);
        EXPECT_EQ(direction, c.ok ? 2 : 1);
    }
}

// The three picture boxes scroll together.
TEST_F(ShortDialog, BoxesScrollTogether)
{
    TFrmShort form;
    Bitmap24 large(600, 500);
    form.BZT24image = large;
    form.dct24image = large;
    form.show();
    QApplication::processEvents();
    form.SyncShortScroll(40, 30);
    for (QScrollArea *box : {form.BzScrollBox, form.DcBox, form.JGScrollBox}) {
        EXPECT_EQ(box->horizontalScrollBar()->value(), 40);
        EXPECT_EQ(box->verticalScrollBar()->value(), 30);
    }
    form.JGScrollBox->horizontalScrollBar()->setValue(70);
    EXPECT_EQ(form.BzScrollBox->horizontalScrollBar()->value(), 70);
    EXPECT_EQ(form.DcBox->horizontalScrollBar()->value(), 70);
}

namespace {

// Solder paste (blue 200, green 140, red 100) over a black board, a 10 x 10 square.
Bitmap24 Paste()
{
    Bitmap24 picture(24, 24);
    cv::rectangle(picture.View(), cv::Rect(7, 7, 10, 10), cv::Scalar(200, 140, 100), cv::FILLED);
    return picture;
}

// Samples: those of a wide range find the paste, a narrow one finds nothing.
void AddSample(int snId, bool findsPaste)
{
    gdsSnPara->Append();
    gdsSnPara->SetSnID(snId);
    if (findsPaste)
        gdsSnPara->SetColorRange(80, 120, 40, 80, 180, 220);
    else
        gdsSnPara->SetColorRange(250, 251, 250, 251, 250, 251);
    gdsSnPara->Post();
}

class SampleDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterParamViews();
        prog.AddSide(QStringLiteral("A"), 0, 0, 100, 100);
        prog.doc().BackColors = BackgroundColors{}; // solder-board values 120, 150, 0
        savedScale = gPixelsPerMm.load();
        gPixelsPerMm = 50;
    }
    void TearDown() override
    {
        SetParamViewFactory(nullptr);
        gPixelsPerMm = savedScale;
    }
    QByteArray Stored() const
    {
        const QString file = dir.file(QStringLiteral("sn.cds"));
        gdsSnPara->SaveToFile(file);
        return ReadAll(file);
    }
    static QPushButton *Save(TFrmSnSelect &f) { return f.BtnSave; }
    static QPushButton *Cancel(TFrmSnSelect &f) { return f.BtnCancel; }

    ScriptedDialogs dialogs;
    sidefixture::SideProgram prog;
    TempFolder dir;
    TFormPublicFunc facade;
    double savedScale = 0;
};

} // namespace

// Every sample is tried in SnId order: of two with the same largest area the smaller SnId is
// preselected, moving the grid before OK returns that sample; gdsSnPara is not changed.
TEST_F(SampleDialogs, ChoiceOfTheSample)
{
    AddSample(5, true);
    AddSample(8, false);
    AddSample(3, true);
    gdsSnPara->First();
    const QByteArray before = Stored();
    const struct
    {
        int moveToRow; // -1: keep the preselected one
        int snId;
        bool found;
    } cases[] = {{-1, 3, true}, {2, 8, false}, {1, 5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snId);
        double largest = 0;
        WhenShown<TFrmSnSelect>(
            [&](TFrmSnSelect &form) {
                ASSERT_EQ(form.GrdM->rowCount(), 3);
                EXPECT_EQ(form.GrdM->item(0, 0)->text(), "3");
                EXPECT_EQ(form.GrdM->item(1, 0)->text(), "5");
                EXPECT_EQ(form.GrdM->currentRow(), 0);
                EXPECT_EQ(form.GrdM->item(0, 1)->text(), form.GrdM->item(1, 1)->text());
                EXPECT_EQ(form.GrdM->item(2, 1)->text(), "0");
                largest = form.GrdM->item(0, 1)->text().toDouble();
                EXPECT_FALSE(form.DBImage1->pixmap().isNull());
                if (c.moveToRow >= 0)
                    form.GrdM->setCurrentCell(c.moveToRow, 0);
                Screenshot(form, "sn_select.png");
            },
            Save);
        Bitmap24 picture;
        double area = -1;
        int snId = -1;
        facade.ConfirmSolderSample(Paste(), picture, area, snId);
        EXPECT_EQ(snId, c.snId);
        ASSERT_GT(largest, 0);
        EXPECT_DOUBLE_EQ(area, c.found ? largest : 0);
        EXPECT_EQ(picture.Width(), 24) << "the classified picture";
        EXPECT_EQ(dialogs.Calls().back().text, "OK!");
    }
    EXPECT_EQ(Stored(), before) << "only the dialog's copy holds the measurements";
}

// Cancel returns 0, 0 and an empty picture; no samples give S2502 and zeros.
TEST_F(SampleDialogs, CancelAndNoSamples)
{
    WhenShown<TFrmSnSelect>({}, Save);
    Bitmap24 picture(3, 3);
    double area = 1;
    int snId = 1;
    facade.ConfirmSolderSample(Paste(), picture, area, snId);
    EXPECT_EQ(snId, 0);
    EXPECT_EQ(area, 0);
    EXPECT_TRUE(picture.IsEmpty());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2502"));
    EXPECT_EQ(dialogs.Calls().back().kind, kDialogYesNo);

    AddSample(2, true);
    WhenShown<TFrmSnSelect>({}, Cancel);
    picture = Bitmap24(3, 3);
    area = 1;
    snId = 1;
    facade.ConfirmSolderSample(Paste(), picture, area, snId);
    EXPECT_EQ(snId, 0);
    EXPECT_EQ(area, 0);
    EXPECT_TRUE(picture.IsEmpty());
}

// The same pixel count is four times the area at 20 um per pixel as at 10 um.
TEST_F(SampleDialogs, AreaFollowsTheResolution)
{
    AddSample(1, true);
    double areas[2] = {};
    const double scales[2] = {100, 50};
    for (int i = 0; i < 2; ++i) {
        gPixelsPerMm = scales[i];
        WhenShown<TFrmSnSelect>({}, Save);
        Bitmap24 picture;
        int snId = 0;
        facade.ConfirmSolderSample(Paste(), picture, areas[i], snId);
    }
    ASSERT_GT(areas[0], 0);
    EXPECT_DOUBLE_EQ(areas[1], 4 * areas[0]);
}

// The binary view of an id that names no sample uses the first one; Close ends it.
TEST_F(SampleDialogs, BinaryViewOfAnUnknownId)
{
    AddSample(5, true);
    AddSample(8, false);
    const struct
    {
        int snId;
        bool found;
    } cases[] = {{77, true}, {8, false}, {5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snId);
        QString shown;
        WhenShown<TFrmSolderRegView>(
            [&](TFrmSolderRegView &form) {
                shown = form.EdSnAreaBz->text();
                EXPECT_FALSE(form.EdSnCircleBz->isVisible());
                EXPECT_EQ(form.EdSnCircleBz->text().section(QLatin1Char('.'), 1).size(), 4);
                EXPECT_FALSE(form.ImgBztEzh->pixmap().isNull());
                Screenshot(form, "solder_binary.png");
            },
            [](TFrmSolderRegView &f) { return f.BtnClose; });
        facade.ShowSolderBinary(Paste(), c.snId);
        EXPECT_EQ(shown.section(QLatin1Char('.'), 1).size(), 4) << shown.toStdString();
        EXPECT_EQ(shown.toDouble() > 0, c.found) << shown.toStdString();
    }
}

// The sample grid shows round((height + 10) / 198) rows, at least one.
TEST_F(SampleDialogs, GridRowsFollowItsHeight)
{
    TFrmSnSelect form;
    const struct
    {
        int height;
        int rows;
    } cases[] = {{396, 2}, {490, 3}, {100, 1}, {198, 1}, {680, 3}, {700, 4}};
    for (const auto &c : cases) {
        form.GrdM->setMinimumSize(0, 0);
        form.GrdM->setFixedHeight(c.height);
        form.FormResize();
        EXPECT_EQ(form.VisibleRows(), c.rows) << c.height;
    }
}
