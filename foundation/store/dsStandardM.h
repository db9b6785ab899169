#pragma once
// Table StandardM: one row per standard (the registered appearance of a kind of component), key
// StandardId; also the public library's standards under the name "PubLicStandardM". With the picture
// cache on (after LoadWithImages) the pictures live in ImageCache by StandardId and the rows' Img
// fields stay empty; in the program file they are kept in the page streams "BZImgM<n>".
//
// The table is used on the user-interface thread. GetCachedImageById reads only the cache, so vision
// threads may call it at once while nothing changes the cache.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One cached standard picture: the stored JPEG data (saved again unchanged) and its decoded pixels.
struct StandardPicture
{
    QByteArray jpeg;
    Bitmap24 bitmap;
};

class TdsStandardM : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    // Highest StandardId, set at load; callers raise it by one before AppendRow and write it as the
    // new row's StandardId.
    int MaxStandardID = 0;
    // Highest CompGP found at load.
    int MaxCompGP = 0;

    bool ImagesCached() const { return m_imagesCached; }
    // By StandardId; slot 0 stays empty. Its highest index is size() - 1.
    const std::vector<StandardPicture> &ImageCache() const { return m_imageCache; }

    bool CreateTable();
    bool GetStandardID(int &standardId) const;
    bool SetStandardID(int standardId);
    bool GetTypeNameItem(QString &compTypeId, QString &compName, QString &item) const;
    bool SetTypeNameItem(const QString &compTypeId, const QString &compName, const QString &item);
    bool GetWidthHeight(int &width, int &height) const;
    bool SetWidthHeight(int width, int height);
    bool SetPublic(const QString &isPublic, int publicStandardId);
    bool SetCompGpPs(int compGp, double compPs);
    bool GetCost(double &cost) const;
    bool SetCost(double cost);
    bool GetCompCategory(int &category) const;
    bool SetCompCategory(int category);
    bool GetMmvsp1(double &pixelsPerMm) const;
    bool SetMmvsp1(double pixelsPerMm);

    // The current row's picture; false and an empty picture when there is none.
    bool GetImage(Bitmap24 &picture) const;
    // The cached picture of standardId, whatever the current row; false and an empty picture when
    // the number lies outside the cache or its slot holds no picture.
    bool GetCachedImageById(int standardId, Bitmap24 &picture) const;
    // The current row's picture as stored (JPEG data); false (jpeg untouched) when there is none.
    bool GetImageJpeg(QByteArray &jpeg) const;
    // Stores the picture as the current row's, JPEG quality 50; an empty picture removes it.
    bool SetImage(const Bitmap24 &picture);
    // Stores JPEG data unchanged; with the cache on, empty data does nothing.
    bool SetImageJpeg(const QByteArray &jpeg);

    // Appends a row; with the cache on, makes sure the cache holds slot MaxStandardID.
    void AppendRow();
    // Loads the table from its container stream, switches the cache on and fills it from the page
    // streams, or, for files without pages, moves the rows' pictures into it. Raises StorageError.
    void LoadWithImages();
    // Fills the cache from "BZImgM1", "BZImgM2", ... up to the first missing or empty page (200 at most).
    void LoadImagePages();
    // Saves the table and the cached pictures as pages of gStdPageRows rows, showing the progress
    // (0 to 33 %). Raises StorageError; the program document retries with fewer rows per page.
    void SaveWithImages();

private:
    int StandardIdOfRow() const; // 0 when unreadable
    bool InCache(int standardId) const;

    bool m_imagesCached = false;
    std::vector<StandardPicture> m_imageCache;
};
