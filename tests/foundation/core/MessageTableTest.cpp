// The message table: its data file, lookup with fall-back, loading errors and where the file is found.
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "tests/support/TempFolder.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kSmallTable = "# comment line\n"
                               "id\tSimpleChinese\tEnglish\tTraditionalChinese\tJapanese\n"
                               "S0001\t保存成功\tSave successfully\t保存成功\t保存しました\n"
                               "S0002\t删除吗?\tDelete?\t刪除嗎?\t\n"
                               "S0003\tPCB:\t\t\t\n"
                               "S0004\t共%d个\t%d in all\t共%d個\t全%d個\n";

std::unique_ptr<MessageTable> SmallTable()
{
    auto table = std::make_unique<MessageTable>();
    QString error;
    EXPECT_TRUE(table->LoadFromText(kSmallTable, &error)) << error.toStdString();
    return table;
}

std::unique_ptr<MessageTable> ProgramTable()
{
    auto table = std::make_unique<MessageTable>();
    QString error;
    EXPECT_TRUE(table->LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"), &error))
        << error.toStdString();
    return table;
}

} // namespace

// Each language gives its own cell; an empty cell gives the Simplified Chinese text; an unknown id
// or an id in the wrong case gives an empty text.
TEST(MessageLookup, FallsBackToSimplifiedChinese)
{
    const auto owner = SmallTable();
    const MessageTable &table = *owner;
    const struct
    {
        const char *id;
        int language;
        const char *expected;
    } cases[] = {
        {"S0001", 1, "保存成功"},  {"S0001", 2, "Save successfully"},
        {"S0001", 3, "保存成功"},  {"S0001", 4, "保存しました"},
        {"S0002", 4, "删除吗?"},   {"S0003", 2, "PCB:"},
        {"S0003", 3, "PCB:"},      {"S0003", 4, "PCB:"},
        {"S0004", 2, "%d in all"}, {"S0001", 0, "保存成功"},
        {"S0001", 5, "保存成功"},  {"S9999", 2, ""},
        {"s0001", 2, ""},          {"", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " language " + std::to_string(c.language));
        EXPECT_EQ(table.Text(QString::fromUtf8(c.id), c.language), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(table.Cell(QStringLiteral("S0002"), 4).isEmpty());
}

// The active language picks the text; values outside 1..4 select language 1.
TEST(MessageLookup, ActiveLanguage)
{
    const auto owner = SmallTable();
    MessageTable &table = *owner;
    const struct
    {
        int set;
        int active;
        const char *text;
    } cases[] = {{2, 2, "Delete?"}, {4, 4, "删除吗?"}, {3, 3, "刪除嗎?"},
                 {0, 1, "删除吗?"}, {7, 1, "删除吗?"}, {-1, 1, "删除吗?"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        table.SetActiveLanguage(c.set);
        EXPECT_EQ(table.ActiveLanguage(), c.active);
        EXPECT_EQ(table.Text(QStringLiteral("S0002")), QString::fromUtf8(c.text));
    }
}

// A damaged data file is refused with a reason naming the line, and the rows read before stay.
TEST(MessageLookup, DamagedFileKeepsRows)
{
    const struct
    {
        const char *name;
        QByteArray text;
        const char *reason;
    } cases[] = {
        {"too few columns", "S1\ta\tb\tc\n", "line 1: 4 columns"},
        {"too many columns", "S1\ta\tb\tc\td\te\n", "line 1: 6 columns"},
        {"repeated id", "S1\ta\tb\tc\td\nS1\ta\tb\tc\td\n", "line 2: id S1 repeated"},
        {"empty id", "\ta\tb\tc\td\n", "line 1: empty id"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto owner = SmallTable();
        MessageTable &table = *owner;
        QString error;
        EXPECT_FALSE(table.LoadFromText(c.text, &error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(table.RowCount(), 4);
        EXPECT_EQ(table.Text(QStringLiteral("S0001"), 2), QStringLiteral("Save successfully"));
    }
    const auto owner = SmallTable();
    MessageTable &table = *owner;
    QString error;
    EXPECT_FALSE(table.LoadFromFile(QStringLiteral("/nonexistent/Messages.tsv"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/Messages.tsv")));
    EXPECT_EQ(table.RowCount(), 4);
}

// Line ends of either kind and an empty file are accepted.
TEST(MessageLookup, LineEnds)
{
    MessageTable table;
    ASSERT_TRUE(table.LoadFromText("S1\ta\tb\tc\td\r\nS2\te\tf\tg\th\r\n"));
    EXPECT_EQ(table.Text(QStringLiteral("S1"), 4), QStringLiteral("d"));
    EXPECT_EQ(table.Text(QStringLiteral("S2"), 4), QStringLiteral("h"));
    ASSERT_TRUE(table.LoadFromText(QByteArray()));
    EXPECT_EQ(table.RowCount(), 0);
}

// The delivered table: the 586 rows of the system's ids, S1474 (a system id whose text is the
// program's own) and the program's own from S4001 on (every one in all four languages), Simplified Chinese and English in every row but S2568 (which has only
// "PCB:"), 46 further rows without Japanese, and the same placeholders in every language of a row.
TEST(MessageDataFile, Invariants)
{
    const auto owner = ProgramTable();
    const MessageTable &table = *owner;
    const QStringList ids = table.Ids();
    const QRegularExpression ownForm(QStringLiteral("^S4\\d{3}$"));
    int own = 0;
    for (const QString &id : ids) {
        if (ownForm.match(id).hasMatch()) {
            ++own;
            for (int language = 1; language <= 4; ++language)
                EXPECT_FALSE(table.Cell(id, language).isEmpty()) << id.toStdString() << " " << language;
        }
    }
    EXPECT_GT(own, 0);
    EXPECT_EQ(table.RowCount(), 588 + own);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 588 + own);
    const QRegularExpression idForm(QStringLiteral("^S\\d{4}$"));
    int formS = -own, withoutJapanese = 0;
    const QRegularExpression placeholder(QStringLiteral("%[-+ 0#]*\\d*(?:\\.\\d+)?[sSdfxXuc]"));
    auto placeholders = [&](const QString &text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        found.sort();
        return found;
    };
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        if (idForm.match(id).hasMatch())
            ++formS;
        EXPECT_FALSE(table.Cell(id, 1).isEmpty());
        if (id == QStringLiteral("S2568"))
            continue;
        EXPECT_FALSE(table.Cell(id, 2).isEmpty());
        EXPECT_FALSE(table.Cell(id, 3).isEmpty());
        if (table.Cell(id, 4).isEmpty())
            ++withoutJapanese;
        const QStringList english = placeholders(table.Cell(id, 2));
        for (int language : {1, 3, 4}) {
            if (!table.Cell(id, language).isEmpty()) {
                EXPECT_EQ(placeholders(table.Cell(id, language)), english) << "language " << language;
            }
        }
    }
    EXPECT_EQ(formS, 577);
    EXPECT_EQ(withoutJapanese, 46);
    for (const char *id :
         {"ID90", "ID91", "ID92", "ID93", "ID94", "ID95", "ID98", "ID101", "IDS_2007", "IDS_2008", "s2403"})
        EXPECT_TRUE(table.Contains(QString::fromLatin1(id))) << id;
    EXPECT_FALSE(table.Contains(QStringLiteral("S2403")));
    for (int language = 2; language <= 4; ++language)
        EXPECT_TRUE(table.Cell(QStringLiteral("S2568"), language).isEmpty());
}

// Lookups a user sees: Japanese active and an empty Japanese cell shows Simplified Chinese; S2568
// shows "PCB:" in every language; the English texts are the system's own.
TEST(MessageDataFile, LookupsInTheDeliveredTable)
{
    const auto owner = ProgramTable();
    MessageTable &table = *owner;
    QString missingJapanese;
    for (const QString &id : table.Ids()) {
        if (id != QStringLiteral("S2568") && table.Cell(id, 4).isEmpty()) {
            missingJapanese = id;
            break;
        }
    }
    ASSERT_FALSE(missingJapanese.isEmpty());
    table.SetActiveLanguage(4);
    EXPECT_EQ(table.Text(missingJapanese), table.Cell(missingJapanese, 1));
    EXPECT_NE(table.Text(QStringLiteral("S1568")), table.Cell(QStringLiteral("S1568"), 1));
    for (int language = 1; language <= 4; ++language)
        EXPECT_EQ(table.Text(QStringLiteral("S2568"), language), QStringLiteral("PCB:"));
    const struct
    {
        const char *id;
        const char *english;
    } cases[] = {
        {"S2379", "Error"},        {"S2377", "Warning"},          {"S2380", "Hint"},
        {"S2378", "Confirm"},      {"S1352", "Initializing OCV"}, {"S2475", "Saving program %s failed!"},
        {"S3027", "Insufficient"}, {"ID90", "To Origin......"}};
    for (const auto &c : cases)
        EXPECT_EQ(table.Text(QString::fromLatin1(c.id), 2), QString::fromUtf8(c.english)) << c.id;
    EXPECT_EQ(table.Text(QStringLiteral("S9999"), 2), QString());
}

// The program folder's copy of the data file wins over the source tree's.
TEST(MessageDataFile, FoundUnderProgramFolderFirst)
{
    const QString saved = gAppPath;
    TempFolder dir;
    gAppPath = dir.path();
    EXPECT_EQ(MessageTableFile(), QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
    const QString installed = dir.write(QStringLiteral("data/messages/Messages.tsv"), kSmallTable);
    EXPECT_EQ(MessageTableFile(), installed);
    gAppPath = saved;
}

// Each language has its form font; the Windows names map to fonts a Debian machine has.
TEST(LanguageFonts, Table)
{
    const struct
    {
        int language;
        const char *windowsName;
        const char *family;
        int size;
        int charset;
    } cases[] = {{1, "宋体", "Noto Sans CJK SC", 10, 0},
                 {2, "Roman", "DejaVu Sans", 9, 0},
                 {3, "PMingLiU", "Noto Sans CJK TC", 8, 136},
                 {4, "MS PGothic", "Noto Sans CJK JP", 8, 128}};
    for (const auto &c : cases) {
        LanguageFont font;
        ASSERT_TRUE(FontOfLanguage(c.language, font));
        EXPECT_EQ(font.windowsName, QString::fromUtf8(c.windowsName));
        EXPECT_EQ(font.family, QString::fromUtf8(c.family));
        EXPECT_EQ(font.pointSize, c.size);
        EXPECT_EQ(font.charset, c.charset);
    }
    LanguageFont untouched{QStringLiteral("x"), QStringLiteral("y"), 1, 2};
    EXPECT_FALSE(FontOfLanguage(0, untouched));
    EXPECT_FALSE(FontOfLanguage(5, untouched));
    EXPECT_EQ(untouched.family, QStringLiteral("y"));
}

// A language component bound to a table switches the table; languages it lacks select 1.
TEST(LanguageComponent, BoundTableFollows)
{
    const auto owner = SmallTable();
    MessageTable &table = *owner;
    TsiLang lang(nullptr, 4, &table);
    EXPECT_EQ(lang.objectName(), QStringLiteral("siLang1"));
    lang.SetActiveLanguage(3);
    EXPECT_EQ(table.ActiveLanguage(), 3);
    lang.SetActiveLanguage(9);
    EXPECT_EQ(lang.ActiveLanguage(), 1);
    EXPECT_EQ(table.ActiveLanguage(), 1);
    TsiLang two(nullptr, 2);
    two.SetActiveLanguage(3);
    EXPECT_EQ(two.ActiveLanguage(), 1);
}
