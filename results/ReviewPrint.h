#pragma once
// The receipt of the confirmed defects of a reviewed board on an 80 mm receipt printer, or into a
// PDF file: the barcode, a heading line and one line per defect (number, location, NG type and
// board position), font size 8; with the side picture the paper is 297 mm long and each defect is
// marked on the picture, else 5 mm per defect plus 25 mm.

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;

struct ReceiptDefect
{
    QString loc, ngResult;
    double xmm = 0, ymm = 0;
};

struct ReceiptContent
{
    QString barcode;
    QList<ReceiptDefect> defects;
    QImage sidePicture;   // printed and marked when not null
    double sideMmWidth = 0; // board width in mm of the side picture
    QColor markColour = Qt::red;
};

inline constexpr double kReceiptWidthMm = 80;

// The paper length in mm.
double ReceiptLengthMm(int defects, bool withPicture);

// The scale of the side picture on a report of reportHeight pixels (96 per inch): the smallest of
// 600 / picture width, 1 and (reportHeight - 19 x defects - 100) / picture height.
double ReceiptPictureScale(QSize picture, int defects, double reportHeight);

// Paints the receipt with painter in report pixels (96 per inch, 80 mm wide).
void PaintReceipt(QPainter &painter, const ReceiptContent &content);

// Prints content to printerName (empty: the default printer) or, with pdfFile, into that PDF
// file. False with the reason when no page could be started.
bool PrintReceipt(const ReceiptContent &content, const QString &pdfFile, const QString &printerName,
                  QString *why = nullptr);
