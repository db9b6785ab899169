#include "editor/CadPlacement.h"

#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/PublicLibrary.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/DM.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCad.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace CadPlacement {

namespace {

constexpr int kCompWidth = 80;
constexpr int kCompHeight = 60;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

const QString kOfCustomerAndKind = QStringLiteral(" WHERE CustomerNo = ? AND PcbKind = ?");

// Appends the rows of a query's packet to target, field by field by name; a value that does not
// convert (a date given as text in another form) leaves its field empty.
void AppendQueryRows(const QString &statement, const QVariantList &values, TClientDataSet &target)
{
    QByteArray packet;
    TClientDataSet source;
    if (!gPublicHqm.GetRecodsetBase(statement, packet, values) || packet.isEmpty() ||
        !source.LoadFromBytes(packet) || !target.Active())
        return;
    const int fieldCount = target.FieldCount();
    std::vector<const TField *> from(static_cast<size_t>(fieldCount), nullptr);
    for (int i = 0; i < fieldCount; ++i)
        from[static_cast<size_t>(i)] = source.FindField(target.Fields(i)->FieldName());
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        for (int i = 0; i < fieldCount; ++i) {
            const TField *field = from[static_cast<size_t>(i)];
            if (!field || field->IsNull())
                continue;
            TField *to = target.Fields(i);
            try {
                if (to->DataType() == ftDateTime && field->DataType() != ftDateTime) {
                    const QDateTime time = field->Value().toDateTime();
                    if (time.isValid())
                        to->SetAsDateTime(time.toMSecsSinceEpoch() / 86400000.0 + 25569.0);
                } else {
                    to->SetValue(field->Value());
                }
            } catch (const EDatabaseError &) {
                to->Clear();
            }
        }
        target.Post();
    }
}

// Imports the library standard that the part-number links give item, under item. True when done.
bool ImportLinkedLibraryStandard(const QString &item, const LinkContext &context)
{
    PublicStandardTables &library = *context.library;
    TClientDataSet &links = library.items;
    if (!links.Active() || !gdsStandardM || !gdsStandardD || !gdsStandardImg)
        return false;
    const TField *newItem = links.FindField(QStringLiteral("NewItem"));
    const TField *pubItem = links.FindField(QStringLiteral("Item"));
    if (!newItem || !pubItem)
        return false;
    QString libraryItem;
    bool found = false;
    for (int row = 0; row < links.RecordCount() && !found; ++row)
        if (links.ValueAt(row, newItem->Index()).toString() == item) {
            libraryItem = links.ValueAt(row, pubItem->Index()).toString();
            found = true;
        }
    return found && ImportLibraryStandard(library, libraryItem, item, context.customer, context.kind,
                                          context.studyMode);
}

} // namespace

int NextBatchNumber(TdsNcCompM &comps)
{
    if (!comps.Active())
        return 1;
    const TClientDataSet &data = comps.DataSet();
    const TField *field = data.FindField(QStringLiteral("Jt90"));
    AllRows all(comps);
    int highest = 0;
    for (int row = 0; field && row < data.RecordCount(); ++row)
        highest = std::max(highest, data.ValueAt(row, field->Index()).toInt());
    return highest + 1;
}

bool ImportLibraryStandard(PublicStandardTables &library, const QString &libraryItem, const QString &newItem,
                           const QString &customer, const QString &kind, int studyMode)
{
    if (!gdsStandardM || !gdsStandardD || !gdsStandardImg ||
        !library.m.Locate(QStringLiteral("Item"), libraryItem))
        return false;
    int standardId = 0;
    library.m.GetStandardID(standardId);
    Bitmap24 picture;
    QByteArray packet;
    TClientDataSet master;
    if (gPublicHqm.GetRecodsetBase(QStringLiteral("SELECT CustomerNo, PcbKind, Item, Img FROM PubStandardM") +
                                       kOfCustomerAndKind + QStringLiteral(" AND Item = ?"),
                                   packet, {customer, kind, libraryItem}) &&
        !packet.isEmpty() && master.LoadFromBytes(packet) && !master.IsEmpty()) {
        const TField *img = master.FindField(QStringLiteral("Img"));
        if (img && !img->AsBytes().isEmpty())
            DecodeJpeg(img->AsBytes(), picture);
    }
    return PublicLibrary::ImportPublicStandard(library.m, library.d, newItem, studyMode, &picture, standardId,
                                               *gdsStandardImg, *gdsStandardD, *gdsStandardM, library.img);
}

int ProgramStandardOf(const QString &item, Qt::CaseSensitivity cs)
{
    if (!gdsStandardM || !gdsStandardM->Active())
        return 0;
    const TClientDataSet &data = gdsStandardM->DataSet();
    const TField *itemField = data.FindField(QStringLiteral("Item"));
    const TField *idField = data.FindField(QStringLiteral("StandardID"));
    if (!itemField || !idField)
        return 0;
    AllRows all(*gdsStandardM);
    for (int row = 0; row < data.RecordCount(); ++row)
        if (data.ValueAt(row, itemField->Index()).toString().compare(item, cs) == 0)
            return data.ValueAt(row, idField->Index()).toInt();
    return 0;
}

QString CustomerOfProgram()
{
    QString type, name;
    if (gdsProgMain)
        gdsProgMain->GetTypeAndName(type, name);
    type = type.trimmed();
    return type.isEmpty() ? QStringLiteral("0") : type;
}

QString BoardKindOfSide()
{
    return gPublicHqm.PcbKindName(gSideDataManage ? gSideDataManage->AppliModelID : 0);
}

bool CreatePublicStandardTables(PublicStandardTables &tables)
{
    tables.m.SetTableName(PublicLibrary::kPubLicStandardM);
    tables.d.SetTableName(PublicLibrary::kPubLicStandardD);
    tables.img.SetTableName(PublicLibrary::kPubLicStandardImg);
    // The master copy keeps the library keys, which the learned-picture query of the import needs.
    TClientDataSet &m = tables.m.DataSet();
    m.Close();
    m.FieldDefs() = TheDM().CDSStandardM.FieldDefs();
    m.FieldDefs().Add(QStringLiteral("CustomerNo"), ftWideString, 20);
    m.FieldDefs().Add(QStringLiteral("PcbKind"), ftWideString, 12);
    if (!m.CreateDataSet() || !tables.d.CreateTable() || !tables.img.CreateTable())
        return false;
    m.SetLogChanges(false);
    TClientDataSet &items = tables.items;
    items.Close();
    items.FieldDefs().Clear();
    items.FieldDefs().Add(QStringLiteral("CustomerNo"), ftWideString, 20);
    items.FieldDefs().Add(QStringLiteral("PcbKind"), ftWideString, 12);
    items.FieldDefs().Add(QStringLiteral("Item"), ftWideString, 50);
    items.FieldDefs().Add(QStringLiteral("NewItem"), ftWideString, 50);
    if (!items.CreateDataSet())
        return false;
    items.SetLogChanges(false);
    return true;
}

void FillPublicStandardTables(PublicStandardTables &tables, const QString &customer, const QString &kind)
{
    const QVariantList keys{customer, kind};
    AppendQueryRows(QStringLiteral("SELECT * FROM vwPubStandardM") + kOfCustomerAndKind, keys,
                    tables.m.DataSet());
    AppendQueryRows(QStringLiteral("SELECT * FROM PubStandardD") + kOfCustomerAndKind, keys,
                    tables.d.DataSet());
    AppendQueryRows(QStringLiteral("SELECT * FROM VWPubStandardDImg") + kOfCustomerAndKind, keys,
                    tables.img.DataSet());
    AppendQueryRows(QStringLiteral("SELECT * FROM PubStandardItem") + kOfCustomerAndKind, keys, tables.items);
}

bool AddCadComponent(int batch, int markId, double x, double y, int angle, const QString &item,
                     const QString &location)
{
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !gdsProgMain)
        return false;
    gdsProgMain->SetYJID(gdsProgMain->YJID() + 1);
    const int mark = doc->AddComponent(QStringLiteral("FreeFrame"), kCompWidth, kCompHeight, angle, batch,
                                       location, item, markId, x, y);
    if (mark < 0)
        return false;
    doc->SetMaxYJIDD(doc->MaxYJIDD() + 1);
    doc->AddComponentWindow(mark, kCompWidth, kCompHeight, angle, 0, false, QStringLiteral("OTHER"), true,
                            true, QStringLiteral("Item0Body"), QString(), x, y);
    // A CAD body window has no polarity text.
    if (doc->NcCompD && doc->NcCompD->Edit()) {
        doc->NcCompD->SetFieldValue(QStringLiteral("Jx"), QString());
        doc->NcCompD->Post();
    }
    return true;
}

int LinkItemGroup(const QString &item, const std::vector<int> &ids, const LinkContext &context)
{
    if (ids.empty())
        return 0;
    int standardId = ProgramStandardOf(item, Qt::CaseSensitive);
    if (standardId == 0 && context.autoLink && context.library && ImportLinkedLibraryStandard(item, context))
        standardId = ProgramStandardOf(item, Qt::CaseSensitive);
    if (standardId != 0)
        gPublicFunc.LinkStandardToComps(ids, standardId);
    return standardId;
}

QPointF BodyCentreOf(double x, double y, int angle, QPointF offset)
{
    const QPointF at(x, y);
    return FieldFrames::RotatePointFloat(Conversions::NormAngle(angle), at + offset, at);
}

RowPlace PlaceOfRow(TdsCad1 &rows, const BodyOffsets &offsets, QPointF shift)
{
    RowPlace place;
    double x = 0, y = 0;
    rows.GetXY(x, y);
    place.at = QPointF(x, y) + shift;
    rows.GetJd(place.angle);
    place.angle = Conversions::NormAngle(place.angle);
    rows.GetItemLocation(place.item, place.location);
    if (const auto offset = offsets.find(place.item.toUpper()); offset != offsets.end())
        place.at = BodyCentreOf(place.at.x(), place.at.y(), place.angle, offset->second);
    return place;
}

bool StoredBodyOffset(const QString &item, QPointF &offset)
{
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !doc->NcCompM || !doc->NcCompD || item.isEmpty())
        return false;
    // Every row of both tables (the windows are a detail of the current component), put back after.
    AllRows allComps(*doc->NcCompM);
    AllRows allWindows(*doc->NcCompD);
    const TClientDataSet &comps = doc->NcCompM->DataSet();
    const TClientDataSet &windows = doc->NcCompD->DataSet();
    const TField *id = comps.FindField(QStringLiteral("YJID"));
    const TField *cadItem = comps.FindField(QStringLiteral("CADBzName"));
    const TField *partItem = comps.FindField(QStringLiteral("Item"));
    const TField *cx = comps.FindField(QStringLiteral("Xmm"));
    const TField *cy = comps.FindField(QStringLiteral("Ymm"));
    const TField *cjd = comps.FindField(QStringLiteral("Jd"));
    const TField *wid = windows.FindField(QStringLiteral("YJID"));
    const TField *body = windows.FindField(QStringLiteral("IsBody"));
    const TField *wx = windows.FindField(QStringLiteral("Xmm"));
    const TField *wy = windows.FindField(QStringLiteral("Ymm"));
    if (!id || !cadItem || !partItem || !cx || !cy || !cjd || !wid || !body || !wx || !wy)
        return false;
    for (int i = 0; i < comps.RecordCount(); ++i) {
        if (comps.ValueAt(i, cadItem->Index()).toString().compare(item, Qt::CaseInsensitive) != 0 &&
            comps.ValueAt(i, partItem->Index()).toString().compare(item, Qt::CaseInsensitive) != 0)
            continue;
        const int compId = comps.ValueAt(i, id->Index()).toInt();
        for (int k = 0; k < windows.RecordCount(); ++k) {
            if (windows.ValueAt(k, wid->Index()).toInt() != compId ||
                windows.ValueAt(k, body->Index()).toString() != QLatin1String("Y"))
                continue;
            const QPointF centre(comps.ValueAt(i, cx->Index()).toDouble(),
                                 comps.ValueAt(i, cy->Index()).toDouble());
            const QPointF bodyAt(windows.ValueAt(k, wx->Index()).toDouble(),
                                 windows.ValueAt(k, wy->Index()).toDouble());
            const int angle = Conversions::NormAngle(comps.ValueAt(i, cjd->Index()).toInt());
            const QPointF local =
                FieldFrames::RotatePointFloat(Conversions::NormAngle(360 - angle), bodyAt, centre) - centre;
            // Rounded to the import's 0.01 mm; a body on its placement point offers nothing.
            const QPointF rounded(std::round(local.x() * 100) / 100, std::round(local.y() * 100) / 100);
            if (rounded.isNull())
                break;
            offset = rounded;
            return true;
        }
    }
    return false;
}

bool FinishCadImport(TdsCad1 &rows, const FinishOptions &options)
{
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !doc->NcCompM || !rows.DataSet().Active())
        return false;
    if (gPublicFunc.ShowDialog(Msg("S2070"), kDialogYesNo) &&
        !gPublicFunc.DeleteAllComps(doc->SideName, false))
        return false;
    const int batch = NextBatchNumber(*doc->NcCompM);
    LinkContext context;
    context.autoLink = options.autoLink;
    context.customer = CustomerOfProgram();
    context.kind = BoardKindOfSide();
    PublicStandardTables library;
    if (!CreatePublicStandardTables(library))
        return false;
    if (options.autoLink) {
        FillPublicStandardTables(library, context.customer, context.kind);
        context.library = &library;
    }

    if (options.started)
        options.started();
    TClientDataSet &data = rows.DataSet();
    data.SetIndexFieldNames(QStringLiteral("Item"));
    if (gPubSaveStudyData.load() && gPublicFunc.ShowDialog(Msg("S3357"), kDialogYesNo))
        context.studyMode = 2;
    data.First();
    QString groupItem = data.FindField(QStringLiteral("Item")) && !data.IsEmpty()
                            ? data.FieldByName(QStringLiteral("Item"))->AsString()
                            : QString();
    std::vector<int> ids;
    const int count = data.RecordCount();
    // The rows are read by position: linking a group moves no CAD row, but keeps the loop plain.
    for (int row = 0; row < count; ++row) {
        data.SetRecNo(row + 1);
        if (options.progress)
            options.progress(row, count);
        const RowPlace place = PlaceOfRow(rows, options.bodyOffsets, QPointF(options.dx, options.dy));
        const double x = place.at.x(), y = place.at.y();
        const QString &item = place.item;
        const int markId = doc->FindMarkContaining(-1, x, y, 0.1, 0.1);
        if (markId < 0)
            continue;
        if (!item.isEmpty() && item.compare(groupItem, Qt::CaseInsensitive) != 0) {
            LinkItemGroup(groupItem, ids, context);
            groupItem = item;
            ids.clear();
        }
        AddCadComponent(batch, markId, x, y, place.angle, item, place.location);
        ids.push_back(gdsProgMain->YJID());
    }
    LinkItemGroup(groupItem, ids, context);
    data.SetIndexFieldNames(QString());
    if (options.autoLink)
        gPublicFunc.ReduceStandardResolution();
    return true;
}

} // namespace CadPlacement
