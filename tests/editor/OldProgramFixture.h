/*
 * Builds a small program file of a chosen data version for tests, so that reading old files can be
 * checked without stored samples. WriteOldProgram passes one fixed set of rows to a helper that
 * finds a table's history, builds the layout that version had, fills it and saves it as a stream.
 * The layouts come from the live tables in TheDM(), so a field newly added to one of them appears
 * in every older version as well until the history records the version that added it.
 */
#pragma once
// Program files of older data versions, written from the current layouts: the fields a version
// lacked left out, the fields dropped since put in. The rows are the same in every version.

#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace oldprogram {

// Stored in the mmvsp1 columns, all of which the history adds at version 14, so a file of version
// 13 or below carries this value nowhere.
inline constexpr double kOldPixelsPerMm = 40.0;

// A dropped field is no longer in the current layout, so its type has to be kept here. An added
// field needs only its name, because its definition is copied from the current table.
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
    // A pointer to member, so the history can be built without touching the data module; it is
    // applied to TheDM() when a layout is made.
    TClientDataSet TDM::*layout;
    // The version is the first one that has the fields: with 14, version 13 lacks them and version
    // 14 has them.
    std::vector<std::pair<int, std::vector<const char *>>> addedAt; // version added, fields
    // The version is the first one without the field: with 26, version 25 still has it.
    std::vector<std::pair<int, OldField>> droppedAt;                // version dropped, field
};

inline const std::vector<TableHistory> &History()
{
    // Built once on the first call and kept until the program ends, so the references HistoryOf
    // returns stay valid. Field names must match the layout's in case too, since they are compared
    // exactly; a name that matches nothing leaves nothing out.
    static const std::vector<TableHistory> history = {
        {"ProgM", &TDM::CDSProgM, {{26, {"CodeStr", "BeginStr", "lengthStr"}}}, {}},
        {"ProgSide",
         &TDM::CDSProgSide,
         {{6, {"AppliModelID", "FZ", "RedMaxYz", "RedArea"}},
          {13,
           {"BackR1", "BackG1", "BackB1", "BackR2", "BackG2", "BackB2", "BackR3", "BackG3", "BackB3",
            "BackYz"}},
          {14, {"mmvsp1"}},
          {17, {"CuR", "CuG", "CuB", "CuFz", "CuArea", "WhitePara"}},
          {21,
           {"CodeNA", "CodeNB", "CodeXA", "CodeXB", "CodeX0", "CodeY0", "CodeW", "CodeH", "CodeType",
            "CodeScaleX", "CodeScaleY", "CodeBmJD", "CodeLength", "InputRelateCode", "RelateCodeType",
            "YJOfsetPercent"}},
          {26, {"StopXmm", "StopYmm"}}},
         {}},
        {"MarkData",
         &TDM::CDSMarkData,
         {{14, {"Mark1mmvsp1", "Mark2mmvsp1"}},
          {18,
           {"Mark1Color", "Mark1Low", "Mark1High", "Mark2Color", "Mark2Low", "Mark2High", "CodeType",
            "CodeBmJD", "CodeNA", "CodeNB", "CodeXA", "CodeXB", "CodeScaleX", "CodeScaleY", "CodeX0",
            "CodeY0", "CodeW", "CodeH", "CodeLength"}}},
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

inline const TableHistory &HistoryOf(const char *stream)
{
    for (const TableHistory &table : History())
        if (QLatin1String(table.stream) == QLatin1String(stream))
            return table;
    // A stream name without an entry is a mistake in the test code, so it throws instead of
    // yielding an empty layout.
    throw std::logic_error("no such table");
}

// The table's layout in a version.
inline void MakeOldLayout(TClientDataSet &data, const TableHistory &table, int version)
{
    QStringList lacks;
    // The groups add up. For ProgSide, version 20 lacks the groups of 21 and 26, while version 5
    // lacks all six.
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
    // Dropped fields go after the current ones, so their position need not be the one they once
    // had. Size 0 suits the integer and float fields listed; a string field would need a size,
    // which OldField does not hold.
    for (const auto &[dropped, field] : table.droppedAt)
        if (version < dropped)
            data.FieldDefs().Add(QString::fromLatin1(field.name), field.type, 0);
    // A failed assertion returns from this function only; the caller carries on with its next
    // statement.
    ASSERT_TRUE(data.CreateDataSet());
}

using Row = std::map<QString, QVariant>;

// Appends the row; values of fields the layout lacks are left out.
inline void Append(TClientDataSet &data, const Row &row)
{
    data.Append();
    // The lookup by name lets one row serve every version. A misspelt name is skipped the same
    // way, without any failure.
    for (const auto &[name, value] : row)
        if (TField *field = data.FindField(name))
            field->SetValue(value);
    data.Post();
}

// Gives a 16 by 12 picture of one even grey, with equal channels so that their order does not
// matter. Different greys tell the pictures apart: 40 and 80 for the sides, 200 for the mark.
inline QByteArray Jpeg(int grey)
{
    Bitmap24 picture(16, 12);
    picture.View().setTo(cv::Scalar(grey, grey, grey));
    return EncodeJpeg(picture, 90);
}

inline QStringList FieldNames(const TClientDataSet &data)
{
    QStringList names;
    for (int i = 0; i < data.FieldCount(); ++i)
        names << data.Fields(i)->FieldName();
    return names;
}

// Reads the field definitions, where FieldNames walks the field objects of a data set. Both keep
// the order, so the two lists can be compared directly.
inline QStringList LayoutNames(const TClientDataSet &layout)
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
inline void WriteOldProgram(const QString &path, int version)
{
    TMulFile file(path, true);
    // The history is looked up by stream, while streamName changes only the name it is saved
    // under. With no rows the table is still saved, with its fields alone.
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
    // The same rows shrink with the version: FZ is stored from 6, BackR1 from 13 and mmvsp1 from
    // 14.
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
    // CodeType reaches the file only from version 28 and CompCategory only below 26, so versions
    // 26 and 27 hold neither.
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
    // YJID ties a window to its component: windows 1 and 2 belong to component 1, window 3 to
    // component 2.
    const std::vector<Row> windows = {
        {{"YJIDD", 1}, {"YJID", 1}, {"IsBody", QStringLiteral("Y")}, {"Jd", 90}},
        {{"YJIDD", 2}, {"YJID", 1}, {"IsBody", QStringLiteral("N")}, {"Jd", 45}},
        {{"YJIDD", 3}, {"YJID", 2}, {"IsBody", QStringLiteral("Y")}, {"Jd", -1}},
    };
    // Version 7 is the first with shared streams. The Block stream is written only here, so a file
    // of version 6 or below has none.
    if (version > 6) {
        put("MarkJT0", positions);
        put("NcCompM", comps);
        put("NcCompD", windows);
        put("Block", {{{"SideName", QStringLiteral("A")}, {"BlockID", 1}, {"MarkID", 1}, {"ZbX1", 50.0}}});
    } else {
        // The 1 in the stream names matches the MarkId of the single mark written above.
        put("MarkJT0", positions, "Mark1JT0");
        put("NcCompM", comps, "Mark1NcCompM");
        put("NcCompD", windows, "Mark1NcCompD");
    }
    // The keys must agree across tables: both components point to StandardId 1, and the StandardD
    // row joins that standard to ImgId 1.
    put("StandardM", {{{"StandardId", 1}, {"CompName", QStringLiteral("STD")}, {"mmvsp1", kOldPixelsPerMm}}});
    put("StandardD", {{{"StandardIdd", 1}, {"StandardId", 1}, {"ImgId", 1}}});
    put("StandardImg", {{{"ImgId", 1},
                         {"StandardId", 1},
                         {"ImgName", QStringLiteral("body")},
                         {"IsBody", QStringLiteral("Y")},
                         {"rMin", 0.5}}});
    put("Shield", {});
    // Version 9 is the first with this stream; in a version 8 file it is absent, not empty.
    if (version > 8)
        put("SnPara", {});
}

} // namespace oldprogram
