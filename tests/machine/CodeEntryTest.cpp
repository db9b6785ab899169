// The decisions of the manual code entry: edits shown and enabled for a panel, the form's height,
// and the length check of a single code.

#include "machine/CodeEntry.h"

#include <gtest/gtest.h>

TEST(CodeEntry, EditsAndHeightForThePanel)
{
    const struct
    {
        int boards, visible, height;
    } cases[] = {
        {3, 4, 142},   {4, 4, 142},   {1, 2, 111},   {0, 0, 80},
        {19, 20, 390}, {20, 20, 390}, {25, 20, 390}, {-2, 0, 80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.boards);
        EXPECT_EQ(VisibleCodeEdits(c.boards), c.visible);
        EXPECT_EQ(CodeEntryFormHeight(c.boards), c.height);
    }
    EXPECT_TRUE(CodeEditEnabled(3, 3));
    EXPECT_FALSE(CodeEditEnabled(4, 3));
    EXPECT_FALSE(CodeEditEnabled(0, 3));
    EXPECT_TRUE(CodeEditEnabled(20, 25));
    EXPECT_FALSE(CodeEditEnabled(21, 25));
}

TEST(CodeEntry, SingleCodeLength)
{
    const struct
    {
        const char *code;
        int length;
        bool accepted;
    } cases[] = {
        {"", 0, true},        {"anything", 0, true}, {"", -1, true},       {"12345", 5, true},
        {" 12345 ", 5, true}, {"1234", 5, false},    {"123456", 5, false}, {"", 5, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodeLengthAccepted(c.code, c.length), c.accepted) << '"' << c.code << "\" " << c.length;
}
