/*
 * Checks how run results are gathered into a summary table and how that summary is written to
 * Excel workbooks. A typical test fills m_run or m_summary row by row, calls
 * ResultSummary::AddToSummary or one of the GrrWorkbook functions, and then looks at the table or
 * at the file on disk. Workbooks are read back by a separate Python process, so the writer is not
 * checked with its own code. Dialog answers are queued in m_dialogs before the call that asks for
 * them, and the program folder points to a temporary folder for the length of each fixture test.
 */
#include "results/GrrWorkbook.h"
#include "results/ResultSummary.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsFrameNG.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

// The channels are passed to OpenCV in blue, green, red order, so a test that gives three
// different levels must keep to that order.
Bitmap24 Uniform(int width, int height, uint8_t b, uint8_t g, uint8_t r)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar(b, g, r));
    return picture;
}

// A result row: Dx0 = dx, Dy0 = dy, at (xmm, ymm), the test picture grey level test.
void AddResult(TdsFrameNG &table, const QString &ngResult, double dx, double dy, double xmm = 10,
               double ymm = 20, uint8_t test = 100)
{
    // The setters fill the row opened by Append, and Post stores it. The fixed JtPx of 1.5 and
    // JtPy of 2.5 are relied on later: one test sees JtPx replaced by a brightness while JtPy
    // stays 2.5, another reads the 1.5 back as the "brightness" value.
    table.Append();
    table.SetIds(1, 1);
    table.SetWindow(QStringLiteral("R1"), QStringLiteral("R0603"), 20, 10, 0, xmm, ymm);
    table.SetNGResult(ngResult);
    table.SetDeviation0(dx, dy, 0, 0, QStringLiteral("OFFSET NG"));
    table.SetJtPxPy(1.5, 2.5);
    table.SetImages(Uniform(8, 6, 10, 20, 30), Uniform(8, 6, test, test, test));
    table.Post();
}

// The cells of sheet 1 of an .xlsx as Debian's Python reads them with zipfile and its XML parser:
// (row, column) from 1 to the shared string, the number's text, "=" and the formula, or "" for a
// cell without a value.
const char *kReadSheet = R"PY(
import re, sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
strings = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(m + 'si'):
        strings.append(''.join(t.text or '' for t in si.iter(m + 't')))
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(m + 'c'):
    letters, row = re.match(r'([A-Z]+)(\d+)$', c.get('r')).groups()
    col = 0
    for ch in letters:
        col = col * 26 + ord(ch) - 64
    f, v = c.find(m + 'f'), c.find(m + 'v')
    if f is not None:
        value = '=' + (f.text or '')
    elif v is None:
        value = ''
    elif c.get('t') == 's':
        value = strings[int(v.text)]
    else:
        value = v.text
    sys.stdout.buffer.write(('%s,%d\t%s\n' % (row, col, value)).encode('utf-8'))
)PY";

// Runs the script on the file and turns each output line "row,column, tab, value" into a map
// entry. On failure the map is empty and *failure holds what Python wrote to its error output, so
// callers assert that the map is not empty before they use at(), which throws for a cell that is
// not there.
std::map<std::pair<int, int>, QString> ReadSheet(const QString &file, QString *failure)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(kReadSheet), file});
    std::map<std::pair<int, int>, QString> cells;
    // A process that did not start or did not end within 60 seconds makes waitForFinished return
    // false; a Python exception shows as a non-zero exit code.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *failure = QString::fromUtf8(process.readAllStandardError());
        return cells;
    }
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // The text after the last newline is an empty piece without a tab and is passed over here.
        // So would be the rest of a cell text that itself contains a line break.
        if (tab < 0)
            continue;
        const QStringList place = line.left(tab).split(QLatin1Char(','));
        cells[{place[0].toInt(), place[1].toInt()}] = line.mid(tab + 1);
    }
    return cells;
}

// Gives each test two empty tables, a run and a summary, and a temporary program folder. It also
// replaces the action that opens a finished workbook, so that no desktop program starts during the
// tests.
class GrrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        gAppPath = m_dir.path();
        ASSERT_TRUE(m_run.CreateTable());
        ASSERT_TRUE(m_summary.CreateTable());
        // The replacement keeps the file names in m_opened and reports success. It captures this,
        // so it must not outlive the fixture.
        GrrWorkbook::SetOpenDocument([this](const QString &file) {
            m_opened << file;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener is held outside the fixture, so it gets a function without captures here;
        // otherwise a later export would call into a destroyed test object.
        GrrWorkbook::SetOpenDocument([](const QString &) { return true; });
        gAppPath = m_savedAppPath;
    }
    // Collects one field over the rows of the summary as text, so numbers compare as strings such
    // as "1" or "2.5". It leaves the table's cursor at the end.
    QStringList Column(const char *field)
    {
        QStringList values;
        for (m_summary.First(); !m_summary.Eof(); m_summary.Next())
            values << m_summary.GetFieldValue(QString::fromLatin1(field)).toString();
        return values;
    }
    bool InstallTemplate()
    {
        // The export looks for the template in the program folder, which is m_dir here.
        // QFile::copy does not overwrite, so a second call in one test would return false.
        return QFile::copy(QStringLiteral(AOI_SOURCE_DIR "/data/GrrFormat.aoi"),
                           m_dir.file(QStringLiteral("GrrFormat.aoi")));
    }
    // The summary of a full study: operator, trial and part with Dx0 = 100 op + 10 trial + part.
    void FullStudy(bool skipB27 = false)
    {
        // Gives 90 rows, or 89 with skipB27. No two rows share a value: A runs from 11 to 40, B
        // from 111 to 140 and C from 211 to 240. A value in the wrong cell is therefore noticed,
        // for example B, trial 2, part 7 would be 100 + 20 + 7 = 127.
        for (const char *op : {"A", "B", "C"})
            for (int trial = 1; trial <= 3; ++trial)
                for (int part = 1; part <= 10; ++part) {
                    if (skipB27 && op[0] == 'B' && trial == 2 && part == 7)
                        continue;
                    m_summary.Append();
                    m_summary.SetNGResult(QString::fromLatin1(op));
                    m_summary.SetMQJD(trial);
                    // Parts are stored as two digits, "01" to "10", the same form that
                    // AddToSummary gives them; the looked-up export finds its rows by this text.
                    m_summary.SetFieldValue(QStringLiteral("BzName"),
                                            QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0')));
                    m_summary.SetDeviation0(100 * (op[0] - 'A') + 10 * trial + part, 0, 0, 0,
                                            QStringLiteral("OK"));
                    m_summary.Post();
                }
    }

    TempFolder m_dir;
    ScriptedDialogs m_dialogs;
    // m_run is the source of an add and m_summary its target; the export tests fill m_summary
    // directly.
    TdsFrameNG m_run, m_summary;
    QStringList m_opened;
    QString m_savedAppPath;
};

using ResultSummary::Choice;
using ResultSummary::Outcome;

// Auto GRR in GRR mode adds parts 01 to 10 only, with the operator, the trial and the brightness;
// outside GRR mode the parts run on past 110 with the counter's second and third digit.
TEST_F(GrrTest, AutoGrrParts)
{
    // Twelve results are two more than a study has parts, so the count of 10 below shows that the
    // surplus is dropped in GRR mode.
    for (int i = 0; i < 12; ++i)
        AddResult(m_run, QStringLiteral("NG%1").arg(i), i, 0);
    Choice grr;
    grr.grrMode = true;
    grr.autoGrr = true;
    grr.operatorName = QStringLiteral("B");
    ResultSummary::Report report = ResultSummary::AddToSummary(m_run, m_summary, grr, false);
    EXPECT_EQ(report.outcome, Outcome::Added);
    EXPECT_EQ(m_summary.RecordCount(), 10);
    EXPECT_EQ(Column("BzName"), (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
    // In GRR mode NGResult carries the operator in place of the row's own result, here "B" instead
    // of "NG0" to "NG9".
    EXPECT_EQ(Column("NGResult"), QStringList(10, QStringLiteral("B")));
    EXPECT_EQ(Column("MQJD"), QStringList(10, QStringLiteral("1")));
    // A grey test picture of 100: (100 + 100 + 100) / 3.
    EXPECT_EQ(Column("JtPx"), QStringList(10, QStringLiteral("100")));
    // Unequal channels show that the plain mean is taken and rounded to two decimals: (100 + 110 +
    // 50) / 3 = 86.666..., which gives 86.67.
    EXPECT_DOUBLE_EQ(ResultSummary::Brightness(Uniform(4, 4, 100, 110, 50)), 86.67);
    // An empty picture has no pixels to average and counts as 0.
    EXPECT_DOUBLE_EQ(ResultSummary::Brightness(Bitmap24()), 0);
    EXPECT_EQ(Column("JtPy"), QStringList(10, QStringLiteral("2.5")));

    // The table is emptied so that the next count covers only the add outside GRR mode.
    m_summary.EmptyTable();
    Choice plain;
    plain.autoGrr = true;
    report = ResultSummary::AddToSummary(m_run, m_summary, plain, false);
    EXPECT_EQ(m_summary.RecordCount(), 12);
    EXPECT_EQ(report.parts.back(), QStringLiteral("12"));
    EXPECT_EQ(report.parts[9], QStringLiteral("10"));
    // Outside GRR mode the rows keep their own results.
    EXPECT_EQ(Column("NGResult").front(), QStringLiteral("NG0"));
}

// A second add for one operator continues with its next trial; another operator starts at 1;
// without Auto GRR the boxes give trial and part.
TEST_F(GrrTest, TrialsContinuePerOperator)
{
    for (int i = 0; i < 3; ++i)
        AddResult(m_run, QStringLiteral("X"), i, 0);
    Choice grr;
    grr.grrMode = true;
    grr.autoGrr = true;
    // The operator is left at its default, which the later add for "A" continues: trials 1 and 2
    // here, then 3 there, with the add for "C" in between not counted.
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, grr, false).trial, 1);
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, grr, false).trial, 2);
    grr.operatorName = QStringLiteral("C");
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, grr, false).trial, 1);
    grr.operatorName = QStringLiteral("A");
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, grr, false).trial, 3);
    // With fixed boxes all three rows get the same trial and part, even though A already has a
    // trial 2. Five adds of three rows make the 15 records.
    grr.autoGrr = false;
    grr.trialNo = 2;
    grr.part = 7;
    const ResultSummary::Report report = ResultSummary::AddToSummary(m_run, m_summary, grr, false);
    EXPECT_EQ(report.trial, 2);
    EXPECT_EQ(report.parts, std::vector<QString>(3, QStringLiteral("07")));
    EXPECT_EQ(m_summary.RecordCount(), 15);
}

// Automatic testing refuses more than 100 results; an empty run adds nothing.
TEST_F(GrrTest, RefusedAbove100WhileAutoTest)
{
    Choice choice;
    // The table has no rows yet, which is reported as NoRows and not as a refusal.
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, choice, true).outcome, Outcome::NoRows);
    for (int i = 0; i < 100; ++i)
        AddResult(m_run, QStringLiteral("N"), i, 0);
    // The cursor is put on the second row so that the RecNo check shows that the add, which walks
    // the whole run, returns to the row the user was on.
    m_run.First();
    m_run.Next();
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, choice, true).outcome, Outcome::Added);
    EXPECT_EQ(m_run.RecNo(), 2);
    // Row 101 is the first over the limit. A refused add must leave the summary as it was, and the
    // same run is accepted once automatic testing is off.
    AddResult(m_run, QStringLiteral("N"), 100, 0);
    const int before = m_summary.RecordCount();
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, choice, true).outcome, Outcome::Refused);
    EXPECT_EQ(m_summary.RecordCount(), before);
    EXPECT_EQ(ResultSummary::AddToSummary(m_run, m_summary, choice, false).outcome, Outcome::Added);
}

TEST(GrrNames, ExcelExtensionRule)
{
    const struct
    {
        // "SUMXLS" is kept although it has no dot, while the mixed-case ending "Xls" does not
        // count as an Excel name and gets ".xlsx" added.
        const char *chosen, *name;
    } cases[] = {{"/d/sum", "/d/sum.xlsx"},
                 {"/d/sum.xls", "/d/sum.xls"},
                 {"/d/SUMXLS", "/d/SUMXLS"},
                 {"/d/sum.Xls", "/d/sum.Xls.xlsx"}};
    for (const auto &c : cases)
        EXPECT_EQ(GrrWorkbook::ExcelFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.name));
    EXPECT_EQ(GrrWorkbook::GrrFileName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
              QStringLiteral("GRR20260304_050607.xlsx"));
}

// The value of a row by GRR type; a type that is none of them repeats the previous value.
TEST_F(GrrTest, ValueByType)
{
    AddResult(m_summary, QStringLiteral("A"), 0.25, -0.5, 10, 20);
    m_summary.First();
    const struct
    {
        // The order of the cases matters, since previous carries over from one to the next. X is
        // 10 + 0.25 and Y is 20 - 0.5; "x" follows "DY" and repeats its -0.5, and "Z" repeats the
        // 1.5 of "brightness". "Dx" and "Dy" match in either case, but a lone lower-case "x" does
        // not count as "X".
        const char *type;
        double value;
    } cases[] = {{"X", 10.25}, {"Y", 19.5}, {"Dx", 0.25},        {"dX", 0.25},
                 {"DY", -0.5}, {"x", -0.5}, {"brightness", 1.5}, {"Z", 1.5}};
    double previous = 0;
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GrrWorkbook::GrrValue(m_summary, QString::fromLatin1(c.type), previous), c.value)
            << c.type;
}

// A sequential export of 90 rows fills the three operators' blocks in order, the heading cells and
// the template's formulas around them, as an independent reader sees the workbook.
TEST_F(GrrTest, SequentialExportOf90Rows)
{
    ASSERT_TRUE(InstallTemplate());
    // Five rows more than the 90 cells of the form, to show that the surplus does not spill into
    // other cells.
    for (int k = 0; k < 95; ++k)
        AddResult(m_summary, QStringLiteral("Z"), k, 0);
    m_dialogs.Answer(true, m_dir.path());
    std::vector<bool> enabled;
    double previous = 0;
    const QString file = GrrWorkbook::ExportToGrr(m_summary, QStringLiteral("Dx"), true, previous,
                                                  [&](bool on) { enabled.push_back(on); });
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/GRR\\d{8}_\\d{6}\\.xlsx$")).match(file).hasMatch())
        << file.toStdString();
    EXPECT_EQ(m_opened, QStringList{file});
    // The callback is called with false before the work and with true after it, so that the window
    // cannot be used during the export.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_FALSE(m_dialogs.WaitWindowShown());
    QString failure;
    const auto cells = ReadSheet(file, &failure);
    ASSERT_FALSE(cells.empty()) << failure.toStdString();
    EXPECT_EQ(cells.at({3, 1}), QStringLiteral("Gauge Repeatability & Reproducibility Study (for Dx)"));
    EXPECT_EQ(cells.at({6, 3}), QStringLiteral("ZEP AOI"));
    EXPECT_EQ(cells.at({6, 10}), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(cells.at({7, 3}), QStringLiteral("Dx"));
    EXPECT_EQ(cells.at({7, 10}), QStringLiteral("0"));
    EXPECT_EQ(cells.at({8, 10}), QStringLiteral("0"));
    // The last row's 94 appears in the heading although the grid stops at 89, so the heading takes
    // in rows that have no cell of their own.
    EXPECT_EQ(cells.at({9, 10}), QStringLiteral("94"));
    for (int k = 0; k < 90; ++k) {
        // Each operator has three trial rows, and the blocks start five rows apart: 18 to 20, 23
        // to 25 and 28 to 30. For k = 47 the row is 17 + 5 + 1 + 1 = 24 and the column 2 + 7 + 1 =
        // 10; the last, k = 89, lands in row 30, column 12.
        const int row = 17 + 5 * (k / 30) + k % 30 / 10 + 1, column = 2 + k % 10 + 1;
        EXPECT_EQ(cells.at({row, column}), QString::number(k)) << row << "," << column;
    }
    // Row 21 lies between two blocks, so the template's formula must still be there after the
    // values are written.
    EXPECT_EQ(cells.at({21, 3}), QStringLiteral("=AVERAGE(C18:C20)"));
    EXPECT_EQ(cells.at({16, 1}), QStringLiteral("Operator"));
}

// Looked-up cells: a missing operator, trial and part leaves the template's cell; "Dx" cells hold
// Dx0, and a lower-case "x" then repeats the last value computed.
TEST_F(GrrTest, LookedUpExportAndUnknownType)
{
    ASSERT_TRUE(InstallTemplate());
    FullStudy(true);
    double previous = 0;
    m_dialogs.Answer(true, m_dir.path());
    const QString dx = GrrWorkbook::ExportToGrr(m_summary, QStringLiteral("Dx"), false, previous, {});
    ASSERT_FALSE(dx.isEmpty());
    QString failure;
    auto cells = ReadSheet(dx, &failure);
    ASSERT_FALSE(cells.empty()) << failure.toStdString();
    for (int op = 0; op < 3; ++op)
        for (int trial = 1; trial <= 3; ++trial)
            for (int part = 1; part <= 10; ++part) {
                // The same layout as in the sequential export: the missing B, trial 2, part 7
                // belongs in row 17 + 5 + 2 = 24, column 2 + 7 = 9.
                const std::pair<int, int> place{17 + 5 * op + trial, 2 + part};
                const QString want = op == 1 && trial == 2 && part == 7
                                         ? QString()
                                         : QString::number(100 * op + 10 * trial + part);
                EXPECT_EQ(cells.at(place), want) << place.first << "," << place.second;
            }
    const double last = previous;
    EXPECT_EQ(last, 240); // C, trial 3, part 10 is looked up last
    // File names carry the time only to the second, so a second export into the same folder could
    // meet the first file's name. Moving the first one away keeps the two apart.
    QFile::rename(dx, m_dir.file(QStringLiteral("first.xlsx")));
    m_dialogs.Answer(true, m_dir.path());
    const QString lower = GrrWorkbook::ExportToGrr(m_summary, QStringLiteral("x"), false, previous, {});
    cells = ReadSheet(lower, &failure);
    ASSERT_FALSE(cells.empty()) << failure.toStdString();
    // Since "x" is no known type, the 240 handed in through previous fills the first cell, the
    // last cell and the heading figure alike.
    EXPECT_EQ(cells.at({18, 3}), QStringLiteral("240"));
    EXPECT_EQ(cells.at({30, 12}), QStringLiteral("240"));
    EXPECT_EQ(cells.at({8, 10}), QStringLiteral("240"));
}

// Without the template only the message comes; a workbook that cannot be written shows the
// window's message and the window is enabled again.
TEST_F(GrrTest, MissingTemplateAndFailedWrite)
{
    FullStudy();
    double previous = 0;
    std::vector<bool> enabled;
    EXPECT_TRUE(GrrWorkbook::ExportToGrr(m_summary, QStringLiteral("Dx"), true, previous, {}).isEmpty());
    // A single call, the message, shows that the template is looked for before a folder is asked
    // for.
    ASSERT_EQ(m_dialogs.Calls().size(), 1u);
    EXPECT_EQ(m_dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(m_dialogs.Calls()[0].text, QStringLiteral("Conn't found the GRR Format File!"));

    ASSERT_TRUE(InstallTemplate());
    // The first answer names a folder that does not exist, so that writing fails; the second
    // closes the error message that follows.
    m_dialogs.Answer(true, m_dir.file(QStringLiteral("no/such/folder")));
    m_dialogs.Answer(true);
    EXPECT_TRUE(GrrWorkbook::ExportToGrr(m_summary, QStringLiteral("Dx"), true, previous, [&](bool on) {
                    enabled.push_back(on);
                }).isEmpty());
    // The window must be enabled again after a failed write too, or the user would be left with a
    // dead form.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_dialogs.Calls().back().kind, kDialogError);
    EXPECT_TRUE(m_dialogs.Calls().back().text.contains(GrrWorkbook::WindowText(QStringLiteral("SID_3"))));
    EXPECT_TRUE(m_opened.isEmpty());
    // The cancelled folder dialog asks nothing more.
    const size_t asked = m_dialogs.Calls().size();
    m_dialogs.Answer(false);
    EXPECT_TRUE(GrrWorkbook::ExportToGrr(m_summary, QStringLiteral("Dx"), true, previous, {}).isEmpty());
    EXPECT_EQ(m_dialogs.Calls().size(), asked + 1);
}

// The summary grid's export: the titles, then the visible rows of the visible columns.
TEST_F(GrrTest, GridWorkbook)
{
    AddResult(m_summary, QStringLiteral("A"), 0.5, 1, 10, 20);
    AddResult(m_summary, QStringLiteral("B"), -2, 3, 11, 21);
    AddResult(m_summary, QStringLiteral("C"), 7, 3, 12, 22);
    // The filter hides the middle row, so C moves up to sheet row 3 instead of leaving a gap.
    m_summary.SetFilter(QStringLiteral("NGResult<>'B'"));
    const QString file = m_dir.file(QStringLiteral("sum.xlsx"));
    QString why;
    ASSERT_TRUE(GrrWorkbook::WriteGridWorkbook(file, m_summary.DataSet(),
                                               {{QStringLiteral("NGResult"), QStringLiteral("结果")},
                                                {QStringLiteral("Dx0"), QStringLiteral("Dx")},
                                                {QStringLiteral("BzImg"), QStringLiteral("Picture")}},
                                               &why))
        << why.toStdString();
    QString failure;
    const auto cells = ReadSheet(file, &failure);
    ASSERT_FALSE(cells.empty()) << failure.toStdString();
    const std::map<std::pair<int, int>, QString> want{
        {{1, 1}, QStringLiteral("结果")},    {{1, 2}, QStringLiteral("Dx")},
        {{1, 3}, QStringLiteral("Picture")}, {{2, 1}, QStringLiteral("A")},
        {{2, 2}, QStringLiteral("0.5")},     {{3, 1}, QStringLiteral("C")},
        {{3, 2}, QStringLiteral("7")}};
    // The maps are compared whole, so an extra cell fails the test as well. The picture column has
    // its title in row 1 and no cells below it.
    EXPECT_EQ(cells, want);
    // A successful write must not leave a temporary file beside the workbook.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

} // namespace
