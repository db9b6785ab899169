#include "foundation/store/dsODFJtImage.h"

#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsODF.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

Q_LOGGING_CATEGORY(lcTiles, "aoi.store")

namespace {
const char *const kTile[] = {"SideName", "XCount", "YCount", "Img"};

// Restores a dataset's scroll handlers when the scope ends.
class QuietScroll
{
public:
    explicit QuietScroll(TClientDataSet &data)
        : m_data(data), m_before(data.BeforeScroll()), m_after(data.AfterScroll())
    {
        m_data.SetBeforeScroll({});
        m_data.SetAfterScroll({});
    }
    ~QuietScroll()
    {
        m_data.SetBeforeScroll(m_before);
        m_data.SetAfterScroll(m_after);
    }
    QuietScroll(const QuietScroll &) = delete;
    QuietScroll &operator=(const QuietScroll &) = delete;

private:
    TClientDataSet &m_data;
    TDataSetScrollQuery m_before;
    TDataSetNotifyEvent m_after;
};

// The tile fields of a dataset, or false when one is missing.
bool TileFields(const TClientDataSet &data, std::array<TField *, 4> &fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = data.FindField(QString::fromLatin1(kTile[i]));
        if (!fields[i])
            return false;
    }
    return true;
}

void CopyRow(const TClientDataSet &from, TClientDataSet &to)
{
    for (int i = 0; i < from.FieldCount(); ++i)
        to.Fields(i)->Assign(*from.Fields(i));
}
} // namespace

bool TdsODFJtImage::CreateTable()
{
    return CreateFromLayout(TheDM().CDSOFFLineJtImage);
}

bool TdsODFJtImage::SetTile(const QString &sideName, int xCount, int yCount, const Bitmap24 &picture)
{
    return SetFields(*this, kTile, sideName, xCount, yCount, Jpeg(picture, 90));
}

void TdsODFJtImage::SavePaged(const QString &cameraName)
{
    m_pageRows = kPageRows;
    if (!Active())
        return;
    if (cameraName == QLatin1String("JAI5000GE"))
        m_pageRows = kPageRowsLargeTiles;
    if (RecordCount() <= m_pageRows) {
        SaveToContainer();
        RemovePagesFrom(1);
        return;
    }
    TMulFile *container = Container();
    if (!container)
        throw StorageError(QStringLiteral("Table %1 has no container to save to").arg(TableName()));
    TClientDataSet &data = DataSet();
    TClientDataSet page;
    page.FieldDefs() = data.FieldDefs();
    QString error;
    if (!page.CreateDataSet(&error))
        throw StorageError(QStringLiteral("Table %1 cannot be paged: %2").arg(TableName(), error));
    int pageNumber = 0;
    auto writePage = [&] {
        const QString name = pageNumber == 0 ? TableName() : TableName() + QString::number(pageNumber);
        page.MergeChangeLog();
        container->SaveDataSet(name, page);
        page.EmptyDataSet();
        ++pageNumber;
    };
    QuietScroll quiet(data);
    const TBookmark current = data.GetBookmark();
    for (data.First(); !data.Eof(); data.Next()) {
        page.Append();
        CopyRow(data, page);
        page.Post();
        if (page.RecordCount() == m_pageRows)
            writePage();
    }
    if (page.RecordCount() > 0)
        writePage();
    RemovePagesFrom(pageNumber);
    if (!current.IsEmpty() && data.BookmarkValid(current))
        data.GotoBookmark(current);
}

void TdsODFJtImage::RemovePagesFrom(int firstStale)
{
    TMulFile *container = Container();
    if (!container)
        return;
    for (int n = std::max(firstStale, 1); n <= kMaxExtraPages; ++n)
        container->DeleteStream(TableName() + QString::number(n));
}

bool TdsODFJtImage::LoadPaged()
{
    return LoadPages(nullptr);
}

bool TdsODFJtImage::LoadPaged(const TdsODF &header)
{
    class ListedTiles final : public TileFilter
    {
    public:
        explicit ListedTiles(const TdsODF &header)
        {
            const TClientDataSet &rows = header.DataSet();
            if (!rows.Active())
                return;
            const TFieldDefs &defs = rows.FieldDefs();
            const int side = defs.IndexOf(QStringLiteral("SideName"));
            const int nx = defs.IndexOf(QStringLiteral("ViewNx"));
            const int ny = defs.IndexOf(QStringLiteral("ViewNy"));
            if (side < 0 || nx < 0 || ny < 0)
                return;
            for (int row = 0; row < rows.RecordCount(); ++row) {
                const Grid grid{rows.ValueAt(row, nx).toInt(), rows.ValueAt(row, ny).toInt()};
                if (grid.columns > 0 && grid.rows > 0 && m_sides.emplace(rows.TextAt(row, side), grid).second)
                    m_expected += int64_t(grid.columns) * grid.rows;
            }
        }
        bool Take(const QString &sideName, int xCount, int yCount) override
        {
            const auto side = m_sides.find(sideName);
            if (side == m_sides.end() || xCount < 0 || xCount >= side->second.columns || yCount < 0 ||
                yCount >= side->second.rows)
                return false;
            return m_taken.emplace(sideName, xCount, yCount).second;
        }
        bool More() const override { return int64_t(m_taken.size()) < m_expected; }

    private:
        struct Grid
        {
            int columns;
            int rows;
        };
        std::map<QString, Grid> m_sides;
        std::set<std::tuple<QString, int, int>> m_taken;
        int64_t m_expected = 0;
    } listed(header);
    return LoadPages(&listed);
}

bool TdsODFJtImage::LoadPages(TileFilter *filter)
{
    LoadFromContainer();
    TMulFile *container = Container();
    TClientDataSet &data = DataSet();
    if (!data.Active())
        return true;
    std::array<TField *, 4> to{};
    if (filter) {
        if (!TileFields(data, to)) {
            qCWarning(lcTiles) << "Tile stream" << TableName() << "lacks a tile field";
            return false;
        }
        // Rows of the first stream that are not listed tiles go.
        QuietScroll quiet(data);
        std::vector<TBookmark> unlisted;
        try {
            for (data.First(); !data.Eof(); data.Next())
                if (!filter->Take(to[0]->AsString(), to[1]->AsInteger(), to[2]->AsInteger()))
                    unlisted.push_back(data.GetBookmark());
        } catch (const EDatabaseError &error) {
            qCWarning(lcTiles) << "Tile stream" << TableName()
                               << "holds a value of the wrong kind:" << error.Message();
            return false;
        }
        for (const TBookmark &row : unlisted)
            if (data.GotoBookmark(row))
                data.Delete();
        data.First();
    }
    for (int n = 1; n <= kMaxExtraPages; ++n) {
        if (filter && !filter->More())
            break;
        const QString name = TableName() + QString::number(n);
        if (!container->StreamExists(name))
            break;
        TClientDataSet page;
        page.FieldDefs() = data.FieldDefs();
        if (!container->LoadDataSet(name, page) || !page.Active())
            continue;
        std::array<TField *, 4> from{};
        if (!TileFields(page, from) || !TileFields(data, to)) {
            qCWarning(lcTiles) << "Tile page" << name << "lacks a tile field";
            return false;
        }
        QuietScroll quiet(data);
        try {
            for (page.First(); !page.Eof(); page.Next()) {
                if (filter && !filter->Take(from[0]->AsString(), from[1]->AsInteger(), from[2]->AsInteger()))
                    continue;
                data.Append();
                for (size_t i = 0; i < to.size(); ++i)
                    to[i]->Assign(*from[i]);
                data.Post();
            }
        } catch (const EDatabaseError &error) {
            data.Cancel();
            qCWarning(lcTiles) << "Tile page" << name
                               << "holds a value of the wrong kind:" << error.Message();
            return false;
        }
    }
    return true;
}
