/*
 * Builds a small one-sided program in memory and drives the component data window on it without a
 * machine, with scripted answers standing in for the user. Each test creates its own window,
 * presses buttons or calls the search, and then reads the result from the component and window
 * tables. The tests share the run state through globals: a program has to be marked open before
 * the window is used, and the test-running flag blocks changes.
 */
#include "editor/FrmNcData.h"

#include "foundation/PublicFunc.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "machine/RunState.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class NcDataWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prog.AddSide(QStringLiteral("A"), 0, 0, 200, 100);
        // The counter restarts at 0, so AddComp gives R1, C2 and U3 the YJIDs 1, 2 and 3 and their
        // windows the YJIDDs 10, 20 and 30. U3 gets standard 0, which makes it the one that
        // purging removes.
        gdsProgMain->SetYJID(0);
        gProgramOpen = true;
        for (const char *loc : {"R1", "C2", "U3"})
            AddComp(QString::fromLatin1(loc), loc[0] == 'U' ? 0 : 5);
        // Adding leaves U3 current; the search and delete tests start from R1.
        prog.doc().NcCompM->First();
    }
    void TearDown() override { gProgramOpen = false; }

    void AddComp(const QString &loc, int standardId)
    {
        TdsNcCompM &comps = *prog.doc().NcCompM;
        gdsProgMain->SetYJID(gdsProgMain->YJID() + 1);
        comps.Append();
        comps.SetYJID(gdsProgMain->YJID());
        comps.SetSideName(QStringLiteral("A"));
        comps.SetSizeAngleName(10, 10, 0, loc, loc);
        comps.SetStandardID(standardId);
        comps.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
        comps.Post();
        TdsNcCompD &windows = *prog.doc().NcCompD;
        windows.Append();
        windows.SetYjidYjidd(gdsProgMain->YJID(), gdsProgMain->YJID() * 10);
        windows.Post();
    }

    QString Loc()
    {
        int w = 0, h = 0, jd = 0;
        QString name, loc;
        prog.doc().NcCompM->GetSizeAngleName(w, h, jd, name, loc);
        return loc;
    }

    // Every window, whatever component is current.
    int WindowCount()
    {
        AllRows all(*prog.doc().NcCompD);
        return prog.doc().NcCompD->RecordCount();
    }

    // Collects one flag per component in table order. The walk ends past the last row, so a caller
    // cannot count on the component that was current before.
    QStringList Flags(bool study)
    {
        QStringList out;
        TdsNcCompM &comps = *prog.doc().NcCompM;
        for (comps.First(); !comps.Eof(); comps.Next()) {
            QString s, p, m;
            comps.GetStudyPauseMask(s, p, m);
            out << (study ? s : p);
        }
        return out;
    }

    sidefixture::SideProgram prog;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(NcDataWindow, FlagButtonsAskAndChangeOnlyTheirFlag)
{
    TFrmNcData form;
    // The rows build on each other, so their order matters: each expects the flags left by the one
    // before with a single flag changed. Cancelling study, for example, must leave the pause flag
    // at Y from the row above.
    struct Row
    {
        QPushButton *button;
        const char *message;
        bool answer;
        const char *study, *pause;
    } const rows[] = {
        {form.BtnNcAllStudy, "S2023", false, "N", "N"},
        {form.BtnNcAllStudy, "S2023", true, "Y", "N"},
        {form.BtnNcAllPause, "S2025", true, "Y", "Y"},
        {form.BtnNcCancelStudy, "S2024", true, "N", "Y"},
        {form.BtnNcCancelPause, "S2026", true, "N", "N"},
    };
    for (const Row &row : rows) {
        dialogs.Answer(row.answer);
        row.button->click();
        ASSERT_FALSE(dialogs.Calls().empty());
        EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText(QString::fromLatin1(row.message)));
        EXPECT_EQ(Flags(true), QStringList(3, QString::fromLatin1(row.study))) << row.message;
        EXPECT_EQ(Flags(false), QStringList(3, QString::fromLatin1(row.pause))) << row.message;
    }
    EXPECT_TRUE(gNcFollow.load());
}

TEST_F(NcDataWindow, FlagsRefusedWhileATestRuns)
{
    TFrmNcData form;
    // The refusal comes before any question, so no answer is prepared and no dialog may appear.
    gTestRunning = true;
    form.BtnNcAllStudy->click();
    gTestRunning = false;
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(Flags(true), QStringList(3, QStringLiteral("N")));
}

TEST_F(NcDataWindow, FindExactAndPartial)
{
    TFrmNcData form;
    // The exact search respects case, so "c2" misses "C2", and a miss leaves the current row where
    // it was.
    EXPECT_FALSE(form.FindComponent(QStringLiteral("c2"), true));
    EXPECT_EQ(Loc(), QStringLiteral("R1"));
    EXPECT_TRUE(form.FindComponent(QStringLiteral("c2"), false));
    EXPECT_EQ(Loc(), QStringLiteral("C2"));
    TFrmNcFind find;
    // Blanks alone do not count as a search text: the dialog is not accepted.
    find.EdNcBz->setText(QStringLiteral("  "));
    find.BtnFind->click();
    EXPECT_NE(find.result(), QDialog::Accepted);
    EXPECT_TRUE(find.Exact());
}

TEST_F(NcDataWindow, DeleteAndPurgeAskFirst)
{
    TFrmNcData form;
    dialogs.Answer(false);
    form.BtnNcdDelComp->click();
    EXPECT_EQ(prog.doc().NcCompM->RecordCount(), 3);
    dialogs.Answer(true);
    form.BtnNcdDelComp->click(); // R1 and its window
    EXPECT_EQ(prog.doc().NcCompM->RecordCount(), 2);
    EXPECT_EQ(WindowCount(), 2);
    // The row after the deleted one becomes current, now first of the two left.
    EXPECT_EQ(form.LblPosition->text(), QStringLiteral("1 Of 2"));
    dialogs.Answer(true);
    form.BtnPurge->click(); // U3 has no standard
    EXPECT_EQ(prog.doc().NcCompM->RecordCount(), 1);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(Loc(), QStringLiteral("C2"));
    EXPECT_TRUE(gNcFollow.load());
}
