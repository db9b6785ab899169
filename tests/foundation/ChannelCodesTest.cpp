/*
 * Checks that channel and colour mode codes translate to and from check boxes and radio buttons,
 * and that open forms are found by object name. The plain conversions are tested first against a
 * table, then codes are applied to Qt controls while signal spies watch for stray toggles. The
 * widget tests build their own forms and need a running QApplication.
 */
#include "foundation/ChannelCodes.h"
#include "foundation/PublicFunc.h"
#include "foundation/WidgetHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

// Every channel code sets the boxes it names and reads back to itself; none checked is code 0.
TEST(ChannelCodesTest, RoundTrip)
{
    const struct { int code; bool red, green, blue; } cases[] = {
        {0, true, true, true},  {1, false, false, true}, {2, false, true, false}, {3, true, false, false},
        {4, false, true, true}, {5, true, false, true},  {6, true, true, false},  {7, false, false, false},
        {-1, false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const auto checks = ChannelCodes::ChecksOfChannelCode(c.code);
        EXPECT_EQ(checks.red, c.red);
        EXPECT_EQ(checks.green, c.green);
        EXPECT_EQ(checks.blue, c.blue);
        // Codes 7 and -1 are left out because their empty selection encodes as 0, which in turn
        // reads back as all three boxes.
        if (c.code >= 0 && c.code <= 6) {
            EXPECT_EQ(gPublicFunc.GetChannelCode(c.red, c.green, c.blue), c.code);
        }
    }
    EXPECT_EQ(gPublicFunc.GetChannelCode(false, false, false), 0);
    EXPECT_EQ(gPublicFunc.GetColorModeCode(true, true, true), 2);
    EXPECT_EQ(gPublicFunc.GetColorModeCode(true, true, false), 1);
    EXPECT_EQ(gPublicFunc.GetColorModeCode(false, false, false), 0);
}

// Setting the controls from a code fires none of their click handlers.
TEST(ChannelCodesTest, WidgetsSetSilently)
{
    QWidget form;
    QCheckBox red(&form), blue(&form), green(&form);
    QSignalSpy spy(&red, &QCheckBox::toggled);
    // The boxes are passed as red, blue, green, unlike the red, green, blue order of
    // GetChannelCode. Code 5 is red plus blue, so swapping the last two would fail below.
    WidgetHelpers::SetChannelChecks(5, &red, &blue, &green);
    EXPECT_TRUE(red.isChecked());
    EXPECT_TRUE(blue.isChecked());
    EXPECT_FALSE(green.isChecked());
    EXPECT_EQ(spy.count(), 0);
    // The signal block must end with the call, or later clicks would go unnoticed.
    EXPECT_FALSE(red.signalsBlocked());

    QRadioButton colour(&form), maximum(&form), average(&form);
    colour.setChecked(true);
    QSignalSpy radioSpy(&average, &QRadioButton::toggled);
    WidgetHelpers::SetColorModeRadios(1, &colour, &maximum, &average);
    EXPECT_TRUE(average.isChecked());
    EXPECT_EQ(radioSpy.count(), 0);
    // An unknown code such as 9 leaves the previous choice standing.
    WidgetHelpers::SetColorModeRadios(9, &colour, &maximum, &average);
    EXPECT_TRUE(average.isChecked());
}

// A form counts as open by its name in any case, only while it is shown.
TEST(ChannelCodesTest, IsFormOpen)
{
    QWidget form;
    form.setObjectName(QStringLiteral("FrmLearn"));
    EXPECT_FALSE(WidgetHelpers::IsFormOpen(QStringLiteral("frmlearn")));
    form.show();
    EXPECT_TRUE(WidgetHelpers::IsFormOpen(QStringLiteral("frmlearn")));
    EXPECT_FALSE(WidgetHelpers::IsFormOpen(QStringLiteral("FrmMain")));
}
