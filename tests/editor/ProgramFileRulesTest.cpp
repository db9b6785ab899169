// The decisions and file work of the program file windows: new-program checks, the identification
// code, list filters (also with apostrophes), customer ids and the refusal of a customer in use,
// export with failures, deleting the open program, the remark written to one stream only, the
// quick list and the new upper-case folder.
#include "editor/ProgramFileRules.h"

#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgType.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/dsNcCompM.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/editor/ProgramFileFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

using namespace ProgramFileRules;

namespace {

// Calls the rules behind the program file windows directly, without a window, on real files in a
// temporary folder. Station makes its own list table and folder the current ones for as long as it
// lives, and the tests fill them through List and Program before calling a rule. Results are then
// read from the returned ids and names, from the tables, or from the files themselves. Station
// must exist before a rule that uses the current list or folder is called, and its destructor
// closes the open program before handing the old values back.
struct Station
{
    Station()
    {
        savedAppPath = gAppPath;
        gAppPath = dir.path();
        savedList = gdsProgList;
        // Points the global at a member, which is why the destructor has to put the old pointer
        // back.
        gdsProgList = &list;
        list.CreateTable();
        savedPpm = gPixelsPerMm.load();
        gPixelsPerMm = 1000.0 / 15.0;
        QDir().mkpath(dir.file(QStringLiteral("data")));
    }
    // Each test makes its Station as a local object, so this also runs when a failed ASSERT leaves
    // the test early. The program is closed while the list and folder are still the Station's own.
    ~Station()
    {
        ProgramOpen::CloseProgram();
        gdsProgList = savedList;
        gAppPath = savedAppPath;
        gPixelsPerMm = savedPpm;
    }
    // Adds a list row without a file. The last argument lets a test age a program, as the date
    // filters need; the default is the moment of the call.
    void List(const QString &name, const QString &customer, const QString &code = QString(),
              TDateTime lastOpen = DateTimeFromQt(QDateTime::currentDateTime()))
    {
        list.Append();
        list.SetProgID(list.RecordCount() + 1);
        list.SetProgram(name, customer, QStringLiteral("N"), lastOpen, lastOpen);
        list.SetAppFilePath(code);
        list.Post();
    }
    QString Program(const QString &name)
    {
        return WriteNamedProgram(dir.file(QStringLiteral("data/") + name + QStringLiteral(".dat")), name);
    }
    // Gives the names a filter lets through, in table order, and reports a filter the table will
    // not accept together with its text. The filter is removed again, so each call starts from the
    // whole table.
    QStringList Shown(const QString &filter)
    {
        EXPECT_TRUE(list.SetFilter(filter)) << filter.toStdString();
        QStringList names;
        for (list.First(); !list.Eof(); list.Next())
            names << list.GetFieldValue(QStringLiteral("ProgName")).toString();
        list.SetFilter(QString());
        return names;
    }

    TempFolder dir;
    TdsProgList list;
    ScriptedDialogs dialogs;
    QString savedAppPath;
    TdsProgList *savedList = nullptr;
    double savedPpm = 0;
};

// A short hex text in place of the bytes, so a failed comparison stays readable.
QString Hash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Every stream of a compound file with the hash of its bytes, as gsf (libgsf) reads them.
QMap<QString, QString> GsfStreams(const QString &path)
{
    QMap<QString, QString> streams;
    QProcess list;
    list.start(QStringLiteral("/usr/bin/gsf"), {QStringLiteral("list"), path});
    list.waitForFinished(60000);
    // Lines that begin with "f " are taken as streams; everything else in the listing is passed
    // over.
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("f ")))
            continue;
        // The name is the last column. Empty parts are skipped because columns may be padded with
        // several blanks, and the split relies on stream names without blanks.
        const QString name = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last();
        QProcess cat;
        cat.start(QStringLiteral("/usr/bin/gsf"), {QStringLiteral("cat"), path, name});
        cat.waitForFinished(60000);
        streams.insert(name, Hash(cat.readAllStandardOutput()));
    }
    // The map is sorted by name, so the key lists of two readings can be compared directly.
    return streams;
}

} // namespace

TEST(ProgramFileRules, NewProgramChecksInOrder)
{
    Station s;
    s.List(QStringLiteral("Board-A"), QStringLiteral("C1"));
    const QString ok98(kMaxProgNameLength, QLatin1Char('n'));
    // An empty expected id means the program is accepted. The name a|b comes without a customer
    // and still expects S2361, so the characters are checked before the customer. A remark of 200
    // characters passes and one of 201 does not.
    const struct
    {
        QString name, customer, memo, expected;
    } cases[] = {
        {QString(), QStringLiteral("C1"), QString(), QStringLiteral("S1474")},
        {ok98, QStringLiteral("C1"), QString(), QString()},
        {ok98 + QLatin1Char('n'), QStringLiteral("C1"), QString(), QStringLiteral("S2258")},
        {QStringLiteral("a'b"), QStringLiteral("C1"), QString(), QStringLiteral("S2361")},
        {QStringLiteral("a|b"), QString(), QString(), QStringLiteral("S2361")},
        {QStringLiteral("new"), QStringLiteral("  "), QString(), QStringLiteral("S1475")},
        {QStringLiteral("new"), QStringLiteral("C1"), QString(200, QLatin1Char('m')), QString()},
        {QStringLiteral("new"), QStringLiteral("C1"), QString(201, QLatin1Char('m')), QStringLiteral("S3350")},
        {QStringLiteral("board-a"), QStringLiteral("C1"), QString(), QStringLiteral("S1476")},
        {QStringLiteral("BOARD-A"), QStringLiteral("C1"), QString(), QStringLiteral("S1476")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckNewProgram(c.name, c.customer, c.memo, &s.list), c.expected) << c.name.toStdString();
    // The duplicate check sees rows a filter hides.
    s.list.SetFilter(QStringLiteral("ProgName='none'"));
    // The filter matches no row, so Board-A is hidden from the table's view, yet the name still
    // counts as taken.
    EXPECT_EQ(CheckNewProgram(QStringLiteral("board-a"), QStringLiteral("C1"), {}, &s.list), QStringLiteral("S1476"));
}

TEST(ProgramFileRules, IdentificationCodeBoxes)
{
    // Positions count from 1: in ABC12345 the fourth character is the 1, and three from there give
    // 123.
    EXPECT_EQ(IdentificationCode(QStringLiteral("ABC12345"), 4, 3), QStringLiteral("123"));
    // A length of 0 gives no code, not the rest of the text.
    EXPECT_EQ(IdentificationCode(QStringLiteral("ABC12345"), 1, 0), QString());
    // Asking for 60 characters from position 2 of ABC gives the two that are there.
    EXPECT_EQ(IdentificationCode(QStringLiteral("ABC"), 2, 60), QStringLiteral("BC"));
    // The length is filled in just for the untouched pair of start 1 and length 0, here with all 8
    // characters. With start 2 it stays 0, and a length of 3 already chosen is kept.
    EXPECT_EQ(LengthAfterEnter(QStringLiteral("ABC12345"), 1, 0), 8);
    EXPECT_EQ(LengthAfterEnter(QStringLiteral("ABC12345"), 2, 0), 0);
    EXPECT_EQ(LengthAfterEnter(QStringLiteral("ABC12345"), 1, 3), 3);
    EXPECT_EQ(LengthAfterEnter(QString(), 1, 0), 0);
}

// The scanned code selects every program whose code lies inside it, never one without a code;
// apostrophes in the scanned code, the name part and the customer match as text.
TEST(ProgramFileRules, FiltersMatchTypedTextLiterally)
{
    Station s;
    s.List(QStringLiteral("P1"), QStringLiteral("C1"), QStringLiteral("12AB"));
    s.List(QStringLiteral("P2"), QStringLiteral("C2"), QStringLiteral("AB3"));
    s.List(QStringLiteral("P3"), QStringLiteral("C1"), QString());
    s.List(QStringLiteral("O'Neil board"), QStringLiteral("O'Co"), QStringLiteral("X'Y"));
    // Last used 400 days ago, which puts it outside the one-year range below but within the
    // 500-day one.
    s.List(QStringLiteral("Old"), QStringLiteral("C1"), QStringLiteral("12"),
           DateTimeFromQt(QDateTime::currentDateTime().addDays(-400)));

    // Within 0012AB3 lie 12AB, AB3 and 12. The program Old is listed despite its age, because the
    // scan does not look at dates.
    EXPECT_EQ(s.Shown(BarcodeFilter(QStringLiteral("0012AB3"))), QStringList({"P1", "P2", "Old"}));
    EXPECT_EQ(s.Shown(BarcodeFilter(QStringLiteral("zzz"))), QStringList());
    EXPECT_EQ(s.Shown(BarcodeFilter(QStringLiteral("aX'Yb"))), QStringList({"O'Neil board"}));
    // Text shaped like a filter expression has to be compared as plain text, and no program
    // carries it as a code. Taken as part of the expression, its quotes would change what the
    // filter means.
    EXPECT_EQ(s.Shown(BarcodeFilter(QStringLiteral("' or ''='"))), QStringList());

    const QDate today = QDate::currentDate();
    // The range ends tomorrow, so rows stamped with today's time fall inside it.
    const QDate from = today.addDays(-365), to = today.addDays(1);
    EXPECT_EQ(s.Shown(ListFilter(from, to, QString())), QStringList({"P1", "P2", "P3", "O'Neil board"}));
    // Old belongs to C1 as well, but its date keeps it out.
    EXPECT_EQ(s.Shown(ListFilter(from, to, QStringLiteral("C1"))), QStringList({"P1", "P3"}));
    EXPECT_EQ(s.Shown(ListFilter(from, to, QStringLiteral("O'Co"))), QStringList({"O'Neil board"}));
    EXPECT_EQ(s.Shown(ListFilter(from, to, QString(), QStringLiteral("O'N"))), QStringList({"O'Neil board"}));
    EXPECT_EQ(s.Shown(ListFilter(from, to, QString(), QStringLiteral("' or ProgName like '"))), QStringList());
    // Going back 500 days reaches Old, and the name part Ol then leaves out O'Neil board, where an
    // apostrophe follows the O.
    EXPECT_EQ(s.Shown(ListFilter(today.addDays(-500), to, QString(), QStringLiteral("Ol"))), QStringList({"Old"}));
}

TEST(ProgramFileRules, CustomerIdsAndRefusalWhileInUse)
{
    Station s;
    TdsProgType types;
    ASSERT_TRUE(types.CreateTable());
    // The number returned is also the id of the row just added, which stays current; the two reads
    // below depend on that.
    EXPECT_EQ(NextProgTypeId(types, QStringLiteral("ACME")), 2);
    QString id, name, parent;
    int sort = 0;
    types.GetIdSort(id, sort);
    types.GetNameParent(name, parent);
    EXPECT_EQ(id, QStringLiteral("2"));
    EXPECT_EQ(sort, 2);
    EXPECT_EQ(name, QStringLiteral("ACME"));
    EXPECT_EQ(parent, QStringLiteral("0"));
    // The largest id is read as a number: "10" is above "9".
    types.Append();
    // The largest id and the largest sort number are put on different rows, 10 with 3 and 9 with
    // 7, so the two must be worked out separately.
    types.SetIdSort(QStringLiteral("10"), 3);
    types.Post();
    types.Append();
    types.SetIdSort(QStringLiteral("9"), 7);
    types.Post();
    // 10 + 1 gives 11. Compared as text, 9 would be the largest and the result would be 10, an id
    // already taken.
    EXPECT_EQ(NextProgTypeId(types, QStringLiteral("Next")), 11);
    types.GetIdSort(id, sort);
    // One above the largest sort number, 7, whichever row holds it.
    EXPECT_EQ(sort, 8);

    s.List(QStringLiteral("P1"), QStringLiteral("ACME"));
    EXPECT_TRUE(CustomerHasPrograms(s.list, QStringLiteral("ACME")));
    // Next is a customer in the table, but no program names it, so it could be deleted.
    EXPECT_FALSE(CustomerHasPrograms(s.list, QStringLiteral("Next")));

    // Names from the central library: only the missing ones, compared in any case.
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("CustomerNo"), ftString, 30);
    rows.CreateDataSet();
    // ACME is already there, so acme is passed over; the blank name is skipped; New1 equals the
    // NEW1 added just before it. One new customer remains.
    for (const char *n : {"acme", "NEW1", "", "New1"}) {
        rows.Append();
        rows.FieldByName(QStringLiteral("CustomerNo"))->SetAsString(QString::fromLatin1(n));
        rows.Post();
    }
    const int before = types.RecordCount();
    EXPECT_EQ(AddMissingCustomers(types, rows), 1);
    EXPECT_EQ(types.RecordCount(), before + 1);
}

TEST(ProgramFileRules, ExportCopiesMarkedAndNamesFailures)
{
    Station s;
    s.Program(QStringLiteral("P1"));
    s.Program(QStringLiteral("P2"));
    s.List(QStringLiteral("P1"), QStringLiteral("C"));
    s.List(QStringLiteral("P2"), QStringLiteral("C"));
    // Listed without a file, so its copy must fail.
    s.List(QStringLiteral("Gone"), QStringLiteral("C"));
    const QString out = s.dir.file(QStringLiteral("out"));
    QDir().mkpath(out);

    // N clears the marks and Y, further down, sets them on all rows.
    MarkAll(s.list, QStringLiteral("N"));
    EXPECT_TRUE(MarkedPrograms(s.list).isEmpty());
    // An empty selection is no failure: nothing is copied and no name comes back.
    EXPECT_TRUE(ExportPrograms(MarkedPrograms(s.list), out).isEmpty());
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    MarkAll(s.list, QStringLiteral("Y"));
    EXPECT_EQ(MarkedPrograms(s.list), QStringList({"P1", "P2", "Gone"}));
    // An older copy in the folder is overwritten.
    QFile old(out + QStringLiteral("/P2.dat"));
    // The old copy has other content than the source, so the byte comparison at the end shows
    // whether it was replaced.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closed before the export, so its bytes are written out and the file is not held open while
    // it is replaced.
    old.close();
    // What comes back are the names that could not be copied. Gone does not keep P1 and P2 from
    // being exported.
    EXPECT_EQ(ExportPrograms(MarkedPrograms(s.list), out), QStringList({"Gone"}));
    EXPECT_EQ(ReadAll(out + QStringLiteral("/P1.dat")), ReadAll(s.dir.file(QStringLiteral("data/P1.dat"))));
    EXPECT_EQ(ReadAll(out + QStringLiteral("/P2.dat")), ReadAll(s.dir.file(QStringLiteral("data/P2.dat"))));
}

TEST(ProgramFileRules, ExportNamesAnUnreadableSource)
{
    Station s;
    // A folder where the program file should be cannot be read as a file.
    QDir().mkpath(s.dir.file(QStringLiteral("data/P1.dat")));
    s.Program(QStringLiteral("P2"));
    const QString out = s.dir.file(QStringLiteral("out"));
    QDir().mkpath(out);
    // The failing program is first in the list, so P2 arriving shows that the run goes on after a
    // failure. No list rows are needed, since the export works from names alone.
    EXPECT_EQ(ExportPrograms({QStringLiteral("P1"), QStringLiteral("P2")}, out), QStringList({"P1"}));
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/P2.dat")));
}

TEST(ProgramFileRules, DeletingTheOpenProgramClosesItAndRemovesTheLocalCopy)
{
    Station s;
    const QString path = s.Program(QStringLiteral("P1"));
    const QString other = s.Program(QStringLiteral("P2"));
    s.List(QStringLiteral("P1"), QStringLiteral("C"));
    ProgramOpen::OpenProgram(path, 0, false);
    ASSERT_TRUE(gProgramOpen.load());
    // Stops the test unless P1 is known to be the open program; otherwise the two deletes below
    // would not show the difference between the open program and another.
    ASSERT_EQ(gProgName, QStringLiteral("P1"));
    const QString local = s.dir.write(QStringLiteral("LocalDB.Dat"), "local");

    // Another program's delete leaves the open one and its local copy.
    EXPECT_TRUE(DeleteProgramFiles(QStringLiteral("P2"), false).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_TRUE(gProgramOpen.load());
    // The local copy belongs to the open program, so deleting P2 must not touch it.
    EXPECT_TRUE(QFileInfo::exists(local));

    // This time the second argument is true, and the .ODF file of the same name goes along with
    // the program.
    const QString odf = s.dir.write(QStringLiteral("OlpData/P1.ODF"), "odf");
    // An empty result means that nothing failed to be removed.
    EXPECT_TRUE(DeleteProgramFiles(QStringLiteral("P1"), true).isEmpty());
    EXPECT_FALSE(gProgramOpen.load());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_FALSE(QFileInfo::exists(odf));
}

// A closed program's remark goes into its ProgM stream only, as an independent reader sees; the
// list file gets it too.
TEST(ProgramFileRules, RemarkOfAClosedProgramChangesOnlyItsProgMStream)
{
    // The check needs a reader that shares no code with the program. Where it is not installed the
    // test is skipped, not failed.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/gsf")))
        GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
    Station s;
    const QString path = s.Program(QStringLiteral("P1"));
    s.List(QStringLiteral("P1"), QStringLiteral("C"));
    const QString listFile = s.dir.file(QStringLiteral("MyProgList.cds"));
    // Saved before the remark exists, so finding it in the file later shows that WriteRemark put
    // it there.
    ASSERT_TRUE(s.list.SaveToFile(listFile));
    const QMap<QString, QString> before = GsfStreams(path);
    // Without this and the count below, a reader that returned nothing would give two empty maps,
    // which compare equal.
    ASSERT_TRUE(before.contains(QStringLiteral("ProgM")));
    ASSERT_GE(before.size(), 12);

    ASSERT_TRUE(WriteRemark(QStringLiteral("P1"), QStringLiteral("new remark")));
    const QMap<QString, QString> after = GsfStreams(path);
    // No stream may appear or vanish. Equal key lists also make sure that the lookups in the loop
    // find real entries.
    ASSERT_EQ(after.keys(), before.keys());
    for (const QString &name : before.keys()) {
        if (name == QLatin1String("ProgM"))
            EXPECT_NE(after[name], before[name]);
        else
            EXPECT_EQ(after[name], before[name]) << name.toStdString();
    }
    TMulFile file(path, false);
    TdsProgMain progM;
    ASSERT_TRUE(file.LoadDataSet(QStringLiteral("ProgM"), progM.DataSet()));
    QString memo;
    progM.GetMemo(memo);
    EXPECT_EQ(memo, QStringLiteral("new remark"));
    int dbVer = 0;
    progM.GetDBver(dbVer);
    // Rewriting the ProgM row must leave it at the current version number, not at an empty or
    // older one.
    EXPECT_EQ(dbVer, kCurrentProgDBver);

    TdsProgList reread;
    ASSERT_TRUE(reread.LoadFromFile(listFile));
    ASSERT_TRUE(reread.Locate(QStringLiteral("ProgName"), QStringLiteral("P1")));
    EXPECT_EQ(reread.GetFieldValue(QStringLiteral("Memo")).toString(), QStringLiteral("new remark"));
}

TEST(ProgramFileRules, RemarkOfTheOpenProgramGoesToItsTable)
{
    Station s;
    const QString path = s.Program(QStringLiteral("P1"));
    // Read before the program is opened, so the comparison at the end covers the opening as well
    // as the remark.
    const QByteArray bytes = ReadAll(path);
    ProgramOpen::OpenProgram(path, 0, false);
    ASSERT_TRUE(gProgramOpen.load());
    ASSERT_TRUE(WriteRemark(QStringLiteral("P1"), QStringLiteral("open remark")));
    QString memo;
    gdsProgMain->GetMemo(memo);
    EXPECT_EQ(memo, QStringLiteral("open remark"));
    // Byte for byte unchanged: for an open program the remark sits in its table at this point and
    // not in the file.
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST(ProgramFileRules, QuickListKeepsOneRowPerNameAcrossARestart)
{
    Station s;
    const QString file = s.dir.file(QStringLiteral("FileLoad.cds"));
    {
        tDSFileLoad quick;
        ASSERT_TRUE(quick.CreateTable());
        EXPECT_TRUE(AddToQuickList(quick, QStringLiteral("P1")));
        // Names are compared without regard to case, so p1 is refused and false tells the caller
        // that nothing was added.
        EXPECT_FALSE(AddToQuickList(quick, QStringLiteral("p1")));
        EXPECT_TRUE(AddToQuickList(quick, QStringLiteral("P2")));
        // The edit goes to the current row, which is the one added last, P2. The search for F3 at
        // the end depends on it.
        quick.Edit();
        quick.SetFieldValue(QStringLiteral("SID"), QStringLiteral("F3"));
        quick.Post();
        ASSERT_TRUE(quick.SaveToFile(file));
    }
    tDSFileLoad reread;
    ASSERT_TRUE(reread.LoadFromFile(file));
    EXPECT_EQ(reread.RecordCount(), 2);
    ASSERT_TRUE(reread.Locate(QStringLiteral("SID"), QStringLiteral("F3")));
    EXPECT_EQ(reread.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("P2"));
}

// Works on a bare temporary folder, since these rules need neither the list nor the current
// program folder.
TEST(ProgramFileRules, NewFolderIsUpperCaseAndRefusedWhenItExists)
{
    TempFolder dir;
    QString created;
    // The result is a message id, empty when there is nothing to report, and the path comes back
    // through the last argument. Blanks around the name are cut before it is put in capitals.
    EXPECT_EQ(CreateUpperFolder(dir.path(), QStringLiteral("  export "), created), QString());
    EXPECT_EQ(created, QDir(dir.path()).filePath(QStringLiteral("EXPORT")));
    EXPECT_TRUE(QFileInfo(created).isDir());
    EXPECT_EQ(CreateUpperFolder(dir.path(), QStringLiteral("Export"), created), QStringLiteral("S1477"));
    // The path from the successful call before is cleared on a refusal, so a caller cannot go on
    // with a stale folder.
    EXPECT_TRUE(created.isEmpty());
    // A name of blanks gives no message.
    EXPECT_EQ(CreateUpperFolder(dir.path(), QStringLiteral("   "), created), QString());
    // The name may not lead out of the chosen folder; the check below makes sure nothing was made
    // beside it.
    EXPECT_EQ(CreateUpperFolder(dir.path(), QStringLiteral("../up"), created), QStringLiteral("S2365"));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("../UP"))));

    EXPECT_TRUE(IsPickablePath(QStringLiteral("/tmp")));
    EXPECT_FALSE(IsPickablePath(QStringLiteral("relative/dir")));
    EXPECT_FALSE(IsPickablePath(QString()));
    // The result ends in exactly one separator, whether or not the given path already had one.
    EXPECT_EQ(FolderResult(QStringLiteral("/tmp/x")), QDir::toNativeSeparators(QStringLiteral("/tmp/x/")));
    EXPECT_EQ(FolderResult(QStringLiteral("/tmp/x/")), QDir::toNativeSeparators(QStringLiteral("/tmp/x/")));
}
