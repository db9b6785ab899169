#pragma once
// Stored forms of a picture: JPEG (libjpeg-turbo) for the picture blobs of the tables, BMP with
// 24-bit bottom-up rows padded to 4 bytes for the blobs that hold a bitmap's own stream, and QImage
// for painting. Decoders check every size and count before trusting it: damaged or foreign bytes
// give false and leave the output picture as it was.

#include "vision/Bitmap24.h"

#include <QByteArray>
#include <QImage>

// JPEG at the given quality (clamped to 1..100), 4:2:0 chroma; empty for an empty picture or on failure.
QByteArray EncodeJpeg(const Bitmap24 &bitmap, int quality);
// Decodes a JPEG; false (picture untouched) for anything that is not a complete, sound JPEG.
bool DecodeJpeg(const QByteArray &jpeg, Bitmap24 &bitmap);

// A complete BMP file: file header, 40-byte info header, rows bottom-up. Empty for an empty picture.
QByteArray EncodeBmp(const Bitmap24 &bitmap);
// Reads an uncompressed 24-bit BMP (bottom-up or top-down rows, info header of 40 bytes or longer);
// false (picture untouched) for other formats and for truncated or inconsistent data.
bool DecodeBmp(const QByteArray &bmp, Bitmap24 &bitmap);

// The picture as a QImage of Format_BGR888. The rvalue form hands the pixels over without a copy;
// the const form copies them once, so the image never changes with the bitmap.
QImage ToQImage(Bitmap24 &&bitmap);
QImage ToQImage(const Bitmap24 &bitmap);
// The image's pixels as a bitmap (one copy; other formats are converted first). A null image gives
// an empty bitmap.
Bitmap24 FromQImage(const QImage &image);
