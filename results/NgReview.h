#pragma once
// The decisions of the NG review window that need no window: the name of a board's .NG file and its
// parts, the filters of the board tables, the thumbnail zoom and the thumbnail's geometry (window
// polygons, block rectangles, the camera field). User-interface thread only where tables are named.

#include "foundation/core/DateTime.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

// The NG/OK/All choice of the review window (shown when SavePass is on).
enum class NgStateChoice { Ng, Ok, All };

// The state filter of the component table, appended to its other conditions: with savePass off
// always " and (FirstNGName<>'OK')"; with it on " and  (FirstNGName<>'OK')" for NG,
// " and  (FirstNGName='OK')" for OK and nothing for All.
QString NgStateFilter(bool savePass, NgStateChoice choice);
// The window table's filter of the board on screen: "(NgType<>'OK')", none when savePass is on and
// NG is not chosen.
QString NgWindowFilter(bool savePass, NgStateChoice choice);
// The windows the thumbnail draws: with savePass on "(NgType<>'OK')" for NG, "(NgType='OK')" for OK,
// none for All; with it off "(NgType<>'OK')".
QString ThumbWindowFilter(bool savePass, NgStateChoice choice);

// The component filters of one board: the outline rows (YJID -2) and the NG components (YJID >= -1),
// of one block when block >= 0 (a per-block row), with the state filter appended. With
// classifiedOnly (a review station showing only classified components) the NG components must also
// carry a classification other than the false call.
QString OutlineFilter(int block, const QString &stateFilter);
QString NgComponentFilter(int block, const QString &stateFilter, bool classifiedOnly,
                          const QString &falseCallName);

// The thumbnail zoom percent of the spin box text: empty or not a number 100, below 1 1, above 500 500.
int ThumbZoomPercent(const QString &text);

// A machine or program name used as one folder or file level under the NG folder: refused when it
// is empty, "." or "..", holds a separator, a drive colon or another character file names may not
// hold, or a control character.
bool IsSafeNgLevel(const QString &name);

// The .NG file of a review row relative to the NG folder, without ".NG": machine, "/", the program
// and "/" when programFolder is on and the program is known, the test date "yyyymmdd", "/" and the
// stamp name of the program and the test time to the second. Empty when the machine or the program
// could leave the NG folder.
QString BoardNgRelativeName(const QString &machine, const QString &program, TDateTime pcbId,
                            bool programFolder);
// The same below the machine's folder: "[<program>/]yyyymmdd/<stamp name>". Empty when the program
// could leave the folder.
QString NgRelativeName(const QString &program, TDateTime pcbId, bool programFolder);

// Takes the program name, the time "hhnnss" and the test time from a .NG file name made by
// MakeStampName (with or without ".NG"), read in the folder of date folderDate ("yyyymmdd"). False
// and the outputs untouched when the name has no "_" or its parts do not convert.
bool ParseNgFileName(const QString &fileName, const QString &folderDate, QString &progName, QString &timeText,
                     TDateTime &testTime);

// This computer's host name, at most 255 characters.
QString GetComputerName();

// The thumbnail's scale, in thumbnail pixels per board millimetre and per field pixel.
struct ThumbGeometry
{
    double pxPerMm = 1;      // thumbnail pixels per board millimetre at zoom 1 (ThumbPxPerMm)
    double scale = 1;        // zoom times fit factor (ThumbScale)
    double fieldPxPerMm = 0; // field pixels per millimetre of the board (its mmvsp1)
    double pictureWidth = 0, pictureHeight = 0; // of the side picture as loaded
    bool rotated = false;

    double Scale() const { return pxPerMm * scale; }
    // A board position on the thumbnail: y from the bottom edge, or x and y swapped when rotated.
    QPointF Point(double xmm, double ymm) const;
    // The board millimetres of a thumbnail point (the inverse of Point).
    QPointF BoardMm(const QPointF &point) const;
};

// The polygon of an NG window of width x height field pixels at angle degrees, centred on its board
// position; empty when the board has no field resolution.
QPolygonF ThumbWindowPolygon(const ThumbGeometry &geometry, double width, double height, double angle,
                             double xmm, double ymm);
// A rectangle of the board in millimetres, as the thumbnail shows it.
QRectF ThumbBoardRect(const ThumbGeometry &geometry, double x0, double y0, double x1, double y1);
// The camera field (978 x 988 field pixels, swapped when rotated) centred on a board position,
// clipped at the left and top edges; empty when the board has no field resolution.
QRectF ThumbCameraField(const ThumbGeometry &geometry, double xmm, double ymm);
// Whether a per-block row's area covers the whole side picture (within 2 mm of the side width and of
// the picture height at the same ratio): the block rectangle is then not shown.
bool BlockCoversSide(double x0, double y0, double x1, double y1, double sideMmWidth, double pictureWidth,
                     double pictureHeight);
