// The start-up load, the configuration file with its backup and defaults, the program list rebuild
// and the empty program file, all on real files in a program folder of the test's own.
#include "foundation/StartupData.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsLearn.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsProgType.h"
#include "foundation/store/dsSysConfigure.h"
#include "foundation/store/dsUserInfo.h"
#include "machine/devices/MachineState.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/storage/CompoundFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kS1586 =
    QStringLiteral("The configuration file not found, the system has created a new one. please "
                   "enter as Administrator and set the parameters, calibrate the camera and set "
                   "the priority again.");
const QString kS2477 = QStringLiteral("Error in file SysConfigure.dat, please reopen the software.");
const QString kS3012 = QStringLiteral("Failed to save");

// A manual clock that records each wait and can run something during it.
class WaitRecordingClock : public ManualClock
{
public:
    void SleepMs(int ms) override
    {
        waits.push_back(ms);
        ManualClock::SleepMs(ms);
        if (onWait)
            onWait(static_cast<int>(waits.size()));
    }
    std::vector<int> waits;
    std::function<void(int count)> onWait;
};

class StartupDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        gAppPath = m_dir.path();
        FreeTableObjects();
        TheMessageTable().SetActiveLanguage(2);
    }
    void TearDown() override
    {
        FreeTableObjects();
        gAppPath = m_savedAppPath;
        gLanguage.store(0);
        TheMessageTable().SetActiveLanguage(1);
    }

    QString File(const QString &name) const { return m_dir.file(name); }

    // Loads the start-up data in the English texts; the S1586 dialog of a first start is answered.
    bool Load()
    {
        TheMessageTable().SetActiveLanguage(2);
        m_dialogs.Answer(true);
        return LoadStartupData();
    }

    std::vector<ScriptedDialogs::Call> CallsOf(ScriptedDialogs::What what) const
    {
        std::vector<ScriptedDialogs::Call> found;
        for (const ScriptedDialogs::Call &call : m_dialogs.Calls())
            if (call.what == what)
                found.push_back(call);
        return found;
    }

    QStringList FolderEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempFolder m_dir;
    WaitRecordingClock m_clock;
    ScopedClock m_scopedClock{m_clock};
    ScriptedDialogs m_dialogs;

private:
    QString m_savedAppPath;
};

// One stream of a container file as a dataset; false when the stream is missing or unreadable.
bool ReadStream(const QString &fileName, const QString &stream, TClientDataSet &data)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    try {
        TMulFile file(fileName, false);
        return file.LoadDataSet(stream, data);
    } catch (const StorageError &) {
        return false;
    }
}

// Rewrites one stream of a container file in place.
void WriteStream(const QString &fileName, const QString &stream, const TClientDataSet &data)
{
    TMulFile file(fileName, false);
    ASSERT_TRUE(file.SaveDataSet(stream, data));
}

Bitmap24 FilledPicture(int width, int height, int blue, int green, int red)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar(blue, green, red));
    return picture;
}

// A program file with a header row and one side with a side picture of scale 0.5.
void WriteProgramFile(const QString &fileName, const QString &name, const QString &type, const QString &memo,
                      const Bitmap24 &sidePicture)
{
    ASSERT_TRUE(CreateProgramFile(fileName));
    TMulFile file(fileName, false);
    TdsProgMain progM;
    progM.SetTableName(QStringLiteral("ProgM"));
    progM.SetContainer(&file);
    progM.LoadFromContainer();
    ASSERT_TRUE(progM.Edit());
    progM.SetTypeAndName(type, name);
    progM.SetMemo(memo);
    ASSERT_TRUE(progM.Post());
    progM.SaveToContainer();
    TdsProgSide side;
    side.SetTableName(QStringLiteral("ProgSide"));
    side.SetContainer(&file);
    side.LoadFromContainer();
    side.Append();
    side.SetSideName(QStringLiteral("A"));
    side.SetSlt(sidePicture);
    side.SetSltbl(0.5);
    ASSERT_TRUE(side.Post());
    side.SaveToContainer();
}

QVariant FieldOf(const TClientDataSet &data, const char *name)
{
    return data.FieldByName(QString::fromLatin1(name))->Value();
}

} // namespace

// A first start in an empty folder: S1586 as an error dialog, then a SysConfigure.dat whose six streams
// hold the default rows; the language follows LanguageID of SPCIni.ini, 2 without that file.
TEST_F(StartupDataTest, FirstStartWritesDefaultConfiguration)
{
    const struct
    {
        const char *name;
        const char *iniName; // nullptr: no settings file
        const char *iniText;
        int language;
    } cases[] = {
        {"no settings file", nullptr, "", 2},
        {"LanguageID given", "SPCIni.ini", "[Language]\nLanguageID=3\n", 3},
        {"other spelling of the file", "spcini.INI", "[language]\nlanguageid=4\n", 4},
        {"file without the key", "SPCIni.Ini", "[Set]\nRightInto=1\n", 2},
        {"no such language", "SPCIni.Ini", "[Language]\nLanguageID=7\n", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        gAppPath = dir.path();
        if (c.iniName)
            dir.write(QString::fromLatin1(c.iniName), QByteArray(c.iniText));
        ScriptedDialogs dialogs;
        dialogs.Answer(true);
        TheMessageTable().SetActiveLanguage(2);
        ASSERT_TRUE(LoadStartupData());

        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::Dialog);
        EXPECT_EQ(dialogs.Calls()[0].kind, kDialogError);
        // Before the configuration exists the message speaks the settings file's language.
        EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S1586"), c.language));
        if (c.language == 2) {
            EXPECT_EQ(dialogs.Calls()[0].text, kS1586);
        }

        const QString file = dir.file(QStringLiteral("SysConfigure.dat"));
        TClientDataSet sys, compType, machine, progType, actionInfo, userInfo;
        ASSERT_TRUE(ReadStream(file, QStringLiteral("SysConfigure"), sys));
        ASSERT_TRUE(ReadStream(file, QStringLiteral("CompType"), compType));
        ASSERT_TRUE(ReadStream(file, QStringLiteral("Machine"), machine));
        ASSERT_TRUE(ReadStream(file, QStringLiteral("ProgType"), progType));
        ASSERT_TRUE(ReadStream(file, QStringLiteral("ActionInfo"), actionInfo));
        ASSERT_TRUE(ReadStream(file, QStringLiteral("UserInfo"), userInfo));
        EXPECT_TRUE(sys.FieldDefs() == TheDM().CDSSysConfigure.FieldDefs());
        EXPECT_TRUE(machine.FieldDefs() == TheDM().CDSMachine.FieldDefs());
        EXPECT_TRUE(compType.FieldDefs() == TheDM().CDSCompType.FieldDefs());
        EXPECT_TRUE(progType.FieldDefs() == TheDM().CDSProgType.FieldDefs());
        EXPECT_TRUE(actionInfo.FieldDefs() == TheDM().CDSActionInfo.FieldDefs());
        EXPECT_TRUE(userInfo.FieldDefs() == TheDM().CDSUserInfo.FieldDefs());

        // SysConfigure: zero lights, the display colours as Windows colour values, the soft origin.
        ASSERT_EQ(sys.RecordCount(), 1);
        sys.First();
        const struct
        {
            const char *field;
            QVariant value;
        } sysFields[] = {
            {"ResolvingPower", 0},
            {"LightGroup", 0},
            {"LightOpenLayers", 0},
            {"ColorLayer1", 0},
            {"ColorLayer2", 0},
            {"ColorLayer3", 0},
            {"ColorLayer4", 0},
            {"LdLayer1", 0},
            {"LdLayer2", 0},
            {"LdLayer3", 0},
            {"LdLayer4", 0},
            {"NoJtColor", 13423431},
            {"NoBZColor", 0xFF00FF},
            {"NgColor", 0x800000},
            {"OKColor", 0x00FF00},
            {"fqColor", static_cast<int>(0x8000000Du)},
            {"CrossColor", 0x008000},
            {"JtljColor", 0x0000FF},
            {"BatchColor", 0xC0C0C0},
            {"SoftX0", -28.0},
            {"SoftY0", -460.0},
            {"ApplicationMode", QVariant()},
            {"ProductLine", QVariant()},
            {"OrgmmPosTrackWidth", QVariant()},
            {"ShowErrorColor", QVariant()},
            {"ConveyorOrg", QVariant()},
        };
        for (const auto &f : sysFields) {
            SCOPED_TRACE(f.field);
            const QVariant stored = FieldOf(sys, f.field);
            if (f.value.isNull())
                EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
            else
                EXPECT_EQ(stored.toDouble(), f.value.toDouble());
        }

        EXPECT_EQ(compType.RecordCount(), 15);

        // Machine: language, motion, limits, identity, the uncalibrated coefficients and the dates.
        ASSERT_EQ(machine.RecordCount(), 1);
        machine.First();
        const struct
        {
            const char *field;
            QVariant value;
        } machineFields[] = {
            {"Language", c.language},
            {"MotionLowSpeedMm", 60},
            {"MotionHiSpeedMm", 400},
            {"MotionTime1", 50},
            {"MotionTime2", 10},
            {"TestWaitingTime", 20},
            {"MotionXMin0", -9999.0},
            {"MotionXMax0", 9999.0},
            {"MotionYMin0", -9999.0},
            {"MotionYMax0", 9999.0},
            {"MachineId", 1},
            {"Tmp1", QStringLiteral("N")},
            {"PcbX0", 30.0},
            {"PcbY0", 0.0},
            {"P2mx0", 0.0},
            {"P2mx1", 0.0},
            {"P2mx2", 0.0},
            {"P2mx3", 0.0},
            {"P2mx4", 0.0},
            {"P2my0", 0.0},
            {"P2my1", 0.0},
            {"P2my2", 0.0},
            {"P2my3", 0.0},
            {"P2my4", 0.0},
            {"M2px0", 0.0},
            {"M2px1", 0.0},
            {"M2px2", 0.0},
            {"M2px3", 50.0},
            {"M2px4", 0.0},
            {"M2py0", 0.0},
            {"M2py1", 0.0},
            {"M2py2", 0.0},
            {"M2py3", 0.0},
            {"M2py4", -50.0},
            {"mmvsp1", EncodeDate(2000, 1, 1)},
            {"mmvsp2", EncodeDate(2000, 1, 1)},
            {"VideoWidth", QVariant()},
            {"SaveDays", QVariant()},
            {"ProgramerPassword", QVariant()},
            {"mmvsp4x", QVariant()},
            {"Tmp3", QVariant()},
        };
        for (const auto &f : machineFields) {
            SCOPED_TRACE(f.field);
            const QVariant stored = FieldOf(machine, f.field);
            if (f.value.isNull())
                EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
            else if (f.value.typeId() == QMetaType::QString)
                EXPECT_EQ(stored.toString(), f.value.toString());
            else
                EXPECT_EQ(stored.toDouble(), f.value.toDouble());
        }
        EXPECT_EQ(FieldOf(machine, "MachineNo").toString(), QString());
        EXPECT_EQ(DateText(FieldOf(machine, "mmvsp1").toDouble()), QStringLiteral("2000-01-01"));

        EXPECT_EQ(progType.RecordCount(), 0);
        EXPECT_EQ(actionInfo.RecordCount(), 0);
        EXPECT_EQ(userInfo.RecordCount(), 0);

        // The globals hold what was read; the language is that of the Machine row.
        ASSERT_NE(gdsMachine, nullptr);
        EXPECT_EQ(gdsMachine->RecordCount(), 1);
        EXPECT_EQ(gdsCompType->RecordCount(), 15);
        EXPECT_EQ(gdsSysConfigure->RecordCount(), 1);
        EXPECT_EQ(gLanguage.load(), c.language);
        EXPECT_EQ(TheMessageTable().ActiveLanguage(), c.language);
        EXPECT_EQ(gSysConfigureFile, nullptr);
        FreeTableObjects();
    }
}

// Every global table object and data source exists after the load and is gone after FreeTableObjects;
// the in-memory tables start empty in their layouts, the quick-load list too, NgYJ ordered by YJID.
TEST_F(StartupDataTest, GlobalObjectsLiveFromLoadToFree)
{
    ASSERT_TRUE(Load());
    const std::vector<const void *> objects = {
        gdsMachine,  gdsCompType,      gdsSysConfigure, gdsProgType,    gdsActionInfo, gdsUserInfo,
        gdsProgList, gdsFileLoad,      gdsNcCompM,      gdsNcCompD,     gdsJt,         gdsLearn,
        gdsNgYJ,     gDsrcProgSide,    gDsrcStandardM,  gDsrcStandardD, gDsrcNcCompM,  gDsrcNcCompD,
        gDsrcJtData, gDsrcWorkNcCompM, gDsrcYJNG,       gDsrcFrameNG};
    for (const void *object : objects)
        EXPECT_NE(object, nullptr);
    EXPECT_TRUE(gdsJt->Active());
    EXPECT_EQ(gdsJt->RecordCount(), 0);
    EXPECT_TRUE(gdsLearn->Active());
    EXPECT_TRUE(gdsNgYJ->Active());
    EXPECT_EQ(gdsNgYJ->DataSet().IndexFieldNames(), QStringLiteral("YJID"));
    EXPECT_TRUE(gdsFileLoad->Active());
    EXPECT_TRUE(gdsFileLoad->DataSet().FieldDefs() == TheDM().CDSFileLoad.FieldDefs());
    EXPECT_FALSE(gdsMachine->ChangeTracking());
    EXPECT_FALSE(gdsProgList->ChangeTracking());
    EXPECT_EQ(gComputerName, NetHelpers::GetComputerName());
    EXPECT_EQ(TheDM().SCHost, gComputerName);
    // Without a Data folder the new list is empty, and saved.
    EXPECT_TRUE(QFileInfo::exists(File(QStringLiteral("MyProgList.cds"))));
    EXPECT_EQ(gdsProgList->RecordCount(), 0);

    FreeTableObjects();
    const std::vector<const void *> after = {
        gdsMachine,  gdsCompType,      gdsSysConfigure, gdsProgType,    gdsActionInfo, gdsUserInfo,
        gdsProgList, gdsFileLoad,      gdsNcCompM,      gdsNcCompD,     gdsJt,         gdsLearn,
        gdsNgYJ,     gDsrcProgSide,    gDsrcStandardM,  gDsrcStandardD, gDsrcNcCompM,  gDsrcNcCompD,
        gDsrcJtData, gDsrcWorkNcCompM, gDsrcYJNG,       gDsrcFrameNG};
    for (const void *object : after)
        EXPECT_EQ(object, nullptr);
}

// A SysConfigure.dat that is damaged or held by another opener is tried three times, 500 ms apart with
// the message loop run after each; then S2477, the file is kept aside under a name that says so, the
// backup (when there is one) becomes the configuration file, and the load reports failure.
TEST_F(StartupDataTest, UnreadableConfigurationTriedThriceThenBackupRestored)
{
    const struct
    {
        const char *name;
        bool locked; // else damaged
        bool backup;
    } cases[] = {
        {"damaged, with backup", false, true},
        {"damaged, no backup", false, false},
        {"locked, with backup", true, true},
        {"locked, no backup", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        gAppPath = dir.path();
        const QString file = dir.file(QStringLiteral("SysConfigure.dat"));
        const QString backup = dir.file(QStringLiteral("ConfigureBak.tmp"));
        CreateDefaultSysConfigure();
        const QByteArray good = ReadAll(file);
        ASSERT_FALSE(good.isEmpty());
        if (c.backup)
            dir.write(QStringLiteral("ConfigureBak.tmp"), good);
        if (!c.locked) {
            QByteArray damaged = good;
            damaged.replace(0, 8, "DAMAGED!");
            dir.write(QStringLiteral("SysConfigure.dat"), damaged);
        }
        const QByteArray before = ReadAll(file);
        std::unique_ptr<CompoundFile> holder;
        if (c.locked) {
            holder = CompoundFile::Open(file);
            ASSERT_TRUE(holder);
        }

        WaitRecordingClock clock;
        ScopedClock scoped(clock);
        ScriptedDialogs dialogs;
        dialogs.Answer(true);
        TheMessageTable().SetActiveLanguage(2);
        EXPECT_FALSE(LoadStartupData());
        holder.reset();

        EXPECT_EQ(clock.waits, (std::vector<int>{500, 500, 500}));
        EXPECT_EQ(clock.NowMs(), 1500);
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].text, kS2477);
        EXPECT_EQ(dialogs.Calls()[0].kind, kDialogError);
        EXPECT_EQ(gdsMachine, nullptr);

        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("SysConfigure.dat.unreadable-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(ReadAll(dir.file(aside[0])), before);
        if (c.backup) {
            EXPECT_EQ(ReadAll(file), good);
            EXPECT_FALSE(QFileInfo::exists(backup));
        } else {
            EXPECT_FALSE(QFileInfo::exists(file));
        }
        FreeTableObjects();
    }
}

// The messages of the start-up load (a missing and a damaged configuration file) come in the
// language of the settings file in each of the four languages, English without one, whatever
// language the message table had before; the machine's own language takes over once it is read.
TEST_F(StartupDataTest, StartupMessagesInTheSettingsFileLanguage)
{
    for (int language = 0; language <= 4; ++language) {
        SCOPED_TRACE(language);
        const int expected = language == 0 ? 2 : language;
        for (const bool damaged : {false, true}) {
            SCOPED_TRACE(damaged ? "damaged" : "missing");
            TempFolder dir;
            gAppPath = dir.path();
            if (language > 0)
                dir.write(QStringLiteral("SPCIni.Ini"),
                          QStringLiteral("[Language]\r\nLanguageID=%1\r\n").arg(language).toUtf8());
            if (damaged)
                dir.write(QStringLiteral("SysConfigure.dat"), QByteArray(4096, 'x'));
            // The message dialog made at start-up leaves the table on the first language.
            TheMessageTable().SetActiveLanguage(1);
            gLanguage = 0;
            WaitRecordingClock clock;
            ScopedClock scoped(clock);
            ScriptedDialogs dialogs;
            dialogs.Answer(true);
            EXPECT_EQ(LoadStartupData(), !damaged);
            const QString id = damaged ? QStringLiteral("S2477") : QStringLiteral("S1586");
            ASSERT_EQ(dialogs.Calls().size(), 1u);
            EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(id, expected));
            EXPECT_FALSE(dialogs.Calls()[0].text.isEmpty());
            if (expected != 1) {
                EXPECT_NE(dialogs.Calls()[0].text, TheMessageTable().Text(id, 1));
            }
            if (!damaged) {
                // The new configuration file has the same language, and it is the interface's now.
                EXPECT_EQ(gLanguage.load(), expected);
                EXPECT_EQ(TheMessageTable().ActiveLanguage(), expected);
            }
            FreeTableObjects();
        }
    }
    gLanguage = 2;
    TheMessageTable().SetActiveLanguage(2);
}

// A lock that goes away between the tries costs one wait and nothing else.
TEST_F(StartupDataTest, PassingLockReadOnNextTry)
{
    CreateDefaultSysConfigure();
    const QString file = File(QStringLiteral("SysConfigure.dat"));
    const QByteArray before = ReadAll(file);
    std::unique_ptr<CompoundFile> holder = CompoundFile::Open(file);
    ASSERT_TRUE(holder);
    m_clock.onWait = [&](int) { holder.reset(); };

    EXPECT_TRUE(Load());
    EXPECT_EQ(m_clock.waits, (std::vector<int>{500}));
    EXPECT_TRUE(m_dialogs.Calls().empty());
    EXPECT_EQ(ReadAll(file), before);
    ASSERT_NE(gdsMachine, nullptr);
    EXPECT_EQ(gdsMachine->RecordCount(), 1);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*unreadable*")}, QDir::Files).isEmpty());
}

// A save writes the six tables and makes the backup equal the new file; a save that fails on the third
// table leaves SysConfigure.dat and its backup as they were, no temporary file behind, and shows S3012.
TEST_F(StartupDataTest, SaveKeepsBackupAndRestoresPreviousFileOnFailure)
{
    ASSERT_TRUE(Load());
    const QString file = File(QStringLiteral("SysConfigure.dat"));
    const QString backup = File(QStringLiteral("ConfigureBak.tmp"));

    ASSERT_TRUE(gdsMachine->Edit());
    gdsMachine->SetMachineInfo(7, QStringLiteral("AOI-7"), QStringLiteral("N"), 30.0, 0.0);
    ASSERT_TRUE(gdsMachine->Post());
    SaveSysConfigure();
    const QByteArray saved = ReadAll(file);
    EXPECT_EQ(ReadAll(backup), saved);
    TClientDataSet machine;
    ASSERT_TRUE(ReadStream(file, QStringLiteral("Machine"), machine));
    machine.First();
    EXPECT_EQ(FieldOf(machine, "MachineNo").toString(), QStringLiteral("AOI-7"));
    EXPECT_TRUE(CallsOf(ScriptedDialogs::What::TimedMessage).empty());

    ASSERT_TRUE(gdsMachine->Edit());
    gdsMachine->SetMachineInfo(8, QStringLiteral("AOI-8"), QStringLiteral("N"), 30.0, 0.0);
    ASSERT_TRUE(gdsMachine->Post());
    gdsSysConfigure->Close(); // the third table cannot be written
    TheMessageTable().SetActiveLanguage(2);
    SaveSysConfigure();

    EXPECT_EQ(ReadAll(file), saved);
    EXPECT_EQ(ReadAll(backup), saved);
    const auto messages = CallsOf(ScriptedDialogs::What::TimedMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kS3012);
    for (const QString &entry : FolderEntries())
        EXPECT_FALSE(entry.endsWith(QStringLiteral(".tmp")) && entry != QStringLiteral("ConfigureBak.tmp"))
            << entry.toStdString();
    EXPECT_EQ(gSysConfigureFile, nullptr);
    EXPECT_EQ(gdsMachine->Container(), nullptr);
}

// A Machine table without rows gets one with Language 1, and the file is saved with it.
TEST_F(StartupDataTest, EmptyMachineTableGetsLanguageRow)
{
    CreateDefaultSysConfigure();
    const QString file = File(QStringLiteral("SysConfigure.dat"));
    {
        TClientDataSet machine;
        ASSERT_TRUE(ReadStream(file, QStringLiteral("Machine"), machine));
        machine.EmptyDataSet();
        WriteStream(file, QStringLiteral("Machine"), machine);
    }
    ASSERT_TRUE(Load());
    EXPECT_EQ(gdsMachine->RecordCount(), 1);
    EXPECT_EQ(gLanguage.load(), 1);
    TClientDataSet machine;
    ASSERT_TRUE(ReadStream(file, QStringLiteral("Machine"), machine));
    ASSERT_EQ(machine.RecordCount(), 1);
    machine.First();
    EXPECT_EQ(FieldOf(machine, "Language").toInt(), 1);
    EXPECT_EQ(ReadAll(File(QStringLiteral("ConfigureBak.tmp"))), ReadAll(file));
}

// A configuration file that lacks streams loads; the missing tables start empty in their layouts.
TEST_F(StartupDataTest, MissingStreamsStartEmpty)
{
    CreateDefaultSysConfigure();
    TClientDataSet machine, compType;
    const QString file = File(QStringLiteral("SysConfigure.dat"));
    ASSERT_TRUE(ReadStream(file, QStringLiteral("Machine"), machine));
    ASSERT_TRUE(ReadStream(file, QStringLiteral("CompType"), compType));
    QFile::remove(file);
    {
        TMulFile partial(file, true);
        ASSERT_TRUE(partial.SaveDataSet(QStringLiteral("Machine"), machine));
        ASSERT_TRUE(partial.SaveDataSet(QStringLiteral("CompType"), compType));
    }
    ASSERT_TRUE(Load());
    EXPECT_TRUE(m_dialogs.Calls().empty());
    EXPECT_EQ(gdsMachine->RecordCount(), 1);
    EXPECT_EQ(gdsCompType->RecordCount(), 15);
    EXPECT_TRUE(gdsSysConfigure->Active());
    EXPECT_EQ(gdsSysConfigure->RecordCount(), 0);
    EXPECT_TRUE(gdsSysConfigure->DataSet().FieldDefs() == TheDM().CDSSysConfigure.FieldDefs());
    EXPECT_TRUE(gdsUserInfo->Active());
    EXPECT_TRUE(gdsProgType->Active());
    EXPECT_TRUE(gdsActionInfo->Active());
}

// The switches of section "Set": start values without the settings file (BarCodeImgHeight 0), each key's
// default in a file without it (BarCodeImgHeight 960), the values of the file otherwise, whatever the
// letter case of the file, section and keys.
TEST_F(StartupDataTest, SetSwitches)
{
    const struct
    {
        const char *name;
        const char *iniName; // nullptr: no file
        const char *iniText;
        int barCodeImgHeight;
        bool rightInto;
    } cases[] = {
        {"no settings file", nullptr, "", 0, false},
        {"file without the keys", "Spcini.Ini", "[Language]\nLanguageID=2\n", 960, false},
        {"file with the keys", "SPCIni.Ini", "[Set]\nBarCodeImgHeight=1200\nRightInto=1\n", 1200, true},
        {"other letter case", "spcini.ini", "[set]\nbarcodeimgheight=480\nrightinto=1\n", 480, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        gAppPath = dir.path();
        if (c.iniName)
            dir.write(QString::fromLatin1(c.iniName), QByteArray(c.iniText));
        gBarCodeImgHeight = -1;
        gRightInto = !c.rightInto;
        ScriptedDialogs dialogs;
        dialogs.Answer(true);
        ASSERT_TRUE(LoadStartupData());
        EXPECT_EQ(gBarCodeImgHeight.load(), c.barCodeImgHeight);
        EXPECT_EQ(gRightInto.load(), c.rightInto);
        FreeTableObjects();
    }
}

// Every key of section "Set" lands in its own switch; a missing file puts them all back to their start
// values.
TEST_F(StartupDataTest, SetSwitchesEachKey)
{
    const QString ini =
        m_dir.write(QStringLiteral("Spcini.Ini"),
                    "[Set]\nJtImgFromNgTable=1\nErrInputCode=1\nDebugProgSavePath=/srv/debug\n"
                    "PubSaveStudyData=1\nRegMMvspIndex=15\nRightInto=1\nAutoOutputInfo=1\n"
                    "DebugNotSaveToDB=1\nNewLight=1\nNewBoardEntry=1\nBodyDefaultInspect=1\n"
                    "ShortNeedStudy=1\nAutoLoadProg=1\nOpenCameraScanCode=1\n"
                    "AutoLoadCodeAsProg=1\nZImmovable=1\nBarCodeImgHeight=640\n");
    ReadSetSwitches(ini);
    const std::atomic<bool> *flags[] = {&gJtImgFromNgTable,   &gErrInputCode,      &gPubSaveStudyData,
                                        &gRightInto,          &gAutoOutputSignals, &gDebugNotSaveToDB,
                                        &gNewLight,           &gNewBoardEntry,     &gBodyDefaultInspect,
                                        &gShortNeedStudy,     &gAutoLoadProg,      &gOpenCameraScanCode,
                                        &gAutoLoadCodeAsProg, &gZImmovable,        &gSerialLight};
    for (const std::atomic<bool> *flag : flags)
        EXPECT_TRUE(flag->load());
    EXPECT_EQ(gDebugProgSavePath, QStringLiteral("/srv/debug"));
    EXPECT_EQ(gRegMMvspIndex.load(), 15);
    EXPECT_EQ(gBarCodeImgHeight.load(), 640);

    ReadSetSwitches(File(QStringLiteral("missing.ini")));
    for (const std::atomic<bool> *flag : flags)
        EXPECT_FALSE(flag->load());
    EXPECT_TRUE(gDebugProgSavePath.isEmpty());
    EXPECT_EQ(gRegMMvspIndex.load(), 0);
    EXPECT_EQ(gBarCodeImgHeight.load(), 0);
}

// The older list lProgList.cds is brought to the current layout with its small pictures moved to the
// thumbnail, saved as MyProgList.cds and removed; when MyProgList.cds exists too, it is left alone.
TEST_F(StartupDataTest, LegacyProgramListConverted)
{
    CreateDefaultSysConfigure();
    TClientDataSet legacy;
    legacy.FieldDefs().Add(QStringLiteral("ProgId"), ftInteger, 0);
    legacy.FieldDefs().Add(QStringLiteral("ProgName"), ftString, 100);
    legacy.FieldDefs().Add(QStringLiteral("ProgTypeId"), ftString, 10);
    legacy.FieldDefs().Add(QStringLiteral("MiniSlt"), ftBlob, 0);
    legacy.FieldDefs().Add(QStringLiteral("OldFlag"), ftString, 1);
    ASSERT_TRUE(legacy.CreateDataSet());
    const Bitmap24 small = FilledPicture(40, 30, 10, 200, 60);
    legacy.Append();
    legacy.FieldByName(QStringLiteral("ProgId"))->SetAsInteger(1);
    legacy.FieldByName(QStringLiteral("ProgName"))->SetAsString(QStringLiteral("P1"));
    legacy.FieldByName(QStringLiteral("ProgTypeId"))->SetAsString(QStringLiteral("C01"));
    legacy.FieldByName(QStringLiteral("MiniSlt"))->SetAsBytes(EncodeBmp(small));
    legacy.FieldByName(QStringLiteral("OldFlag"))->SetAsString(QStringLiteral("Y"));
    legacy.Post();
    legacy.Append();
    legacy.FieldByName(QStringLiteral("ProgId"))->SetAsInteger(2);
    legacy.FieldByName(QStringLiteral("ProgName"))->SetAsString(QStringLiteral("P2"));
    legacy.Post();
    const QString legacyFile = File(QStringLiteral("lProgList.cds"));
    ASSERT_TRUE(legacy.SaveToFile(legacyFile));

    ASSERT_TRUE(Load());
    EXPECT_FALSE(QFileInfo::exists(legacyFile));
    TdsProgList list;
    ASSERT_TRUE(list.LoadFromFile(File(QStringLiteral("MyProgList.cds"))));
    EXPECT_TRUE(list.DataSet().FieldDefs() == TheDM().CDSProgList.FieldDefs());
    ASSERT_EQ(list.RecordCount(), 2);
    list.First();
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("C01"));
    Bitmap24 thumbnail;
    ASSERT_TRUE(list.GetSlt(thumbnail));
    EXPECT_EQ(thumbnail.Width(), 40);
    EXPECT_EQ(thumbnail.Height(), 30);
    const uint8_t *pixel = thumbnail.Pixel(20, 15);
    EXPECT_NEAR(pixel[1], 200, 4);
    EXPECT_TRUE(list.GetFieldValue(QStringLiteral("MiniSlt")).toByteArray().isEmpty());
    list.Next();
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("P2"));
    EXPECT_FALSE(list.GetSlt(thumbnail));
    EXPECT_EQ(gdsProgList->RecordCount(), 2);

    // Both lists present: the older one stays as it is, the current one is read.
    FreeTableObjects();
    ASSERT_TRUE(legacy.SaveToFile(legacyFile));
    const QByteArray legacyBytes = ReadAll(legacyFile);
    list.First();
    list.Delete();
    ASSERT_TRUE(list.SaveToFile(File(QStringLiteral("MyProgList.cds"))));
    ASSERT_TRUE(Load());
    EXPECT_EQ(ReadAll(legacyFile), legacyBytes);
    EXPECT_EQ(gdsProgList->RecordCount(), 1);
}

// Without MyProgList.cds the list is rebuilt from Data/*.Dat: names, types, memos and thumbnails of the
// readable program files in name order; a damaged file, a file without a program name, a folder and other
// files are skipped, and nothing is written to them.
TEST_F(StartupDataTest, RebuildSkipsDamagedProgramFiles)
{
    CreateDefaultSysConfigure();
    QDir().mkpath(File(QStringLiteral("Data")));
    WriteProgramFile(File(QStringLiteral("Data/Board1.Dat")), QStringLiteral("Board1"), QStringLiteral("C01"),
                     QStringLiteral("first"), FilledPicture(400, 200, 0, 0, 255));
    WriteProgramFile(File(QStringLiteral("Data/board2.dat")), QStringLiteral("Board2"), QStringLiteral("C02"),
                     QStringLiteral("second"), Bitmap24());
    const QString damaged = m_dir.write(QStringLiteral("Data/Broken.Dat"), QByteArray(4096, 'x'));
    ASSERT_TRUE(CreateProgramFile(File(QStringLiteral("Data/Unnamed.Dat"))));
    QDir().mkpath(File(QStringLiteral("Data/Folder.Dat")));
    m_dir.write(QStringLiteral("Data/notes.txt"), "not a program");

    ASSERT_TRUE(Load());
    EXPECT_EQ(ReadAll(damaged), QByteArray(4096, 'x'));
    TdsProgList list;
    ASSERT_TRUE(list.LoadFromFile(File(QStringLiteral("MyProgList.cds"))));
    for (TdsProgList *table : {&list, gdsProgList}) {
        ASSERT_EQ(table->RecordCount(), 2);
        table->First();
        int progId = 0;
        table->GetProgID(progId);
        EXPECT_EQ(progId, 1);
        EXPECT_EQ(table->GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("Board1"));
        EXPECT_EQ(table->GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("C01"));
        EXPECT_EQ(table->GetFieldValue(QStringLiteral("Memo")).toString(), QStringLiteral("first"));
        Bitmap24 thumbnail;
        ASSERT_TRUE(table->GetSlt(thumbnail));
        // The side picture at its scale 0.5 is 200 x 100, stored shrunk to 180 on its longer side.
        EXPECT_EQ(thumbnail.Width(), 180);
        EXPECT_EQ(thumbnail.Height(), 90);
        table->Next();
        table->GetProgID(progId);
        EXPECT_EQ(progId, 2);
        EXPECT_EQ(table->GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("Board2"));
        // A program without a side picture does not take the previous program's thumbnail.
        EXPECT_FALSE(table->GetSlt(thumbnail));
    }
}

// A new program file holds the twelve program streams in the data module's layouts, all empty but ProgM,
// whose one row has DBver 29; an existing file is replaced whole, a file that cannot be made reports false.
TEST_F(StartupDataTest, CreateProgramFileWritesTwelveStreams)
{
    const struct
    {
        const char *stream;
        TClientDataSet TDM::*layout;
    } streams[] = {
        {"ProgM", &TDM::CDSProgM},
        {"ProgSide", &TDM::CDSProgSide},
        {"MarkData", &TDM::CDSMarkData},
        {"Shield", &TDM::CDSShield},
        {"StandardM", &TDM::CDSStandardM},
        {"StandardD", &TDM::CDSStandardD},
        {"StandardImg", &TDM::CDSStandardImg},
        {"NcCompM", &TDM::CDSNCCompM},
        {"NcCompD", &TDM::CDSNCCompD},
        {"MarkJT0", &TDM::CDSJTData},
        {"Block", &TDM::CdsBlock},
        {"SnPara", &TDM::CDSSnPara},
    };
    const QString file = File(QStringLiteral("Data/New.Dat"));
    QDir().mkpath(File(QStringLiteral("Data")));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing program" : "new file");
        if (existing)
            WriteProgramFile(file, QStringLiteral("Old"), QStringLiteral("C09"), QString(),
                             FilledPicture(8, 8, 1, 2, 3));
        ASSERT_TRUE(CreateProgramFile(file));
        TMulFile container(file, false);
        for (const auto &s : streams) {
            SCOPED_TRACE(s.stream);
            TClientDataSet data;
            ASSERT_TRUE(container.LoadDataSet(QString::fromLatin1(s.stream), data));
            EXPECT_TRUE(data.FieldDefs() == (TheDM().*s.layout).FieldDefs());
            if (qstrcmp(s.stream, "ProgM") == 0) {
                ASSERT_EQ(data.RecordCount(), 1);
                data.First();
                EXPECT_EQ(FieldOf(data, "DBver").toInt(), 29);
                EXPECT_TRUE(FieldOf(data, "ProgName").isNull());
                EXPECT_TRUE(FieldOf(data, "ProgTypeId").isNull());
            } else {
                EXPECT_EQ(data.RecordCount(), 0);
            }
            EXPECT_FALSE((TheDM().*s.layout).Active());
        }
    }
    EXPECT_EQ(QDir(File(QStringLiteral("Data"))).entryList(QDir::Files),
              QStringList{QStringLiteral("New.Dat")});

    EXPECT_FALSE(CreateProgramFile(File(QStringLiteral("NoSuchFolder/New.Dat"))));
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("NoSuchFolder"))));
}

// The quick-load list is read when it can be; a missing or damaged one gives an empty list without a message.
TEST_F(StartupDataTest, QuickLoadList)
{
    const struct
    {
        const char *name;
        int content; // 0 none, 1 damaged, 2 one row
        int rows;
    } cases[] = {{"missing", 0, 0}, {"damaged", 1, 0}, {"one row", 2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        gAppPath = dir.path();
        CreateDefaultSysConfigure();
        if (c.content == 1)
            dir.write(QStringLiteral("FileLoad.cds"), "garbage");
        if (c.content == 2) {
            tDSFileLoad list;
            ASSERT_TRUE(list.CreateTable());
            list.Append();
            list.SetFieldValue(QStringLiteral("ProgName"), QStringLiteral("Board1"));
            list.SetFieldValue(QStringLiteral("SID"), QStringLiteral("F1"));
            ASSERT_TRUE(list.Post());
            ASSERT_TRUE(list.SaveToFile(dir.file(QStringLiteral("FileLoad.cds"))));
        }
        ScriptedDialogs dialogs;
        ASSERT_TRUE(LoadStartupData());
        EXPECT_TRUE(dialogs.Calls().empty());
        ASSERT_TRUE(gdsFileLoad->Active());
        EXPECT_EQ(gdsFileLoad->RecordCount(), c.rows);
        EXPECT_TRUE(gdsFileLoad->DataSet().FieldDefs() == TheDM().CDSFileLoad.FieldDefs());
        FreeTableObjects();
    }
}

// Tables read with fewer fields than their layouts (older or foreign files) keep their rows and get the
// missing fields empty, so the run's accessors find every field; a Machine row without a language
// starts the interface in the first language. A program list that cannot be read is left on disk and
// an empty list is used.
TEST_F(StartupDataTest, TablesWithMissingFieldsBroughtToLayout)
{
    CreateDefaultSysConfigure();
    const QString file = File(QStringLiteral("SysConfigure.dat"));
    TClientDataSet machine;
    machine.FieldDefs().Add(QStringLiteral("MachineId"), ftInteger, 0);
    machine.FieldDefs().Add(QStringLiteral("MachineNo"), ftString, 30);
    ASSERT_TRUE(machine.CreateDataSet());
    machine.Append();
    machine.FieldByName(QStringLiteral("MachineId"))->SetAsInteger(5);
    machine.Post();
    WriteStream(file, QStringLiteral("Machine"), machine);
    TClientDataSet list;
    list.FieldDefs().Add(QStringLiteral("ProgName"), ftString, 100);
    ASSERT_TRUE(list.CreateDataSet());
    list.Append();
    list.FieldByName(QStringLiteral("ProgName"))->SetAsString(QStringLiteral("Board1"));
    list.Post();
    ASSERT_TRUE(list.SaveToFile(File(QStringLiteral("MyProgList.cds"))));

    ASSERT_TRUE(Load());
    EXPECT_TRUE(gdsMachine->DataSet().FieldDefs() == TheDM().CDSMachine.FieldDefs());
    ASSERT_EQ(gdsMachine->RecordCount(), 1);
    EXPECT_EQ(gdsMachine->GetFieldValue(QStringLiteral("MachineId")).toInt(), 5);
    EXPECT_EQ(gLanguage.load(), 0);
    EXPECT_EQ(TheMessageTable().ActiveLanguage(), 1);
    EXPECT_TRUE(gdsProgList->DataSet().FieldDefs() == TheDM().CDSProgList.FieldDefs());
    ASSERT_EQ(gdsProgList->RecordCount(), 1);
    gPublicFunc.AddProgramToList(QStringLiteral("Board2"), QString(), QStringLiteral("C01"), QString());
    EXPECT_EQ(gdsProgList->RecordCount(), 2);

    FreeTableObjects();
    m_dir.write(QStringLiteral("MyProgList.cds"), "not a packet");
    ASSERT_TRUE(Load());
    EXPECT_EQ(ReadAll(File(QStringLiteral("MyProgList.cds"))), QByteArray("not a packet"));
    ASSERT_TRUE(gdsProgList->Active());
    EXPECT_EQ(gdsProgList->RecordCount(), 0);
}
