/*
 * Writes the results of an inspected board in the file format chosen by number: CSV, text, XML or
 * rows in an SQLite database. Write asks FileName for the target and hands it to the writer of
 * that number. The text, CSV and XML writers collect lines from the datasets in m_src and the
 * values in m_block, and WriteNew or Append encodes and stores them; the database writer binds
 * field values directly. Walking a dataset moves its current row: yjng and mqng are put back
 * afterwards, while saveM and saveD stay where the loop ended.
 */
#include "results/ExportFiles.h"

#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardFiles.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/storage/SafeFileReplace.h"
#include "results/BoardSave.h"
#include "results/NgReview.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <iconv.h>

#include <cerrno>

Q_LOGGING_CATEGORY(lcExport, "aoi.review.export")

namespace {

// WriteCsvFormat4 and the fixed heading lines spell their commas out, so a change of this
// separator has to be made there as well.
const QString kSep = QStringLiteral(",");

// The patterns are those of FormatDateTime, where mm is the month and nn the minute; the Qt
// pattern in ExportWriters::Now uses MM and mm for the same parts.
QString Stamp(const char *pattern, TDateTime value)
{
    return FormatDateTime(QString::fromLatin1(pattern), value);
}

// A part of a file name: kept when empty or safe, else the board time.
QString NamePart(const QString &part, TDateTime pcbId)
{
    return part.isEmpty() || IsSafeNgLevel(part) ? part : Stamp("yyyymmddhhnnss", pcbId);
}

// A field of fixed width: a longer value is cut and a shorter one filled with blanks on the right,
// so "R12" at width 5 becomes "R12" and two blanks. The width counts characters before the export
// encoding is applied.
QString Padded(const QString &value, int width)
{
    return LineValue(value).left(width).leftJustified(width, QLatin1Char(' '));
}

// The values of a row of a dataset: every non-blob field's text.
QStringList RowTexts(const TClientDataSet &data)
{
    QStringList values;
    // Blob fields are left out by the same test as in Labels, which keeps the values under their
    // headings.
    for (int i = 0; i < data.FieldCount(); ++i)
        if (!data.Fields(i)->IsBlob())
            values << data.Fields(i)->AsString();
    return values;
}

QStringList Labels(const TClientDataSet &data)
{
    QStringList labels;
    for (int i = 0; i < data.FieldCount(); ++i)
        if (!data.Fields(i)->IsBlob())
            labels << data.Fields(i)->DisplayLabel();
    return labels;
}

// The separator stands between the values only; CsvTerminated also puts one after the last value.
// Callers that add further columns depend on that difference.
QString CsvJoin(const QStringList &values)
{
    QStringList quoted;
    for (const QString &v : values)
        quoted << CsvField(v);
    return quoted.join(kSep);
}

// Every value followed by ",".
QString CsvTerminated(const QStringList &values)
{
    QString line;
    for (const QString &v : values)
        line += CsvField(v) + kSep;
    return line;
}

// The rows of a filtered table from the first, put back on its filter and row afterwards.
class FilterScope
{
public:
    // Filter and bookmark are taken before the caller moves or filters the table. The table is
    // held by reference and has to outlive this object.
    explicit FilterScope(TdsYJNG &table)
        : m_table(table), m_filter(table.GetFilter()), m_mark(table.GetBookmark())
    {
    }
    ~FilterScope()
    {
        // The filter goes back first, because the marked row may be hidden under the filter the
        // caller set last. If the row can't be found again, the table is left on its first row.
        m_table.SetFilter(m_filter);
        if (!m_table.GotoBookmark(m_mark, true))
            m_table.First();
    }

private:
    TdsYJNG &m_table;
    QString m_filter;
    TBookmark m_mark;
};

} // namespace

// Text in the encoding named by the setting; blanks around the name and its case don't matter, so
// " gbk " opens "GBK". An empty name means UTF-8, and a name iconv doesn't know falls back to
// UTF-8 with a warning, so the export is still written.
QByteArray EncodeExportText(const QString &text, const QString &encoding)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray name = encoding.trimmed().toLatin1().toUpper();
    if (name.isEmpty() || name == "UTF-8" || name == "UTF8")
        return utf8;
    iconv_t cd = iconv_open(name.constData(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        qCWarning(lcExport) << "unknown export encoding, UTF-8 written:" << encoding;
        return utf8;
    }
    // The loop runs over code points, not QChars, so that a character stored as a surrogate pair
    // reaches iconv whole and gives at most one "?".
    QByteArray out;
    // One character at a time, so a character the encoding lacks becomes "?" and the rest goes on.
    for (const uint code : text.toUcs4()) {
        QByteArray in = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8();
        char buffer[16];
        char *inPtr = in.data(), *outPtr = buffer;
        // The output pointer and the room left start afresh for each character, so the 16 bytes
        // have to hold one converted character, not the text.
        size_t inLeft = size_t(in.size()), outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            // The call without buffers puts the converter back into its initial state, so the
            // failed character doesn't affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
            continue;
        }
        // iconv lowers outLeft by the bytes it wrote: with 14 of 16 left, two bytes are taken
        // over.
        out.append(buffer, int(sizeof buffer - outLeft));
    }
    iconv_close(cd);
    return out;
}

// Line breaks are flattened by LineValue first. Each source character is then looked at once, so
// the ampersand of an entity already written isn't escaped a second time.
QString XmlAttribute(const QString &value)
{
    QString text;
    for (const QChar c : LineValue(value)) {
        switch (c.unicode()) {
        case '&':
            text += QStringLiteral("&amp;");
            break;
        case '<':
            text += QStringLiteral("&lt;");
            break;
        case '>':
            text += QStringLiteral("&gt;");
            break;
        case '"':
            text += QStringLiteral("&quot;");
            break;
        case '\'':
            text += QStringLiteral("&apos;");
            break;
        default:
            text += c;
        }
    }
    return text;
}

// Keeps a value on one line, for the formats in which a line is a record or a key with its value.
QString LineValue(const QString &value)
{
    QString text = value;
    // The pair is replaced before the single characters; otherwise a Windows line break would
    // become two blanks instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

ExportWriters::ExportWriters(const ExportSources &sources, const ExportBlock &block)
    : m_src(sources), m_block(block)
{
}

// Text of a field in the row saveM stands on; the method doesn't move the dataset.
QString ExportWriters::M(const char *field) const
{
    return m_src.saveM->FieldByName(QString::fromLatin1(field))->AsString();
}

// As M, but for saveD: inside the loops over saveD the result changes with each Next, so it has to
// be called before the loop moves on.
QString ExportWriters::D(const char *field) const
{
    return m_src.saveD->FieldByName(QString::fromLatin1(field))->AsString();
}

QString ExportWriters::Now() const
{
    // A valid time in the sources takes precedence over the clock, which makes the output
    // repeatable.
    return (m_src.now.isValid() ? m_src.now : QDateTime::currentDateTime())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray ExportWriters::Encode(const QStringList &lines) const
{
    QString text;
    // The last line gets its line end too, so that a later Append to the same file starts on a new
    // line.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return EncodeExportText(text, m_src.settings->ExportEncoding);
}

// Replaces the whole file, so exporting again under the same name leaves one result and not two. A
// failure is logged and returned as false.
bool ExportWriters::WriteNew(const QString &fileName, const QStringList &lines) const
{
    QString why;
    if (ReplaceFileContents(fileName, Encode(lines), &why))
        return true;
    qCWarning(lcExport) << "export file not written:" << fileName << why;
    return false;
}

bool ExportWriters::Append(const QString &fileName, const QStringList &lines) const
{
    QFile file(fileName);
    const QByteArray bytes = Encode(lines);
    // The flush belongs to the test: write may only have filled QFile's buffer, and an error of
    // the disk would otherwise show up after true was returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() &&
        file.flush())
        return true;
    qCWarning(lcExport) << "export file not appended:" << fileName << file.errorString();
    return false;
}

// Number of an NG class as text, found by its name in the column of the current language. The
// first row that matches exactly, case included, wins. An empty class, a missing list or an
// unknown name gives an empty string, which the writers put out as an empty value.
QString ExportWriters::NgTypeNumber(const QString &ngClass) const
{
    const QString name = ngClass.trimmed();
    if (name.isEmpty() || !m_src.ngNames)
        return QString();
    const QString column = m_src.language == 1 ? QStringLiteral("NGName") : QStringLiteral("NGNameEn");
    for (const QSqlRecord &row : *m_src.ngNames)
        if (row.value(column).toString() == name)
            return row
                .value(row.indexOf(QStringLiteral("SID")) >= 0 ? QStringLiteral("SID")
                                                               : QStringLiteral("NgID"))
                .toString();
    return QString();
}

// The folder is joined as it is and has to end with its separator. An empty result means that
// there is nothing to write for this format; Write then returns false. A new format needs a case
// here and one in Write.
QString ExportWriters::FileName(int format, const QString &folder) const
{
    const QString code = SafeCodeStem(m_block.barcodeUsed, m_block.pcbId);
    const TDateTime id = m_block.pcbId;
    switch (format) {
    case 0:
    case 6:
        return folder + code + QStringLiteral(".CSV");
    // With the stem "SN7", side "A" and the board time 14:05:09 this gives "SN7_140509A.Txt".
    case 2:
        return folder + code + QLatin1Char('_') + Stamp("hhnnss", id) + NamePart(m_block.side, id) +
               QStringLiteral(".Txt");
    case 3:
    case 7:
        return folder + code + QStringLiteral(".Txt");
    // A fixed name: WriteTxtFormat3 appends, so the boards exported to one folder gather in this
    // file.
    case 4:
        return folder + QStringLiteral("PcbM.Txt");
    // Of the program name the last six characters are used, "MAIN-004711" giving "004711"; side
    // "A" is written as 0 and any other side as 1.
    case 5:
        return folder + NamePart(m_block.pcName, id) + QStringLiteral("_NOLOT_") +
               NamePart(M("BigPCBCode"), id) + QLatin1Char('_') + NamePart(m_block.progName.right(6), id) +
               QLatin1Char('_') +
               (m_block.side == QLatin1String("A") ? QStringLiteral("0_") : QStringLiteral("1_")) +
               Stamp("yyyymmddhhnnss", id) + QStringLiteral(".CSV");
    // The database comes from the settings and the folder plays no part; without a configured name
    // the format isn't written.
    case 8:
        return m_src.settings->MdbFileName;
    // The same test on OkNgSum stands in WriteTxtFormat5, so that the name of the file and its
    // InspectResult line agree; change both together.
    case 9:
        return folder + code + QLatin1Char('_') + Stamp("yyyymmddhhnnss", id) + QStringLiteral(" for AOI_") +
               (M("OkNgSum").toInt() < 1 ? QStringLiteral("pass.txt") : QStringLiteral("fail.txt"));
    case 10:
        return folder + Stamp("yyyyddmm_hhnnss_", id) + NamePart(m_block.bigPcbCodeRead, id) +
               QStringLiteral(".xml");
    default:
        return QString();
    }
}

// The numbers have to match those in FileName, because the writer gets whatever name was built for
// the number. Format 4 is the one with a second file, whose name is made here.
bool ExportWriters::Write(int format, const QString &folder)
{
    const QString fileName = FileName(format, folder);
    if (fileName.isEmpty())
        return false;
    switch (format) {
    case 0:
        return WriteCsvFormat1(fileName);
    case 2:
        return WriteTxtFormat1(fileName);
    case 3:
        return WriteTxtFormat2(fileName);
    case 4:
        return WriteTxtFormat3(fileName, folder + QStringLiteral("PcbNgD.Txt"));
    case 5:
        return WriteCsvFormat3(fileName);
    case 6:
        return WriteCsvFormat4(fileName);
    case 7:
        return WriteTxtFormat4(fileName, m_block.barcodeUsed);
    case 8:
        return WriteMdbResult(fileName);
    case 9:
        return WriteTxtFormat5(fileName);
    case 10:
        return WriteXmlResult(fileName);
    default:
        return false;
    }
}

// Two tables in one file, the board and then its details, each with a line of headings above its
// rows.
bool ExportWriters::WriteCsvFormat1(const QString &fileName)
{
    QStringList lines;
    for (TClientDataSet *data : {m_src.saveM, m_src.saveD}) {
        // The empty line separates the two tables.
        if (data == m_src.saveD)
            lines << QString();
        lines << CsvJoin(Labels(*data));
        for (data->First(); !data->Eof(); data->Next())
            lines << CsvJoin(RowTexts(*data));
    }
    return WriteNew(fileName, lines);
}

// One "label=value" line for each field: first the row saveM stands on, then the rows of saveD,
// each closed by an NGID line. That line is written even when the class has no number, so it marks
// the end of a detail row.
bool ExportWriters::WriteTxtFormat1(const QString &fileName)
{
    QStringList lines;
    const auto fieldLines = [&lines](const TClientDataSet &data) {
        for (int i = 0; i < data.FieldCount(); ++i)
            if (!data.Fields(i)->IsBlob())
                lines << LineValue(data.Fields(i)->DisplayLabel()) + QLatin1Char('=') +
                             LineValue(data.Fields(i)->AsString());
    };
    fieldLines(*m_src.saveM);
    for (m_src.saveD->First(); !m_src.saveD->Eof(); m_src.saveD->Next()) {
        fieldLines(*m_src.saveD);
        lines << QStringLiteral("NGID=") + NgTypeNumber(D("NGname"));
    }
    return WriteNew(fileName, lines);
}

// The board's keys come first, then four lines for each detail row: Location, PinNum, ErrCode and
// RepairStatus. A row without an NG name is reported as FalseCall, one with a name as Repaired.
bool ExportWriters::WriteTxtFormat2(const QString &fileName)
{
    const auto line = [this](const char *key, const QString &value) {
        return QString::fromLatin1(key) + QLatin1Char('=') + LineValue(value);
    };
    QStringList lines = {line("SN", M("PcbBarcode")),
                         line("Model", M("ProgName")),
                         line("Shift", M("ClassID")),
                         line("Rep_Date_Time", Stamp("yyyymmddhhnnss", m_block.pcbId)),
                         line("OPID", M("UserID")),
                         line("StationName", M("LineID")),
                         QStringLiteral("CycleTime=0.0\""),
                         line("Surface", M("PcbSide")),
                         line("TotalBlock", M("MarkQuoteLineID")),
                         line("NormalBlock", M("MarkQuoteLineID")),
                         QStringLiteral("BadBlock=0")};
    for (m_src.saveD->First(); !m_src.saveD->Eof(); m_src.saveD->Next()) {
        lines << line("Location", D("Loc")) << QStringLiteral("PinNum=0")
              << line("ErrCode", NgTypeNumber(D("NGname")))
              << (D("NGname").isEmpty() ? QStringLiteral("RepairStatus=FalseCall")
                                        : QStringLiteral("RepairStatus=Repaired"));
    }
    return WriteNew(fileName, lines);
}

// Adds to two running files: the board's row to one and the detail rows to the other.
bool ExportWriters::WriteTxtFormat3(const QString &pcbFile, const QString &ngFile)
{
    QStringList ngLines;
    for (m_src.saveD->First(); !m_src.saveD->Eof(); m_src.saveD->Next())
        ngLines << CsvTerminated(RowTexts(*m_src.saveD)) + kSep + CsvField(NgTypeNumber(D("NGname")));
    // The board's outcome is kept and the details are tried in any case; a failure of either gives
    // false while the lines that did get through stay in their file. A board without details
    // leaves the second file untouched and succeeds on its board row alone.
    const bool board = Append(pcbFile, {CsvTerminated(RowTexts(*m_src.saveM))});
    return (ngLines.isEmpty() || Append(ngFile, ngLines)) && board;
}

bool ExportWriters::WriteCsvFormat3(const QString &fileName)
{
    QStringList lines;
    // The headings go in only when the file is new, since the rows are appended and a second
    // export under the same name continues the list.
    if (!QFileInfo::exists(fileName))
        lines << QStringLiteral(
            "Version,CsvFileFormatVersion,OutputInfo,OutputInfoFaultComponentInfo,OutputInfoPinInfo,"
            "InspectionMachine,InspectionProcess,ProgramName,BothSideCode,CreateMachine,LibraryName,"
            "ReferencePosition,PcbSizeHeight,PcbSizeWidth,RailWidth,SavedDate,PcbNo,TestTime,CreateDate,"
            "PersonRevisor,PersonRevisorCode,ReviseTime,ReviseEndDate,TestResult,ReviseResult,OverlookFault,"
            "RotCount,Barcode,FaultRate,FaultCode,ComponentTotal,RevisorConputerName,ComponentNo,PartsName");
    double width = 0;
    m_src.reviewList->GetSideMMWidth(width);
    // The height isn't stored but derived from the width and the picture's ratio: 200 mm at a
    // ratio of 0.75 gives 150 mm.
    const QString w = CsvNumber(width), h = CsvNumber(width * m_src.boardPictureRatio);
    int machineId = 0;
    QString listPcName, productLine;
    m_src.reviewList->GetMachine(machineId, listPcName, productLine);
    // Taken once, so that the rows of one export carry the same time.
    const QString now = Now();
    TdsYJNG &yjng = *m_src.yjng;
    // The filter isn't changed here; the scope is needed because the loop moves the row. The rows
    // written are those the present filter lets through.
    FilterScope keep(yjng);
    for (yjng.First(); !yjng.Eof(); yjng.Next()) {
        int yjid = 0, standardId = 0, txJd = 0;
        QString loc, compName, item, ngResult, firstNgName;
        yjng.GetComponent(yjid, standardId, txJd, loc, compName, item);
        yjng.GetNGResult(ngResult);
        yjng.GetFirstNGName(firstNgName);
        // A blank result or the false call class makes the ReviseResult "OK". FaultCode then falls
        // back to the component's first NG name, whereas a defect uses the class the operator
        // chose.
        const bool defect = !ngResult.trimmed().isEmpty() && ngResult.trimmed() != m_src.falseCallName;
        // The 34 values stand in the order of the 34 headings above; unused columns are kept as
        // empty strings, and dropping one would shift the rest.
        lines << CsvJoin({QStringLiteral("0"),
                          QStringLiteral("2.00A"),
                          QStringLiteral("1"),
                          QStringLiteral("1"),
                          QStringLiteral("1"),
                          M("MachineID"),
                          QStringLiteral("S"),
                          M("ProgName"),
                          m_block.side == QLatin1String("A") ? QStringLiteral("0") : QStringLiteral("1"),
                          QString(),
                          QStringLiteral("DefLibS(NEW)"),
                          QStringLiteral("2"),
                          h,
                          w,
                          h,
                          now,
                          M("MarkQuoteLineID"),
                          QStringLiteral("1"),
                          now,
                          QString(),
                          m_src.operatorName,
                          QString(),
                          now,
                          QStringLiteral("NG"),
                          defect ? QStringLiteral("NG") : QStringLiteral("OK"),
                          QString(),
                          QString(),
                          M("BigPCBCode"),
                          QString(),
                          NgTypeNumber(defect ? ngResult : firstNgName),
                          M("CompQty"),
                          listPcName,
                          loc,
                          loc});
    }
    return Append(fileName, lines);
}

// One line for each detail row, with the 19 board columns repeated in front and the block's
// columns behind. A board without details still gets one line.
bool ExportWriters::WriteCsvFormat4(const QString &fileName)
{
    QStringList lines = {QStringLiteral(
        "Product name,Side,Test result,Machine S/N,Barcode,NG Amount,False call Qty,Real NG Qty "
        ",Operator,Shift,"
        "Line,Component Qty,Total Frames,Panel ID,Repair,Working Order, BCode,RelateCode ,RelateCodeType,"
        "Component ID,Component location,Angle,Coodinate X,Coodinate Y,NG name,Standard Name,Matiral NO.,"
        "Component Name,Customer type,Block Number,Block Barcode,TestDate + time,PackageType")};
    QStringList board;
    for (const char *field :
         {"ProgName", "PcbSide", "PcbResult", "MachineID", "PcbBarcode", "Ngsum", "WpNgsum", "OkNgSum",
          "UserID", "ClassID", "LineID", "CompQty", "FrameQty", "MarkQuoteLineID", "RepairFlag",
          "WorkingPaper", "BigPCBCode", "RelateCode", "RelateCodeType"})
        board << M(field);
    const QString boardPart = CsvJoin(board);
    // The trailing comma of CsvTerminated leaves the last column, PackageType, empty.
    const QString blockPart =
        CsvTerminated({M("MarkQuoteLineID"), M("PcbBarcode"), Stamp("yyyy-mm-dd hh:nn:ss", m_block.pcbId)});
    TClientDataSet &d = *m_src.saveD;
    for (d.First(); !d.Eof(); d.Next()) {
        const QString component = CsvJoin({D("YJID"), D("Loc"), D("Angle"),
                                           CsvNumber(d.FieldByName(QStringLiteral("xmm"))->AsFloat()),
                                           CsvNumber(d.FieldByName(QStringLiteral("ymm"))->AsFloat()),
                                           D("NGname"), D("BZname"), D("Item"), D("CompName")});
        // The two commas leave the Customer type column empty between the component and the block.
        lines << boardPart + kSep + component + QStringLiteral(",,") + blockPart;
    }
    // Eleven commas stand for the missing component: one after the board part, eight between its
    // nine values and two before the block part, so the block's columns stay under their headings.
    if (d.RecordCount() == 0)
        lines << boardPart + QStringLiteral(",,,,,,,,,,,") + blockPart;
    return WriteNew(fileName, lines);
}

// Fixed columns without separators: a board line of 108 characters, then detail lines of 112. The
// widths are the format itself, so changing one moves the columns behind it.
bool ExportWriters::WriteTxtFormat4(const QString &fileName, const QString &barcode)
{
    QStringList lines = {Padded(barcode, 32) + Padded(M("ProgName"), 32) + Padded(M("PcbSide"), 4) +
                         Padded(M("PcbResult"), 6) + Padded(Stamp("yyyy-mm-dd hh:nn:ss", m_block.pcbId), 20) +
                         Padded(M("OkNgSum"), 6) + Padded(M("CompQty"), 8)};
    TClientDataSet &d = *m_src.saveD;
    for (d.First(); !d.Eof(); d.Next())
        lines << Padded(D("Loc"), 20) + Padded(D("Item"), 32) + Padded(D("NGname"), 30) +
                     Padded(CsvNumber(d.FieldByName(QStringLiteral("xmm"))->AsFloat()), 12) +
                     Padded(CsvNumber(d.FieldByName(QStringLiteral("ymm"))->AsFloat()), 12) +
                     Padded(D("Angle"), 6);
    return WriteNew(fileName, lines);
}

// Adds the board and its details to an SQLite file in one transaction, creating the tables when
// they are absent. Either the whole result is stored or nothing of it.
bool ExportWriters::WriteMdbResult(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return false;
    // Qt keeps connections by name for the whole process; a fresh name keeps this one from
    // replacing a connection in use.
    const QString connection = QStringLiteral("ExportResult-") + QUuid::createUuid().toString(QUuid::Id128);
    bool done = false;
    {
        // The inner block ends the lives of the query and the connection object before
        // removeDatabase, which Qt requires: a connection still in use can't be removed cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QFileInfo(fileName).absoluteFilePath());
        QString why;
        if (db.open()) {
            QSqlQuery query(db);
            // Prepares, binds and executes one statement. The values are bound by position, so
            // their order has to be that of the question marks.
            const auto run = [&](const QString &statement, const QVariantList &values = {}) {
                if (!query.prepare(statement))
                    return false;
                for (const QVariant &v : values)
                    query.addBindValue(v);
                if (query.exec())
                    return true;
                why = query.lastError().text();
                return false;
            };
            const TClientDataSet &m = *m_src.saveM;
            const auto value = [](const TClientDataSet &data, const char *field) {
                return data.FieldByName(QString::fromLatin1(field))->Value();
            };
            // The steps are chained with &&, so that the first failure keeps the later ones from
            // running and leads to the rollback below.
            done =
                db.transaction() &&
                run(QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS InspectionResult (PCBID TEXT, ProgName TEXT, PcbSide TEXT, "
                    "PcbResult TEXT, MachineID TEXT, PcbBarcode TEXT, Ngsum INTEGER, WpNgsum INTEGER, "
                    "OkNgSum INTEGER, UserID TEXT, ClassID TEXT, LineID TEXT, CompQty INTEGER, FrameQty "
                    "INTEGER, MarkQuoteLineID INTEGER, RepairFlag INTEGER, WorkingPaper TEXT, BigPCBCode "
                    "TEXT, "
                    "RelateCode TEXT, RelateCodeType INTEGER)")) &&
                run(QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS InspectionDetail (PCBID TEXT, YJID INTEGER, Loc "
                    "TEXT, Angle INTEGER, xmm REAL, ymm REAL, NGname TEXT, BZname TEXT, Item "
                    "TEXT, CompName TEXT)"));
            // The 20 names follow the columns of InspectionResult. The INSERT names no columns, so
            // a change to the table has to be made in this list and in the number of question
            // marks too.
            QVariantList board;
            for (const char *field :
                 {"PCBID",      "ProgName",     "PcbSide",    "PcbResult",  "MachineID",
                  "PcbBarcode", "Ngsum",        "WpNgsum",    "OkNgSum",    "UserID",
                  "ClassID",    "LineID",       "CompQty",    "FrameQty",   "MarkQuoteLineID",
                  "RepairFlag", "WorkingPaper", "BigPCBCode", "RelateCode", "RelateCodeType"})
                board << value(m, field);
            done = done &&
                   run(QStringLiteral("INSERT INTO InspectionResult VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       board);
            TClientDataSet &d = *m_src.saveD;
            // The loop also ends at the first row that can't be stored, because the transaction is
            // lost by then.
            for (d.First(); done && !d.Eof(); d.Next()) {
                QVariantList row;
                for (const char *field :
                     {"PCBID", "YJID", "Loc", "Angle", "NGname", "BZname", "Item", "CompName"})
                    row << value(d, field);
                // The coordinates are read as numbers for the REAL columns and put in behind
                // Angle: at index 4 xmm pushes NGname back, and at index 5 ymm does the same,
                // which gives the column order of InspectionDetail.
                row.insert(4, d.FieldByName(QStringLiteral("xmm"))->AsFloat());
                row.insert(5, d.FieldByName(QStringLiteral("ymm"))->AsFloat());
                done =
                    run(QStringLiteral("INSERT INTO InspectionDetail VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        row);
            }
            // The comma expression rolls back and yields false; a failing commit also makes the
            // result false.
            done = done ? db.commit() : (db.rollback(), false);
        } else {
            why = db.lastError().text();
        }
        if (!done)
            qCWarning(lcExport) << "result database not written:" << fileName << why;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

// A short report with one "key:value" line each. The last line lists the locations of the detail
// rows, each closed by a semicolon, as in "Fail List:R1;C7;"; without details it is just the key.
bool ExportWriters::WriteTxtFormat5(const QString &fileName)
{
    QString failList = QStringLiteral("Fail List:");
    for (m_src.saveD->First(); !m_src.saveD->Eof(); m_src.saveD->Next())
        failList += LineValue(D("Loc")) + QLatin1Char(';');
    return WriteNew(fileName,
                    {QStringLiteral("Line_ID:") + LineValue(M("LineID")),
                     QStringLiteral("User_ID:") + LineValue(M("UserID")),
                     QStringLiteral("ProkectName:") + LineValue(M("ProgName")),
                     QStringLiteral("T/B:") + LineValue(M("PcbSide")),
                     QStringLiteral("InspectDate:") + Stamp("yyyy-mm-dd hh:nn:ss", m_block.pcbId),
                     QStringLiteral("Barcode:") + LineValue(M("PcbBarcode")),
                     QStringLiteral("InspectResult:") +
                         (M("OkNgSum").toInt() < 1 ? QStringLiteral("pass") : QStringLiteral("fail")),
                     QStringLiteral("Total comp qty:") + M("CompQty"),
                     QStringLiteral("Fail comp qty:") + M("OkNgSum"), failList});
}

// One document for the whole panel. The outer loop goes through the blocks in mqng; for each block
// yjng is filtered twice, once for the confirmed defects and once for the false calls. The panel's
// attributes are put together at the end, because its result depends on all the blocks.
bool ExportWriters::WriteXmlResult(const QString &fileName)
{
    TdsMarkQuoteNG &mqng = *m_src.mqng;
    TdsYJNG &yjng = *m_src.yjng;
    const auto attr = [](const char *name, const QString &value) {
        return QLatin1Char(' ') + QString::fromLatin1(name) + QStringLiteral("=\"") + XmlAttribute(value) +
               QLatin1Char('"');
    };
    // A component the operator classed as the false call is a false call here too.
    const QString falseCall = QString(m_src.falseCallName).replace(QLatin1String("'"), QLatin1String("''"));
    // The number of blocks decides the layout: with more than one, each gets its own Image
    // element; a single block puts its Results straight into the panel.
    const int blocks = mqng.RecordCount();
    TBookmark blockRow = mqng.GetBookmark();
    FilterScope keep(yjng);
    QString parts;
    bool anyFailed = false;
    // These are overwritten for each block, so after the loop they hold the values of the last
    // one, which the Panel element uses.
    TDateTime pcbId = 0;
    QString side, barcode, bigCode, relateCode;
    int lineId = 0, relateType = 0;
    for (mqng.First(); !mqng.Eof(); mqng.Next()) {
        mqng.GetBoard(pcbId, side, barcode, lineId);
        const QString block = QStringLiteral(" and (MQJD=%1)").arg(lineId);
        QString failed, falseCalls;
        // Confirmed defects of this block: an operator's class that is neither blank, "OK" nor the
        // false call. The quotes in the class name were doubled because it stands in a quoted
        // filter text, where a single one would end the string.
        yjng.SetFilter(QStringLiteral("NGResult<>'' and  NGResult<>'OK' and NGResult<>'%1' and (YJID>0)")
                           .arg(falseCall) +
                       block);
        for (yjng.First(); !yjng.Eof(); yjng.Next()) {
            int yjid = 0, standardId = 0, txJd = 0;
            QString loc, compName, item, ngResult;
            yjng.GetComponent(yjid, standardId, txJd, loc, compName, item);
            yjng.GetNGResult(ngResult);
            failed += QStringLiteral("<Reference") + attr("designator", loc) + attr("partNumber", item) +
                      attr("package", QString()) + attr("description", ngResult) + QStringLiteral("/>");
        }
        // Has to be read before the next SetFilter, as it counts the rows of the defect filter.
        // One failed block fails the whole panel.
        const bool blockFailed = yjng.RecordCount() > 0;
        anyFailed = anyFailed || blockFailed;
        // The other group: rows without a class, with "OK" or with the false call class are listed
        // as false calls and don't affect the result.
        yjng.SetFilter(
            QStringLiteral("(NGResult='' or  NGResult='OK' or NGResult='%1') and (YJID>=0)").arg(falseCall) +
            block);
        for (yjng.First(); !yjng.Eof(); yjng.Next()) {
            int yjid = 0, standardId = 0, txJd = 0;
            QString loc, compName, item;
            yjng.GetComponent(yjid, standardId, txJd, loc, compName, item);
            falseCalls += QStringLiteral("<Reference") + attr("designator", loc) + attr("partNumber", item) +
                          attr("package", QString()) + QStringLiteral("  />");
        }
        if (blocks > 1)
            parts += QStringLiteral("<Image") + attr("barcode", barcode) +
                     attr("id", QString::number(lineId)) +
                     attr("result", blockFailed ? QStringLiteral("failed") : QStringLiteral("passed")) +
                     QLatin1Char('>');
        // The passed and Unreviewed elements are written empty, so the structure is the same for
        // each block.
        parts += QStringLiteral("<Results><passed></passed><Failed>") + failed +
                 QStringLiteral("</Failed><FalseCalls>") + falseCalls +
                 QStringLiteral("</FalseCalls><Unreviewed></Unreviewed></Results>");
        if (blocks > 1)
            parts += QStringLiteral("</Image>");
        mqng.GetRelateCode(bigCode, relateCode, relateType);
    }
    QString progType, progName;
    // The loop has run past the end, so the table is put on its last block before the program is
    // read.
    mqng.Last();
    mqng.GetProgram(progType, progName);
    // A single block gives the panel its own barcode; otherwise the panel carries the big code
    // read with the last block.
    const QString document =
        QStringLiteral("<Panel") + attr("barcode", blocks == 1 ? barcode : bigCode) +
        attr("result", anyFailed ? QStringLiteral("Failed") : QStringLiteral("Passed")) +
        attr("startDate", Stamp("mm/dd/yyyy", pcbId)) + attr("startTime", Stamp("hh:nn:ss", pcbId)) +
        attr("side", side == QLatin1String("A") ? QStringLiteral("Top") : QStringLiteral("Bottom")) +
        attr("operator", m_src.operatorName) + QStringLiteral("><ProgName") + attr("name", progName) +
        attr("ver", QString()) + QStringLiteral("/>") + parts + QStringLiteral("</Panel>");
    // The save goes on with the block it stood on.
    if (!mqng.GotoBookmark(blockRow, true))
        mqng.First();
    return WriteNew(fileName, {document});
}
