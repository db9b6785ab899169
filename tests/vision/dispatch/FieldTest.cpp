#include "tests/vision/dispatch/DispatchFixtures.h"
#include "vision/TemplateSearch.h"

#include <gtest/gtest.h>

using namespace dispatch_fixtures;

// A whole field inspected on one and on four vision threads gives the same verdict, scores and
// offsets for every window, and the drawn defects are the windows that fail.
TEST(DctField, SameVerdictsOnOneAndFourThreads)
{
    BuildLookupTables();
    TdsStandardImg program;
    OpenTable(program);
    const SyntheticField field = MakeField(program, 2456, 2058, 150);
    const std::vector<WindowVerdict> one = InspectField(program, field, 1);
    const std::vector<WindowVerdict> four = InspectField(program, field, 4);
    ASSERT_EQ(one.size(), four.size());
    for (size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(one[i], four[i]);
        EXPECT_EQ(one[i].tried, 2);
        EXPECT_EQ(one[i].pass, !field.components[i].defective) << one[i].checkScore;
        EXPECT_EQ(one[i].text, one[i].pass ? QStringLiteral("OK") : QStringLiteral("BODY NG"));
    }
}
