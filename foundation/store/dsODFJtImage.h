#pragma once
// The tile streams of an offline data file (.ODF): one row per camera tile of a side (column,
// row, JPEG picture). A large table is stored as pages: the stream named like the table, then the
// same name followed by 1, 2, ... (at most 100 more pages are read back).

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

class TdsODF;

class TdsODFJtImage : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    // Rows per page stream: 200, or 150 with the camera that gives the largest tiles.
    static constexpr int kPageRows = 200;
    static constexpr int kPageRowsLargeTiles = 150;
    static constexpr int kMaxExtraPages = 100;

    bool CreateTable();

    // A tile; the picture is encoded at once as JPEG of quality 90.
    bool SetTile(const QString &sideName, int xCount, int yCount, const Bitmap24 &picture);

    // Writes the table into the container as one stream when it fits one page, else as pages of
    // PageRows rows in table order; numbered pages of an earlier, larger table in the same container
    // are removed. cameraName is the name of the machine's camera: "JAI5000GE" makes pages of 150
    // rows. Nothing is written when the table is not active.
    void SavePaged(const QString &cameraName);
    // Reads the table from its first stream and appends the rows of every page that follows. False
    // when a page lacks a tile field or holds a value of the wrong kind (the rows of the pages before
    // it stay loaded). Container errors pass through.
    bool LoadPaged();
    // The same for the tiles of an offline data file: only the tiles its header lists are taken
    // (a known side, column below ViewNx, row below ViewNy, each tile once), and no page is read
    // once all of them are in, so pages an earlier export left behind are never taken as tiles.
    bool LoadPaged(const TdsODF &header);

    int PageRows() const { return m_pageRows; }

private:
    // Takes a row as a tile or skips it; a page is read only while More() is true.
    struct TileFilter
    {
        virtual ~TileFilter() = default;
        virtual bool Take(const QString &sideName, int xCount, int yCount) = 0;
        virtual bool More() const = 0;
    };
    bool LoadPages(TileFilter *filter);
    // Removes the numbered pages from firstStale on.
    void RemovePagesFrom(int firstStale);

    int m_pageRows = kPageRows;
};
