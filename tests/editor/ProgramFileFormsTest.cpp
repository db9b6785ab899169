// The program file windows on screen: a new program made from the window, its refusals keeping the
// window open, the customer window's ids and refusal, the scanned code and export of the list
// window, its quick list kept across a restart and its marks dropped on close, the delete of the
// open program, the folder picker's new folder and the about box.
#include "editor/FrmAbout.h"
#include "editor/FrmFileDel.h"
#include "editor/FrmFileLoad.h"
#include "editor/FrmFileNew.h"
#include "editor/FrmGetDir.h"
#include "editor/FrmProgType.h"
#include "editor/ProgramFileRules.h"

#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgType.h"
#include "tests/editor/ProgramFileFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QAction>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Drives the program file windows through their own widgets and click handlers, then checks the
// shared tables, the widgets and the files on disk. The fixture puts its own tables and a
// temporary folder behind the process-wide pointers and path, so a window built in a test works on
// rows the test reads directly. Questions and messages land in the scripted dialogs, whose call
// log proves that a refusal was shown. Message texts are looked up by id here, so a reworded text
// breaks no test. The pointers must be set before a window is built, and the open program closed
// before they go back.
QString Text(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// A new fixture object is built for each test, so tables, folder and dialog log start fresh. The
// process-wide values are only borrowed: SetUp keeps the old ones and TearDown puts them back.
class ProgramFileForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedAppPath = gAppPath;
        gAppPath = dir.path();
        savedList = gdsProgList;
        savedTypes = gdsProgType;
        savedQuick = gdsFileLoad;
        // From here the globals point at members of this object. They would dangle after the test
        // if TearDown did not restore them.
        gdsProgList = &list;
        gdsProgType = &types;
        gdsFileLoad = &quick;
        list.CreateTable();
        types.CreateTable();
        quick.CreateTable();
        savedPpm = gPixelsPerMm.load();
        // About 66.67 pixels per millimetre. The floating operands matter, since integer division
        // would cut the value to 66.
        gPixelsPerMm = 1000.0 / 15.0;
    }
    void TearDown() override
    {
        // Comes first, while the table pointers and the folder are still the fixture's. It also
        // runs where the test opened nothing or has already closed its program, so the call has to
        // cope with both.
        ProgramOpen::CloseProgram();
        gdsProgList = savedList;
        gdsProgType = savedTypes;
        gdsFileLoad = savedQuick;
        gAppPath = savedAppPath;
        gPixelsPerMm = savedPpm;
    }
    // Adds a row to the list table and makes no file. A test that needs both calls Program too,
    // and one that wants a missing file leaves that out.
    void List(const QString &name, const QString &customer, const QString &code = QString())
    {
        const TDateTime now = DateTimeFromQt(QDateTime::currentDateTime());
        list.Append();
        list.SetProgID(list.RecordCount() + 1);
        list.SetProgram(name, customer, QString(), now, now);
        // The identification code lives in the field called AppFilePath, which holds no path here.
        // NewProgramFromTheWindow reads the code back from the same field.
        list.SetAppFilePath(code);
        list.Post();
    }
    // Makes the file without a list row, the counterpart of List.
    QString Program(const QString &name)
    {
        return WriteNamedProgram(dir.file(QStringLiteral("data/") + name + QStringLiteral(".dat")), name);
    }
    // Picks the timed messages out of the log in call order, so last() is the newest. On an empty
    // list last() is invalid, which is why several tests assert that the list is not empty first.
    QStringList Timed() const
    {
        QStringList texts;
        for (const auto &call : dialogs.Calls())
            if (call.what == ScriptedDialogs::What::TimedMessage)
                texts << call.text;
        return texts;
    }
    // Walks the table under whatever filter and order the window has set, so the result is what
    // the list shows. The cursor is left past the last row; a test that goes on with a current row
    // must call First or Locate.
    QStringList ListedNames()
    {
        QStringList names;
        for (list.First(); !list.Eof(); list.Next())
            names << list.GetFieldValue(QStringLiteral("ProgName")).toString();
        return names;
    }

    // Members are destroyed in reverse order, so the folder goes after the tables and dialogs
    // declared below it.
    TempFolder dir;
    // The same object the windows reach through gdsProgList, so rows changed by a window are seen
    // here without reloading.
    TdsProgList list;
    TdsProgType types;
    tDSFileLoad quick;
    ScriptedDialogs dialogs;
    QString savedAppPath;
    TdsProgList *savedList = nullptr;
    TdsProgType *savedTypes = nullptr;
    tDSFileLoad *savedQuick = nullptr;
    double savedPpm = 0;
};

} // namespace

// A 98-character name makes the program: file, list row with its identification code, the open
// program's ProgM row; a 99-character name and a name differing only in case are refused with the
// window kept open and nothing made.
TEST_F(ProgramFileForms, NewProgramFromTheWindow)
{
    // Adds the customer row ACME, which gives the window's customer box something to preselect.
    ProgramFileRules::NextProgTypeId(types, QStringLiteral("ACME"));
    List(QStringLiteral("Existing"), QStringLiteral("ACME"));
    const QString name98(ProgramFileRules::kMaxProgNameLength, QLatin1Char('p'));

    struct
    {
        QString name;
        // In turn: one character over the limit, a name that differs from Existing only in case,
        // and a name of blanks, which counts as no name.
        const char *message;
    } refusals[] = {{name98 + QLatin1Char('p'), "S2258"}, {QStringLiteral("EXISTING"), "S1476"}, {QStringLiteral("  "), "S1474"}};
    for (const auto &r : refusals) {
        // Each refusal gets its own window, so no text or state carries over from the case before.
        TFrmFileNew form;
        form.show();
        form.EdProgName->setText(r.name);
        form.BtnConfirmClick();
        EXPECT_TRUE(form.isVisible());
        ASSERT_FALSE(Timed().isEmpty());
        EXPECT_EQ(Timed().last(), Text(r.message)) << r.message;
        EXPECT_FALSE(gProgramOpen.load());
    }
    // Keeps the loop honest: if the message table had no text for this id, an empty message would
    // have compared equal to it.
    EXPECT_FALSE(Text("S1474").isEmpty());
    // The one row is Existing, so none of the refusals added a row.
    EXPECT_EQ(list.RecordCount(), 1);

    TFrmFileNew form;
    form.show();
    EXPECT_EQ(form.DBLCType->currentText(), QStringLiteral("ACME"));
    // The start is a position counted from 1, while the length may be 0, which stands for no code
    // chosen yet.
    EXPECT_EQ(form.SeBegin->minimum(), 1);
    EXPECT_EQ(form.SeBegin->maximum(), 60);
    EXPECT_EQ(form.SeLength->minimum(), 0);
    EXPECT_EQ(form.SeLength->maximum(), 60);
    form.EdProgName->setText(name98);
    form.Memo1->setPlainText(QStringLiteral("remark"));
    form.Edt_Code->setText(QStringLiteral("XY12345"));
    // Enter in the code box takes the whole code while start is 1 and length 0.
    form.Edt_Code->setFocus();
    QTest::keyClick(form.Edt_Code, Qt::Key_Return);
    // XY12345 has seven characters, so Enter moves the length from 0 to 7.
    EXPECT_EQ(form.SeLength->value(), 7);
    EXPECT_EQ(form.Edt->text(), QStringLiteral("XY12345"));
    form.SeBegin->setValue(3);
    form.SeLength->setValue(4);
    // Position 3 of XY12345 is the 1, and four characters from there give 1234. The preview
    // follows the two boxes without another Enter.
    EXPECT_EQ(form.Edt->text(), QStringLiteral("1234"));
    form.BtnConfirmClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);

    const QString path = AppFile(QStringLiteral("Data/") + name98 + QStringLiteral(".Dat"));
    EXPECT_TRUE(QFileInfo::exists(path));
    // Has to stop the test on failure, because the checks below read the open program's table
    // through gdsProgMain.
    ASSERT_TRUE(gProgramOpen.load());
    EXPECT_EQ(gProgName, name98);
    EXPECT_EQ(gProgTypeId, QStringLiteral("ACME"));
    QString code;
    int begin = 0, length = 0;
    // The program keeps the whole text with start and length, while the list row further down
    // holds just the cut piece 1234. Both have to agree with the boxes.
    gdsProgMain->GetCodeRule(code, begin, length);
    EXPECT_EQ(code, QStringLiteral("XY12345"));
    EXPECT_EQ(begin, 3);
    EXPECT_EQ(length, 4);

    // Read into a separate table from disk, so the checks show that the window saved the list and
    // did not merely change it in memory.
    TdsProgList saved;
    ASSERT_TRUE(saved.LoadFromFile(AppFile(QStringLiteral("MyProgList.cds"))));
    ASSERT_TRUE(saved.Locate(QStringLiteral("ProgName"), name98));
    EXPECT_EQ(saved.GetFieldValue(QStringLiteral("AppFilePath")).toString(), QStringLiteral("1234"));
    EXPECT_EQ(saved.GetFieldValue(QStringLiteral("ProgTypeID")).toString(), QStringLiteral("ACME"));
    EXPECT_EQ(saved.GetFieldValue(QStringLiteral("Memo")).toString(), QStringLiteral("remark"));

    // The saved file carries the ProgM row as written.
    ProgramOpen::CloseProgram();
    TMulFile file(path, false);
    TdsProgMain progM;
    ASSERT_TRUE(file.LoadDataSet(QStringLiteral("ProgM"), progM.DataSet()));
    QString type, progName;
    progM.GetTypeAndName(type, progName);
    EXPECT_EQ(progName, name98);
    EXPECT_EQ(type, QStringLiteral("ACME"));
}

// Takes one customer window through new, save, cancel, delete and import. Each step starts from
// the rows and button states the step before has left, so the order matters.
TEST_F(ProgramFileForms, CustomerWindowIdsAndRefusal)
{
    // The program names its customer by text. The row can therefore exist before the customer
    // does, and USED counts as in use as soon as it is added.
    List(QStringLiteral("P1"), QStringLiteral("USED"));
    {
        TFrmProgType form;
        form.show();
        // With no customer in the table there is nothing to edit or save, so New is the way in.
        EXPECT_TRUE(form.BtnNew->isEnabled());
        EXPECT_FALSE(form.BtnEdit->isEnabled());
        EXPECT_FALSE(form.BtnSave->isEnabled());
        EXPECT_FALSE(form.PInput->isEnabled());
        form.BtnNewClick();
        EXPECT_TRUE(form.Editing());
        EXPECT_TRUE(form.PInput->isEnabled());
        EXPECT_FALSE(form.BtnNew->isEnabled());
        QString id;
        int sort = 0;
        // The id and sort number are already set when New is clicked, before a name is typed or
        // the row saved. Numbering on an empty table begins at 2, and the id is text while the
        // sort number is an integer.
        types.GetIdSort(id, sort);
        EXPECT_EQ(id, QStringLiteral("2"));
        EXPECT_EQ(sort, 2);
        form.EdTypeName->setText(QStringLiteral("USED"));
        form.BtnSaveClick();
        EXPECT_FALSE(form.Editing());

        form.BtnNewClick();
        form.EdTypeName->setText(QStringLiteral("FREE"));
        form.BtnSaveClick();
        EXPECT_EQ(types.RecordCount(), 2);

        // Cancel drops a new row.
        form.BtnNewClick();
        form.BtnCancelClick();
        EXPECT_EQ(types.RecordCount(), 2);

        // Delete works on the current row, so Locate picks the target. Asserting it prevents a
        // failed search from deleting some other customer.
        ASSERT_TRUE(types.Locate(QStringLiteral("ProgTypeName"), QStringLiteral("USED")));
        form.BtnDeleteClick();
        ASSERT_FALSE(Timed().isEmpty());
        // P1 still names this customer, so the row stays and the message tells why.
        EXPECT_EQ(Timed().last(), Text("S2360"));
        EXPECT_EQ(types.RecordCount(), 2);
        ASSERT_TRUE(types.Locate(QStringLiteral("ProgTypeName"), QStringLiteral("FREE")));
        form.BtnDeleteClick();
        EXPECT_EQ(types.RecordCount(), 1);
        EXPECT_FALSE(types.Locate(QStringLiteral("ProgTypeName"), QStringLiteral("FREE")));

        // A customer from the central library, through its chooser.
        ProgramFileRules::SetCustomerChooser([] { return QStringLiteral("C-77"); });
        form.BtnFromHqmClick();
        // The chooser is held outside the fixture, so it is cleared at once; otherwise later tests
        // would still get C-77.
        ProgramFileRules::SetCustomerChooser({});
        QString name, parent;
        // Reads the current row, so this also shows that the import leaves the cursor on the
        // customer it added.
        types.GetNameParent(name, parent);
        EXPECT_EQ(name, QStringLiteral("C-77"));
        EXPECT_EQ(parent, QStringLiteral("0"));
        EXPECT_TRUE(form.Saved());
    }
}

// Enter in the code box lists every program whose code lies inside the scanned code, never one
// without a code; the list window then gives the chosen program back.
TEST_F(ProgramFileForms, ScannedCodeSelectsAndLoadGivesThePath)
{
    List(QStringLiteral("P1"), QStringLiteral("C"), QStringLiteral("AB"));
    List(QStringLiteral("P2"), QStringLiteral("C"), QStringLiteral("ZZ"));
    List(QStringLiteral("P3"), QStringLiteral("C"), QString());
    List(QStringLiteral("P4"), QStringLiteral("C"), QStringLiteral("B'1"));
    TFrmFileLoad form;
    form.show();
    EXPECT_EQ(list.RecordCount(), 4);
    // Holds AB at the third character and B'1 at the end, but no ZZ. P3 has no code and must be
    // left out on purpose, since empty text would lie inside any scan.
    form.Edt_Code->setText(QStringLiteral("xxABxB'1"));
    form.Edt_Code->setFocus();
    QTest::keyClick(form.Edt_Code, Qt::Key_Return);
    // The list is ordered by last use, which may tie between programs listed in one millisecond.
    QStringList listed = ListedNames();
    listed.sort();
    EXPECT_EQ(listed, QStringList({"P1", "P4"}));
    // Confirm takes the current row, so the cursor is moved to P4 within the filtered list.
    ASSERT_TRUE(list.Locate(QStringLiteral("ProgName"), QStringLiteral("P4")));
    form.BtnConfirmClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ProgName(), QStringLiteral("P4"));
    // The path is built from the name alone. No file P4.dat was made in this test, so Confirm
    // accepts the choice without one.
    EXPECT_EQ(form.ProgPath(), AppFile(QStringLiteral("data/P4.dat")));
}

// Sorting by name or date and the character index of the list page.
TEST_F(ProgramFileForms, SortAndCharIndex)
{
    List(QStringLiteral("beta"), QStringLiteral("C"));
    List(QStringLiteral("Alpha"), QStringLiteral("C"));
    List(QStringLiteral("Bravo"), QStringLiteral("C"));
    TFrmFileLoad form;
    form.show();
    EXPECT_TRUE(form.MnuDate->isChecked());
    form.MnuName->trigger();
    EXPECT_TRUE(form.MnuName->isChecked());
    EXPECT_FALSE(form.MnuDate->isChecked());
    // Capitals sort before small letters, which puts Bravo ahead of beta. An order that ignored
    // case would give Alpha, beta, Bravo.
    EXPECT_EQ(ListedNames(), QStringList({"Alpha", "Bravo", "beta"}));
    // ListedNames left the cursor at the end; back on Alpha, any move by the key would show.
    list.First();
    // Without the check mark the key does not move the list.
    QTest::keyClick(form.DBGrid1, 'b');
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("Alpha"));
    form.MnuCharIndex->trigger();
    ASSERT_TRUE(form.MnuCharIndex->isChecked());
    form.PageControl1->setCurrentIndex(1);
    QTest::keyClick(form.DBGrid1, 'b');
    // Both Bravo and beta would do. The check covers the first letter in either case and leaves
    // open which of the two is found.
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgName")).toString().toLower().at(0), QLatin1Char('b'));
    // Only on the list page.
    list.First();
    form.PageControl1->setCurrentIndex(2);
    // Sent to the window itself, because the grid belongs to another page at this point.
    QTest::keyClick(&form, 'b');
    EXPECT_EQ(list.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("Alpha"));
}

// Export with nothing ticked copies nothing and still reports; ticked programs are copied, a missing
// one is named; the marks are gone once the window closes.
TEST_F(ProgramFileForms, ExportReportsAndDropsMarks)
{
    Program(QStringLiteral("P1"));
    List(QStringLiteral("P1"), QStringLiteral("C"));
    // Has a row but no file, so it is the one program the export cannot copy.
    List(QStringLiteral("Lost"), QStringLiteral("C"));
    ASSERT_TRUE(list.SaveToFile(AppFile(QStringLiteral("MyProgList.cds"))));
    const QString out = dir.file(QStringLiteral("out"));
    QDir().mkpath(out);
    {
        TFrmFileLoad form(QStringLiteral("EXPORT"));
        // Takes the place of the folder picker and, like it, returns the folder with a separator
        // at its end.
        form.SetFolderChooser([out] { return out + QLatin1Char('/'); });
        form.show();
        EXPECT_TRUE(form.BtnSelectAll->isVisible());
        EXPECT_TRUE(ProgramFileRules::MarkedPrograms(list).isEmpty());
        form.BtnConfirmClick();
        EXPECT_EQ(Timed().last(), Text("S1496"));
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
        // The window must be usable again after the run, since a second export follows from the
        // same window.
        EXPECT_TRUE(form.isEnabled());

        form.BtnSelectAll->click();
        form.BtnConfirmClick();
        // The same message serves both outcomes; failed names are added after it. That is why this
        // looks for a prefix where the first run expected the exact text.
        EXPECT_TRUE(Timed().last().startsWith(Text("S1496")));
        EXPECT_TRUE(Timed().last().contains(QStringLiteral("Lost")));
        EXPECT_FALSE(Timed().last().contains(QStringLiteral("P1")));
        EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/P1.dat")));
        EXPECT_FALSE(dialogs.WaitWindowShown());
        form.reject();
    }
    // The table outlives the window. Marks or a filter left behind would reach whatever uses the
    // list next.
    EXPECT_TRUE(ProgramFileRules::MarkedPrograms(list).isEmpty());
    EXPECT_TRUE(list.GetFilter().isEmpty());
}

// The quick list is written when the window goes and read back as it was.
TEST_F(ProgramFileForms, QuickListSurvivesARestart)
{
    List(QStringLiteral("P1"), QStringLiteral("C"));
    {
        TFrmFileLoad form;
        form.show();
        ASSERT_TRUE(list.Locate(QStringLiteral("ProgName"), QStringLiteral("P1")));
        form.AddToQuickList();
        // Added twice on purpose: the file read back below must hold a single row.
        form.AddToQuickList();
        EXPECT_TRUE(form.QuickListChanged());
        form.reject();
    }
    // A new table filled from the file plays the part of the next start; the one in memory would
    // prove nothing about saving.
    tDSFileLoad reread;
    ASSERT_TRUE(reread.LoadFromFile(AppFile(QStringLiteral("FileLoad.cds"))));
    EXPECT_EQ(reread.RecordCount(), 1);
    EXPECT_EQ(reread.GetFieldValue(QStringLiteral("ProgName")).toString(), QStringLiteral("P1"));
}

// The remark edited in the window lands in the list file and the closed program's ProgM.
TEST_F(ProgramFileForms, RemarkEditing)
{
    const QString path = Program(QStringLiteral("P1"));
    List(QStringLiteral("P1"), QStringLiteral("C"));
    ASSERT_TRUE(list.SaveToFile(AppFile(QStringLiteral("MyProgList.cds"))));
    TFrmFileLoad form;
    form.show();
    ASSERT_TRUE(list.Locate(QStringLiteral("ProgName"), QStringLiteral("P1")));
    // One button does both steps: the first click opens the remark for editing, the second writes
    // it and locks it again. RemarkState goes from 0 to 1 and back, and the caption changes with
    // it.
    form.Button1Click();
    EXPECT_EQ(form.RemarkState(), 1);
    EXPECT_TRUE(form.DBMemo1->isEnabled());
    EXPECT_EQ(form.Button1->text(), Text("S3352"));
    form.DBMemo1->setPlainText(QStringLiteral("checked twice"));
    form.Button1Click();
    EXPECT_EQ(form.RemarkState(), 0);
    EXPECT_EQ(form.Button1->text(), Text("S3351"));
    // P1 is not open, so the remark has to be in the program's own file, not in the table of an
    // open program.
    TMulFile file(path, false);
    TdsProgMain progM;
    ASSERT_TRUE(file.LoadDataSet(QStringLiteral("ProgM"), progM.DataSet()));
    QString memo;
    progM.GetMemo(memo);
    EXPECT_EQ(memo, QStringLiteral("checked twice"));
    TdsProgList saved;
    ASSERT_TRUE(saved.LoadFromFile(AppFile(QStringLiteral("MyProgList.cds"))));
    ASSERT_TRUE(saved.Locate(QStringLiteral("ProgName"), QStringLiteral("P1")));
    EXPECT_EQ(saved.GetFieldValue(QStringLiteral("Memo")).toString(), QStringLiteral("checked twice"));
}

// Deleting the open program after Yes closes it, removes its file, the local copy and the list
// row; No keeps everything.
TEST_F(ProgramFileForms, DeleteTheOpenProgram)
{
    const QString path = Program(QStringLiteral("P1"));
    List(QStringLiteral("P1"), QStringLiteral("C"));
    // Opened first, so that the delete has a program to close before its file can go.
    ProgramOpen::OpenProgram(path, 0, false);
    ASSERT_TRUE(gProgramOpen.load());
    const QString local = dir.write(QStringLiteral("LocalDB.Dat"), "copy");
    TFrmFileDel form;
    form.show();
    ASSERT_EQ(list.RecordCount(), 1);

    // The answer is queued before the click, because the question is asked and answered inside it.
    dialogs.Answer(false);
    form.BtnConfirmClick();
    EXPECT_TRUE(gProgramOpen.load());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(list.RecordCount(), 1);

    dialogs.Answer(true);
    form.BtnConfirmClick();
    // What counts is that no wait window stays up. The last call may be the one hiding it, or
    // other calls may follow once it is hidden.
    EXPECT_TRUE(dialogs.Calls().back().what == ScriptedDialogs::What::HideWait ||
                !dialogs.WaitWindowShown());
    // Searches the whole log, since further calls may come after the question. The name in
    // brackets shows that the user was told which program would go.
    bool asked = false;
    for (const auto &call : dialogs.Calls())
        if (call.what == ScriptedDialogs::What::Dialog &&
            call.text == Text("S2371") + QStringLiteral("[P1]"))
            asked = true;
    EXPECT_TRUE(asked);
    EXPECT_FALSE(gProgramOpen.load());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(local));
    // The window may have left a filter on the table. Without clearing it, a count of 0 could mean
    // a hidden row instead of a deleted one.
    list.SetFilter(QString());
    EXPECT_EQ(list.RecordCount(), 0);
    TdsProgList saved;
    ASSERT_TRUE(saved.LoadFromFile(AppFile(QStringLiteral("MyProgList.cds"))));
    EXPECT_EQ(saved.RecordCount(), 0);
    EXPECT_TRUE(form.BtnConfirm->isEnabled());
}

// New makes the typed name upper case below the selected folder and selects it; an existing name
// gives S1477; Confirm gives the folder with a separator at its end.
TEST_F(ProgramFileForms, FolderPickerNewFolder)
{
    const QString base = dir.file(QStringLiteral("exports"));
    QDir().mkpath(base);
    TFrmGetDir picker;
    picker.show();
    picker.SelectPath(base);
    // Compared as absolute paths, so a separator at the end of either one makes no difference.
    ASSERT_EQ(QDir(picker.SelectedPath()).absolutePath(), QDir(base).absolutePath());
    EXPECT_TRUE(picker.BtnConfirm->isEnabled());
    EXPECT_TRUE(picker.BtnNew->isEnabled());

    dialogs.Answer(true, QStringLiteral("line a"));
    picker.BtnNewClick();
    const QString made = QDir(base).filePath(QStringLiteral("LINE A"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    // Tells the two spellings apart on a case-sensitive file system, where they are two different
    // folders.
    EXPECT_FALSE(QFileInfo::exists(QDir(base).filePath(QStringLiteral("line a"))));
    EXPECT_EQ(QDir(picker.SelectedPath()).absolutePath(), QDir(made).absolutePath());

    // The picker now stands in the new folder. Without going back, the next one would be made
    // inside LINE A and meet no existing name.
    picker.SelectPath(base);
    dialogs.Answer(true, QStringLiteral("Line A"));
    picker.BtnNewClick();
    ASSERT_FALSE(Timed().isEmpty());
    EXPECT_EQ(Timed().last(), Text("S1477"));

    picker.BtnConfirmClick();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // The refused name left the selection on the base folder, so that is what Confirm returns.
    EXPECT_EQ(picker.Path(), QDir::toNativeSeparators(base) + QDir::separator());
}

// A child widget counts as visible only while its window is shown, so show() has to come before
// each check of the button.
TEST_F(ProgramFileForms, AboutBoxShowsTheVersionAndUpdateOnlyWithAProgram)
{
    {
        TFrmAbout about;
        about.show();
        EXPECT_EQ(about.LblVersion->text(), QStringLiteral("Ver 3.0.0 SP2 Build 20120612"));
        EXPECT_FALSE(about.BtnUpdate->isVisible());
    }
    ProgramOpen::OpenProgram(Program(QStringLiteral("P1")), 0, false);
    ASSERT_TRUE(gProgramOpen.load());
    // A second window is built after the program is open; the test says nothing about a window
    // already on screen when a program opens. The program stays open for TearDown to close.
    TFrmAbout about;
    about.show();
    EXPECT_TRUE(about.BtnUpdate->isVisible());
}
