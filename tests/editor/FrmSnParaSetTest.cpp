// The solder-paste dialog on a real program document: the numbering of new samples, deleting after
// asking, the silk-line value, the grid's rows and the copper dialog it opens.
#include "editor/FrmSnParaSet.h"

#include "editor/FrmCuParaSet.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsSnPara.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

Bitmap24 Sample(int blue)
{
    Bitmap24 picture(6, 6);
    picture.View().setTo(cv::Scalar(blue, 120, 170));
    return picture;
}

class SolderPasteDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 100, 100);
        ASSERT_TRUE(gdsSnPara);
        ASSERT_EQ(gdsSnPara->RecordCount(), 0);
        window = new TFrmSnParaSet();
        window->show();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmCuParaSet *>(w))
                w->close();
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<int> SnIds() const
    {
        std::vector<int> ids;
        for (int row = 0; row < window->GrdM->rowCount(); ++row)
            ids.push_back(window->GrdM->item(row, 0)->text().toInt());
        return ids;
    }

    ScriptedDialogs dialogs;
    sidefixture::SideProgram prog;
    QPointer<TFrmSnParaSet> window;
};

} // namespace

TEST_F(SolderPasteDialog, OpensModelessOnTopWithTheSilkLineValue)
{
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->SpeWhite->minimum(), 50);
    EXPECT_EQ(window->SpeWhite->maximum(), 200);
    EXPECT_EQ(window->GrdM->rowCount(), 0);
}

// The first sample of an empty table is 1; deleting the largest lets the next one reuse its number.
TEST_F(SolderPasteDialog, SampleNumbersAndDeleting)
{
    ASSERT_TRUE(window->AddSample(Sample(90)));
    ASSERT_TRUE(window->AddSample(Sample(95)));
    ASSERT_TRUE(window->AddSample(Sample(100)));
    EXPECT_EQ(SnIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(gdsSnPara->RecordCount(), 3);
    EXPECT_EQ(window->GrdM->currentRow(), 2);

    // No: nothing deleted. Yes: the current sample (3) goes.
    dialogs.Answer(false).Answer(true);
    window->BtnImgDelClick();
    EXPECT_EQ(gdsSnPara->RecordCount(), 3);
    window->BtnImgDelClick();
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S3021"));
    EXPECT_EQ(dialogs.Calls().back().kind, kDialogYesNo);
    EXPECT_EQ(SnIds(), (std::vector<int>{1, 2}));
    ASSERT_TRUE(window->AddSample(Sample(105)));
    EXPECT_EQ(SnIds(), (std::vector<int>{1, 2, 3}));

    // Choosing a row in the grid makes it the one deleted.
    window->GrdM->setCurrentCell(0, 0);
    dialogs.Answer(true);
    window->BtnImgDelClick();
    EXPECT_EQ(SnIds(), (std::vector<int>{2, 3}));
    ASSERT_TRUE(window->AddSample(Sample(110)));
    EXPECT_EQ(SnIds(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

// With no samples the delete button asks nothing.
TEST_F(SolderPasteDialog, DeletingFromAnEmptyTableAsksNothing)
{
    window->BtnImgDelClick();
    EXPECT_TRUE(dialogs.Calls().empty());
}

// "确定" writes the silk-line value into the side row and the program document.
TEST_F(SolderPasteDialog, SilkLineValueIsSaved)
{
    window->SpeWhite->setValue(137);
    ASSERT_TRUE(window->Button1Click());
    int stored = 0;
    ASSERT_TRUE(prog.doc().ProgSide->GetWhitePara(stored));
    EXPECT_EQ(stored, 137);
    EXPECT_EQ(prog.doc().WhitePara, 137);
    EXPECT_FALSE(prog.doc().ProgSide->IsEditing());
}

TEST_F(SolderPasteDialog, GridRowsFollowItsHeight)
{
    const struct
    {
        int height;
        int rows;
    } cases[] = {{300, 2}, {390, 3}, {133, 1}, {650, 5}, {50, 1}};
    for (const auto &c : cases) {
        window->GrdM->setMinimumSize(0, 0);
        window->GrdM->setFixedHeight(c.height);
        ASSERT_EQ(window->GrdM->height(), c.height);
        window->FormResize();
        EXPECT_EQ(window->VisibleRows(), c.rows) << c.height;
    }
}

TEST_F(SolderPasteDialog, CopperButtonOpensTheCopperDialog)
{
    window->BtnCuParaSetting->click();
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *cu = qobject_cast<TFrmCuParaSet *>(w); cu && cu->isVisible())
            ++open;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(window->isVisible());
}
