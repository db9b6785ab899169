// The program data upgrade on real program files of older data versions (tests/editor/
// OldProgramFixture.h), opened as the program document and upgraded to the current version.
#include "editor/ProgramUpgrade.h"

#include "foundation/OldProgramResolution.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "tests/editor/OldProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using ProgramUpgrade::UpgradeEnd;
using namespace oldprogram;

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

constexpr double kMachinePixelsPerMm = 25.0;

QVariant ValueOf(TDataSetRW &table, int row, const char *field)
{
    const TClientDataSet &data = table.DataSet();
    const TField *f = data.FindField(QString::fromLatin1(field));
    return f ? data.ValueAt(row, f->Index()) : QVariant();
}

int DBver()
{
    int v = 0;
    gdsProgMain->First();
    gdsProgMain->GetDBver(v);
    return v;
}

class ProgramUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPixelsPerMm = kMachinePixelsPerMm;
        gAppPath = dir.path();
        SetOldProgramResolutionAsker(nullptr);
    }
    void TearDown() override
    {
        Close();
        SetOldProgramResolutionAsker(nullptr);
        gdsProgList = nullptr;
    }
    void Open(int version)
    {
        path = dir.file(QStringLiteral("Data/Old%1.Dat").arg(version));
        dir.write(QStringLiteral("Data/keep"), QByteArray());
        WriteOldProgram(path, version);
        Reopen();
    }
    void Reopen()
    {
        Close();
        gSideDataManage = new TSideDataManage(path);
        ASSERT_TRUE(gProgramOpen.load()) << gSideDataManage->LoadError().toStdString();
    }
    void Close()
    {
        delete gSideDataManage;
        gSideDataManage = nullptr;
        gProgramOpen = false;
    }
    UpgradeEnd Upgrade()
    {
        ProgramUpgrade::UpgradeHooks hooks;
        hooks.StandardLinkWindowOpen = [this] { return linkWindowOpen; };
        hooks.SetNcDataLinksActive = [this](bool on) { ncLinks.push_back(on); };
        hooks.ReloadSideView = [this] { ++sideReloads; };
        hooks.SaveProgram = [this] {
            ++saves;
            EXPECT_TRUE(gSideDataManage->SaveToFile(path));
        };
        return ProgramUpgrade::UpgradeProgramData(hooks);
    }
    int Said(const QString &text) const
    {
        int n = 0;
        for (const auto &call : dialogs.Calls())
            n += call.text == text;
        return n;
    }
    TSideDataManage &doc() const { return *gSideDataManage; }

    TempFolder dir;
    ScriptedDialogs dialogs;
    QString path;
    bool linkWindowOpen = false;
    std::vector<bool> ncLinks;
    int sideReloads = 0;
    int saves = 0;
};

} // namespace

// Every version reaches the current one with exactly the current fields of every table, its rows
// and pictures kept, the fixed values of the steps its version needs, and is saved; the saved file
// reopens at the current version and needs no second upgrade.
TEST_F(ProgramUpgradeTest, EveryOldVersionReachesTheCurrentLayout)
{
    for (const int version : {4, 5, 6, 9, 12, 14, 22, 25, 28}) {
        SCOPED_TRACE(version);
        saves = 0;
        sideReloads = 0;
        ncLinks.clear();
        const int hintsBefore = Said(Msg("S2460"));
        Open(version);
        const QByteArray sidePicture = ValueOf(*doc().ProgSide, 1, "slt").toByteArray();
        const QByteArray markPicture = ValueOf(*doc().MarkData, 0, "Img1").toByteArray();
        ASSERT_FALSE(sidePicture.isEmpty());

        ASSERT_EQ(Upgrade(), UpgradeEnd::Saved);
        EXPECT_EQ(DBver(), kCurrentProgDBver);
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(Said(Msg("S2460")), hintsBefore + 1);
        EXPECT_EQ(sideReloads, version <= 14 ? 1 : 0);
        // Every detach of the NC data grids is followed by an attach.
        for (size_t i = 0; i < ncLinks.size(); ++i)
            EXPECT_EQ(ncLinks[i], i % 2 == 1);

        Reopen();
        EXPECT_EQ(DBver(), kCurrentProgDBver);
        const struct
        {
            TDataSetRW *table;
            TClientDataSet &layout;
            int rows;
        } tables[] = {
            {gdsProgMain, TheDM().CDSProgM, 1},
            {doc().ProgSide.get(), TheDM().CDSProgSide, 2},
            {doc().MarkData.get(), TheDM().CDSMarkData, 1},
            {doc().MarkJT0.get(), TheDM().CDSJTData, 1},
            {doc().NcCompM.get(), TheDM().CDSNCCompM, 2},
            {doc().NcCompD.get(), TheDM().CDSNCCompD, 3},
            {gdsStandardM, TheDM().CDSStandardM, 1},
            {gdsStandardD, TheDM().CDSStandardD, 1},
            {gdsStandardImg, TheDM().CDSStandardImg, 1},
            {gdsBlock, TheDM().CdsBlock, version > 6 ? 1 : 0},
        };
        for (const auto &t : tables) {
            SCOPED_TRACE(t.table->TableName().toStdString());
            EXPECT_EQ(FieldNames(t.table->DataSet()), LayoutNames(t.layout));
            AllRows all(*t.table);
            EXPECT_EQ(t.table->RecordCount(), t.rows);
        }
        AllRows allSides(*doc().ProgSide), allComps(*doc().NcCompM), allMarks(*doc().MarkData);
        EXPECT_EQ(ValueOf(*doc().ProgSide, 1, "slt").toByteArray(), sidePicture);
        EXPECT_EQ(ValueOf(*doc().MarkData, 0, "Img1").toByteArray(), markPicture);
        EXPECT_EQ(ValueOf(*doc().NcCompM, 0, "CompName").toString(), QStringLiteral("C1"));

        // Red glue and application mode.
        for (int side = 0; side < 2; ++side) {
            const int mode = ValueOf(*doc().ProgSide, side, "AppliModelID").toInt();
            const QVariant fz = ValueOf(*doc().ProgSide, side, "FZ");
            if (version == 4) {
                EXPECT_EQ(mode, 0);
                EXPECT_DOUBLE_EQ(fz.toDouble(), 150.0);
                EXPECT_EQ(ValueOf(*doc().ProgSide, side, "RedMaxYz").toInt(), 200);
                EXPECT_DOUBLE_EQ(ValueOf(*doc().ProgSide, side, "RedArea").toDouble(), 5.0);
            } else if (version == 5) {
                EXPECT_EQ(mode, 1);
                EXPECT_TRUE(fz.isNull());
                EXPECT_TRUE(ValueOf(*doc().ProgSide, side, "RedMaxYz").isNull());
            } else {
                EXPECT_EQ(mode, 3);
                EXPECT_DOUBLE_EQ(fz.toDouble(), 77.0);
            }
            // Background defaults before 13, the scale up to 14.
            EXPECT_DOUBLE_EQ(ValueOf(*doc().ProgSide, side, "BackYz").toDouble(), version < 13 ? 50.0 : 9.0);
            EXPECT_DOUBLE_EQ(ValueOf(*doc().ProgSide, side, "BackR1").toDouble(), version < 13 ? 0.0 : 9.0);
            EXPECT_DOUBLE_EQ(ValueOf(*doc().ProgSide, side, "mmvsp1").toDouble(),
                             version <= 14 ? kMachinePixelsPerMm : kOldPixelsPerMm);
        }
        const double scale = version <= 14 ? kMachinePixelsPerMm : kOldPixelsPerMm;
        EXPECT_DOUBLE_EQ(ValueOf(*doc().MarkData, 0, "Mark1mmvsp1").toDouble(), scale);
        EXPECT_DOUBLE_EQ(ValueOf(*doc().MarkData, 0, "Mark2mmvsp1").toDouble(), scale);
        {
            AllRows allStandards(*gdsStandardM);
            EXPECT_DOUBLE_EQ(ValueOf(*gdsStandardM, 0, "mmvsp1").toDouble(), scale);
        }
        for (int comp = 0; comp < 2; ++comp) {
            SCOPED_TRACE(comp);
            EXPECT_DOUBLE_EQ(ValueOf(*doc().NcCompM, comp, "mmvsp1").toDouble(), scale);
            EXPECT_EQ(ValueOf(*doc().NcCompM, comp, "Jt90").toInt(), version <= 14 ? 0 : 1);
            // The angle of the body window only for version 6, never -1.
            EXPECT_EQ(ValueOf(*doc().NcCompM, comp, "Jd").toInt(), version == 6 && comp == 0 ? 90 : 0);
            EXPECT_EQ(ValueOf(*doc().NcCompM, comp, "CodeType").toInt(), version < 28 ? 0 : 5);
        }
        EXPECT_EQ(ValueOf(*doc().NcCompM, 0, "Jg").toString(), QString::fromLatin1(version < 22 ? "N" : "Y"));
        EXPECT_EQ(ValueOf(*doc().NcCompM, 1, "Jg").toString(), QStringLiteral("N"));

        // No second upgrade: nothing changes, nothing is saved.
        const QByteArray saved = ReadAll(path);
        saves = 0;
        EXPECT_EQ(Upgrade(), UpgradeEnd::NotUpgraded);
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(ReadAll(path), saved);
        Close();
    }
}

// Version 28 has only its block table converted; every other table stays as it was, and the
// program is saved.
TEST_F(ProgramUpgradeTest, Version28ConvertsOnlyTheBlocks)
{
    Open(28);
    std::map<QString, QByteArray> before;
    for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{
             gdsProgMain, doc().ProgSide.get(), doc().MarkData.get(), doc().MarkJT0.get(),
             doc().NcCompM.get(), gdsStandardM, gdsStandardImg})
        before[table->TableName()] = table->DataSet().SaveToBytes();
    EXPECT_FALSE(gdsBlock->FieldExists(QStringLiteral("SideStr")));
    int asked = 0;
    SetOldProgramResolutionAsker([&asked](double, double &) { return ++asked, true; });
    ASSERT_EQ(Upgrade(), UpgradeEnd::Saved);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(ncLinks.empty());
    EXPECT_EQ(FieldNames(gdsBlock->DataSet()), LayoutNames(TheDM().CdsBlock));
    for (TDataSetRW *table :
         std::initializer_list<TDataSetRW *>{doc().ProgSide.get(), doc().MarkData.get(), doc().MarkJT0.get(),
                                             doc().NcCompM.get(), gdsStandardM, gdsStandardImg})
        EXPECT_EQ(table->DataSet().SaveToBytes(), before[table->TableName()])
            << table->TableName().toStdString();
    EXPECT_EQ(DBver(), 29);
    EXPECT_EQ(saves, 1);
}

// With the standard link window open the upgrade ends at the first step that changes standards:
// the steps before stay in memory, nothing is saved; once the window is closed the next run goes on
// from the version reached.
TEST_F(ProgramUpgradeTest, OpenStandardLinkWindowStopsTheUpgrade)
{
    const struct
    {
        int version;
        int reached;
    } cases[] = {{9, 9}, {6, 7}, {14, 14}, {18, 18}, {25, 25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        Open(c.version);
        const QByteArray file = ReadAll(path);
        const int refusals = Said(Msg("S2464"));
        linkWindowOpen = true;
        saves = 0;
        EXPECT_EQ(Upgrade(), UpgradeEnd::Refused);
        EXPECT_EQ(DBver(), c.reached);
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(Said(Msg("S2464")), refusals + 1);
        EXPECT_EQ(ReadAll(path), file);

        linkWindowOpen = false;
        EXPECT_EQ(Upgrade(), UpgradeEnd::Saved);
        EXPECT_EQ(DBver(), 29);
        EXPECT_EQ(saves, 1);
        Close();
    }
}

// The resolution is asked for versions up to 14 (14 included) with the machine's value; the value
// chosen becomes the scale of standards, sides, marks and components. A cancelled question keeps
// the machine's value, the background defaults are still written, and the program is saved because
// later steps mark it upgraded again.
TEST_F(ProgramUpgradeTest, ResolutionQuestion)
{
    const struct
    {
        int version;
        bool answer;
        int asked;
        double scale;
    } cases[] = {{14, true, 1, 30.0},
                 {12, false, 1, kMachinePixelsPerMm},
                 {12, true, 1, 30.0},
                 {15, true, 0, kOldPixelsPerMm}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.answer);
        int asked = 0;
        double recommended = 0;
        SetOldProgramResolutionAsker([&, answer = c.answer](double machine, double &chosen) {
            ++asked;
            recommended = machine;
            chosen = 30.0;
            return answer;
        });
        Open(c.version);
        saves = 0;
        EXPECT_EQ(Upgrade(), UpgradeEnd::Saved);
        EXPECT_EQ(asked, c.asked);
        if (c.asked) {
            EXPECT_DOUBLE_EQ(recommended, kMachinePixelsPerMm);
        }
        EXPECT_EQ(DBver(), 29);
        EXPECT_EQ(saves, 1);
        AllRows sides(*doc().ProgSide), comps(*doc().NcCompM), standards(*gdsStandardM);
        EXPECT_DOUBLE_EQ(ValueOf(*doc().ProgSide, 0, "mmvsp1").toDouble(), c.scale);
        EXPECT_DOUBLE_EQ(ValueOf(*doc().MarkData, 0, "Mark1mmvsp1").toDouble(), c.scale);
        EXPECT_DOUBLE_EQ(ValueOf(*doc().NcCompM, 1, "mmvsp1").toDouble(), c.scale);
        EXPECT_DOUBLE_EQ(ValueOf(*gdsStandardM, 0, "mmvsp1").toDouble(), c.scale);
        EXPECT_DOUBLE_EQ(ValueOf(*doc().ProgSide, 1, "BackYz").toDouble(), c.version < 13 ? 50.0 : 9.0);
        Close();
    }
}

// The list's identification codes are cleared and the list saved when the sides gain their stop
// position (before 26); a later version leaves the list alone.
TEST_F(ProgramUpgradeTest, SidesWithoutStopPositionClearTheListedCodes)
{
    for (const int version : {25, 26}) {
        SCOPED_TRACE(version);
        TdsProgList list;
        ASSERT_TRUE(list.CreateTable());
        list.Append();
        list.SetFieldValue(QStringLiteral("ProgName"), QStringLiteral("Other"));
        list.SetFieldValue(QStringLiteral("AppFilePath"), QStringLiteral("1234"));
        list.Post();
        gdsProgList = &list;
        QFile::remove(dir.file(QStringLiteral("MyProgList.cds")));
        Open(version);
        EXPECT_EQ(Upgrade(), UpgradeEnd::Saved);
        list.First();
        EXPECT_EQ(list.GetFieldValue(QStringLiteral("AppFilePath")).toString(),
                  QString::fromLatin1(version < 26 ? "" : "1234"));
        TdsProgList stored;
        EXPECT_EQ(stored.LoadFromFile(dir.file(QStringLiteral("MyProgList.cds"))), version < 26);
        if (version < 26) {
            stored.First();
            EXPECT_TRUE(stored.GetFieldValue(QStringLiteral("AppFilePath")).toString().isEmpty());
        }
        Close();
        gdsProgList = nullptr;
    }
}

// A grid on the component table sees no change per row while the tables are rewritten, only one
// refresh at the end.
TEST_F(ProgramUpgradeTest, GridsGetOneRefreshAtTheEnd)
{
    Open(12);
    TDataSource source;
    doc().NcCompM->BindDataSource(&source);
    DataSetModel model(&source);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ASSERT_EQ(Upgrade(), UpgradeEnd::Saved);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    // The save afterwards may refresh it again; the conversions gave one refresh.
    EXPECT_GE(reset.count(), 1);
    EXPECT_LE(reset.count(), 2);
    EXPECT_EQ(model.columnCount(), TheDM().CDSNCCompM.FieldDefs().Count());
}

// Without an open program nothing happens.
TEST_F(ProgramUpgradeTest, NothingWithoutAProgram)
{
    EXPECT_EQ(Upgrade(), UpgradeEnd::NoProgram);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(dialogs.Calls().empty());
}
