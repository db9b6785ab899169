// The board background dialog on a real program document: its opening values, the tabs by board
// kind, the define and clear buttons, the solder-board preview through the background record and
// its reload on close, "From File", and the save with its errors.
#include "editor/FrmBackParaSet.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/store/dsProgSide.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

Bitmap24 Uniform(int r, int g, int b)
{
    Bitmap24 picture(8, 8);
    picture.View().setTo(cv::Scalar(b, g, r));
    return picture;
}

class BackgroundDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 100, 100);
        prog.AddSide(QStringLiteral("B"), 0, 0, 100, 100);
        Sides().First();
        prog.doc().ApplyCurrentSide();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TdsProgSide &Sides() const { return *prog.doc().ProgSide; }
    void Store(const BackColorValues &values) const
    {
        Sides().Edit();
        Sides().SetBackColors(values);
        Sides().Post();
        prog.doc().ApplyCurrentSide();
    }
    BackColorValues Stored() const
    {
        BackColorValues values{};
        EXPECT_TRUE(Sides().GetBackColors(values));
        return values;
    }
    void Open()
    {
        window = new TFrmBackParaSet();
        window->show();
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (QLineEdit *e : {window->EdR1, window->EdG1, window->EdB1, window->EdR2, window->EdG2,
                             window->EdB2, window->EdR3, window->EdG3, window->EdB3})
            texts << e->text();
        return texts;
    }

    ScriptedDialogs dialogs;
    sidefixture::SideProgram prog;
    QPointer<TFrmBackParaSet> window;
};

} // namespace

// The solder-board values of a side whose three add up to below 20 open as 120, 150 and 0.
TEST_F(BackgroundDialog, OpeningValues)
{
    const struct
    {
        BackColorValues stored;
        int r3, g3, b3;
        QStringList boxes;
    } cases[] = {
        {{1.5, 2, 3, 4, 5, 6, 10, 9, 0, 7}, 120, 150, 0, {"1.5", "2", "3", "4", "5", "6", "120", "150", "0"}},
        {{0, 0, 0, 0, 0, 0, 100, 80, -5, 12}, 100, 80, -5, {"", "", "", "", "", "", "100", "80", "-5"}},
    };
    for (const auto &c : cases) {
        Store(c.stored);
        Open();
        EXPECT_EQ(window->ScbR3->value(), c.r3);
        EXPECT_EQ(window->ScbG3->value(), c.g3);
        EXPECT_EQ(window->ScbB3->value(), c.b3);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(window->ScbCuFgyz->value(), static_cast<int>(c.stored[9]));
        EXPECT_EQ(window->CBSide->currentText(), "A");
        EXPECT_FALSE(window->CBSide->isEnabled());
        EXPECT_FALSE(window->isModal());
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Kinds 0, 1, 2 and 4 show the background and silk tabs, a solder board (3) only the solder-board tab.
TEST_F(BackgroundDialog, TabsByBoardKind)
{
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        prog.doc().AppliModelID = kind;
        Open();
        const bool solder = kind == 3;
        EXPECT_EQ(window->PageControl1->isTabVisible(0), !solder);
        EXPECT_EQ(window->PageControl1->isTabVisible(1), !solder);
        EXPECT_EQ(window->PageControl1->isTabVisible(2), solder);
        EXPECT_EQ(window->PageControl1->currentWidget(), solder ? window->Ts3 : window->Ts1);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Defining sets 1 and 2 shows their mean colours; set 3 only takes the picture and previews it.
// Clearing empties a set; clearing set 3 also puts the bars at 0.
TEST_F(BackgroundDialog, DefineAndClear)
{
    Open();
    window->DefineSet(1, Uniform(30, 40, 50));
    Bitmap24 silk = Uniform(200, 201, 202);
    silk.Pixel(0, 0)[2] = 201; // red mean 200.015625
    window->DefineSet(2, silk);
    EXPECT_EQ(Boxes().mid(0, 6), (QStringList{"30", "40", "50", "200.016", "201", "202"}));
    EXPECT_FALSE(window->Img1->pixmap().isNull());
    window->DefineSet(3, Uniform(100, 140, 200));
    EXPECT_EQ(Boxes().mid(0, 6), (QStringList{"30", "40", "50", "200.016", "201", "202"}));
    EXPECT_FALSE(window->Preview().IsEmpty());
    EXPECT_FALSE(window->Img3->pixmap().isNull());

    window->BtnClear1Click(2);
    EXPECT_EQ(Boxes().mid(3, 3), (QStringList{"0", "0", "0"}));
    EXPECT_TRUE(window->Picture(2).IsEmpty());
    EXPECT_TRUE(window->Img2->pixmap().isNull());
    EXPECT_EQ(Boxes().mid(0, 3), (QStringList{"30", "40", "50"}));
    window->BtnClear1Click(3);
    EXPECT_EQ(window->ScbR3->value(), 0);
    EXPECT_EQ(window->ScbG3->value(), 0);
    EXPECT_EQ(window->ScbB3->value(), 0);
    EXPECT_EQ(Boxes().mid(6, 3), (QStringList{"0", "0", "0"}));
    EXPECT_TRUE(window->Picture(3).IsEmpty());
    EXPECT_TRUE(window->Img3->pixmap().isNull());
}

// The bars preview through the side's background record; closing gives the record the side row's
// values again.
TEST_F(BackgroundDialog, PreviewUsesTheRecordUntilClosed)
{
    Store({0, 0, 0, 0, 0, 0, 120, 150, 0, 5});
    Open();
    Bitmap24 board(2, 1);
    board.Pixel(0, 0)[0] = 200; // blue 200, green 140, red 100: solder paste at 120/150
    board.Pixel(0, 0)[1] = 140;
    board.Pixel(0, 0)[2] = 100;
    window->DefineSet(3, board);
    EXPECT_EQ(window->Preview().Pixel(0, 0)[0], 200);
    window->ScbR3->setValue(230); // no channel above 230: cleared
    EXPECT_EQ(window->EdR3->text(), "230");
    EXPECT_EQ(prog.doc().BackColors.BackR3, 230);
    EXPECT_EQ(window->Preview().Pixel(0, 0)[0], 0);
    window->ScbB3->setValue(-7);
    EXPECT_EQ(window->EdB3->text(), "-7");
    EXPECT_EQ(prog.doc().BackColors.BackB3, -7);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(prog.doc().BackColors.BackR3, 120);
    EXPECT_EQ(prog.doc().BackColors.BackB3, 0);
    EXPECT_EQ(Stored()[6], 120) << "the side row is untouched without a save";
}

// An emptied box is saved as 0 and a negative BackB3 reads back; the dialog says "OK" and closes.
TEST_F(BackgroundDialog, SaveEmptyAndNegativeBoxes)
{
    Store({11, 12, 13, 14, 15, 16, 100, 80, 20, 5});
    Open();
    window->EdG1->clear();
    window->EdR2->setText(QStringLiteral("  42.5 "));
    window->ScbB3->setValue(-5);
    window->ScbCuFgyz->setValue(33);
    ASSERT_TRUE(window->BtnSaveCuParaClick());
    EXPECT_EQ(Stored(), (BackColorValues{11, 0, 13, 42.5, 15, 16, 100, 80, -5, 33}));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls().front().what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls().front().text, "OK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(prog.doc().BackColors.BackB3, -5) << "closing reloads the saved values";
    EXPECT_EQ(prog.doc().BackColors.BackR2, 42.5);

    Open();
    EXPECT_EQ(window->EdB3->text(), "-5");
    EXPECT_EQ(window->ScbB3->value(), -5);
    EXPECT_EQ(window->EdG1->text(), "");
}

// A box that is no number is named with S2358 and a row that cannot be saved with its reason; the
// dialog stays open and nothing is written.
TEST_F(BackgroundDialog, FailedSavesAreShownAndTheDialogStays)
{
    Store({11, 12, 13, 14, 15, 16, 100, 80, 20, 5});
    Open();
    window->EdB2->setText(QStringLiteral("1x"));
    EXPECT_FALSE(window->BtnSaveCuParaClick());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2358"));
    EXPECT_EQ(dialogs.Calls().back().kind, kDialogWarning);
    EXPECT_EQ(Stored()[5], 16);
    EXPECT_TRUE(window && window->isVisible());

    window->EdB2->setText(QStringLiteral("17"));
    window->CBSide->setCurrentText(QStringLiteral("D")); // a side without a row
    EXPECT_FALSE(window->BtnSaveCuParaClick());
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls().back().kind, kDialogError);
    EXPECT_EQ(Stored()[5], 16);
    EXPECT_TRUE(window && window->isVisible());
}

// "From File" takes a bitmap or JPEG as the solder-board picture; a damaged file is named and
// changes nothing.
TEST_F(BackgroundDialog, PictureFromFile)
{
    TempFolder dir;
    const QString good = dir.write(QStringLiteral("board.JPG"), EncodeJpeg(Uniform(100, 140, 200), 95));
    const QString bad = dir.write(QStringLiteral("bad.bmp"), QByteArray("no picture"));
    Open();
    dialogs.Answer(true, good).Answer(true, bad).Answer(false);
    ASSERT_TRUE(window->Button1Click());
    EXPECT_EQ(window->Picture(3).Width(), 8);
    EXPECT_FALSE(window->Preview().IsEmpty());
    EXPECT_FALSE(window->Button1Click());
    EXPECT_EQ(dialogs.Calls().back().text, FormatMessage(Msg("S4009"), {QDir::toNativeSeparators(bad)}));
    EXPECT_EQ(window->Picture(3).Width(), 8);
    EXPECT_FALSE(window->Button1Click()); // cancelled
    EXPECT_EQ(window->Picture(3).Width(), 8);
}
