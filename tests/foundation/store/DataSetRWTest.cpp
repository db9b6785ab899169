/*
 * Exercises the dataset wrapper over in-memory client datasets, container streams and single .cds
 * files. Most tests build a small Parts table through the helpers, act on it and read the Id
 * column back with Ids, which checks the visible rows and their order at once. The migration tests
 * build a packet with an outdated layout, store it under a stream name and load it into a table of
 * that name. The current layouts come from the datasets of TheDM, which all tests share, so a load
 * has to leave them closed. Container tests end the writer's scope before the file is opened
 * again, so the second look goes through new objects.
 */
#include "foundation/store/DataSetRW.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsSysConfigure.h"
#include "foundation/store/dsYJNG.h"
#include "platform/dataset/DataSource.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <array>
#include <tuple>

namespace {
// A table object over a layout made in the test.
class Table : public TDataSetRW
{
public:
    // The name is more than a label: container loads and saves use it to pick the stream, so tests
    // with a container pass the stream's name.
    explicit Table(const QString &name = QStringLiteral("Parts"), bool tracking = false)
        : TDataSetRW(tracking)
    {
        SetTableName(name);
    }
    using TDataSetRW::CreateFromLayout;
};

// One field of a test layout; the size counts for text fields and is 0 for the other types used
// here.
struct FieldSpec
{
    const char *name;
    TFieldType type;
    int size;
};

// Leaves the dataset closed with definitions only. The caller then opens it with CreateDataSet,
// compares it, or hands it to CreateFromLayout or ConvertLayout as a template.
void MakeLayout(TClientDataSet &layout, std::initializer_list<FieldSpec> fields)
{
    layout.Close();
    // Without the clear, a dataset that already had fields would keep them ahead of the new ones.
    layout.FieldDefs().Clear();
    for (const FieldSpec &f : fields)
        layout.FieldDefs().Add(QString::fromLatin1(f.name), f.type, f.size);
}

// Parts: Id, Name, Side, Pic.
void MakeParts(Table &table, std::initializer_list<std::pair<int, const char *>> rows)
{
    // This dataset ends with the helper while the table lives on, so the tests count on the table
    // having its own copy of the layout.
    TClientDataSet layout;
    MakeLayout(layout,
               {{"Id", ftInteger, 0}, {"Name", ftString, 20}, {"Side", ftString, 1}, {"Pic", ftBlob, 0}});
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test goes on after a failure.
    ASSERT_TRUE(table.CreateFromLayout(layout));
    for (const auto &[id, side] : rows) {
        table.Append();
        table.SetFieldValue(QStringLiteral("Id"), id);
        table.SetFieldValue(QStringLiteral("Name"), QStringLiteral("P%1").arg(id));
        table.SetFieldValue(QStringLiteral("Side"), QString::fromLatin1(side));
        // Twelve equal bytes picked by id, so a picture tells which row it came from: id 1 gives
        // 'b', id 7 gives 'h'.
        table.SetFieldValue(QStringLiteral("Pic"), QByteArray(12, char('a' + id)));
        ASSERT_TRUE(table.Post());
    }
}

// Lists the rows visible under the current filter, in order. The walk leaves the cursor at the
// end, so a test that reads a row afterwards moves to one first, unless a guard such as AllRows
// puts the row back.
QList<int> Ids(TDataSetRW &table)
{
    QList<int> ids;
    for (table.First(); !table.Eof(); table.Next())
        ids << table.GetFieldValue(QStringLiteral("Id")).toInt();
    return ids;
}

// A SysConfigure packet of the current layout without the named fields, plus extra fields.
void OldSysConfigure(TClientDataSet &data, const QStringList &without, const QStringList &extra = {})
{
    data.Close();
    data.FieldDefs().Clear();
    // Starting from the module's own layout keeps the packet outdated by exactly the named fields,
    // also when the layout gains others.
    const TFieldDefs &current = TheDM().CDSSysConfigure.FieldDefs();
    for (int i = 0; i < current.Count(); ++i)
        if (!without.contains(current[i].Name))
            data.FieldDefs().Add(current[i].Name, current[i].DataType, current[i].Size);
    for (const QString &name : extra)
        data.FieldDefs().Add(name, ftString, 10);
    ASSERT_TRUE(data.CreateDataSet());
    // The two rows differ in each value: 1, -28.0 and 128 in the first, 2, -29.0 and 129 in the
    // second. A migration that swapped or repeated rows would show.
    for (int row = 0; row < 2; ++row) {
        data.Append();
        data.FieldByName(QStringLiteral("ResolvingPower"))->SetAsInteger(row + 1);
        data.FieldByName(QStringLiteral("SoftX0"))->SetAsFloat(-28.0 - row);
        data.FieldByName(QStringLiteral("NgColor"))->SetAsInteger(128 + row);
        // This field can be among those left out, and then there is nothing to write to.
        if (!without.contains(QStringLiteral("ProductLine")))
            data.FieldByName(QStringLiteral("ProductLine"))->SetAsString(QStringLiteral("L%1").arg(row));
        for (const QString &name : extra)
            data.FieldByName(name)->SetAsString(QStringLiteral("x"));
        data.Post();
    }
}

// Stores the data as a single stream and returns the path. The container object ends with the
// function, so callers open the file anew.
QString WriteContainer(const TempFolder &dir, const QString &stream, const TClientDataSet &data)
{
    const QString file = dir.file(QStringLiteral("SysConfigure.dat"));
    TMulFile container(file, true);
    // A non-fatal check, because ASSERT_TRUE does not compile in a function that returns a value.
    EXPECT_TRUE(container.SaveDataSet(stream, data));
    return file;
}
// Loads the table SysConfigure from the container, as the start-up does.
void LoadSysConfigure(TMulFile &container, TdsSysConfigure &table)
{
    // Name and container have to be set before the load, which uses the name both to find the
    // stream and to decide on the migration.
    table.SetTableName(QStringLiteral("SysConfigure"));
    table.SetContainer(&container);
    table.LoadFromContainer();
}
} // namespace

// A SysConfigure stream that lacks fields of the current layout loads in the current layout with
// its old rows; integer fields it lacked are 0, other ones empty; the stream is written back and
// the layout dataset is closed again.
TEST(SysConfigureMigration, MissingFieldsGiveCurrentLayoutAndRewrite)
{
    // Declared first and so destroyed last, after the containers that use a file in this folder.
    TempFolder dir;
    TClientDataSet old;
    // Two integer fields and one text field are left out, to cover both rules for values without a
    // source.
    OldSysConfigure(
        old, {QStringLiteral("ConveyorOrg"), QStringLiteral("LdLayer4"), QStringLiteral("ProductLine")});
    const QString file = WriteContainer(dir, QStringLiteral("SysConfigure"), old);
    {
        TMulFile container(file, false);
        TdsSysConfigure table;
        LoadSysConfigure(container, table);
        EXPECT_TRUE(table.DataSet().FieldDefs() == TheDM().CDSSysConfigure.FieldDefs());
        EXPECT_FALSE(TheDM().CDSSysConfigure.Active());
        // Migration fills the table row by row; with the log on, those rows could pass for pending
        // changes.
        EXPECT_FALSE(table.DataSet().LogChanges());
        ASSERT_EQ(table.RecordCount(), 2);
        // The counter moves with the cursor, so the loop also checks that the stored order of the
        // rows is kept.
        int row = 0;
        for (table.First(); !table.Eof(); table.Next(), ++row) {
            SCOPED_TRACE(row);
            TClientDataSet &data = table.DataSet();
            EXPECT_EQ(data.FieldByName(QStringLiteral("ResolvingPower"))->AsInteger(), row + 1);
            EXPECT_EQ(data.FieldByName(QStringLiteral("SoftX0"))->AsFloat(), -28.0 - row);
            EXPECT_EQ(data.FieldByName(QStringLiteral("NgColor"))->AsInteger(), 128 + row);
            // Checked apart from the value, because an empty field may read as 0 as well.
            EXPECT_FALSE(data.FieldByName(QStringLiteral("ConveyorOrg"))->IsNull());
            EXPECT_EQ(data.FieldByName(QStringLiteral("ConveyorOrg"))->AsInteger(), 0);
            EXPECT_EQ(data.FieldByName(QStringLiteral("LdLayer4"))->AsInteger(), 0);
            EXPECT_TRUE(data.FieldByName(QStringLiteral("ProductLine"))->IsNull());
        }
    }
    // A second container reads the file again, so these checks see what the load wrote back and
    // not the table's memory.
    TMulFile reopened(file, false);
    TClientDataSet stored;
    ASSERT_TRUE(reopened.LoadDataSet(QStringLiteral("SysConfigure"), stored));
    EXPECT_TRUE(stored.FieldDefs() == TheDM().CDSSysConfigure.FieldDefs());
    EXPECT_EQ(stored.RecordCount(), 2);
}

// A SysConfigure stream with the current field names but other types, or a shorter text, is
// migrated too: values that convert are kept, one that does not gives 0, the strict getters read
// the table, and the stream is written back in the current layout.
TEST(SysConfigureMigration, ChangedFieldTypesAreMigrated)
{
    // Each entry replaces one field of the current layout. ResolvingPower is stored as the text
    // "3" and must load as the integer 3; "many" has no integer value, so LightGroup becomes 0;
    // NgColor goes from 128.0 to 128. ProductLine keeps its type and is only shorter.
    const struct
    {
        const char *name;
        TFieldType type;
        int size;
        QVariant value;
    } changed[] = {
        {"ResolvingPower", ftString, 10, QStringLiteral("3")},
        {"LightGroup", ftString, 10, QStringLiteral("many")},
        {"SoftX0", ftString, 12, QStringLiteral("-28.5")},
        {"NgColor", ftFloat, 0, 128.0},
        {"ProductLine", ftString, 5, QStringLiteral("L1")},
    };
    TClientDataSet old;
    const TFieldDefs &current = TheDM().CDSSysConfigure.FieldDefs();
    for (int i = 0; i < current.Count(); ++i) {
        // A copy, so the replacement below does not reach the shared layout.
        TFieldDef def = current[i];
        for (const auto &c : changed)
            if (def.Name == QLatin1String(c.name))
                def = {def.Name, c.type, c.size};
        old.FieldDefs().Add(def.Name, def.DataType, def.Size);
    }
    ASSERT_TRUE(old.CreateDataSet());
    old.Append();
    // Only the changed fields are filled; the other fields of this row stay null in the stored
    // packet.
    for (const auto &c : changed)
        old.FieldByName(QString::fromLatin1(c.name))->SetValue(c.value);
    old.Post();
    // Guards the test itself: if the packet matched the layout, it would be used as stored and
    // nothing below would exercise the migration.
    ASSERT_FALSE(FieldLayoutMatches(old, TheDM().CDSSysConfigure));

    TempFolder dir;
    const QString file = WriteContainer(dir, QStringLiteral("SysConfigure"), old);
    {
        TMulFile container(file, false);
        TdsSysConfigure table;
        LoadSysConfigure(container, table);
        EXPECT_TRUE(table.DataSet().FieldDefs() == current);
        ASSERT_EQ(table.RecordCount(), 1);
        // -1 is neither of the results expected below, so a getter that returned true without
        // writing its outputs would be noticed.
        int resolvingPower = -1, lightGroup = -1, lightOpenLayers = -1;
        std::array<int, 4> colorLayers{}, ldLayers{};
        EXPECT_TRUE(
            table.GetResolutionAndLights(resolvingPower, lightGroup, lightOpenLayers, colorLayers, ldLayers));
        EXPECT_EQ(resolvingPower, 3);
        EXPECT_EQ(lightGroup, 0);
        double x0 = 0, y0 = 0;
        EXPECT_TRUE(table.GetSoftOrigin(x0, y0));
        // -28.5 has an exact binary form, so plain equality holds after the conversion from text.
        EXPECT_EQ(x0, -28.5);
        int a = 0, b = 0, ng = 0, d = 0, e = 0, f = 0, g = 0;
        EXPECT_TRUE(table.GetColors(a, b, ng, d, e, f, g));
        EXPECT_EQ(ng, 128);
        QString line;
        EXPECT_TRUE(table.GetProductLine(line));
        EXPECT_EQ(line, QStringLiteral("L1"));
    }
    TMulFile reopened(file, false);
    TClientDataSet stored;
    ASSERT_TRUE(reopened.LoadDataSet(QStringLiteral("SysConfigure"), stored));
    EXPECT_TRUE(stored.FieldDefs() == current);
}

// A table of an older file that lacks fields the system's writers set gets them on loading, with
// their defaults, so the setter writes and the next save stores the value; other missing fields
// stay missing for the accessors that tolerate them.
TEST(DataSetRW, OlderFilesGetFieldsTheirWritersNeed)
{
    // One older file for one table class. The loop loads it, runs expectDefault on the first row,
    // calls set on that row, saves, loads again into new objects and runs expectSet.
    struct Case
    {
        const char *table;
        // A pointer to member lets the case name its layout dataset; the loop applies it to TheDM
        // when it builds the old packet.
        TClientDataSet TDM::*layout;
        QStringList missing;
        // A factory and not an object, because each case needs two tables: one that writes and one
        // that reads the result.
        std::function<std::unique_ptr<TDataSetRW>()> make;
        std::function<bool(TDataSetRW &)> set;
        std::function<void(TDataSetRW &)> expectDefault;
        std::function<void(TDataSetRW &)> expectSet;
        // A missing field that loading must not add. Only the MQNG case names one.
        QString stillMissing;
    };
    const Case cases[] = {
        {"MarkJT0",
         &TDM::CDSJTData,
         {QStringLiteral("ManualSet")},
         [] { return std::make_unique<TdsJtData>(); },
         [](TDataSetRW &t) { return static_cast<TdsJtData &>(t).SetManualSet(true); },
         [](TDataSetRW &t) {
             // Starts as the opposite of the default, so the false has to come from the getter.
             bool manual = true;
             EXPECT_TRUE(static_cast<TdsJtData &>(t).GetManualSet(manual));
             EXPECT_FALSE(manual);
         },
         [](TDataSetRW &t) {
             bool manual = false;
             static_cast<TdsJtData &>(t).GetManualSet(manual);
             EXPECT_TRUE(manual);
         },
         {}},
        {"MQNG",
         &TDM::CdsMarkQuoteNG,
         {QStringLiteral("BigPCBCode"), QStringLiteral("RelateCode"), QStringLiteral("RelateCodeType"),
          QStringLiteral("TestTime")},
         [] { return std::make_unique<TdsMarkQuoteNG>(); },
         [](TDataSetRW &t) {
             // The call carries three values, for the two codes and the type. TestTime is not
             // among them and so stays missing after the load.
             return static_cast<TdsMarkQuoteNG &>(t).SetRelateCode(QStringLiteral("PANEL"),
                                                                   QStringLiteral("REL"), 2);
         },
         [](TDataSetRW &t) {
             // The outputs start with values that are not the defaults, so a getter that leaves
             // one untouched fails the checks.
             QString big = QStringLiteral("x"), rel = QStringLiteral("x");
             int type = 9;
             EXPECT_TRUE(static_cast<TdsMarkQuoteNG &>(t).GetRelateCode(big, rel, type));
             EXPECT_TRUE(big.isEmpty());
             EXPECT_TRUE(rel.isEmpty());
             EXPECT_EQ(type, 0);
         },
         [](TDataSetRW &t) {
             QString big, rel;
             int type = 0;
             static_cast<TdsMarkQuoteNG &>(t).GetRelateCode(big, rel, type);
             EXPECT_EQ(big, QStringLiteral("PANEL"));
             EXPECT_EQ(rel, QStringLiteral("REL"));
             EXPECT_EQ(type, 2);
         },
         QStringLiteral("TestTime")},
        {"YJNG",
         &TDM::CdsYJNG,
         {QStringLiteral("FirstNgName")},
         [] { return std::make_unique<TdsYJNG>(); },
         [](TDataSetRW &t) { return static_cast<TdsYJNG &>(t).SetFirstNGName(QStringLiteral("Shift")); },
         [](TDataSetRW &t) {
             QString name = QStringLiteral("x");
             EXPECT_TRUE(static_cast<TdsYJNG &>(t).GetFirstNGName(name));
             EXPECT_TRUE(name.isEmpty());
         },
         [](TDataSetRW &t) {
             QString name;
             static_cast<TdsYJNG &>(t).GetFirstNGName(name);
             EXPECT_EQ(name, QStringLiteral("Shift"));
         },
         {}},
        {"FrameNG",
         &TDM::CdsFrameNG,
         {QStringLiteral("NA"), QStringLiteral("NB"), QStringLiteral("XA"), QStringLiteral("XB")},
         [] { return std::make_unique<TdsFrameNG>(); },
         [](TDataSetRW &t) { return static_cast<TdsFrameNG &>(t).SetNaNbXaXb(3, 4, 1.5, 2.5); },
         [](TDataSetRW &t) {
             // 9 is used for all four outputs because each default is 0; the reader after the save
             // starts from 0 for the same reason.
             int na = 9, nb = 9;
             double xa = 9, xb = 9;
             EXPECT_TRUE(static_cast<TdsFrameNG &>(t).GetNaNbXaXb(na, nb, xa, xb));
             EXPECT_EQ(na, 0);
             EXPECT_EQ(nb, 0);
             EXPECT_EQ(xa, 0.0);
             EXPECT_EQ(xb, 0.0);
         },
         [](TDataSetRW &t) {
             int na = 0, nb = 0;
             double xa = 0, xb = 0;
             static_cast<TdsFrameNG &>(t).GetNaNbXaXb(na, nb, xa, xb);
             EXPECT_EQ(na, 3);
             EXPECT_EQ(nb, 4);
             // 1.5 and 2.5 are exact both in binary and in decimal storage, so the values can be
             // compared without a tolerance.
             EXPECT_EQ(xa, 1.5);
             EXPECT_EQ(xb, 2.5);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString name = QString::fromLatin1(c.table);
        TClientDataSet old;
        // The outer parentheses are needed, since .* binds less tightly than the member access
        // that follows. Fields the case lists as missing are skipped, and the rest keep their
        // order, type and size.
        for (const TFieldDef &def : (TheDM().*(c.layout)).FieldDefs().Items())
            if (!c.missing.contains(def.Name))
                old.FieldDefs().Add(def.Name, def.DataType, def.Size);
        ASSERT_TRUE(old.CreateDataSet());
        // Three rows without values, so the added fields have to receive their defaults in rows
        // that already exist.
        for (int row = 0; row < 3; ++row) {
            old.Append();
            old.Post();
        }
        TempFolder dir;
        const QString file = dir.file(QStringLiteral("Older.Dat"));
        {
            TMulFile container(file, true);
            ASSERT_TRUE(container.SaveDataSet(name, old));
        }
        // Taken before the load, to show that added fields live only in memory until
        // SaveToContainer runs.
        const QByteArray before = ReadAll(file);
        {
            TMulFile container(file, false);
            std::unique_ptr<TDataSetRW> table = c.make();
            table->SetTableName(name);
            table->SetContainer(&container);
            table->LoadFromContainer();
            EXPECT_EQ(ReadAll(file), before); // loading writes nothing
            ASSERT_EQ(table->RecordCount(), 3);
            // Expects true for each field the load has to add and false for the one named in
            // stillMissing, here TestTime.
            for (const QString &field : c.missing)
                EXPECT_EQ(table->FieldExists(field), field != c.stillMissing) << field.toStdString();
            // Adding fields and defaults is no edit, so nothing may be pending afterwards.
            EXPECT_EQ(table->DataSet().ChangeCount(), 0);
            // The default is read, the new value written and, after the reload, checked in this
            // same first row.
            table->First();
            c.expectDefault(*table);
            // The setters write only while a row is being edited, and the Post below has to come
            // before the save so that the value is in the row.
            ASSERT_TRUE(table->Edit());
            EXPECT_TRUE(c.set(*table));
            ASSERT_TRUE(table->Post());
            table->SaveToContainer();
        }
        TMulFile container(file, false);
        // A new table object over a new container, so the value checked last can only have come
        // from the file.
        std::unique_ptr<TDataSetRW> table = c.make();
        table->SetTableName(name);
        table->SetContainer(&container);
        table->LoadFromContainer();
        table->First();
        c.expectSet(*table);
    }
}

// A stream with every field of the current layout, even with extra ones, is used as stored and not
// written back; only the table named "SysConfigure" is migrated.
TEST(SysConfigureMigration, CompleteOrForeignStreamLeftAlone)
{
    // The field count is the one expected after loading: the 26 of the current layout, 27 with
    // Extra kept, and 25 for the table Other, which goes on lacking ConveyorOrg because its name
    // rules out the migration.
    const struct
    {
        const char *tableName;
        QStringList without;
        QStringList extra;
        int fields;
    } cases[] = {
        {"SysConfigure", {}, {QStringLiteral("Extra")}, 27},
        {"SysConfigure", {}, {}, 26},
        {"Other", {QStringLiteral("ConveyorOrg")}, {}, 25},
    };
    for (const auto &c : cases) {
        // The count differs from case to case, so it serves as the label in a failure message.
        SCOPED_TRACE(c.fields);
        TempFolder dir;
        TClientDataSet data;
        OldSysConfigure(data, c.without, c.extra);
        const QString file = WriteContainer(dir, QString::fromLatin1(c.tableName), data);
        // The whole file is compared before and after, so a write-back that changed other parts of
        // the container would show too.
        const QByteArray before = ReadAll(file);
        {
            TMulFile container(file, false);
            Table table(QString::fromLatin1(c.tableName));
            table.SetContainer(&container);
            table.LoadFromContainer();
            EXPECT_EQ(table.FieldCount(), c.fields);
            EXPECT_EQ(table.RecordCount(), 2);
        }
        EXPECT_EQ(ReadAll(file), before);
    }
}

// A missing stream leaves the table as it was; a table without a container raises.
TEST(DataSetRW, ContainerLoadOfMissingStreamOrNoContainer)
{
    TempFolder dir;
    TClientDataSet data;
    OldSysConfigure(data, {});
    const QString file = WriteContainer(dir, QStringLiteral("SysConfigure"), data);
    TMulFile container(file, false);
    // The container holds only the SysConfigure stream, so a table of this name finds nothing to
    // load.
    Table table(QStringLiteral("Machine"));
    table.SetContainer(&container);
    table.LoadFromContainer();
    // The table was never opened, so being left as it was means that it is still inactive.
    EXPECT_FALSE(table.Active());

    // SetContainer is left out on purpose. A stream that is not there is an ordinary case and
    // passes quietly; a table without a container is a mistake of the caller and raises.
    Table noContainer(QStringLiteral("Machine"));
    EXPECT_THROW(noContainer.LoadFromContainer(), StorageError);
    EXPECT_THROW(noContainer.SaveToContainer(), StorageError);
}

// A container save merges the change log and writes the stream named like the table.
TEST(DataSetRW, ContainerSaveAndLoadRoundTrip)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("prog.Dat"));
    {
        TMulFile container(file, true);
        Table table(QStringLiteral("Parts"));
        MakeParts(table, {{1, "A"}, {2, "B"}});
        // Turned on after MakeParts, so its two rows are not in the log and the row appended next
        // gives a count of 1.
        table.DataSet().SetLogChanges(true);
        table.Append();
        table.SetFieldValue(QStringLiteral("Id"), 3);
        table.Post();
        EXPECT_EQ(table.DataSet().ChangeCount(), 1);
        table.SetContainer(&container);
        table.SaveToContainer();
        // The log is empty because the change became part of the data, not because it was dropped:
        // the reload below finds id 3.
        EXPECT_EQ(table.DataSet().ChangeCount(), 0);
    }
    TMulFile container(file, false);
    Table loaded(QStringLiteral("Parts"));
    loaded.SetContainer(&container);
    loaded.LoadFromContainer();
    EXPECT_EQ(Ids(loaded), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(loaded.DataSet().LogChanges());
}

// .cds files: a save clears a read-only flag and replaces the file whole; failures give false and
// leave what was there.
TEST(DataSetRW, CdsFileSaveAndLoad)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("MyProgList.cds"));
    Table table;
    EXPECT_FALSE(table.SaveToFile(file)); // inactive
    EXPECT_FALSE(QFileInfo::exists(file));
    MakeParts(table, {{1, "A"}, {2, "A"}});
    ASSERT_TRUE(table.SaveToFile(file));
    // Leaves the owner read permission only, so the second save meets a file it cannot simply
    // write to.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    table.Append();
    table.SetFieldValue(QStringLiteral("Id"), 3);
    table.Post();
    ASSERT_TRUE(table.SaveToFile(file));

    // A separate table, so that id 3 proves the second save replaced the first file's two rows.
    Table loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(Ids(loaded), (QList<int>{1, 2, 3}));

    // The folders of this path do not exist; the failure comes back as false and not as an
    // exception.
    EXPECT_FALSE(table.SaveToFile(dir.file(QStringLiteral("no/such/folder/x.cds"))));
    const QString damaged = dir.write(QStringLiteral("bad.cds"), QByteArray("not a packet at all"));
    // The table held three rows from the good file. A load that fails does not bring them back but
    // leaves the table closed.
    EXPECT_FALSE(loaded.LoadFromFile(damaged));
    EXPECT_FALSE(loaded.Active());
    EXPECT_FALSE(loaded.LoadFromFile(dir.file(QStringLiteral("missing.cds"))));
    // The failed calls named other paths, so the good file must still give its three rows.
    Table again;
    ASSERT_TRUE(again.LoadFromFile(file));
    EXPECT_EQ(again.RecordCount(), 3);
}

// ConvertLayout keeps the rows in the template's layout: fields the template lacks are dropped,
// new fields stay empty, a filter set before is on again afterwards and the template is closed.
TEST(DataSetRW, ConvertLayoutKeepsFilter)
{
    Table table;
    MakeParts(table, {{1, "A"}, {2, "B"}, {3, "A"}});
    ASSERT_TRUE(table.SetFilter(QStringLiteral("Side='A'")));
    TClientDataSet layout;
    // Compared with Parts, Name is gone and Memo is new. Side stays, which is what allows the
    // filter to come back.
    MakeLayout(layout,
               {{"Id", ftInteger, 0}, {"Side", ftString, 1}, {"Pic", ftBlob, 0}, {"Memo", ftString, 200}});
    table.ConvertLayout(layout);
    EXPECT_FALSE(layout.Active());
    EXPECT_EQ(table.FieldCount(), 4);
    EXPECT_FALSE(table.FieldExists(QStringLiteral("Name")));
    EXPECT_EQ(table.GetFilter(), QStringLiteral("Side='A'"));
    EXPECT_EQ(Ids(table), (QList<int>{1, 3}));
    table.First();
    // The first visible row is id 1, whose picture is twelve times 'b'; the blob came through the
    // conversion unchanged.
    EXPECT_EQ(table.GetFieldValue(QStringLiteral("Pic")).toByteArray(), QByteArray(12, 'b'));
    EXPECT_TRUE(table.GetFieldValue(QStringLiteral("Memo")).isNull());
    // Row 2 was hidden by the filter while the layout was converted. It appears here, so the
    // conversion must take hidden rows too.
    ASSERT_TRUE(table.SetFilter(QString()));
    EXPECT_EQ(Ids(table), (QList<int>{1, 2, 3}));
}

// AllRows puts the table's own filter back when it ends, also none when there was none, whatever
// filter was set while it lived.
TEST(DataSetRW, AllRowsPutsTheFilterBack)
{
    const struct
    {
        const char *before;
        QList<int> ids;
    } cases[] = {{"", {1, 2, 3}}, {"Side='A'", {1, 3}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        Table table;
        MakeParts(table, {{1, "A"}, {2, "B"}, {3, "A"}});
        table.SetFilter(QString::fromLatin1(c.before));
        {
            // The filter is put back by the destructor, so the braces have to end before the last
            // check.
            AllRows all(table);
            EXPECT_EQ(Ids(table), (QList<int>{1, 2, 3}));
            // This filter would leave only id 2. It must not outlast the scope, whichever filter
            // was on before.
            ASSERT_TRUE(table.SetFilter(QStringLiteral("Side='B'")));
        }
        EXPECT_EQ(Ids(table), c.ids);
    }
}

// A walk with AllRows reaches neither scroll handler; afterwards the row and both handlers are back,
// each as it was.
TEST(DataSetRW, AllRowsWalksWithoutScrollHandlers)
{
    // Both states are needed: a guard that simply switched the handlers on at its end would pass
    // with true and fail with false.
    for (const bool attached : {true, false}) {
        SCOPED_TRACE(attached);
        Table table;
        MakeParts(table, {{1, "A"}, {2, "B"}, {3, "A"}});
        int before = 0, after = 0;
        // The comma expression counts the call and then returns true, which lets the move go
        // ahead.
        table.SetBeforeScroll([&before](TClientDataSet &) { return ++before, true; });
        table.SetAfterScroll([&after](TClientDataSet &) { ++after; });
        // These two moves place the cursor on row 2 while the handlers are not yet enabled, so
        // both counters are still 0 when the guard starts.
        table.First();
        table.Next();
        table.EnableBeforeScroll(attached);
        table.EnableAfterScroll(attached);
        {
            AllRows all(table);
            EXPECT_EQ(Ids(table), (QList<int>{1, 2, 3}));
        }
        EXPECT_EQ(before, 0);
        EXPECT_EQ(after, 0);
        // Ids ran to the end of the table, so row 2 is current again only because the guard
        // returned to it.
        EXPECT_EQ(table.RecNo(), 2);
        EXPECT_EQ(table.AfterScrollEnabled(), attached);
        // One ordinary move shows the state of both handlers: each is called once if it was
        // attached before the walk and not at all otherwise.
        table.Next();
        EXPECT_EQ(before, attached ? 1 : 0);
        EXPECT_EQ(after, attached ? 1 : 0);
    }
}

// An editor's before-scroll handler saves its shown controls into the row being left. A walk with
// AllRows (with or without a filter on) or KeepRow writes into no row; the next real scroll saves
// into the row the editor showed, and only there.
TEST(DataSetRW, WalksDoNotLetAWritingBeforeScrollSaveIntoOtherRows)
{
    // The middle case matters because AllRows then also has to switch the filter off and on again,
    // which can move the cursor as well.
    const struct
    {
        const char *walk;
        const char *filter;
    } cases[] = {{"AllRows", ""}, {"AllRows", "Side='A'"}, {"KeepRow", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.walk) + " " + c.filter);
        Table table;
        MakeParts(table, {{1, "A"}, {2, "A"}, {3, "B"}, {4, "A"}});
        table.SetFilter(QString::fromLatin1(c.filter));
        table.First();
        table.Next();
        ASSERT_EQ(table.GetFieldValue(QStringLiteral("Id")).toInt(), 2);
        const QString shown = QStringLiteral("edited");
        // The handler writes into whichever row is current when it is called, so one call during a
        // walk would put "edited" into a wrong row. It returns the result of Post, so a failed
        // save would refuse the move.
        table.SetBeforeScroll([&table, &shown](TClientDataSet &) {
            table.Edit();
            table.SetFieldValue(QStringLiteral("Name"), shown);
            return table.Post();
        });
        table.EnableBeforeScroll(true);
        // Reads the names in all visible rows. It runs while the writing handler is attached, so
        // it needs its own KeepRow: without it, the check would overwrite the rows it reads.
        const auto names = [&table] {
            KeepRow keep(table);
            QStringList out;
            for (table.First(); !table.Eof(); table.Next())
                out << table.GetFieldValue(QStringLiteral("Name")).toString();
            return out;
        };
        if (QByteArray(c.walk) == "AllRows") {
            AllRows all(table);
            EXPECT_EQ(Ids(table), (QList<int>{1, 2, 3, 4}));
        } else {
            KeepRow keep(table);
            // The body is empty because the moves alone would set off the handler.
            for (table.First(); !table.Eof(); table.Next()) {
            }
        }
        EXPECT_EQ(table.GetFieldValue(QStringLiteral("Id")).toInt(), 2);
        EXPECT_EQ(table.GetFilter(), QString::fromLatin1(c.filter));
        {
            // Reads under AllRows so that row 3, which the filter Side='A' hides, is checked as
            // well.
            AllRows all(table);
            EXPECT_EQ(names(), (QStringList{"P1", "P2", "P3", "P4"}));
        }
        // An ordinary move away from row 2, to row 3 or, under the filter, to row 4. In both cases
        // the text belongs in the row being left.
        table.Next();
        // Detached before the last check, so that only the one move above can have written.
        table.EnableBeforeScroll(false);
        AllRows all(table);
        EXPECT_EQ(names(), (QStringList{"P1", "edited", "P3", "P4"}));
    }
}

// A filter that the template's layout cannot take is dropped rather than hiding every row.
TEST(DataSetRW, ConvertLayoutDropsFilterOnRemovedField)
{
    Table table;
    MakeParts(table, {{1, "A"}, {2, "B"}});
    // Hides row 2, so a filter that stayed on in some form would show in the ids at the end.
    ASSERT_TRUE(table.SetFilter(QStringLiteral("Side='A'")));
    TClientDataSet layout;
    MakeLayout(layout, {{"Id", ftInteger, 0}});
    table.ConvertLayout(layout);
    // Without the field Side the expression has no meaning in the new layout, so its text goes
    // too, and both rows are visible.
    EXPECT_EQ(table.GetFilter(), QString());
    EXPECT_EQ(Ids(table), (QList<int>{1, 2}));
}

// CopyRecordFrom copies the other table's current row by field name, blobs included; a field of
// the source that this table lacks raises and nothing is copied.
TEST(DataSetRW, CopyRecordFrom)
{
    Table source;
    MakeParts(source, {{7, "C"}});
    Table target;
    TClientDataSet wide;
    // The fields are in another order, one is spelled "side" and one is extra, so a copy by
    // position or by exact case would fail the checks below.
    MakeLayout(wide, {{"Pic", ftBlob, 0},
                      {"side", ftString, 1},
                      {"Id", ftInteger, 0},
                      {"Name", ftString, 20},
                      {"Extra", ftInteger, 0}});
    ASSERT_TRUE(target.CreateFromLayout(wide));
    EXPECT_FALSE(target.CopyRecordFrom(source)); // not editing
    target.Append();
    ASSERT_TRUE(target.CopyRecordFrom(source));
    target.Post();
    // Id is 7 and the picture is twelve times 'h', which is 'a' plus 7, so all values come from
    // the one source row.
    EXPECT_EQ(target.GetFieldValue(QStringLiteral("Id")).toInt(), 7);
    EXPECT_EQ(target.GetFieldValue(QStringLiteral("side")).toString(), QStringLiteral("C"));
    EXPECT_EQ(target.GetFieldValue(QStringLiteral("Pic")).toByteArray(), QByteArray(12, 'h'));

    Table narrow;
    TClientDataSet small;
    // Id and Side exist here but Name and Pic do not. The fields have to be checked before the
    // first value is written.
    MakeLayout(small, {{"Id", ftInteger, 0}, {"Side", ftString, 1}});
    ASSERT_TRUE(narrow.CreateFromLayout(small));
    narrow.Append();
    EXPECT_THROW(narrow.CopyRecordFrom(source), EDatabaseError);
    // Id could have been copied; that it is null shows the exception came before any write to it.
    EXPECT_TRUE(narrow.DataSet().FieldByName(QStringLiteral("Id"))->IsNull());

    Table empty;
    MakeParts(empty, {});
    EXPECT_FALSE(target.CopyRecordFrom(empty));
}

// CopyRowsByFieldName appends every source row; integer fields without a source field get 0,
// others stay empty; an inactive dataset closes both.
TEST(DataSetRW, CopyRowsByFieldName)
{
    Table source;
    MakeParts(source, {{1, "A"}, {2, "B"}});
    TClientDataSet target;
    // Name and Id are shared but stand in a different order; Count and Note have no source, one
    // for each rule about missing values.
    MakeLayout(
        target,
        {{"Name", ftString, 20}, {"Count", ftInteger, 0}, {"Note", ftString, 10}, {"Id", ftInteger, 0}});
    ASSERT_TRUE(target.CreateDataSet());
    CopyRowsByFieldName(source.DataSet(), target);
    ASSERT_EQ(target.RecordCount(), 2);
    // The last row must hold the second source row, so the copy went through the whole source and
    // kept its order.
    target.Last();
    EXPECT_EQ(target.FieldByName(QStringLiteral("Id"))->AsInteger(), 2);
    EXPECT_EQ(target.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("P2"));
    // The null check tells a 0 written by the copy from a field that was merely left empty.
    EXPECT_FALSE(target.FieldByName(QStringLiteral("Count"))->IsNull());
    EXPECT_EQ(target.FieldByName(QStringLiteral("Count"))->AsInteger(), 0);
    EXPECT_TRUE(target.FieldByName(QStringLiteral("Note"))->IsNull());

    TClientDataSet closed;
    // Has definitions but is never opened, which makes it the inactive side of the next call.
    MakeLayout(closed, {{"Id", ftInteger, 0}});
    CopyRowsByFieldName(closed, target);
    // The target was open with two rows, so a failed copy does not leave the old rows there to be
    // taken for new ones.
    EXPECT_FALSE(target.Active());
}

// FieldLayoutMatches: every template field by exact name and type, a text at least as long; extra
// fields do not matter.
TEST(DataSetRW, FieldLayoutMatches)
{
    // In each case the first list is the data and the second the template. A text of 5 against 10
    // fails because longer values would not fit, while 20 against 10 passes. An empty template
    // gives false, although no field of it is missing.
    const struct
    {
        const char *name;
        std::initializer_list<FieldSpec> have;
        std::initializer_list<FieldSpec> want;
        bool match;
    } cases[] = {
        {"same", {{"A", ftInteger, 0}, {"B", ftFloat, 0}}, {{"A", ftInteger, 0}, {"B", ftFloat, 0}}, true},
        {"extra in data",
         {{"A", ftInteger, 0}, {"B", ftFloat, 0}, {"C", ftFloat, 0}},
         {{"B", ftFloat, 0}},
         true},
        {"missing", {{"A", ftInteger, 0}}, {{"A", ftInteger, 0}, {"B", ftFloat, 0}}, false},
        {"case differs", {{"a", ftInteger, 0}}, {{"A", ftInteger, 0}}, false},
        {"type differs",
         {{"A", ftString, 10}, {"B", ftFloat, 0}},
         {{"A", ftInteger, 0}, {"B", ftFloat, 0}},
         false},
        {"shorter text", {{"A", ftString, 5}}, {{"A", ftString, 10}}, false},
        {"longer text", {{"A", ftString, 20}}, {{"A", ftString, 10}}, true},
        {"empty template", {{"A", ftInteger, 0}}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither dataset is opened: the comparison needs only the field definitions.
        TClientDataSet have, want;
        MakeLayout(have, c.have);
        MakeLayout(want, c.want);
        EXPECT_EQ(FieldLayoutMatches(have, want), c.match);
    }
}

// SetFilter: false on a closed table; an empty text switches filtering off; a rejected expression
// gives false and leaves filtering off.
TEST(DataSetRW, SetFilterCases)
{
    Table closed;
    EXPECT_FALSE(closed.SetFilter(QStringLiteral("Side='A'")));
    Table table;
    MakeParts(table, {{1, "A"}, {2, "B"}, {3, "A"}});
    // The cases run in order on one table, each starting from the filter the one before left.
    // Side='A' returns between them so that the empty text, the blanks and the rejected expression
    // each have a filter to switch off.
    const struct
    {
        const char *expression;
        bool ok;
        QList<int> ids;
        const char *filter;
    } cases[] = {
        {"Side='A'", true, {1, 3}, "Side='A'"},
        {"Id > 1", true, {2, 3}, "Id > 1"},
        {"", true, {1, 2, 3}, ""},
        {"Side='A'", true, {1, 3}, "Side='A'"},
        {"   ", true, {1, 2, 3}, ""},
        {"Side='A'", true, {1, 3}, "Side='A'"},
        {"NoSuchField = 1", false, {1, 2, 3}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        // After the rejected expression the ids are 1, 2 and 3 and not 1 and 3, so the earlier
        // filter does not come back.
        EXPECT_EQ(table.SetFilter(QString::fromLatin1(c.expression)), c.ok);
        EXPECT_EQ(Ids(table), c.ids);
        EXPECT_EQ(table.GetFilter(), QString::fromLatin1(c.filter));
        // The table and its dataset agree whether a filter is on.
        EXPECT_EQ(table.DataSet().Filtered(), c.filter[0] != '\0');
    }
}

// A comparison with a null operand is false, so a negated comparison selects the rows where the
// field is null while the opposite comparison does not. Row 3 holds nulls only.
TEST(DataSetRW, FilterComparisonsWithNull)
{
    Table table;
    TClientDataSet layout;
    MakeLayout(layout, {{"Id", ftInteger, 0}, {"Text", ftString, 10}, {"Num", ftInteger, 0}});
    ASSERT_TRUE(table.CreateFromLayout(layout));
    // The tuple type is spelled out because a braced list of mixed types gives the loop nothing to
    // deduce.
    for (const auto &[id, text, num] : {std::tuple{1, "c", 5}, std::tuple{2, "d", 7}}) {
        table.Append();
        table.SetFieldValue(QStringLiteral("Id"), id);
        table.SetFieldValue(QStringLiteral("Text"), QString::fromLatin1(text));
        table.SetFieldValue(QStringLiteral("Num"), num);
        ASSERT_TRUE(table.Post());
    }
    // Only Id is set, to name the row in the results; Text and Num stay null.
    table.Append();
    table.SetFieldValue(QStringLiteral("Id"), 3);
    ASSERT_TRUE(table.Post());
    // There are two truth values, not three as in SQL. For row 3, both Text = 'c' and Text <> 'c'
    // are false, so not turns each into true and selects the row. Null also passes through
    // arithmetic: Num + 1 is null there, and Num + 1 > 0 is false. The literal null is the
    // exception: Text = null tests for null and finds row 3.
    const struct
    {
        const char *expression;
        // The mixed cases also fix the precedence: not (Text = 'c') and Num > 0 gives only row 2,
        // whereas a not over the whole expression would give row 3 as well.
        QList<int> ids;
    } cases[] = {
        {"Text = 'c'", {1}},
        {"not (Text = 'c')", {2, 3}},
        {"Text <> 'c'", {2}},
        {"not (Text <> 'c')", {1, 3}},
        {"Num < 6", {1}},
        {"not (Num < 6)", {2, 3}},
        {"Num > 6", {2}},
        {"not (Num > 6)", {1, 3}},
        {"Text like 'c%'", {1}},
        {"not (Text like 'c%')", {2, 3}},
        {"Text + 'x' = 'cx'", {1}},
        {"not (Text + 'x' = 'cx')", {2, 3}},
        {"Num + 1 > 0", {1, 2}},
        {"not (Num + 1 > 0)", {3}},
        {"Text = 'c' or Num > 6", {1, 2}},
        {"not (Text = 'c' or Num > 6)", {3}},
        {"Text <> 'c' and Num > 0", {2}},
        {"not (Text = 'c') and Num > 0", {2}},
        {"not (Text = 'c') or Num > 0", {1, 2, 3}},
        {"not (Text <> 'c' and Num > 0)", {1, 3}},
        {"Text is null", {3}},
        {"Text = null", {3}},
        {"Text <> null", {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        ASSERT_TRUE(table.SetFilter(QString::fromLatin1(c.expression)));
        EXPECT_EQ(Ids(table), c.ids);
    }
}

// Locate and bookmarks on empty tables give false; an invalid bookmark is not freed, a valid one
// is freed only when asked.
TEST(DataSetRW, LocateAndBookmarks)
{
    Table table;
    MakeParts(table, {});
    EXPECT_FALSE(table.Locate(QStringLiteral("Id"), 1));
    // With no row to point to, the bookmark is empty, and the jump refuses it even though freeing
    // was asked for.
    TBookmark none = table.GetBookmark();
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(table.GotoBookmark(none, true));

    Table parts;
    MakeParts(parts, {{1, "A"}, {2, "B"}, {3, "C"}});
    // The stored name is "P2"; the option makes the lower-case key match it.
    ASSERT_TRUE(parts.Locate(QStringLiteral("Name"), QStringLiteral("p2"), loCaseInsensitive));
    TBookmark second = parts.GetBookmark();
    TBookmark third;
    ASSERT_TRUE(parts.Locate(QStringLiteral("Id"), 3));
    third = parts.GetBookmark();
    // The cursor is still on id 3, so this removes the very row that the bookmark third points to.
    parts.Delete();
    EXPECT_FALSE(parts.GotoBookmark(third, true));
    // Freeing was asked for, but it happens only after a successful jump, so the bookmark is still
    // set and remains the caller's.
    EXPECT_FALSE(third.IsEmpty());
    // With the last row deleted, the cursor may already stand on row 2. Moving away first makes
    // the jump visible.
    parts.First();
    ASSERT_TRUE(parts.GotoBookmark(second, false));
    EXPECT_EQ(parts.GetFieldValue(QStringLiteral("Id")).toInt(), 2);
    EXPECT_FALSE(second.IsEmpty());
    parts.First();
    ASSERT_TRUE(parts.GotoBookmark(second, true));
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(parts.RecNo(), 2);
}

// The after-scroll handler of the constructor runs only while attached; the before-scroll handler
// can refuse a move.
TEST(DataSetRW, ScrollHandlers)
{
    // Declared before the table, so it outlives the handler that refers to it.
    int afterCalls = 0;
    // The class Table hands no handler to its base, so this one inherits the base constructors to
    // pass it at construction.
    class Scrolled : public TDataSetRW
    {
    public:
        using TDataSetRW::CreateFromLayout;
        using TDataSetRW::TDataSetRW;
    } table(false, [&afterCalls](TClientDataSet &) { ++afterCalls; });
    TClientDataSet layout;
    MakeLayout(layout, {{"Id", ftInteger, 0}});
    ASSERT_TRUE(table.CreateFromLayout(layout));
    for (int id : {1, 2, 3}) {
        table.Append();
        table.SetFieldValue(QStringLiteral("Id"), id);
        table.Post();
    }
    table.First();
    table.Next();
    // The appends and both moves ran with the handler known but not attached, and none of them was
    // counted.
    EXPECT_EQ(afterCalls, 0);
    EXPECT_FALSE(table.AfterScrollEnabled());
    table.EnableAfterScroll(true);
    EXPECT_TRUE(table.AfterScrollEnabled());
    table.Next();
    EXPECT_EQ(afterCalls, 1);
    table.EnableAfterScroll(false);
    table.First();
    EXPECT_EQ(afterCalls, 1);

    // Refuses every move, so the Next below leaves the cursor on row 1.
    table.SetBeforeScroll([](TClientDataSet &) { return false; });
    table.EnableBeforeScroll(true);
    table.Next();
    EXPECT_EQ(table.RecNo(), 1);
    table.EnableBeforeScroll(false);
    // The same call succeeds once the handler is detached, so the refusal came from the handler
    // and not from the table.
    table.Next();
    EXPECT_EQ(table.RecNo(), 2);
}

// A detail table shows only the rows of the master's current row.
TEST(DataSetRW, MasterDetail)
{
    Table master(QStringLiteral("StandardM"));
    MakeParts(master, {{1, "A"}, {2, "B"}});
    // Declared before the detail table, so the table that refers to it is destroyed first.
    TDataSource source;
    master.BindDataSource(&source);
    Table detail(QStringLiteral("StandardD"));
    TClientDataSet layout;
    MakeLayout(layout, {{"Id", ftInteger, 0}, {"Win", ftInteger, 0}});
    ASSERT_TRUE(detail.CreateFromLayout(layout));
    // Id 1 gets one detail row and Id 2 gets two, so the record count alone tells which master row
    // is in force.
    for (const auto &[id, win] : {std::pair{1, 10}, {2, 20}, {2, 21}}) {
        detail.Append();
        detail.SetFieldValue(QStringLiteral("Id"), id);
        detail.SetFieldValue(QStringLiteral("Win"), win);
        detail.Post();
    }
    // The index begins with the link field Id; Win orders the rows that belong to one master row.
    detail.SetIndexFieldNames(QStringLiteral("Id;Win"));
    detail.SetMaster(&source, QStringLiteral("Id"));
    TDataSource *gotSource = nullptr;
    QString gotFields;
    detail.GetMaster(gotSource, gotFields);
    EXPECT_EQ(gotSource, &source);
    EXPECT_EQ(gotFields, QStringLiteral("Id"));
    master.First();
    EXPECT_EQ(detail.RecordCount(), 1);
    // Moving the master is enough: the detail count goes from 1 to 2 with no call on the detail
    // table.
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 2);
}

// Generic field access follows the guards: values only from rows, writes only while editing,
// indexes checked, FieldExists with the exact name.
TEST(DataSetRW, GenericFieldAccess)
{
    Table table;
    MakeParts(table, {});
    // A known field without a row gives a null value, while an unknown name raises, as the last
    // check shows.
    EXPECT_TRUE(table.GetFieldValue(QStringLiteral("Id")).isNull());
    EXPECT_EQ(table.GetField(0), nullptr);
    EXPECT_FALSE(table.SetFieldValue(QStringLiteral("Id"), 1));
    EXPECT_FALSE(table.SetFieldValueByIndex(0, 1));
    // Puts the table in a state that accepts writes; the same two setters just gave false.
    table.Append();
    EXPECT_TRUE(table.SetFieldValueByIndex(0, 4));
    // Access by name ignores case, here "name" for Name, while FieldExists below does not.
    EXPECT_TRUE(table.SetFieldValue(QStringLiteral("name"), QStringLiteral("four")));
    table.Post();
    EXPECT_EQ(table.GetFieldValue(QStringLiteral("ID")).toInt(), 4);
    // Parts has four fields, so 3 is the last valid index, and 4 and -1 fall just outside on
    // either side.
    ASSERT_NE(table.GetField(3), nullptr);
    EXPECT_EQ(table.GetField(4), nullptr);
    EXPECT_EQ(table.GetField(-1), nullptr);
    QString name;
    EXPECT_TRUE(table.GetFieldName(1, name));
    EXPECT_EQ(name, QStringLiteral("Name"));
    EXPECT_FALSE(table.GetFieldName(4, name));
    // The second argument selects what is returned: 1 gives the field's name and 2 its value as
    // text. 3 gives true but does not touch the output, which is why the text starts as "keep".
    QString text = QStringLiteral("keep");
    EXPECT_TRUE(table.GetFieldText(1, 3, text));
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_TRUE(table.GetFieldText(1, 2, text));
    EXPECT_EQ(text, QStringLiteral("four"));
    EXPECT_TRUE(table.GetFieldText(1, 1, text));
    EXPECT_EQ(text, QStringLiteral("Name"));
    EXPECT_TRUE(table.FieldExists(QStringLiteral("Name")));
    EXPECT_FALSE(table.FieldExists(QStringLiteral("name")));
    EXPECT_THROW(table.GetFieldValue(QStringLiteral("Nope")), EDatabaseError);
}

// Whole packets: LoadFromClientDataSet and CopyDataFrom take every row and the layout; the change
// log can be stopped or its changes cancelled.
TEST(DataSetRW, PacketsAndChangeLog)
{
    Table source;
    MakeParts(source, {{1, "A"}, {2, "B"}});
    Table copy;
    EXPECT_TRUE(copy.LoadFromClientDataSet(source.DataSet()));
    EXPECT_EQ(Ids(copy), (QList<int>{1, 2}));
    Table other;
    other.CopyDataFrom(copy);
    EXPECT_EQ(other.RecordCount(), 2);
    // Never defined or opened, so there is no packet to take and the load reports false.
    TClientDataSet closed;
    EXPECT_FALSE(other.LoadFromClientDataSet(closed));

    // The log starts only now, so rows 1 and 2 form the state that CancelUpdates goes back to.
    copy.DataSet().SetLogChanges(true);
    copy.Append();
    copy.SetFieldValue(QStringLiteral("Id"), 3);
    copy.Post();
    copy.CancelUpdates();
    EXPECT_EQ(Ids(copy), (QList<int>{1, 2}));
    copy.Append();
    copy.SetFieldValue(QStringLiteral("Id"), 3);
    copy.Post();
    // Ends the log but keeps what was logged: row 3 is now part of the data, and the cancel below
    // can no longer remove it.
    copy.StopChangeLog();
    EXPECT_FALSE(copy.DataSet().LogChanges());
    copy.CancelUpdates();
    EXPECT_EQ(Ids(copy), (QList<int>{1, 2, 3}));
    copy.EmptyTable();
    EXPECT_EQ(copy.RecordCount(), 0);
    // Emptying removes the rows and keeps the table open with its fields, unlike Close below.
    EXPECT_TRUE(copy.Active());
    copy.Close();
    // Both counts can be asked of a closed table; they give 0 and do not raise.
    EXPECT_EQ(copy.RecordCount(), 0);
    EXPECT_EQ(copy.RecNo(), 0);
}
