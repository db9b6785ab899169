// The offline data reader of the simulated camera on files written by the offline export's writer
// from a synthetic board cut into tiles: the default file and the chooser, a chosen file of another
// program adopted under the default name, the sides the program lacks added with their thumbnails,
// the camera, field view, resolution and lens following the file, and damaged files refused whole.
#include "offline/OfflineDataLoad.h"
#include "editor/FormPublicFunc.h"
#include "editor/OfflineDataReader.h"
#include "editor/RunHooksRegistration.h"
#include "foundation/AoiSys.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/OfflineExport.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "foundation/store/dsProgList.h"
#include "machine/CreateSLT.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "offline/CameraOLP.h"
#include "offline/MotionOLP.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/PictureCodecs.h"
#include "vision/Zbzh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

using sidefixture::SideProgram;

namespace {

constexpr int kTileW = 100, kTileH = 80, kColumns = 4, kRows = 4;
constexpr int kVideoW = 150, kVideoH = 120;
// Resolving power 2: 100 px/mm.
constexpr int kResolvingPower = 2;
constexpr double kP = 100;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

Bitmap24 Filled(int width, int height, const cv::Scalar &colour)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(colour);
    return picture;
}

// One side of a file: its name, board rectangle and thumbnail colour.
struct FileSide
{
    const char *name;
    double x0, y0, width, height;
    cv::Scalar thumbnail;
};

// Writes an offline data file through the export's writer: one header row per side and, for each,
// kColumns x kRows tiles of a board with structure everywhere.
void WriteOdf(const QString &fileName, const QString &progName, const std::vector<FileSide> &sides,
              int expandPixel = 0, bool withExpandField = true, int tileWidth = kTileW)
{
    TdsODF header;
    header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
    ASSERT_TRUE(header.CreateTable());
    TdsODFJtImage tiles;
    tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
    ASSERT_TRUE(tiles.CreateTable());
    for (const FileSide &side : sides) {
        header.Append();
        header.SetModes(1, 0, kResolvingPower);
        header.SetVideoViewSize(kVideoW, kVideoH, kColumns, kRows, tileWidth, kTileH);
        header.SetProgSideInfo(QStringLiteral("T1"), progName, QString::fromLatin1(side.name), 300, side.x0,
                               side.y0, side.width, side.height);
        header.SetSlt(EncodeJpeg(Filled(40, 30, side.thumbnail), 90));
        header.SetExpandPixel(expandPixel);
        ASSERT_TRUE(header.Post());
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                Bitmap24 tile(kTileW + 2 * expandPixel, kTileH + 2 * expandPixel);
                tile.View().setTo(cv::Scalar(30 + 50 * c, 30 + 50 * r, 200));
                tiles.Append();
                ASSERT_TRUE(tiles.SetTile(QString::fromLatin1(side.name), c, r, tile));
                ASSERT_TRUE(tiles.Post());
            }
    }
    if (!withExpandField) {
        TClientDataSet older;
        for (const TFieldDef &def : TheDM().CDSOFFLineData.FieldDefs().Items())
            if (def.Name != QLatin1String("ExpandPixel"))
                older.FieldDefs().Add(def.Name, def.DataType, def.Size);
        ASSERT_TRUE(older.CreateDataSet());
        header.ConvertLayout(older);
    }
    QDir().mkpath(QFileInfo(fileName).path());
    ASSERT_TRUE(OfflineExport::WriteOdfFile(fileName, header, tiles));
    // The export's own end hides its saving text.
    TheDialogs().ShowWaitWindow(QString(), false);
}

// The field view, recording the pictures it is given.
class RecordingView : public IFieldView
{
public:
    void ShowPicture(const Bitmap24 &picture) override { shown.push_back(picture); }
    void DrawCrosshair() override {}
    TFramePanel &FramePanel() override { return panel; }
    bool ShowCompsBoxChecked() override { return false; }
    void SetShowCompsBox(bool) override {}
    void SetBusyCursor(bool) override {}
    int PictureWidth() override { return shown.empty() ? 0 : shown.back().Width(); }
    int PictureHeight() override { return shown.empty() ? 0 : shown.back().Height(); }

    TFramePanel panel;
    std::vector<Bitmap24> shown;
};

// A program "S1" open with side A of 4 x 3.2 mm, the station's camera and card as gCamera and
// gMotion, the reader registered, a recording field view and scripted dialogs, in a program folder
// of its own.
class OfflineDataLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.AddSide(QStringLiteral("A"), 1, 2, 4, 3.2);
        gProgName = QStringLiteral("S1");
        gAoiSys = TAoiSys();
        gCameraWidth = 1392;
        gCameraHeight = 1040;
        gExpandPixel = 7;
        gPixelsPerMm = 50;
        savedCamera = gCamera;
        savedMotion = gMotion;
        gCamera = &camera;
        gMotion = &motion;
        camera.Open(false);
        SetFieldView(&view);
        RegisterOfflineDataReader();
        RunHooks hooks;
        hooks.LoadSideView = [this](int) { ++sideViews; };
        SetRunHooks(std::move(hooks));
    }
    void TearDown() override
    {
        SetRunHooks({});
        ReleaseOfflineDataReader();
        SetFieldView(nullptr);
        gCamera = savedCamera;
        gMotion = savedMotion;
        gProgName.clear();
        gAoiSys = TAoiSys();
        gCameraWidth = 1392;
        gCameraHeight = 1040;
        gExpandPixel = 0;
        gPixelsPerMm = 50;
        SetLensCoefficients(LensCoefficients());
        delete gdsProgList;
        gdsProgList = nullptr;
    }

    QString DefaultFile() const { return program.dir.file(QStringLiteral("OlpData/S1.ODF")); }
    std::vector<QString> SideNames() const
    {
        std::vector<QString> names;
        TdsProgSide &sides = *program.doc().ProgSide;
        AllRows all(sides);
        for (sides.First(); !sides.Eof(); sides.Next()) {
            QString name;
            sides.GetSideName(name);
            names.push_back(name);
        }
        return names;
    }
    bool Shown(ScriptedDialogs::What what, const QString &text) const
    {
        for (const ScriptedDialogs::Call &call : dialogs.Calls())
            if (call.what == what && call.text == text)
                return true;
        return false;
    }
    void ExpectNothingLoaded()
    {
        EXPECT_FALSE(camera.DataLoaded());
        EXPECT_FALSE(camera.Header().HasRecords());
        EXPECT_FALSE(camera.Tiles().HasRecords());
        EXPECT_TRUE(camera.FileName().isEmpty());
        EXPECT_FALSE(dialogs.WaitWindowShown());
        Bitmap24 picture;
        EXPECT_FALSE(camera.Trigger(1, picture));
    }

    SideProgram program;
    ProgramFolderScope folder{program.dir.path()};
    ScriptedDialogs dialogs;
    RecordingView view;
    tCameraOLP camera;
    TMotionOLP motion;
    tCamera *savedCamera = nullptr;
    tMotion *savedMotion = nullptr;
    int sideViews = 0;
};

} // namespace

// The program's own default file: the camera, the tile grid (stitch margin 15), the margin and the
// resolution follow it, the lens maps 1 mm to P pixels at angle 0, the field view is sized to the
// camera and then shows one first field, and the overview is reloaded.
TEST_F(OfflineDataLoad, DefaultFileSetsCameraAndView)
{
    WriteOdf(DefaultFile(), QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}}, 6);
    camera.LoadOfflineData(true);

    EXPECT_TRUE(camera.DataLoaded());
    EXPECT_EQ(camera.FileName(), DefaultFile());
    EXPECT_EQ(dialogs.Unanswered(), 0) << "no chooser for an existing default file";
    EXPECT_TRUE(Shown(ScriptedDialogs::What::ShowWait, Msg("S2481")));
    EXPECT_FALSE(dialogs.WaitWindowShown());
    EXPECT_EQ(gCameraWidth.load(), kVideoW);
    EXPECT_EQ(gCameraHeight.load(), kVideoH);
    EXPECT_EQ(tCameraOLP::PictureWidth(), kVideoW);
    EXPECT_EQ(tCameraOLP::PictureHeight(), kVideoH);
    EXPECT_EQ(gExpandPixel.load(), 6);
    EXPECT_EQ(gAoiSys.ResolvingPower, kResolvingPower);
    EXPECT_DOUBLE_EQ(gPixelsPerMm.load(), kP);
    EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmX, kP);
    EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmY, kP);
    EXPECT_DOUBLE_EQ(gAoiSys.LensAngle, 0);
    double cx = 0, cy = 0, px = 0, py = 0;
    MachineToPixel(kVideoW, kVideoH, 0, 0, 0, 0, cx, cy);
    MachineToPixel(kVideoW, kVideoH, 1, 0, 0, 0, px, py);
    EXPECT_NEAR(px - cx, kP, 1e-9);
    EXPECT_NEAR(py - cy, 0, 1e-9);
    MachineToPixel(kVideoW, kVideoH, 0, 1, 0, 0, px, py);
    EXPECT_NEAR(px - cx, 0, 1e-9);
    EXPECT_NEAR(cy - py, kP, 1e-9) << "machine Y up is picture rows up";
    EXPECT_EQ(sideViews, 1);
    EXPECT_EQ(camera.Tiles().RecordCount(), kColumns * kRows);

    // Sized first, then one grab at the card's position (0, 0): the board's lower-left tile lies
    // up and to the right of the centre; below and left of the board the stitching leaves white.
    ASSERT_EQ(view.shown.size(), 2u);
    for (const Bitmap24 &picture : view.shown) {
        EXPECT_EQ(picture.Width(), kVideoW);
        EXPECT_EQ(picture.Height(), kVideoH);
    }
    EXPECT_EQ(cv::countNonZero(view.shown[0].View().reshape(1)), 0);
    const Bitmap24 &field = view.shown[1];
    EXPECT_EQ(field.View().at<cv::Vec3b>(kVideoH - 5, 5), cv::Vec3b(255, 255, 255));
    const cv::Vec3b tile = field.View().at<cv::Vec3b>(kVideoH / 2 - 20, kVideoW / 2 + 20);
    EXPECT_NEAR(tile[0], 30, 12);
    EXPECT_NEAR(tile[2], 200, 12);
}

// A header written before the margin field existed gives a margin of 0.
TEST_F(OfflineDataLoad, HeaderWithoutMarginField)
{
    WriteOdf(DefaultFile(), QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}}, 0, false);
    camera.LoadOfflineData(true);
    EXPECT_TRUE(camera.DataLoaded());
    EXPECT_EQ(gExpandPixel.load(), 0);
}

// A file of another program chosen in the dialog is loaded and kept under the default name with
// the open program's name; loading with the default file asked for but missing opens the chooser.
TEST_F(OfflineDataLoad, ChosenFileOfAnotherProgramAdopted)
{
    const QString chosen = program.dir.file(QStringLiteral("elsewhere/P9.ODF"));
    WriteOdf(chosen, QStringLiteral("P9"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    ASSERT_FALSE(QFileInfo::exists(DefaultFile()));
    dialogs.Answer(true, chosen);
    camera.LoadOfflineData(true);

    ASSERT_TRUE(Shown(ScriptedDialogs::What::OpenFile, Msg("S2421")));
    EXPECT_TRUE(camera.DataLoaded());
    EXPECT_EQ(camera.FileName(), chosen);
    ASSERT_TRUE(QFileInfo::exists(DefaultFile()));
    {
        TMulFile file(DefaultFile(), false);
        TdsODF header;
        header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
        header.SetContainer(&file);
        header.LoadFromContainer();
        ASSERT_TRUE(header.HasRecords());
        QString type, name, side;
        double track = 0, x0 = 0, y0 = 0, w = 0, h = 0;
        header.GetProgSideInfo(type, name, side, track, x0, y0, w, h);
        EXPECT_EQ(name, QStringLiteral("S1"));
        EXPECT_EQ(side, QStringLiteral("A"));
        TdsODFJtImage tiles;
        tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
        tiles.SetContainer(&file);
        ASSERT_TRUE(tiles.LoadPaged(header));
        EXPECT_EQ(tiles.RecordCount(), kColumns * kRows);
    }

    // The next load takes the adopted file without asking.
    camera.CloseOfflineData();
    camera.LoadOfflineData(true);
    EXPECT_TRUE(camera.DataLoaded());
    EXPECT_EQ(camera.FileName(), DefaultFile());
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

// The program's default file carrying another program's name is refused with S2450; nothing is
// loaded and no chooser is offered.
TEST_F(OfflineDataLoad, DefaultFileOfAnotherProgramRefused)
{
    WriteOdf(DefaultFile(), QStringLiteral("P9"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    camera.LoadOfflineData(true);
    EXPECT_TRUE(Shown(ScriptedDialogs::What::Dialog, Msg("S2450")));
    EXPECT_FALSE(Shown(ScriptedDialogs::What::OpenFile, Msg("S2421")));
    ExpectNothingLoaded();
    EXPECT_EQ(sideViews, 0);
}

// A cancelled chooser and a station without an open program end the load silently.
TEST_F(OfflineDataLoad, CancelledChooserAndNoProgramAreSilent)
{
    WriteOdf(DefaultFile(), QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    const size_t written = dialogs.Calls().size();
    dialogs.Answer(false);
    camera.LoadOfflineData(false);
    ASSERT_EQ(dialogs.Calls().size(), written + 1);
    EXPECT_EQ(dialogs.Calls().back().what, ScriptedDialogs::What::OpenFile);
    ExpectNothingLoaded();

    gProgName.clear();
    camera.LoadOfflineData(true);
    EXPECT_EQ(dialogs.Calls().size(), written + 1) << "nothing asked or shown without an open program";
    ExpectNothingLoaded();
    EXPECT_FALSE(QFileInfo::exists(program.dir.file(QStringLiteral("OlpData/P9.ODF"))));
}

// Sides the program has keep their rectangle and thumbnail; missing ones are added with the file's
// rectangle and thumbnail (in the program and in slt/); a side name that is not a side letter is
// skipped and writes nothing.
TEST_F(OfflineDataLoad, MissingSidesAddedOthersKept)
{
    program.dir.write(QStringLiteral("slt/S1A.JPG"), QByteArray("own thumbnail"));
    {
        TdsProgSide &sides = *program.doc().ProgSide;
        ASSERT_TRUE(sides.Edit());
        sides.SetSlt(Filled(20, 20, cv::Scalar(0, 255, 0)));
        sides.Post();
    }
    WriteOdf(DefaultFile(), QStringLiteral("S1"),
             {{"A", 9, 9, 50, 40, cv::Scalar(0, 0, 255)},
              {"B", 3, 4, 60, 45, cv::Scalar(255, 0, 0)},
              {"../x", 0, 0, 4, 3.2, cv::Scalar(255, 255, 255)}});
    camera.LoadOfflineData(true);
    ASSERT_TRUE(camera.DataLoaded());

    EXPECT_EQ(SideNames(), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(program.doc().SideName, QStringLiteral("A")) << "the current side stays";
    TdsProgSide &sides = *program.doc().ProgSide;
    AllRows all(sides);
    const struct
    {
        const char *side;
        double x0, y0, width, height;
        int blue, green;
    } expected[] = {{"A", 1, 2, 4, 3.2, 0, 255}, {"B", 3, 4, 60, 45, 255, 0}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.side);
        ASSERT_TRUE(sides.Locate(QStringLiteral("SideName"), QString::fromLatin1(e.side)));
        double x0 = 0, y0 = 0, w = 0, h = 0;
        bool inner = true;
        sides.GetBoardRect(x0, y0, w, h, inner);
        EXPECT_DOUBLE_EQ(x0, e.x0);
        EXPECT_DOUBLE_EQ(y0, e.y0);
        EXPECT_DOUBLE_EQ(w, e.width);
        EXPECT_DOUBLE_EQ(h, e.height);
        EXPECT_FALSE(inner);
        Bitmap24 thumbnail;
        ASSERT_TRUE(sides.GetSlt(thumbnail));
        EXPECT_NEAR(thumbnail.View().at<cv::Vec3b>(5, 5)[0], e.blue, 8);
        EXPECT_NEAR(thumbnail.View().at<cv::Vec3b>(5, 5)[1], e.green, 8);
    }
    EXPECT_EQ(ReadAll(program.dir.file(QStringLiteral("slt/S1A.JPG"))), QByteArray("own thumbnail"));
    Bitmap24 written;
    ASSERT_TRUE(DecodeJpeg(ReadAll(program.dir.file(QStringLiteral("slt/S1B.JPG"))), written));
    EXPECT_EQ(written.Width(), 40);
    const QStringList slt = QDir(program.dir.file(QStringLiteral("slt"))).entryList(QDir::Files);
    EXPECT_EQ(slt, (QStringList{"S1A.JPG", "S1B.JPG"}));
    EXPECT_FALSE(QFileInfo::exists(program.dir.file(QStringLiteral("x.JPG"))));
    EXPECT_FALSE(QFileInfo::exists(program.dir.file(QStringLiteral("S1...JPG"))));
}

// A side A that the program lacks also becomes the thumbnail of the program's row in the program
// list, which is saved.
TEST_F(OfflineDataLoad, AddedSideAGoesIntoTheProgramList)
{
    gdsProgList = new TdsProgList();
    ASSERT_TRUE(gdsProgList->CreateTable());
    gdsProgList->Append();
    gdsProgList->SetProgram(QStringLiteral("S1"), QStringLiteral("T1"), QStringLiteral("me"), 0, 0);
    gdsProgList->SetMiniSlt(Filled(8, 8, cv::Scalar(1, 2, 3)));
    gdsProgList->Post();
    {
        TdsProgSide &sides = *program.doc().ProgSide;
        ASSERT_TRUE(sides.Edit());
        sides.SetSideName(QStringLiteral("B"));
        sides.Post();
    }
    WriteOdf(DefaultFile(), QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    camera.LoadOfflineData(true);
    ASSERT_TRUE(camera.DataLoaded());

    TdsProgList saved;
    ASSERT_TRUE(saved.LoadFromFile(program.dir.file(QStringLiteral("MyProgList.cds"))));
    ASSERT_TRUE(saved.Locate(QStringLiteral("ProgName"), QStringLiteral("S1")));
    Bitmap24 thumbnail, mini;
    ASSERT_TRUE(saved.GetSlt(thumbnail));
    EXPECT_EQ(thumbnail.Width(), 40);
    EXPECT_NEAR(thumbnail.View().at<cv::Vec3b>(5, 5)[2], 255, 8);
    saved.GetMiniSlt(mini);
    EXPECT_TRUE(mini.IsEmpty()) << "the older small picture is cleared";
}

// A damaged file (cut short, no side row, a tile size of 0) is named in a message and leaves the
// camera without data and its tables closed; the data loaded before is gone too.
TEST_F(OfflineDataLoad, DamagedFileRefusedWhole)
{
    const QString good = program.dir.file(QStringLiteral("good.ODF"));
    WriteOdf(good, QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    const QByteArray bytes = ReadAll(good);
    const QString zeroTiles = program.dir.file(QStringLiteral("zero.ODF"));
    WriteOdf(zeroTiles, QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}}, 0, true, 0);
    const QString noRows = program.dir.file(QStringLiteral("norows.ODF"));
    WriteOdf(noRows, QStringLiteral("S1"), {});
    const struct
    {
        const char *what;
        QByteArray content;
    } cases[] = {{"cut short", bytes.left(bytes.size() / 2)},
                 {"cut in its header", bytes.left(300)},
                 {"not a container", QByteArray("ODF?")},
                 {"tile size 0", ReadAll(zeroTiles)},
                 {"no side row", ReadAll(noRows)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(DefaultFile());
        program.dir.write(QStringLiteral("OlpData/S1.ODF"), bytes);
        camera.LoadOfflineData(true);
        ASSERT_TRUE(camera.DataLoaded());
        program.dir.write(QStringLiteral("OlpData/S1.ODF"), c.content);
        const size_t before = dialogs.Calls().size();
        camera.LoadOfflineData(true);
        ExpectNothingLoaded();
        bool named = false;
        for (size_t i = before; i < dialogs.Calls().size(); ++i)
            named = named || (dialogs.Calls()[i].what == ScriptedDialogs::What::Dialog &&
                              dialogs.Calls()[i].kind == kDialogError &&
                              dialogs.Calls()[i].text.contains(QDir::toNativeSeparators(DefaultFile())));
        EXPECT_TRUE(named);
    }
}

// Closing shows its wait text, empties and closes both tables and clears the flag.
TEST_F(OfflineDataLoad, CloseEmptiesTheCamera)
{
    WriteOdf(DefaultFile(), QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    camera.LoadOfflineData(true);
    ASSERT_TRUE(camera.DataLoaded());
    camera.CloseOfflineData();
    EXPECT_TRUE(Shown(ScriptedDialogs::What::ShowWait, Msg("S2480")));
    EXPECT_FALSE(camera.DataLoaded());
    EXPECT_FALSE(camera.Header().Active());
    EXPECT_FALSE(camera.Tiles().Active());
    EXPECT_FALSE(dialogs.WaitWindowShown());
}

// The form facade reaches the reader while it is registered, and only the station's camera.
TEST_F(OfflineDataLoad, FacadeForwardsToTheStationCamera)
{
    WriteOdf(DefaultFile(), QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    TFormPublicFunc facade;
    facade.LoadOfflineData(true);
    EXPECT_TRUE(camera.DataLoaded());
    ASSERT_NE(TheOfflineDataReader(), nullptr);
    EXPECT_TRUE(TheOfflineDataReader()->OfflineDataLoaded());
    facade.CloseOfflineData();
    EXPECT_FALSE(camera.DataLoaded());

    ReleaseOfflineDataReader();
    facade.LoadOfflineData(true);
    EXPECT_FALSE(camera.DataLoaded()) << "no reader, nothing loaded";
    RegisterOfflineDataReader();
    gCamera = nullptr;
    facade.LoadOfflineData(true);
    EXPECT_FALSE(camera.DataLoaded()) << "another camera is not the station's";
    EXPECT_FALSE(TheOfflineDataReader()->OfflineDataLoaded());
    gCamera = &camera;
}

// On the station the program open reaches the reader: a program opened with the load flag brings
// its offline data into the camera, and the next open closes them first.
TEST_F(OfflineDataLoad, StationProgramOpenLoadsAndCloses)
{
    WriteOdf(DefaultFile(), QStringLiteral("S1"), {{"A", 0, 0, 4, 3.2, cv::Scalar(0, 0, 255)}});
    const QString path = program.dir.file(QStringLiteral("Data/S2.Dat"));
    ASSERT_TRUE(program.doc().SaveToFile(path));
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    gOfflineStation = true;
    RegisterLayerBindings();

    ProgramOpen::OpenProgram(path, 0, true);
    EXPECT_TRUE(gProgramOpen.load());
    EXPECT_EQ(gProgName, QStringLiteral("S1"));
    EXPECT_TRUE(camera.DataLoaded());
    ProgramOpen::OpenProgram(path, 0, false);
    EXPECT_TRUE(gProgramOpen.load());
    EXPECT_FALSE(camera.DataLoaded());
    EXPECT_TRUE(Shown(ScriptedDialogs::What::ShowWait, Msg("S2480")));

    ReleaseLayerBindings();
    gOfflineStation = false;
    gFormPublicFunc = nullptr;
}
