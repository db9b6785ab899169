#pragma once
// The finish of the CAD import wizard without a window: the CAD rows, moved by the drag offset,
// become one component with one body window each inside the mark blocks of the current side of
// the open program, all of one batch; the components of one part number are linked to the
// program's standard of that part number, fetched from the central public library first when
// asked. Central-library values (customer, board kind, part numbers) are bound parameters.

#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/ClientDataSet.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class TdsCad1;
class TdsNcCompM;

namespace CadPlacement {

// The batch number of a new import: the largest Jt90 of every component of the program plus 1.
int NextBatchNumber(TdsNcCompM &comps);

// The id of the program's standard whose Item is item; 0 when none.
int ProgramStandardOf(const QString &item, Qt::CaseSensitivity cs);

// The customer of the open program ("0" when its ProgM row has none) and the board kind of the
// current side.
QString CustomerOfProgram();
QString BoardKindOfSide();

// The temporary copy of the public library's standards of one customer and board kind, and its
// part-number links.
struct PublicStandardTables
{
    TdsStandardM m;
    TdsStandardD d;
    TdsStandardImg img;
    TClientDataSet items; // PubStandardItem rows: Item (library part number), NewItem
};
// Creates the tables empty under their public-library names.
bool CreatePublicStandardTables(PublicStandardTables &tables);
// Fills them from the central library.
void FillPublicStandardTables(PublicStandardTables &tables, const QString &customer, const QString &kind);

// Imports the copy's standard of libraryItem into the program's standards under newItem (its picture
// fetched from the library), learned pictures by studyMode. True when imported.
bool ImportLibraryStandard(PublicStandardTables &library, const QString &libraryItem, const QString &newItem,
                           const QString &customer, const QString &kind, int studyMode);

// Adds one component of the batch at machine position (x, y) in mark markId with its body window.
// The component id counter is raised first, also when the document refuses the position. True
// when the component was added.
bool AddCadComponent(int batch, int markId, double x, double y, int angle, const QString &item,
                     const QString &location);

struct LinkContext
{
    bool autoLink = false;
    PublicStandardTables *library = nullptr; // with autoLink
    QString customer;
    QString kind;
    int studyMode = 0; // of the public standard import
};
// Links the components of ids to the program's standard of item (exact match); without one and
// with autoLink, the library standard linked to item is imported under item first. The standard
// id linked, 0 when none.
int LinkItemGroup(const QString &item, const std::vector<int> &ids, const LinkContext &context);

// Placement point to body centre per part number (upper case), in mm in the part's own frame (x
// right, y up, angle 0). Design tools place most through-hole parts at pad 1; with the offset the
// component and its body window sit on the body, where the standard is registered and inspected.
using BodyOffsets = std::map<QString, QPointF>;

// The body centre of a part at (x, y) turned by angle whose body lies offset from its placement point.
QPointF BodyCentreOf(double x, double y, int angle, QPointF offset);

// Where the current CAD row goes on the board: its point moved by shift (the drag, mm, y up), then
// to its body centre when offsets hold its part number (upper case); angle = NormAngle(JD). Finish
// places each row here and the preview marks each row here, so both show the same point.
struct RowPlace
{
    QPointF at;
    int angle = 0;
    QString item;
    QString location;
};
RowPlace PlaceOfRow(TdsCad1 &rows, const BodyOffsets &offsets, QPointF shift = QPointF());

// The part's stored body centre: the first component of the program whose part number (CADBzName
// or Item, case ignored) is item and whose body window lies off its placement point, as an offset in
// the part's frame. False (offset untouched) when no such component exists.
bool StoredBodyOffset(const QString &item, QPointF &offset);

struct FinishOptions
{
    double dx = 0; // drag offset in mm, y up
    double dy = 0;
    bool autoLink = false;
    // Added to each row of a listed part number, turned with the row.
    BodyOffsets bodyOffsets;
    // Called once the question and the library copy are done, before the first row.
    std::function<void()> started;
    // Called before every row with its number (from 0) and the row count.
    std::function<void(int row, int count)> progress;
};
// The finish: S2070 (Yes deletes the side's components first; a failing delete stops), the batch,
// the library copy when auto-linking (S3357 when study data may be taken along), the components in
// part-number order (each moved by its part number's body offset before its mark block is found),
// each group linked, and the resolution reduction after auto-linking. False when nothing was
// created because the user or the side cleanup stopped it.
bool FinishCadImport(TdsCad1 &rows, const FinishOptions &options);

} // namespace CadPlacement
