// The demonstration program opens as a real program: one side, both marks with their templates,
// every component of the virtual board with its body window and learned standard, camera positions
// covering every component, standard pictures that are the camera's pictures of the board, and a
// committed file that is what the generator writes now.

#include "tools/demo_generator/DemoProgram.h"

#include "foundation/StandardHelpers.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsStdBitmap.h"
#include "tests/support/TempFolder.h"
#include "vision/LearnedImage.h"
#include "vision/WindowCutting.h"
#include "vision/dispatch/DctTest.h"

#include <QFileInfo>
#include <QVariantList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

const QString kCommittedProgram = QStringLiteral(AOI_SOURCE_DIR "/data/demo/Demo.Dat");
const QString kCommittedPicture = QStringLiteral(AOI_SOURCE_DIR "/data/demo/DemoBoard.png");

// A copy of the committed program in the test's folder: the document holds its file locked and
// open for writing, and tests run side by side.
QString CommittedCopy(const TempFolder &dir)
{
    return dir.write(QStringLiteral("Committed/Demo.Dat"), ReadAll(kCommittedProgram));
}

// The program document on a file, with the tables unlinked so that every row is visited.
class OpenProgram
{
public:
    explicit OpenProgram(const QString &fileName) : m_doc(std::make_unique<TSideDataManage>(fileName))
    {
        if (!gProgramOpen)
            return;
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
        m_doc->NcCompD->SetMaster(nullptr, QString());
        for (TDataSetRW *table : Tables())
            table->SetFilter(QString());
    }
    bool IsOpen() const { return gProgramOpen; }
    TSideDataManage &Doc() { return *m_doc; }
    std::vector<TDataSetRW *> Tables()
    {
        return {gdsProgMain,
                m_doc->ProgSide.get(),
                m_doc->MarkData.get(),
                gdsStandardM,
                gdsStandardD,
                gdsStandardImg,
                gdsShield,
                m_doc->NcCompM.get(),
                m_doc->NcCompD.get(),
                m_doc->MarkJT0.get(),
                gdsBlock,
                gdsSnPara};
    }

private:
    std::unique_ptr<TSideDataManage> m_doc;
};

int MaxByteDifference(const Bitmap24 &a, const Bitmap24 &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return 256;
    cv::Mat diff;
    cv::absdiff(a.View(), b.View(), diff);
    double maxValue = 0;
    cv::minMaxLoc(diff.reshape(1), nullptr, &maxValue);
    return static_cast<int>(maxValue);
}

double MeanByteDifference(const Bitmap24 &a, const Bitmap24 &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return 256;
    cv::Mat diff;
    cv::absdiff(a.View(), b.View(), diff);
    return cv::mean(diff.reshape(1))[0];
}

// The share of bytes that differ by more than limit.
double ShareAbove(const Bitmap24 &a, const Bitmap24 &b, int limit)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return 1;
    cv::Mat diff;
    cv::absdiff(a.View(), b.View(), diff);
    return cv::countNonZero(diff.reshape(1) > limit) / (3.0 * static_cast<double>(diff.total()));
}

// One value of a row: pictures are compared by their pixels, other values as they are.
struct Cell
{
    QVariant value;
    Bitmap24 picture;
    bool isPicture = false;
};

struct TableRows
{
    QStringList fields;
    std::vector<std::vector<Cell>> rows;
};

TableRows ReadRows(TDataSetRW &table)
{
    TableRows out;
    for (int i = 0; i < table.FieldCount(); ++i) {
        QString name;
        table.GetFieldName(i, name);
        out.fields << name;
    }
    for (table.First(); !table.Eof(); table.Next()) {
        std::vector<Cell> row;
        for (const QString &field : out.fields) {
            Cell cell;
            cell.value = table.GetFieldValue(field);
            if (cell.value.typeId() == QMetaType::QByteArray && cell.value.toByteArray().size() > 10)
                cell.isPicture = DecodeStoredPicture(cell.value.toByteArray(), cell.picture);
            row.push_back(cell);
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

// Every table of the program and the pictures kept beside the standard rows.
struct ProgramContent
{
    std::map<QString, TableRows> tables;
    std::map<int, Bitmap24> standardPictures; // by StandardId
    std::map<int, Bitmap24> packedPictures;   // by ImgID
};

ProgramContent ReadProgram(const QString &fileName)
{
    ProgramContent out;
    OpenProgram program(fileName);
    EXPECT_TRUE(program.IsOpen()) << fileName.toStdString();
    if (!program.IsOpen())
        return out;
    for (TDataSetRW *table : program.Tables())
        out.tables[table->TableName()] = ReadRows(*table);
    for (gdsStandardM->First(); !gdsStandardM->Eof(); gdsStandardM->Next()) {
        int id = 0;
        gdsStandardM->GetStandardID(id);
        gdsStandardM->GetImage(out.standardPictures[id]);
    }
    for (gdsStandardImg->First(); !gdsStandardImg->Eof(); gdsStandardImg->Next()) {
        int imgId = 0, standardId = 0;
        gdsStandardImg->GetImgIdStandardId(imgId, standardId);
        gdsStandardImg->GetCachedPackedImage(out.packedPictures[imgId]);
    }
    return out;
}

void ExpectSameContent(const ProgramContent &expected, const ProgramContent &actual)
{
    ASSERT_EQ(expected.tables.size(), actual.tables.size());
    for (const auto &[name, rows] : expected.tables) {
        SCOPED_TRACE(name.toStdString());
        const auto found = actual.tables.find(name);
        ASSERT_NE(found, actual.tables.end());
        const TableRows &other = found->second;
        ASSERT_EQ(rows.fields, other.fields);
        ASSERT_EQ(rows.rows.size(), other.rows.size());
        for (size_t r = 0; r < rows.rows.size(); ++r)
            for (int f = 0; f < rows.fields.size(); ++f) {
                SCOPED_TRACE("row " + std::to_string(r) + " field " + rows.fields[f].toStdString());
                const Cell &a = rows.rows[r][static_cast<size_t>(f)];
                const Cell &b = other.rows[r][static_cast<size_t>(f)];
                ASSERT_EQ(a.isPicture, b.isPicture);
                if (a.isPicture)
                    EXPECT_LE(MaxByteDifference(a.picture, b.picture), 2);
                else if (a.value.typeId() == QMetaType::Double)
                    EXPECT_NEAR(a.value.toDouble(), b.value.toDouble(),
                                1e-6 * (1 + std::abs(a.value.toDouble())));
                else
                    EXPECT_EQ(a.value, b.value);
            }
    }
    for (const auto &[pictures, otherPictures] :
         {std::pair{&expected.standardPictures, &actual.standardPictures},
          std::pair{&expected.packedPictures, &actual.packedPictures}}) {
        ASSERT_EQ(pictures->size(), otherPictures->size());
        for (const auto &[id, picture] : *pictures) {
            SCOPED_TRACE("picture " + std::to_string(id));
            ASSERT_TRUE(otherPictures->count(id));
            EXPECT_FALSE(picture.IsEmpty());
            EXPECT_LE(MaxByteDifference(picture, otherPictures->at(id)), 2);
        }
    }
}

class DemoProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(kCommittedProgram).isFile()) << "run the target demo_data";
        m_program = std::make_unique<OpenProgram>(CommittedCopy(m_dir));
        ASSERT_TRUE(m_program->IsOpen());
    }
    void TearDown() override { m_program.reset(); }
    TSideDataManage &Doc() { return m_program->Doc(); }

    const DemoSetup m_setup = DefaultDemoSetup();
    const BoardPicture m_board = m_setup.board.Render(m_setup.optics.pixelsPerMm);
    TempFolder m_dir;
    std::unique_ptr<OpenProgram> m_program;
};

// The committed program holds what the generator writes now, table by table and picture by picture.
TEST(DemoProgramFiles, CommittedProgramIsWhatTheGeneratorWrites)
{
    ASSERT_TRUE(QFileInfo(kCommittedProgram).isFile()) << "run the target demo_data";
    TempFolder dir;
    const QString fresh = dir.file(QStringLiteral("Demo.Dat"));
    QString error;
    gProgramModified = false;
    gStandardsModified = false;
    ASSERT_TRUE(WriteDemoProgram(DefaultDemoSetup(), fresh, error)) << error.toStdString();
    // The program written is never the user's: no program stays open and nothing counts as changed.
    EXPECT_FALSE(gProgramOpen);
    EXPECT_FALSE(gProgramModified);
    EXPECT_FALSE(gStandardsModified);
    const ProgramContent committed = ReadProgram(CommittedCopy(dir));
    const ProgramContent regenerated = ReadProgram(fresh);
    ExpectSameContent(committed, regenerated);
    EXPECT_EQ(committed.tables.at(QStringLiteral("NcCompM")).rows.size(),
              DefaultDemoSetup().board.parts.size());
}

// The committed board picture is the board the simulated camera looks at, pixel for pixel.
TEST(DemoProgramFiles, CommittedBoardPictureIsTheRenderedBoard)
{
    const DemoSetup setup = DefaultDemoSetup();
    const BoardPicture rendered = setup.board.Render(setup.optics.pixelsPerMm);
    BoardPicture loaded;
    std::string error;
    ASSERT_TRUE(LoadBoardPicture(kCommittedPicture.toStdString(), setup.optics.pixelsPerMm, rendered.originX,
                                 rendered.originY, loaded, error))
        << error;
    EXPECT_EQ(MaxByteDifference(Bitmap24(loaded.image), Bitmap24(rendered.image)), 0);
    EXPECT_LT(QFileInfo(kCommittedProgram).size() + QFileInfo(kCommittedPicture).size(), 5 * 1024 * 1024);
}

// Writing refuses what cannot make a program and leaves the file that was there as it was.
TEST(DemoProgramFiles, RefusalLeavesExistingFile)
{
    struct Case
    {
        const char *name;
        void (*spoil)(DemoSetup &);
    };
    const Case cases[] = {
        {"one mark", [](DemoSetup &s) { s.board.marks.pop_back(); }},
        {"no parts", [](DemoSetup &s) { s.board.parts.clear(); }},
        {"no resolution", [](DemoSetup &s) { s.optics.pixelsPerMm = 0; }},
        {"board too large to draw", [](DemoSetup &s) { s.board.widthMm = 1e7; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const QString file = dir.write(QStringLiteral("Demo.Dat"), "previous");
        DemoSetup setup = DefaultDemoSetup();
        c.spoil(setup);
        QString error;
        EXPECT_FALSE(WriteDemoProgram(setup, file, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(file), QByteArray("previous"));
        EXPECT_FALSE(gProgramOpen);
    }
}

// Only one program document exists at a time: writing while a program is open is refused.
TEST(DemoProgramFiles, RefusedWhileAProgramIsOpen)
{
    TempFolder dir;
    OpenProgram program(CommittedCopy(dir));
    ASSERT_TRUE(program.IsOpen());
    const QString file = dir.file(QStringLiteral("Demo.Dat"));
    QString error;
    EXPECT_FALSE(WriteDemoProgram(DefaultDemoSetup(), file, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(gProgramOpen);
}

// The program has the one side "A" of the board in its place on the table, at the camera's resolution.
TEST_F(DemoProgramTest, OneSideAtTheBoardOffset)
{
    TdsProgSide &sides = *Doc().ProgSide;
    ASSERT_EQ(sides.RecordCount(), 1);
    QString name;
    ASSERT_TRUE(sides.GetSideName(name));
    EXPECT_EQ(name, QStringLiteral("A"));
    double x0 = 0, y0 = 0, w = 0, h = 0, ppm = 0;
    bool inner = true;
    ASSERT_TRUE(sides.GetBoardRect(x0, y0, w, h, inner));
    EXPECT_DOUBLE_EQ(x0, m_setup.boardOffsetX);
    EXPECT_DOUBLE_EQ(y0, m_setup.boardOffsetY);
    EXPECT_DOUBLE_EQ(w, m_setup.board.widthMm);
    EXPECT_DOUBLE_EQ(h, m_setup.board.heightMm);
    EXPECT_FALSE(inner);
    ASSERT_TRUE(sides.GetMmvsp1(ppm));
    EXPECT_DOUBLE_EQ(ppm, m_setup.optics.pixelsPerMm);
    double scale = 0, sidePpm = 0;
    Bitmap24 overview;
    ASSERT_TRUE(sides.GetScaledSlt(scale, overview, sidePpm));
    EXPECT_FALSE(overview.IsEmpty());
    EXPECT_NEAR(sidePpm, m_setup.optics.pixelsPerMm * m_setup.sidePictureScale, 0.05);
    int dbVer = 0;
    ASSERT_TRUE(gdsProgMain->GetDBver(dbVer));
    EXPECT_EQ(dbVer, kCurrentProgDBver);
    QString type, progName;
    ASSERT_TRUE(gdsProgMain->GetTypeAndName(type, progName));
    EXPECT_EQ(progName, QStringLiteral("Demo"));
}

// Both fiducials of the board are taught at their board positions with a template of the mark
// centred in it, and the mark block covers the whole board.
TEST_F(DemoProgramTest, BothMarksWithTheirTemplates)
{
    TdsMarkData &marks = *Doc().MarkData;
    ASSERT_EQ(marks.RecordCount(), 1);
    ASSERT_EQ(Doc().Marks.size(), 1u);
    const TMarkData &entry = Doc().Marks[0];
    EXPECT_EQ(entry.MarkID, 0);
    EXPECT_EQ(entry.SideName, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(entry.zbx0, 0);
    EXPECT_DOUBLE_EQ(entry.zby0, 0);
    EXPECT_DOUBLE_EQ(entry.zbx1, m_setup.board.widthMm);
    EXPECT_DOUBLE_EQ(entry.zby1, m_setup.board.heightMm);
    const TMarkPoint *points[] = {&entry.Mark1, &entry.Mark2};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 1);
        const BoardMark &mark = m_setup.board.marks[static_cast<size_t>(n)];
        const TMarkPoint &p = *points[n];
        EXPECT_DOUBLE_EQ(p.mx, mark.x);
        EXPECT_DOUBLE_EQ(p.my, mark.y);
        EXPECT_DOUBLE_EQ(p.mmvsp1, m_setup.optics.pixelsPerMm);
        EXPECT_GT(p.MarkSSFWmm, 0);
        EXPECT_GT(p.Dmp, 0);
        EXPECT_EQ(p.MxaNew, 100);
        ASSERT_FALSE(p.Img.IsEmpty());
        // The copper disk is bright in the middle of the template, the clear ring dark at its edge.
        const uint8_t *centre = p.Img.Pixel(p.Img.Width() / 2, p.Img.Height() / 2);
        const uint8_t *corner = p.Img.Pixel(1, 1);
        EXPECT_GT(centre[0] + centre[1] + centre[2], 400);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 250);
        EXPECT_EQ(MaxByteDifference(p.Img, DemoMarkTemplate(m_setup, m_board, mark)), 0);
    }
}

// Every part of the board is a component with exactly one body window, and that window's image and
// placement belong to the component's standard; parts of one kind share one standard.
TEST_F(DemoProgramTest, EveryComponentWithItsWindowAndStandard)
{
    TdsNcCompM &components = *Doc().NcCompM;
    TdsNcCompD &windows = *Doc().NcCompD;
    ASSERT_EQ(components.RecordCount(), static_cast<int>(m_setup.board.parts.size()));
    ASSERT_EQ(windows.RecordCount(), static_cast<int>(m_setup.board.parts.size()));
    std::map<QString, std::set<int>> standardsOfType;
    for (const BoardPart &part : m_setup.board.parts) {
        SCOPED_TRACE(part.name);
        const QString loc = QString::fromStdString(part.name);
        ASSERT_TRUE(components.Locate(QStringLiteral("LOC"), loc));
        int yjid = 0, standardId = 0, w = 0, h = 0, jd = 0, markId = -1;
        QString compName, compLoc, typeId, side;
        double x = 0, y = 0, ppm = 0;
        components.GetYJID(yjid);
        components.GetStandardID(standardId);
        components.GetSizeAngleName(w, h, jd, compName, compLoc);
        components.GetCompTypeID(typeId);
        components.GetXmmYmm(x, y);
        components.GetMarkID(markId);
        components.GetSideName(side);
        components.GetMmvsp1(ppm);
        EXPECT_DOUBLE_EQ(x, part.x);
        EXPECT_DOUBLE_EQ(y, part.y);
        EXPECT_EQ(jd, static_cast<int>(part.angleDeg));
        EXPECT_EQ(markId, 0);
        EXPECT_EQ(side, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(ppm, m_setup.optics.pixelsPerMm);
        EXPECT_FALSE(compName.isEmpty());
        standardsOfType[typeId].insert(standardId);

        ASSERT_TRUE(gdsStandardM->Locate(QStringLiteral("StandardID"), standardId));
        int sw = 0, sh = 0;
        QString standardType, standardName, item;
        gdsStandardM->GetWidthHeight(sw, sh);
        gdsStandardM->GetTypeNameItem(standardType, standardName, item);
        EXPECT_EQ(standardType, typeId);
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
        // The window covers the body with its pads or leads.
        const double extent = part.kind == BoardPartKind::Chip ? 1.35 * part.lengthMm : part.lengthMm;
        EXPECT_GT(sw, extent * m_setup.optics.pixelsPerMm);
        EXPECT_GT(sh, part.widthMm * m_setup.optics.pixelsPerMm);

        ASSERT_TRUE(windows.Locate(QStringLiteral("YJID"), yjid));
        int windowYjid = 0, yjidd = 0, ww = 0, wh = 0, wjd = 0, imgId = 0, standardIdd = 0;
        bool jx = false, need = false, body = false;
        QString kind, windowLoc;
        double wx = 0, wy = 0;
        windows.GetYjidYjidd(windowYjid, yjidd);
        windows.GetWindowFlags(jx, need, body, kind, windowLoc, imgId);
        windows.GetSizeAngle(ww, wh, wjd);
        windows.GetXmmYmm(wx, wy);
        windows.GetStandardIDD(standardIdd);
        EXPECT_TRUE(body);
        EXPECT_TRUE(need);
        EXPECT_EQ(jx, part.polarized);
        EXPECT_EQ(kind, QStringLiteral("BODY"));
        EXPECT_EQ(windowLoc, loc);
        EXPECT_EQ(ww, w);
        EXPECT_EQ(wh, h);
        EXPECT_EQ(wjd, jd);
        EXPECT_DOUBLE_EQ(wx, part.x);
        EXPECT_DOUBLE_EQ(wy, part.y);

        ASSERT_TRUE(gdsStandardImg->Locate(QStringLiteral("ImgID"), imgId));
        int imageImgId = 0, imageStandardId = 0, iw = 0, ih = 0;
        QString imgName, isBody, imageKind, isPublic, needInspect;
        gdsStandardImg->GetImgIdStandardId(imageImgId, imageStandardId);
        gdsStandardImg->GetImgInfo(imgName, isBody, imageKind, isPublic, needInspect);
        gdsStandardImg->GetWidth1Height1(iw, ih);
        EXPECT_EQ(imageStandardId, standardId);
        EXPECT_EQ(isBody, QStringLiteral("Y"));
        EXPECT_EQ(imageKind, QStringLiteral("BODY"));
        EXPECT_EQ(needInspect, QStringLiteral("Y"));
        EXPECT_EQ(iw, w);
        EXPECT_EQ(ih, h);

        ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardId;StandardIdd"),
                                         QVariantList{standardId, standardIdd}));
        int placedImg = 0, left = -1, top = -1, angle = -1;
        QString windowName, link;
        gdsStandardD->GetImgPlacement(placedImg, left, top, angle);
        gdsStandardD->GetNameAndLink(windowName, link);
        EXPECT_EQ(placedImg, imgId);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(top, 0);
        EXPECT_EQ(angle, 0);
        EXPECT_EQ(link, QStringLiteral("Register"));
    }
    // Resistors, capacitors, the diode and the two sizes of SOIC: one standard each.
    EXPECT_EQ(standardsOfType[QStringLiteral("ChipR")].size(), 1u);
    EXPECT_EQ(standardsOfType[QStringLiteral("ChipC")].size(), 1u);
    EXPECT_EQ(standardsOfType[QStringLiteral("ChipP")].size(), 1u);
    EXPECT_EQ(standardsOfType[QStringLiteral("SOP")].size(), 2u);
    EXPECT_EQ(gdsStandardM->RecordCount(), 5);
    EXPECT_EQ(gdsStandardImg->RecordCount(), 5);
    EXPECT_EQ(gdsStandardD->RecordCount(), 5);
}

// Every component names a camera position of its side whose field holds the component's whole
// window; positions are numbered 1, 2, ... and each holds at least one component.
TEST_F(DemoProgramTest, CameraPositionsCoverEveryComponent)
{
    TdsJtData &positions = *Doc().MarkJT0;
    ASSERT_GT(positions.RecordCount(), 0);
    std::map<int, std::pair<double, double>> fields;
    for (positions.First(); !positions.Eof(); positions.Next()) {
        int jt = 0;
        double x = 0, y = 0;
        QString side;
        positions.GetJt(jt);
        positions.GetXmmYmm(x, y);
        positions.GetSideName(side);
        EXPECT_EQ(side, QStringLiteral("A"));
        EXPECT_TRUE(fields.emplace(jt, std::pair{x, y}).second) << "camera position " << jt << " twice";
    }
    for (int jt = 1; jt <= static_cast<int>(fields.size()); ++jt)
        EXPECT_TRUE(fields.count(jt)) << jt;

    int fovW = 0, fovH = 0;
    DemoFieldSize(m_setup.optics, fovW, fovH);
    const double ppm = m_setup.optics.pixelsPerMm;
    TdsNcCompM &components = *Doc().NcCompM;
    std::set<int> used;
    for (components.First(); !components.Eof(); components.Next()) {
        int jt0 = 0, w = 0, h = 0, jd = 0;
        QString name, loc;
        double x = 0, y = 0;
        components.GetJt0(jt0);
        components.GetSizeAngleName(w, h, jd, name, loc);
        components.GetXmmYmm(x, y);
        SCOPED_TRACE(loc.toStdString());
        ASSERT_TRUE(fields.count(jt0)) << "camera position " << jt0;
        used.insert(jt0);
        BoardPart part;
        part.x = x;
        part.y = y;
        part.angleDeg = jd;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PartWindowExtent(part, w, h, ppm, x0, y0, x1, y1);
        const auto [fx, fy] = fields.at(jt0);
        EXPECT_GE(x0, fx - fovW / 2.0 / ppm);
        EXPECT_LE(x1, fx + fovW / 2.0 / ppm);
        EXPECT_GE(y0, fy - fovH / 2.0 / ppm);
        EXPECT_LE(y1, fy + fovH / 2.0 / ppm);
    }
    EXPECT_EQ(used.size(), fields.size());
}

// A part no grid field holds (across a field border) gets a camera position of its own.
TEST(DemoFieldPlan, PartAcrossFieldBordersGetsItsOwnField)
{
    DemoSetup setup = DefaultDemoSetup();
    BoardPart across = setup.board.parts.front();
    across.name = "R9";
    across.x = setup.board.widthMm / 2;
    across.y = setup.board.heightMm / 2;
    setup.board.parts.push_back(across);
    std::vector<int> partField;
    const std::vector<DemoField> fields = PlanDemoFields(setup, partField);
    ASSERT_EQ(partField.size(), setup.board.parts.size());
    const DemoField &own = fields.at(static_cast<size_t>(partField.back() - 1));
    EXPECT_EQ(own.jt, static_cast<int>(fields.size()));
    EXPECT_DOUBLE_EQ(own.x, across.x);
    EXPECT_DOUBLE_EQ(own.y, across.y);
    for (size_t i = 0; i + 1 < partField.size(); ++i)
        EXPECT_LT(partField[i], own.jt);
}

// The learned picture of each standard is the camera's picture of its components: the mean equals
// the window cut from a field over each component, within the learning noise, and the standard's
// own picture is the window of its first component.
TEST_F(DemoProgramTest, StandardPicturesAreTheRenderedWindows)
{
    TdsNcCompM &components = *Doc().NcCompM;
    TdsNcCompD &windows = *Doc().NcCompD;
    for (const BoardPart &part : m_setup.board.parts) {
        SCOPED_TRACE(part.name);
        ASSERT_TRUE(components.Locate(QStringLiteral("LOC"), QString::fromStdString(part.name)));
        int yjid = 0, standardId = 0, w = 0, h = 0, jd = 0;
        QString name, loc;
        components.GetYJID(yjid);
        components.GetStandardID(standardId);
        components.GetSizeAngleName(w, h, jd, name, loc);
        ASSERT_TRUE(windows.Locate(QStringLiteral("YJID"), yjid));
        const int imgId = windows.GetFieldValue(QStringLiteral("ImgID")).toInt();
        Bitmap24 mean, deviation;
        ASSERT_TRUE(gdsStandardImg->GetCachedImagesById(imgId, mean, deviation));
        double brightness = 0, stats[6] = {};
        const Bitmap24 rendered =
            PrepareBodyWindow(DemoPartWindow(m_setup, m_board, part, w, h), brightness, stats);
        ASSERT_EQ(mean.Width(), rendered.Width());
        ASSERT_EQ(mean.Height(), rendered.Height());
        EXPECT_LT(MeanByteDifference(mean, rendered), 1.0);
        // Beyond the noise only along edges, where a part of the same kind turned by 90 degrees is
        // drawn a little differently.
        EXPECT_LT(ShareAbove(mean, rendered, m_setup.noiseAmplitude + 2), 0.06);

        Bitmap24 standardPicture;
        ASSERT_TRUE(gdsStandardM->GetCachedImageById(standardId, standardPicture));
        // Stored as JPEG of quality 50.
        EXPECT_LT(MeanByteDifference(standardPicture, rendered), 6.0);
    }
}

// A turned part is learned in its standard's frame: U2, placed at 90 degrees, matches the same
// SOIC drawn at 0 degrees, pin 1 where it belongs.
TEST_F(DemoProgramTest, TurnedPartLearnedUnturned)
{
    const BoardPart *u2 = m_setup.board.FindPart("U2");
    ASSERT_NE(u2, nullptr);
    ASSERT_EQ(u2->angleDeg, 90);
    TdsNcCompM &components = *Doc().NcCompM;
    ASSERT_TRUE(components.Locate(QStringLiteral("LOC"), QStringLiteral("U2")));
    int yjid = 0, w = 0, h = 0, jd = 0;
    QString name, loc;
    components.GetYJID(yjid);
    components.GetSizeAngleName(w, h, jd, name, loc);
    ASSERT_TRUE(Doc().NcCompD->Locate(QStringLiteral("YJID"), yjid));
    const int imgId = Doc().NcCompD->GetFieldValue(QStringLiteral("ImgID")).toInt();
    Bitmap24 mean, deviation;
    ASSERT_TRUE(gdsStandardImg->GetCachedImagesById(imgId, mean, deviation));

    const struct
    {
        double angle;
        bool matches;
    } cases[] = {{0, true}, {180, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        DemoSetup flat = m_setup;
        BoardPart moved = *u2;
        moved.angleDeg = c.angle;
        moved.x = 40;
        moved.y = 36;
        flat.board.parts = {moved};
        flat.board.texts.clear();
        flat.board.codes.clear();
        const BoardPicture picture = flat.board.Render(flat.optics.pixelsPerMm);
        // Seen in its own frame, a window is the same wherever and however the part lies.
        double brightness = 0, stats[6] = {};
        const Bitmap24 window =
            PrepareBodyWindow(DemoPartWindow(flat, picture, moved, w, h), brightness, stats);
        const Bitmap24 unturned = PrepareBodyWindow(
            CutFieldCentre(DemoFieldPicture(flat, picture, moved.x, moved.y), w, h, 0), brightness, stats);
        if (c.matches)
            EXPECT_LT(MeanByteDifference(mean, unturned), 1.5);
        else
            EXPECT_GT(MeanByteDifference(mean, unturned), 1.5);
        EXPECT_LT(MeanByteDifference(mean, window), 1.5);
    }
}

// Every standard has learned from several noisy pictures: its sample count, learning figures and a
// deviation picture that is not all zero, so that its inspection limit is not zero.
TEST_F(DemoProgramTest, StandardsLearnedWithSpread)
{
    ASSERT_GT(gdsStandardImg->RecordCount(), 0);
    for (gdsStandardImg->First(); !gdsStandardImg->Eof(); gdsStandardImg->Next()) {
        int imgId = 0, standardId = 0, studyQty = 0;
        QString ngType;
        double dp = 0, ddp = 0, dpxs = 0;
        gdsStandardImg->GetImgIdStandardId(imgId, standardId);
        SCOPED_TRACE(imgId);
        gdsStandardImg->GetStudyQtyNgType(studyQty, ngType);
        gdsStandardImg->GetDpDdpDpxs(dp, ddp, dpxs);
        EXPECT_EQ(studyQty, m_setup.learnSamples);
        EXPECT_GT(dp, 0);
        EXPECT_LE(dp, 1);
        EXPECT_GT(ddp, 0);
        EXPECT_DOUBLE_EQ(dpxs, 1.0);
        Bitmap24 packed, mean, deviation, spread;
        gdsStandardImg->GetCachedPackedImage(packed);
        ASSERT_EQ(packed.Width(), 4 * gdsStandardImg->GetFieldValue(QStringLiteral("Width1")).toInt());
        UnpackDeviationImage(packed, spread);
        EXPECT_GT(cv::countNonZero(spread.View().reshape(1)), 0);
        ASSERT_TRUE(gdsStandardImg->GetCachedImagesById(imgId, mean, deviation));
        EXPECT_GT(cv::countNonZero(deviation.View().reshape(1)), 0);
    }
}

struct Inspection
{
    bool pass = false;
    double score = 0;
    double limit = 0;
};

// The body window of a part inspected by the dispatcher against the program's standard, cut from the
// camera's picture over the part with the standard's search margin.
Inspection InspectPart(TSideDataManage &doc, const DemoSetup &setup, const BoardPicture &board,
                       const BoardPart &part)
{
    Inspection out;
    TdsNcCompM &components = *doc.NcCompM;
    if (!components.Locate(QStringLiteral("LOC"), QString::fromStdString(part.name)))
        return out;
    int yjid = 0;
    components.GetYJID(yjid);
    if (!doc.NcCompD->Locate(QStringLiteral("YJID"), yjid))
        return out;
    const int imgId = doc.NcCompD->GetFieldValue(QStringLiteral("ImgID")).toInt();
    DctContext context;
    context.inspection.pixelsPerMm = setup.optics.pixelsPerMm;
    TDctTest dct(1, context);
    if (!dct.LoadStandardImages(*gdsStandardImg, imgId, setup.optics.pixelsPerMm))
        return out;
    int maxW = 0, maxH = 0;
    double maxDx = 0, maxDy = 0;
    dct.GetSearchExtent(maxW, maxH, maxDx, maxDy);
    const Bitmap24 field = DemoFieldPicture(setup, board, part.x, part.y);
    Bitmap24 window;
    const double ppm = setup.optics.pixelsPerMm;
    CutComponentWindow(field, window, part.angleDeg, maxW, maxH, field.Width() / 2.0 - 0.5,
                       field.Height() / 2.0 - 0.5, maxDx, maxDy, ppm, ppm, ppm);
    int angle = RoundHalfEven(part.angleDeg);
    tStdImgData rec;
    rec.FrameWidth = maxW;
    rec.FrameHeight = maxH;
    int tried = 0;
    Bitmap24 best;
    dct.InspectWindow(angle, window, false, QString(), out.pass, rec, tried, best);
    out.score = rec.CheckScore;
    out.limit = rec.Limit;
    return out;
}

// The program inspects the good board as good and finds every defect the board can show, part by
// part, through the dispatcher's own body check. A part without a polarity mark looks the same
// reversed.
TEST_F(DemoProgramTest, InspectsGoodPartsGoodAndDefectsBad)
{
    const BoardDefect defects[] = {BoardDefect::None,         BoardDefect::Missing,
                                   BoardDefect::Shifted,      BoardDefect::Turned,
                                   BoardDefect::SolderBridge, BoardDefect::ReversedPolarity};
    for (const BoardPart &part : m_setup.board.parts)
        for (BoardDefect defect : defects) {
            SCOPED_TRACE(part.name + " defect " + std::to_string(static_cast<int>(defect)));
            VirtualBoard board = m_setup.board;
            board.SetDefect(part.name, defect);
            const Inspection result =
                InspectPart(Doc(), m_setup, board.Render(m_setup.optics.pixelsPerMm), part);
            const bool good =
                defect == BoardDefect::None || (defect == BoardDefect::ReversedPolarity && !part.polarized);
            EXPECT_EQ(result.pass, good) << result.score << " against " << result.limit;
            EXPECT_GT(result.limit, 0);
        }
}

} // namespace
