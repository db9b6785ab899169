// What the main window's actions decide, without a window: the user rights over ActionInfo, the
// generation of the rights rows, the NG review source, the outcome of a failed homing, the
// quick-load keys, the texts of the window and the machine's row of the central library.
#include "editor/MainActions.h"
#include "editor/MachineInfo.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsActionInfo.h"

#include <QAction>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace MainActions;

struct RightsRow
{
    const char *id, *parent, *name, *programmer, *oper;
};

void Fill(TdsActionInfo &table, std::initializer_list<RightsRow> rows)
{
    table.CreateTable();
    for (const RightsRow &r : rows) {
        table.Append();
        table.SetAction(QString::fromLatin1(r.id), QString::fromLatin1(r.parent), QString::fromLatin1(r.name),
                        QString::fromLatin1(r.name), QString::fromLatin1(r.name));
        table.SetRights(QString::fromLatin1(r.programmer), QString::fromLatin1(r.oper));
        table.Post();
    }
}

// Two small lists with their actions owned by one parent object.
struct Lists
{
    Lists()
    {
        auto make = [this](const char *name, int tag) {
            auto *action = new QAction(QString::fromLatin1(name), &owner);
            action->setObjectName(QString::fromLatin1(name));
            SetActionTag(action, tag);
            return action;
        };
        lists.push_back(
            {QStringLiteral("AlFile"),
             10,
             QStringLiteral("文件"),
             QStringLiteral("File"),
             {make("ActFileSave", 1002), make("ActFileSaveToLocal", 1016), make("ActFileClose", 1010)}});
        lists.push_back({QStringLiteral("AlTest"),
                         30,
                         QStringLiteral("测试"),
                         QStringLiteral("Test"),
                         {make("ActTest", 3001), make("ActTestStep", 3004)}});
        untagged = make("ActOtherMachineCheck", 0);
        lists[1].actions.push_back(untagged);
    }
    QAction *Find(const char *name) const { return owner.findChild<QAction *>(QString::fromLatin1(name)); }
    QObject owner;
    std::vector<ActionList> lists;
    QAction *untagged;
};

QString Field(TdsActionInfo &table, const char *name)
{
    return table.GetFieldValue(QString::fromLatin1(name)).toString();
}

} // namespace

// Each user type gets exactly the actions its column allows; the Administrator everything; an
// untagged action is never touched; the save rights follow the two save actions.
TEST(MainRights, ActionStatesPerUserType)
{
    const struct
    {
        const char *userType;
        bool save, localSave, close, test, step;
    } cases[] = {
        {"Administrator", true, true, true, true, true},
        {"Programmer", true, false, true, true, true},
        {"Operator", false, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userType);
        Lists lists;
        lists.untagged->setEnabled(false);
        TdsActionInfo table;
        Fill(table, {{"10", "0000", "AlFile", "Y", "Y"},
                     {"1002", "10", "ActFileSave", "Y", "N"},
                     {"1016", "10", "ActFileSaveToLocal", "N", "N"},
                     {"1010", "10", "ActFileClose", "Y", "Y"},
                     {"3001", "30", "ActTest", "Y", "Y"},
                     {"3004", "30", "ActTestStep", "Y", "N"}});
        ASSERT_TRUE(ApplyUserRights(lists.lists, {}, &table, QString::fromLatin1(c.userType)));
        EXPECT_EQ(lists.Find("ActFileSave")->isEnabled(), c.save);
        EXPECT_EQ(lists.Find("ActFileSaveToLocal")->isEnabled(), c.localSave);
        EXPECT_EQ(lists.Find("ActFileClose")->isEnabled(), c.close);
        EXPECT_EQ(lists.Find("ActTest")->isEnabled(), c.test);
        EXPECT_EQ(lists.Find("ActTestStep")->isEnabled(), c.step);
        EXPECT_FALSE(lists.untagged->isEnabled());
        EXPECT_EQ(gSaveEnabled.load(), c.save);
        EXPECT_EQ(gLocalSaveEnabled.load(), c.localSave);
        // The table's own filter is back as it was, so the rights editor sees every row.
        EXPECT_TRUE(table.GetFilter().isEmpty());
        EXPECT_EQ(table.RecordCount(), 6);
    }
}

// An action without a row, a type without a column and a missing table allow nothing but leave
// the Administrator free; an action with "N" stays disabled for that type only.
TEST(MainRights, MissingRowsAndUnknownTypes)
{
    TdsActionInfo table;
    Fill(table, {{"1002", "10", "ActFileSave", "N", "Y"}});
    const struct
    {
        TdsActionInfo *table;
        const char *userType, *action;
        bool allowed;
    } cases[] = {
        {&table, "Programmer", "ActFileSave", false}, {&table, "Operator", "ActFileSave", true},
        {&table, "Operator", "ActTest", false},       {&table, "Administrator", "ActTest", true},
        {&table, "SPC", "ActFileSave", false},        {&table, "Operator = 'Y' or 1", "ActFileSave", false},
        {nullptr, "Operator", "ActFileSave", false},  {nullptr, "Administrator", "ActFileSave", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.userType) + " " + c.action);
        EXPECT_EQ(MayRun(c.table, QString::fromLatin1(c.userType), QString::fromLatin1(c.action)), c.allowed);
    }
}

// Logging in again and leaving are never taken away: with an empty table, with rows that say "N"
// and with a table that cannot be read, for every user type; the other actions follow the rows.
TEST(MainRights, LogInAgainAndExitAlwaysAllowed)
{
    auto listsWithLogin = [](Lists &lists) {
        auto *login = new QAction(QStringLiteral("ActOtherChangeEditMode"), &lists.owner);
        login->setObjectName(QStringLiteral("ActOtherChangeEditMode"));
        SetActionTag(login, 6009);
        lists.lists.push_back(
            {QStringLiteral("AlOther"), 60, QStringLiteral("其他"), QStringLiteral("Other"), {login}});
    };
    const struct
    {
        const char *name;
        std::vector<RightsRow> rows; // empty: an empty table
        bool open;
    } tables[] = {
        {"empty table", {}, true},
        {"rows say N",
         {{"1010", "10", "ActFileClose", "N", "N"},
          {"6009", "60", "ActOtherChangeEditMode", "N", "N"},
          {"3001", "30", "ActTest", "N", "N"}},
         true},
        {"unreadable table", {}, false},
    };
    for (const auto &t : tables) {
        for (const char *type : {"Operator", "Programmer", "Administrator"}) {
            SCOPED_TRACE(std::string(t.name) + ", " + type);
            Lists lists;
            listsWithLogin(lists);
            for (const char *name : {"ActFileClose", "ActOtherChangeEditMode", "ActTest"})
                lists.Find(name)->setEnabled(false);
            TdsActionInfo table;
            if (t.open) {
                table.CreateTable();
                for (const RightsRow &r : t.rows) {
                    table.Append();
                    table.SetAction(QString::fromLatin1(r.id), QString::fromLatin1(r.parent),
                                    QString::fromLatin1(r.name), QString(), QString());
                    table.SetRights(QString::fromLatin1(r.programmer), QString::fromLatin1(r.oper));
                    table.Post();
                }
            }
            ApplyUserRights(lists.lists, {}, &table, QString::fromLatin1(type));
            const bool administrator = QLatin1String(type) == QLatin1String("Administrator");
            EXPECT_TRUE(lists.Find("ActFileClose")->isEnabled());
            EXPECT_TRUE(lists.Find("ActOtherChangeEditMode")->isEnabled());
            EXPECT_EQ(lists.Find("ActTest")->isEnabled(), administrator);
            for (const char *name : {"ActFileClose", "ActOtherChangeEditMode"})
                EXPECT_TRUE(
                    MayRun(t.open ? &table : nullptr, QString::fromLatin1(type), QString::fromLatin1(name)));
        }
    }
}

// Only an open table without a single row counts as empty, whatever filter was left on it.
TEST(MainRights, EmptyRightsTable)
{
    TdsActionInfo closed;
    EXPECT_FALSE(RightsTableEmpty(&closed));
    EXPECT_FALSE(RightsTableEmpty(nullptr));
    TdsActionInfo table;
    table.CreateTable();
    EXPECT_TRUE(RightsTableEmpty(&table));
    Fill(table, {{"1002", "10", "ActFileSave", "Y", "N"}});
    ASSERT_TRUE(table.SetFilter(QStringLiteral("Operator = 'Y'")));
    EXPECT_FALSE(RightsTableEmpty(&table));
    EXPECT_EQ(table.GetFilter(), QStringLiteral("Operator = 'Y'"));
}

// After an administrator, a table that cannot be read, or a type without a column, leaves every
// restricted action disabled and saving off; the always-allowed actions stay on.
TEST(MainRights, UnreadableTableFailsClosed)
{
    TdsActionInfo closed;
    TdsActionInfo open;
    open.CreateTable();
    const struct
    {
        TdsActionInfo *table;
        const char *type;
    } cases[] = {{&closed, "Operator"}, {nullptr, "Operator"}, {&open, "Guest"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Lists lists;
        ASSERT_TRUE(ApplyUserRights(lists.lists, {}, nullptr, QStringLiteral("Administrator")));
        ASSERT_TRUE(gSaveEnabled && gLocalSaveEnabled);
        EXPECT_FALSE(ApplyUserRights(lists.lists, {}, c.table, QString::fromLatin1(c.type)));
        EXPECT_FALSE(lists.Find("ActTest")->isEnabled());
        EXPECT_FALSE(lists.Find("ActFileSave")->isEnabled());
        EXPECT_TRUE(lists.Find("ActFileClose")->isEnabled());
        EXPECT_FALSE(gSaveEnabled);
        EXPECT_FALSE(gLocalSaveEnabled);
    }
}

// A new action gets Programmer Y / Operator N, a new list row Y / Y; an action that left its list
// loses its row while rows of other lists stay; regenerating in English changes only the English
// caption of an existing row.
TEST(MainRights, GenerateRightItems)
{
    Lists lists;
    TdsActionInfo table;
    Fill(table, {{"1099", "10", "ActFileGone", "Y", "Y"}, {"3001", "30", "ActTest", "N", "Y"}});
    table.Locate(QStringLiteral("Id"), QStringLiteral("3001"));
    table.Edit();
    table.SetAction(QStringLiteral("3001"), QStringLiteral("30"), QStringLiteral("ActTest"),
                    QStringLiteral("测试"), QStringLiteral("Old"));
    table.Post();
    // The list row exists only once it was generated; the stray row of AlFile goes with it then.
    GenerateRightItems(table, lists.lists[0], true);
    GenerateRightItems(table, lists.lists[0], true);
    EXPECT_FALSE(table.Locate(QStringLiteral("Id"), QStringLiteral("1099")));
    ASSERT_TRUE(table.Locate(QStringLiteral("Id"), QStringLiteral("10")));
    EXPECT_EQ(Field(table, "ParentId"), QStringLiteral("0000"));
    EXPECT_EQ(Field(table, "Programmer"), QStringLiteral("Y"));
    EXPECT_EQ(Field(table, "Operator"), QStringLiteral("Y"));
    ASSERT_TRUE(table.Locate(QStringLiteral("Id"), QStringLiteral("1002")));
    EXPECT_EQ(Field(table, "Programmer"), QStringLiteral("Y"));
    EXPECT_EQ(Field(table, "Operator"), QStringLiteral("N"));
    EXPECT_EQ(Field(table, "ParentId"), QStringLiteral("10"));

    lists.Find("ActTest")->setText(QStringLiteral("Test"));
    GenerateRightItems(table, lists.lists[1], false);
    ASSERT_TRUE(table.Locate(QStringLiteral("Id"), QStringLiteral("3001")));
    EXPECT_EQ(Field(table, "ActionCaption"), QStringLiteral("测试"));
    EXPECT_EQ(Field(table, "ActionCaptionEng"), QStringLiteral("Test"));
    EXPECT_EQ(Field(table, "Programmer"), QStringLiteral("N"));            // rights of an existing row stay
    EXPECT_FALSE(table.Locate(QStringLiteral("Id"), QStringLiteral("0"))); // untagged action
    // Every row once: 3 list rows and actions of AlFile, the list row and two actions of AlTest.
    EXPECT_EQ(table.RecordCount(), 7);
}

// A rights filter left on the table does not make the generation append copies of hidden rows.
TEST(MainRights, GenerationIgnoresAFilterLeftOn)
{
    Lists lists;
    TdsActionInfo table;
    Fill(table, {{"10", "0000", "AlFile", "Y", "Y"}, {"1002", "10", "ActFileSave", "Y", "N"}});
    ASSERT_TRUE(table.SetFilter(QStringLiteral("Operator = 'Y'")));
    GenerateRightItems(table, lists.lists[0], true);
    table.SetFilter(QString());
    int saveRows = 0;
    for (table.First(); !table.Eof(); table.Next())
        saveRows += Field(table, "ActionName") == QLatin1String("ActFileSave") ? 1 : 0;
    EXPECT_EQ(saveRows, 1);
}

// Choosing a source switches to it; choosing the active source again switches review off.
TEST(MainActions, NgReviewSource)
{
    const struct
    {
        int mode;
        bool local, spc; // states after the toggle
        int newMode;
        bool localAfter, spcAfter;
    } cases[] = {
        {0, true, false, 2, true, false},   {0, false, true, 1, false, true},
        {2, true, true, 1, false, true},    {1, true, true, 2, true, false},
        {2, false, false, 0, false, false}, {1, false, false, 0, false, false},
        {2, true, false, 0, false, false}, // the active source chosen again (still checked)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.local * 10 + c.spc);
        bool local = c.local;
        bool spc = c.spc;
        EXPECT_EQ(NgReviewModeAfterCheck(c.mode, local, spc), c.newMode);
        EXPECT_EQ(local, c.localAfter);
        EXPECT_EQ(spc, c.spcAfter);
    }
}

// After a failed homing the program goes on when the second homing succeeds, an Administrator
// goes on without the stage while a safety input is active, and everything else ends the program.
TEST(MainActions, AfterFailedHoming)
{
    const struct
    {
        bool retry, administrator, safety;
        HomingOutcome outcome;
    } cases[] = {
        {true, false, false, HomingOutcome::Continue},
        {true, true, true, HomingOutcome::Continue},
        {false, true, true, HomingOutcome::ContinueWithoutStage},
        {false, true, false, HomingOutcome::Close},
        {false, false, true, HomingOutcome::Close},
        {false, false, false, HomingOutcome::Close},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retry * 100 + c.administrator * 10 + c.safety);
        EXPECT_EQ(AfterFailedHoming(c.retry, c.administrator, c.safety), c.outcome);
    }
    const QStringList stage = StageActionNames();
    for (const char *name :
         {"ActTest", "ActTestStep", "ActEditMarkCheck", "ActCtrBackOrigin", "ActCtrBackPcbLoadPoint"})
        EXPECT_TRUE(stage.contains(QString::fromLatin1(name))) << name;
}

// F2, F3 and F5 to F9 name programs; F4 and anything else none.
TEST(MainActions, QuickLoadKeys)
{
    const struct
    {
        const char *key;
        bool quick;
    } cases[] = {{"F2", true}, {"F3", true},   {"F4", false}, {"F5", true},
                 {"F9", true}, {"F10", false}, {"f2", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsQuickLoadKey(QString::fromLatin1(c.key)), c.quick) << c.key;
}

// Every text of the window has all four languages, and an unknown id gives nothing.
TEST(MainActions, TextsInFourLanguages)
{
    for (const QString &id : TextIds()) {
        for (int language = 1; language <= 4; ++language)
            EXPECT_FALSE(Text(id, language).isEmpty()) << id.toStdString() << " " << language;
    }
    EXPECT_EQ(Text(QStringLiteral("ActTest"), 2), QStringLiteral("Test"));
    EXPECT_EQ(Text(QStringLiteral("ActTest"), 1), QStringLiteral("测试"));
    EXPECT_TRUE(Text(QStringLiteral("NoSuchText"), 2).isEmpty());
}

// The values of the machine's row: version, resolution, type, calibration and last adjustment.
TEST(MachineInfoReport, CollectedValues)
{
    EXPECT_EQ(MachineInfo::VersionText(), QStringLiteral("3.0SP1 20120612"));
    const char *const powers[] = {"20um", "15um", "10um", "25um", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MachineInfo::ResolvingPowerText(i), QString::fromLatin1(powers[i]));
    EXPECT_TRUE(MachineInfo::ResolvingPowerText(-1).isEmpty());

    const TDateTime now = EncodeDate(2026, 12, 31);
    const struct
    {
        TDateTime lastAdjust;
        const char *text;
    } dates[] = {{EncodeDate(1999, 12, 31), ""},
                 {EncodeDate(2008, 12, 31), ""},
                 {EncodeDate(2009, 1, 1), "2009-01-01"},
                 {EncodeDate(2026, 12, 31), "2026-12-31"},
                 {EncodeDate(2027, 1, 1), ""}};
    for (const auto &d : dates)
        EXPECT_EQ(MachineInfo::LastAdjustText(d.lastAdjust, now), QString::fromLatin1(d.text)) << d.text;

    MachineInfoInputs inputs;
    inputs.machineNo = QStringLiteral("M7");
    inputs.calibratedPixelsPerMm = 50;
    inputs.nominalPixelsPerMm = 50;
    inputs.now = now;
    EXPECT_EQ(MachineInfo::Collect(inputs).Calibrationed, QStringLiteral("N"));
    inputs.calibratedPixelsPerMm = 50.2;
    EXPECT_EQ(MachineInfo::Collect(inputs).Calibrationed, QStringLiteral("Y"));
    inputs.calibratedPixelsPerMm = 50;
    inputs.offlineStation = true;
    const MachineInfoRow row = MachineInfo::Collect(inputs);
    EXPECT_EQ(row.Calibrationed, QStringLiteral("Y"));
    EXPECT_EQ(row.MachineType, QStringLiteral("OffLine"));
}

// The machine's row is appended once and updated afterwards; a machine number with a quote is a
// value, not SQL.
TEST(MachineInfoReport, WritesOneRowPerMachine)
{
    const QString name = QStringLiteral("machineinfo_test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery create(db);
        ASSERT_TRUE(create.exec(QStringLiteral(
            "CREATE TABLE HQMMachineInfo (MachineNo TEXT, MachineIP TEXT, Ver TEXT, ResolvingPower TEXT, "
            "AoiName TEXT, MachineType TEXT, Calibrationed TEXT, Lastadjust TEXT)")));
        for (const char *machineNo : {"M1", "M1", "O'Brien; DROP TABLE HQMMachineInfo"}) {
            MachineInfoInputs inputs;
            inputs.machineNo = QString::fromLatin1(machineNo);
            inputs.computerName = QStringLiteral("AOI-") + QString::fromLatin1(machineNo).left(2);
            QString error;
            EXPECT_TRUE(MachineInfo::Write(db, MachineInfo::Collect(inputs), &error)) << error.toStdString();
        }
        QSqlQuery count(db);
        ASSERT_TRUE(count.exec(
            QStringLiteral("SELECT MachineNo, AoiName, Ver FROM HQMMachineInfo ORDER BY MachineNo")));
        QStringList rows;
        while (count.next())
            rows << count.value(0).toString() + QLatin1Char('|') + count.value(1).toString() +
                        QLatin1Char('|') + count.value(2).toString();
        EXPECT_EQ(rows,
                  QStringList({QStringLiteral("M1|AOI-M1|3.0SP1 20120612"),
                               QStringLiteral("O'Brien; DROP TABLE HQMMachineInfo|AOI-O'|3.0SP1 20120612")}));
        // A database without the table refuses with a reason.
        QSqlQuery drop(db);
        ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE HQMMachineInfo")));
        QString error;
        EXPECT_FALSE(MachineInfo::Write(db, MachineInfo::Collect(MachineInfoInputs()), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    QSqlDatabase::removeDatabase(name);
}
