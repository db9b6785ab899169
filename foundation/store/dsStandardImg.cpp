/*
 * Keeps the image and parameter rows of a standard table and a memory cache of their pictures, one
 * slot per image number. Loading reads the rows, finds the highest number, sizes the slots and
 * fills them from picture pages or, for older files, from the rows' own blobs; saving writes the
 * rows first and then packs the slots into pages. Learned kinds keep one packed picture from which
 * the mean and deviation pictures are derived, while other kinds keep their working picture
 * directly. Field accessors use the current row; cache methods find a slot by its ImgID or by a
 * given number.
 */
#include "foundation/store/dsStandardImg.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "foundation/store/MatchModels.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsStdBitmap.h"
#include "platform/dataset/DataSource.h"
#include "vision/LearnedImage.h"
#include "vision/TemplateSearch.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcTables)

int gProgDBver = 29;

namespace {
// Bounds the page scan of LoadPages; pages beyond this number are not read.
constexpr int kMaxImagePages = 1000;
constexpr int kPageMaxPictures = 150;
// SaveWithImages raises a smaller gImgPageMB to this, so a low setting cannot split the pictures
// into a great many streams.
constexpr int kMinPageMB = 20;
constexpr double kBytesPerMB = 1048576.0;
// Image ids count up from 1 within a program; a larger one is a damaged file, not a slot.
constexpr int kMaxImgId = 1000000;

const QString kPublicTable = QStringLiteral("PubLicStandardImg");
const QString kProgramTable = QStringLiteral("StandardImg");

// Pages are numbered from 1 without gaps (BZImg1, BZImg2), because loading stops at the first
// missing one.
QString PageName(int page)
{
    return QStringLiteral("BZImg%1").arg(page);
}

// The second picture of these kinds is stored beside the working one instead of being derived.
// Loading, saving and copying all ask here, so that they agree on which slots carry it.
bool KeepsSecondPicture(const QString &kind)
{
    return kind == QLatin1String("SOLDER") || kind == QLatin1String("SOLDER2") ||
           kind == QLatin1String("BGA");
}

// Has to name the same kinds as ModelKind and the branches of BuildSearchModel; a kind added in
// one place only would get a model that is never released, or none at all.
bool HasMatchModel(const QString &kind)
{
    return kind == QLatin1String("OCV") || kind == QLatin1String("EDGE") || kind == QLatin1String("OCR");
}

// The registry kind a row's first model handle is released with; empty for kinds without a model.
QString ModelKind(const QString &kind)
{
    if (kind == QLatin1String("OCV"))
        return QStringLiteral("Comp");
    if (kind == QLatin1String("OCR"))
        return QStringLiteral("Ncc");
    if (kind == QLatin1String("EDGE"))
        return QStringLiteral("Shape");
    return {};
}

// Uncompressed size at three bytes per pixel: 1024 x 1024 gives 3.0 MB. The cast comes before the
// multiplication, so large dimensions do not overflow int.
double RawMB(const Bitmap24 &picture)
{
    return static_cast<double>(picture.Width()) * picture.Height() * 3 / kBytesPerMB;
}

// Shows every row while code walks the table: detaches the master link and the scroll handlers and
// holds bound controls; puts all of it and the cursor back at the end, also on errors.
class WholeTableWalk
{
public:
    // The bookmark is taken in the initialiser list, while the master link still stands, so it
    // marks the row that was current before the walk.
    explicit WholeTableWalk(TDataSetRW &table)
        : m_table(table), m_before(table.DataSet().BeforeScroll()), m_after(table.DataSet().AfterScroll()),
          m_mark(table.GetBookmark())
    {
        table.GetMaster(m_master, m_masterFields);
        // Handlers go before the link is cut, so that cursor moves caused by the detaching do not
        // reach them.
        table.DataSet().SetBeforeScroll({});
        table.DataSet().SetAfterScroll({});
        table.DataSet().DisableControls();
        if (m_master)
            table.SetMaster(nullptr, m_masterFields);
    }
    // The order matters: the master link returns first, then the cursor goes to its row among the
    // linked rows, and the scroll handlers come back last so that these moves do not call them.
    ~WholeTableWalk()
    {
        if (m_master)
            m_table.SetMaster(m_master, m_masterFields);
        if (!m_mark.IsEmpty())
            m_table.GotoBookmark(m_mark, true);
        m_table.DataSet().EnableControls();
        m_table.DataSet().SetBeforeScroll(m_before);
        m_table.DataSet().SetAfterScroll(m_after);
    }
    // A copy would put the link, cursor and handlers back a second time.
    WholeTableWalk(const WholeTableWalk &) = delete;
    WholeTableWalk &operator=(const WholeTableWalk &) = delete;

private:
    TDataSetRW &m_table;
    TDataSetScrollQuery m_before;
    TDataSetNotifyEvent m_after;
    TBookmark m_mark;
    TDataSource *m_master = nullptr;
    QString m_masterFields;
};

// Null when the table is closed or has neither a record nor a row in edit. A first row being
// inserted into an empty table still counts, so its values can be read before Post.
const TField *RowField(const TDataSetRW &table, const char *name)
{
    if (!table.Active() || (!table.HasRecords() && !table.IsEditing()))
        return nullptr;
    return table.DataSet().FindField(QString::fromLatin1(name));
}

void ShowSavingProgress(int percent)
{
    ShowResultText(TheMessageTable().Text(QStringLiteral("S1609")) + QString::number(percent) +
                       QStringLiteral("%"),
                   Qt::black);
}
} // namespace

// The comparison is exact and case-sensitive. The answer decides whether a slot's source is the
// packed picture or the working picture, so pages saved under one answer cannot be read properly
// under another.
bool IsLearnedKind(const QString &inspectKind)
{
    return inspectKind == QLatin1String("BODY") || inspectKind == QLatin1String("IC") ||
           inspectKind == QLatin1String("OTHER") || inspectKind == QLatin1String("SHORT");
}

TdsStandardImg::~TdsStandardImg() = default;

bool TdsStandardImg::CreateTable()
{
    return CreateFromLayout(TheDM().CDSStandardImg);
}

// Values of the current row, or of the row being edited or inserted.
int TdsStandardImg::ImgIdOfRow() const
{
    const TField *field = RowField(*this, "ImgID");
    // 0 stands for "no row or no field"; InCache refuses it, so callers need no separate test.
    return field ? field->AsInteger() : 0;
}

QString TdsStandardImg::KindOfRow() const
{
    const TField *field = RowField(*this, "InspectKind");
    return field ? field->AsString() : QString();
}

// Slot 0 exists but is never valid, as ids start at 1: with six slots the ids 1 to 5 pass. Check
// an id here before indexing m_slots.
bool TdsStandardImg::InCache(int imgId) const
{
    return imgId >= 1 && imgId < CacheLength();
}

// Discards the old slots and makes empty ones for 0 to maxImgId: 5 gives six slots, a negative
// number gives one. The limit is tested first, so a damaged number asks for no huge allocation and
// the old slots survive the throw.
void TdsStandardImg::SizeCaches(int maxImgId)
{
    if (maxImgId > kMaxImgId)
        throw StorageError(
            QStringLiteral("Table %1: image number %2 is out of range").arg(TableName()).arg(maxImgId));
    m_slots.assign(static_cast<size_t>(std::max(maxImgId, 0)) + 1, Slot{});
}

// Changes the working picture and its search template together, because the template is built from
// these pixels. An empty picture gets a null template. Whoever still holds the former shared
// pointer keeps the old template alive.
void TdsStandardImg::SetWorkImage(Slot &slot, Bitmap24 work)
{
    slot.work = std::move(work);
    slot.prepared = slot.work.IsEmpty() ? nullptr : std::make_shared<const PreparedTemplate>(slot.work);
}

// Rebuilds the working picture from the packed one; an empty packed picture empties it as well.
// Without withExtra the second picture is left as it was, so LoadPages clears it beforehand.
void TdsStandardImg::DerivePictures(Slot &slot, bool withExtra)
{
    Bitmap24 mean;
    if (!slot.packed.IsEmpty())
        UnpackMeanImage(slot.packed, mean);
    SetWorkImage(slot, std::move(mean));
    if (!withExtra)
        return;
    slot.extra = Bitmap24();
    if (!slot.packed.IsEmpty())
        GetSmoothedDeviation(slot.packed, slot.extra);
}

// Goes through rows, highest numbers, slots and pictures in that order; SizeCaches discards slots,
// so it has to run before any is filled. If it throws, the walk still restores the cursor, and
// MaxImgID keeps its former value.
void TdsStandardImg::LoadWithImages()
{
    LoadFromContainer();
    if (!HasRecords()) {
        MaxImgID = 0;
        MaxGP = 0;
        SizeCaches(0);
        if (Active())
            DataSet().MergeChangeLog();
        return;
    }
    {
        WholeTableWalk walk(*this);
        int maxId = 0;
        int maxGp = 0;
        // The first row seeds both maxima, so values that are all negative give their true
        // highest: -3 and -5 give -3, not 0.
        bool first = true;
        for (First(); !Eof(); Next()) {
            int id = 0;
            int gp = 0;
            GetFields(*this, {"ImgID", "GP"}, id, gp);
            maxId = first ? id : std::max(maxId, id);
            maxGp = first ? gp : std::max(maxGp, gp);
            first = false;
        }
        SizeCaches(maxId);
        MaxImgID = maxId;
        MaxGP = maxGp;

        // The first page decides for the whole table: when it exists, the row blobs are not looked
        // at.
        if (Container() && Container()->StreamExists(PageName(1))) {
            LoadPages();
        } else {
            // Older files keep the packed picture in the row; it moves into the cache and the row's
            // blob is cleared. A blob that is no sound picture stays in its row.
            for (First(); !Eof(); Next()) {
                const int id = ImgIdOfRow();
                if (!InCache(id))
                    continue;
                Slot &slot = m_slots[id];
                slot = Slot{};
                Bitmap24 packed;
                if (GetImgBlob(packed)) {
                    slot.packed = std::move(packed);
                    Edit();
                    SetFields(*this, {"img"}, QByteArray());
                    Post();
                }
                // SILK rows get no second picture; GetCachedEzImage makes the same exception.
                DerivePictures(slot, KindOfRow() != QLatin1String("SILK"));
            }
        }
    }
    SetIndexFieldNames(QString());
    // Folds the blob clearing above into the base data, so that loading does not leave pending
    // changes behind.
    DataSet().MergeChangeLog();
}

// Needs slots already sized and a WholeTableWalk held by the caller, since Locate moves this
// table's cursor and must see the rows of all standards. A missing stream or a page without rows
// ends the scan.
void TdsStandardImg::LoadPages()
{
    TdsStdBitmap page;
    page.SetContainer(Container());
    for (int n = 1; n <= kMaxImagePages; ++n) {
        page.SetTableName(PageName(n));
        if (!Container()->StreamExists(page.TableName()))
            break;
        page.LoadFromContainer();
        if (!page.HasRecords())
            break;
        for (page.First(); !page.Eof(); page.Next()) {
            int id = 0;
            QString kind;
            page.GetImgIdKind(id, kind);
            if (id == 0)
                continue;
            if (!InCache(id)) {
                qCWarning(lcTables) << "Image page" << page.TableName() << "names image" << id
                                    << "outside the table; skipped";
                continue;
            }
            Slot &slot = m_slots[id];
            // Empties the slot's pictures first, so a kind without a second picture does not keep
            // one from an earlier page row with the same id. With duplicate ids the last row wins.
            slot.packed = Bitmap24();
            slot.extra = Bitmap24();
            SetWorkImage(slot, Bitmap24());
            Bitmap24 picture;
            page.GetImg(picture);
            const bool learned = IsLearnedKind(kind);
            // In format 8 the page picture is taken as packed whatever the kind; the deviation
            // picture is still made for learned kinds only.
            if (gProgDBver == 8 || learned) {
                slot.packed = std::move(picture);
                DerivePictures(slot, learned);
                continue;
            }
            SetWorkImage(slot, std::move(picture));
            if (KeepsSecondPicture(kind))
                page.GetEzImg(slot.extra);
            // BuildSearchModel takes its kind and parameters from the current row, so the cursor
            // has to stand on this id. A page picture without a table row gets no model.
            if (HasMatchModel(kind) && Locate(QStringLiteral("ImgID"), id))
                BuildSearchModel(id);
        }
        page.EmptyTable();
    }
}

// Writes the rows, then one page row for each table row that has a slot. The pictures come from
// the cache, so a change made only in a row's blob does not reach the pages.
void TdsStandardImg::SaveWithImages()
{
    SaveToContainer();
    const double limitMB = std::max(gImgPageMB, kMinPageMB);

    WholeTableWalk walk(*this);
    TdsStdBitmap page;
    page.SetContainer(Container());
    page.CreateTable();
    // Counted after the walk has cut the master link; before that the count could cover the rows
    // of a single standard and spoil the progress share.
    const int rowCount = RecordCount();
    int rows = 0;
    double sizeMB = 0;
    int written = 0;
    // The page takes its number from the pages already written, so written goes up only at the
    // end. Emptying the page table lets the same object collect the next one.
    auto writePage = [&]() {
        page.SetTableName(PageName(written + 1));
        page.SaveToContainer();
        page.EmptyTable();
        ++written;
    };
    for (First(); !Eof(); Next()) {
        const int id = ImgIdOfRow();
        if (!InCache(id))
            continue;
        const QString kind = KindOfRow();
        const Slot &slot = m_slots[id];
        const bool learned = IsLearnedKind(kind);
        const bool second = !learned && KeepsSecondPicture(kind);
        // Counts what this row will really put into the page: the packed picture, or the working
        // picture plus a second one where the kind has it.
        const double pictureMB =
            learned ? RawMB(slot.packed) : RawMB(slot.work) + (second ? RawMB(slot.extra) : 0.0);
        // Closes the page before a picture that would break a limit. The test for sizeMB > 0 stops
        // an oversized picture from closing a page with nothing in it: with a 20 MB limit, a 25 MB
        // picture enters an empty page, and the next picture then closes it.
        if (sizeMB > 0 && (rows >= kPageMaxPictures || sizeMB + pictureMB > limitMB)) {
            // With 450 rows, 450 / 150 + 1 is 4, so each page adds 16.75: after the first page 17
            // + 33 shows 50 %, after the second 33.5 rounds to 34 and shows 67 %.
            writePage();
            // The share assumes pages of 150 pictures; pages closed by the size limit come more
            // often, so the text is held at 100 %.
            ShowSavingProgress(
                std::min(RoundHalfEven(67.0 / (rowCount / kPageMaxPictures + 1) * written) + 33, 100));
            rows = 0;
            sizeMB = 0;
        }
        page.Append();
        // The packed picture is exact byte pairs of mean and deviation: stored losslessly.
        if (learned)
            page.SetPackedRow(id, slot.packed, kind);
        else
            page.SetRow(id, slot.work, kind);
        if (second)
            page.SetEzImg(slot.extra);
        page.Post();
        ++rows;
        sizeMB += pictureMB;
    }
    // Writes the last, partly filled page. With no page row at all, neither a page nor the 100 %
    // text appears.
    if (page.RecordCount() > 0) {
        writePage();
        ShowSavingProgress(100);
    }
}

// Leaves the new row open for the caller to fill and post. With MaxImgID at 7 the row gets 8 and
// the cache grows to nine slots. Growing may move the slots in memory, so do not hold a Slot
// reference across this call. The public table gets a number but no slot.
void TdsStandardImg::AppendNewImage()
{
    Append();
    ++MaxImgID;
    SetFields(*this, {"ImgID"}, MaxImgID);
    if (TableName() != kPublicTable && CacheLength() <= MaxImgID)
        m_slots.resize(static_cast<size_t>(MaxImgID) + 1);
}

// Adds a bare row without an image number or slot; a closed table is left alone.
void TdsStandardImg::AppendRow()
{
    if (Active())
        Append();
}

// The source is not const because its cursor walks too. Without withImages only the rows are
// copied, and this table's slots and maxima stay as they were.
void TdsStandardImg::CopyFrom(TdsStandardImg &source, bool withImages)
{
    WholeTableWalk sourceWalk(source);
    CopyDataFrom(source);
    if (!withImages)
        return;
    MaxImgID = source.MaxImgID;
    MaxGP = source.MaxGP;
    SizeCaches(MaxImgID);
    if (!HasRecords())
        return;
    // The source stays under its own walk as well, so Locate can find each id whatever master row
    // was selected there.
    WholeTableWalk walk(*this);
    for (First(); !Eof(); Next()) {
        const int id = ImgIdOfRow();
        if (!InCache(id) || !source.InCache(id) || !source.Locate(QStringLiteral("ImgID"), id))
            continue;
        const QString kind = KindOfRow();
        const Slot &from = source.m_slots[id];
        // Model handles are deliberately absent from what is copied below: DeleteRow frees a
        // handle through its slot, so two tables must not hold the same one.
        Slot &to = m_slots[id];
        if (IsLearnedKind(kind)) {
            to.packed = from.packed;
            // Derives the pictures again from the packed one, which also builds this slot's own
            // search template.
            DerivePictures(to, true);
        } else {
            SetWorkImage(to, from.work);
            if (KeepsSecondPicture(kind))
                to.extra = from.extra;
        }
    }
}

// Releases the model only for a change-tracked program table; rows of other tables are deleted
// without touching the registry. The slot's pictures stay in the cache.
void TdsStandardImg::DeleteRow()
{
    if (!HasRecords())
        return;
    if (ChangeTracking() && TableName() == kProgramTable) {
        // Number and kind have to be read before Delete, which moves the cursor off this row.
        const int id = ImgIdOfRow();
        const QString modelKind = ModelKind(KindOfRow());
        if (!modelKind.isEmpty() && InCache(id)) {
            TheMatchModels().FreeVisionModel(modelKind, m_slots[id].handle);
            // Marks the slot as having no model, so the same handle cannot be freed again through
            // it.
            m_slots[id].handle = kNoModel;
        }
    }
    Delete();
}

// Gives an empty picture, not an error, when the table has no rows or the row's id has no slot.
void TdsStandardImg::GetCachedPackedImage(Bitmap24 &picture) const
{
    const int id = HasRecords() ? ImgIdOfRow() : 0;
    picture = InCache(id) ? m_slots[id].packed : Bitmap24();
}

void TdsStandardImg::GetCachedImage(Bitmap24 &picture) const
{
    const int id = HasRecords() ? ImgIdOfRow() : 0;
    picture = InCache(id) ? m_slots[id].work : Bitmap24();
}

// SILK gives an empty picture whatever its slot holds.
void TdsStandardImg::GetCachedEzImage(Bitmap24 &picture) const
{
    const int id = HasRecords() ? ImgIdOfRow() : 0;
    picture = InCache(id) && KindOfRow() != QLatin1String("SILK") ? m_slots[id].extra : Bitmap24();
}

// Works by number alone and leaves the cursor where it is. An unknown id empties both pictures;
// true only means that the slot exists, and its pictures may still be empty.
bool TdsStandardImg::GetCachedImagesById(int imgId, Bitmap24 &picture, Bitmap24 &extraPicture) const
{
    if (!InCache(imgId)) {
        picture = Bitmap24();
        extraPicture = Bitmap24();
        return false;
    }
    picture = m_slots[imgId].work;
    extraPicture = m_slots[imgId].extra;
    return true;
}

// Null for an unknown id and also for a slot whose working picture is empty, so test the result
// before use.
std::shared_ptr<const PreparedTemplate> TdsStandardImg::GetPreparedTemplate(int imgId) const
{
    return InCache(imgId) ? m_slots[imgId].prepared : nullptr;
}

// Needs a row in edit or insert whose ImgID is already set. The kind comes from the caller, not
// from the row, so it may be called before InspectKind is written. For learned kinds the picture
// must be the packed one. The matching model is not rebuilt here.
bool TdsStandardImg::SetCachedImage(const Bitmap24 &picture, const QString &inspectKind)
{
    if (!IsEditing())
        return false;
    const int id = ImgIdOfRow();
    if (!InCache(id))
        return false;
    Slot &slot = m_slots[id];
    if (IsLearnedKind(inspectKind)) {
        slot.packed = picture;
        DerivePictures(slot, true);
    } else {
        SetWorkImage(slot, picture);
    }
    return true;
}

// Needs a current row but no edit state, since only the cache changes. For learned kinds a later
// DerivePictures with withExtra replaces this picture.
bool TdsStandardImg::SetCachedEzImage(const Bitmap24 &picture)
{
    if (!HasRecords())
        return false;
    const int id = ImgIdOfRow();
    if (!InCache(id))
        return false;
    m_slots[id].extra = picture;
    return true;
}

// Reads the row's own blob, not the cache. Gives false when the field cannot be read or its bytes
// do not decode, which is how LoadWithImages tells which blobs to leave alone.
bool TdsStandardImg::GetImgBlob(Bitmap24 &picture) const
{
    QByteArray blob;
    if (!GetFields(*this, {"img"}, blob))
        return false;
    return DecodeStoredPicture(blob, picture);
}

// Changes the row only; the cached picture stays as it was until SetCachedImage is called.
bool TdsStandardImg::SetImgBlob(const Bitmap24 &picture)
{
    return SetFields(*this, {"img"}, Bmp(picture));
}

bool TdsStandardImg::GetEzImgBlob(Bitmap24 &picture) const
{
    QByteArray blob;
    if (!GetFields(*this, {"EzImg"}, blob))
        return false;
    return DecodeStoredPicture(blob, picture);
}

bool TdsStandardImg::SetEzImgBlob(const Bitmap24 &picture)
{
    return SetFields(*this, {"EzImg"}, Bmp(picture));
}

bool TdsStandardImg::GetMatchParams(int &bgjz, int &grfc, int &rectArea, int &bgfc, double &grjz,
                                    QString &ocrStr) const
{
    if (!GetFields(*this, {"BGjz", "GRfc", "RectArea", "BGfc", "GRjz"}, bgjz, grfc, rectArea, bgfc, grjz))
        return false;
    // OCRStr is read tolerantly and its result ignored, so the call does not fail over this field
    // alone.
    GetFieldsTolerant(*this, {"OCRStr"}, ocrStr);
    if (KindOfRow() == QLatin1String("OCV")) {
        // The null tests come before the zero tests because the two defaults of GRfc differ: a
        // null field gives 15, a stored 0 gives 10. BGjz gives 20 either way.
        if (DataSet().FieldByName(QStringLiteral("BGjz"))->IsNull())
            bgjz = 20;
        if (DataSet().FieldByName(QStringLiteral("GRfc"))->IsNull())
            grfc = 15;
        if (bgjz == 0)
            bgjz = 20;
        if (grfc == 0)
            grfc = 10;
    }
    return true;
}

bool TdsStandardImg::SetMatchParams(int bgjz, int grfc, int rectArea, int bgfc, double grjz,
                                    const QString &ocrStr)
{
    if (!SetFields(*this, {"BGjz", "GRfc", "RectArea", "BGfc", "GRjz"}, bgjz, grfc, rectArea, bgfc, grjz))
        return false;
    SetFieldsTolerant(*this, {"OCRStr"}, ocrStr);
    return true;
}

// A number below 1 means the current row. With another number, the kind and parameters still come
// from the current row, so the caller has to stand on that image's row first.
void TdsStandardImg::BuildSearchModel(int imgId)
{
    if (!Active())
        return;
    const int id = imgId < 1 ? ImgIdOfRow() : imgId;
    if (!InCache(id))
        return;
    Slot &slot = m_slots[id];
    if (slot.work.IsEmpty()) {
        // No picture, no model: "no model", never a handle number another model may own.
        slot.handle = kNoModel;
        slot.aux = kNoModel;
        return;
    }
    int bgjz = 0, grfc = 0, rectArea = 0, bgfc = 0;
    double grjz = 0;
    QString ocrStr;
    GetMatchParams(bgjz, grfc, rectArea, bgfc, grjz, ocrStr);
    const QString kind = KindOfRow();
    // Results collect in locals and reach the slot together at the end, so an exception halfway
    // leaves no half-set pair of handles. A kind without a model ends with kNoModel twice and a
    // count of 0.
    int handle = kNoModel;
    int aux = kNoModel;
    int count = 0;
    try {
        IMatchModels &models = TheMatchModels();
        if (kind == QLatin1String("OCV")) {
            QString message;
            models.CreateOcvModel(slot.work, bgjz, bgjz, grfc, bgfc, handle, aux, message);
        } else if (kind == QLatin1String("OCR")) {
            // Here the out-parameters run aux first and handle second, and the return value is the
            // count. Swapping them would make DeleteRow release the wrong handle as "Ncc".
            count = models.TrainOcrClassifier(slot.work, ocrStr, bgjz, grfc, rectArea, bgfc, aux, handle);
        } else if (kind == QLatin1String("EDGE")) {
            models.CreateEdgeModel(slot.work, handle);
        }
    } catch (const std::exception &error) {
        // A picture the vision layer cannot model leaves the window without a model; the check
        // then fails it, and loading the program goes on.
        qCWarning(lcTables) << "No matching model for image" << id << kind << ":" << error.what();
        handle = kNoModel;
        aux = kNoModel;
        // Handles are dropped on failure, but the former count is kept.
        count = slot.count;
    }
    slot.handle = handle;
    slot.aux = aux;
    slot.count = count;
}

// Stores handles made elsewhere without checking them against the registry. A number below 1 means
// the current row, as in BuildSearchModel.
bool TdsStandardImg::SetSearchModel(int imgId, int handle, int aux, int count)
{
    if (!Active())
        return false;
    const int id = imgId < 1 ? ImgIdOfRow() : imgId;
    if (!InCache(id))
        return false;
    m_slots[id].handle = handle;
    m_slots[id].aux = aux;
    m_slots[id].count = count;
    return true;
}

// Unlike SetSearchModel, a number below 1 is refused rather than taken as the current row. On
// false the outputs are untouched; on true the handle may still be kNoModel.
bool TdsStandardImg::GetSearchModel(int imgId, int &handle, int &aux, int &count) const
{
    if (!HasRecords() || !InCache(imgId))
        return false;
    handle = m_slots[imgId].handle;
    aux = m_slots[imgId].aux;
    count = m_slots[imgId].count;
    return true;
}

bool TdsStandardImg::GetImgIdStandardId(int &imgId, int &standardId) const
{
    return GetFields(*this, {"ImgID", "StandardID"}, imgId, standardId);
}

bool TdsStandardImg::SetImgIdStandardId(int imgId, int standardId)
{
    return SetFields(*this, {"ImgID", "StandardID"}, imgId, standardId);
}

bool TdsStandardImg::GetGP(int &gp) const
{
    return GetFields(*this, {"GP"}, gp);
}

bool TdsStandardImg::SetGP(int gp)
{
    return SetFields(*this, {"GP"}, gp);
}

bool TdsStandardImg::GetPS(double &ps) const
{
    return GetFields(*this, {"PS"}, ps);
}

bool TdsStandardImg::SetPS(double ps)
{
    return SetFields(*this, {"PS"}, ps);
}

bool TdsStandardImg::GetImgInfo(QString &imgName, QString &isBody, QString &inspectKind, QString &isPublic,
                                QString &needInspect) const
{
    return GetFields(*this, {"ImgName", "IsBody", "InspectKind", "IsPublic", "NeedInspect"}, imgName, isBody,
                     inspectKind, isPublic, needInspect);
}

bool TdsStandardImg::SetImgInfo(const QString &imgName, const QString &isBody, const QString &inspectKind,
                                const QString &isPublic, const QString &needInspect)
{
    return SetFields(*this, {"ImgName", "IsBody", "InspectKind", "IsPublic", "NeedInspect"}, imgName, isBody,
                     inspectKind, isPublic, needInspect);
}

bool TdsStandardImg::GetColorParams(int &na, int &nb, int &tbn, int &xa, int &xb, double &r1, double &r2,
                                    double &g1, double &g2, double &b1, double &b2) const
{
    return GetFields(*this, {"NA", "NB", "TBN", "XA", "XB", "R1", "R2", "G1", "G2", "B1", "B2"}, na, nb, tbn,
                     xa, xb, r1, r2, g1, g2, b1, b2);
}

bool TdsStandardImg::SetColorParams(int na, int nb, int tbn, int xa, int xb, double r1, double r2, double g1,
                                    double g2, double b1, double b2)
{
    return SetFields(*this, {"NA", "NB", "TBN", "XA", "XB", "R1", "R2", "G1", "G2", "B1", "B2"}, na, nb, tbn,
                     xa, xb, r1, r2, g1, g2, b1, b2);
}

// Reads four of the columns that SetColorParams writes, for callers that do not need the colour
// bounds.
bool TdsStandardImg::GetNaNbXaXb(int &na, int &nb, int &xa, int &xb) const
{
    return GetFields(*this, {"NA", "NB", "XA", "XB"}, na, nb, xa, xb);
}

bool TdsStandardImg::GetPjhd(double &pjhd) const
{
    return GetFields(*this, {"pjhd"}, pjhd);
}

bool TdsStandardImg::SetPjhd(double pjhd)
{
    return SetFields(*this, {"pjhd"}, pjhd);
}

bool TdsStandardImg::GetShortFxFzTyFz(int &shortFx, int &shortFz, int &tyFz) const
{
    return GetFields(*this, {"SHORTFX", "SHORTFZ", "TyFz"}, shortFx, shortFz, tyFz);
}

bool TdsStandardImg::SetShortFxFzTyFz(int shortFx, int shortFz, int tyFz)
{
    return SetFields(*this, {"SHORTFX", "SHORTFZ", "TyFz"}, shortFx, shortFz, tyFz);
}

// The same three columns as GetShortFxFzTyFz, with TyFz read as a double so that its fraction is
// kept.
bool TdsStandardImg::GetTyFzShortFxFz(double &tyFz, int &shortFx, int &shortFz) const
{
    return GetFields(*this, {"TyFz", "SHORTFX", "SHORTFZ"}, tyFz, shortFx, shortFz);
}

bool TdsStandardImg::SetTyFzShortFxFz(double tyFz, int shortFx, int shortFz)
{
    return SetFields(*this, {"TyFz", "SHORTFX", "SHORTFZ"}, tyFz, shortFx, shortFz);
}

// Gives DPXS as stored; the replacement of very small values happens only in GetDpDdpDpxs.
bool TdsStandardImg::GetShortParamsDpxs(double &tyFz, int &shortFx, int &shortFz, double &dpxs) const
{
    return GetFields(*this, {"TyFz", "SHORTFX", "SHORTFZ", "DPXS"}, tyFz, shortFx, shortFz, dpxs);
}

bool TdsStandardImg::SetShortParamsDpxs(double tyFz, int shortFx, int shortFz, double dpxs)
{
    return SetFields(*this, {"TyFz", "SHORTFX", "SHORTFZ", "DPXS"}, tyFz, shortFx, shortFz, dpxs);
}

bool TdsStandardImg::GetDxDyJd(double &dx, double &dy, double &jd) const
{
    return GetFields(*this, {"Dx", "Dy", "JD"}, dx, dy, jd);
}

bool TdsStandardImg::SetDxDyJd(double dx, double dy, double jd)
{
    return SetFields(*this, {"Dx", "Dy", "JD"}, dx, dy, jd);
}

bool TdsStandardImg::GetIcInspectParams(int &icInspectLength, QString &jx, QString &jdyz) const
{
    return GetFields(*this, {"IcInspectLength", "JX", "JDYZ"}, icInspectLength, jx, jdyz);
}

bool TdsStandardImg::SetIcInspectParams(int icInspectLength, const QString &jx, const QString &jdyz)
{
    return SetFields(*this, {"IcInspectLength", "JX", "JDYZ"}, icInspectLength, jx, jdyz);
}

bool TdsStandardImg::GetStudyQtyNgType(int &studyQty, QString &ngType) const
{
    return GetFields(*this, {"StudyQty", "NGType"}, studyQty, ngType);
}

bool TdsStandardImg::SetStudyQtyNgType(int studyQty, const QString &ngType)
{
    return SetFields(*this, {"StudyQty", "NGType"}, studyQty, ngType);
}

bool TdsStandardImg::GetDpDdpDpxs(double &dp, double &ddp, double &dpxs) const
{
    if (!GetFields(*this, {"DP", "DDP", "DPXS"}, dp, ddp, dpxs))
        return false;
    // A factor under 0.01 counts as unset: 0 and 0.005 become 1.0, while 0.01 is kept.
    if (dpxs < 0.01)
        dpxs = 1.0;
    return true;
}

// Applies the same limit when writing, so a value too small never reaches the row this way.
bool TdsStandardImg::SetDpDdpDpxs(double dp, double ddp, double dpxs)
{
    return SetFields(*this, {"DP", "DDP", "DPXS"}, dp, ddp, dpxs < 0.01 ? 1.0 : dpxs);
}

bool TdsStandardImg::GetWidth1Height1(int &width1, int &height1) const
{
    return GetFields(*this, {"Width1", "Height1"}, width1, height1);
}

bool TdsStandardImg::SetWidth1Height1(int width1, int height1)
{
    return SetFields(*this, {"Width1", "Height1"}, width1, height1);
}

bool TdsStandardImg::GetDwkRect(QString &dwkYn, int &left, int &top, int &width, int &height) const
{
    return GetFields(*this, {"DwkYn", "DwkL", "DwkT", "DwkW", "DwkH"}, dwkYn, left, top, width, height);
}

// DwkL holds the left edge here, but SetAreaOptions uses the same column as a flag while DwkYn is
// not "Y".
bool TdsStandardImg::SetDwkRect(const QString &dwkYn, int left, int top, int width, int height)
{
    return SetFields(*this, {"DwkYn", "DwkL", "DwkT", "DwkW", "DwkH"}, dwkYn, left, top, width, height);
}

bool TdsStandardImg::GetColorRingParams(double &bgjz, double &bgfc, double &grjz, int &tyFz, QString &jx,
                                        QString &dwkYn) const
{
    return GetFields(*this, {"BGjz", "BGfc", "GRjz", "TyFz", "JX", "DwkYn"}, bgjz, bgfc, grjz, tyFz, jx,
                     dwkYn);
}

// Shares BGjz, BGfc and GRjz with SetMatchParams, SetMeanVariance and SetThresholdSet. A row has
// one value per column, so the last of these calls wins.
bool TdsStandardImg::SetColorRingParams(double bgjz, double bgfc, double grjz, int tyFz, const QString &jx,
                                        const QString &dwkYn)
{
    return SetFields(*this, {"BGjz", "BGfc", "GRjz", "TyFz", "JX", "DwkYn"}, bgjz, bgfc, grjz, tyFz, jx,
                     dwkYn);
}

// Touches this one column and leaves the StandardID written by SetImgIdStandardId alone.
bool TdsStandardImg::SetStandardIdD(int standardIdD)
{
    return SetFields(*this, {"StandardIdD"}, standardIdD);
}

bool TdsStandardImg::GetRectArea(double &rectArea) const
{
    return GetFields(*this, {"RectArea"}, rectArea);
}

bool TdsStandardImg::SetRectArea(double rectArea)
{
    return SetFields(*this, {"RectArea"}, rectArea);
}

bool TdsStandardImg::GetMeanVariance(double &bgjz, double &bgfc, double &grjz, double &grfc) const
{
    return GetFields(*this, {"BGjz", "BGfc", "GRjz", "GRfc"}, bgjz, bgfc, grjz, grfc);
}

bool TdsStandardImg::SetMeanVariance(double bgjz, double bgfc, double grjz, double grfc)
{
    return SetFields(*this, {"BGjz", "BGfc", "GRjz", "GRfc"}, bgjz, bgfc, grjz, grfc);
}

bool TdsStandardImg::GetSNID(int &snid) const
{
    return GetFields(*this, {"SNID"}, snid);
}

bool TdsStandardImg::SetSNID(int snid)
{
    return SetFields(*this, {"SNID"}, snid);
}

// Reads as integers the columns that GetMeanVariance reads as doubles; use that one where
// fractions count.
bool TdsStandardImg::GetThresholdSet(int &shortFz, int &tyFz, int &bgjz, int &bgfc, int &grjz,
                                     int &grfc) const
{
    return GetFields(*this, {"SHORTFZ", "TyFz", "BGjz", "BGfc", "GRjz", "GRfc"}, shortFz, tyFz, bgjz, bgfc,
                     grjz, grfc);
}

bool TdsStandardImg::SetThresholdSet(int shortFz, int tyFz, int bgjz, int bgfc, int grjz, int grfc)
{
    return SetFields(*this, {"SHORTFZ", "TyFz", "BGjz", "BGfc", "GRjz", "GRfc"}, shortFz, tyFz, bgjz, bgfc,
                     grjz, grfc);
}

bool TdsStandardImg::GetShortFzTyFzBGjz(int &shortFz, int &tyFz, int &bgjz) const
{
    return GetFields(*this, {"SHORTFZ", "TyFz", "BGjz"}, shortFz, tyFz, bgjz);
}

bool TdsStandardImg::SetShortFzTyFzBGjz(int shortFz, int tyFz, int bgjz)
{
    return SetFields(*this, {"SHORTFZ", "TyFz", "BGjz"}, shortFz, tyFz, bgjz);
}

bool TdsStandardImg::GetBGjz(double &bgjz) const
{
    return GetFields(*this, {"BGjz"}, bgjz);
}

bool TdsStandardImg::SetBGjz(double bgjz)
{
    return SetFields(*this, {"BGjz"}, bgjz);
}

bool TdsStandardImg::GetBGjzBGfcOverflowLen(double &bgjz, double &bgfc, int &overflowLen) const
{
    return GetFields(*this, {"BGjz", "BGfc", "OverflowLen"}, bgjz, bgfc, overflowLen);
}

bool TdsStandardImg::SetBGjzBGfcOverflowLen(double bgjz, double bgfc, int overflowLen)
{
    return SetFields(*this, {"BGjz", "BGfc", "OverflowLen"}, bgjz, bgfc, overflowLen);
}

// Treats three number columns as switches: any value above 0 is on, while 0 and negative values
// are off. If the read fails, the three flags keep the caller's values.
bool TdsStandardImg::GetAreaOptions(double &rectArea, int &overflowLen, bool &snidFlag, bool &shortFxFlag,
                                    bool &dwkLFlag) const
{
    int snid = 0, shortFx = 0, dwkL = 0;
    if (!GetFields(*this, {"RectArea", "OverflowLen", "SNID", "SHORTFX", "DwkL"}, rectArea, overflowLen, snid,
                   shortFx, dwkL))
        return false;
    snidFlag = snid > 0;
    shortFxFlag = shortFx > 0;
    dwkLFlag = dwkL > 0;
    return true;
}

bool TdsStandardImg::SetAreaOptions(double rectArea, int overflowLen, bool snidFlag, bool shortFxFlag,
                                    bool dwkLFlag)
{
    // Checked first because the present SHORTFX is read below, before anything is written.
    if (!IsEditing())
        return false;
    int shortFx = DataSet().FieldByName(QStringLiteral("SHORTFX"))->AsInteger();
    // SHORTFX can hold more than a switch, so turning it on keeps a larger value: 3 stays 3, 0
    // becomes 1. Turning it off writes 0, and the former value is lost.
    shortFx = shortFxFlag ? std::max(shortFx, 1) : 0;
    SetFields(*this, {"RectArea", "OverflowLen", "SNID", "SHORTFX"}, rectArea, overflowLen, snidFlag ? 1 : 0,
              shortFx);
    // With DwkYn at "Y" the column is the left edge of the rectangle, which a flag of 0 or 1 would
    // overwrite; the flag is then dropped and the call still gives true.
    if (DataSet().FieldByName(QStringLiteral("DwkYn"))->AsString() != QLatin1String("Y"))
        SetFields(*this, {"DwkL"}, dwkLFlag ? 1 : 0);
    return true;
}
