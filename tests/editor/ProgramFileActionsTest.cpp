// The File menu's work on real program files: headers read and written in place, the list row of
// a save, save as, import with its name questions, rename refusals, merge under a listed name and
// the NC text of a side.
#include "editor/ProgramFileActions.h"

#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsProgType.h"
#include "foundation/store/dsStandardM.h"
#include "tests/editor/ProgramFileFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace ProgramFileActions;

namespace {

// Looks a message up by its id, so the tests compare with the table's current text and do not
// depend on its wording.
QString Text(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// Every stream of a compound file with the MD5 of its bytes, as python3-olefile reads them; empty
// when the reader is missing or refuses the file.
QStringList OlefileStreams(const QString &path)
{
    // The script prints one line per stream, "name md5". With raise_defects the reader raises an
    // error on an incorrectly built file, which makes the exit code nonzero, so a damaged file
    // gives an empty list just as a missing Python does.
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys, hashlib, olefile\n"
                                  "ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
                                  "for p in ole.listdir(streams=True, storages=False):\n"
                                  "    n = '/'.join(p)\n"
                                  "    print(n, hashlib.md5(ole.openstream(p).read()).hexdigest())\n"),
                   path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorting makes the order independent of the directory order inside the file, so two results
    // can be compared index by index.
    lines.sort();
    return lines;
}

// Gives each test its own application folder, program list and type table by pointing the globals
// at members of the fixture, and puts the old values back afterwards. The dialogs are scripted, so
// questions and timed messages are recorded and answered without a user.
class ProgramFileActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedAppPath = gAppPath;
        gAppPath = dir.path();
        savedList = gdsProgList;
        savedTypes = gdsProgType;
        gdsProgList = &list;
        gdsProgType = &types;
        list.CreateTable();
        types.CreateTable();
        savedPpm = gPixelsPerMm.load();
        // Fixes the scale at 1000 / 15 = 66.67 pixels per mm, that is 0.015 mm per pixel, so that
        // the tests do not depend on a value left by others.
        gPixelsPerMm = 1000.0 / 15.0;
    }
    void TearDown() override
    {
        // The program is closed first, while the globals still point at this test's folder and
        // tables. The pointers must be put back before the fixture is destroyed, since list and
        // types are its members.
        ProgramOpen::CloseProgram();
        gdsProgList = savedList;
        gdsProgType = savedTypes;
        gAppPath = savedAppPath;
        gPixelsPerMm = savedPpm;
    }
    // A program file of the name with side A (a picture) and the code rule "AB12345", 3, 4.
    QString Program(const QString &path, const QString &name, const QString &type = QStringLiteral("C"))
    {
        WriteNamedProgram(path, name);
        TMulFile file(path, false);
        TdsProgMain progM;
        EXPECT_TRUE(file.LoadDataSet(QStringLiteral("ProgM"), progM.DataSet()));
        progM.First();
        progM.Edit();
        progM.SetTypeAndName(type, name);
        progM.SetMemo(QStringLiteral("memo of ") + name);
        // The rule takes 4 characters from position 3, counted from 1: "AB12345" gives the
        // identification code "1234" that the tests below expect.
        progM.SetCodeRule(QStringLiteral("AB12345"), 3, 4);
        progM.Post();
        EXPECT_TRUE(file.SaveDataSet(QStringLiteral("ProgM"), progM.DataSet()));
        TdsProgSide sides;
        EXPECT_TRUE(file.LoadDataSet(QStringLiteral("ProgSide"), sides.DataSet()));
        sides.Append();
        sides.SetSideName(QStringLiteral("A"));
        // The picture of side A is what makes the header's thumbnail and the list's picture
        // non-empty.
        sides.SetSlt(Bitmap24(40, 30));
        sides.Post();
        EXPECT_TRUE(file.SaveDataSet(QStringLiteral("ProgSide"), sides.DataSet()));
        return path;
    }
    QString DataProgram(const QString &name) { return Program(ProgramFile(name), name); }
    // Adds a row to the list in memory and nothing else: no program file is made and the list is
    // not written to disk. A listed name without a file is therefore easy to set up.
    void List(const QString &name)
    {
        const TDateTime now = DateTimeFromQt(QDateTime::currentDateTime());
        list.Append();
        list.SetProgID(list.RecordCount() + 1);
        list.SetProgram(name, QStringLiteral("C"), QString(), now, now);
        list.Post();
    }
    // The assertions end just this helper, not the calling test; the failure is still recorded for
    // the test.
    void Open(const QString &name)
    {
        ProgramOpen::OpenProgram(ProgramFile(name), 0, false);
        ASSERT_TRUE(gProgramOpen.load());
        ASSERT_EQ(gProgName, name);
    }
    // Gives the names in row order and leaves the list at its end, so a test has to locate a row
    // again before it reads fields.
    QStringList ListedNames()
    {
        QStringList names;
        for (list.First(); !list.Eof(); list.Next())
            names << list.GetFieldValue(QStringLiteral("ProgName")).toString();
        return names;
    }
    ProgramHeader Header(const QString &file)
    {
        ProgramHeader header;
        EXPECT_TRUE(ReadProgramHeader(file, header)) << file.toStdString();
        return header;
    }
    // The recorder keeps one sequence for every kind of call; this picks the questions and Timed
    // picks the messages that close by themselves. Both cover the whole test so far, not just the
    // last action.
    QStringList Asked() const
    {
        QStringList texts;
        for (const auto &call : dialogs.Calls())
            if (call.what == ScriptedDialogs::What::Dialog)
                texts << call.text;
        return texts;
    }
    QStringList Timed() const
    {
        QStringList texts;
        for (const auto &call : dialogs.Calls())
            if (call.what == ScriptedDialogs::What::TimedMessage)
                texts << call.text;
        return texts;
    }

    // dir plays the application folder, with the programs under data and the list MyProgList.cds
    // beside it. outside holds files from elsewhere: programs to import and exported NC text.
    TempFolder dir;
    TempFolder outside;
    TdsProgList list;
    TdsProgType types;
    ScriptedDialogs dialogs;
    QString savedAppPath;
    TdsProgList *savedList = nullptr;
    TdsProgType *savedTypes = nullptr;
    double savedPpm = 0;
};

} // namespace

// A missing file reads nothing with "file not Exist "; writing a header rewrites ProgM only, as an
// independent reader of compound files sees the other streams byte for byte.
TEST_F(ProgramFileActionsTest, HeaderReadAndWrittenInPlace)
{
    ProgramHeader missing;
    EXPECT_FALSE(ReadProgramHeader(dir.file(QStringLiteral("data/none.dat")), missing));
    EXPECT_EQ(Timed(), QStringList{QStringLiteral("file not Exist ")});
    // Writing a header must not create the file: it changes an existing program or fails.
    EXPECT_FALSE(WriteProgramHeader(dir.file(QStringLiteral("data/none.dat")), QStringLiteral("X"), 0, 1,
                                    QString(), QStringLiteral("C")));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("data/none.dat"))));

    const QString file = DataProgram(QStringLiteral("P1"));
    const ProgramHeader before = Header(file);
    EXPECT_EQ(before.progName, QStringLiteral("P1"));
    EXPECT_EQ(before.memo, QStringLiteral("memo of P1"));
    EXPECT_EQ(before.IdentificationCode(), QStringLiteral("1234"));
    EXPECT_FALSE(before.thumbnail.IsEmpty());

    const QStringList streamsBefore = OlefileStreams(file);
    // The two numbers stand in the other order than in SetCodeRule: here the length comes first,
    // then the start. 2 characters from position 1 of "XY99" give "XY"; start 2 and length 1 would
    // give "Y".
    ASSERT_TRUE(WriteProgramHeader(file, QStringLiteral("P7"), 2, 1, QStringLiteral("XY99"), QStringLiteral("K")));
    const ProgramHeader after = Header(file);
    EXPECT_EQ(after.progName, QStringLiteral("P7"));
    EXPECT_EQ(after.progTypeId, QStringLiteral("K"));
    EXPECT_EQ(after.IdentificationCode(), QStringLiteral("XY"));
    EXPECT_EQ(after.memo, before.memo);
    // Without a code string the code rule stays.
    ASSERT_TRUE(WriteProgramHeader(file, QStringLiteral("P8"), 0, 1, QString(), QStringLiteral("K")));
    EXPECT_EQ(Header(file).IdentificationCode(), QStringLiteral("XY"));

    // The skip comes after the header checks, so those run on a machine without the Python reader
    // too.
    if (streamsBefore.isEmpty())
        GTEST_SKIP() << "python3-olefile is not installed";
    QStringList streamsAfter = OlefileStreams(file);
    ASSERT_EQ(streamsAfter.size(), streamsBefore.size());
    for (int i = 0; i < streamsBefore.size(); ++i) {
        // The blank after the name matters: each line is "name md5", so this matches the stream
        // called exactly ProgM and not one whose name merely begins that way.
        if (streamsBefore[i].startsWith(QLatin1String("ProgM ")))
            EXPECT_NE(streamsAfter[i], streamsBefore[i]);
        else
            EXPECT_EQ(streamsAfter[i], streamsBefore[i]);
    }
}

// Saving a program the list lacks adds it with the thumbnail and the identification code, and
// writes the list; a listed program is left as it is.
TEST_F(ProgramFileActionsTest, SavedProgramMissingFromTheListIsAdded)
{
    DataProgram(QStringLiteral("P1"));
    Open(QStringLiteral("P1"));
    ASSERT_TRUE(gSideDataManage->SaveToFile(ProgramFile(QStringLiteral("P1"))));
    // The result tells whether a row was added: the first call finds the list empty and adds P1,
    // the second finds P1 there and returns false.
    EXPECT_TRUE(ListSavedProgram(ProgramFile(QStringLiteral("P1"))));
    EXPECT_FALSE(ListSavedProgram(ProgramFile(QStringLiteral("P1"))));

    // The list is read again from disk into a separate table, which shows that it was written and
    // not just changed in memory.
    TdsProgList stored;
    ASSERT_TRUE(stored.LoadFromFile(dir.file(QStringLiteral("MyProgList.cds"))));
    ASSERT_EQ(stored.RecordCount(), 1);
    stored.First();
    EXPECT_EQ(stored.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(stored.GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("C"));
    // The field AppFilePath holds the identification code here, in spite of its name.
    EXPECT_EQ(stored.GetFieldValue(QStringLiteral("AppFilePath")).toString(), QStringLiteral("1234"));
    EXPECT_EQ(stored.GetFieldValue(QStringLiteral("Memo")).toString(), QStringLiteral("memo of P1"));
    Bitmap24 slt, mini;
    EXPECT_TRUE(stored.GetSlt(slt));
    EXPECT_FALSE(slt.IsEmpty());
    stored.GetMiniSlt(mini);
    EXPECT_TRUE(mini.IsEmpty());
}

// Save as writes the new file under the new name and customer; the open program keeps its own, and
// names that are listed or cannot be file names are refused with nothing written.
TEST_F(ProgramFileActionsTest, SaveAsKeepsTheOpenProgram)
{
    DataProgram(QStringLiteral("P1"));
    List(QStringLiteral("P1"));
    List(QStringLiteral("Taken"));
    Open(QStringLiteral("P1"));

    // Each name is refused with its own message id: "taken" because the list is compared without
    // regard to case and has "Taken", the two with dots because they would lead out of the program
    // folder, and the empty one as no name at all.
    const struct
    {
        const char *name;
        const char *refusal;
    } refused[] = {{"taken", "S1476"}, {"../x", "S2361"}, {"..", "S2361"}, {"", "S1474"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SaveProgramAs(QString::fromLatin1(r.name), QStringLiteral("N")), QString::fromLatin1(r.refusal));
    }
    EXPECT_EQ(SaveProgramAs(QString(99, QLatin1Char('a')), QStringLiteral("N")), QStringLiteral("S2258"));
    // Program files lie in the data folder, so "../x" would have ended up one level higher, as
    // x.dat in the application folder.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.dat"))));

    gProgramModified = true;
    EXPECT_EQ(SaveProgramAs(QStringLiteral("P2"), QStringLiteral("N")), QString());
    // The open program was not saved: its edits are still to be saved.
    EXPECT_TRUE(gProgramModified.load());
    const ProgramHeader copy = Header(ProgramFile(QStringLiteral("P2")));
    EXPECT_EQ(copy.progName, QStringLiteral("P2"));
    EXPECT_EQ(copy.progTypeId, QStringLiteral("N"));
    EXPECT_EQ(gProgName, QStringLiteral("P1"));
    // The new file needs the new name and customer in its header, yet the header table of the open
    // program must show its own values again afterwards, otherwise the next plain save would store
    // P1 under the name P2.
    QString type, name;
    gdsProgMain->GetTypeAndName(type, name);
    EXPECT_EQ(name, QStringLiteral("P1"));
    EXPECT_EQ(type, QStringLiteral("C"));
    EXPECT_EQ(Header(ProgramFile(QStringLiteral("P1"))).progName, QStringLiteral("P1"));
    ASSERT_TRUE(list.Locate(QStringLiteral("ProgName"), QStringLiteral("P2")));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("N"));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("AppFilePath")).toString(), QStringLiteral("1234"));
}

// Two files of one program name: the second is asked a new name (proposed name + "-1") and comes
// in under it with the customer chosen there; a cancelled question skips the file.
TEST_F(ProgramFileActionsTest, ImportAsksANewNameForTheSecondOfOneName)
{
    const QString first = Program(outside.file(QStringLiteral("one/Q.dat")), QStringLiteral("Q"), QStringLiteral("F1"));
    const QString second = Program(outside.file(QStringLiteral("two/Q.dat")), QStringLiteral("Q"), QStringLiteral("F2"));
    const QString third = Program(outside.file(QStringLiteral("three/Q.dat")), QStringLiteral("Q"));
    QStringList asked;
    int answer = 0;
    // The question works on references: it receives the proposed name and hands back the chosen
    // name and customer, with false for cancel. The first call accepts with " Q2 ", whose blanks
    // the import must trim; each later call cancels.
    const auto choose = [&](QString &name, QString &type) {
        asked << name;
        if (answer++ > 0)
            return false;
        name = QStringLiteral(" Q2 ");
        type = QStringLiteral("R");
        return true;
    };
    QStringList progress;
    // Q is free for the first file. The second finds Q taken, gets the proposal "Q-1" and comes in
    // as Q2. The third finds Q taken too and gets "Q-1" again, as that name was never used, and is
    // cancelled. A cancelled file counts neither as imported nor as failed.
    const ImportResult result = ImportPrograms({first, second, third}, QStringLiteral("T"), choose,
                                               [&](int i, int n, const QString &name) {
                                                   progress << QStringLiteral("%1/%2 %3").arg(i).arg(n).arg(name);
                                               });
    EXPECT_EQ(result.imported, (QStringList{QStringLiteral("Q"), QStringLiteral("Q2")}));
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Q-1"), QStringLiteral("Q-1")}));
    EXPECT_EQ(Timed().count(Text("S1476")), 2);
    EXPECT_EQ(progress.first(), QStringLiteral("0/3 Q"));
    // The index counts from 0, and the second file is reported under the name chosen in the
    // question, not the one in its header.
    EXPECT_TRUE(progress.contains(QStringLiteral("1/3 Q2")));

    const ProgramHeader q = Header(ProgramFile(QStringLiteral("Q")));
    EXPECT_EQ(q.progName, QStringLiteral("Q"));
    EXPECT_EQ(q.progTypeId, QStringLiteral("F1"));
    const ProgramHeader q2 = Header(ProgramFile(QStringLiteral("Q2")));
    EXPECT_EQ(q2.progName, QStringLiteral("Q2"));
    EXPECT_EQ(q2.progTypeId, QStringLiteral("R"));
    EXPECT_EQ(q2.IdentificationCode(), QStringLiteral("1234"));
    EXPECT_EQ(ListedNames(), (QStringList{QStringLiteral("Q"), QStringLiteral("Q2")}));
    ASSERT_TRUE(list.Locate(QStringLiteral("ProgName"), QStringLiteral("Q")));
    // For a file that needs no question the list row gets the customer passed to the import, "T",
    // while the header inside the file keeps its own, "F1".
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("T"));
    TdsProgList stored;
    ASSERT_TRUE(stored.LoadFromFile(dir.file(QStringLiteral("MyProgList.cds"))));
    EXPECT_EQ(stored.RecordCount(), 2);
}

// A header naming a path goes to the rename question; cancelled, nothing is written anywhere.
TEST_F(ProgramFileActionsTest, ImportedHeaderNamingAPathGoesToTheRenamePage)
{
    for (const char *crafted : {"../x", "..", "a/b", "C:x"}) {
        SCOPED_TRACE(crafted);
        const QString file =
            Program(outside.file(QStringLiteral("in/crafted.dat")), QStringLiteral("keep"));
        // The file is made with an ordinary name and then gets the path as its header name, so the
        // file itself lies at a normal place and just the name inside it is unusable.
        ASSERT_TRUE(WriteProgramHeader(file, QString::fromLatin1(crafted), 0, 1, QString(), QStringLiteral("C")));
        int asked = 0;
        const ImportResult skipped = ImportPrograms({file}, QStringLiteral("T"), [&](QString &, QString &) {
            ++asked;
            return false;
        });
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(skipped.imported.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.dat"))));
        // The data folder and the list must both be empty here, which is why each round ends by
        // removing what the renamed import left behind.
        EXPECT_TRUE(QDir(dir.file(QStringLiteral("data"))).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(ListedNames().isEmpty());
        // Renamed, it comes in under the new name.
        const ImportResult renamed = ImportPrograms({file}, QStringLiteral("T"), [](QString &name, QString &) {
            name = QStringLiteral("safe");
            return true;
        });
        EXPECT_EQ(renamed.imported, QStringList{QStringLiteral("safe")});
        EXPECT_EQ(Header(ProgramFile(QStringLiteral("safe"))).progName, QStringLiteral("safe"));
        // Without this clean-up the next name would start with "safe" already taken, and the
        // checks for an empty folder and an empty list would fail.
        QFile::remove(ProgramFile(QStringLiteral("safe")));
        list.EmptyTable();
    }
}

// Rename moves the file first: a target file that exists, another listed program or a missing
// list row changes nothing; a free name renames file, header, list row and the open program.
TEST_F(ProgramFileActionsTest, RenameRefusalsLeaveListAndFileUnchanged)
{
    DataProgram(QStringLiteral("P1"));
    // P9 has a file but no list row, and Other has a list row but no file, so each of the first
    // two refusals below has a single cause.
    DataProgram(QStringLiteral("P9"));
    List(QStringLiteral("P1"));
    List(QStringLiteral("Other"));
    Open(QStringLiteral("P1"));
    // Run after every refusal: the open program, the list and the headers of both files must be as
    // they were at the start.
    const auto unchanged = [&] {
        EXPECT_EQ(gProgName, QStringLiteral("P1"));
        EXPECT_EQ(ListedNames(), (QStringList{QStringLiteral("P1"), QStringLiteral("Other")}));
        EXPECT_EQ(Header(ProgramFile(QStringLiteral("P1"))).progName, QStringLiteral("P1"));
        EXPECT_EQ(Header(ProgramFile(QStringLiteral("P9"))).progName, QStringLiteral("P9"));
    };
    EXPECT_EQ(RenameProgram(QStringLiteral("P9"), QStringLiteral("C"), QString(), 1, 0), QStringLiteral("S1476"));
    unchanged();
    // The lower case name still meets the listed "Other", so case does not make a name free.
    EXPECT_EQ(RenameProgram(QStringLiteral("other"), QStringLiteral("C"), QString(), 1, 0), QStringLiteral("S1476"));
    unchanged();
    EXPECT_EQ(RenameProgram(QStringLiteral("../P5"), QStringLiteral("C"), QString(), 1, 0), QStringLiteral("S2361"));
    unchanged();

    // The blanks around the name are trimmed. 3 characters from position 3 of "ZZ789" give the
    // code "789", which must reach both the file's header and the list row.
    EXPECT_EQ(RenameProgram(QStringLiteral(" P3 "), QStringLiteral("K"), QStringLiteral("ZZ789"), 3, 3), QString());
    EXPECT_FALSE(QFileInfo::exists(ProgramFile(QStringLiteral("P1"))));
    const ProgramHeader header = Header(ProgramFile(QStringLiteral("P3")));
    EXPECT_EQ(header.progName, QStringLiteral("P3"));
    EXPECT_EQ(header.progTypeId, QStringLiteral("K"));
    EXPECT_EQ(header.IdentificationCode(), QStringLiteral("789"));
    EXPECT_EQ(gProgName, QStringLiteral("P3"));
    EXPECT_EQ(gProgTypeId, QStringLiteral("K"));
    ASSERT_TRUE(list.Locate(QStringLiteral("ProgName"), QStringLiteral("P3")));
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("AppFilePath")).toString(), QStringLiteral("789"));
    TdsProgList stored;
    ASSERT_TRUE(stored.LoadFromFile(dir.file(QStringLiteral("MyProgList.cds"))));
    EXPECT_TRUE(stored.Locate(QStringLiteral("ProgName"), QStringLiteral("P3")));

    // A program the list lacks is not renamed.
    list.EmptyTable();
    // The result is "-" here and not a message id. The open program P3 keeps its name and its
    // file, because the missing list row is noticed before anything is moved.
    EXPECT_EQ(RenameProgram(QStringLiteral("P4"), QStringLiteral("K"), QString(), 1, 0), QStringLiteral("-"));
    EXPECT_TRUE(QFileInfo::exists(ProgramFile(QStringLiteral("P3"))));
    EXPECT_EQ(gProgName, QStringLiteral("P3"));
}

// A merge under a listed name happens only on Yes to S2513; under a free name it is not asked.
TEST_F(ProgramFileActionsTest, MergeUnderAListedNameOnlyOnYes)
{
    DataProgram(QStringLiteral("P1"));
    DataProgram(QStringLiteral("P2"));
    List(QStringLiteral("P1"));
    List(QStringLiteral("P2"));
    List(QStringLiteral("Both"));
    Open(QStringLiteral("P1"));

    dialogs.Answer(false);
    EXPECT_FALSE(MergeUnderName(QStringLiteral("P2"), QStringLiteral("Both")));
    EXPECT_EQ(Asked(), QStringList{Text("S2513")});
    EXPECT_EQ(gProgName, QStringLiteral("P1"));
    // After No, the open program still has just the one side of P1; P2 has not been read into it.
    EXPECT_EQ(gSideDataManage->ProgSide->RecordCount(), 1);

    dialogs.Answer(true);
    EXPECT_TRUE(MergeUnderName(QStringLiteral("P2"), QStringLiteral("Both")));
    EXPECT_EQ(gProgName, QStringLiteral("Both"));
    // One side from P1 and one from P2 make two rows, even though both were called A in their
    // files. The row for Both already existed and must not be added a second time.
    EXPECT_EQ(gSideDataManage->ProgSide->RecordCount(), 2);
    EXPECT_EQ(ListedNames().count(QStringLiteral("Both")), 1);
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

// No answer is queued, since neither call may ask: a name that leads out of the folder is refused
// without a question, and a free name is merged at once. The new row also gets a picture, and the
// list is written to disk.
TEST_F(ProgramFileActionsTest, MergeUnderAFreeNameListsIt)
{
    DataProgram(QStringLiteral("P1"));
    DataProgram(QStringLiteral("P2"));
    Open(QStringLiteral("P1"));
    EXPECT_FALSE(MergeUnderName(QStringLiteral("P2"), QStringLiteral("../up")));
    EXPECT_TRUE(MergeUnderName(QStringLiteral("P2"), QStringLiteral("New")));
    EXPECT_TRUE(Asked().isEmpty());
    ASSERT_TRUE(list.Locate(QStringLiteral("ProgName"), QStringLiteral("New")));
    Bitmap24 slt;
    EXPECT_TRUE(list.GetSlt(slt));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("MyProgList.cds"))));
}

// The NC text: one TAB-separated line per component of the side with a body window, numbers in
// "#####0.##", the standard's name and item or else the CAD standard name; no header line.
TEST_F(ProgramFileActionsTest, NcExportLines)
{
    // The extension is added even when the name already ends in .txt.
    EXPECT_EQ(NcExportFileName(QStringLiteral("x.txt")), QStringLiteral("x.txt.txt"));
    EXPECT_EQ(NcExportFileName(QStringLiteral("/o/x")), QStringLiteral("/o/x.txt"));
    const struct
    {
        double value;
        // At most two decimals, rounded, without trailing zeros: 3.456 gives "3.46", 2.999 gives
        // "3" and 0.001 gives a bare "0". Large values must not switch to exponent form, hence
        // 100000.
        const char *text;
    } numbers[] = {{0, "0"}, {12.5, "12.5"}, {3.456, "3.46"}, {-1.2, "-1.2"}, {100000, "100000"},
                   {0.001, "0"}, {7.10, "7.1"}, {2.999, "3"}};
    for (const auto &n : numbers)
        EXPECT_EQ(NcNumber(n.value), QString::fromLatin1(n.text)) << n.value;

    DataProgram(QStringLiteral("P1"));
    Open(QStringLiteral("P1"));
    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    TdsNcCompD &windows = *gSideDataManage->NcCompD;
    // The component's own angle is set to 0 throughout, so any other angle in the exported text
    // must come from a window. Standard 0 stands for a component without a standard, for which the
    // CAD name is used.
    const auto comp = [&](int yjid, const char *side, const char *loc, double x, double y, int standard,
                          const char *cad) {
        comps.Append();
        comps.SetYJID(yjid);
        comps.SetSideName(QString::fromLatin1(side));
        comps.SetSizeAngleName(10, 10, 0, QStringLiteral("n"), QString::fromLatin1(loc));
        comps.SetXmmYmm(x, y);
        comps.SetStandardID(standard);
        comps.SetCADBzName(QString::fromLatin1(cad));
        comps.Post();
    };
    // A component may have several windows, told apart by yjidd; the one with isBody "Y" is the
    // body window that the export looks for.
    const auto window = [&](int yjid, int yjidd, const char *isBody, int angle) {
        windows.Append();
        windows.SetYjidYjidd(yjid, yjidd);
        windows.SetWindowInfo(QStringLiteral("N"), QStringLiteral("BODY"), QStringLiteral("Y"),
                              QString::fromLatin1(isBody), QString(), 0);
        windows.SetSizeAngle(5, 5, angle);
        windows.Post();
    };
    // Side B: only a component without a body window.
    comp(1, "B", "R9", 1, 1, 0, "CADX");
    window(1, 1, "N", 0);
    const QString empty = outside.file(QStringLiteral("b.txt"));
    // A side with nothing to export is not an error: the call succeeds and leaves an empty file.
    ASSERT_TRUE(WriteNcFile(empty, QStringLiteral("B")));
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(emptyFile.size(), 0);

    gdsStandardM->Append();
    // The standard must be in the table for its name and item to be found; R1 below refers to it
    // by the number 7.
    gdsStandardM->SetStandardID(7);
    gdsStandardM->SetTypeNameItem(QStringLiteral("R"), QStringLiteral("R0603"), QStringLiteral("10K"));
    gdsStandardM->Post();
    comp(2, "A", "R1", 12.5, 3.456, 7, "CADR");
    window(2, 2, "Y", 90);
    // C2 has a window that is no body at 0 degrees and a body window at 270, so the line must
    // carry 270 and appear once. U3 has no window at all and must be left out.
    comp(3, "A", "C2", 100000, -1.2, 0, "C0402");
    window(3, 3, "N", 0);
    window(3, 4, "Y", 270);
    comp(4, "A", "U3", 1, 2, 0, "QFP");
    const QString file = outside.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(WriteNcFile(file, QStringLiteral("A")));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // R1 has standard 7, so the last two columns are its name and item, and "CADR" does not
    // appear. C2 has no standard, so its CAD name fills both columns. Every line, the last one
    // too, ends in CR LF.
    EXPECT_EQ(written.readAll(), QByteArray("R1\t12.5\t3.46\t90\tR0603\t10K\r\n"
                                            "C2\t100000\t-1.2\t270\tC0402\tC0402\r\n"));
    // The component table is left without the export's filter.
    EXPECT_EQ(comps.GetFilter(), QString());
}
