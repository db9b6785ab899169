#pragma once
// What the form facade shows in the test-result window, worked out without a window: the filter of
// the run's window results by the operator's choice, the order of the components with most NGs and
// the three pictures of the current NG window with its outline on the component picture. The
// test-result window itself is reached through ITestResultView, which it implements.

#include "vision/Bitmap24.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>

class TdsFrameNG;
class TdsNgYJ;
class TdsYJNG;

// The choice of the radio buttons AllData, OKData and NGData.
enum class ResultChoice { All, OK, NG };

// The filter of the window NG table for a choice (empty: none).
QString ResultFilter(ResultChoice choice);

// Empties order, then appends a copy of each row of counts of the side, highest NgCount first,
// until count rows are copied or the side has no more; counts ends unfiltered, indexed on "YJID".
// The number of rows copied.
int FillNgComponentOrder(TdsNgYJ &counts, TdsNgYJ &order, const QString &side, int count);

// The NG type whose test picture gets the cut-out of the component picture below it.
inline constexpr const char *kRedGlueNg = "RGLUE NG";

// The pictures of the current window row and where its outline lies on the component picture.
struct ResultPictures
{
    bool hasRow = false;       // the window table had a current row
    bool hasComponent = false; // its component row was found
    Bitmap24 standard;
    Bitmap24 test;
    Bitmap24 component; // with the window outlined in red
    std::array<QPoint, 4> corners{};
    QPoint componentScroll; // scroll position that centres the window in the component box
    int yjid = 0;
    double xmm = 0, ymm = 0; // the window's position
};

// The pictures of frames' current row; components is located on its YJID (its current row moves).
// boxSize is the component box with its scroll bars.
ResultPictures MakeResultPictures(const TdsFrameNG &frames, TdsYJNG &components, QSize boxSize);

// A picture's scroll box as the facade scrolls it.
class IScrollBox
{
public:
    virtual ~IScrollBox() = default;
    virtual QPoint ScrollPosition() const = 0;
    virtual void SetScrollPosition(QPoint position) = 0;
};

// The pictures of the test-result window: the standard picture BzImage in BzBox, the test picture
// DcImage in DcBox and the component picture YJImage in ScrollBox1.
enum class ResultPicture { Standard, Test, Component };

class ITestResultView
{
public:
    virtual ~ITestResultView() = default;
    // Shows the picture (empty: none) placed at 0, 0 of its box.
    virtual void SetPicture(ResultPicture which, const Bitmap24 &picture) = 0;
    virtual IScrollBox &Box(ResultPicture which) = 0;
    virtual QSize BoxSize(ResultPicture which) const = 0;
    virtual void RepaintPictures() = 0;
    // The window's own NG-order table (the grid DBGridEh1).
    virtual TdsNgYJ &NgOrderTable() = 0;
};
