#include "foundation/store/TableAccess.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

namespace {
// A table object of the pattern's shape with a field of every kind the accessors handle.
class SampleTable : public TDataSetRW
{
public:
    SampleTable()
    {
        SetTableName(QStringLiteral("Sample"));
        TClientDataSet layout;
        layout.FieldDefs().Add(QStringLiteral("Count"), ftInteger);
        layout.FieldDefs().Add(QStringLiteral("Ratio"), ftFloat);
        layout.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
        layout.FieldDefs().Add(QStringLiteral("Mask"), ftString, 1);
        layout.FieldDefs().Add(QStringLiteral("Angle"), ftInteger);
        layout.FieldDefs().Add(QStringLiteral("Done"), ftBoolean);
        layout.FieldDefs().Add(QStringLiteral("Pic"), ftBlob);
        layout.FieldDefs().Add(QStringLiteral("Time1"), ftInteger);
        layout.FieldDefs().Add(QStringLiteral("L1"), ftInteger);
        layout.FieldDefs().Add(QStringLiteral("L2"), ftInteger);
        EXPECT_TRUE(CreateFromLayout(layout));
    }

    bool GetCountName(int &count, QString &name) const
    {
        return GetFields(*this, {"Count", "Name"}, count, name);
    }
    bool SetCountName(int count, const QString &name)
    {
        return SetFields(*this, {"Count", "Name"}, count, name);
    }
    bool GetRatioAsInt(int &ratio) const { return GetFields(*this, {"ratio"}, ratio); }
    bool SetRatio(double ratio) { return SetFields(*this, {"Ratio"}, ratio); }
    bool GetFlags(bool &mask, bool &angle) const
    {
        return GetFields(*this, {"Mask", "Angle"}, YesNo(mask), OneZero(angle));
    }
    bool SetFlags(bool mask, bool angle)
    {
        return SetFields(*this, {"Mask", "Angle"}, YesNo(mask), OneZero(angle));
    }
    bool GetPic(Bitmap24 &picture) const { return GetFields(*this, {"Pic"}, Jpeg(picture)); }
    bool SetPic(const Bitmap24 &picture) { return SetFields(*this, {"Pic"}, Jpeg(picture, 90)); }
    bool GetTime(double &seconds) const { return GetFields(*this, {"Time1"}, Seconds(seconds)); }
    bool SetTime(double seconds) { return SetFields(*this, {"Time1"}, Seconds(seconds)); }
    bool GetLayers(std::array<int, 2> &layers) const { return GetFields(*this, {"L1", "L2"}, layers); }
    bool SetLayers(const std::array<int, 2> &layers) { return SetFields(*this, {"L1", "L2"}, layers); }
    // Count and a field that older files lack.
    bool GetOld(int &count, int &missing) const
    {
        return GetFieldsTolerant(*this, {"Count", "Missing"}, count, missing);
    }
    bool SetOld(int count, int missing)
    {
        return SetFieldsTolerant(*this, {"Count", "Missing"}, count, missing);
    }
    bool GetStrict(int &missing) const { return GetFields(*this, {"Missing"}, missing); }
    bool SetStrict(int missing) { return SetFields(*this, {"Missing"}, missing); }
};

Bitmap24 Gradient(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = uint8_t(x * 8);
            p[1] = uint8_t(y * 8);
            p[2] = 128;
        }
    return picture;
}

void AddRow(SampleTable &table, int count, const QString &name)
{
    table.Append();
    ASSERT_TRUE(table.SetCountName(count, name));
    ASSERT_TRUE(table.Post());
}
} // namespace

// A getter on an empty or closed table returns false and leaves its outputs as they were.
TEST(TableAccess, GetterOnEmptyOrClosedTableLeavesOutputs)
{
    const struct
    {
        const char *name;
        bool close;
    } cases[] = {{"empty", false}, {"closed", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SampleTable table;
        if (c.close)
            table.Close();
        int count = 7;
        QString name = QStringLiteral("keep");
        EXPECT_FALSE(table.GetCountName(count, name));
        EXPECT_EQ(count, 7);
        EXPECT_EQ(name, QStringLiteral("keep"));
        Bitmap24 picture(3, 2);
        EXPECT_FALSE(table.GetPic(picture));
        EXPECT_EQ(picture.Width(), 3);
    }
}

// A setter writes only between Edit or Append and Post; outside it returns false and changes nothing.
TEST(TableAccess, SetterNeedsEditOrInsertState)
{
    SampleTable table;
    EXPECT_FALSE(table.SetCountName(1, QStringLiteral("x"))); // closed for writing: no row in edit
    AddRow(table, 5, QStringLiteral("first"));
    EXPECT_FALSE(table.SetCountName(9, QStringLiteral("browse")));
    int count = 0;
    QString name;
    ASSERT_TRUE(table.GetCountName(count, name));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(name, QStringLiteral("first"));

    ASSERT_TRUE(table.Edit());
    EXPECT_TRUE(table.SetCountName(6, QStringLiteral("edited")));
    ASSERT_TRUE(table.Post());
    ASSERT_TRUE(table.GetCountName(count, name));
    EXPECT_EQ(count, 6);
    EXPECT_EQ(name, QStringLiteral("edited"));
    EXPECT_EQ(table.RecordCount(), 1);
}

// A float field read into an integer output rounds to the nearest integer, halves to even; names
// are found without regard to case.
TEST(TableAccess, FloatIntoIntegerRoundsHalfToEven)
{
    const struct
    {
        double stored;
        int expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-0.6, -1}};
    SampleTable table;
    AddRow(table, 0, QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(table.Edit());
        ASSERT_TRUE(table.SetRatio(c.stored));
        ASSERT_TRUE(table.Post());
        int ratio = 99;
        ASSERT_TRUE(table.GetRatioAsInt(ratio));
        EXPECT_EQ(ratio, c.expected);
    }
}

// Text flags read true only for "Y", integer flags only for 1; setters write "Y"/"N" and 1/0.
TEST(TableAccess, FlagsAsYesNoAndOneZero)
{
    SampleTable table;
    AddRow(table, 0, QString());
    TClientDataSet &data = table.DataSet();
    const struct
    {
        const char *mask;
        int angle;
        bool maskFlag;
        bool angleFlag;
    } stored[] = {
        {"Y", 1, true, true}, {"N", 0, false, false}, {"y", 2, false, false}, {"", -1, false, false}};
    for (const auto &c : stored) {
        SCOPED_TRACE(c.mask);
        data.Edit();
        data.FieldByName(QStringLiteral("Mask"))->SetAsString(QString::fromLatin1(c.mask));
        data.FieldByName(QStringLiteral("Angle"))->SetAsInteger(c.angle);
        data.Post();
        bool mask = !c.maskFlag, angle = !c.angleFlag;
        ASSERT_TRUE(table.GetFlags(mask, angle));
        EXPECT_EQ(mask, c.maskFlag);
        EXPECT_EQ(angle, c.angleFlag);
    }
    for (bool flag : {true, false}) {
        ASSERT_TRUE(table.Edit());
        ASSERT_TRUE(table.SetFlags(flag, flag));
        ASSERT_TRUE(table.Post());
        EXPECT_EQ(data.FieldByName(QStringLiteral("Mask"))->AsString(), flag ? "Y" : "N");
        EXPECT_EQ(data.FieldByName(QStringLiteral("Angle"))->AsInteger(), flag ? 1 : 0);
    }
}

// A picture blob of 10 bytes or less is no picture: the target is emptied and the getter gives
// false. From 11 bytes on the blob goes to the JPEG decoder; bytes that are no sound JPEG also give
// an empty picture and false, a real JPEG gives the picture.
TEST(TableAccess, PictureBlobOfTenBytesIsNoPicture)
{
    const QByteArray jpeg = EncodeJpeg(Gradient(16, 8), 90);
    ASSERT_GT(jpeg.size(), 11);
    EXPECT_FALSE(HoldsPicture(jpeg.left(10)));
    EXPECT_TRUE(HoldsPicture(jpeg.left(11)));
    const struct
    {
        const char *name;
        QByteArray blob;
        bool found;
        int width;
    } cases[] = {
        {"empty", QByteArray(), false, 0},
        {"10 bytes", jpeg.left(10), false, 0},
        {"11 bytes", jpeg.left(11), false, 0},
        {"whole JPEG", jpeg, true, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SampleTable table;
        table.Append();
        table.DataSet().FieldByName(QStringLiteral("Pic"))->SetAsBytes(c.blob);
        table.Post();
        Bitmap24 picture(5, 5);
        EXPECT_EQ(table.GetPic(picture), c.found);
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.found ? 8 : 0);
    }
}

// A picture setter stores a JPEG at the given quality; an empty picture clears the field.
TEST(TableAccess, PictureSetterEncodesOrClears)
{
    SampleTable table;
    table.Append();
    const Bitmap24 source = Gradient(20, 10);
    ASSERT_TRUE(table.SetPic(source));
    table.Post();
    TField *field = table.DataSet().FieldByName(QStringLiteral("Pic"));
    EXPECT_EQ(field->AsBytes(), EncodeJpeg(source, 90));
    Bitmap24 back;
    ASSERT_TRUE(table.GetPic(back));
    EXPECT_EQ(back.Width(), 20);

    table.Edit();
    ASSERT_TRUE(table.SetPic(Bitmap24()));
    table.Post();
    EXPECT_TRUE(field->IsNull());
    EXPECT_FALSE(table.GetPic(back));
    EXPECT_TRUE(back.IsEmpty());
}

// A time kept in ms is passed in seconds: set rounds s x 1000 half to even, get divides by 1000.
TEST(TableAccess, MillisecondsPassedAsSeconds)
{
    const struct
    {
        double seconds;
        int stored;
        double readBack;
    } cases[] = {{0.05, 50, 0.05}, {0.01, 10, 0.01}, {1.5, 1500, 1.5}, {0.0005, 0, 0.0}, {0.0015, 2, 0.002}};
    SampleTable table;
    AddRow(table, 0, QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        ASSERT_TRUE(table.Edit());
        ASSERT_TRUE(table.SetTime(c.seconds));
        ASSERT_TRUE(table.Post());
        EXPECT_EQ(table.DataSet().FieldByName(QStringLiteral("Time1"))->AsInteger(), c.stored);
        double seconds = -1;
        ASSERT_TRUE(table.GetTime(seconds));
        EXPECT_DOUBLE_EQ(seconds, c.readBack);
    }
}

// An array output takes one field per element, in order.
TEST(TableAccess, ArrayTakesOneFieldPerElement)
{
    SampleTable table;
    table.Append();
    ASSERT_TRUE(table.SetLayers({3, 4}));
    table.Post();
    EXPECT_EQ(table.DataSet().FieldByName(QStringLiteral("L1"))->AsInteger(), 3);
    EXPECT_EQ(table.DataSet().FieldByName(QStringLiteral("L2"))->AsInteger(), 4);
    std::array<int, 2> layers{};
    ASSERT_TRUE(table.GetLayers(layers));
    EXPECT_EQ(layers, (std::array<int, 2>{3, 4}));
}

// Tolerant accessors of a field that the table lacks leave every output untouched (getter) or write
// nothing (setter) and still return the guard; the plain ones raise before reading or writing.
TEST(TableAccess, MissingFieldTolerantOrRaising)
{
    SampleTable table;
    AddRow(table, 5, QStringLiteral("a"));
    int count = -1, missing = -1;
    EXPECT_TRUE(table.GetOld(count, missing));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(missing, -1);
    EXPECT_FALSE(table.SetOld(8, 8)); // not editing: the guard
    ASSERT_TRUE(table.Edit());
    EXPECT_TRUE(table.SetOld(8, 8));
    table.Post();
    EXPECT_EQ(table.DataSet().FieldByName(QStringLiteral("Count"))->AsInteger(), 5);

    EXPECT_THROW(table.GetStrict(missing), EDatabaseError);
    ASSERT_TRUE(table.Edit());
    EXPECT_THROW(table.SetStrict(1), EDatabaseError);
    table.DataSet().Cancel();
    EXPECT_EQ(missing, -1);
}
