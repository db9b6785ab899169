// Turning a program with its board: the point and rectangle rules, a turned side of a small program
// (components, windows, marks, shields, blocks, side size), the current side only, a failure in the
// middle putting everything back, and the demo program given back by four quarter turns.
#include "editor/ProgRotation.h"

#include "editor/FrmProgRotate.h"
#include "foundation/PublicFunc.h"
#include "machine/RunState.h"
#include "tests/support/ScriptedDialogs.h"

#include "foundation/store/DM.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/machine/DemoRunDocument.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QVariant>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ProgRotation;
using sidefixture::SideProgram;
using demorun::DemoFiles;

// One case of the point rule: k quarter turns take (x, y) to (ex, ey). For a side of width W and
// height H the expected values follow (y, W - x) for k = 1, (W - x, H - y) for k = 2 and (H - y,
// x) for k = 3.
struct PointCase
{
    int k;
    double x, y, ex, ey;
};

TEST(ProgRotationRules, PointRuleOnA100x60Side)
{
    // With W = 100 and H = 60, (10, 20) goes to (20, 100 - 10) = (20, 90) for k = 1 and to (60 -
    // 20, 10) = (40, 10) for k = 3. The last two cases are corners: they must land exactly on a
    // corner of the turned 60 x 100 side, which catches W and H being mixed up.
    const PointCase cases[] = {
        {1, 10, 20, 20, 90}, {2, 10, 20, 90, 40}, {3, 10, 20, 40, 10}, {1, 0, 0, 0, 100}, {3, 100, 60, 0, 100},
    };
    for (const PointCase &c : cases) {
        // RotatePoint changes x and y in place, so the case is copied first. The width and height
        // passed are those of the side before the turn.
        double x = c.x, y = c.y;
        RotatePoint(c.k, 100, 60, x, y);
        EXPECT_DOUBLE_EQ(x, c.ex) << "k=" << c.k;
        EXPECT_DOUBLE_EQ(y, c.ey) << "k=" << c.k;
    }
}

// A rectangle as corner and size, before and after a turn. The new corner is not simply the turned
// old corner: after a turn another corner has the smallest x and y, so corner and size have to be
// worked out together.
struct RectCase
{
    int k;
    double x0, y0, w, h, ex0, ey0, ew, eh;
};

TEST(ProgRotationRules, RectangleRuleGivesTheImage)
{
    // First case traced: the corners (5, 5) and (25, 15) go to (5, 95) and (15, 75), so the
    // smallest corner is (5, 75) and the size 10 x 20. For k = 2 they go to (95, 55) and (75, 45):
    // the corner is (75, 45) and the size stays 20 x 10.
    const RectCase cases[] = {
        {1, 5, 5, 20, 10, 5, 75, 10, 20},    // mark area turned by 90
        {3, 10, 10, 20, 10, 40, 10, 10, 20}, // shield (10, 10)-(30, 20) turned by 270: (40, 10)-(50, 30)
        {2, 5, 5, 20, 10, 75, 45, 20, 10},
    };
    for (const RectCase &c : cases) {
        double x0 = c.x0, y0 = c.y0, w = c.w, h = c.h;
        RotateCornerSize(c.k, 100, 60, x0, y0, w, h);
        EXPECT_DOUBLE_EQ(x0, c.ex0) << "k=" << c.k;
        EXPECT_DOUBLE_EQ(y0, c.ey0) << "k=" << c.k;
        EXPECT_DOUBLE_EQ(w, c.ew) << "k=" << c.k;
        EXPECT_DOUBLE_EQ(h, c.eh) << "k=" << c.k;
    }
}

// Two sides, A of 100 x 60 and B of 80 x 50, each with a mark block, a component with a window, a
// shield and a turned block.
struct SmallProgram : SideProgram
{
    SmallProgram()
    {
        AddSide(QStringLiteral("A"), 1, 2, 100, 60);
        AddMarkRow(1, 5, 5, 20, 10);
        AddPart(QStringLiteral("A"), 1, 10, 20);
        AddShieldAndBlock(QStringLiteral("A"), 1);
        AddSide(QStringLiteral("B"), 0, 0, 80, 50);
        AddMarkRow(2, 1, 1, 10, 10);
        AddPart(QStringLiteral("B"), 2, 30, 40);
        AddShieldAndBlock(QStringLiteral("B"), 2);
        // Side B was added last, so the first side is made current again here. Tests that need
        // side B as the current one must move to it themselves.
        doc().ProgSide->First();
        doc().ApplyCurrentSide();
        TdsMarkData &marks = *doc().MarkData;
        marks.First();
        marks.Edit();
        // This mark has CodeType -1, the one on side B has CodeType 0, so one program holds both a
        // mark without a code window and one with it. The third value is the angle CodeBmJD; the
        // last four are the corner and size of the window.
        marks.SetCodeParams(-1, 0, 30, 1, 2, 3, 4, 0.5, 0.7, 11, 12, 13, 14);
        marks.Post();
        marks.Next();
        marks.Edit();
        marks.SetCodeParams(0, 0, 90, 1, 2, 3, 4, 0.5, 0.7, 2, 3, 4, 5);
        marks.Post();
    }
    // Adds a component and one window lying 1 mm further in x and y, tied to it by YJID. The
    // window's own key is 100 + id, so window 101 belongs to component 1. Jt0 starts at 5, not 0,
    // so a cleared camera position can be told from a kept one.
    void AddPart(const QString &side, int id, double x, double y) const
    {
        TdsNcCompM &comps = *doc().NcCompM;
        comps.Append();
        comps.SetYJID(id);
        comps.SetSideName(side);
        comps.SetXmmYmm(x, y);
        comps.SetSizeAngleName(30, 20, 0, QStringLiteral("C%1").arg(id), QStringLiteral("L%1").arg(id));
        comps.SetJt0(5);
        comps.Post();
        TdsNcCompD &windows = *doc().NcCompD;
        windows.Append();
        windows.SetFieldValue(QStringLiteral("YJIDD"), 100 + id);
        windows.SetFieldValue(QStringLiteral("YJID"), id);
        windows.SetFieldValue(QStringLiteral("Xmm"), x + 1);
        windows.SetFieldValue(QStringLiteral("Ymm"), y + 1);
        windows.SetFieldValue(QStringLiteral("Jd"), 0);
        windows.Post();
    }
    // The shield is given by two corners, (10, 10) and (30, 20), not by corner and size. The block
    // stands at 90 degrees and has unequal Width1 and Height1, 7 and 4, so that a swap of the two
    // can be seen.
    void AddShieldAndBlock(const QString &side, int id) const
    {
        gdsShield->Append();
        gdsShield->SetSideName(side);
        gdsShield->SetSID(id);
        gdsShield->SetRect(10, 10, 30, 20);
        gdsShield->Post();
        gdsBlock->Append();
        gdsBlock->SetSideName(side);
        gdsBlock->SetBlockID(id);
        gdsBlock->SetRectAngle(2, 12, 3, 8, 90);
        gdsBlock->SetWidth1Height1(7, 4);
        gdsBlock->Post();
    }
    // Runs a turn that is expected to succeed: a failure is reported here with its error text, and
    // the result lets the caller stop with ASSERT_TRUE. A test that wants a failing turn has to
    // call RotateProgram itself.
    bool Turn(int k, bool currentOnly = false) const
    {
        RotateRequest request;
        request.k = k;
        request.currentSideOnly = currentOnly;
        QString error;
        const bool ok = RotateProgram(doc(), gdsShield, gdsBlock, request, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
};

// Reads one field, as a number, from the row whose key field equals id. A row that is not found is
// reported with key and id; the test then goes on, so that report is the one to look at before any
// wrong number after it.
double Value(TDataSetRW &table, const char *key, const QVariant &id, const char *field)
{
    AllRows all(table);
    EXPECT_TRUE(table.Locate(QString::fromLatin1(key), id)) << key << "=" << id.toString().toStdString();
    return table.GetFieldValue(QString::fromLatin1(field)).toDouble();
}

// Every value of every row of the tables a turn touches, in row order, pictures as bytes.
std::vector<std::string> Contents(TSideDataManage &doc, bool withCameraPositions = true)
{
    std::vector<std::string> values;
    // The element type is spelled out because the pointers are of different table classes, from
    // which the compiler could not deduce a common type.
    for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{doc.ProgSide.get(), doc.MarkData.get(),
                                                                 doc.MarkJT0.get(), doc.NcCompM.get(),
                                                                 doc.NcCompD.get(), gdsShield, gdsBlock}) {
        AllRows all(*table);
        for (table->First(); !table->Eof(); table->Next())
            for (int i = 0; i < table->FieldCount(); ++i) {
                // Each entry starts with table name, row number and field name, so a difference
                // names its place. The blank before the field name also lets a test search for
                // fields by the start of their name.
                const QString where = QStringLiteral("%1 row %2 ").arg(table->TableName()).arg(table->RecNo());
                QString name;
                table->GetFieldName(i, name);
                if (name.compare(QStringLiteral("slt"), Qt::CaseInsensitive) == 0)
                    continue; // stored as JPEG, so each turn re-encodes it
                if (!withCameraPositions && table == doc.NcCompM.get() && name == QStringLiteral("Jt0"))
                    continue;
                const QVariant v = table->GetFieldValue(name);
                // Turning forth and back leaves tiny rounding errors, so doubles are rounded to
                // six decimals; adding 0.0 turns a negative zero into plain zero, which would
                // otherwise print as "-0". QString::number then keeps six significant digits, so
                // 1234.5678 is compared as 1234.57. Byte fields are represented by their hash.
                const QString text = v.typeId() == QMetaType::Double
                                         ? QString::number(std::round(v.toDouble() * 1e6) / 1e6 + 0.0)
                                         : v.typeId() == QMetaType::QByteArray
                                               ? QString::number(qHash(v.toByteArray()))
                                               : v.toString();
                values.push_back((where + name + QStringLiteral("=") + text).toStdString());
            }
    }
    return values;
}

// Compares two results of Contents and reports just the first difference, since one wrong step can
// change very many fields. It has to return void because ASSERT_EQ leaves the function with a
// plain return.
void ExpectSame(const std::vector<std::string> &after, const std::vector<std::string> &before)
{
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            ADD_FAILURE() << after[i] << " was " << before[i];
            return;
        }
}

// With W = 100 and H = 60 the component at (10, 20) goes to (20, 90) and its window at (11, 21) to
// (21, 89). Both angles go from 0 to 270, and the component's camera position 5 is cleared to 0.
TEST(ProgRotation, QuarterTurnOfAllSides)
{
    SmallProgram p;
    ASSERT_TRUE(p.Turn(1));
    TSideDataManage &doc = p.doc();
    EXPECT_DOUBLE_EQ(Value(*doc.NcCompM, "YJID", 1, "Xmm"), 20);
    EXPECT_DOUBLE_EQ(Value(*doc.NcCompM, "YJID", 1, "Ymm"), 90);
    EXPECT_EQ(Value(*doc.NcCompM, "YJID", 1, "Jt0"), 0);
    EXPECT_EQ(Value(*doc.NcCompM, "YJID", 1, "Jd"), 270);
    EXPECT_EQ(Value(*doc.NcCompM, "YJID", 1, "Width1"), 30); // the size stays
    EXPECT_DOUBLE_EQ(Value(*doc.NcCompD, "YJIDD", 101, "Xmm"), 21);
    EXPECT_DOUBLE_EQ(Value(*doc.NcCompD, "YJIDD", 101, "Ymm"), 89);
    EXPECT_EQ(Value(*doc.NcCompD, "YJIDD", 101, "Jd"), 270);
    EXPECT_DOUBLE_EQ(Value(*doc.ProgSide, "SideName", "A", "PcbWidthMm"), 60);
    EXPECT_DOUBLE_EQ(Value(*doc.ProgSide, "SideName", "A", "PcbHeightMm"), 100);
    EXPECT_DOUBLE_EQ(Value(*doc.ProgSide, "SideName", "A", "zbx0"), 1); // the origin stays
    EXPECT_DOUBLE_EQ(Value(*doc.ProgSide, "SideName", "B", "PcbWidthMm"), 50);
    // Mark area (5, 5) of 20 x 10 on side A: (5, 75) of 10 x 20, in the table and the mark array.
    const double area[] = {Value(*doc.MarkData, "MarkId", 1, "zbx0"), Value(*doc.MarkData, "MarkId", 1, "zby0"),
                           Value(*doc.MarkData, "MarkId", 1, "zbx1"), Value(*doc.MarkData, "MarkId", 1, "zby1")};
    EXPECT_DOUBLE_EQ(area[0], 5);
    EXPECT_DOUBLE_EQ(area[1], 75);
    EXPECT_DOUBLE_EQ(area[2], 10);
    EXPECT_DOUBLE_EQ(area[3], 20);
    // The mark array is a second copy of the mark areas beside the table, and a turn must keep the
    // two in step.
    EXPECT_DOUBLE_EQ(doc.Marks[1].zby0, 75);
    // No code window (CodeType -1, zby3 0): the code fields stay.
    EXPECT_DOUBLE_EQ(Value(*doc.MarkData, "MarkId", 1, "CodeX0"), 11);
    EXPECT_EQ(Value(*doc.MarkData, "MarkId", 1, "CodeBmJD"), 30);
    // Shield (10, 10)-(30, 20) by 90: (10, 70)-(20, 90); the turned block swaps Width1 and Height1.
    EXPECT_DOUBLE_EQ(Value(*gdsShield, "SID", 1, "zby0"), 70);
    EXPECT_DOUBLE_EQ(Value(*gdsShield, "SID", 1, "zbx1"), 20);
    EXPECT_DOUBLE_EQ(Value(*gdsBlock, "BlockID", 1, "Width1"), 4);
    EXPECT_DOUBLE_EQ(Value(*gdsBlock, "BlockID", 1, "Height1"), 7);
}

// The window (5, 5) of 20 x 10 follows the rectangle rule to (5, 75) of 10 x 20. CodeBmJD grows by
// 90, opposite to the Jd of components, and wraps at 360: 300 + 90 = 390 gives 30. The scale does
// not depend on the turn.
TEST(ProgRotation, CodeWindowTurnsWhenSet)
{
    SmallProgram p;
    TdsMarkData &marks = *p.doc().MarkData;
    marks.First();
    marks.Edit();
    marks.SetCodeParams(0, 0, 300, 1, 2, 3, 4, 0.5, 0.7, 5, 5, 20, 10);
    marks.Post();
    ASSERT_TRUE(p.Turn(1));
    EXPECT_DOUBLE_EQ(Value(marks, "MarkId", 1, "CodeY0"), 75);
    EXPECT_DOUBLE_EQ(Value(marks, "MarkId", 1, "CodeW"), 10);
    EXPECT_EQ(Value(marks, "MarkId", 1, "CodeBmJD"), 30);
    EXPECT_DOUBLE_EQ(Value(marks, "MarkId", 1, "CodeScaleX"), 0.5);
}

TEST(ProgRotation, HalfTurnTwiceGivesTheProgramBackWithCameraPositions)
{
    SmallProgram p;
    const std::vector<std::string> before = Contents(p.doc());
    ASSERT_TRUE(p.Turn(2));
    EXPECT_EQ(Value(*p.doc().NcCompM, "YJID", 1, "Jt0"), 5);
    // Without this check a turn that does nothing at all would pass the comparison at the end.
    EXPECT_NE(Contents(p.doc()), before);
    ASSERT_TRUE(p.Turn(2));
    ExpectSame(Contents(p.doc()), before);
}

TEST(ProgRotation, CurrentSideOnlyLeavesTheOthers)
{
    SmallProgram p;
    TSideDataManage &doc = p.doc();
    // The side to turn is taken from the current row of ProgSide, which SmallProgram leaves on A.
    // Side B is 80 x 50, so for k = 3 its component at (30, 40) goes to (50 - 40, 30) = (10, 30),
    // while the one on side A stays at x = 10.
    ASSERT_TRUE(doc.ProgSide->Locate(QStringLiteral("SideName"), QStringLiteral("B")));
    ASSERT_TRUE(p.Turn(3, true));
    EXPECT_DOUBLE_EQ(Value(*doc.NcCompM, "YJID", 1, "Xmm"), 10);
    EXPECT_DOUBLE_EQ(Value(*doc.ProgSide, "SideName", "A", "PcbWidthMm"), 100);
    EXPECT_DOUBLE_EQ(Value(*doc.NcCompM, "YJID", 2, "Xmm"), 10); // H - y = 50 - 40
    EXPECT_DOUBLE_EQ(Value(*doc.NcCompM, "YJID", 2, "Ymm"), 30);
    EXPECT_DOUBLE_EQ(Value(*doc.ProgSide, "SideName", "B", "PcbWidthMm"), 50);
    QString side;
    doc.ProgSide->GetSideName(side);
    EXPECT_EQ(side, QStringLiteral("B")); // the current row stays
}

// A block table without the block fields: the turn fails at the blocks of side A, after its
// marks, components and shields were turned.
class BrokenBlock : public TdsBlock
{
public:
    // The shield layout has a SideName field, so a row can be given to side A and be found by the
    // turn, which then fails on the fields a block needs.
    bool Create() { return CreateFromLayout(TheDM().CDSShield); }
};

TEST(ProgRotation, FailureInTheMiddleLeavesTheProgramAsBefore)
{
    SmallProgram p;
    const std::vector<std::string> before = Contents(p.doc());
    // The mark array is not part of Contents, so its value is kept separately to show that it is
    // put back as well as the tables.
    const double markY = p.doc().Marks[1].zby0;
    BrokenBlock broken;
    ASSERT_TRUE(broken.Create());
    broken.Append();
    broken.SetFieldValue(QStringLiteral("SideName"), QStringLiteral("A"));
    broken.Post();
    RotateRequest request;
    QString error;
    EXPECT_FALSE(RotateProgram(p.doc(), gdsShield, &broken, request, &error));
    EXPECT_FALSE(error.isEmpty());
    ExpectSame(Contents(p.doc()), before);
    EXPECT_DOUBLE_EQ(p.doc().Marks[1].zby0, markY);
}

TEST(ProgRotation, FourQuarterTurnsGiveTheDemoProgramBack)
{
    ASSERT_TRUE(DemoFiles::Get().ok) << DemoFiles::Get().error.toStdString();
    TempFolder dir;
    // The turns work on a copy in a temporary folder, so the demo file shared with other tests is
    // not touched.
    const QString copy = dir.write(QStringLiteral("Data/Demo.Dat"), ReadAll(DemoFiles::Get().program));
    TSideDataManage doc(copy);
    ASSERT_TRUE(gProgramOpen.load());
    gSideDataManage = &doc;
    double w = 0, h = 0, x0 = 0, y0 = 0;
    bool inner = false;
    doc.ProgSide->GetBoardRect(x0, y0, w, h, inner);
    Bitmap24 picture;
    doc.ProgSide->GetImg(picture);
    const std::vector<std::string> before = Contents(doc, false);
    // The request is used with its default values, which mean one quarter turn: the checks in the
    // loop rely on width and height changing places each time.
    RotateRequest request;
    for (int turn = 1; turn <= 4; ++turn) {
        QString error;
        ASSERT_TRUE(RotateProgram(doc, gdsShield, gdsBlock, request, &error)) << error.toStdString();
        double tw = 0, th = 0;
        doc.ProgSide->GetBoardRect(x0, y0, tw, th, inner);
        // After turns 1 and 3 the board measures h x w, after turns 2 and 4 again w x h.
        EXPECT_DOUBLE_EQ(tw, turn % 2 ? h : w);
        EXPECT_DOUBLE_EQ(th, turn % 2 ? w : h);
        Bitmap24 turned;
        doc.ProgSide->GetImg(turned);
        if (!picture.IsEmpty())
            EXPECT_EQ(turned.Width(), turn % 2 ? picture.Height() : picture.Width());
        if (turn == 1) {
            // The fiducial and flag pictures were turned, not only the numbers.
            const std::vector<std::string> now = Contents(doc, false);
            int turnedPictures = 0;
            // Rows and fields come in the same order in both lists, so entries with the same index
            // describe the same field. The search text starts with the blank that stands before a
            // field name.
            for (size_t i = 0; i < now.size() && i < before.size(); ++i)
                if (now[i] != before[i] && now[i].find(" Img") != std::string::npos)
                    ++turnedPictures;
            EXPECT_GT(turnedPictures, 0);
        }
    }
    // Everything is back but the components' camera positions, which a quarter turn clears.
    ExpectSame(Contents(doc, false), before);
    AllRows all(*doc.NcCompM);
    for (doc.NcCompM->First(); !doc.NcCompM->Eof(); doc.NcCompM->Next())
        EXPECT_EQ(doc.NcCompM->GetFieldValue(QStringLiteral("Jt0")).toInt(), 0);
    gSideDataManage = nullptr;
}

// The window asks first (No changes nothing and keeps it open), turns after Yes, hints that the
// cells need optimising after a quarter turn, marks the board as moved and closes.
TEST(FrmProgRotate, AsksThenTurnsAndCloses)
{
    SmallProgram p;
    ScriptedDialogs dialogs;
    // This flag is shared by the whole process, so it is cleared before the test and again at its
    // end.
    gBoardMoved = 0;
    TFrmProgRotate form;
    // Button 2 is the turn by 270 degrees: the component at (10, 20) ends up at x = 40, as the
    // rule for k = 3 gives.
    form.RG->button(2)->setChecked(true);
    form.Cb_NowSide->setChecked(true);
    // Answers have to be queued before the click, because the window asks its question while the
    // click is being handled.
    dialogs.Answer(false);
    form.BOK->click();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, gPublicFunc.GetMsgText(QStringLiteral("S2498")));
    EXPECT_DOUBLE_EQ(Value(*p.doc().NcCompM, "YJID", 1, "Xmm"), 10);
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(gBoardMoved.load(), 0);

    // Two answers are needed this time: the first for the question S2498, the second for the hint
    // S2499 that follows the turn.
    dialogs.Answer(true).Answer(true);
    form.BOK->click();
    EXPECT_DOUBLE_EQ(Value(*p.doc().NcCompM, "YJID", 1, "Xmm"), 40); // H - y = 60 - 20
    EXPECT_DOUBLE_EQ(Value(*p.doc().NcCompM, "YJID", 2, "Xmm"), 30); // side B left alone
    EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText(QStringLiteral("S2499")));
    EXPECT_EQ(gBoardMoved.load(), 1);
    EXPECT_EQ(form.result(), static_cast<int>(QDialog::Accepted));
    EXPECT_TRUE(form.BOK->isEnabled());
    gBoardMoved = 0;
}

} // namespace
