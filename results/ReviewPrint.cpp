/*
 * Lays out the receipt in report pixels and sends it to a printer or PDF. PrintReceipt sizes the
 * page with ReceiptLengthMm, scales the painter from report pixels to device units and lets
 * PaintReceipt draw; PaintReceipt works out the same length again to find the room for the
 * picture, so both must derive it from the same content.
 */
#include "results/ReviewPrint.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

constexpr double kReportDpi = 96; // the report's pixels
constexpr double kMmPerInch = 25.4;
constexpr int kLineHeight = 19;

double PixelsOfMm(double mm)
{
    // The 80 mm paper width becomes 80 / 25.4 * 96, about 302 pixels.
    return mm / kMmPerInch * kReportDpi;
}

} // namespace

double ReceiptLengthMm(int defects, bool withPicture)
{
    // Three defects without a picture need 5 * 3 + 25 = 40 mm; with a picture the length does not
    // depend on the defects.
    return withPicture ? 297 : 5.0 * defects + 25;
}

double ReceiptPictureScale(QSize picture, int defects, double reportHeight)
{
    // Avoids dividing by a zero width or height; the caller draws no picture at scale 0.
    if (picture.isEmpty())
        return 0;
    // A 1200 x 800 picture with 3 defects on 1122 pixels gives 0.5, 1 and 965 / 800, so 0.5. The
    // last term turns negative once the lines use up the height, on a 297 mm page from 54 defects
    // on.
    return std::min({600.0 / picture.width(), 1.0, (reportHeight - 19.0 * defects - 100) / picture.height()});
}

void PaintReceipt(QPainter &painter, const ReceiptContent &content)
{
    const bool withPicture = !content.sidePicture.isNull();
    const double lengthMm = ReceiptLengthMm(content.defects.size(), withPicture);
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    const double width = PixelsOfMm(kReceiptWidthMm);
    const int left = 8;
    double y = 6;
    auto line = [&](const QStringList &cells) {
        // Column starts as fractions of the printable width: of about 286 pixels they lie at 0,
        // 34, 103 and 189.
        const double columns[] = {0, 0.12, 0.36, 0.66};
        for (int i = 0; i < cells.size() && i < 4; ++i)
            painter.drawText(QRectF(left + columns[i] * (width - 2 * left), y, width, kLineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, cells[i]);
        y += kLineHeight;
    };
    // QRBand1, QRBand2, QRBand3.
    painter.drawText(QRectF(left, y, width - 2 * left, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Barcode=") + content.barcode);
    y += kLineHeight;
    line({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("错误类型"), QStringLiteral("坐标")});
    int number = 0;
    for (const ReceiptDefect &d : content.defects)
        line({QString::number(++number), d.loc, d.ngResult,
              QStringLiteral("X") + QString::number(d.xmm, 'f', 2) + QStringLiteral(" Y") +
                  QString::number(d.ymm, 'f', 2)});
    // QRBandImg: the side picture with the defects marked.
    if (withPicture) {
        const QImage &picture = content.sidePicture;
        // Also held to the paper's width: 600 pixels would run over an 80 mm receipt.
        const double scale = std::min(ReceiptPictureScale(picture.size(), content.defects.size(), PixelsOfMm(lengthMm)),
                                      (width - 2 * left) / picture.width());
        // Not positive when the defect lines leave no room; the receipt then ends after the lines.
        if (scale > 0) {
            const QRectF target(left, y + 4, picture.width() * scale, picture.height() * scale);
            painter.drawImage(target, picture);
            // Pixels of the unscaled picture per board millimetre: 1200 pixels for 300 mm are 4.
            // At scale 0.25 a defect at 100 mm lies 100 report pixels from the left edge.
            const double pxPerMm = content.sideMmWidth > 0 ? picture.width() / content.sideMmWidth : 0;
            painter.setPen(QPen(content.markColour, 2));
            painter.setBrush(Qt::NoBrush);
            for (const ReceiptDefect &d : content.defects) {
                // Board Y grows upwards from the lower edge and painter Y downwards, so ymm is
                // subtracted from the picture's bottom.
                const QPointF at(target.left() + d.xmm * pxPerMm * scale,
                                 target.top() + picture.height() * scale - d.ymm * pxPerMm * scale);
                painter.drawLine(at - QPointF(20, 0), at + QPointF(20, 0));
                painter.drawLine(at - QPointF(0, 20), at + QPointF(0, 20));
                painter.drawEllipse(at, 10, 10);
            }
        }
    }
}

bool PrintReceipt(const ReceiptContent &content, const QString &pdfFile, const QString &printerName,
                  QString *why)
{
    const bool withPicture = !content.sidePicture.isNull();
    const double lengthMm = ReceiptLengthMm(content.defects.size(), withPicture);
    QPrinter printer(QPrinter::HighResolution);
    // A PDF name takes precedence; printerName is then not looked at.
    if (!pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    } else if (!printerName.isEmpty()) {
        printer.setPrinterName(printerName);
    }
    // Puts the origin at the paper's corner, so the margins are just the offsets PaintReceipt uses
    // itself.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(kReceiptWidthMm, lengthMm), QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (why)
            *why = QStringLiteral("the printer could not be started");
        return false;
    }
    // Coordinates are given at 96 per inch; on a device with 1200 dots per inch each of them is
    // multiplied by 12.5.
    painter.scale(printer.resolution() / kReportDpi, printer.resolution() / kReportDpi);
    PaintReceipt(painter, content);
    painter.end();
    return true;
}
