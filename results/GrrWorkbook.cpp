/*
 * Writes Excel workbooks in two ways: a data set as a plain table under bold titles, and the Gauge
 * R&R study laid over a JSON template. For the study, ExportToGrr reads the template, GrrCells
 * turns the summary into placed cells, and WriteTemplateWorkbook merges both into one sheet, which
 * is then opened for the user. Both ways write through WorkbookFile, so the target name is only
 * taken once the workbook has closed without error. Failures travel as false plus a reason text,
 * and ExportToGrr is where they become a message. Rows and columns are counted from 1 until they
 * reach the xlsxwriter calls.
 */
#include "results/GrrWorkbook.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsFrameNG.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/storage/SafeFileReplace.h"
#include "results/ResultSummary.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>

#include <xlsxwriter.h>

Q_LOGGING_CATEGORY(lcGrr, "aoi.results")

namespace GrrWorkbook {

namespace {

const QString kTemplateName = QStringLiteral("GrrFormat.aoi");
// The position in this list is the operator number in the study's layout: A fills the first block
// of rows, B the second, C the third.
const char *const kOperators[] = {"A", "B", "C"};

// Returns false in every case, so a caller can store the reason and leave in one statement. A null
// error drops the reason.
bool Fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Holds the one handler that opens a finished workbook. The static is made at the first call with
// the desktop's default application, and the returned reference lets SetOpenDocument replace it.
OpenDocument &Opener()
{
    static OpenDocument open = [](const QString &fileName) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    return open;
}

// A workbook built in a temporary file beside fileName and put in its place when closed without
// error.
class WorkbookFile
{
public:
    explicit WorkbookFile(const QString &fileName) : m_save(fileName) {}
    // Reached with a book still open when a writer returns early, for instance after a refused
    // sheet name. Closing frees the book, and as Commit was not called the target is not replaced.
    // The body runs before m_save is destroyed, so the temporary file is no longer in use by then.
    ~WorkbookFile()
    {
        if (m_book)
            workbook_close(m_book);
    }
    // Returns null with the reason set when the temporary file or the book cannot be made. The
    // book stays owned by this object, so callers must not close it themselves.
    lxw_workbook *Open(QString *error)
    {
        QString why;
        if (!m_save.Begin(&why)) {
            Fail(error, why);
            return nullptr;
        }
        m_book = workbook_new(QFile::encodeName(m_save.TempFileName()).constData());
        if (!m_book)
            Fail(error, QStringLiteral("the workbook cannot be made"));
        return m_book;
    }
    bool Close(QString *error)
    {
        // Needs a successful Open before it. workbook_close writes the file and frees the book
        // even when it reports an error, so the pointer is cleared at once, or the destructor
        // would close it a second time.
        const lxw_error result = workbook_close(m_book);
        m_book = nullptr;
        if (result != LXW_NO_ERROR)
            return Fail(error, QString::fromUtf8(lxw_strerror(result)));
        QString why;
        return m_save.Commit(&why) || Fail(error, why);
    }

private:
    SafeFileReplace m_save;
    lxw_workbook *m_book = nullptr;
};

// Row and column count from 1 and are lowered to the library's count from 0, so both must be at
// least 1. Numeric types become number cells that Excel can calculate with, and everything else
// goes through its text. An empty text with a format gives a blank formatted cell, which keeps the
// borders of empty template cells.
void WriteValue(lxw_worksheet *sheet, int row, int column, const QVariant &value, lxw_format *format)
{
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        worksheet_write_number(sheet, r, c, value.toDouble(), format);
        return;
    default:
        break;
    }
    const QString text = value.toString();
    // This is how a template cell can hold a calculation: its text starts with an equals sign.
    if (text.startsWith(QLatin1Char('=')))
        worksheet_write_formula(sheet, r, c, text.toUtf8().constData(), format);
    else
        worksheet_write_string(sheet, r, c, text.toUtf8().constData(), format);
}

// An empty field or one that does not convert to a number counts as 0.
double FieldNumber(const TdsFrameNG &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field)).toDouble();
}

} // namespace

// A name already holding xls in either spelling is kept, so "list.xls" and "list.xlsx" stay and
// "list" becomes "list.xlsx".
QString ExcelFileName(const QString &chosen)
{
    if (chosen.contains(QLatin1String("XLS")) || chosen.contains(QLatin1String("xls")))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

bool WriteGridWorkbook(const QString &fileName, TClientDataSet &data, const std::vector<GridColumn> &columns,
                       QString *error)
{
    if (!data.Active())
        return Fail(error, QStringLiteral("the list is not open"));
    WorkbookFile file(fileName);
    lxw_workbook *book = file.Open(error);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    std::vector<TField *> fields;
    for (size_t c = 0; c < columns.size(); ++c) {
        TField *field = data.FindField(columns[c].field);
        // A missing or blob field still takes a place as null, so the fields stay in step with the
        // titles and that column just has no data below its title.
        fields.push_back(field && !field->IsBlob() ? field : nullptr);
        WriteValue(sheet, 1, static_cast<int>(c) + 1, columns[c].title, bold);
    }
    // The loop moves the cursor of the caller's data set, so its place is remembered and restored
    // afterwards.
    const TBookmark at = data.GetBookmark();
    int row = 1;
    for (data.First(); !data.Eof(); data.Next()) {
        ++row;
        for (size_t c = 0; c < fields.size(); ++c) {
            const TField *field = fields[c];
            // An empty field leaves its cell out instead of writing 0 or an empty text.
            if (!field || field->IsNull())
                continue;
            // Only these types are written as numbers. Other fields, dates included, go out as
            // their text.
            const bool number =
                field->DataType() == ftInteger || field->DataType() == ftFloat || field->DataType() == ftBCD;
            const QVariant value = number ? QVariant(field->AsFloat()) : QVariant(field->AsString());
            WriteValue(sheet, row, static_cast<int>(c) + 1, value, nullptr);
        }
    }
    if (data.BookmarkValid(at))
        data.GotoBookmark(at);
    return file.Close(error);
}

double GrrValue(const TdsFrameNG &summary, const QString &grrType, double &previous)
{
    if (grrType == QLatin1String("X"))
        previous = FieldNumber(summary, "Xmm") + FieldNumber(summary, "Dx0");
    else if (grrType == QLatin1String("Y"))
        previous = FieldNumber(summary, "Ymm") + FieldNumber(summary, "Dy0");
    else if (grrType.compare(QLatin1String("DX"), Qt::CaseInsensitive) == 0)
        previous = FieldNumber(summary, "Dx0");
    else if (grrType.compare(QLatin1String("DY"), Qt::CaseInsensitive) == 0)
        previous = FieldNumber(summary, "Dy0");
    else if (grrType.compare(QLatin1String("Brightness"), Qt::CaseInsensitive) == 0)
        previous = FieldNumber(summary, "JtPx");
    return previous;
}

// Moves the summary's cursor and, unless sequential, changes its index order. The caller has to
// save and restore both, as ExportToGrr does.
std::vector<Cell> GrrCells(TdsFrameNG &summary, const QString &grrType, bool sequential, const QDate &today,
                           double &previous)
{
    std::vector<Cell> cells{
        {3, 1,
         QStringLiteral("Gauge Repeatability & Reproducibility Study (for ") + grrType + QLatin1Char(')')},
        {6, 3, QStringLiteral("ZEP AOI")},
        {6, 10, today.toString(QStringLiteral("yyyy-MM-dd"))},
        {7, 3, grrType},
        {7, 10, 0},
        {8, 3, 0},
        {9, 3, 0},
    };
    // The range covers every record of the summary, including those that get no place in the study
    // below. With no records, these start values are what is written.
    double smallest = 99999, largest = -99999;
    for (summary.First(); !summary.Eof(); summary.Next()) {
        const double value = GrrValue(summary, grrType, previous);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    cells.push_back({8, 10, smallest});
    cells.push_back({9, 10, largest});
    // Maps operator 0 to 2, trial 1 to 3 and part 1 to 10 to a cell. Each operator's block starts
    // five rows after the one before: A fills rows 18 to 20, B 23 to 25 and C 28 to 30, in columns
    // 3 to 12. The template must be laid out to match.
    auto place = [](int op, int trial, int part) { return std::pair{17 + 5 * op + trial, 2 + part}; };
    if (sequential) {
        int k = 0;
        for (summary.First(); !summary.Eof() && k < 90; summary.Next(), ++k) {
            // Records are taken in their present order, ten parts to a trial and three trials to
            // an operator. Record k = 47 gives operator 1, trial 2 and part 8, so row 24, column
            // 10. Records after the 90th are not placed.
            const auto [row, column] = place(k / 30, k % 30 / 10 + 1, k % 10 + 1);
            cells.push_back({row, column, GrrValue(summary, grrType, previous)});
        }
        return cells;
    }
    summary.SetIndexFieldNames(ResultSummary::kGrrOrder);
    for (int op = 0; op < 3; ++op)
        for (int trial = 1; trial <= 3; ++trial)
            for (int part = 1; part <= 10; ++part) {
                // The values must follow the field order of kGrrOrder: operator, trial, part. The
                // part is searched as two-digit text, "01" to "10".
                const QVariantList key{QString::fromLatin1(kOperators[op]), trial,
                                       QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'))};
                // A combination that was not measured yields no cell, so whatever the template has
                // at that place remains.
                if (!summary.Locate(ResultSummary::kGrrOrder, key))
                    continue;
                const auto [row, column] = place(op, trial, part);
                cells.push_back({row, column, GrrValue(summary, grrType, previous)});
            }
    return cells;
}

// Everything is collected in a local template and handed over at the end, so a failure leaves
// result as it was.
bool ReadTemplate(const QString &fileName, Template &result, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, file.errorString());
    QJsonParseError parse;
    // At most 4 MiB are read. A longer file is cut there and will normally fail as broken JSON.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(4 * 1024 * 1024), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return Fail(error, QStringLiteral("not a workbook template: ") + parse.errorString());
    const QJsonObject root = document.object();
    Template read;
    read.sheet = root.value(QStringLiteral("sheet")).toString(read.sheet);
    read.valueFormat = root.value(QStringLiteral("valueFormat")).toString();
    const QJsonObject formats = root.value(QStringLiteral("formats")).toObject();
    for (auto it = formats.begin(); it != formats.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        Template::Format format;
        format.bold = f.value(QStringLiteral("bold")).toBool();
        format.size = f.value(QStringLiteral("size")).toDouble();
        format.border = f.value(QStringLiteral("border")).toBool();
        format.align = f.value(QStringLiteral("align")).toString();
        format.numFormat = f.value(QStringLiteral("numFormat")).toString();
        format.background = f.value(QStringLiteral("background")).toString();
        read.formats[it.key()] = format;
    }
    for (const QJsonValue &w : root.value(QStringLiteral("widths")).toArray()) {
        const QJsonObject o = w.toObject();
        Template::Width width;
        width.first = o.value(QStringLiteral("first")).toInt();
        // A width entry without "last" applies to its first column alone.
        width.last = o.value(QStringLiteral("last")).toInt(width.first);
        width.width = o.value(QStringLiteral("width")).toDouble(8);
        // 16384 is Excel's last column. A missing "first" reads as 0 and is refused here, which
        // matters because 1 is subtracted before the unsigned cast later on.
        if (width.first < 1 || width.last < width.first || width.last > 16384)
            return Fail(error, QStringLiteral("column width out of range"));
        read.widths.push_back(width);
    }
    for (const QJsonValue &c : root.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject o = c.toObject();
        Template::TemplateCell cell;
        cell.row = o.value(QStringLiteral("row")).toInt();
        cell.column = o.value(QStringLiteral("col")).toInt();
        // The limits are those of an Excel sheet. A missing row or column reads as 0 and is
        // refused too.
        if (cell.row < 1 || cell.row > 1048576 || cell.column < 1 || cell.column > 16384)
            return Fail(error, QStringLiteral("cell out of range"));
        const QJsonValue value = o.value(QStringLiteral("value"));
        // A JSON number stays a number, so the sheet can calculate with it; a string stays text,
        // formulas included.
        cell.value = value.isDouble() ? QVariant(value.toDouble()) : QVariant(value.toString());
        cell.format = o.value(QStringLiteral("format")).toString();
        read.cells.push_back(cell);
    }
    result = read;
    return true;
}

bool WriteTemplateWorkbook(const QString &fileName, const Template &workbookTemplate,
                           const std::vector<Cell> &cells, QString *error)
{
    WorkbookFile file(fileName);
    lxw_workbook *book = file.Open(error);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, workbookTemplate.sheet.toUtf8().constData());
    // The library returns null for a name Excel does not allow, such as one over 31 characters.
    // The book is then closed by the destructor of file.
    if (!sheet)
        return Fail(error, QStringLiteral("sheet name refused: ") + workbookTemplate.sheet);
    std::map<QString, lxw_format *> formats;
    for (const auto &[name, f] : workbookTemplate.formats) {
        lxw_format *format = workbook_add_format(book);
        if (f.bold)
            format_set_bold(format);
        if (f.size > 0)
            format_set_font_size(format, f.size);
        if (f.border)
            format_set_border(format, LXW_BORDER_THIN);
        if (f.align == QLatin1String("center"))
            format_set_align(format, LXW_ALIGN_CENTER);
        if (!f.numFormat.isEmpty())
            format_set_num_format(format, f.numFormat.toUtf8().constData());
        // Colours are written as # and hexadecimal RGB, so "#FFCC00" becomes 0xFFCC00. Text
        // without the # sets no background.
        if (f.background.startsWith(QLatin1Char('#')))
            format_set_bg_color(format, f.background.mid(1).toUInt(nullptr, 16));
        formats[name] = format;
    }
    auto formatOf = [&](const QString &name) {
        const auto it = formats.find(name);
        // An unknown or empty format name gives null, which the library takes as its default
        // format.
        return it == formats.end() ? nullptr : it->second;
    };
    for (const Template::Width &w : workbookTemplate.widths)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(w.first - 1), static_cast<lxw_col_t>(w.last - 1),
                             w.width, nullptr);
    // The written cells over the template's, each keeping the template cell's format.
    std::map<std::pair<int, int>, std::pair<QVariant, QString>> sheetCells;
    for (const Template::TemplateCell &c : workbookTemplate.cells)
        sheetCells[{c.row, c.column}] = {c.value, c.format};
    for (const Cell &c : cells) {
        // Creates an empty entry where the template has no cell. Such a place, or a template cell
        // without a format, gets the template's valueFormat; otherwise only the value is replaced.
        auto &target = sheetCells[{c.row, c.column}];
        if (target.second.isEmpty())
            target.second = workbookTemplate.valueFormat;
        target.first = c.value;
    }
    for (const auto &[place, content] : sheetCells)
        WriteValue(sheet, place.first, place.second, content.first, formatOf(content.second));
    return file.Close(error);
}

// The time goes down to the second, so exports made one after another into the same folder keep
// separate names.
QString GrrFileName(const QDateTime &now)
{
    return QStringLiteral("GRR") + now.toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".xlsx");
}

// Replaces the handler for all later exports. It has to be callable, since ExportToGrr calls it
// without testing it.
void SetOpenDocument(OpenDocument open)
{
    Opener() = std::move(open);
}

QString WindowText(const QString &id)
{
    struct Text
    {
        const char *id;
        const char *texts[4]; // Simplified Chinese, English, Traditional Chinese, Japanese
    };
    static const Text kTexts[] = {
        {"SID_3",
         {"无法写入GRR工作簿：", "The GRR workbook cannot be written:", "無法寫入GRR工作簿：",
          "GRRワークブックを書き込めません："}},
        {"SID_4", {"GRR导出", "Export To GRR", "GRR匯出", "GRRエクスポート"}},
    };
    // Languages count from 1, so 2 picks column 1, English. A number outside 1 to 4 falls back to
    // Simplified Chinese.
    int column = gLanguage.load() - 1;
    if (column < 0 || column > 3)
        column = 0;
    for (const Text &text : kTexts)
        if (id == QLatin1String(text.id))
            return QString::fromUtf8(text.texts[column]);
    return QString();
}

// Returns the name of the written workbook, or an empty string when the template is missing, the
// folder choice is cancelled or writing fails. The caller keeps previous between exports, as
// GrrValue falls back on it.
QString ExportToGrr(TdsFrameNG &summary, const QString &grrType, bool sequential, double &previous,
                    const std::function<void(bool)> &setEnabled)
{
    const QString templateFile = ResolveCaseInsensitive(gAppPath, kTemplateName);
    if (!QFileInfo(templateFile).isFile()) {
        TheDialogs().ShowTimedMessage(QStringLiteral("Conn't found the GRR Format File!"));
        return QString();
    }
    const QString folder = TheDialogs().ChooseFolder(QString(), gAppPath);
    if (folder.isEmpty())
        return QString();
    TheDialogs().ShowWaitWindow(gPublicFunc.GetMsgText(QStringLiteral("S2468")), true);
    // Done only after a folder is chosen, so a cancel leaves the controls alone. From here on both
    // success and failure run through the enabling call and the closing of the wait window below.
    if (setEnabled)
        setEnabled(false);
    const QString fileName = QDir(folder).filePath(GrrFileName(QDateTime::currentDateTime()));
    Template workbookTemplate;
    QString why;
    bool written = false;
    if (ReadTemplate(templateFile, workbookTemplate, &why)) {
        // Place and order are both saved, because GrrCells changes them on a table the user is
        // looking at.
        TBookmark at = summary.GetBookmark();
        const QString order = summary.DataSet().IndexFieldNames();
        const std::vector<Cell> cells =
            GrrCells(summary, grrType, sequential, QDate::currentDate(), previous);
        // The order goes back first and the cursor second, so the bookmark is applied to the table
        // in its own order.
        summary.SetIndexFieldNames(order);
        summary.GotoBookmark(at, true);
        written = WriteTemplateWorkbook(fileName, workbookTemplate, cells, &why);
    }
    if (setEnabled)
        setEnabled(true);
    TheDialogs().ShowWaitWindow(QString(), false);
    if (!written) {
        qCWarning(lcGrr).noquote() << "GRR workbook" << fileName << "not written:" << why;
        TheDialogs().ShowDialog(WindowText(QStringLiteral("SID_4")) + QStringLiteral(": ") +
                                    WindowText(QStringLiteral("SID_3")) + QLatin1Char('\n') + why,
                                kDialogError, true);
        return QString();
    }
    // Opened only now, when the workbook has been closed and put in place under its final name.
    Opener()(fileName);
    return fileName;
}

} // namespace GrrWorkbook
