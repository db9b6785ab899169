// The full colour test of the colour-ring window against the program's taught codes: all twelve
// give S3009; with one missing exactly that reference panel blinks for 20 one-second ticks of a
// manual clock while the test button is disabled.
#include "standards/FrmRegColorRing.h"

#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsStandardImg.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/ColorBands.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Replaces the program's global standard-image table with one owned by the fixture, so each test
// decides exactly which codes are taught.
class RingFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message file is read once per process and shared by the tests; the flag stays false
        // after a failed load, so the next test tries again.
        static bool loaded = false;
        if (!loaded)
            loaded =
                TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
        images.SetTableName(QStringLiteral("StandardImg"));
        images.CreateTable();
        before = gdsStandardImg;
        gdsStandardImg = &images;
    }
    // The table is a member of the fixture, so the global pointer must be put back before it is
    // destroyed.
    void TearDown() override { gdsStandardImg = before; }

    // Adds one RING record per character, with the code in DwkYn. The new record is addressed
    // through MaxImgID right after the append, and Post completes it before the next one starts.
    void Teach(const QString &codes)
    {
        for (const QChar c : codes) {
            images.AppendNewImage();
            images.SetImgIdStandardId(images.MaxImgID, 1);
            images.SetImgInfo(QStringLiteral("Item"), QStringLiteral("N"), QStringLiteral("RING"),
                              QStringLiteral("N"), QStringLiteral("Y"));
            images.SetFieldValue(QStringLiteral("DwkYn"), QString(c));
            images.Post();
        }
    }

    TdsStandardImg images;
    TdsStandardImg *before = nullptr;
    ScriptedDialogs dialogs;
};

TEST_F(RingFormTest, AllTwelveCodesTaught)
{
    Teach(QString::fromLatin1(kRingCodes));
    TFrmRegColorRing form;
    form.BitBtn4Click();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("S3009")));
    EXPECT_TRUE(form.BitBtn4->isEnabled());
}

TEST_F(RingFormTest, OneCodeMissingBlinksThatPanelOnly)
{
    Teach(QStringLiteral("012345679AB")); // no 8
    // Installed before the window is created, so the window and its timer handler see only this
    // time.
    ManualClock clock(100);
    ScopedClock scoped(clock);
    TFrmRegColorRing form;
    form.BitBtn4Click();
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_FALSE(form.BitBtn4->isEnabled());
    for (int tick = 1; tick <= 20; ++tick) {
        clock.Advance(500);
        form.Timer1Timer(); // half a second: nothing changes
        // Halfway through a second the panel still shows the state of the previous one: normal at
        // tick 1, swapped at tick 2.
        EXPECT_EQ(form.Panels[8]->property("swapped").toBool(), (tick - 1) % 2 == 1) << tick;
        clock.Advance(500);
        form.Timer1Timer();
        // Full seconds alternate, swapped on odd ticks and normal on even ones; tick 20 ends the
        // blinking and enables the button again.
        const bool swapped = tick < 20 && tick % 2 == 1;
        for (int panel = 0; panel < 12; ++panel)
            EXPECT_EQ(form.Panels[static_cast<size_t>(panel)]->property("swapped").toBool(),
                      panel == 8 && swapped)
                << tick << " panel " << panel;
        EXPECT_EQ(form.BitBtn4->isEnabled(), tick == 20) << tick;
    }
    // The normal colours are back: grey with a white text.
    EXPECT_EQ(form.Panels[8]->styleSheet(), QStringLiteral("background-color: #808080; color: #ffffff;"));
}

} // namespace
