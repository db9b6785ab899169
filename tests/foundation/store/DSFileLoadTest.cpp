/*
 * Writes two rows through one table object and reads them back from the file through a second one,
 * so the final checks cannot be met by rows still held in the writer's memory.
 */
#include "foundation/store/DSFileLoad.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// The quick-load rows are written in edit state and survive a save and load of FileLoad.cds.
TEST(FileLoad, SetRowAndFileRoundTrip)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("FileLoad.cds"));
    {
        tDSFileLoad list;
        ASSERT_TRUE(list.CreateTable());
        // The table is open but no row is being edited yet, so the setter refuses; Append opens
        // one.
        EXPECT_FALSE(list.SetRow(QStringLiteral("P"), QStringLiteral("1")));
        list.Append();
        ASSERT_TRUE(list.SetRow(QStringLiteral("Board-1"), QStringLiteral("F1")));
        ASSERT_TRUE(list.Post());
        list.Append();
        ASSERT_TRUE(list.SetRow(QStringLiteral("Board-2"), QStringLiteral("F2")));
        ASSERT_TRUE(list.Post());
        ASSERT_TRUE(list.SaveToFile(file));
    }
    tDSFileLoad list;
    ASSERT_TRUE(list.LoadFromFile(file));
    ASSERT_EQ(list.RecordCount(), 2);
    ASSERT_TRUE(list.Locate(QStringLiteral("SID"), QStringLiteral("F2")));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("Board-2"));
}
