// The program data upgrade on real program files of older data versions: each file is written in
// the code below from the current layouts, the fields its version lacked left out and the fields
// dropped since put in, opened as the program document and upgraded to the current version.
#include "editor/ProgramUpgrade.h"

#include "foundation/OldProgramResolution.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/MulFile.h"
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
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using ProgramUpgrade::UpgradeEnd;

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

constexpr double kMachinePixelsPerMm = 25.0;
constexpr double kOldPixelsPerMm = 40.0;

struct OldField
{
    const char *name;
    TFieldType type;
};

// The fields an older version of a table lacked (by the version that added them) and the fields it
// had that were dropped since.
struct TableHistory
{
    const char *stream;
    TClientDataSet TDM::*layout;
    std::vector<std::pair<int, std::vector<const char *>>> addedAt; // version added, fields
    std::vector<std::pair<int, OldField>> droppedAt;                // version dropped, field
};

const std::vector<TableHistory> &History()
{
    static const std::vector<TableHistory> history = {
        {"ProgM", &TDM::CDSProgM, {{26, {"CodeStr", "BeginStr", "lengthStr"}}}, {}},
        {"ProgSide",
         &TDM::CDSProgSide,
         {{6, {"AppliModelID", "FZ", "RedMaxYz", "RedArea"}},
          {13, {"BackR1", "BackG1", "BackB1", "BackR2", "BackG2", "BackB2", "BackR3", "BackG3", "BackB3", "BackYz"}},
          {14, {"mmvsp1"}},
          {17, {"CuR", "CuG", "CuB", "CuFz", "CuArea", "WhitePara"}},
          {21, {"CodeNA", "CodeNB", "CodeXA", "CodeXB", "CodeX0", "CodeY0", "CodeW", "CodeH", "CodeType",
                "CodeScaleX", "CodeScaleY", "CodeBmJD", "CodeLength", "InputRelateCode", "RelateCodeType",
                "YJOfsetPercent"}},
          {26, {"StopXmm", "StopYmm"}}},
         {}},
        {"MarkData",
         &TDM::CDSMarkData,
         {{14, {"Mark1mmvsp1", "Mark2mmvsp1"}},
          {18, {"Mark1Color", "Mark1Low", "Mark1High", "Mark2Color", "Mark2Low", "Mark2High", "CodeType",
                "CodeBmJD", "CodeNA", "CodeNB", "CodeXA", "CodeXB", "CodeScaleX", "CodeScaleY", "CodeX0", "CodeY0",
                "CodeW", "CodeH", "CodeLength"}}},
         {}},
        {"MarkJT0", &TDM::CDSJTData, {{18, {"InnerID"}}, {22, {"ManualSet", "CodeYJID"}}}, {}},
        {"NcCompM",
         &TDM::CDSNCCompM,
         {{14, {"mmvsp1", "Jt90"}},
          {20, {"YJOfsetPercent", "PadWidth", "PadHeight"}},
          {23, {"BlockID"}},
          {28, {"CodeType"}}},
         {{26, {"CompCategory", ftInteger}}}},
        {"NcCompD", &TDM::CDSNCCompD, {}, {}},
        {"StandardM",
         &TDM::CDSStandardM,
         {{10, {"PublicStandardId", "SelectFlag", "CompCategory", "Cost"}}, {14, {"mmvsp1"}}},
         {}},
        {"StandardD", &TDM::CDSStandardD, {{10, {"DeriveFlag", "CreateTime"}}}, {}},
        {"StandardImg",
         &TDM::CDSStandardImg,
         {{10, {"RectArea", "OverflowLen"}}, {19, {"SNID", "OCRStr"}}},
         {{26, {"rMin", ftFloat}}}},
        {"Block", &TDM::CdsBlock, {{27, {"Angle", "Width1", "Height1"}}, {29, {"SideStr"}}}, {}},
        {"Shield", &TDM::CDSShield, {}, {}},
        {"SnPara", &TDM::CDSSnPara, {}, {}},
    };
    return history;
}

const TableHistory &HistoryOf(const char *stream)
{
    for (const TableHistory &table : History())
        if (QLatin1String(table.stream) == QLatin1String(stream))
            return table;
    throw std::logic_error("no such table");
}

// The table's layout in a version.
void MakeOldLayout(TClientDataSet &data, const TableHistory &table, int version)
{
    QStringList lacks;
    for (const auto &[added, names] : table.addedAt)
        if (version < added)
            for (const char *name : names)
                lacks << QString::fromLatin1(name);
    const TClientDataSet &layout = TheDM().*table.layout;
    data.Close();
    data.FieldDefs().Clear();
    for (const TFieldDef &def : layout.FieldDefs().Items())
        if (!lacks.contains(def.Name))
            data.FieldDefs().Add(def.Name, def.DataType, def.Size);
    for (const auto &[dropped, field] : table.droppedAt)
        if (version < dropped)
            data.FieldDefs().Add(QString::fromLatin1(field.name), field.type, 0);
    ASSERT_TRUE(data.CreateDataSet());
}

using Row = std::map<QString, QVariant>;

// Appends the row; values of fields the layout lacks are left out.
void Append(TClientDataSet &data, const Row &row)
{
    data.Append();
    for (const auto &[name, value] : row)
        if (TField *field = data.FindField(name))
            field->SetValue(value);
    data.Post();
}

QByteArray Jpeg(int grey)
{
    Bitmap24 picture(16, 12);
    picture.View().setTo(cv::Scalar(grey, grey, grey));
    return EncodeJpeg(picture, 90);
}

QStringList FieldNames(const TClientDataSet &data)
{
    QStringList names;
    for (int i = 0; i < data.FieldCount(); ++i)
        names << data.Fields(i)->FieldName();
    return names;
}

QStringList LayoutNames(const TClientDataSet &layout)
{
    QStringList names;
    for (const TFieldDef &def : layout.FieldDefs().Items())
        names << def.Name;
    return names;
}

// Writes a program file of that version: two sides (pictures in slt), one mark block with its
// picture, a camera position, two components (the first with a glue flag), three windows (the
// first component's body at 90 degrees, the second's at -1), one standard with a window and an
// image, one block. Versions 6 and older keep components, windows and camera positions per mark.
void WriteOldProgram(const QString &path, int version)
{
    TMulFile file(path, true);
    const auto put = [&](const char *stream, const std::vector<Row> &rows, const char *streamName = nullptr) {
        TClientDataSet data;
        MakeOldLayout(data, HistoryOf(stream), version);
        for (const Row &row : rows)
            Append(data, row);
        ASSERT_TRUE(file.SaveDataSet(QString::fromLatin1(streamName ? streamName : stream), data));
    };
    put("ProgM", {{{"ProgId", 1},
                   {"ProgName", QStringLiteral("Old%1").arg(version)},
                   {"ProgTypeId", QStringLiteral("T1")},
                   {"DBVer", version},
                   {"Memo", QStringLiteral("old program")},
                   {"CodeStr", QStringLiteral("AB1234")},
                   {"BeginStr", 3},
                   {"lengthStr", 4}}});
    std::vector<Row> sides;
    for (int i = 0; i < 2; ++i)
        sides.push_back({{"SideID", i + 1},
                         {"SideName", QString(QChar(u'A' + i))},
                         {"PcbWidthMm", 100.0},
                         {"PcbHeightMm", 80.0},
                         {"Sltbl", 0.5},
                         {"slt", Jpeg(40 + 40 * i)},
                         {"FZ", 77.0},
                         {"RedMaxYz", 7},
                         {"RedArea", 1.5},
                         {"AppliModelID", 3},
                         {"BackR1", 9.0},
                         {"BackYz", 9.0},
                         {"mmvsp1", kOldPixelsPerMm}});
    put("ProgSide", sides);
    put("MarkData", {{{"MarkId", 1},
                      {"MarkName", QStringLiteral("M1")},
                      {"SideName", QStringLiteral("A")},
                      {"Img1", Jpeg(200)},
                      {"zbx0", 0.0},
                      {"zby0", 0.0},
                      {"zbx1", 100.0},
                      {"zby1", 80.0},
                      {"Mask", QStringLiteral("N")},
                      {"Mark1mmvsp1", kOldPixelsPerMm},
                      {"Mark2mmvsp1", kOldPixelsPerMm}}});
    const std::vector<Row> positions = {{{"Jt", 1}, {"SideName", QStringLiteral("A")}, {"Xmm", 10.0}}};
    std::vector<Row> comps;
    for (int id = 1; id <= 2; ++id)
        comps.push_back({{"YJID", id},
                         {"CompName", QStringLiteral("C%1").arg(id)},
                         {"LOC", QStringLiteral("R%1").arg(id)},
                         {"Jd", 0},
                         {"Jt90", 1},
                         {"Jg", QString::fromLatin1(id == 1 ? "Y" : "N")},
                         {"Width1", 10},
                         {"Height1", 6},
                         {"StandardId", 1},
                         {"MarkID", 1},
                         {"SideName", QStringLiteral("A")},
                         {"mmvsp1", kOldPixelsPerMm},
                         {"CodeType", 5},
                         {"CompCategory", 3}});
    const std::vector<Row> windows = {
        {{"YJIDD", 1}, {"YJID", 1}, {"IsBody", QStringLiteral("Y")}, {"Jd", 90}},
        {{"YJIDD", 2}, {"YJID", 1}, {"IsBody", QStringLiteral("N")}, {"Jd", 45}},
        {{"YJIDD", 3}, {"YJID", 2}, {"IsBody", QStringLiteral("Y")}, {"Jd", -1}},
    };
    if (version > 6) {
        put("MarkJT0", positions);
        put("NcCompM", comps);
        put("NcCompD", windows);
        put("Block", {{{"SideName", QStringLiteral("A")}, {"BlockID", 1}, {"MarkID", 1}, {"ZbX1", 50.0}}});
    } else {
        put("MarkJT0", positions, "Mark1JT0");
        put("NcCompM", comps, "Mark1NcCompM");
        put("NcCompD", windows, "Mark1NcCompD");
    }
    put("StandardM", {{{"StandardId", 1}, {"CompName", QStringLiteral("STD")}, {"mmvsp1", kOldPixelsPerMm}}});
    put("StandardD", {{{"StandardIdd", 1}, {"StandardId", 1}, {"ImgId", 1}}});
    put("StandardImg", {{{"ImgId", 1},
                         {"StandardId", 1},
                         {"ImgName", QStringLiteral("body")},
                         {"IsBody", QStringLiteral("Y")},
                         {"rMin", 0.5}}});
    put("Shield", {});
    if (version > 8)
        put("SnPara", {});
}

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
    for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{gdsProgMain, doc().ProgSide.get(), doc().MarkData.get(),
                                                                 doc().MarkJT0.get(), doc().NcCompM.get(),
                                                                 gdsStandardM, gdsStandardImg})
        before[table->TableName()] = table->DataSet().SaveToBytes();
    EXPECT_FALSE(gdsBlock->FieldExists(QStringLiteral("SideStr")));
    int asked = 0;
    SetOldProgramResolutionAsker([&asked](double, double &) { return ++asked, true; });
    ASSERT_EQ(Upgrade(), UpgradeEnd::Saved);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(ncLinks.empty());
    EXPECT_EQ(FieldNames(gdsBlock->DataSet()), LayoutNames(TheDM().CdsBlock));
    for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{doc().ProgSide.get(), doc().MarkData.get(),
                                                                 doc().MarkJT0.get(), doc().NcCompM.get(),
                                                                 gdsStandardM, gdsStandardImg})
        EXPECT_EQ(table->DataSet().SaveToBytes(), before[table->TableName()]) << table->TableName().toStdString();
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
    } cases[] = {{14, true, 1, 30.0}, {12, false, 1, kMachinePixelsPerMm}, {12, true, 1, 30.0},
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
