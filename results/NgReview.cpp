/*
 * Builds dataset filter texts from the review choices, makes and parses the relative names of .NG
 * files, and maps board millimetres to thumbnail pixels and back. The functions keep no state and
 * return texts, flags or shapes for the caller to apply. Filters are joined as plain text, so a
 * state filter begins with " and" and can only follow another condition. Each thumbnail shape is
 * placed through ThumbGeometry::Point, which gives them one origin and one rotation rule.
 */
#include "results/NgReview.h"

#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "platform/dataset/FilterExpression.h"

#include <QHostInfo>

#include <algorithm>
#include <cmath>

namespace {

QString BlockFilter(int block)
{
    return QStringLiteral("(MQJD=%1)").arg(block);
}

} // namespace

QString NgStateFilter(bool savePass, NgStateChoice choice)
{
    if (!savePass)
        return QStringLiteral(" and (FirstNGName<>'OK')");
    switch (choice) {
    case NgStateChoice::Ng:
        return QStringLiteral(" and  (FirstNGName<>'OK')");
    case NgStateChoice::Ok:
        return QStringLiteral(" and  (FirstNGName='OK')");
    case NgStateChoice::All:
        break;
    }
    return QString();
}

QString NgWindowFilter(bool savePass, NgStateChoice choice)
{
    // OK and All both leave this table unfiltered, unlike ThumbWindowFilter, which narrows OK to
    // rows with NgType 'OK'.
    return savePass && choice != NgStateChoice::Ng ? QString() : QStringLiteral("(NgType<>'OK')");
}

QString ThumbWindowFilter(bool savePass, NgStateChoice choice)
{
    if (!savePass || choice == NgStateChoice::Ng)
        return QStringLiteral("(NgType<>'OK')");
    return choice == NgStateChoice::Ok ? QStringLiteral("(NgType='OK')") : QString();
}

QString OutlineFilter(int block, const QString &stateFilter)
{
    // Block 0 is a real block; only a negative number means the whole board. Block 3 without a
    // state filter gives "(YJID=-2) and (MQJD=3)".
    if (block >= 0)
        return QStringLiteral("(YJID=-2) and ") + BlockFilter(block) + stateFilter;
    return QStringLiteral("YJID=-2") + stateFilter;
}

QString NgComponentFilter(int block, const QString &stateFilter, bool classifiedOnly,
                          const QString &falseCallName)
{
    // The classified-only condition joins the block's with "and": side by side the dataset refuses
    // the text and the component table would stay unfiltered.
    const QString classified =
        QStringLiteral(" and (NGResult<>'') and (NGResult<>%1)").arg(FilterLiteral(falseCallName));
    if (block >= 0)
        return QStringLiteral("(YJID>=-1) and ") + BlockFilter(block) +
               (classifiedOnly ? classified : QString()) + stateFilter;
    return QStringLiteral("YJID>=-1") + stateFilter;
}

int ThumbZoomPercent(const QString &text)
{
    bool ok = false;
    // toInt refuses trailing characters, so "75%" falls back to 100, while " 750 " is trimmed and
    // clamped to 500.
    const int percent = text.trimmed().toInt(&ok);
    if (!ok)
        return 100;
    return std::clamp(percent, 1, 500);
}

bool IsSafeNgLevel(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        Conversions::HasBadFileChars(name) || name.contains(QLatin1String("..")))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

QString BoardNgRelativeName(const QString &machine, const QString &program, TDateTime pcbId,
                            bool programFolder)
{
    const QString below = NgRelativeName(program, pcbId, programFolder);
    // An empty machine is refused, but an empty program only drops its folder level. Testing below
    // keeps a refused program from yielding the bare machine folder.
    return IsSafeNgLevel(machine) && !below.isEmpty() ? machine + QLatin1Char('/') + below : QString();
}

QString NgRelativeName(const QString &program, TDateTime pcbId, bool programFolder)
{
    if (!program.isEmpty() && !IsSafeNgLevel(program))
        return QString();
    // The stamp is made from the test time to the second, as the run engine names the file.
    TDateTime seconds = 0;
    TextToDateTime(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), pcbId), seconds);
    QString name;
    if (programFolder && !program.isEmpty())
        name += program + QLatin1Char('/');
    return name + FormatDateTime(QStringLiteral("yyyymmdd"), pcbId) + QLatin1Char('/') +
           Conversions::MakeStampName(program, seconds);
}

// The number before the first "_" is the length of the program name, so the name may itself
// contain "_". With folderDate "20240305", "3_ABC_05 142530123" gives the name "ABC", timeAt 1 + 3
// + 5 = 9, hhnnss "142530" and zzz "123". The date comes from the folder alone; the day in the
// file name is skipped, not compared.
bool ParseNgFileName(const QString &fileName, const QString &folderDate, QString &progName, QString &timeText,
                     TDateTime &testTime)
{
    const int underscore = fileName.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return false;
    bool ok = false;
    const int length = fileName.left(underscore).toInt(&ok);
    if (!ok || length < 0 || underscore + 1 + length > fileName.size())
        return false;
    const QString name = fileName.mid(underscore + 1, length);
    // "_dd hhnnsszzz" follows the name: hhnnss from the fifth character after it, zzz behind them.
    const int timeAt = underscore + length + 5;
    const QString hhnnss = fileName.mid(timeAt, 6);
    const QString zzz = fileName.mid(timeAt + 6, 3);
    // mid returns fewer characters near the end, so the size tests catch names cut short; an
    // impossible time such as hour 25 fails in fromString.
    if (hhnnss.size() != 6 || zzz.size() != 3 || folderDate.size() != 8)
        return false;
    const QString text = folderDate.left(4) + QLatin1Char('-') + folderDate.mid(4, 2) + QLatin1Char('-') +
                         folderDate.mid(6, 2) + QLatin1Char(' ') + hhnnss.left(2) + QLatin1Char(':') +
                         hhnnss.mid(2, 2) + QLatin1Char(':') + hhnnss.mid(4, 2) + QLatin1Char('.') + zzz;
    const QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!parsed.isValid())
        return false;
    progName = name;
    timeText = hhnnss;
    testTime = DateTimeFromQt(parsed);
    return true;
}

QString GetComputerName()
{
    return QHostInfo::localHostName().left(255);
}

// Board y grows upward and thumbnail y downward, hence the subtraction. The picture height is
// already in pixels and takes only scale, while millimetres take pxPerMm too. With pxPerMm 2,
// scale 0.5 and pictureHeight 400, Point(30, 50) is (30, 200 - 50 = 150), or (50, 30) when
// rotated.
QPointF ThumbGeometry::Point(double xmm, double ymm) const
{
    const double s = Scale();
    if (rotated)
        return QPointF(ymm * s, xmm * s);
    return QPointF(xmm * s, pictureHeight * scale - ymm * s);
}

QPointF ThumbGeometry::BoardMm(const QPointF &point) const
{
    const double s = Scale();
    if (s <= 0)
        return QPointF();
    if (rotated)
        return QPointF(point.y() / s, point.x() / s);
    return QPointF(point.x() / s, (pictureHeight * scale - point.y()) / s);
}

QPolygonF ThumbWindowPolygon(const ThumbGeometry &geometry, double width, double height, double angle,
                             double xmm, double ymm)
{
    if (geometry.fieldPxPerMm <= 0)
        return QPolygonF();
    // The angle turns the other way when x and y are swapped.
    const std::array<double, 8> corners =
        FieldFrames::RotatedRectCorners(width, height, geometry.rotated ? -angle : angle);
    // k turns field pixels into thumbnail pixels by way of millimetres: with Scale() 1 and
    // fieldPxPerMm 50 it is 0.02, so 100 field pixels become 2.
    const double k = geometry.Scale() / geometry.fieldPxPerMm;
    const QPointF centre = geometry.Point(xmm, ymm);
    QPolygonF polygon;
    for (int i = 0; i < 4; ++i) {
        const double cx = corners[2 * i] * k, cy = corners[2 * i + 1] * k;
        polygon << centre + (geometry.rotated ? QPointF(cy, cx) : QPointF(cx, cy));
    }
    return polygon;
}

QRectF ThumbBoardRect(const ThumbGeometry &geometry, double x0, double y0, double x1, double y1)
{
    return QRectF(geometry.Point(x0, y0), geometry.Point(x1, y1)).normalized();
}

QRectF ThumbCameraField(const ThumbGeometry &geometry, double xmm, double ymm)
{
    if (geometry.fieldPxPerMm <= 0)
        return QRectF();
    const double k = geometry.Scale() / geometry.fieldPxPerMm;
    const double w = (geometry.rotated ? 988 : 978) * k, h = (geometry.rotated ? 978 : 988) * k;
    const QPointF centre = geometry.Point(xmm, ymm);
    QRectF field(centre.x() - w / 2, centre.y() - h / 2, w, h);
    // setLeft and setTop move one edge and keep the opposite one, so the field shrinks instead of
    // shifting: left -5 and right 15 become 0 and 15.
    if (field.left() < 0)
        field.setLeft(0);
    if (field.top() < 0)
        field.setTop(0);
    return field;
}

bool BlockCoversSide(double x0, double y0, double x1, double y1, double sideMmWidth, double pictureWidth,
                     double pictureHeight)
{
    if (sideMmWidth <= 0 || pictureWidth <= 0)
        return false;
    const double sideMmHeight = pictureHeight * sideMmWidth / pictureWidth;
    // Only the extents are compared, with the corners in either order. A 1000 x 500 picture of a
    // side 200 mm wide stands for 100 mm of height, so a block of 198.5 x 101 mm matches and one
    // of 197 x 100 mm does not.
    return std::abs(std::abs(x1 - x0) - sideMmWidth) <= 2 && std::abs(std::abs(y1 - y0) - sideMmHeight) <= 2;
}
