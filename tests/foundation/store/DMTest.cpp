#include "foundation/store/DM.h"
#include "foundation/core/AppServer.h"
#include "foundation/store/DataSetRW.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {
class LayoutTable : public TDataSetRW
{
public:
    using TDataSetRW::CreateFromLayout;
};
} // namespace

// Every layout dataset of the data module has its documented number of fields, and a table made
// from it on a fresh module is active, empty and has exactly those fields; the layout stays closed.
TEST(DataModule, EveryLayoutCreatesEmptyTableWithItsFields)
{
    const struct
    {
        const char *component;
        int fields;
    } expected[] = {
        {"CDSMachine", 59},     {"CDSCompType", 5},     {"CDSSysConfigure", 26},  {"CDSProgType", 5},
        {"CDSActionInfo", 7},   {"CDSUserInfo", 2},     {"CDSProgList", 14},      {"CDSFileLoad", 2},
        {"CDSProgM", 10},       {"CDSProgSide", 59},    {"CDSMarkData", 53},      {"CDSStandardM", 18},
        {"CDSStandardD", 11},   {"CDSStandardImg", 53}, {"CdsStdBitmap", 4},      {"CDSShield", 6},
        {"CDSNCCompM", 26},     {"CDSNCCompD", 17},     {"CDSJTData", 18},        {"CdsBlock", 14},
        {"CDSSnPara", 9},       {"CdsMarkQuoteNG", 36}, {"CdsYJNG", 25},          {"CdsFrameNG", 29},
        {"CdsJtImg", 4},        {"CDSOFFLineData", 20}, {"CDSOFFLineJtImage", 4}, {"CDSCad", 26},
        {"CdsCad1", 9},         {"CDSJt", 4},           {"CdsLearn", 51},         {"CdsNgYJ", 6},
        {"CDSMachineCheck", 5},
    };
    TDM dm;
    ASSERT_EQ(DeclaredLayouts().size(), std::size(expected));
    for (const auto &c : expected) {
        SCOPED_TRACE(c.component);
        TClientDataSet *layout = dm.Layout(QString::fromLatin1(c.component));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->FieldDefs().Count(), c.fields);
        EXPECT_EQ(layout->FieldDefs().Problem(), QString());
        LayoutTable table;
        ASSERT_TRUE(table.CreateFromLayout(*layout));
        EXPECT_TRUE(table.Active());
        EXPECT_EQ(table.RecordCount(), 0);
        EXPECT_EQ(table.FieldCount(), c.fields);
        EXPECT_TRUE(table.DataSet().FieldDefs() == layout->FieldDefs());
        EXPECT_FALSE(table.DataSet().LogChanges());
        EXPECT_FALSE(layout->Active());
    }
    EXPECT_EQ(dm.Layout(QStringLiteral("cdsmachine")), nullptr);
}

// Field names inside a layout are unique (the dataset compares them without regard to case), and
// each named field has the type and size its table uses.
TEST(DataModule, SampleFieldsHaveTheirTypes)
{
    const struct
    {
        const char *component;
        const char *field;
        TFieldType type;
        int size;
    } cases[] = {
        {"CDSMachine", "MachineNo", ftString, 30},
        {"CDSMachine", "MotionTime1", ftInteger, 0},
        {"CDSMachine", "mmvsp1", ftFloat, 0},
        {"CDSMachine", "Tmp1", ftString, 20},
        {"CDSCompType", "CompTypeName", ftWideString, 50},
        {"CDSSysConfigure", "ProductLine", ftString, 20},
        {"CDSUserInfo", "Password", ftString, 128},   // wide enough for the salted hash
        {"CdsFrameNG", "XA", ftBCD, 0},
        {"CdsMarkQuoteNG", "PCBID", ftDateTime, 0},
        {"CdsMarkQuoteNG", "Flag", ftBoolean, 0},
        {"CDSStandardImg", "OCRStr", ftString, 50},
        {"CdsLearn", "JtBmp", ftBlob, 0},
        {"CDSMarkData", "CodeXA", ftInteger, 0},
        {"CDSCad", "Z", ftString, 50},
    };
    TDM dm;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.component << "." << c.field);
        const TFieldDefs &defs = dm.Layout(QString::fromLatin1(c.component))->FieldDefs();
        const int index = defs.IndexOf(QString::fromLatin1(c.field));
        ASSERT_GE(index, 0);
        EXPECT_EQ(defs[index].Name, QString::fromLatin1(c.field));
        EXPECT_EQ(defs[index].DataType, c.type);
        EXPECT_EQ(defs[index].Size, c.size);
    }
}

// Without a module made by the main block, TheDM gives one module of the process; with gDM set it
// gives that one. The connections carry their names and defaults.
TEST(DataModule, GlobalModuleAndConnections)
{
    ASSERT_EQ(gDM, nullptr);
    TDM &fallback = TheDM();
    EXPECT_EQ(&TheDM(), &fallback);
    TDM own;
    gDM = &own;
    EXPECT_EQ(&TheDM(), &own);
    gDM = nullptr;
    EXPECT_EQ(own.AC, QStringLiteral("AC"));
    EXPECT_EQ(own.ConnHqm, QStringLiteral("ConnHqm"));
    EXPECT_EQ(own.AcDefaultCatalog, QStringLiteral("ZEPSPCV1"));
    EXPECT_EQ(own.QueryBaseTimeoutSeconds, 1000);
    EXPECT_EQ(own.SCServerName, QStringLiteral("ZepMdw.MdwAOI"));
    EXPECT_TRUE(own.SC().Connect(QStringLiteral("aoi-host")));
    EXPECT_TRUE(own.SC().IsConnected());
}

// Freeing the module closes the database connections it names; other connections stay open.
TEST(DataModule, FreeingClosesItsConnections)
{
    {
        QSqlDatabase spc = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("AC"));
        spc.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(spc.open());
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Other"));
        other.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(other.open());
    }
    {
        TDM dm;
        EXPECT_TRUE(QSqlDatabase::database(dm.AC, false).isOpen());
    }
    EXPECT_FALSE(QSqlDatabase::database(QStringLiteral("AC"), false).isOpen());
    EXPECT_TRUE(QSqlDatabase::database(QStringLiteral("Other"), false).isOpen());
    QSqlDatabase::removeDatabase(QStringLiteral("AC"));
    QSqlDatabase::database(QStringLiteral("Other"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("Other"));
}
