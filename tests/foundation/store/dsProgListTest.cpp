#include "foundation/store/dsProgList.h"
#include "foundation/store/DM.h"
#include "vision/BitmapPrimitives.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

namespace {
Bitmap24 Gradient(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y * 2);
            p[2] = uint8_t(x + y);
        }
    return picture;
}

QByteArray StoredSlt(const TdsProgList &list)
{
    return list.GetFieldValue(QStringLiteral("slt")).toByteArray();
}

void AddProgram(TdsProgList &list, int id, const QString &name)
{
    list.Append();
    ASSERT_TRUE(list.SetProgID(id));
    ASSERT_TRUE(list.SetProgram(name, QStringLiteral("T1"), QStringLiteral("me"), 45000.5, 45001.25));
    ASSERT_TRUE(list.Post());
}
} // namespace

// A thumbnail is at most 180 pixels on its longer side: a larger picture is shrunk and stored at
// JPEG quality 70, a picture that fits is stored as it is at quality 100.
TEST(ProgList, ThumbnailRules)
{
    const struct
    {
        int width, height;
        int storedWidth, storedHeight;
        int quality;
    } cases[] = {
        {200, 100, 180, 90, 70}, {120, 80, 120, 80, 100}, {180, 40, 180, 40, 100},
        {100, 360, 50, 180, 70}, {1000, 3, 180, 1, 70},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString());
        TdsProgList list;
        ASSERT_TRUE(list.CreateTable());
        list.Append();
        const Bitmap24 picture = Gradient(c.width, c.height);
        ASSERT_TRUE(list.SetSlt(picture));
        ASSERT_TRUE(list.Post());

        Bitmap24 expected(c.storedWidth, c.storedHeight);
        if (c.storedWidth == c.width && c.storedHeight == c.height)
            expected = picture;
        else
            StretchBitmap(picture, expected);
        EXPECT_EQ(StoredSlt(list), EncodeJpeg(expected, c.quality));

        Bitmap24 read;
        ASSERT_TRUE(list.GetSlt(read));
        EXPECT_EQ(read.Width(), c.storedWidth);
        EXPECT_EQ(read.Height(), c.storedHeight);
    }
}

// An empty picture or a row not in edit leaves the stored thumbnail as it was.
TEST(ProgList, ThumbnailNotStoredWithoutPictureOrEdit)
{
    TdsProgList list;
    ASSERT_TRUE(list.CreateTable());
    list.Append();
    ASSERT_TRUE(list.SetSlt(Gradient(40, 30)));
    ASSERT_TRUE(list.Post());
    const QByteArray before = StoredSlt(list);
    ASSERT_FALSE(before.isEmpty());

    EXPECT_FALSE(list.SetSlt(Gradient(50, 50))); // not editing
    ASSERT_TRUE(list.Edit());
    EXPECT_FALSE(list.SetSlt(Bitmap24()));
    ASSERT_TRUE(list.Post());
    EXPECT_EQ(StoredSlt(list), before);
}

// A thumbnail blob of 10 bytes or less holds no picture: the getter empties the picture and fails.
TEST(ProgList, ShortBlobIsNoThumbnail)
{
    const struct
    {
        int bytes;
    } cases[] = {{0}, {10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        TdsProgList list;
        ASSERT_TRUE(list.CreateTable());
        list.Append();
        list.SetFieldValue(QStringLiteral("slt"), QByteArray(c.bytes, '\xff'));
        ASSERT_TRUE(list.Post());
        Bitmap24 picture(5, 5);
        EXPECT_FALSE(list.GetSlt(picture));
        EXPECT_TRUE(picture.IsEmpty());
    }
}

// The older small picture keeps every pixel (a bitmap's own stream); setting no picture clears it.
TEST(ProgList, MiniSltRoundTripAndClear)
{
    TdsProgList list;
    ASSERT_TRUE(list.CreateTable());
    list.Append();
    const Bitmap24 picture = Gradient(13, 7);
    ASSERT_TRUE(list.SetMiniSlt(picture));
    ASSERT_TRUE(list.Post());
    Bitmap24 read;
    ASSERT_TRUE(list.GetMiniSlt(read));
    EXPECT_EQ(read, picture);

    ASSERT_TRUE(list.Edit());
    ASSERT_TRUE(list.SetMiniSlt(Bitmap24()));
    ASSERT_TRUE(list.Post());
    EXPECT_FALSE(list.GetMiniSlt(read));
    EXPECT_TRUE(read.IsEmpty());
}

// SetSortFields orders the list through the index "Test1", descending, and replaces it on each call.
TEST(ProgList, SortFieldsDescendingThroughTest1)
{
    TdsProgList list;
    ASSERT_TRUE(list.CreateTable());
    AddProgram(list, 2, QStringLiteral("Beta"));
    AddProgram(list, 7, QStringLiteral("Alpha"));
    AddProgram(list, 4, QStringLiteral("Gamma"));

    const struct
    {
        const char *fields;
        QStringList order;
    } cases[] = {
        {"ProgId", {"Alpha", "Gamma", "Beta"}},
        {"ProgName", {"Gamma", "Beta", "Alpha"}},
        {"ProgId", {"Alpha", "Gamma", "Beta"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(list.SetSortFields(QString::fromLatin1(c.fields)));
        EXPECT_EQ(list.DataSet().IndexName(), QStringLiteral("Test1"));
        EXPECT_EQ(list.DataSet().IndexNames().count(QStringLiteral("Test1")), 1);
        QStringList order;
        for (list.First(); !list.Eof(); list.Next())
            order << list.GetFieldValue(QStringLiteral("ProgName")).toString();
        EXPECT_EQ(order, c.order);
    }
}

// The program row's fields go where their names say and come back through their getters.
TEST(ProgList, FieldsRoundTrip)
{
    TdsProgList list;
    ASSERT_TRUE(list.CreateTable());
    AddProgram(list, 12, QStringLiteral("Board-1"));
    ASSERT_TRUE(list.Edit());
    ASSERT_TRUE(list.SetSltbl(0.25));
    ASSERT_TRUE(list.SetAppFilePath(QStringLiteral("ABC12")));
    ASSERT_TRUE(list.SetIsbmp(true));
    ASSERT_TRUE(list.SetMemo(QStringLiteral("note")));
    ASSERT_TRUE(list.Post());

    int id = 0;
    bool isBmp = false;
    ASSERT_TRUE(list.GetProgID(id));
    ASSERT_TRUE(list.GetIsbmp(isBmp));
    EXPECT_EQ(id, 12);
    EXPECT_TRUE(isBmp);
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("Board-1"));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("T1"));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("CreatedBy")).toString(), QStringLiteral("me"));
    EXPECT_DOUBLE_EQ(list.GetFieldValue(QStringLiteral("CreatedDate")).toDouble(), 45000.5);
    EXPECT_DOUBLE_EQ(list.GetFieldValue(QStringLiteral("LastOpenDate")).toDouble(), 45001.25);
    EXPECT_DOUBLE_EQ(list.GetFieldValue(QStringLiteral("sltbl")).toDouble(), 0.25);
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("AppFilePath")).toString(), QStringLiteral("ABC12"));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("Memo")).toString(), QStringLiteral("note"));
}
