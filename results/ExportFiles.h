#pragma once
// The export files of a saved block (or panel) in the customer formats that CsvFormat chooses: CSV,
// TXT, XML, or the result tables of the line system's database file. The writers read the save's
// export buffers CdsSaveM (one board row) and CdsSaveD (one row per written NG component), or the
// board tables directly. Texts are encoded in the export encoding of the settings (GBK by default,
// through iconv), lines end in CR LF. File names built from a barcode, panel code, machine or
// program never leave the export folder: such a part becomes the board time "yyyymmddhhnnss".
// Value 7 is a fixed-width text: the board line holds PcbBarcode (32), ProgName (32), PcbSide (4),
// PcbResult (6), the board time "yyyy-mm-dd hh:nn:ss" (20), OkNgSum (6), CompQty (8); each NG line
// Loc (20), Item (32), NGname (30), xmm (12), ymm (12), Angle (6); each field is padded with blanks
// to its width, or cut to it. User-interface thread only.

#include "foundation/core/DateTime.h"
#include "results/ReviewSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <vector>

class TClientDataSet;
class TdsMarkQuoteNG;
class TdsYJNG;

// What the writers read.
struct ExportSources
{
    const ReviewSettings *settings = nullptr;
    TClientDataSet *saveM = nullptr, *saveD = nullptr; // CdsSaveM, CdsSaveD
    TdsMarkQuoteNG *mqng = nullptr;                    // the board's blocks; the current row is the block
    TdsMarkQuoteNG *reviewList = nullptr;              // its current row is the board
    TdsYJNG *yjng = nullptr;                           // filtered to the block's NG components
    QString falseCallName, operatorName;
    const std::vector<QSqlRecord> *ngNames = nullptr; // NgName rows
    int language = 1;                                 // 1: NGName, else NGNameEn
    double boardPictureRatio = 0;                     // height / width of the board picture, 0 without
    QDateTime now;                                    // the present time; invalid: the clock's
};

// The block of the export.
struct ExportBlock
{
    TDateTime pcbId = 0;
    QString side, pcName, progName;
    QString barcodeUsed;
    QString bigPcbCodeRead; // as read from the block (may be empty)
};

class ExportWriters
{
public:
    ExportWriters(const ExportSources &sources, const ExportBlock &block);

    // The file of format format in folder (ending in "/"): false when none was written (value 1 or
    // outside 0 to 10 write none).
    bool Write(int format, const QString &folder);
    // The file name of a format, empty for formats that write none (8 gives MdbFileName).
    QString FileName(int format, const QString &folder) const;

    bool WriteCsvFormat1(const QString &fileName);
    bool WriteTxtFormat1(const QString &fileName);
    bool WriteTxtFormat2(const QString &fileName);
    bool WriteTxtFormat3(const QString &pcbFile, const QString &ngFile);
    bool WriteCsvFormat3(const QString &fileName);
    bool WriteCsvFormat4(const QString &fileName);
    bool WriteTxtFormat4(const QString &fileName, const QString &barcode);
    bool WriteMdbResult(const QString &fileName);
    bool WriteTxtFormat5(const QString &fileName);
    // Leaves the block tables on the row and filter they had.
    bool WriteXmlResult(const QString &fileName);

    // The NG type number of a class: the SID (NgID where the table has none) of the NgName row whose
    // name in the language equals the trimmed class; empty when the class is empty or unknown.
    QString NgTypeNumber(const QString &ngClass) const;

private:
    QByteArray Encode(const QStringList &lines) const;
    bool WriteNew(const QString &fileName, const QStringList &lines) const;
    bool Append(const QString &fileName, const QStringList &lines) const;
    QString Now() const;
    QString M(const char *field) const;
    QString D(const char *field) const;

    ExportSources m_src;
    ExportBlock m_block;
};

// text in the named encoding ("UTF-8", "GBK", or any name iconv knows); a character the encoding
// lacks becomes "?". An unknown encoding gives UTF-8.
QByteArray EncodeExportText(const QString &text, const QString &encoding);
// The text of an XML attribute value: &, <, >, " and ' as entities, line breaks as blanks.
QString XmlAttribute(const QString &value);
// A value of a line format: line breaks become blanks.
QString LineValue(const QString &value);
