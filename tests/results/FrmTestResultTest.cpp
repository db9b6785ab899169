#include "results/FrmTestResult.h"

#include "editor/FormPublicFunc.h"
#include "foundation/LoginRules.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsFrameNG.h"
#include "machine/ThreadManage.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

Bitmap24 Uniform(int width, int height, uint8_t level)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar::all(level));
    return picture;
}

class FrmTestResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        m_savedUserType = gUserType;
        gAppPath = m_dir.path();
        gUserType = QStringLiteral("Administrator");
        ASSERT_TRUE(m_run.CreateTable());
        for (int i = 0; i < 12; ++i) {
            m_run.Append();
            m_run.SetWindow(QStringLiteral("R%1").arg(i), QStringLiteral("R0603"), 20, 10, 0, 10 + i, 20);
            m_run.SetNGResult(i % 3 ? QStringLiteral("OFFSET NG") : QStringLiteral("OK"));
            m_run.SetDeviation0(0.1 * i, -0.1 * i, 0, 0,
                                i % 3 ? QStringLiteral("Offset NG") : QStringLiteral("OK"));
            m_run.SetImages(Uniform(30, 20, 80), Uniform(30, 20, static_cast<uint8_t>(90 + i)));
            m_run.Post();
        }
    }
    void TearDown() override
    {
        gAppPath = m_savedAppPath;
        gUserType = m_savedUserType;
    }
    TempFolder m_dir;
    ScriptedDialogs m_dialogs;
    TdsFrameNG m_run;
    QString m_savedAppPath, m_savedUserType;
};

// Only an administrator sees the Gauge R&R boxes; the window does not close.
TEST_F(FrmTestResultTest, AdministratorBoxesAndNoClose)
{
    for (const char *type : {"Administrator", "Operator"}) {
        SCOPED_TRACE(type);
        gUserType = QString::fromLatin1(type);
        TFrmTestResult form;
        EXPECT_EQ(gFrmTestResult, nullptr);
        EXPECT_EQ(form.PanGrrS->isHidden(), gUserType != QLatin1String("Administrator"));
        EXPECT_EQ(form.PcResult->currentIndex(), 0);
        EXPECT_EQ(form.CboGrrType->currentText(), QStringLiteral("Dx"));
        form.show();
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
    }
}

// GRR mode shows the study's columns and box and chooses All Data; Auto GRR adds parts 01-10 of the
// twelve results; the summary goes to an .xlsx file; the NG kind list filters the run's results.
TEST_F(FrmTestResultTest, GrrModeSummaryAndExport)
{
    TFrmTestResult form;
    gFrmTestResult = &form;
    form.BindRunResults(&m_run);
    form.resize(1100, 760);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.PcResult->setCurrentWidget(form.TsCustResult);
    form.NGData->setChecked(true);
    form.CkbGrr()->click();
    EXPECT_TRUE(form.CkbGrr()->isChecked());
    EXPECT_FALSE(form.PanGrr->isHidden());
    EXPECT_TRUE(form.AllData->isChecked());
    form.CkbGrrAuto->setChecked(true);
    form.CboOperator->setCurrentText(QStringLiteral("B"));
    form.BtnAddToList->click();
    ASSERT_EQ(form.Summary().RecordCount(), 10);
    ASSERT_FALSE(m_dialogs.Calls().empty());
    EXPECT_EQ(m_dialogs.Calls().back().text, QStringLiteral("OK!"));
    form.BtnAddToList->click();
    EXPECT_EQ(form.Summary().RecordCount(), 20);
    form.Summary().Last();
    EXPECT_EQ(form.Summary().GetFieldValue(QStringLiteral("MQJD")).toInt(), 2);
    int grrColumns = 0;
    for (int c = 0; c < form.DBGSum->model()->columnCount(); ++c) {
        const QString field = form.DBGSum->model()->headerData(c, Qt::Horizontal).toString();
        if (QStringList{"NGResult", "MQJD", "BzName", "JtPx"}.contains(field, Qt::CaseInsensitive)) {
            ++grrColumns;
            EXPECT_FALSE(form.DBGSum->isColumnHidden(c)) << field.toStdString();
        }
    }
    EXPECT_EQ(grrColumns, 4);

    if (const QByteArray folder = qgetenv("AOI_SCREENSHOT_DIR"); !folder.isEmpty())
        form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("FrmTestResult.png")));

    m_dialogs.Answer(true, m_dir.file(QStringLiteral("summary")));
    form.BtnSaveToExcel->click();
    EXPECT_TRUE(QFileInfo(m_dir.file(QStringLiteral("summary.xlsx"))).isFile());

    form.CkbGrr()->click();
    EXPECT_TRUE(form.PanGrr->isHidden());
    form.NGData->setChecked(true);
    form.ComboBox1->setCurrentText(QStringLiteral("Offset NG"));
    EXPECT_EQ(m_run.GetFilter(), QStringLiteral("NgType='Offset NG'"));
    form.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(m_run.GetFilter(), QStringLiteral("NgType<>'OK'"));
    form.BtnClearList->click();
    EXPECT_EQ(form.Summary().RecordCount(), 0);
    gFrmTestResult = nullptr;
}

// The standard picture is dumped on a click, to the program folder unless the settings name a file.
TEST_F(FrmTestResultTest, PictureDumps)
{
    TFrmTestResult form;
    form.SetPicture(ResultPicture::Standard, Uniform(12, 8, 60));
    form.SetPicture(ResultPicture::Test, Uniform(10, 6, 70));
    form.BzImageClick();
    form.DcImageDblClick();
    EXPECT_TRUE(QFileInfo(m_dir.file(QStringLiteral("bzt.bmp"))).isFile());
    EXPECT_TRUE(QFileInfo(m_dir.file(QStringLiteral("Dct.bmp"))).isFile());
    EXPECT_EQ(form.PictureOf(ResultPicture::Test).Width(), 10);
}

// Through the form facade: the test and standard boxes scroll together, a drag on the test picture
// scrolls both, a title click sorts the run's results by its field (in GRR mode by the study's
// keys), and the filter buttons filter them.
TEST_F(FrmTestResultTest, FacadeScrollSortAndFilter)
{
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    TFrmTestResult form;
    facade.SetForm(FacadeForm::TestResult, &form);
    form.BindRunResults(&m_run);
    form.resize(900, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetPicture(ResultPicture::Standard, Uniform(1200, 900, 60));
    form.SetPicture(ResultPicture::Test, Uniform(1200, 900, 90));
    QApplication::processEvents();
    ASSERT_GT(form.BzBox->horizontalScrollBar()->maximum(), 100);

    form.DcBox->horizontalScrollBar()->setValue(40);
    form.DcBox->verticalScrollBar()->setValue(30);
    EXPECT_EQ(form.BzBox->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(form.BzBox->verticalScrollBar()->value(), 30);
    form.BzBox->horizontalScrollBar()->setValue(70);
    EXPECT_EQ(form.DcBox->horizontalScrollBar()->value(), 70);

    // A drag of the test picture 20 pixels left and 10 up moves the standard box's positions by the
    // mouse's travel in picture points, and the test box follows.
    QTest::mousePress(form.DcImage, Qt::LeftButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 90), QPointF(form.DcImage->mapToGlobal(QPoint(80, 90))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.DcImage, &move);
    QTest::mouseRelease(form.DcImage, Qt::LeftButton, {}, QPoint(80, 90));
    EXPECT_EQ(form.BzBox->horizontalScrollBar()->value(), 50);
    EXPECT_EQ(form.BzBox->verticalScrollBar()->value(), 20);
    EXPECT_EQ(form.DcBox->horizontalScrollBar()->value(), 50);
    EXPECT_EQ(form.DcImage->property("Tag").toInt(), 0);

    form.GrdResultTitleBtnClick(QStringLiteral("Xmm"));
    EXPECT_EQ(m_run.DataSet().IndexFieldNames(), QStringLiteral("Xmm"));
    form.CkbGrr()->click();
    form.GrdResultTitleBtnClick(QStringLiteral("Xmm"));
    EXPECT_EQ(m_run.DataSet().IndexFieldNames(), QStringLiteral("NGResult;MQJD;BzName"));
    form.CkbGrr()->click();

    gThreadManage = nullptr;
    form.OKData->click();
    // Without a run engine the facade leaves the table as it was.
    EXPECT_EQ(m_run.GetFilter(), QString());
    gFormPublicFunc = nullptr;
}

} // namespace
