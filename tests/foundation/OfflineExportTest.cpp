// The offline data export: the sides scanned from the current one on and round to the first, the
// operator's prompts between sides, the header row of each side, every message that ends the
// export, the run kind afterwards, and the file on disk (written whole, never mixed with an older
// one, untouched by an export that stops).
#include "foundation/OfflineExport.h"
#include "foundation/AoiSys.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <array>
#include <vector>

using sidefixture::SideProgram;

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// What the scanner saw and what the export asked.
struct ScanLog
{
    std::vector<QString> sides;                 // sides scanned, in order
    std::vector<std::array<double, 4>> areas;   // scan areas set
    std::vector<std::array<double, 2>> offsets; // the card's board offset at each scan
    std::vector<int> runKindAtScan;
    std::vector<int> runKinds; // every run kind set
    int runKind = 0;
    int scanners = 0; // scanners made
};

// A scanner that fills the tile table with small tiles of its own, as many per side as asked, in
// rows of ten tiles.
class TileScanner : public IOfflineScanner
{
public:
    TileScanner(ScanLog &log, int tilesPerSide, bool refuseArea, const QString &failSide)
        : m_log(log), m_tilesPerSide(tilesPerSide), m_refuseArea(refuseArea), m_failSide(failSide)
    {
        ++m_log.scanners;
    }
    bool SetScanArea(double x0, double y0, double width, double height) override
    {
        m_log.areas.push_back({x0, y0, width, height});
        return !m_refuseArea;
    }
    bool ScanOfflineTiles(const QString &sideName, TdsODFJtImage &tiles, int &columns, int &rows,
                          int &tileWidth, int &tileHeight) override
    {
        m_log.sides.push_back(sideName);
        m_log.runKindAtScan.push_back(m_log.runKind);
        double x = 0, y = 0;
        if (gMotion)
            gMotion->BoardOffset(x, y);
        m_log.offsets.push_back({x, y});
        if (sideName == m_failSide)
            return false;
        Bitmap24 tile(8, 8);
        tile.View().setTo(cv::Scalar(40, 80, 120));
        for (int i = 0; i < m_tilesPerSide; ++i) {
            tiles.Append();
            tiles.SetTile(sideName, i % 10, i / 10, tile);
            tiles.Post();
        }
        columns = 10;
        rows = (m_tilesPerSide + 9) / 10;
        tileWidth = 8;
        tileHeight = 8;
        return true;
    }

private:
    ScanLog &m_log;
    int m_tilesPerSide;
    bool m_refuseArea;
    QString m_failSide;
};

struct Side
{
    const char *name;
    double x0, y0, width, height;
    bool picture = true;
    int appliModelId = 0;
};

// The simulated card (homed, instant moves, load position (150, -60)) as gMotion and the export's
// bindings to a scanner of this fixture; each test makes its own program document.
class OfflineExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        TheSimWorld().Reset();
        gAoiSys = TAoiSys();
        gAoiSys.ResolvingPower = 2;
        gCameraWidth = 1628;
        gCameraHeight = 1236;
        card = std::make_unique<tSimMotion>();
        card->SetupAxes(0, 1, 2);
        card->SetLoadPosition(150, -60);
        gMotion = card.get();
        ASSERT_TRUE(card->Home());
        Bind(true);
    }
    void TearDown() override
    {
        SetOfflineExportBindings({});
        gMotion = nullptr;
        card.reset();
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
        gAoiSys = TAoiSys();
    }

    void Bind(bool withScanner)
    {
        OfflineExportBindings b;
        if (withScanner)
            b.CreateScanner = [this] {
                return std::make_unique<TileScanner>(log, tilesPerSide, refuseArea, failSide);
            };
        b.SetRunKind = [this](int kind) {
            log.runKind = kind;
            log.runKinds.push_back(kind);
        };
        b.MachineModel = [] { return 970; };
        b.ExpandPixel = [this] { return expandPixel; };
        SetOfflineExportBindings(std::move(b));
    }

    // Adds the sides and makes the one at index current the current side.
    static void AddSides(const SideProgram &program, const std::vector<Side> &sides, int current)
    {
        for (const Side &s : sides) {
            program.AddSide(QString::fromLatin1(s.name), s.x0, s.y0, s.width, s.height);
            TdsProgSide &table = *program.doc().ProgSide;
            table.Edit();
            if (s.picture) {
                Bitmap24 picture(40, 30);
                picture.View().setTo(cv::Scalar(10 * s.x0, 200, 30));
                table.SetSlt(picture);
            }
            table.SetAppliModelID(s.appliModelId);
            table.Post();
        }
        TdsProgSide &table = *program.doc().ProgSide;
        table.First();
        for (int i = 0; i < current; ++i)
            table.Next();
        program.doc().ApplyCurrentSide();
    }

    // The texts and kinds of the message dialogs, in order.
    static std::vector<std::pair<QString, int>> Dialogs(const ScriptedDialogs &dialogs)
    {
        std::vector<std::pair<QString, int>> shown;
        for (const ScriptedDialogs::Call &c : dialogs.Calls())
            if (c.what == ScriptedDialogs::What::Dialog)
                shown.emplace_back(c.text, c.kind);
        return shown;
    }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    TempFolder out;
    std::unique_ptr<tSimMotion> card;
    ScanLog log;
    int tilesPerSide = 3;
    bool refuseArea = false;
    QString failSide;
    int expandPixel = 0;
};

const std::vector<Side> kThreeSides = {{"A", 1, 2, 50, 40}, {"B", 3, 4, 60, 45}, {"C", 5, 6, 70, 50}};

struct HeaderRow
{
    QString progTypeId, progName, sideName;
    double trackWidthMm = 0, x0 = 0, y0 = 0, width = 0, height = 0;
};

std::vector<HeaderRow> ReadHeaderRows(const QString &fileName)
{
    TMulFile file(fileName, false);
    TdsODF header;
    header.SetContainer(&file);
    header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
    header.LoadFromContainer();
    std::vector<HeaderRow> rows;
    for (header.First(); !header.Eof(); header.Next()) {
        HeaderRow r;
        header.GetProgSideInfo(r.progTypeId, r.progName, r.sideName, r.trackWidthMm, r.x0, r.y0, r.width,
                               r.height);
        rows.push_back(r);
    }
    return rows;
}

// The tiles of the file per side, read as the offline station reads them.
std::vector<QString> ReadTileSides(const QString &fileName)
{
    TMulFile file(fileName, false);
    TdsODFJtImage tiles;
    tiles.SetContainer(&file);
    tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
    EXPECT_TRUE(tiles.LoadPaged());
    std::vector<QString> sides;
    for (tiles.First(); !tiles.Eof(); tiles.Next())
        sides.push_back(tiles.GetFieldValue(QStringLiteral("SideName")).toString());
    return sides;
}

// An offline data file of an earlier scan: three sides and tiles in pages.
QByteArray WriteOldOdf(const QString &fileName, int tileCount)
{
    {
        TMulFile file(fileName, true);
        TdsODF header;
        header.SetContainer(&file);
        header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
        header.CreateTable();
        for (const char *side : {"A", "B", "C"}) {
            header.Append();
            header.SetProgSideInfo(QStringLiteral("OLD"), QStringLiteral("OLD"), QString::fromLatin1(side), 1,
                                   0, 0, 10, 10);
            header.Post();
        }
        header.SaveToContainer();
        TdsODFJtImage tiles;
        tiles.SetContainer(&file);
        tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
        tiles.CreateTable();
        Bitmap24 tile(8, 8);
        for (int i = 0; i < tileCount; ++i) {
            tiles.Append();
            tiles.SetTile(QStringLiteral("OLD"), i % 10, i / 10, tile);
            tiles.Post();
        }
        tiles.SavePaged(QString());
    }
    return ReadAll(fileName);
}

} // namespace

// The sides are scanned from the current one on and round to the first; before every side but the
// first the stage is at the load position and the operator is asked for that side; the header
// rows follow the scan order; the run kind is 3 while scanning and 0 afterwards. A program of one
// side asks nothing.
TEST_F(OfflineExportTest, SideOrderFromCurrentSideWrappingRound)
{
    const struct
    {
        int sideCount;
        int current;
        std::vector<QString> order;
    } cases[] = {
        {3, 1, {"B", "C", "A"}},
        {3, 0, {"A", "B", "C"}},
        {3, 2, {"C", "A", "B"}},
        {1, 0, {"A"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sideCount << " sides from " << c.current);
        log = ScanLog();
        SideProgram program;
        AddSides(program, std::vector<Side>(kThreeSides.begin(), kThreeSides.begin() + c.sideCount),
                 c.current);
        const QString fileName = out.file(QStringLiteral("order%1%2.ODF").arg(c.sideCount).arg(c.current));
        ScriptedDialogs dialogs;
        dialogs.Answer(true, fileName);
        for (size_t i = 1; i < c.order.size(); ++i)
            dialogs.Answer(true);
        std::vector<std::array<double, 2>> stageAtPrompt;
        dialogs.OnCall([&](const ScriptedDialogs::Call &call) {
            if (call.what == ScriptedDialogs::What::Dialog) {
                double x = 0, y = 0;
                gMotion->GetXY(0, x, y);
                stageAtPrompt.push_back({x, y});
            }
        });

        gPublicFunc.ExportOfflineData();

        EXPECT_EQ(log.sides, c.order);
        EXPECT_EQ(log.runKindAtScan, std::vector<int>(c.order.size(), 3));
        EXPECT_EQ(log.runKinds, (std::vector<int>{3, 0}));
        EXPECT_EQ(log.scanners, 1);
        std::vector<std::pair<QString, int>> prompts;
        for (size_t i = 1; i < c.order.size(); ++i)
            prompts.emplace_back(FormatMessage(Msg("S2419"), {c.order[i]}), kDialogOkCancel);
        EXPECT_EQ(Dialogs(dialogs), prompts);
        for (const auto &at : stageAtPrompt) {
            EXPECT_NEAR(at[0], 150, 1e-6);
            EXPECT_NEAR(at[1], -60, 1e-6);
        }
        EXPECT_EQ(dialogs.Unanswered(), 0);
        EXPECT_FALSE(dialogs.WaitWindowShown());
        // Each scan has the board offset at its side's origin and the board from there as its area.
        ASSERT_EQ(log.offsets.size(), c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            const Side &s = kThreeSides[static_cast<size_t>(c.order[i].at(0).unicode() - 'A')];
            EXPECT_EQ(log.offsets[i], (std::array<double, 2>{s.x0, s.y0}));
            EXPECT_EQ(log.areas[i], (std::array<double, 4>{0, 0, s.width, s.height}));
        }
        const std::vector<HeaderRow> rows = ReadHeaderRows(fileName);
        ASSERT_EQ(rows.size(), c.order.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].sideName, c.order[i]);
        EXPECT_EQ(ReadTileSides(fileName).size(), c.order.size() * 3);
    }
}

// The header row carries the machine, the side, the camera and the scan: the model and margin of
// the run engine, the side's board kind, the resolution index, the camera picture size, the tile
// grid and size of the scan, the program header's names and track width, the side's rectangle and
// its side picture byte for byte as the program stores it.
TEST_F(OfflineExportTest, HeaderRowOfASide)
{
    SideProgram program;
    AddSides(program, {{"A", 12.5, -3.25, 80, 60, true, 2}}, 0);
    gdsProgMain->Edit();
    gdsProgMain->SetTrackWidthMm(95.5);
    gdsProgMain->Post();
    QByteArray storedJpeg;
    ASSERT_TRUE(program.doc().ProgSide->GetSltJpeg(storedJpeg));
    expandPixel = 6;
    tilesPerSide = 23;
    const QString fileName = out.file(QStringLiteral("header.ODF"));
    ScriptedDialogs dialogs;
    dialogs.Answer(true, fileName);

    gPublicFunc.ExportOfflineData();

    {
        TMulFile file(fileName, false);
        TdsODF header;
        header.SetContainer(&file);
        header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
        header.LoadFromContainer();
        ASSERT_EQ(header.RecordCount(), 1);
        EXPECT_EQ(header.GetFieldValue(QStringLiteral("AoiModeId")).toInt(), 970);
        EXPECT_EQ(header.GetFieldValue(QStringLiteral("ApplicationMode")).toInt(), 2);
        EXPECT_EQ(header.GetFieldValue(QStringLiteral("ResolvingPower")).toInt(), 2);
        int videoWidth = 0, videoHeight = 0, viewWidth = 0, viewHeight = 0, viewNx = 0, viewNy = 0,
            margin = -1;
        ASSERT_TRUE(header.GetVideoViewSize(videoWidth, videoHeight, viewWidth, viewHeight));
        ASSERT_TRUE(header.GetViewNxNy(viewNx, viewNy));
        EXPECT_EQ((std::array<int, 6>{videoWidth, videoHeight, viewNx, viewNy, viewWidth, viewHeight}),
                  (std::array<int, 6>{1628, 1236, 10, 3, 8, 8}));
        ASSERT_TRUE(header.GetExpandPixel(margin));
        EXPECT_EQ(margin, 6);
        EXPECT_EQ(header.GetFieldValue(QStringLiteral("slt")).toByteArray(), storedJpeg);
    }
    const std::vector<HeaderRow> rows = ReadHeaderRows(fileName);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].progTypeId, QStringLiteral("T1"));
    EXPECT_EQ(rows[0].progName, QStringLiteral("S1"));
    EXPECT_EQ(rows[0].sideName, QStringLiteral("A"));
    EXPECT_EQ(rows[0].trackWidthMm, 95.5);
    EXPECT_EQ((std::array<double, 4>{rows[0].x0, rows[0].y0, rows[0].width, rows[0].height}),
              (std::array<double, 4>{12.5, -3.25, 80, 60}));
    EXPECT_EQ(ReadTileSides(fileName), std::vector<QString>(23, QStringLiteral("A")));
    // The wait window showed the saving text and is closed again.
    std::vector<QString> waits;
    for (const ScriptedDialogs::Call &c : dialogs.Calls())
        if (c.what == ScriptedDialogs::What::ShowWait)
            waits.push_back(c.text);
    EXPECT_EQ(waits, std::vector<QString>{Msg("S2516")});
    EXPECT_FALSE(dialogs.WaitWindowShown());
}

// Cancel at the prompt for a side shows S2420 with that side's name and ends the export: no side
// after it is scanned, the run kind is back at 0, an existing file keeps every byte and a new file
// is not made.
TEST_F(OfflineExportTest, CancelAtAPromptStopsWithS2420)
{
    const struct
    {
        int promptsConfirmed; // prompts answered OK before the one cancelled
        const char *cancelledSide;
        bool existingFile;
    } cases[] = {
        {0, "B", false},
        {0, "B", true},
        {1, "C", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cancelledSide << (c.existingFile ? " over an old file" : ""));
        log = ScanLog();
        SideProgram program;
        AddSides(program, kThreeSides, 0);
        const QString fileName =
            out.file(QStringLiteral("cancel%1%2.ODF").arg(c.cancelledSide).arg(c.existingFile));
        const QByteArray before = c.existingFile ? WriteOldOdf(fileName, 250) : QByteArray();
        ScriptedDialogs dialogs;
        dialogs.Answer(true, fileName);
        for (int i = 0; i < c.promptsConfirmed; ++i)
            dialogs.Answer(true);
        dialogs.Answer(false);
        const QString side = QString::fromLatin1(c.cancelledSide);

        gPublicFunc.ExportOfflineData();

        EXPECT_EQ(log.sides.size(), static_cast<size_t>(c.promptsConfirmed + 1));
        const auto shown = Dialogs(dialogs);
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.promptsConfirmed + 2));
        EXPECT_EQ(shown[shown.size() - 2].first, FormatMessage(Msg("S2419"), {side}));
        EXPECT_EQ(shown.back(), std::make_pair(FormatMessage(Msg("S2420"), {side}), int(kDialogError)));
        EXPECT_EQ(log.runKind, 0);
        EXPECT_EQ(log.runKinds, (std::vector<int>{3, 0}));
        EXPECT_FALSE(dialogs.WaitWindowShown());
        if (c.existingFile) {
            EXPECT_EQ(ReadAll(fileName), before);
        } else {
            EXPECT_FALSE(QFileInfo::exists(fileName));
        }
        EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
    }
}

// Each failure shows its message (the scanner shows its own refusal) and ends the export at that
// side; the run kind is 0, the wait window closed and the old file untouched afterwards.
TEST_F(OfflineExportTest, FailuresStopWithTheirMessage)
{
    enum Fault { NoPicture, TooNarrow, TooLow, AreaRefused, ScanFailed, NoScanner };
    const struct
    {
        Fault fault;
        std::vector<QString> scanned;
        std::vector<const char *> messages; // after the prompt for B
    } cases[] = {
        {NoPicture, {"A", "B"}, {"S2386", "S2388"}},
        {TooNarrow, {"A"}, {"S2385"}},
        {TooLow, {"A"}, {"S2385"}},
        {AreaRefused, {}, {}},
        {ScanFailed, {"A", "B"}, {"S2387"}},
        {NoScanner, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        log = ScanLog();
        std::vector<Side> sides = {kThreeSides[0], kThreeSides[1]};
        refuseArea = false;
        failSide.clear();
        Bind(c.fault != NoScanner);
        switch (c.fault) {
        case NoPicture:
            sides[1].picture = false;
            break;
        case TooNarrow:
            sides[1].width = 0.99;
            break;
        case TooLow:
            sides[1].height = 0.5;
            break;
        case AreaRefused:
            refuseArea = true;
            break;
        case ScanFailed:
            failSide = QStringLiteral("B");
            break;
        case NoScanner:
            break;
        }
        SideProgram program;
        AddSides(program, sides, 0);
        const QString fileName = out.file(QStringLiteral("fault%1.ODF").arg(static_cast<int>(c.fault)));
        const QByteArray before = WriteOldOdf(fileName, 30);
        ScriptedDialogs dialogs;
        dialogs.Answer(true, fileName).Answer(true);

        gPublicFunc.ExportOfflineData();

        EXPECT_EQ(log.sides, c.scanned);
        std::vector<std::pair<QString, int>> expected;
        const bool reachedB = c.fault != AreaRefused && c.fault != NoScanner;
        if (reachedB)
            expected.emplace_back(FormatMessage(Msg("S2419"), {QStringLiteral("B")}), kDialogOkCancel);
        for (const char *id : c.messages)
            expected.emplace_back(Msg(id), kDialogError);
        EXPECT_EQ(Dialogs(dialogs), expected);
        EXPECT_EQ(log.runKinds, (std::vector<int>{3, 0}));
        EXPECT_FALSE(dialogs.WaitWindowShown());
        EXPECT_EQ(ReadAll(fileName), before);
    }
}

// An export over an older file with more tile pages leaves none of the old pages or streams: the
// station reads back exactly the new tiles.
TEST_F(OfflineExportTest, LargerOldFileLeavesNoStalePage)
{
    const struct
    {
        int oldTiles;
        int newTiles;
        int newPages;
    } cases[] = {
        {650, 210, 2}, // four old pages, two new
        {450, 5, 1},   // three old pages, one new
        {30, 401, 3},  // the new file larger than the old
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldTiles << " -> " << c.newTiles);
        log = ScanLog();
        tilesPerSide = c.newTiles;
        SideProgram program;
        AddSides(program, {kThreeSides[0]}, 0);
        const QString fileName = out.file(QStringLiteral("stale%1.ODF").arg(c.oldTiles));
        WriteOldOdf(fileName, c.oldTiles);
        {
            TMulFile file(fileName, false);
            ASSERT_EQ(file.StreamExists(QStringLiteral("DSODFJtImage.CDS1")), c.oldTiles > 200);
        }
        ScriptedDialogs dialogs;
        dialogs.Answer(true, fileName);

        gPublicFunc.ExportOfflineData();

        EXPECT_TRUE(Dialogs(dialogs).empty());
        EXPECT_EQ(ReadTileSides(fileName),
                  std::vector<QString>(static_cast<size_t>(c.newTiles), QStringLiteral("A")));
        const std::vector<HeaderRow> rows = ReadHeaderRows(fileName);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].progName, QStringLiteral("S1"));
        TMulFile file(fileName, false);
        for (int page = 1; page <= 5; ++page)
            EXPECT_EQ(file.StreamExists(QStringLiteral("DSODFJtImage.CDS%1").arg(page)), page < c.newPages)
                << page;
    }
}

// Cancelling the file chooser ends the export before anything starts; the chosen name gets the
// extension when it has none.
TEST_F(OfflineExportTest, FileChooser)
{
    SideProgram program;
    AddSides(program, {kThreeSides[0]}, 0);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(false);
        gPublicFunc.ExportOfflineData();
        EXPECT_EQ(log.scanners, 0);
        EXPECT_TRUE(log.runKinds.empty());
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::SaveFile);
    }
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(true, out.file(QStringLiteral("plain")));
        gPublicFunc.ExportOfflineData();
        EXPECT_TRUE(QFileInfo::exists(out.file(QStringLiteral("plain.ODF"))));
        EXPECT_FALSE(QFileInfo::exists(out.file(QStringLiteral("plain"))));
    }
}

// A file that cannot be written (its folder does not exist, or a folder holds its name) shows
// S2388 after the scan, with the run kind back at 0 and no temporary file left behind.
TEST_F(OfflineExportTest, UnwritableFileShowsS2388)
{
    const struct
    {
        const char *name;
        bool folderOfThatName;
    } cases[] = {{"missing/folder/x.ODF", false}, {"taken/x.ODF", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log = ScanLog();
        SideProgram program;
        AddSides(program, {kThreeSides[0]}, 0);
        const QString fileName = out.file(QString::fromLatin1(c.name));
        if (c.folderOfThatName) {
            ASSERT_TRUE(QDir().mkpath(fileName));
        }
        ScriptedDialogs dialogs;
        dialogs.Answer(true, fileName);

        gPublicFunc.ExportOfflineData();

        EXPECT_EQ(log.sides, std::vector<QString>{QStringLiteral("A")});
        EXPECT_EQ(Dialogs(dialogs), (std::vector<std::pair<QString, int>>{{Msg("S2388"), kDialogError}}));
        EXPECT_EQ(log.runKinds, (std::vector<int>{3, 0}));
        EXPECT_FALSE(dialogs.WaitWindowShown());
        EXPECT_EQ(QFileInfo(fileName).isDir(), c.folderOfThatName);
        EXPECT_EQ(QDir(QFileInfo(fileName).absolutePath()).entryList({QStringLiteral("*.tmp")}, QDir::Files),
                  QStringList());
    }
}

// The header of a side: false without a message when the program header has no row; false with
// S2386 when the side has no picture; else one posted row.
TEST_F(OfflineExportTest, WriteOdfHeaderGuards)
{
    const struct
    {
        bool programRow;
        bool picture;
        bool written;
        std::vector<const char *> messages;
    } cases[] = {
        {true, true, true, {}},
        {true, false, false, {"S2386"}},
        {false, true, false, {}},
        {false, false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.programRow << c.picture);
        SideProgram program;
        Side side = kThreeSides[1];
        side.picture = c.picture;
        AddSides(program, {side}, 0);
        if (!c.programRow)
            gdsProgMain->Delete();
        TdsODF header;
        header.CreateTable();
        ScriptedDialogs dialogs;
        EXPECT_EQ(OfflineExport::WriteOdfHeader(program.doc(), header, 4, 5, 700, 600), c.written);
        EXPECT_EQ(header.RecordCount(), c.written ? 1 : 0);
        std::vector<std::pair<QString, int>> expected;
        for (const char *id : c.messages)
            expected.emplace_back(Msg(id), kDialogError);
        EXPECT_EQ(Dialogs(dialogs), expected);
        if (c.written) {
            int nx = 0, ny = 0;
            EXPECT_TRUE(header.GetViewNxNy(nx, ny));
            EXPECT_EQ(nx * 10 + ny, 45);
        }
    }
}
