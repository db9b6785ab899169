// The bulk changes of the link window on a program built in code: the service code and where it is
// kept, the loop's bracket (also when a change fails half way), and each change against the grid's
// type filter.
#include "standards/BulkStandardChanges.h"

#include "foundation/ForwardingHelperHost.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/ini/IniFile.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/standards/StandardRows.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/TempFolder.h"
#include "vision/WaveSolderCheck.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

using standardrows::ImageField;

// The error factor as the images give it (a stored value below 0.01 reads as 1).
double Factor(int imgId)
{
    AllRows all(*gdsStandardImg);
    double dp = 0, ddp = 0, dpxs = -1;
    if (gdsStandardImg->Locate("ImgID", imgId))
        gdsStandardImg->GetDpDdpDpxs(dp, ddp, dpxs);
    return dpxs;
}

int Rows(TDataSetRW &table, const QString &filter)
{
    AllRows all(table);
    table.SetFilter(filter);
    return table.RecordCount();
}

// Counts what reaches the standard links.
class RecordingHost : public ForwardingHelperHost
{
public:
    void SetStandardLinksActive(bool on) override { calls.push_back(on); }
    std::vector<bool> calls;
};

// Standards 1 and 3 of type RES, 2 of type CAP, each with its body window (image id x 10); more
// windows per test. The grid shows RES only.
class BulkProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedApp = gAppPath;
        gAppPath = folder.path();
        program.AddSide(QStringLiteral("T"), 0, 0, 100, 100);
        StandardHelpers::BindStandardTables(tables, true);
        for (int id = 1; id <= 3; ++id)
            standardrows::AddStandard(id, id == 2 ? QStringLiteral("CAP") : QStringLiteral("RES"),
                                      QStringLiteral("S%1").arg(id), RandomPicture(rng, 60, 40));
        host.previous = &TheStandardHelperHost();
        SetStandardHelperHost(&host);
    }
    void TearDown() override
    {
        SetStandardHelperHost(host.previous == &host ? nullptr : host.previous);
        gAppPath = savedApp;
    }
    void Window(int standardId, int idd, int imgId, const char *kind, bool derived = false, int gp = 0,
                bool ownImage = true)
    {
        ASSERT_TRUE(gdsStandardM->Locate(QStringLiteral("StandardID"), standardId));
        standardrows::AddWindow(standardId, idd, imgId, QStringLiteral("Register"), derived, gp, ownImage,
                                QString::fromLatin1(kind));
    }
    void SetImage(int imgId, std::initializer_list<std::pair<const char *, QVariant>> fields)
    {
        standardrows::SetImageFields(imgId, fields);
    }
    void ShowResOnly(int current = 3)
    {
        gdsStandardM->SetFilter(QStringLiteral("CompTypeId='RES'"));
        ASSERT_TRUE(gdsStandardM->Locate(QStringLiteral("StandardID"), current));
    }
    int CurrentStandard()
    {
        int id = 0;
        gdsStandardM->GetStandardID(id);
        return id;
    }

    TempFolder folder;
    QString savedApp;
    std::mt19937 rng{4};
    sidefixture::SideProgram program;
    StandardTables tables = ProgramStandardTables();
    RecordingHost host;
};

// The code is accepted in any letter case and refused empty or wrong; a code stored in the
// settings replaces the default, and the settings file never holds the code itself.
TEST_F(BulkProgram, ServiceCodeInAnyCaseKeptAsHashOnly)
{
    const struct
    {
        const char *typed;
        bool accepted;
    } defaults[] = {{"TORVINOPEX", true}, {"torvinopex", true}, {"TorVinoPex", true},
                    {"", false},          {"TORVINOPE", false}, {" TORVINOPEX", false}};
    for (const auto &c : defaults)
        EXPECT_EQ(BulkChanges::ServiceCodeMatches(QString::fromLatin1(c.typed)), c.accepted) << c.typed;

    ASSERT_TRUE(BulkChanges::StoreServiceCode(QStringLiteral("NewCode42")));
    EXPECT_TRUE(BulkChanges::ServiceCodeMatches(QStringLiteral("newcode42")));
    EXPECT_FALSE(BulkChanges::ServiceCodeMatches(QStringLiteral("TORVINOPEX")));
    QFile file(AppFile(QStringLiteral("SPCIni.Ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll().toUpper();
    EXPECT_FALSE(content.contains("NEWCODE42"));
    EXPECT_FALSE(content.contains("TORVINOPEX"));
    EXPECT_TRUE(content.contains("$ARGON2ID$"));
}

// A change that fails half way still finds the current standard again, takes the filter off
// StandardImg, links it to StandardD again and switches the links off and on once.
TEST_F(BulkProgram, FailureInTheLoopRestoresTheTables)
{
    ShowResOnly(3);
    TDataSource *master = nullptr;
    QString fields;
    gdsStandardImg->GetMaster(master, fields);
    ASSERT_NE(master, nullptr);
    int visited = 0;
    EXPECT_THROW(
        {
            BulkChanges::StandardLoop loop(tables);
            loop.ForEachStandard([&](int standardId) {
                ++visited;
                EXPECT_EQ(gdsStandardImg->GetFilter(), QStringLiteral("StandardID=%1").arg(standardId));
                TDataSource *inLoop = nullptr;
                QString inLoopFields;
                gdsStandardImg->GetMaster(inLoop, inLoopFields);
                EXPECT_EQ(inLoop, nullptr);
                if (visited == 1)
                    throw std::runtime_error("injected");
            });
        },
        std::runtime_error);
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(CurrentStandard(), 3);
    EXPECT_TRUE(gdsStandardImg->GetFilter().isEmpty() || !gdsStandardImg->DataSet().Filtered());
    TDataSource *after = nullptr;
    gdsStandardImg->GetMaster(after, fields);
    EXPECT_EQ(after, master);
    EXPECT_EQ(fields, QStringLiteral("ImgID"));
    EXPECT_EQ(host.calls, (std::vector<bool>{false, true}));
    EXPECT_EQ(gdsStandardM->GetFilter(), QStringLiteral("CompTypeId='RES'"));
}

// With the grid on RES, the factor, the factor by kind and the inspection flag change only the
// images of RES standards; the factor keeps DP and DDP.
TEST_F(BulkProgram, FilteredStandardsOnly)
{
    Window(1, 2, 11, "SHORT");
    Window(2, 2, 21, "SHORT");
    SetImage(10, {{"DP", 3.0}, {"DDP", 4.0}});
    ShowResOnly();
    EXPECT_EQ(BulkChanges::SetErrorFactor(tables, 2.5, QString()), 3); // 10, 11, 30
    for (const int id : {10, 11, 30})
        EXPECT_DOUBLE_EQ(Factor(id), 2.5) << id;
    for (const int id : {20, 21})
        EXPECT_DOUBLE_EQ(Factor(id), 1.0) << id;
    EXPECT_DOUBLE_EQ(ImageField(10, "DP").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(ImageField(10, "DDP").toDouble(), 4.0);

    EXPECT_EQ(BulkChanges::SetErrorFactor(tables, 3.0, QStringLiteral("SHORT")), 1);
    EXPECT_DOUBLE_EQ(Factor(11), 3.0);
    EXPECT_DOUBLE_EQ(Factor(10), 2.5);
    EXPECT_DOUBLE_EQ(Factor(21), 1.0);

    EXPECT_EQ(BulkChanges::SetNeedInspect(tables, QStringLiteral("SHORT"), false), 1);
    EXPECT_EQ(ImageField(11, "NeedInspect").toString(), "N");
    EXPECT_EQ(ImageField(21, "NeedInspect").toString(), "Y");
    EXPECT_EQ(CurrentStandard(), 3);
}

// BtnZero reaches every window of every standard, the filter notwithstanding: a window without
// image row goes, a derived body/SHORT window of a group goes with its image, the others restart
// their learning and leave their group; other kinds stay as they are.
TEST_F(BulkProgram, ClearStudyReachesAllStandards)
{
    Window(1, 2, 11, "SHORT", false, 5);
    Window(1, 3, 12, "SHORT", true, 5);
    Window(2, 2, 99, "SHORT", false, 0, false); // no image row
    Window(2, 3, 22, "HOLE");
    SetImage(20, {{"StudyQty", 7}, {"DP", 2.0}, {"DDP", 1.0}, {"DPXS", 3.0}, {"NGType", "X"}});
    SetImage(22, {{"StudyQty", 4}, {"DPXS", 2.0}});
    ShowResOnly(1);
    BulkChanges::ClearStudy(tables);
    EXPECT_EQ(Rows(*gdsStandardD, "StandardID=2 and StandardIDD=2"), 0);
    EXPECT_EQ(Rows(*gdsStandardD, "StandardID=1 and StandardIDD=3"), 0);
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=12"), 0);
    EXPECT_EQ(Rows(*gdsStandardD, "StandardID=1 and StandardIDD=2 and GP=0"), 1);
    EXPECT_EQ(ImageField(11, "GP").toInt(), 0);
    EXPECT_EQ(ImageField(20, "StudyQty").toInt(), 0); // standard 2 is outside the filter
    EXPECT_DOUBLE_EQ(Factor(20), 1.0);
    EXPECT_DOUBLE_EQ(ImageField(20, "DP").toDouble(), 0);
    EXPECT_EQ(ImageField(20, "NGType").toString(), "X");
    EXPECT_EQ(ImageField(22, "StudyQty").toInt(), 4);
    EXPECT_DOUBLE_EQ(Factor(22), 2.0);
    EXPECT_EQ(CurrentStandard(), 1);
    // StandardD follows StandardM again.
    EXPECT_EQ(gdsStandardD->RecordCount(), 2);
}

// BtnBfhYz changes SHORTFZ and TyFz of CREST images (any letter case) and nothing else.
TEST_F(BulkProgram, CrestThresholdsOnly)
{
    Window(1, 2, 11, "CREST");
    Window(3, 2, 31, "crest");
    Window(1, 3, 12, "SHORT");
    SetImage(11, {{"SHORTFZ", 1}, {"TyFz", 2}, {"BGjz", 3}, {"BGfc", 4}, {"GRjz", 5}, {"GRfc", 6}});
    SetImage(12, {{"SHORTFZ", 1}, {"TyFz", 2}});
    ShowResOnly();
    EXPECT_EQ(BulkChanges::SetCrestThresholds(tables, 70, 80), 2);
    for (const int id : {11, 31}) {
        EXPECT_EQ(ImageField(id, "SHORTFZ").toInt(), 70);
        EXPECT_EQ(ImageField(id, "TyFz").toInt(), 80);
    }
    EXPECT_EQ(ImageField(11, "BGjz").toInt(), 3);
    EXPECT_EQ(ImageField(11, "GRfc").toInt(), 6);
    EXPECT_EQ(ImageField(12, "SHORTFZ").toInt(), 1);
}

// N14 switches CAF images off only in standards that have a SHORT2 image.
TEST_F(BulkProgram, CafOffOnlyBesideShort2)
{
    Window(1, 2, 11, "SHORT2");
    Window(1, 3, 12, "CAF");
    Window(3, 2, 31, "CAF");
    ShowResOnly();
    EXPECT_EQ(BulkChanges::SwitchOffCafBesideShort2(tables), 1);
    EXPECT_EQ(ImageField(12, "NeedInspect").toString(), "N");
    EXPECT_EQ(ImageField(31, "NeedInspect").toString(), "Y");
    EXPECT_EQ(ImageField(11, "NeedInspect").toString(), "Y");
}

// N15 (wave-solder defaults into CREST images, DwkL only without a mask) and N13 (derived windows
// deleted with their images, their bases out of the group), each on its own program.
TEST_F(BulkProgram, WaveSolderDefaultsAndDerivedWindows)
{
    Window(1, 2, 11, "CREST");
    Window(3, 2, 31, "CREST");
    SetImage(11,
             {{"RectArea", 1}, {"OverflowLen", 2}, {"SNID", 0}, {"SHORTFX", 3}, {"DwkYn", "N"}, {"DwkL", 1}});
    SetImage(31, {{"DwkYn", "Y"}, {"DwkL", 1}});
    Window(1, 3, 13, "SHORT", false, 4);
    Window(1, 4, 14, "SHORT", true, 4);
    Window(2, 2, 23, "SHORT", true, 6); // outside the filter
    ShowResOnly();

    const struct
    {
        const char *change;
        std::function<void()> run;
        std::vector<std::tuple<int, const char *, double>> images;
        std::vector<std::pair<QString, int>> windows;
    } cases[] = {
        {"N15",
         [this] { EXPECT_EQ(BulkChanges::ApplyWaveSolderDefaults(tables), 2); },
         {{11, "RectArea", gWSSolder.bfhBrightfz},
          {11, "OverflowLen", gWSSolder.bfhHoleAdjust},
          {11, "SNID", 1},
          {11, "SHORTFX", 0},
          {11, "DwkL", 0},
          {31, "DwkL", 1}},
         {}},
        {"N13",
         [this] { EXPECT_EQ(BulkChanges::DeleteAllDerived(tables), 1); },
         {{13, "GP", 0}},
         {{"StandardID=1 and StandardIDD=4", 0},
          {"StandardID=1 and StandardIDD=3 and GP=0", 1},
          {"StandardID=2 and StandardIDD=2", 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        c.run();
        for (const auto &[imgId, field, value] : c.images)
            EXPECT_DOUBLE_EQ(ImageField(imgId, field).toDouble(), value) << imgId << " " << field;
        for (const auto &[filter, count] : c.windows)
            EXPECT_EQ(Rows(*gdsStandardD, filter), count) << filter.toStdString();
        EXPECT_EQ(CurrentStandard(), 3);
    }
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=14"), 0);
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=23"), 1);
}

} // namespace
