/*
 * Keeps the links between a side's components and the standards of the library. The component
 * table NcCompM and the window table NcCompD of the document in gSideDataManage are joined by
 * YJID, so cancelling a link or turning a component has to change both, and without a document
 * those functions do nothing. The library table PubStandardItem is reached by SQL with bound
 * values. The choice of a standard is left to a picker handed in from outside.
 */
#include "editor/CadLinkBz.h"

#include "foundation/Conversions.h"
#include "foundation/PublicHqm.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCad.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterExpression.h"

#include <algorithm>
#include <set>

namespace CadLink {

namespace {

const QString kYjid = QStringLiteral("YJID");
const QString kCadBzName = QStringLiteral("CADBzName");
// The values are bound by position: customer, kind and part number, in that order.
const QString kOfPartNumber = QStringLiteral(" WHERE CustomerNo = ? AND PcbKind = ? AND NewItem = ?");

PublicStandardPicker &Picker()
{
    static PublicStandardPicker picker;
    return picker;
}

} // namespace

QString CadComponentFilter(const QString &sideName)
{
    return QStringLiteral("(SideName=") + FilterLiteral(sideName) +
           QStringLiteral(") and Not ((CADBzName='') or (CADBzName=Null))");
}

// The first row of a part number decides its state and later ones are skipped: rows R1 with
// standard 0, R1 with 5 and C1 with 7 give R1 N and C1 Y, and the result 1. N sorts before Y, so
// part numbers without a link come first.
int BuildPartNumberList(TdsNcCompM &comps, TdsCad1 &list)
{
    list.CreateTable();
    TClientDataSet &data = list.DataSet();
    int linked = 0;
    if (comps.Active()) {
        const TClientDataSet &rows = comps.DataSet();
        const TField *name = rows.FindField(kCadBzName);
        const TField *standard = rows.FindField(QStringLiteral("StandardId"));
        std::set<QString> seen;
        for (int row = 0; name && standard && row < rows.RecordCount(); ++row) {
            const QString partNumber = rows.ValueAt(row, name->Index()).toString();
            if (!seen.insert(partNumber).second)
                continue;
            const bool isLinked = rows.ValueAt(row, standard->Index()).toInt() > 0;
            linked += isLinked ? 1 : 0;
            list.Append();
            list.SetCADBzName(partNumber);
            list.SetLinkStus(isLinked ? QStringLiteral("Y") : QStringLiteral("N"));
            list.Post();
        }
    }
    data.SetIndexFieldNames(QStringLiteral("LinkStus;CADBzName"));
    data.First();
    return linked;
}

std::vector<int> ComponentIds(TdsNcCompM &comps)
{
    std::vector<int> ids;
    if (!comps.Active())
        return ids;
    const TClientDataSet &rows = comps.DataSet();
    const TField *field = rows.FindField(kYjid);
    for (int row = 0; field && row < rows.RecordCount(); ++row) {
        const int id = rows.ValueAt(row, field->Index()).toInt();
        if (id > 0)
            ids.push_back(id);
    }
    return ids;
}

// The component rows stay and only lose their standard. Of their windows the body rows stay with
// ImgID 0 and the others are deleted; one pass serves all ids through the wanted set.
void CancelLinks(const std::vector<int> &ids)
{
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !doc->NcCompM || !doc->NcCompD || ids.empty())
        return;
    const std::set<int> wanted(ids.begin(), ids.end());
    {
        TdsNcCompM &comps = *doc->NcCompM;
        AllRows all(comps);
        for (const int id : ids)
            if (comps.Locate(kYjid, id) && comps.Edit()) {
                comps.SetStandardID(0);
                comps.SetCompTypeID(QStringLiteral("FreeFrame"));
                comps.Post();
            }
    }
    TdsNcCompD &windows = *doc->NcCompD;
    AllRows all(windows);
    windows.First();
    while (!windows.Eof()) {
        if (!wanted.count(windows.GetFieldValue(kYjid).toInt())) {
            windows.Next();
            continue;
        }
        if (windows.GetFieldValue(QStringLiteral("IsBody"))
                .toString()
                .compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0) {
            windows.Delete(); // the cursor is on the next row now
            continue;
        }
        windows.Edit();
        windows.SetFieldValue(QStringLiteral("ImgID"), 0);
        windows.Post();
        windows.Next();
    }
}

// An id listed twice is turned twice. copy takes just the new angle, because a component turns
// about its own centre, which stays put.
void TurnComponents(const std::vector<int> &ids, TdsNcCompM *copy)
{
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !doc->NcCompM || !doc->NcCompD)
        return;
    const QString jd = QStringLiteral("Jd");
    const auto turnAngle = [&](TDataSetRW &table) {
        table.Edit();
        table.SetFieldValue(jd, Conversions::NormAngle(table.GetFieldValue(jd).toInt() + 90));
        table.Post();
    };
    TdsNcCompM &comps = *doc->NcCompM;
    TdsNcCompD &windows = *doc->NcCompD;
    AllRows allComps(comps);
    AllRows allWindows(windows);
    for (const int id : ids) {
        if (!comps.Locate(kYjid, id))
            continue;
        double cx = 0, cy = 0;
        comps.GetXmmYmm(cx, cy);
        turnAngle(comps);
        if (copy && copy->Locate(kYjid, id))
            turnAngle(*copy);
        for (windows.First(); !windows.Eof(); windows.Next()) {
            if (windows.GetFieldValue(kYjid).toInt() != id)
                continue;
            double x = 0, y = 0;
            windows.GetXmmYmm(x, y);
            turnAngle(windows);
            windows.Edit();
            // A quarter turn anticlockwise about the centre: the offset (dx, dy) becomes (-dy,
            // dx). With the centre at (10, 20) a window at (13, 20) goes to (10, 23).
            windows.SetXmmYmm(cx + cy - y, cy + x - cx);
            windows.Post();
        }
    }
}

void MachinePosition(int markId, double xmm, double ymm, double &x, double &y)
{
    // Board coordinates are the answer when markId is negative, there is no document or the mark
    // is not valid. The tests stand before the index, as a negative id cast to size_t would be
    // huge.
    x = xmm;
    y = ymm;
    TSideDataManage *doc = gSideDataManage;
    if (markId >= 0 && doc && doc->IsMarkValid(markId))
        doc->Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(xmm, ymm, x, y);
}

// False also covers a failed query or a packet that does not load, so it does not prove that no
// link exists.
bool LibraryLinkExists(const QString &customer, const QString &kind, const QString &name)
{
    QByteArray packet;
    TClientDataSet rows;
    return gPublicHqm.GetRecodsetBase(QStringLiteral("SELECT * FROM PubStandardItem") + kOfPartNumber, packet,
                                      {customer, kind, name}) &&
           !packet.isEmpty() && rows.LoadFromBytes(packet) && !rows.IsEmpty();
}

// name is the key and is stored as NewItem, while item goes to Item. A failed delete returns
// before the insert.
bool WriteLibraryLink(const QString &customer, const QString &kind, const QString &item, const QString &name,
                      bool replace)
{
    if (replace && !gPublicHqm.ExecuteBase(QStringLiteral("DELETE FROM PubStandardItem") + kOfPartNumber,
                                           {customer, kind, name}))
        return false;
    return gPublicHqm.ExecuteBase(
        QStringLiteral(
            "INSERT INTO PubStandardItem (CustomerNo, PcbKind, Item, NewItem) VALUES (?, ?, ?, ?)"),
        {customer, kind, item, name});
}

void SetPublicStandardPicker(PublicStandardPicker picker)
{
    Picker() = std::move(picker);
}

bool PickPublicStandard(QWidget *parent, const QString &customer, int appMode, PublicStandardChoice &choice)
{
    // As long as no picker is set the result is false and choice stays untouched.
    return Picker() && Picker()(parent, customer, appMode, choice);
}

} // namespace CadLink
