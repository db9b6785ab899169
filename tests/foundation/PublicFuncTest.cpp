// TPublicFunc's texts, language switch, defect names and dialogs through the seam.
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class PublicFuncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLanguage.store(0);
        TheMessageTable().SetActiveLanguage(1);
    }
    void TearDown() override
    {
        gLanguage.store(0);
        TheMessageTable().SetActiveLanguage(1);
    }
};

} // namespace

// Texts come in the language last switched to; unknown ids give an empty text.
TEST_F(PublicFuncTest, GetMsgTextFollowsSetLanguage)
{
    // The delivered table is loaded (its rows are checked where the data file is).
    ASSERT_GE(TheMessageTable().RowCount(), 585);
    TPublicFunc f;
    EXPECT_EQ(f.GetMsgText(QStringLiteral("S2379")), TheMessageTable().Cell(QStringLiteral("S2379"), 1));
    f.SetLanguage(2);
    EXPECT_EQ(gLanguage.load(), 2);
    EXPECT_EQ(f.GetMsgText(QStringLiteral("S2379")), QStringLiteral("Error"));
    EXPECT_EQ(f.GetMsgText(QStringLiteral("S2568")), QStringLiteral("PCB:"));
    EXPECT_EQ(f.GetMsgText(QStringLiteral("NoSuchId")), QString());
    f.SetLanguage(4);
    EXPECT_EQ(f.GetMsgText(QStringLiteral("S2379")), TheMessageTable().Cell(QStringLiteral("S2379"), 4));
}

// SetLanguage(0) gives language 1; the current language changes nothing and calls no hook; the
// hooks run in order and a failing one ends the switch quietly.
TEST_F(PublicFuncTest, SetLanguageSteps)
{
    TPublicFunc f;
    std::vector<int> seen;
    f.AddLanguageHook([&](int language) { seen.push_back(language); });
    f.AddLanguageHook([&](int language) {
        if (language == 3)
            throw std::runtime_error("table closed");
        seen.push_back(100 + language);
    });
    f.AddLanguageHook([&](int language) { seen.push_back(200 + language); });

    gLanguage.store(2);
    f.SetLanguage(0);
    EXPECT_EQ(gLanguage.load(), 1);
    EXPECT_EQ(TheMessageTable().ActiveLanguage(), 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 101, 201}));

    seen.clear();
    f.SetLanguage(1);
    EXPECT_TRUE(seen.empty());

    f.SetLanguage(3);
    EXPECT_EQ(gLanguage.load(), 3);
    EXPECT_EQ(TheMessageTable().ActiveLanguage(), 3);
    EXPECT_EQ(seen, (std::vector<int>{3}));
}

// The solder code packs up to four defects; names are the message texts, joined by ",".
TEST_F(PublicFuncTest, SolderDefectNames)
{
    TPublicFunc f;
    f.SetLanguage(2);
    const struct
    {
        int code;
        const char *names;
    } cases[] = {
        {0, ""},
        {10, ""},
        {11, "Hole"},
        {12, "Cover up"},
        {13, "Cover up,Hole"},
        {14, "Bad Pin"},
        {15, "Bad Pin,Hole"},
        {17, "Bad Pin,Cover up,Hole"},
        {18, "Insufficient"},
        {19, "Insufficient,Hole"},
        {25, "Insufficient,Bad Pin,Cover up,Hole"},
        {-5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.SolderDefectNames(c.code), QString::fromLatin1(c.names)) << c.code;
}

// Dialogs reach the seam with their text, kind and default button; the answer is the one given.
TEST_F(PublicFuncTest, DialogsGoThroughTheSeam)
{
    ScriptedDialogs script;
    script.Answer(true)
        .Answer(false)
        .Answer(true, QStringLiteral("B123"))
        .Answer(true, QStringLiteral("/d/a.ODF"));
    TPublicFunc f;
    EXPECT_TRUE(f.ShowDialog(QStringLiteral("Save?"), kDialogYesNo, false));
    EXPECT_FALSE(f.ShowDialog(QStringLiteral("Delete?"), kDialogOkCancel));
    QString code = QStringLiteral("old");
    EXPECT_TRUE(f.InputBox(QStringLiteral("Input"), code));
    EXPECT_EQ(code, QStringLiteral("B123"));
    EXPECT_EQ(f.ChooseOpenFile(QStringLiteral("Load"), QStringLiteral("/d"), QStringLiteral("ODF (*.ODF)")),
              QStringLiteral("/d/a.ODF"));
    f.ShowTimedMessage(QStringLiteral("Done"));
    f.ShowWaitWindow(QStringLiteral("Please wait..."), true);
    EXPECT_TRUE(script.WaitWindowShown());
    EXPECT_EQ(script.WaitText(), QStringLiteral("Please wait..."));
    f.ShowWaitWindow(QString(), false);
    EXPECT_FALSE(script.WaitWindowShown());
    // Nothing scripted is left: the next question is not confirmed and is counted.
    EXPECT_FALSE(f.ShowDialog(QStringLiteral("Exit?"), kDialogYesNo));
    EXPECT_EQ(f.ChooseFolder(QStringLiteral("Folder"), QStringLiteral("/d")), QString());
    EXPECT_EQ(script.Unanswered(), 2);

    const auto &calls = script.Calls();
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].what, ScriptedDialogs::What::Dialog);
    EXPECT_EQ(calls[0].text, QStringLiteral("Save?"));
    EXPECT_EQ(calls[0].kind, kDialogYesNo);
    EXPECT_FALSE(calls[0].okDefault);
    EXPECT_TRUE(calls[1].okDefault);
    EXPECT_EQ(calls[2].what, ScriptedDialogs::What::Input);
    EXPECT_EQ(calls[2].value, QStringLiteral("old"));
    EXPECT_EQ(calls[3].value, QStringLiteral("/d"));
    EXPECT_EQ(calls[4].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(calls[5].what, ScriptedDialogs::What::ShowWait);
    EXPECT_EQ(calls[6].what, ScriptedDialogs::What::HideWait);
}

// A cancelled input box keeps the caller's value.
TEST_F(PublicFuncTest, CancelledInputKeepsValue)
{
    ScriptedDialogs script;
    script.Answer(false, QStringLiteral("typed"));
    QString value = QStringLiteral("old");
    EXPECT_FALSE(gPublicFunc.InputBox(QStringLiteral("Input"), value));
    EXPECT_EQ(value, QStringLiteral("old"));
}
