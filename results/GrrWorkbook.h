#pragma once
// The workbooks of the test-result window: the summary list as an .xlsx file, and the Gauge R&R
// study filled from the summary into a workbook made from our own template "GrrFormat.aoi" (a JSON
// description of fixed texts, formats, column widths and the study's formulas; libxlsxwriter writes
// new workbooks only). Cells are (row, column) from 1, as a spreadsheet counts them. Files are
// built under a temporary name and put in place when complete.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class TClientDataSet;
class TdsFrameNG;

namespace GrrWorkbook {

// The name an Excel export gets: the chosen one when it holds "XLS" or "xls", else with ".xlsx".
QString ExcelFileName(const QString &chosen);

// One column of a grid as it shows: the field and its title.
struct GridColumn
{
    QString field;
    QString title;
};
// Writes the visible rows of data (its filter and order) under a row of the titles; numbers as
// numbers, pictures left out. The current row stays. False with the reason.
bool WriteGridWorkbook(const QString &fileName, TClientDataSet &data, const std::vector<GridColumn> &columns,
                       QString *error = nullptr);

// A cell to write: a text, a number or (a text starting with "=") a formula.
struct Cell
{
    int row = 0;
    int column = 0;
    QVariant value;
};

// The value of the current summary row by GRR type: "X" Xmm + Dx0, "Y" Ymm + Dy0, "DX" Dx0, "DY" Dy0
// and "Brightness" JtPx (those three without regard to case); any other type gives previous.
// previous becomes the value.
double GrrValue(const TdsFrameNG &summary, const QString &grrType, double &previous);
// The cells the study gets from the summary: the heading cells, the smallest and largest value
// over all rows, and each operator's values by trial and part (rows 18-20, 23-25, 28-30, columns
// 3-12): with sequential the rows in their order, 30 per operator; else each cell looked up by
// operator, trial and two-digit part, a missing one not written. previous carries the last value
// from one call to the next.
std::vector<Cell> GrrCells(TdsFrameNG &summary, const QString &grrType, bool sequential, const QDate &today,
                           double &previous);

// The template: sheet name, named formats, column widths and cells.
struct Template
{
    QString sheet = QStringLiteral("GRR");
    struct Format
    {
        bool bold = false;
        double size = 0;
        bool border = false;
        QString align;
        QString numFormat;
        QString background;
    };
    std::map<QString, Format> formats;
    QString valueFormat; // format of written cells where the template has none
    struct Width
    {
        int first = 1;
        int last = 1;
        double width = 8;
    };
    std::vector<Width> widths;
    struct TemplateCell
    {
        int row = 0;
        int column = 0;
        QVariant value;
        QString format;
    };
    std::vector<TemplateCell> cells;
};
// Reads a template; false with the reason for a file that is not one.
bool ReadTemplate(const QString &fileName, Template &result, QString *error = nullptr);
// Writes the workbook of the template with cells written over it (keeping the template's format
// of a cell). False with the reason.
bool WriteTemplateWorkbook(const QString &fileName, const Template &workbookTemplate,
                           const std::vector<Cell> &cells, QString *error = nullptr);

// "GRR<yyyyMMdd_hhmmss>.xlsx".
QString GrrFileName(const QDateTime &now);

// Opens a written workbook with the desktop's default program; tests put their own.
using OpenDocument = std::function<bool(const QString &fileName)>;
void SetOpenDocument(OpenDocument open);

// "Export To GRR": the template "GrrFormat.aoi" of the program folder (the timed message "Conn't
// found the GRR Format File!" when missing), the folder chosen in the dialog, the wait text S2468,
// the workbook written and opened. setEnabled disables the window meanwhile and enables it again on
// every path; a failed write shows SID_3 with the reason. The file written, empty when none.
QString ExportToGrr(TdsFrameNG &summary, const QString &grrType, bool sequential, double &previous,
                    const std::function<void(bool)> &setEnabled);

// The window's texts SID_3 and SID_4 in the interface language.
QString WindowText(const QString &id);

} // namespace GrrWorkbook
