// The program document: opening files of every layout, the tables and links it builds, and the
// save that never leaves a damaged program under the program's name.
#include "foundation/store/SideDataManage.h"

#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNameMaxID.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsStdBitmap.h"
#include "platform/dataset/DataSource.h"
#include "platform/storage/CompoundFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>

namespace {

// Table objects whose create step the tests need but that have none of their own.
class ShieldTable : public TdsShield
{
public:
    // The columns come from the CDSShield layout held by the data module, so a table made here has
    // the fields that the setters and the stored stream expect.
    bool Create() { return CreateFromLayout(TheDM().CDSShield); }
};

// Makes a picture whose pixels follow from seed, x and y alone. A test can therefore rebuild the
// expected picture with the same seed and size and compare, without keeping a copy. Seed 2 at x 1,
// y 3 gives 14 + 11 = 25, 26 + 51 = 77 and 58 + 3 = 61.
Bitmap24 Picture(int seed, int width = 12, int height = 10)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            // The cast keeps the low eight bits, so large seeds wrap round. Seed 101 at x 0 gives
            // 707, stored as 195.
            p[0] = static_cast<uint8_t>(seed * 7 + x * 11);
            p[1] = static_cast<uint8_t>(seed * 13 + y * 17);
            p[2] = static_cast<uint8_t>(seed * 29 + x * y);
        }
    return picture;
}

// Writes a table as one named stream. Container and name must both be set before the save, which
// takes neither as an argument. The same table can be put again under another name, as the
// per-mark layout does, and the file must still be alive when this is called.
void Put(TMulFile &file, TDataSetRW &table, const QString &streamName)
{
    table.SetContainer(&file);
    table.SetTableName(streamName);
    table.SaveToContainer();
}

// Choices for the file that WriteProgram makes. The defaults give a small program in the current
// layout, and a test changes just the fields it is about.
struct Sample
{
    // Decides the layout: above 6 the components, windows, positions and blocks go into side-wide
    // tables, otherwise into tables per mark. Above 8 the file also gets an SnPara stream.
    int dbVer = kCurrentProgDBver;
    int standards = 2; // standard pictures kept in the StandardM rows (no pages)
    int images = 2;    // standard images kept in the StandardImg rows
    // Width and height in pixels. At three bytes per pixel a value of 400 makes 480,000 bytes of
    // raw pixels per image, which is how the full-disk test gets a large image stream.
    int imageSize = 16;
    // Tells the old file from the saved one: tests change it to "second" in the open document and
    // read it back from disk.
    QString memo = QStringLiteral("first");
    // Bulk text per component row, so every stream spans several sectors.
    int padding = 0;
};

// Components 1..3 on two sides; windows 1..4 (older files keep them under their marks).
void AddComponent(TdsNcCompM &table, int yjid, const QString &name, int padding)
{
    // Append opens a new row that takes the setters, and Post stores it. Side and mark are left
    // unset here, since the older layout expresses them through the stream name and the newer
    // branch fills them in afterwards.
    table.Append();
    table.SetYJID(yjid);
    table.SetCompTypeID(QStringLiteral("R"));
    table.SetSizeAngleName(20, 10, 0, name, name);
    table.SetXmmYmm(10 + yjid, 12 + yjid);
    // The text is as long as the padding but at most 50 characters: 0 gives an empty item, 50
    // gives fifty letters, and more is cut.
    table.SetItem(QString(padding, QLatin1Char('p')).left(50));
    table.Post();
}

// Adds window yjidd of component yjid. The window number runs across all components, so component
// 1 can own windows 1 and 4 while 2 and 3 belong to others.
void AddWindow(TdsNcCompD &table, int yjid, int yjidd)
{
    table.Append();
    table.SetYjidYjidd(yjid, yjidd);
    table.SetWindowInfo(QStringLiteral("N"), QStringLiteral("SILK"), QStringLiteral("Y"), QStringLiteral("N"),
                        QStringLiteral("W"), 1);
    table.Post();
}

// The new row stays current after Post, so a caller can go straight to Edit and add the side name
// without searching for it.
void AddPosition(TdsJtData &table, int jt, const Bitmap24 &flag)
{
    table.Append();
    table.SetJt(jt);
    table.SetXmmYmm(30 + jt, 40 + jt);
    table.SetImg(flag);
    table.Post();
}

// Writes a program file of the sample's layout and returns its bytes.
QByteArray WriteProgram(const QString &path, const Sample &s)
{
    // The folder has to exist before the container is created, and an earlier file is removed so
    // that none of its streams can survive into the new one. A failed remove is ignored because
    // usually there is nothing to remove.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    {
        // The inner block ends the container's life before ReadAll runs below, so the returned
        // bytes are read from a closed file.
        TMulFile file(path, true);
        TdsProgMain progM;
        progM.CreateTable();
        progM.Append();
        // The version stored in this header row is what the document later reports as gProgDBver,
        // so it has to agree with the streams written further down.
        progM.SetDBver(s.dbVer);
        progM.SetTypeAndName(QStringLiteral("T1"), QStringLiteral("P1"));
        progM.SetMemo(s.memo);
        progM.Post();
        Put(file, progM, QStringLiteral("ProgM"));

        TdsProgSide sides;
        sides.CreateTable();
        const struct
        {
            // Width and height are the values a converted mark area must take on. The origins,
            // such as 10 and 20 for side A, do not enter into it.
            const char *name;
            double x0, y0, w, h;
        } sideRows[] = {{"A", 10, 20, 120, 80}, {"B", 15, 25, 150, 90}};
        for (const auto &row : sideRows) {
            sides.Append();
            sides.SetSideName(QString::fromLatin1(row.name));
            sides.SetBoardRect(row.x0, row.y0, row.w, row.h, false);
            sides.Post();
        }
        Put(file, sides, QStringLiteral("ProgSide"));

        // Marks 0 (side A) and 2 (side B); 1 is not used.
        TdsMarkData marks;
        marks.CreateTable();
        const struct
        {
            int id;
            const char *side;
        } markRows[] = {{0, "A"}, {2, "B"}};
        for (const auto &row : markRows) {
            marks.Append();
            marks.SetMarkID(row.id);
            marks.SetSideName(QString::fromLatin1(row.side));
            // This rectangle and the mask differ from what a conversion produces. A file read as
            // stored gives back 5 and 40 with the mask on, while a converted one gives 0 and the
            // board size with the mask off, so a wrong path shows up at once.
            marks.SetRect(5, 6, 30, 40);
            // Takes no fiducial number: one mask setting in the row serves both fiducials.
            marks.SetMask(true);
            marks.SetMarkParams(1, 7.5, 8.5, 1.5, 20, 10, 3, 1, 0);
            marks.SetMarkParams(2, 70.5, 60.5, 1.5, 25, 10, 3, 1, 0);
            // Fiducial 1 alone gets a picture. The second stays without one, which lets a test
            // check that an absent picture loads as an empty one.
            marks.SetMarkImg(1, Picture(row.id, 8, 8));
            marks.SetMarkLowHigh(1, 11, 99);
            marks.Post();
        }
        Put(file, marks, QStringLiteral("MarkData"));

        TdsStandardM standardM;
        standardM.CreateTable();
        for (int id = 1; id <= s.standards; ++id) {
            standardM.Append();
            standardM.SetStandardID(id);
            // The number is padded to three digits, so id 2 becomes R0603-002. The part after the
            // dash is what the highest-number lookup for R0603 must find.
            standardM.SetTypeNameItem(QStringLiteral("R"),
                                      QStringLiteral("R0603-%1").arg(id, 3, 10, QLatin1Char('0')),
                                      QStringLiteral("item"));
            standardM.SetImage(Picture(id));
            standardM.Post();
        }
        Put(file, standardM, QStringLiteral("StandardM"));

        TdsStandardD standardD;
        standardD.CreateTable();
        standardD.Append();
        standardD.SetStandardIdIdd(1, 1);
        standardD.SetImgPlacement(1, 0, 0, 0);
        standardD.Post();
        Put(file, standardD, QStringLiteral("StandardD"));

        TdsStandardImg standardImg;
        standardImg.CreateTable();
        // Every image belongs to standard 1, whatever the number of standards. The seed starts at
        // 101, so with few standards the image pixels differ from those of the standard pictures.
        for (int id = 1; id <= s.images; ++id) {
            standardImg.Append();
            standardImg.SetImgIdStandardId(id, 1);
            standardImg.SetImgInfo(QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("SILK"),
                                   QStringLiteral("N"), QStringLiteral("Y"));
            standardImg.SetImgBlob(Picture(100 + id, s.imageSize, s.imageSize));
            standardImg.Post();
        }
        Put(file, standardImg, QStringLiteral("StandardImg"));

        ShieldTable shield;
        shield.Create();
        shield.Append();
        shield.SetSID(1);
        shield.SetSideName(QStringLiteral("A"));
        shield.SetRect(1, 2, 3, 4);
        shield.Post();
        Put(file, shield, QStringLiteral("Shield"));

        // Version 8 and older get no such stream at all, which is how the tests see that opening
        // supplies an empty table instead.
        if (s.dbVer > 8) {
            TdsSnPara snPara;
            snPara.CreateTable();
            snPara.Append();
            snPara.SetSnID(7);
            snPara.SetArea(2.5);
            snPara.Post();
            Put(file, snPara, QStringLiteral("SnPara"));
        }

        const Bitmap24 flag = Picture(50, 6, 6);
        if (s.dbVer > 6) {
            TdsNcCompM comps;
            comps.CreateTable();
            // The rows go in as 1, 3, 2, so the highest number is neither first nor last. A search
            // that trusted the row order would not find 3.
            AddComponent(comps, 1, QStringLiteral("R1"), s.padding);
            AddComponent(comps, 3, QStringLiteral("R3"), s.padding);
            AddComponent(comps, 2, QStringLiteral("C2"), s.padding);
            for (int i = 1; i <= 3; ++i) {
                // Rows are looked up by number because their order in the table is 1, 3, 2.
                // Component 2 gets side B and mark 2, the others side A and mark 0.
                comps.Locate(QStringLiteral("YJID"), i);
                comps.Edit();
                comps.SetSideName(i == 2 ? QStringLiteral("B") : QStringLiteral("A"));
                comps.SetMarkID(i == 2 ? 2 : 0);
                comps.Post();
            }
            Put(file, comps, QStringLiteral("NcCompM"));
            TdsNcCompD windows;
            windows.CreateTable();
            AddWindow(windows, 1, 1);
            // Window 4 is the highest number but sits in the second row and belongs to component
            // 1, so the maximum has to be taken over all rows and all components.
            AddWindow(windows, 1, 4);
            AddWindow(windows, 3, 2);
            AddWindow(windows, 2, 3);
            Put(file, windows, QStringLiteral("NcCompD"));
            TdsJtData positions;
            positions.CreateTable();
            AddPosition(positions, 1, flag);
            // Edits the row AddPosition has just posted, which is still the current one. The older
            // layout below leaves the side out, so conversion must supply it from the mark.
            positions.Edit();
            positions.SetSideName(QStringLiteral("A"));
            positions.Post();
            Put(file, positions, QStringLiteral("MarkJT0"));
            TdsBlock blocks;
            blocks.CreateTable();
            blocks.Append();
            blocks.SetBlockID(1);
            blocks.SetSideName(QStringLiteral("A"));
            blocks.SetRectAngle(0, 60, 0, 80, 0);
            blocks.Post();
            Put(file, blocks, QStringLiteral("Block"));
        } else {
            // Mark 0 holds components 1 and 3 with their windows and one camera position; mark 2
            // component 2. The older component layout carries a field the current one dropped.
            TdsNcCompM comps;
            comps.CreateTable();
            // CreateTable supplies the standard field definitions. The dataset is then closed,
            // given one more definition and created again, so the extra column becomes part of the
            // stored layout and the conversion has to cope with it.
            comps.DataSet().Close();
            comps.DataSet().FieldDefs().Add(QStringLiteral("OldField"), ftInteger);
            // An exception is used because a fatal test assertion returns without a value, which a
            // function returning bytes does not allow.
            if (!comps.DataSet().CreateDataSet())
                throw std::runtime_error("older component layout refused");
            AddComponent(comps, 1, QStringLiteral("R1"), s.padding);
            AddComponent(comps, 3, QStringLiteral("R3"), s.padding);
            Put(file, comps, QStringLiteral("Mark0NcCompM"));
            // Removes the rows but keeps the columns, OldField included, so one dataset serves the
            // streams of both marks.
            comps.EmptyTable();
            AddComponent(comps, 2, QStringLiteral("C2"), s.padding);
            Put(file, comps, QStringLiteral("Mark2NcCompM"));
            TdsNcCompD windows;
            windows.CreateTable();
            AddWindow(windows, 1, 1);
            AddWindow(windows, 1, 4);
            AddWindow(windows, 3, 2);
            Put(file, windows, QStringLiteral("Mark0NcCompD"));
            windows.EmptyTable();
            AddWindow(windows, 2, 3);
            Put(file, windows, QStringLiteral("Mark2NcCompD"));
            TdsJtData positions;
            // Only mark 0 gets a position stream. Mark 2 has none, so conversion also meets a mark
            // without positions.
            positions.CreateTable();
            AddPosition(positions, 1, flag);
            Put(file, positions, QStringLiteral("Mark0JT0"));
        }
    }
    // These bytes are the baseline for the tests that demand an untouched file or an exact backup.
    return ReadAll(path);
}

// Sets the gates and flags as the main window has them while the user edits.
void MarkEdited()
{
    // Called before an open, it makes a cleared flag mean that the open cleared it. Called before
    // a save, it shows which of the two modified flags that save turned off.
    gSaveEnabled = true;
    gLocalSaveEnabled = true;
    gProgramModified = true;
    gLocalSaveModified = true;
}

// The document of one test, freed at its end.
struct OpenDocument
{
    // The document lives in a global pointer that is assigned once the constructor has returned.
    // Only one OpenDocument may therefore exist at a time, and a test that opens a file twice puts
    // the first one in a block of its own.
    explicit OpenDocument(const QString &fileName) { gSideDataManage = new TSideDataManage(fileName); }
    ~OpenDocument()
    {
        // The pointer is cleared after the delete, so it still holds its value while the
        // destructor runs, and the next test starts from null.
        delete gSideDataManage;
        gSideDataManage = nullptr;
    }
    TSideDataManage &operator*() const { return *gSideDataManage; }
    TSideDataManage *operator->() const { return gSideDataManage; }
};

// Returns -1 when the stream cannot be loaded and 0 when it loads without rows. Comparing with 0
// thus also proves that the stream is there.
int StreamRows(const QString &fileName, const QString &streamName)
{
    TMulFile file(fileName, false);
    TClientDataSet data;
    if (!file.LoadDataSet(streamName, data))
        return -1;
    return data.RecordCount();
}

// Asks for the name alone and loads no rows, so it answers whether a save wrote the stream, not
// what is in it.
bool HasStream(const QString &fileName, const QString &streamName)
{
    TMulFile file(fileName, false);
    return file.StreamExists(streamName);
}

// Reads the header row from disk, not from the open document, so it shows what a save really
// stored. An absent ProgM stream or one without rows gives an empty text.
QString Memo(const QString &fileName)
{
    TMulFile file(fileName, false);
    TClientDataSet data;
    if (!file.LoadDataSet(QStringLiteral("ProgM"), data) || data.IsEmpty())
        return QString();
    return data.FieldByName(QStringLiteral("Memo"))->Value().toString();
}

// Works on the header table of the open document, so a program must be open. The change reaches
// the disk with the next save.
void SetMemo(const QString &memo)
{
    gdsProgMain->Edit();
    gdsProgMain->SetMemo(memo);
    gdsProgMain->Post();
}

// S2475 in English; the language must be chosen before the save shows it.
QString SavingFailedText(const QString &fileName)
{
    // The brackets and quotes are part of the message and only %1 is replaced, so a file a.Dat
    // gives "Saving program '(a.Dat)' failed!".
    return QStringLiteral("Saving program '(%1)' failed!").arg(fileName);
}

} // namespace

// Every layout opens into side-wide tables: version 6 and older converted from the per-mark
// tables with side and mark filled and each mark area set to its side's board, version 8 with an
// empty SnPara, later versions as stored; the change flags are off afterwards in every case.
TEST(SideDataManageOpen, OpensEveryLayout)
{
    // The versions lie on both sides of the two limits: 5 and 6 are converted, 8 has side-wide
    // tables but no SnPara row, 9 and the current version have both.
    const struct
    {
        int dbVer;
        int snParaRows;
        bool converted;
    } cases[] = {{5, 0, true}, {6, 0, true}, {8, 0, false}, {9, 1, false}, {kCurrentProgDBver, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dbVer);
        // Each version gets a folder of its own. The document is declared after it and is
        // therefore destroyed first, while the folder object still exists.
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
        Sample sample;
        sample.dbVer = c.dbVer;
        WriteProgram(path, sample);
        MarkEdited();
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        EXPECT_EQ(gProgDBver, c.dbVer);
        EXPECT_FALSE(gProgramModified);
        EXPECT_FALSE(gLocalSaveModified);
        // This flag is the exception to the cleared ones: it is on after opening, also for a file
        // that needed no conversion.
        EXPECT_TRUE(gStandardsModified);
        ASSERT_TRUE(gdsSnPara->Active());
        EXPECT_EQ(gdsSnPara->RecordCount(), c.snParaRows);

        // Components of both marks, each with its side and mark.
        ASSERT_EQ(doc->NcCompM->RecordCount(), 3);
        const struct
        {
            int yjid;
            const char *side;
            int markId;
            const char *name;
        } comps[] = {{1, "A", 0, "R1"}, {2, "B", 2, "C2"}, {3, "A", 0, "R3"}};
        for (const auto &comp : comps) {
            ASSERT_TRUE(doc->NcCompM->Locate(QStringLiteral("YJID"), comp.yjid));
            QString side, name, loc;
            // The mark starts at -9, which no row uses, so a getter that wrote nothing would be
            // noticed even for mark 0.
            int markId = -9, w = 0, h = 0, jd = 0;
            doc->NcCompM->GetSideName(side);
            doc->NcCompM->GetMarkID(markId);
            doc->NcCompM->GetSizeAngleName(w, h, jd, name, loc);
            EXPECT_EQ(side, QString::fromLatin1(comp.side));
            EXPECT_EQ(markId, comp.markId);
            EXPECT_EQ(name, QString::fromLatin1(comp.name));
            EXPECT_EQ(w, 20);
        }
        // The windows are linked to the current component, so the count would cover its windows
        // alone. Without the master all four are seen: two of component 1 and one each of
        // components 2 and 3.
        doc->NcCompD->SetMaster(nullptr, QString());
        EXPECT_EQ(doc->NcCompD->RecordCount(), 4);
        ASSERT_EQ(doc->MarkJT0->RecordCount(), 1);
        doc->MarkJT0->First();
        QString jtSide;
        doc->MarkJT0->GetSideName(jtSide);
        EXPECT_EQ(jtSide, QStringLiteral("A"));
        Bitmap24 flag;
        EXPECT_TRUE(doc->MarkJT0->GetImg(flag));
        EXPECT_EQ(flag, Picture(50, 6, 6));
        // The older layout has no block stream, so a converted program starts with an empty table
        // and not with a missing one.
        EXPECT_EQ(gdsBlock->RecordCount(), c.converted ? 0 : 1);

        // Mark areas: converted marks cover their side's board and search grey levels.
        const struct
        {
            int id;
            double w, h;
        } areas[] = {{0, 120, 80}, {2, 150, 90}};
        for (const auto &area : areas) {
            const TMarkData &mark = doc->Marks[area.id];
            EXPECT_EQ(mark.MarkID, area.id);
            if (c.converted) {
                EXPECT_EQ(mark.zbx0, 0);
                EXPECT_EQ(mark.zby0, 0);
                // The area runs from 0 to the board's width and height. Side A, at 10, 20 with
                // size 120 by 80, therefore gives 0 to 120 and 0 to 80.
                EXPECT_EQ(mark.zbx1, area.w);
                EXPECT_EQ(mark.zby1, area.h);
                EXPECT_FALSE(mark.Mark1.Mask);
            } else {
                EXPECT_EQ(mark.zbx0, 5);
                EXPECT_EQ(mark.zby1, 40);
                EXPECT_TRUE(mark.Mark1.Mask);
            }
            // Both fiducials take their mask from the one setting in the mark row, so they must
            // agree in either case.
            EXPECT_EQ(mark.Mark2.Mask, mark.Mark1.Mask);
        }
    }
}

// The mark array has one entry per MarkID up to the highest; ids no row uses stay unused, and
// every entry starts not found with the row's fiducials.
TEST(SideDataManageOpen, BuildsMarkArray)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    WriteProgram(path, Sample{});
    OpenDocument doc(path);
    ASSERT_TRUE(gProgramOpen);
    // The marks have ids 0 and 2, so the array needs 2 + 1 = 3 entries and can be indexed by
    // MarkID directly. Entry 1 is the filler.
    ASSERT_EQ(doc->Marks.size(), 3u);
    EXPECT_EQ(doc->Marks[1].MarkID, -1);
    EXPECT_FALSE(doc->Marks[1].Used());
    const TMarkData &mark = doc->Marks[2];
    EXPECT_EQ(mark.MarkID, 2);
    EXPECT_EQ(mark.SideName, QStringLiteral("B"));
    EXPECT_FALSE(mark.Found);
    EXPECT_EQ(mark.Mark1.Img, Picture(2, 8, 8));
    EXPECT_TRUE(mark.Mark2.Img.IsEmpty());
    EXPECT_EQ(mark.Mark1.mx, 7.5);
    EXPECT_EQ(mark.Mark2.my, 60.5);
    EXPECT_EQ(mark.Mark1.Dmp, 20);
    EXPECT_EQ(mark.Mark1.Low, 11);
    EXPECT_EQ(mark.Mark1.High, 99);
    // The empty braces stand for six zeros: no transform exists until the mark has been found.
    EXPECT_EQ(mark.Transform.Fwd, (std::array<double, 6>{}));
    // No mark is chosen right after opening; 0 would not do for this, as it is a valid mark.
    EXPECT_EQ(doc->CurrentMark, -1);
}

// The highest component and window numbers are found whatever the row order, and the tables are
// ordered and linked as the views expect.
TEST(SideDataManageOpen, HighestNumbersAndLinks)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    WriteProgram(path, Sample{});
    TdsNgYJ ngYJ;
    ngYJ.CreateTable();
    // One row is put in beforehand, so the count of 0 checked after opening proves that the open
    // emptied this table.
    ngYJ.CountNg(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("R1"), QString(), 1);
    TDataSource progSideSource;
    int standardsBound = 0;
    int sideLoads = 0;
    SideDataBindings bindings;
    // The bindings hold addresses of local variables, both directly and through the lambdas. They
    // are reset at the end of the test so that no later document calls into variables that are
    // gone.
    bindings.NgYJ = &ngYJ;
    bindings.ProgSide = &progSideSource;
    bindings.StandardsBound = [&] { ++standardsBound; };
    bindings.LoadSideView = [&](TClientDataSet &) { ++sideLoads; };
    SetSideDataBindings(bindings);
    {
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        // Component 3 and window 4 both stand in the middle of their tables, so these two values
        // cannot come from the last row.
        EXPECT_EQ(gdsProgMain->YJID(), 3);
        EXPECT_EQ(doc->MaxYJIDD(), 4);
        EXPECT_EQ(standardsBound, 1);
        EXPECT_EQ(ngYJ.RecordCount(), 0);
        EXPECT_EQ(progSideSource.DataSet(), &doc->ProgSide->DataSet());
        EXPECT_TRUE(doc->ProgSide->AfterScrollEnabled());
        // Moves from side A to side B, which loads the side view once. The total of 1 also shows
        // that opening the document had not triggered a load by itself.
        doc->ProgSide->Next();
        EXPECT_EQ(sideLoads, 1);
        // NcCompD follows the current component.
        doc->NcCompM->Locate(QStringLiteral("YJID"), 1);
        // Component 1 owns windows 1 and 4, component 3 only window 2. The count changes with the
        // move alone, without any call on the window table.
        EXPECT_EQ(doc->NcCompD->RecordCount(), 2);
        doc->NcCompM->Locate(QStringLiteral("YJID"), 3);
        EXPECT_EQ(doc->NcCompD->RecordCount(), 1);
        EXPECT_EQ(doc->ProgSide->DataSet().IndexFieldNames(), QStringLiteral("SideName"));
        EXPECT_EQ(gdsBlock->DataSet().IndexFieldNames(), QStringLiteral("BlockID"));
        int maxId = 0;
        // The names in the file are R0603-001 and R0603-002, so the highest number known for the
        // prefix R0603 is 2.
        gdsNameMaxID->GetMaxID(QStringLiteral("BZ"), QStringLiteral("R0603"), maxId);
        EXPECT_EQ(maxId, 2);
    }
    // The data source outlives the document, so closing must detach it from a dataset that is
    // about to be freed.
    EXPECT_EQ(progSideSource.DataSet(), nullptr);
    SetSideDataBindings({});
}

// A missing file shows S2367 as a Yes/No question and creates nothing.
TEST(SideDataManageOpen, MissingFile)
{
    TempFolder dir;
    ScriptedDialogs dialogs;
    // The answer has to be waiting before the document is built, because the question comes up
    // inside its constructor. Even a Yes leaves no program open.
    dialogs.Answer(true);
    TheMessageTable().SetActiveLanguage(2);
    OpenDocument doc(dir.file(QStringLiteral("Data/None.Dat")));
    EXPECT_FALSE(gProgramOpen);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Program file not found."));
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogYesNo);
    // The open stops before any table is made, so both the global tables and the document's own
    // pointers stay null.
    EXPECT_EQ(gdsProgMain, nullptr);
    EXPECT_EQ(doc->ProgSide, nullptr);
}

// Damaged or foreign files leave no program open and never crash.
TEST(SideDataManageOpen, DamagedFiles)
{
    const struct
    {
        const char *what;
        // Writes one bad file at the given path. Most cases start from a complete program and
        // spoil a single stream, so the refusal can be traced to that stream.
        std::function<void(const QString &)> make;
    } cases[] = {
        {"not a container",
         [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("garbage");
         }},
        {"empty container", [](const QString &p) { TMulFile f(p, true); }},
        {"header without row",
         [](const QString &p) {
             // The whole program is written first and ProgM then replaced by a table with columns
             // but no row, so every other stream is still good.
             WriteProgram(p, Sample{});
             TMulFile f(p, false);
             TdsProgMain progM;
             progM.CreateTable();
             Put(f, progM, QStringLiteral("ProgM"));
         }},
        {"mark number out of range",
         [](const QString &p) {
             WriteProgram(p, Sample{});
             TMulFile f(p, false);
             TdsMarkData marks;
             marks.CreateTable();
             marks.Append();
             // This is the largest int. An array with an entry for each id would need
             // 2,147,483,648 of them, so the number must be refused before the array is sized.
             marks.SetMarkID(2147483647);
             marks.Post();
             Put(f, marks, QStringLiteral("MarkData"));
         }},
        {"damaged stream",
         [](const QString &p) {
             WriteProgram(p, Sample{});
             // The stream is written through the container itself, since saving a table could only
             // produce a well-formed packet. Commit makes the change part of the file.
             auto cf = CompoundFile::Open(p);
             cf->WriteStream(QStringLiteral("StandardD"), QByteArray("not a packet"));
             cf->Commit();
         }},
        {"side-picture scale the editor cannot set",
         [](const QString &p) {
             WriteProgram(p, Sample{});
             TMulFile f(p, false);
             TdsProgSide sides;
             sides.SetContainer(&f);
             sides.SetTableName(QStringLiteral("ProgSide"));
             sides.LoadFromContainer();
             // The stored sides are loaded and one row is changed, so the rest of the table stays
             // valid and the scale is what the open has to reject. The last row is used, so
             // checking the first side is not enough.
             sides.Last();
             sides.Edit();
             sides.SetSlt(Picture(3));
             sides.SetSltbl(1e9);
             sides.Post();
             sides.SaveToContainer();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("P1.Dat"));
        c.make(path);
        MarkEdited();
        OpenDocument doc(path);
        // Both the constructor and, at the end of the round, the destructor run on a document that
        // never became complete, so freeing must accept tables that were not made.
        EXPECT_FALSE(gProgramOpen);
        EXPECT_FALSE(gProgramModified);
    }
}

// A program file whose camera positions were written before ManualSet existed opens with the field
// added (false), unmodified; a position set by hand is then kept and saved.
TEST(SideDataManageOpen, OlderPositionsGetManualSet)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    WriteProgram(path, Sample{});
    {
        TClientDataSet old;
        // Copies every field definition of the current layout except ManualSet, so the stream
        // differs from a new one in that field alone and follows the layout if other fields are
        // added.
        for (const TFieldDef &def : TheDM().CDSJTData.FieldDefs().Items())
            if (def.Name != QLatin1String("ManualSet"))
                old.FieldDefs().Add(def.Name, def.DataType, def.Size);
        ASSERT_TRUE(old.CreateDataSet());
        for (int jt = 1; jt <= 2; ++jt) {
            old.Append();
            old.FieldByName(QStringLiteral("Jt"))->SetAsInteger(jt);
            old.FieldByName(QStringLiteral("SideName"))->SetAsString(QStringLiteral("A"));
            old.Post();
        }
        TMulFile file(path, false);
        // Replaces the positions that WriteProgram stored. The surrounding block closes the
        // container before the document opens the same file.
        ASSERT_TRUE(file.SaveDataSet(QStringLiteral("MarkJT0"), old));
    }
    MarkEdited();
    {
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        EXPECT_FALSE(gProgramModified);
        TdsJtData &positions = *doc->MarkJT0;
        ASSERT_EQ(positions.RecordCount(), 2);
        ASSERT_TRUE(positions.FieldExists(QStringLiteral("ManualSet")));
        positions.Last();
        // Starts as true, so the false checked below must have come from the table.
        bool manual = true;
        EXPECT_TRUE(positions.GetManualSet(manual));
        EXPECT_FALSE(manual);
        ASSERT_TRUE(positions.Edit());
        EXPECT_TRUE(positions.SetManualSet(true));
        ASSERT_TRUE(positions.Post());
        ScriptedDialogs dialogs;
        EXPECT_TRUE(doc->SaveToFile(path));
    }
    OpenDocument again(path);
    ASSERT_TRUE(gProgramOpen);
    TdsJtData &positions = *again->MarkJT0;
    // Two positions are stored and one was set by hand, so exactly one may come back as manual. A
    // value of 0 would mean it was lost, 2 that it spread to the other row.
    int manualRows = 0;
    for (positions.First(); !positions.Eof(); positions.Next()) {
        bool manual = false;
        positions.GetManualSet(manual);
        manualRows += manual ? 1 : 0;
    }
    EXPECT_EQ(manualRows, 1);
}

// Freeing the document frees every table of the program and clears the open state.
TEST(SideDataManageOpen, DestroyFreesEverything)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    WriteProgram(path, Sample{});
    int shieldFrames = 0;
    SideDataBindings bindings;
    bindings.FreeShieldFrames = [&] { ++shieldFrames; };
    SetSideDataBindings(bindings);
    // Given a value here so that the empty name after closing shows that the destructor cleared
    // it.
    gProgName = QStringLiteral("P1");
    {
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
    }
    EXPECT_FALSE(gProgramOpen);
    EXPECT_TRUE(gProgName.isEmpty());
    // Counted over opening and closing together, the frames are released exactly once.
    EXPECT_EQ(shieldFrames, 1);
    // The tables have different types, so their addresses are cast to one pointer type to fit a
    // single list. The list is built after the document is gone and so holds the values the
    // destructor left.
    for (const void *table :
         {static_cast<const void *>(gdsProgMain), static_cast<const void *>(gdsStandardM),
          static_cast<const void *>(gdsStandardD), static_cast<const void *>(gdsStandardImg),
          static_cast<const void *>(gdsShield), static_cast<const void *>(gdsBlock),
          static_cast<const void *>(gdsSnPara), static_cast<const void *>(gdsNameMaxID)})
        EXPECT_EQ(table, nullptr);
    SetSideDataBindings({});
}

// A save writes every table; opening the saved file gives the same program, and the previous file
// is kept as ProgBak.tmp.
TEST(SideDataManageSave, RoundTripKeepsBackup)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    const QByteArray before = WriteProgram(path, Sample{});
    ScriptedDialogs dialogs;
    {
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        SetMemo(QStringLiteral("second"));
        MarkEdited();
        EXPECT_TRUE(doc->SaveToFile(path));
        EXPECT_FALSE(doc->Saving());
        EXPECT_FALSE(gProgramModified);
        // P1.Dat is not a local save, so its save clears gProgramModified and leaves this flag on.
        EXPECT_TRUE(gLocalSaveModified);
    }
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(ReadAll(dir.file(QStringLiteral("Data/ProgBak.tmp"))), before);
    EXPECT_EQ(Memo(path), QStringLiteral("second"));
    // The two files are the program and its backup, so a temporary file left behind would raise
    // the count.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("Data"))).entryList(QDir::Files).size(), 2);
    // BZImgM1 and BZImg1 are not among the streams WriteProgram makes, so their presence shows
    // that the save moved the pictures into pages.
    for (const char *stream :
         {"ProgM", "ProgSide", "MarkData", "StandardM", "StandardD", "StandardImg", "Shield", "NcCompM",
          "NcCompD", "MarkJT0", "Block", "SnPara", "BZImgM1", "BZImg1"})
        EXPECT_TRUE(HasStream(path, QString::fromLatin1(stream))) << stream;

    OpenDocument again(path);
    ASSERT_TRUE(gProgramOpen);
    EXPECT_EQ(again->NcCompM->RecordCount(), 3);
    EXPECT_EQ(again->Marks.size(), 3u);
    EXPECT_EQ(again->Marks[0].Mark1.Img, Picture(0, 8, 8));
    EXPECT_EQ(gdsShield->RecordCount(), 1);
    EXPECT_EQ(gdsSnPara->RecordCount(), 1);
    // Rows of older files hold the packed learned picture, four times as wide as the working one.
    Bitmap24 work, extra;
    EXPECT_TRUE(gdsStandardImg->GetCachedImagesById(2, work, extra));
    EXPECT_EQ(work.Width(), 16 / 4);
}

// A converted older file is written in the current layout: side-wide tables and no per-mark ones.
TEST(SideDataManageSave, ConvertedFileSavedInNewLayout)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    Sample sample;
    sample.dbVer = 6;
    WriteProgram(path, sample);
    {
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        ASSERT_TRUE(doc->SaveToFile(path));
    }
    EXPECT_EQ(StreamRows(path, QStringLiteral("NcCompM")), 3);
    EXPECT_EQ(StreamRows(path, QStringLiteral("NcCompD")), 4);
    EXPECT_EQ(StreamRows(path, QStringLiteral("MarkJT0")), 1);
    // The count 0 means an empty table was written; an absent stream would give -1.
    EXPECT_EQ(StreamRows(path, QStringLiteral("Block")), 0);
    EXPECT_EQ(StreamRows(path, QStringLiteral("SnPara")), 0);
    // The per-mark streams of the opened file must not be carried over, or the saved file would
    // hold both layouts at once.
    EXPECT_FALSE(HasStream(path, QStringLiteral("Mark0NcCompM")));
}

// Standard pictures of a file without pages are read from the StandardM rows; the next save
// writes them as pages and clears the rows, and they read back the same.
TEST(SideDataManageSave, PicturesFromRowsSavedAsPages)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    Sample sample;
    sample.standards = 3;
    WriteProgram(path, sample);
    ASSERT_FALSE(HasStream(path, QStringLiteral("BZImgM1")));
    // Four entries let the picture ids 1 to 3 serve as indexes; entry 0 is not used.
    std::vector<Bitmap24> loaded(4);
    {
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        for (int id = 1; id <= 3; ++id) {
            ASSERT_TRUE(gdsStandardM->GetCachedImageById(id, loaded[id])) << id;
            EXPECT_EQ(loaded[id].Width(), 12);
        }
        ASSERT_TRUE(doc->SaveToFile(path));
    }
    EXPECT_EQ(StreamRows(path, QStringLiteral("BZImgM1")), 3);
    {
        TMulFile file(path, false);
        TClientDataSet rows;
        ASSERT_TRUE(file.LoadDataSet(QStringLiteral("StandardM"), rows));
        // A 12 by 10 picture has 360 bytes of raw pixels, so the limit of 10 bytes per row means
        // that no picture is kept twice, in the row and in the page.
        for (rows.First(); !rows.Eof(); rows.Next())
            EXPECT_LE(rows.FieldByName(QStringLiteral("Img"))->Value().toByteArray().size(), 10);
    }
    OpenDocument again(path);
    ASSERT_TRUE(gProgramOpen);
    for (int id = 1; id <= 3; ++id) {
        Bitmap24 picture;
        ASSERT_TRUE(gdsStandardM->GetCachedImageById(id, picture));
        EXPECT_EQ(picture, loaded[id]) << id;
    }
}

// 450 standard pictures go into pages of 200, 200 and 50 rows.
TEST(SideDataManageSave, StandardPicturesPaged)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    Sample sample;
    sample.standards = 450;
    WriteProgram(path, sample);
    {
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        ASSERT_TRUE(doc->SaveToFile(path));
        // The limits still have their starting values after the save, so no page had to be retried
        // with smaller ones.
        EXPECT_EQ(gStdPageRows, 200);
        EXPECT_EQ(gImgPageMB, 50);
    }
    EXPECT_EQ(StreamRows(path, QStringLiteral("BZImgM1")), 200);
    EXPECT_EQ(StreamRows(path, QStringLiteral("BZImgM2")), 200);
    EXPECT_EQ(StreamRows(path, QStringLiteral("BZImgM3")), 50);
    EXPECT_FALSE(HasStream(path, QStringLiteral("BZImgM4")));
    OpenDocument again(path);
    ASSERT_TRUE(gProgramOpen);
    Bitmap24 picture;
    // Picture 450 lies in the third, partly filled page, so finding it shows that loading goes on
    // to the last page.
    EXPECT_TRUE(gdsStandardM->GetCachedImageById(450, picture));
}

// Only a save to a file named LocalDB.Dat (in any case) is a local save; each clears its own flag.
TEST(SideDataManageSave, LocalSaveClearsOnlyItsFlag)
{
    const struct
    {
        const char *name;
        bool local;
    } cases[] = {{"LocalDB.Dat", true},  {"LOCALDB.DAT", true}, {"localdb.dat", true},
                 {"xLocalDb.dAT", true}, {"P1.Dat", false},     {"LocalDB.Dat1", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The test is on the end of the name, ignoring case: xLocalDb.dAT counts as local although
        // it has a letter in front, while LocalDB.Dat1 does not because something follows.
        EXPECT_EQ(IsLocalSaveName(QString::fromLatin1(c.name)), c.local);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
        WriteProgram(path, Sample{});
        OpenDocument doc(path);
        ASSERT_TRUE(gProgramOpen);
        // Set after the open, because opening clears both modified flags.
        MarkEdited();
        ASSERT_TRUE(doc->SaveToFile(dir.file(QStringLiteral("Data/") + QString::fromLatin1(c.name))));
        // Exactly one of the two flags is cleared. A save to LocalDB.Dat turns the local flag off
        // and keeps the program flag on, and P1.Dat does the reverse.
        EXPECT_EQ(gLocalSaveModified.load(), !c.local);
        EXPECT_EQ(gProgramModified.load(), c.local);
    }
}

// A first save into a new folder leaves no backup, not even one an earlier save left there.
TEST(SideDataManageSave, FirstSaveLeavesNoBackup)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    WriteProgram(path, Sample{});
    OpenDocument doc(path);
    ASSERT_TRUE(gProgramOpen);
    // Writing this file also creates the folder New, so the save finds a folder with a backup in
    // it but no P2.Dat to back up. Keeping the stale file would pair P2.Dat with a backup of
    // something else.
    const QString stale = dir.write(QStringLiteral("New/ProgBak.tmp"), "stale");
    EXPECT_TRUE(doc->SaveToFile(dir.file(QStringLiteral("New/P2.Dat"))));
    EXPECT_FALSE(QFileInfo::exists(stale));
    // Missing folders are made on the way.
    EXPECT_TRUE(doc->SaveToFile(dir.file(QStringLiteral("Deep/Er/P3.Dat"))));
    EXPECT_EQ(Memo(dir.file(QStringLiteral("Deep/Er/P3.Dat"))), QStringLiteral("first"));
}

// A folder that cannot be made ends the save at once, without the failure message.
TEST(SideDataManageSave, FolderRefused)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    WriteProgram(path, Sample{});
    OpenDocument doc(path);
    ASSERT_TRUE(gProgramOpen);
    QStringList asked;
    SideDataBindings bindings;
    // Stands in for the creation of folders: it notes what was asked for and refuses, so the save
    // takes its early exit without a real disk problem.
    bindings.ForceFolder = [&](const QString &folder) {
        asked << folder;
        return false;
    };
    SetSideDataBindings(bindings);
    ScriptedDialogs dialogs;
    MarkEdited();
    EXPECT_FALSE(doc->SaveToFile(dir.file(QStringLiteral("Other/P1.Dat"))));
    // One request only, for the folder without the file name. A second entry would mean the save
    // tried again after the refusal.
    EXPECT_EQ(asked, QStringList{dir.file(QStringLiteral("Other"))});
    EXPECT_TRUE(dialogs.Calls().empty());
    // Nothing was written, so the changes must still count as unsaved.
    EXPECT_TRUE(gProgramModified);
    SetSideDataBindings({});
}

namespace {
// Limits the size of files this process may write, as a full disk does; writes beyond it fail.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, so an object of this class should live just as long
    // as the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. It is ignored
        // before the limit is lowered, so the write returns an error that the save can handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the limit goes up first, so the signal is still ignored while
        // the low limit is in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Collects the names of the streams that log messages report as not written.
class FailedStreams
{
public:
    // Qt takes a plain function as message handler, so the handler reaches the set through a
    // static pointer. It is set before the handler is installed, and only one such object may
    // exist at a time.
    FailedStreams()
    {
        s_names = &m_names;
        m_previous = qInstallMessageHandler(&Handler);
    }
    ~FailedStreams()
    {
        // The handler is taken out before the pointer is cleared, so no message can arrive when
        // there is no set to write to.
        qInstallMessageHandler(m_previous);
        s_names = nullptr;
    }
    const QSet<QString> &Names() const { return m_names; }

private:
    static void Handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        // Compiled at the first message and then reused. The captured word is the stream name:
        // "Cannot write table BZImg1 to" gives BZImg1. Messages are not passed on to the previous
        // handler.
        static const QRegularExpression written(QStringLiteral("Cannot write table (\\w+) to"));
        auto it = written.globalMatch(text);
        while (it.hasNext())
            s_names->insert(it.next().captured(1));
    }
    static inline QSet<QString> *s_names = nullptr;
    QSet<QString> m_names;
    QtMessageHandler m_previous = nullptr;
};
} // namespace

// However far a save gets before the disk is full, whichever stream it is writing, the program file
// stays byte for byte as it was, ProgBak.tmp is gone, no temporary file is left, S2475 names the
// file and the program still counts as modified.
TEST(SideDataManageSave, FullDiskAtEveryStreamLeavesOldFile)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    Sample sample;
    // The padding and the 400-pixel images make the streams larger, so that steps of 512 bytes
    // come to a stop inside each of the listed ones.
    sample.padding = 50;
    sample.images = 3;
    sample.imageSize = 400;
    const QByteArray before = WriteProgram(path, sample);
    const QString backup = dir.file(QStringLiteral("Data/ProgBak.tmp"));
    TheMessageTable().SetActiveLanguage(2);
    OpenDocument doc(path);
    ASSERT_TRUE(gProgramOpen);
    SetMemo(QStringLiteral("second"));

    // The size the saved file reaches, found by a save elsewhere.
    const QString probe = dir.file(QStringLiteral("Probe/P1.Dat"));
    // The memo is changed before this save, so the probe has the same content as the saves that
    // follow. It goes to another folder and leaves the file under test alone.
    ASSERT_TRUE(doc->SaveToFile(probe));
    const qint64 fullSize = QFileInfo(probe).size();

    FailedStreams failed;
    int failures = 0;
    // The limit stays below the full size in every round, so each save has too little room. A size
    // of 2048 would give the limits 0, 512, 1024 and 1536.
    for (qint64 limit = 0; limit < fullSize; limit += 512) {
        SCOPED_TRACE(limit);
        QFile::remove(backup);
        // Each round begins with a backup in place, so its absence afterwards shows that the
        // failed save removed it.
        dir.write(QStringLiteral("Data/ProgBak.tmp"), "older backup");
        // Made anew in each round, so the number of calls counts the messages of one save.
        ScriptedDialogs dialogs;
        MarkEdited();
        bool saved = false;
        {
            // The block lifts the limit as soon as the save returns, before the checks run. The
            // conversion is spelled out because braces do not accept a signed value for an
            // unsigned type.
            FileSizeLimit full{rlim_t(limit)};
            saved = doc->SaveToFile(path);
        }
        // Stops the test at once, because a successful save would replace the file that all later
        // rounds compare with.
        ASSERT_FALSE(saved);
        ++failures;
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_FALSE(QFileInfo::exists(backup));
        // The exact list rules out both a backup and any temporary file, whatever its name.
        EXPECT_EQ(QDir(dir.file(QStringLiteral("Data"))).entryList(QDir::Files), QStringList{"P1.Dat"});
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
        EXPECT_EQ(dialogs.Calls()[0].text, SavingFailedText(path));
        EXPECT_TRUE(gProgramModified);
        EXPECT_TRUE(gLocalSaveModified);
        EXPECT_FALSE(doc->Saving());
    }
    EXPECT_GT(failures, 0);
    // Shows that the loop did what it is for: each of these streams was the one being written in
    // at least one failed save.
    for (const char *stream :
         {"ProgM", "ProgSide", "MarkData", "StandardM", "BZImgM1", "StandardD", "StandardImg", "BZImg1",
          "Shield", "NcCompM", "NcCompD", "MarkJT0", "Block", "SnPara"})
        EXPECT_TRUE(failed.Names().contains(QString::fromLatin1(stream)))
            << stream << " " << QStringList(failed.Names().values()).join(QLatin1Char(' ')).toStdString();

    // Once there is room again the same document saves.
    MarkEdited();
    // The same document has been through all the failed saves, so this shows that none of them
    // damaged the tables in memory.
    EXPECT_TRUE(doc->SaveToFile(path));
    EXPECT_EQ(Memo(path), QStringLiteral("second"));
    EXPECT_EQ(ReadAll(backup), before);
}

// The page limits of the retries: the standard pictures retry with 100 rows and 30 MB, the
// images with 30 MB or, from 30 MB down, 20.
TEST(SideDataManageSave, RetryPageLimits)
{
    StartPageLimits();
    EXPECT_EQ(gStdPageRows, 200);
    EXPECT_EQ(gImgPageMB, 50);
    LowerStdPageLimits();
    EXPECT_EQ(gStdPageRows, 100);
    EXPECT_EQ(gImgPageMB, 30);
    const struct
    {
        int before;
        int after;
    } cases[] = {{50, 30}, {31, 30}, {30, 20}, {20, 20}};
    // Above 30 the limit drops to 30, from 30 down it becomes 20. So 31 gives 30, 30 gives 20, and
    // 20 stays where it is.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        gImgPageMB = c.before;
        LowerImgPageLimit();
        EXPECT_EQ(gImgPageMB, c.after);
    }
    // The limits are globals, so the starting values are put back for the tests that run
    // afterwards.
    StartPageLimits();
}

// A write that fails is tried once more after lowering the limits; a second failure passes
// through to the save.
TEST(SideDataManageSave, WriteWithRetry)
{
    const struct
    {
        int failures;
        int expectedWrites;
        bool expectThrow;
    } cases[] = {{0, 1, false}, {1, 2, false}, {2, 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failures);
        int writes = 0;
        int lowered = 0;
        auto write = [&] {
            // Counts the call before deciding whether to fail, so the first c.failures calls
            // throw. With 1 the first call fails and the second succeeds; with 2 the second fails
            // as well and no third is made.
            ++writes;
            if (writes <= c.failures)
                throw StorageError(QStringLiteral("page too large"));
        };
        if (c.expectThrow)
            EXPECT_THROW(WriteWithRetry(write, [&] { ++lowered; }), StorageError);
        else
            EXPECT_NO_THROW(WriteWithRetry(write, [&] { ++lowered; }));
        EXPECT_EQ(writes, c.expectedWrites);
        // The limits are lowered once, between the two attempts, and not at all when the first
        // write succeeds.
        EXPECT_EQ(lowered, c.failures > 0 ? 1 : 0);
    }
}

// A save killed at any moment leaves under the program's name either the old file, byte for byte,
// or the complete new one.
TEST(SideDataManageSave, KilledSaveLeavesWholeFile)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Data/P1.Dat"));
    Sample sample;
    // 400 pictures fill two pages of 200, so the second page has a known row count to check.
    // Together with 300 images they make the save long enough for the shorter delays to fall
    // inside it.
    sample.standards = 400;
    sample.images = 300;
    sample.imageSize = 48;
    const QByteArray before = WriteProgram(path, sample);
    int oldKept = 0;
    int newWhole = 0;
    for (int delayMs : {0, 1, 2, 4, 8, 15, 25, 40, 60, 100, 400}) {
        SCOPED_TRACE(delayMs);
        // A round that ended with the new file has replaced the old one, so the old bytes are put
        // back. The file object closes at the end of this block, before the child starts.
        if (ReadAll(path) != before) {
            QFile::remove(path);
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(before);
        }
        QProcess child;
        // The save runs in a process of its own, because a killed process runs no destructors and
        // no clean-up, unlike a save that fails with an error.
        child.start(QStringLiteral(SAVE_CHILD), {path, QStringLiteral("second")});
        ASSERT_TRUE(child.waitForStarted());
        // Wait until the new file is being written beside the old one, then kill mid-save.
        const QDir folder(dir.file(QStringLiteral("Data")));
        bool started = false;
        // Sleeps 250 microseconds per turn, so 4000 turns add up to at least one second. The loop
        // also ends when the child has already finished.
        for (int i = 0; i < 4000 && !started && child.state() == QProcess::Running; ++i) {
            started = !folder.entryList({QStringLiteral("P1.Dat.*.tmp")}, QDir::Files).isEmpty();
            if (!started)
                QThread::usleep(250);
        }
        QThread::msleep(delayMs);
        child.kill();
        // The child must be gone before the file is read, otherwise it could still change between
        // the two comparisons.
        child.waitForFinished();
        const QByteArray after = ReadAll(path);
        if (after == before) {
            ++oldKept;
            continue;
        }
        // Anything that is not the old file must be the complete new one, so the memo, the last
        // picture page, the images and the backup are all checked and the file is opened.
        ++newWhole;
        EXPECT_EQ(Memo(path), QStringLiteral("second"));
        EXPECT_EQ(StreamRows(path, QStringLiteral("BZImgM2")), 200);
        EXPECT_EQ(StreamRows(path, QStringLiteral("StandardImg")), 300);
        EXPECT_EQ(ReadAll(dir.file(QStringLiteral("Data/ProgBak.tmp"))), before);
        OpenDocument doc(path);
        EXPECT_TRUE(gProgramOpen);
    }
    // Each completed round adds to one of the two counters. How they split depends on the timing
    // of the machine, so it is printed and not checked.
    EXPECT_GT(oldKept + newWhole, 0);
    std::printf("killed saves: old file kept %d, new file whole %d\n", oldKept, newWhole);
}
