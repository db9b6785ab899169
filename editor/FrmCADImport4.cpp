/*
 * Shows the imported CAD rows as marks over the side picture and hands them over for placement
 * with the drag and offsets chosen here. LoadStep copies the rows of step 3 into m_rows and fills
 * the offset grid; it draws no marks, so DrawPreview has to follow it. A turn works on m_rows, an
 * edited offset only changes where marks are painted, and a drag only moves the Image1 label.
 * Button6Click reads the label's position back as millimetres. DrawPreview resets that position,
 * so a drag counts only when it comes after the last turn.
 */
#include "editor/FrmCADImport4.h"

#include "editor/CadImport.h"
#include "editor/CadPlacement.h"
#include "editor/FrmCADImport.h"
#include "editor/FrmCADImport3.h"
#include "editor/FrmCADImportParts.h"
#include "editor/MiniatureState.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/SideDataManage.h"
#include "platform/dataset/ClientDataSet.h"
#include "vision/GreyLevels.h"
#include "vision/PictureCodecs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <set>

using namespace CadImport;

using CadImportParts::NewButton;

namespace {

// Halves go to the even neighbour in the default rounding mode: 12.5 gives 12 and 13.5 gives 14.
// The overlay size and the marks both pass through here, so they round alike.
int Rounded(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// The scale is in pixels per millimetre and Button6Click divides by it, so a zero scale is turned
// away together with an empty picture.
bool HasSidePicture()
{
    return gMiniatureScale > 0 && !gMiniatureBitmap.IsEmpty();
}

} // namespace

// Builds widgets, layouts and connections only; rows, board size and picture arrive with LoadStep.
// The wizard is kept as a bare pointer that the button handlers use, so it has to outlive this
// step.
TFrmCADImport4::TFrmCADImport4(TFrmCADImport *wizard, QWidget *parent) : QWidget(parent), m_wizard(wizard)
{
    setObjectName(QStringLiteral("FrmCADImport4"));
    setWindowTitle(QStringLiteral("旋转变化"));
    m_rows.CreateTable();
    Button1 = NewButton(this, "Button1", "顺时针旋转90度");
    Button2 = NewButton(this, "Button2", "逆时针旋转90度");
    Button3 = NewButton(this, "Button3", "旋转180度");
    Button7 = NewButton(this, "Button7", "水平镜相");
    Button8 = NewButton(this, "Button8", "垂直镜相");
    BitBtn1 = NewButton(this, "BitBtn1", "元件自动对齐");
    Button4 = NewButton(this, "Button4", "上一步");
    Button6 = NewButton(this, "Button6", "完成");
    SpeedButton1 = NewButton(this, "SpeedButton1", "退出");
    CB_AutoLink = new QCheckBox(QStringLiteral("根据公用标准自动链接"), this);
    CB_AutoLink->setObjectName(QStringLiteral("CB_AutoLink"));
    GrdBodyOffset = new QTableWidget(0, 3, this);
    GrdBodyOffset->setObjectName(QStringLiteral("GrdBodyOffset"));
    static const char *const kItemTitle[4] = {"料号", "Part number", "料號", "部品番号"};
    static const char *const kXTitle[4] = {"本体X偏移(mm)", "Body X offset (mm)", "本體X偏移(mm)",
                                           "本体Xオフセット(mm)"};
    static const char *const kYTitle[4] = {"本体Y偏移(mm)", "Body Y offset (mm)", "本體Y偏移(mm)",
                                           "本体Yオフセット(mm)"};
    GrdBodyOffset->setHorizontalHeaderLabels({CadImportParts::LanguageText(kItemTitle),
                                              CadImportParts::LanguageText(kXTitle),
                                              CadImportParts::LanguageText(kYTitle)});
    // Wide enough to show the three columns whole beside the picture.
    GrdBodyOffset->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GrdBodyOffset->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Created without a parent because ScrollBox1 takes ownership in setWidget.
    PicturePanel = new QWidget;
    Imgslt = new QLabel(PicturePanel);
    Imgslt->setObjectName(QStringLiteral("Imgslt"));
    Imgslt->move(0, 0);
    // Created after Imgslt, so it lies above it as the later sibling. Both labels are children of
    // PicturePanel, which lets Button6Click read the drag as plain differences between their
    // positions.
    Image1 = new QLabel(PicturePanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->move(0, 0);
    // A plain QLabel has no signals for a drag; eventFilter turns its mouse events into the
    // Overlay calls.
    Image1->installEventFilter(this);
    ScrollBox1->setWidget(PicturePanel);

    auto *turns = new QVBoxLayout;
    for (QWidget *w :
         {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2), static_cast<QWidget *>(Button3),
          static_cast<QWidget *>(Button7), static_cast<QWidget *>(Button8), static_cast<QWidget *>(BitBtn1),
          static_cast<QWidget *>(CB_AutoLink)})
        turns->addWidget(w);
    turns->addWidget(GrdBodyOffset, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(ScrollBox1, 1);
    body->addLayout(turns);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(Button4);
    buttons->addWidget(Button6);
    buttons->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    const struct
    {
        QPushButton *button;
        int kind;
    } turnButtons[] = {{Button1, kTurnClockwise},
                       {Button2, kTurnAnticlockwise},
                       {Button3, kTurn180},
                       {Button7, kMirrorHorizontal},
                       {Button8, kMirrorVertical}};
    for (const auto &t : turnButtons) {
        // The lambda takes its own copy of the kind, as the turnButtons array is gone by the time
        // a button is clicked.
        const int kind = t.kind;
        connect(t.button, &QPushButton::clicked, this, [this, kind] { TurnRows(kind); });
    }
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCADImport4::BitBtn1Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmCADImport4::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &TFrmCADImport4::Button6Click);
    connect(SpeedButton1, &QPushButton::clicked, wizard, &TFrmCADImport::SpeedButton1Click);
    // An edited offset moves the marks of its part number; a drag made before stays.
    connect(GrdBodyOffset, &QTableWidget::itemChanged, this, [this] {
        if (!m_fillingOffsets)
            PaintMarks();
    });
}

void TFrmCADImport4::LoadStep()
{
    // Emptied first, so that a repeated load replaces the rows instead of adding to them; turns
    // made here are dropped with them.
    m_rows.DataSet().EmptyDataSet();
    m_turn = 0;
    m_w = gSideDataManage ? gSideDataManage->PcbWidthMm : 0;
    m_h = gSideDataManage ? gSideDataManage->PcbHeightMm : 0;
    TClientDataSet &source = m_wizard->Step3()->Rows().DataSet();
    TClientDataSet &target = m_rows.DataSet();
    // The loop walks step 3's own data set, so its current row is remembered here and put back
    // afterwards.
    const TBookmark mark = source.GetBookmark();
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        // Fields are matched by name, so the two tables may order their columns differently, but
        // step 3 has to offer each field of the target.
        for (int i = 0; i < target.FieldCount(); ++i)
            target.Fields(i)->Assign(*source.FieldByName(target.Fields(i)->FieldName()));
        target.Post();
    }
    if (!mark.IsEmpty())
        source.GotoBookmark(mark);
    target.First();
    FillBodyOffsets();
    Bitmap24 grey = gMiniatureBitmap;
    if (!grey.IsEmpty())
        BitmapToGray(grey);
    const QPixmap picture = grey.IsEmpty() ? QPixmap() : QPixmap::fromImage(ToQImage(grey));
    Imgslt->setPixmap(picture);
    Imgslt->resize(picture.size());
    Imgslt->move(0, 0);
    // Without a picture the pixmap measures 0 x 0; the panel still gets one pixel each way.
    PicturePanel->resize(picture.size().expandedTo(QSize(1, 1)));
}

// Lists each part number once, in upper case and sorted by the set: rows with "r10k" and "R10K"
// share one grid line. Rows without a part number get no line. It reads m_rows, so LoadStep calls
// it after the copy.
void TFrmCADImport4::FillBodyOffsets()
{
    std::set<QString> items;
    TClientDataSet &data = m_rows.DataSet();
    for (data.First(); !data.Eof(); data.Next()) {
        QString item, location;
        m_rows.GetItemLocation(item, location);
        if (!item.isEmpty())
            items.insert(item.toUpper());
    }
    data.First();
    // What the user typed stays through a reload (auto align).
    const CadPlacement::BodyOffsets typed = BodyOffsets();
    // Setting a cell emits itemChanged, which would repaint the marks from a half-filled grid. The
    // flag holds that back and falls back to its old value when the method is left.
    const QScopedValueRollback filling(m_fillingOffsets, true);
    // Going down to zero rows deletes the old cells, which is why the typed values are read before
    // this.
    GrdBodyOffset->setRowCount(0);
    GrdBodyOffset->setRowCount(static_cast<int>(items.size()));
    int row = 0;
    for (const QString &item : items) {
        QPointF offset;
        if (const auto it = typed.find(item); it != typed.end())
            offset = it->second;
        else
            CadPlacement::StoredBodyOffset(item, offset);
        auto *name = new QTableWidgetItem(item);
        // The name is the key that BodyOffsets returns, so the user may edit only the two numbers
        // beside it.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        GrdBodyOffset->setItem(row, 0, name);
        GrdBodyOffset->setItem(row, 1, new QTableWidgetItem(QString::number(offset.x(), 'f', 2)));
        GrdBodyOffset->setItem(row, 2, new QTableWidgetItem(QString::number(offset.y(), 'f', 2)));
        ++row;
    }
}

// Reads the offsets from the cells on each call, so the grid is their only store. X "1.5" with Y
// "abc" gives (1.5, 0); a line with both at zero is left out of the result.
CadPlacement::BodyOffsets TFrmCADImport4::BodyOffsets() const
{
    CadPlacement::BodyOffsets offsets;
    for (int row = 0; row < GrdBodyOffset->rowCount(); ++row) {
        const QTableWidgetItem *name = GrdBodyOffset->item(row, 0);
        const QTableWidgetItem *x = GrdBodyOffset->item(row, 1);
        const QTableWidgetItem *y = GrdBodyOffset->item(row, 2);
        if (!name || !x || !y)
            continue;
        double u = 0, v = 0;
        // A cell that holds no number counts as no offset.
        if (!ReadCadNumber(x->text().trimmed(), u))
            u = 0;
        if (!ReadCadNumber(y->text().trimmed(), v))
            v = 0;
        if (u != 0 || v != 0)
            offsets[name->text()] = QPointF(u, v);
    }
    return offsets;
}

void TFrmCADImport4::DrawPreview()
{
    PaintMarks();
    // Every redraw puts the overlay back on the picture's corner, undoing a drag.
    Image1->move(Imgslt->pos());
    Image1->raise();
}

// Paints a fresh image sized by the working area: 100 x 50 mm at 4 pixels per mm gives 400 x 200
// pixels. The label's position is left alone, so editing an offset does not undo a drag.
void TFrmCADImport4::PaintMarks()
{
    const double s = gMiniatureScale;
    const int width = std::max(0, Rounded(m_w * s)), height = std::max(0, Rounded(m_h * s));
    // A QImage of zero width or height is null and cannot be painted on, hence at least one pixel.
    m_overlay = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    m_overlay.fill(Qt::transparent);
    if (width > 0 && height > 0) {
        QPainter painter(&m_overlay);
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::NoBrush);
        // One less than the size, because the one pixel pen draws the right and bottom lines at x
        // + width and y + height.
        painter.drawRect(0, 0, width - 1, height - 1);
        // Each row is marked where Finish puts it: on its body centre when its part number has an offset.
        const CadPlacement::BodyOffsets offsets = BodyOffsets();
        TClientDataSet &data = m_rows.DataSet();
        for (data.First(); !data.Eof(); data.Next()) {
            const CadPlacement::RowPlace place = CadPlacement::PlaceOfRow(m_rows, offsets);
            const double x = place.at.x(), y = place.at.y();
            // Rows more than 1 mm outside the working area get no mark, but they stay in m_rows.
            if (x < -1 || x > m_w + 1 || y < -1 || y > m_h + 1)
                continue;
            // Board Y grows upwards and pixel Y downwards: with a height of 200, a scale of 4 and
            // y = 10 the centre lies at 200 - 40 = 160.
            const double cx = Rounded(x * s), cy = height - Rounded(y * s);
            // The corners are x, y pairs around the centre of an 8 x 4 pixel mark, the same size
            // for each part. Clamping keeps marks at the edge inside the image; the inner max
            // keeps the upper bound from dropping below 1 on a one pixel image.
            const std::array<double, 8> corners = gPublicFunc.RotatedRectCorners(8, 4, place.angle);
            QPolygon polygon;
            for (int k = 0; k < 4; ++k)
                polygon << QPoint(std::clamp(Rounded(cx + corners[2 * k]), 1, std::max(1, width - 1)),
                                  std::clamp(Rounded(cy + corners[2 * k + 1]), 1, std::max(1, height - 1)));
            painter.drawPolygon(polygon);
        }
        data.First();
    }
    Image1->setPixmap(QPixmap::fromImage(m_overlay));
    Image1->resize(m_overlay.size());
}

// The board size handed over is the side's own, read again for each turn, while m_turn, m_w and
// m_h carry the state from one turn to the next. Rows are turned first, as the redraw sizes the
// overlay by m_w and m_h.
void TFrmCADImport4::TurnRows(int kind)
{
    const double length = gSideDataManage ? gSideDataManage->PcbWidthMm : 0;
    const double width = gSideDataManage ? gSideDataManage->PcbHeightMm : 0;
    TurnCadRows(m_rows, kind, length, width, m_turn, m_w, m_h);
    DrawPreview();
}

void TFrmCADImport4::OverlayPressed(const QPoint &point)
{
    m_pressPoint = point;
    m_dragging = true;
}

// The point is relative to the label, which moves along with the mouse, so the press point stays
// fixed during the drag. Pressed at x = 10 and moved to 15, the label shifts by 5; the same mouse
// position then reads 10 again and shifts nothing.
void TFrmCADImport4::OverlayMoved(const QPoint &point)
{
    if (m_dragging)
        Image1->move(Image1->pos() + point - m_pressPoint);
}

void TFrmCADImport4::OverlayReleased()
{
    m_dragging = false;
}

// Paints into m_overlay itself, so the rectangle lasts until PaintMarks starts a new image. Before
// the first PaintMarks there is no image and nothing happens.
void TFrmCADImport4::OverlayDoubleClicked()
{
    if (m_overlay.isNull())
        return;
    QPainter painter(&m_overlay);
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.end();
    Image1->setPixmap(QPixmap::fromImage(m_overlay));
}

// The four mouse events end here and do not reach the label. Qt sends the second press of a double
// click as MouseButtonDblClick, so that press starts no drag.
bool TFrmCADImport4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            OverlayPressed(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseMove:
            OverlayMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            OverlayReleased();
            return true;
        case QEvent::MouseButtonDblClick:
            OverlayDoubleClicked();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Shifts the rows in step 3 and loads them anew, so turns and drag made here are lost, while
// non-zero offsets in the grid are kept.
void TFrmCADImport4::BitBtn1Click()
{
    m_wizard->Step3()->ShiftToOrigin();
    LoadStep();
    DrawPreview();
}

void TFrmCADImport4::Button4Click()
{
    m_wizard->ShowStep(m_wizard->Step3());
}

void TFrmCADImport4::Button6Click()
{
    const double s = gMiniatureScale;
    if (!HasSidePicture() || !gSideDataManage)
        return;
    CadPlacement::FinishOptions options;
    // Pixels become millimetres: at 4 pixels per mm, a drag of 20 to the right gives dx = 5.
    options.dx = RoundTo2(Image1->x() / s);
    // Measured between the bottom edges, as board Y starts there. With both pictures 400 high and
    // a drag of 8 down it is (400 - 8 - 400) / 4 = -2; an overlay only 300 high in the top corner
    // gives 100 / 4 = 25.
    options.dy = RoundTo2((Imgslt->height() - Image1->y() - Image1->height()) / s);
    options.autoLink = CB_AutoLink->isChecked();
    options.bodyOffsets = BodyOffsets();
    options.progress = [this](int row, int count) {
        ProgressBar1->setRange(0, count);
        ProgressBar1->setValue(row + 1);
    };
    // Undoes what the started callback set up, on each way out, an exception included. It runs
    // after m_wizard->close(), so this step must still exist when close returns.
    struct Cleanup
    {
        TFrmCADImport4 *form;
        bool started = false;
        ~Cleanup()
        {
            // When the import ends before it calls started, there is no wait window or cursor to
            // take back, and the drag stays for another try.
            if (!started)
                return;
            gPublicFunc.ShowWaitWindow(QString(), false);
            QApplication::restoreOverrideCursor();
            form->Image1->move(0, 0);
            form->ProgressBar1->hide();
        }
    } cleanup{this};
    options.started = [this, &cleanup] {
        cleanup.started = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        gPublicFunc.ShowWaitWindow(gPublicFunc.GetMsgText(QStringLiteral("S2468")), true);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    };
    // Without success the wizard stays open with its rows.
    const bool done = CadPlacement::FinishCadImport(m_rows, options);
    if (done)
        m_wizard->close();
}
