/*
 * Gives typed access to the rows of a standards table and moves their pictures between the rows,
 * an in-memory cache and numbered page streams. Each picture accessor first asks whether the cache
 * is on: if so the slot chosen by the row's StandardId is used, otherwise the row's Img field.
 * Loading reads the rows, sizes the cache from the highest StandardId and only then fills it,
 * because a picture whose number has no slot is dropped. Saving writes the rows first and then
 * copies the cached JPEG data into pages, so an unedited picture is not compressed again. Passes
 * over the whole table run under a guard that hides the cursor movement.
 */
#include "foundation/store/dsStandardM.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsStdBitmap.h"
#include "vision/PictureCodecs.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcTables)

namespace {
// Quality for pictures set from pixels; pictures moved out of older rows use the higher value
// below, so that the move costs little detail.
constexpr int kPictureQuality = 50;
constexpr int kMovedPictureQuality = 100;
constexpr int kMaxPicturePages = 200;
// Lower limit for gStdPageRows, enforced when saving.
constexpr int kMinPageRows = 50;
// Standard numbers count up from 1 within a program; a larger one is a damaged file, not a slot.
constexpr int kMaxStandardId = 1000000;

const QString kPublicTable = QStringLiteral("PubLicStandardM");

// Pages are numbered from 1, so the first is "BZImgM1"; loading and saving must both take the name
// from here.
QString PageName(int page)
{
    return QStringLiteral("BZImgM%1").arg(page);
}

// A slot from stored JPEG data: the data is kept as it is, the pixels are decoded once.
StandardPicture FromJpeg(const QByteArray &jpeg)
{
    StandardPicture slot;
    slot.jpeg = jpeg;
    // Data that cannot be decoded leaves an empty bitmap, but its bytes stay in the slot and are
    // written back on the next save.
    if (HoldsPicture(jpeg) && !DecodeJpeg(jpeg, slot.bitmap))
        slot.bitmap = Bitmap24();
    return slot;
}

// Walks the rows without running scroll handlers or moving bound controls; puts the cursor back.
class QuietWalk
{
public:
    // The handlers and the bookmark are taken in the initialiser list, before the body clears the
    // handlers; the destructor needs the old values.
    explicit QuietWalk(TDataSetRW &table)
        : m_table(table), m_before(table.DataSet().BeforeScroll()), m_after(table.DataSet().AfterScroll()),
          m_mark(table.GetBookmark())
    {
        table.DataSet().SetBeforeScroll({});
        table.DataSet().SetAfterScroll({});
        table.DataSet().DisableControls();
    }
    // Also runs when an exception ends the walk. The cursor goes back while the controls are still
    // disabled and the handlers still empty, so the jump itself triggers neither.
    ~QuietWalk()
    {
        if (!m_mark.IsEmpty())
            m_table.GotoBookmark(m_mark, true);
        m_table.DataSet().EnableControls();
        m_table.DataSet().SetBeforeScroll(m_before);
        m_table.DataSet().SetAfterScroll(m_after);
    }
    // A copy would restore the cursor and enable the controls a second time.
    QuietWalk(const QuietWalk &) = delete;
    QuietWalk &operator=(const QuietWalk &) = delete;

private:
    TDataSetRW &m_table;
    TDataSetScrollQuery m_before;
    TDataSetNotifyEvent m_after;
    TBookmark m_mark;
};

// The value in the current row, or in the row being edited or inserted; 0 without one.
int IntField(const TDataSetRW &table, const char *name)
{
    // The field is looked up only in an open table. The result 0 also stands for a missing field,
    // which suits StandardId because slot 0 is never used.
    const TField *field = table.Active() ? table.DataSet().FindField(QString::fromLatin1(name)) : nullptr;
    if (!field || (!table.HasRecords() && !table.IsEditing()))
        return 0;
    return field->AsInteger();
}

void ShowSavingProgress(int percent)
{
    ShowResultText(TheMessageTable().Text(QStringLiteral("S1609")) + QString::number(percent) +
                       QStringLiteral("%"),
                   Qt::black);
}
} // namespace

bool TdsStandardM::CreateTable()
{
    return CreateFromLayout(TheDM().CDSStandardM);
}

bool TdsStandardM::GetStandardID(int &standardId) const
{
    return GetFields(*this, {"StandardId"}, standardId);
}

bool TdsStandardM::SetStandardID(int standardId)
{
    return SetFields(*this, {"StandardId"}, standardId);
}

// Names and variables pair up by position, so both lists must be changed together, here and in the
// other field accessors.
bool TdsStandardM::GetTypeNameItem(QString &compTypeId, QString &compName, QString &item) const
{
    return GetFields(*this, {"CompTypeId", "CompName", "Item"}, compTypeId, compName, item);
}

bool TdsStandardM::SetTypeNameItem(const QString &compTypeId, const QString &compName, const QString &item)
{
    return SetFields(*this, {"CompTypeId", "CompName", "Item"}, compTypeId, compName, item);
}

bool TdsStandardM::GetWidthHeight(int &width, int &height) const
{
    return GetFields(*this, {"Width", "Height"}, width, height);
}

bool TdsStandardM::SetWidthHeight(int width, int height)
{
    return SetFields(*this, {"Width", "Height"}, width, height);
}

bool TdsStandardM::SetPublic(const QString &isPublic, int publicStandardId)
{
    return SetFields(*this, {"IsPublic", "PublicStandardId"}, isPublic, publicStandardId);
}

bool TdsStandardM::SetCompGpPs(int compGp, double compPs)
{
    return SetFields(*this, {"CompGP", "CompPS"}, compGp, compPs);
}

bool TdsStandardM::GetCost(double &cost) const
{
    return GetFields(*this, {"Cost"}, cost);
}

bool TdsStandardM::SetCost(double cost)
{
    return SetFields(*this, {"Cost"}, cost);
}

bool TdsStandardM::GetCompCategory(int &category) const
{
    return GetFields(*this, {"CompCategory"}, category);
}

bool TdsStandardM::SetCompCategory(int category)
{
    return SetFields(*this, {"CompCategory"}, category);
}

bool TdsStandardM::GetMmvsp1(double &pixelsPerMm) const
{
    return GetFields(*this, {"mmvsp1"}, pixelsPerMm);
}

bool TdsStandardM::SetMmvsp1(double pixelsPerMm)
{
    return SetFields(*this, {"mmvsp1"}, pixelsPerMm);
}

int TdsStandardM::StandardIdOfRow() const
{
    return IntField(*this, "StandardId");
}

// With a highest number of 3 the cache has 4 slots and 1 to 3 pass; 0, negative numbers and an
// empty cache fail. Every index into the cache taken from a row or page is checked here first.
bool TdsStandardM::InCache(int standardId) const
{
    return standardId >= 1 && standardId < static_cast<int>(m_imageCache.size());
}

bool TdsStandardM::GetImage(Bitmap24 &picture) const
{
    if (m_imagesCached) {
        if (HasRecords())
            return GetCachedImageById(StandardIdOfRow(), picture);
        picture = Bitmap24();
        return false;
    }
    QByteArray blob;
    if (GetFields(*this, {"Img"}, blob) && HoldsPicture(blob) && DecodeJpeg(blob, picture) &&
        !picture.IsEmpty())
        return true;
    // Reached when any step above fails; clearing drops whatever the caller passed in or a failed
    // decode left behind.
    picture = Bitmap24();
    return false;
}

bool TdsStandardM::GetCachedImageById(int standardId, Bitmap24 &picture) const
{
    if (InCache(standardId) && !m_imageCache[standardId].bitmap.IsEmpty()) {
        picture = m_imageCache[standardId].bitmap;
        return true;
    }
    picture = Bitmap24();
    return false;
}

bool TdsStandardM::GetImageJpeg(QByteArray &jpeg) const
{
    if (!HasRecords())
        return false;
    if (m_imagesCached) {
        const int id = StandardIdOfRow();
        if (!InCache(id))
            return false;
        jpeg = m_imageCache[id].jpeg;
        return true;
    }
    // Read into a local first, so the caller's data stays untouched when the field holds no
    // picture.
    QByteArray blob;
    if (!GetFields(*this, {"Img"}, blob) || !HoldsPicture(blob))
        return false;
    jpeg = blob;
    return true;
}

bool TdsStandardM::SetImage(const Bitmap24 &picture)
{
    if (!IsEditing())
        return false;
    // An empty picture becomes empty data, which clears the slot or the Img field below.
    const QByteArray jpeg = picture.IsEmpty() ? QByteArray() : EncodeJpeg(picture, kPictureQuality);
    if (m_imagesCached) {
        // The slot follows the StandardId now in the edited row, so a new row needs its number
        // written before its picture.
        const int id = StandardIdOfRow();
        if (InCache(id))
            m_imageCache[id] = FromJpeg(jpeg);
        return true;
    }
    SetFields(*this, {"Img"}, jpeg);
    return true;
}

bool TdsStandardM::SetImageJpeg(const QByteArray &jpeg)
{
    if (!IsEditing())
        return false;
    if (m_imagesCached) {
        const int id = StandardIdOfRow();
        if (!jpeg.isEmpty() && InCache(id))
            m_imageCache[id] = FromJpeg(jpeg);
        return true;
    }
    SetFields(*this, {"Img"}, jpeg);
    return true;
}

void TdsStandardM::AppendRow()
{
    Append();
    // The size is cast to int before the subtraction, so an empty cache gives -1 rather than
    // wrapping round. Raising MaxStandardID from 7 to 8 turns 8 slots into 9 and keeps the old
    // pictures. Growing may move the slots, so no other thread may be reading them and references
    // into ImageCache() become invalid.
    if (m_imagesCached && static_cast<int>(m_imageCache.size()) - 1 < MaxStandardID)
        m_imageCache.resize(static_cast<size_t>(MaxStandardID) + 1);
}

void TdsStandardM::LoadWithImages()
{
    LoadFromContainer();
    m_imagesCached = true;
    m_imageCache.clear();
    if (!HasRecords()) {
        MaxStandardID = 0;
        return;
    }
    QuietWalk walk(*this);
    int maxId = 0;
    int maxGp = 0;
    // The first row seeds both maxima, so a table holding only negative numbers yields its real
    // highest value instead of 0.
    bool first = true;
    for (First(); !Eof(); Next()) {
        const int id = StandardIdOfRow();
        const int gp = IntField(*this, "CompGP");
        maxId = first ? id : std::max(maxId, id);
        maxGp = first ? gp : std::max(maxGp, gp);
        first = false;
    }
    // Checked before the resize, since a damaged number would otherwise request a huge cache.
    if (maxId > kMaxStandardId)
        throw StorageError(
            QStringLiteral("Table %1: standard number %2 is out of range").arg(TableName()).arg(maxId));
    MaxStandardID = maxId;
    MaxCompGP = maxGp;
    // One slot more than the highest number, because slot 0 is unused: ids 3 and 7 give 8 slots,
    // with the gaps left empty. The lower bound of 0 keeps a negative maximum from becoming a huge
    // size.
    m_imageCache.resize(static_cast<size_t>(std::max(maxId, 0)) + 1);

    // The first page alone decides the format; when it exists, the rows' Img fields are not looked
    // at.
    if (Container() && Container()->StreamExists(PageName(1))) {
        LoadImagePages();
        return;
    }
    // Files written before the picture pages keep each picture in its row: move it into the cache
    // (as JPEG of quality 100) and clear the row. A blob that is no sound picture stays in its row.
    const bool isPublic = TableName() == kPublicTable;
    for (First(); !Eof(); Next()) {
        const int id = StandardIdOfRow();
        if (!InCache(id))
            continue;
        QByteArray blob;
        GetFields(*this, {"Img"}, blob);
        Bitmap24 picture;
        const bool read =
            isPublic ? (HoldsPicture(blob) && DecodeJpeg(blob, picture)) : DecodeStoredPicture(blob, picture);
        if (!read || picture.IsEmpty())
            continue;
        // The slot is filled before the row is cleared. If two rows share a number, the later
        // one's picture stays in the cache.
        m_imageCache[id] = FromJpeg(EncodeJpeg(picture, kMovedPictureQuality));
        Edit();
        SetFields(*this, {"Img"}, QByteArray());
        Post();
    }
}

// Neither clears nor sizes the cache, so LoadWithImages must have sized it beforehand. One page
// table is reused for all streams by changing its name and emptying it after each pass.
void TdsStandardM::LoadImagePages()
{
    TdsStdBitmap page;
    page.SetContainer(Container());
    for (int n = 1; n <= kMaxPicturePages; ++n) {
        page.SetTableName(PageName(n));
        if (!Container() || !Container()->StreamExists(page.TableName()))
            break;
        page.LoadFromContainer();
        if (!page.HasRecords())
            break;
        for (page.First(); !page.Eof(); page.Next()) {
            int id = 0;
            QString kind;
            page.GetImgIdKind(id, kind);
            // Number 0 is passed over silently, whereas other numbers without a slot are logged.
            if (id == 0)
                continue;
            if (!InCache(id)) {
                qCWarning(lcTables) << "Picture page" << page.TableName() << "names standard" << id
                                    << "outside the table; skipped";
                continue;
            }
            QByteArray jpeg;
            page.GetImgJpeg(jpeg);
            // Pixels are decoded here, once per picture, so later reads only copy them. A number
            // that occurs again replaces the earlier picture.
            m_imageCache[id] = FromJpeg(jpeg);
        }
        page.EmptyTable();
    }
}

// Pages come from the cache alone: while it is empty, no page is written and only the rows are
// saved.
void TdsStandardM::SaveWithImages()
{
    SaveToContainer();
    // The raised value is written back to the global, so a caller that lowers it for a retry finds
    // it at 50 again.
    if (gStdPageRows < kMinPageRows)
        gStdPageRows = kMinPageRows;
    const int rowsPerPage = gStdPageRows;

    TdsStdBitmap page;
    page.SetContainer(Container());
    page.CreateTable();
    QuietWalk walk(*this);
    const int fullPages = RecordCount() / rowsPerPage;
    int written = 0;
    // The counter rises before the name is built, so numbering starts at 1 without gaps, as the
    // loader expects.
    auto writePage = [&]() {
        ++written;
        page.SetTableName(PageName(written));
        page.SaveToContainer();
        page.EmptyTable();
    };
    for (First(); !Eof(); Next()) {
        const int id = StandardIdOfRow();
        if (!InCache(id))
            continue;
        page.Append();
        // A slot without a picture still takes a page row, with empty data.
        page.SetImgJpeg(id, m_imageCache[id].jpeg);
        page.Post();
        if (page.RecordCount() == rowsPerPage) {
            writePage();
            // Progress is shared over the full pages plus one: 120 rows at 50 per page give 2 full
            // pages, so 11 % and 22 % appear here and 33 % after the remaining 20 rows.
            ShowSavingProgress(RoundHalfEven(33.0 / (fullPages + 1) * written));
        }
    }
    // Writes the last, partly filled page; nothing is left over when the rows fill their pages
    // exactly.
    if (page.RecordCount() > 0) {
        writePage();
        ShowSavingProgress(33);
    }
}
