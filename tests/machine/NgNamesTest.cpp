// The NG name of a window follows its check's result text, and a component's first NG name is the
// highest-ranked name among its windows.

#include "machine/NgNames.h"

#include "foundation/core/MessageTable.h"

#include <gtest/gtest.h>

namespace {

const std::array<QString, kNgKindCount> kNames = {
    QStringLiteral("Wrong part"),   QStringLiteral("Missing"),  QStringLiteral("Short"),
    QStringLiteral("Offset"),       QStringLiteral("Polarity"), QStringLiteral("Resin Flow"),
    QStringLiteral("Insufficient"), QStringLiteral("Hole"),     QStringLiteral("Other")};

// Each result text maps to its NG name; texts compare in upper case.
TEST(NgNames, WindowNameFromResultText)
{
    const TNgNames names(kNames);
    const struct
    {
        const char *text;
        double errorRange;
        double realDifference;
        const char *window;
        const char *expected;
    } cases[] = {
        {"OK", 0, 0, "", "OK"},
        {"SILK NG", 20, 20, "", "Offset"},
        {"SILK NG", 20, 20.5, "", "Wrong part"},
        {"ocv ng", 10, 5, "", "Offset"},
        {"OCV NG", 10, 15, "", "Wrong part"},
        {"OFFSET NG", 0, 99, "", "Offset"},
        {"BODY NG", 0, 0, "", "Wrong part"},
        {"Polarity NG", 0, 0, "", "Polarity"},
        {"SHORT NG", 0, 0, "", "Short"},
        {"SHORT2 NG", 0, 0, "", "Short"},
        {"RGLUE NG", 0, 0, "", "Resin Flow"},
        {"IC NG", 0, 0, "", "Insufficient"},
        {"OTHER NG", 0, 0, "Item0Body", "Wrong part"},
        {"OTHER NG", 0, 0, "Item1", "Insufficient"},
        {"HOLE NG", 0, 0, "", "Missing"},
        {"CREST NG", 0, 18, "", "Insufficient"},
        {"CREST NG", 0, 17.9, "", "Hole"},  // 17.9 - 4 = 13.9, - 2 = 11.9
        {"CREST NG", 0, 14.5, "", "Other"}, // 10.5
        {"CREST NG", 0, 13, "", "Hole"},    // 11
        {"CREST NG", 0, 12.5, "", "Other"}, // 10.5
        {"CREST NG", 0, 11, "", "Hole"},
        {"CREST NG", 0, 10.9, "", "Other"},
        {"NO STANDARD NG", 0, 0, "", "Other"},
        {"EDGE NG", 0, 0, "", "Other"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.realDifference));
        EXPECT_EQ(names.WindowNgName(QString::fromLatin1(c.text), c.errorRange, c.realDifference,
                                     QString::fromLatin1(c.window)),
                  QString::fromLatin1(c.expected));
    }
}

// The ranking: Wrong part, Missing, Short, Offset, Polarity, Resin Flow, Insufficient, Hole, Other;
// "OK" and unknown names do not count.
TEST(NgNames, FirstNgNameIsHighestRanked)
{
    const TNgNames names(kNames);
    const struct
    {
        QStringList windows;
        const char *expected;
    } cases[] = {
        {{}, ""},
        {{"OK", "OK"}, ""},
        {{"Other", "Hole"}, "Hole"},
        {{"Polarity", "Offset", "Short"}, "Short"},
        {{"Missing", "Wrong part"}, "Wrong part"},
        {{"Insufficient", "Resin Flow"}, "Resin Flow"},
        {{"Something", "Other"}, "Other"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.windows.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(names.FirstNgName(c.windows), QString::fromLatin1(c.expected));
    }
}

// Made from the message table, the names are the texts of the active language.
TEST(NgNames, ReadFromMessageTable)
{
    TheMessageTable().SetActiveLanguage(2);
    const TNgNames names;
    EXPECT_EQ(names.Name(NgKind::WrongPart), QStringLiteral("Wrong part"));
    EXPECT_EQ(names.Name(NgKind::Missing), QStringLiteral("Missing"));
    EXPECT_EQ(names.Name(NgKind::Hole), QStringLiteral("Hole"));
    EXPECT_EQ(names.Name(NgKind::Other), TheMessageTable().Text(QStringLiteral("S3028")));
    TheMessageTable().SetActiveLanguage(1);
}

} // namespace
