#pragma once
// One page of stored pictures: the rows of the page streams "BZImgM<n>" (standard pictures by
// StandardId) and "BZImg<n>" (standard images by ImgID). Short-lived buffers made by the loaders
// and savers of the standard tables on the container of the table they page.
//
// The img blob holds JPEG data, or, for a packed learned picture, the bitmap's own stream (BMP):
// its mean and deviation bytes must survive a save exactly. Readers accept both forms.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>

// Rows per "BZImgM<n>" page (the program document sets 200, 100 on its retry; raised to 50 at
// least when used).
extern int gStdPageRows;
// Megabytes of raw 24-bit data per "BZImg<n>" page (50, then 30 or 20 on the retries; raised to
// 20 at least when used).
extern int gImgPageMB;

// JPEG quality of the working and extra pictures of standard-image pages.
inline constexpr int kStdPageJpegQuality = 100;

// Decodes a picture blob of either stored form (BMP or JPEG). A blob of 10 bytes or less, or one
// that is not a sound picture, empties the picture and gives false.
bool DecodeStoredPicture(const QByteArray &blob, Bitmap24 &picture);

// The form facade's result text (text, colour), registered by the main window at start-up; empty by
// default. The page savers show their progress through it.
using ResultTextHook = std::function<void(const QString &text, const QColor &colour)>;
void SetResultTextHook(ResultTextHook hook);
void ShowResultText(const QString &text, const QColor &colour);

class TdsStdBitmap : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
    bool GetImgIdKind(int &imgId, QString &inspectKind) const;
    // img / EzImg into a picture; a blob of 10 bytes or less gives an empty picture and false.
    bool GetImg(Bitmap24 &picture) const;
    bool GetEzImg(Bitmap24 &picture) const;
    // img as stored; false (jpeg untouched) for a blob of 10 bytes or less.
    bool GetImgJpeg(QByteArray &jpeg) const;
    // ImgID, img (the picture as JPEG), InspectKind.
    bool SetRow(int imgId, const Bitmap24 &picture, const QString &inspectKind);
    // ImgID, img (the packed learned picture as the bitmap's own stream, lossless), InspectKind.
    bool SetPackedRow(int imgId, const Bitmap24 &packed, const QString &inspectKind);
    // ImgID, img from JPEG data unchanged; empty data clears the blob.
    bool SetImgJpeg(int imgId, const QByteArray &jpeg);
    // EzImg from a picture (JPEG); an empty picture clears the blob.
    bool SetEzImg(const Bitmap24 &picture);
};
