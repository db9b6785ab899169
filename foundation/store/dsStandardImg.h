#pragma once
// Table StandardImg: one row per inspection window of a standard (key ImgID, counting up within a
// program) with its kind, thresholds and taught picture, and beside the rows the in-memory caches
// the inspection threads read, all by ImgID (slot 0 holds nothing): the packed learned picture,
// the working picture (the learned mean, or the taught picture itself), the extra picture (the
// smoothed deviation, or the second picture of "SOLDER", "SOLDER2", "BGA"), the prepared search
// template of the working picture and the matching model of "OCV", "OCR" and "EDGE" windows.
// In the program file the pictures are kept in the page streams "BZImg<n>"; older files keep them
// in the rows' img blobs. The public library copy ("PubLicStandardImg") keeps no caches.
//
// Rows and caches are changed on the user-interface thread only. The cache readers by id
// (GetCachedImagesById, GetPreparedTemplate, GetSearchModel) touch no row, so vision threads may
// call them at once while nothing changes the caches.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

#include <memory>
#include <vector>

class PreparedTemplate;

// Format version of the open program file (the DBver of its ProgM row); set by the program
// document before its tables are loaded.
extern int gProgDBver;

// "BODY", "IC", "OTHER" and "SHORT": the kinds whose windows keep a packed learned picture.
bool IsLearnedKind(const QString &inspectKind);

class TdsStandardImg : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;
    ~TdsStandardImg() override;

    int MaxImgID = 0; // highest ImgID; the caches hold MaxImgID + 1 slots
    int MaxGP = 0;    // highest GP at load

    // Slots of the caches (MaxImgID + 1 once loaded).
    int CacheLength() const { return static_cast<int>(m_slots.size()); }

    bool CreateTable();
    // Loads the rows from the container and builds the caches from the page streams, or, for older
    // files, from the rows' img blobs (which are then cleared). Raises StorageError.
    void LoadWithImages();
    // Writes the rows and their pictures as pages of at most 150 pictures or gImgPageMB megabytes,
    // showing the progress (33 to 100 %). Raises StorageError; the document retries with a lower limit.
    void SaveWithImages();
    // Appends a row with ImgID = MaxImgID + 1 and, but for the public copy, empty cache slots for it.
    void AppendNewImage();
    // Appends a row without touching ids or caches.
    void AppendRow();
    // Replaces the rows by those of source; withImages also takes its counters and pictures.
    void CopyFrom(TdsStandardImg &source, bool withImages);
    // Deletes the current row; in the open program's table first releases the row's matching model.
    void DeleteRow();

    // The packed, working or extra picture of the current row's id; empty when there is none.
    void GetCachedPackedImage(Bitmap24 &picture) const;
    void GetCachedImage(Bitmap24 &picture) const;
    void GetCachedEzImage(Bitmap24 &picture) const; // also empty for kind "SILK"
    // Working and extra picture of an id; false and two empty pictures outside 1 .. MaxImgID.
    bool GetCachedImagesById(int imgId, Bitmap24 &picture, Bitmap24 &extraPicture) const;
    // The working picture of an id prepared for template search; empty when it has no picture.
    std::shared_ptr<const PreparedTemplate> GetPreparedTemplate(int imgId) const;
    // Only in edit or insert state, for the current row's id: learned kinds store the packed
    // picture and derive the working and extra pictures from it; other kinds store the working one.
    bool SetCachedImage(const Bitmap24 &picture, const QString &inspectKind);
    bool SetCachedEzImage(const Bitmap24 &picture);

    // The img and EzImg blobs (older format); reading accepts the bitmap stream and JPEG, writing
    // stores the bitmap stream. A blob of 10 bytes or less gives an empty picture and false.
    bool GetImgBlob(Bitmap24 &picture) const;
    bool SetImgBlob(const Bitmap24 &picture);
    bool GetEzImgBlob(Bitmap24 &picture) const;
    bool SetEzImgBlob(const Bitmap24 &picture);

    // Matching parameters, with the "OCV" defaults (BGjz 20, GRfc 15 when empty; then 0 gives 20
    // and 10). OCRStr is left alone when an older layout lacks it.
    bool GetMatchParams(int &bgjz, int &grfc, int &rectArea, int &bgfc, double &grjz, QString &ocrStr) const;
    bool SetMatchParams(int bgjz, int grfc, int rectArea, int bgfc, double grjz, const QString &ocrStr);
    // Builds the matching model of an id (below 1: the current row's) from its working picture.
    void BuildSearchModel(int imgId);
    // The model values of an id; set takes an id below 1 as the current row's; ids outside the
    // caches are ignored.
    bool SetSearchModel(int imgId, int handle, int aux, int count);
    bool GetSearchModel(int imgId, int &handle, int &aux, int &count) const;

    // Field groups of the current row.
    bool GetImgIdStandardId(int &imgId, int &standardId) const;
    bool SetImgIdStandardId(int imgId, int standardId);
    bool GetGP(int &gp) const;
    bool SetGP(int gp);
    bool GetPS(double &ps) const;
    bool SetPS(double ps);
    bool GetImgInfo(QString &imgName, QString &isBody, QString &inspectKind, QString &isPublic,
                    QString &needInspect) const;
    bool SetImgInfo(const QString &imgName, const QString &isBody, const QString &inspectKind,
                    const QString &isPublic, const QString &needInspect);
    bool GetColorParams(int &na, int &nb, int &tbn, int &xa, int &xb, double &r1, double &r2, double &g1,
                        double &g2, double &b1, double &b2) const;
    bool SetColorParams(int na, int nb, int tbn, int xa, int xb, double r1, double r2, double g1, double g2,
                        double b1, double b2);
    bool GetNaNbXaXb(int &na, int &nb, int &xa, int &xb) const;
    bool GetPjhd(double &pjhd) const;
    bool SetPjhd(double pjhd);
    bool GetShortFxFzTyFz(int &shortFx, int &shortFz, int &tyFz) const;
    bool SetShortFxFzTyFz(int shortFx, int shortFz, int tyFz);
    bool GetTyFzShortFxFz(double &tyFz, int &shortFx, int &shortFz) const;
    bool SetTyFzShortFxFz(double tyFz, int shortFx, int shortFz);
    bool GetShortParamsDpxs(double &tyFz, int &shortFx, int &shortFz, double &dpxs) const;
    bool SetShortParamsDpxs(double tyFz, int shortFx, int shortFz, double dpxs);
    bool GetDxDyJd(double &dx, double &dy, double &jd) const;
    bool SetDxDyJd(double dx, double dy, double jd);
    bool GetIcInspectParams(int &icInspectLength, QString &jx, QString &jdyz) const;
    bool SetIcInspectParams(int icInspectLength, const QString &jx, const QString &jdyz);
    bool GetStudyQtyNgType(int &studyQty, QString &ngType) const;
    bool SetStudyQtyNgType(int studyQty, const QString &ngType);
    // A DPXS below 0.01 reads as 1.0 and is stored as 1.
    bool GetDpDdpDpxs(double &dp, double &ddp, double &dpxs) const;
    bool SetDpDdpDpxs(double dp, double ddp, double dpxs);
    bool GetWidth1Height1(int &width1, int &height1) const;
    bool SetWidth1Height1(int width1, int height1);
    bool GetDwkRect(QString &dwkYn, int &left, int &top, int &width, int &height) const;
    bool SetDwkRect(const QString &dwkYn, int left, int top, int width, int height);
    bool GetColorRingParams(double &bgjz, double &bgfc, double &grjz, int &tyFz, QString &jx,
                            QString &dwkYn) const;
    bool SetColorRingParams(double bgjz, double bgfc, double grjz, int tyFz, const QString &jx,
                            const QString &dwkYn);
    bool SetStandardIdD(int standardIdD);
    bool GetRectArea(double &rectArea) const;
    bool SetRectArea(double rectArea);
    bool GetMeanVariance(double &bgjz, double &bgfc, double &grjz, double &grfc) const;
    bool SetMeanVariance(double bgjz, double bgfc, double grjz, double grfc);
    bool GetSNID(int &snid) const;
    bool SetSNID(int snid);
    bool GetThresholdSet(int &shortFz, int &tyFz, int &bgjz, int &bgfc, int &grjz, int &grfc) const;
    bool SetThresholdSet(int shortFz, int tyFz, int bgjz, int bgfc, int grjz, int grfc);
    bool GetShortFzTyFzBGjz(int &shortFz, int &tyFz, int &bgjz) const;
    bool SetShortFzTyFzBGjz(int shortFz, int tyFz, int bgjz);
    bool GetBGjz(double &bgjz) const;
    bool SetBGjz(double bgjz);
    bool GetBGjzBGfcOverflowLen(double &bgjz, double &bgfc, int &overflowLen) const;
    bool SetBGjzBGfcOverflowLen(double bgjz, double bgfc, int overflowLen);
    // Flags: SNID > 0 (automatic), SHORTFX > 0 (fill), DwkL > 0 (direction-free). Setting writes
    // SNID 1 or 0, SHORTFX at least 1 when on and 0 when off, and DwkL 1 or 0 unless DwkYn is "Y".
    bool GetAreaOptions(double &rectArea, int &overflowLen, bool &snidFlag, bool &shortFxFlag,
                        bool &dwkLFlag) const;
    bool SetAreaOptions(double rectArea, int overflowLen, bool snidFlag, bool shortFxFlag, bool dwkLFlag);

private:
    struct Slot
    {
        Bitmap24 packed;
        Bitmap24 work;
        Bitmap24 extra;
        std::shared_ptr<const PreparedTemplate> prepared;
        int handle = -1;
        int aux = -1;
        int count = 0;
    };

    int ImgIdOfRow() const; // 0 when unreadable
    QString KindOfRow() const;
    bool InCache(int imgId) const;
    void SizeCaches(int maxImgId);
    void SetWorkImage(Slot &slot, Bitmap24 work);
    void DerivePictures(Slot &slot, bool withExtra);
    void LoadPages();

    std::vector<Slot> m_slots;
};
