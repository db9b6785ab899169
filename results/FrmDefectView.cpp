/*
 * Shows the current NG component of the review form: its picture beside the standard picture, its
 * place on the board picture, its NG name and a frame around the matching type button. ShowDefect
 * runs the whole sequence for the current row of YJNG; DrawComponentView is the part that builds
 * the two pictures, and it is also called alone when zoom, frames or window images change. Most
 * state is shared with the form, which keeps the tables, the zoom, the drawing flags and the view
 * stops. The order matters: the field picture and the view stops use sizes that DrawComponentView
 * has just set. Mouse and resize events arrive through one event filter.
 */
#include "results/FrmDefectView.h"

#include "foundation/ImageHelpers.h"
#include "results/FrmNgCheck.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/ColorModes.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace defectview;

namespace {

// The standard picture is placed this far inside the component picture on the left and the top. At
// 50 pixels per mm this is 20 pixels.
constexpr double kStandardMarginMm = 0.4;

// Full turns count as not turned: 360 and -720 give false, 90 gives true. This spares the rotation
// of pictures that would come out the same.
bool IsTurned(double angle)
{
    return std::fmod(angle, 360.0) != 0;
}

// The text colour of one column of the window grid.
class ColumnColourDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QColor colour;

protected:
    // Runs for each cell as it is painted, so a new colour shows only after a repaint. An invalid
    // colour leaves the grid's own text colour.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (colour.isValid())
            option->palette.setColor(QPalette::Text, colour);
    }
};

// Creates box and label but does not join them: the label has no owner until the caller puts it
// into the box, directly or inside another widget.
QScrollArea *PictureBox(QWidget *parent, const char *name, QLabel *&image, const char *imageName)
{
    auto *box = new QScrollArea(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setWidgetResizable(false);
    image = new QLabel;
    image->setObjectName(QString::fromLatin1(imageName));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return box;
}

// A rectangle of width x height turned by angle degrees (counter-clockwise as displayed) about centre.
void DrawTurnedRect(QPainter &painter, QPointF centre, double width, double height, double angle)
{
    // Moving the origin to the centre first makes the turn run about the centre. QPainter turns
    // clockwise for positive angles, hence the minus sign. The saved state keeps the turn away
    // from later drawing.
    painter.save();
    painter.translate(centre);
    painter.rotate(-angle);
    painter.drawRect(QRectF(-width / 2, -height / 2, width, height));
    painter.restore();
}

} // namespace

// The form must already have its type buttons, Timer2 and ImgSlt, and must outlive this view,
// which keeps a reference to it.
TDefectView::TDefectView(TFrmNgCheck &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("DefectView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QHBoxLayout;
    Lbl_Item = new QLabel(this);
    Lbl_Item->setObjectName(QStringLiteral("Lbl_Item"));
    Lbl_NgResult = new QLabel(this);
    Lbl_NgResult->setObjectName(QStringLiteral("Lbl_NgResult"));
    BlSpinEdit = new QSpinBox(this);
    BlSpinEdit->setObjectName(QStringLiteral("BlSpinEdit"));
    BlSpinEdit->setRange(0, 10);
    BlSpinEdit->setValue(1);
    CbBigSlt = new QCheckBox(QStringLiteral("Big"), this);
    CbBigSlt->setObjectName(QStringLiteral("CbBigSlt"));
    texts->addWidget(Lbl_Item, 1);
    texts->addWidget(Lbl_NgResult, 1);
    texts->addWidget(BlSpinEdit);
    texts->addWidget(CbBigSlt);
    column->addLayout(texts);

    auto *pictures = new QHBoxLayout;
    DcBox = PictureBox(this, "DcBox", ComImage, "ComImage");
    DcBox->setWidget(ComImage);
    BzBox = PictureBox(this, "BzBox", BzImage, "BzImage");
    // A scroll area positions its own widget itself, so BzImage sits inside a canvas, where
    // PlaceStandardPicture can shift it to the right.
    BzCanvas = new QWidget;
    BzCanvas->setObjectName(QStringLiteral("BzCanvas"));
    BzImage->setParent(BzCanvas);
    BzBox->setWidget(BzCanvas);
    for (QScrollArea *box : {DcBox, BzBox})
        box->setMinimumSize(160, 160);
    pictures->addWidget(DcBox, 1);
    pictures->addWidget(BzBox, 1);
    column->addLayout(pictures, 2);
    JtScrollBox = PictureBox(this, "JtScrollBox", JtImage, "JtImage");
    JtScrollBox->setWidget(JtImage);
    JtScrollBox->setMinimumSize(200, 160);
    column->addWidget(JtScrollBox, 2);

    // As a child of the viewport and not of ComImage, the panel lies over the picture and does not
    // scroll with it.
    PPass = new QWidget(DcBox->viewport());
    PPass->setObjectName(QStringLiteral("PPass"));
    auto *passRow = new QHBoxLayout(PPass);
    Label29 = new QLabel(PPass);
    Label29->setObjectName(QStringLiteral("Label29"));
    Label29->setAlignment(Qt::AlignCenter);
    Label29->setMinimumSize(140, 80);
    QFont big = Label29->font();
    big.setPointSize(28);
    big.setBold(true);
    Label29->setFont(big);
    passRow->addWidget(Label29);
    PPass->hide();

    // The frame shares the parent of the type buttons, so MarkNgTypeButton can use a button's
    // coordinates for it unchanged.
    m_buttonPanel = form.NgTypeButtons[1] ? form.NgTypeButtons[1]->parentWidget() : this;
    Frame = new QFrame(m_buttonPanel);
    Frame->setObjectName(QStringLiteral("Frame"));
    Frame->setStyleSheet(QStringLiteral("QFrame#Frame { border: 3px solid #ff0000; }"));
    // The frame overlaps the button; clicks must pass through it.
    Frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    Frame->hide();
    FrameOK = new QFrame(form.NgTypeButtons[0] ? form.NgTypeButtons[0]->parentWidget() : this);
    FrameOK->setObjectName(QStringLiteral("FrameOK"));
    FrameOK->setStyleSheet(QStringLiteral("QFrame#FrameOK { border: 3px solid #00c000; }"));
    FrameOK->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrameOK->hide();

    Act_NotFrame = new QAction(this);
    Act_NotFrame->setObjectName(QStringLiteral("Act_NotFrame"));
    Act_NotFrame->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(Act_NotFrame);
    connect(Act_NotFrame, &QAction::triggered, this, &TDefectView::Act_NotFrameExecute);
    connect(form.Timer2, &QTimer::timeout, this, &TDefectView::Timer2Timer);
    // Connected after the start value is set, so building the view draws nothing. A change redraws
    // with the flags of the last drawing.
    connect(BlSpinEdit, &QSpinBox::valueChanged, this, [this] {
        if (m_form.YJNG.HasRecords())
            DrawComponentView(m_form.ShowWindowImages, m_form.ApplyWindowColour);
    });

    for (QWidget *w : {static_cast<QWidget *>(ComImage), static_cast<QWidget *>(BzImage)}) {
        w->installEventFilter(this);
        // Without tracking, a label gets move events only while a button is held.
        w->setMouseTracking(true);
    }
    form.ImgSlt->installEventFilter(this);
    DcBox->viewport()->installEventFilter(this);
    BzBox->viewport()->installEventFilter(this);

    if (form.DBGridEh1) {
        // setItemDelegateForColumn does not take ownership, so the grid is made the parent. Column
        // 4 counts from 0.
        auto *delegate = new ColumnColourDelegate(form.DBGridEh1);
        form.DBGridEh1->setItemDelegateForColumn(4, delegate);
    }
}

void TDefectView::SetColumnFourColour(const QColor &colour)
{
    ColumnFourColour = colour;
    if (!m_form.DBGridEh1)
        return;
    // The delegate class has no Q_OBJECT, so qobject_cast cannot find it. The colour is remembered
    // in ColumnFourColour even when there is no grid.
    if (auto *delegate = dynamic_cast<ColumnColourDelegate *>(m_form.DBGridEh1->itemDelegateForColumn(4))) {
        delegate->colour = colour;
        m_form.DBGridEh1->viewport()->update();
    }
}

// The component's own resolution counts only when it is present and above 0; otherwise the board's
// is used. The result is 0 when neither is known.
double TDefectView::ComponentPxPerMm() const
{
    double board = 0, own = 0;
    m_form.MQNG.GetMmvsp1(board);
    if (!m_form.YJNG.GetMmvsp1(own) || own <= 0)
        own = board;
    return own;
}

// Reads all rows of FrameNG in table order and puts the cursor back, so callers keep their current
// window. DrawComponentView relies on this order to match rows by index.
QList<ViewWindow> TDefectView::CurrentWindows() const
{
    QList<ViewWindow> windows;
    TdsFrameNG &frames = m_form.FrameNG;
    if (!frames.HasRecords())
        return windows;
    TBookmark here = frames.GetBookmark();
    for (frames.First(); !frames.Eof(); frames.Next()) {
        ViewWindow w;
        QString loc;
        frames.GetWindow(loc, w.bzname, w.width, w.height, w.angle, w.xmm, w.ymm);
        double dAngle = 0, cy = 0;
        QString ngType;
        frames.GetDeviation0(w.dx0, w.dy0, dAngle, cy, ngType);
        frames.GetNGResult(w.ngName);
        windows << w;
    }
    frames.GotoBookmark(here, true);
    return windows;
}

// Keeps one decoded field picture, since neighbouring components often need the same id again. A
// repeated id returns it without reading JtNG, so LastFieldShown must change when the table's
// contents do. The result is null when the id is not found, and it points to a member that the
// next other id overwrites.
const Bitmap24 *TDefectView::FieldOf(int jt)
{
    if (jt != m_form.LastFieldShown) {
        if (!m_form.JtNG.Locate(QStringLiteral("JtID"), jt))
            return nullptr;
        FieldPicture = Bitmap24();
        m_form.JtNG.GetJtImg(FieldPicture);
        ++FieldDecodes;
        m_form.LastFieldShown = jt;
    }
    return &FieldPicture;
}

void TDefectView::ShowDefect(bool showPassPanel)
{
    TFrmNgCheck &f = m_form;
    // 1
    f.Timer2->stop();
    m_blinkAllowed = false;
    SetColumnFourColour(palette().color(QPalette::WindowText));
    // 2
    if (!f.YJNG.HasRecords()) {
        ComPicture = BzPicture = QImage();
        ComImage->clear();
        BzImage->clear();
        Lbl_NgResult->clear();
        if (showPassPanel) {
            f.PImgMPosi->setText(QStringLiteral("Pass"));
            f.PImgMPosi->setStyleSheet(QStringLiteral("color: #00a000;"));
            // The panel's verdict comes from the quantities of the board in ReviewList, not from
            // the empty YJNG: a frame quantity of 3 shows NG on red, 0 shows PASS on green.
            int compQty = 0, frameQty = 0, ngQty = 0;
            f.ReviewList.GetQuantities(compQty, frameQty, ngQty);
            const bool ng = frameQty > 0;
            Label29->setText(ng ? QStringLiteral("NG") : QStringLiteral("PASS"));
            Label29->setStyleSheet(ng ? QStringLiteral("background: #ff0000; color: white;")
                                      : QStringLiteral("background: #00c000; color: white;"));
            PPass->adjustSize();
            PPass->show();
        } else {
            f.PImgMPosi->clear();
            PPass->hide();
        }
        Lbl_Item->clear();
        f.ComnameEdit->clear();
        for (QScrollArea *box : {DcBox, BzBox, JtScrollBox}) {
            box->horizontalScrollBar()->setValue(0);
            box->verticalScrollBar()->setValue(0);
        }
        f.SbRepair->setEnabled(false);
        Unclassified = false;
        // One stop at the origin keeps index 0 valid without a component.
        f.ViewStops = {QPointF(0, 0)};
        f.ViewStopIndex = 0;
        MarkNgTypeButton(QString());
        return;
    }
    // 3
    PPass->hide();
    const double pxPerMm = ComponentPxPerMm();
    bool repaired = false;
    f.YJNG.GetRepaired(repaired);
    // 4
    const QString position = QStringLiteral("%1 / %2").arg(f.YJNG.RecNo()).arg(f.YJNG.RecordCount());
    f.PImgMPosi->setText(position);
    f.PImgMPosi->setToolTip(position);
    f.PImgMPosi->setStyleSheet(QStringLiteral("color: #ff0000;"));
    int yjid = 0, standardId = 0, txJd = 0;
    QString loc, compName, item;
    f.YJNG.GetComponent(yjid, standardId, txJd, loc, compName, item);
    Lbl_Item->setText(f.Text(QStringLiteral("SID_4")) + item);
    f.ComnameEdit->setText(loc);
    // 5
    DrawComponentView(true, false);
    for (QScrollArea *box : {DcBox, BzBox}) {
        box->horizontalScrollBar()->setValue(0);
        box->verticalScrollBar()->setValue(0);
    }
    PlaceStandardPicture();
    // 6
    if (f.Settings.JtImgFromNgTable && f.HasFieldPictures) {
        int jt = -1, width = 0, height = 0;
        double jtPx = 0, jtPy = 0, dctJd = 0;
        f.YJNG.GetJt(jt);
        f.YJNG.GetJtPxPyDctJd(jtPx, jtPy, dctJd);
        f.YJNG.GetSize(width, height);
        // Here the position and size are pixels of the field picture. The other branch passes
        // millimetres and no size, since thumbnail mode derives the size from BzImage.
        ShowFieldPicture(jt, pxPerMm, jtPx, jtPy, int(std::lround(dctJd)), width, height);
    } else {
        double yjXmm = 0, yjYmm = 0;
        f.YJNG.GetPosition(yjXmm, yjYmm);
        ShowFieldPicture(-1, pxPerMm, yjXmm, yjYmm, 0, 0, 0);
    }
    // 7
    f.MarkCurrentWindow();
    // 8
    QString shown;
    f.YJNG.GetNGResult(shown);
    // An empty result means that nobody has classified the component yet. The first NG name is
    // then shown as a proposal, column four turns red and repair stays off until there is a
    // result.
    Unclassified = shown.isEmpty();
    if (Unclassified)
        f.YJNG.GetFirstNGName(shown);
    Lbl_NgResult->setText(shown);
    if (Unclassified) {
        SetColumnFourColour(QColor(Qt::red));
        f.SbRepair->setEnabled(false);
    } else {
        if (repaired)
            SetColumnFourColour(QColor(0, 160, 0));
        f.SbRepair->setEnabled(true);
    }
    // 9
    ComputeViewStops();
    if (!f.ViewStops.isEmpty())
        ScrollComponentTo(f.ViewStops.front().x(), f.ViewStops.front().y());
    // 10
    MarkNgTypeButton(shown);
}

// Repeats only the button marking of ShowDefect, for a changed result on the same component,
// without drawing the pictures again.
void TDefectView::MarkCurrentNgType()
{
    m_form.Timer2->stop();
    m_blinkAllowed = false;
    QString shown;
    if (m_form.YJNG.HasRecords()) {
        m_form.YJNG.GetNGResult(shown);
        Unclassified = shown.isEmpty();
        if (Unclassified)
            m_form.YJNG.GetFirstNGName(shown);
    }
    MarkNgTypeButton(shown);
}

// Frames the button that matches name. No component, an empty name or the false call name frame
// button 0 in green; otherwise the first of buttons 1 to 16 whose caption equals the name gets the
// red frame. When no caption matches, both frames are hidden.
void TDefectView::MarkNgTypeButton(const QString &name)
{
    TFrmNgCheck &f = m_form;
    if (m_buttonPanel->isHidden())
        return;
    if (!f.YJNG.HasRecords() || name.isEmpty() || name == f.FalseCallName) {
        // Four pixels more at the left and top and three at the right and bottom: a button of 80 x
        // 30 at 10, 10 gets a frame of 87 x 37 at 6, 6. lower() then puts it behind the buttons,
        // so only the border stands out.
        FrameOK->setGeometry(f.NgTypeButtons[0]->geometry().adjusted(-4, -4, 3, 3));
        FrameOK->show();
        FrameOK->lower();
        Frame->hide();
        return;
    }
    for (int i = 1; i <= 16; ++i) {
        QPushButton *b = f.NgTypeButtons[i];
        if (b && b->text() == name) {
            Frame->setGeometry(b->x() - 4, b->y() - 4, b->width() + 7, b->height() + 7);
            Frame->show();
            Frame->lower();
            FrameOK->hide();
            // Only a proposed name blinks; a confirmed one keeps a steady frame.
            m_blinkAllowed = Unclassified;
            if (m_blinkAllowed)
                f.Timer2->start();
            return;
        }
    }
    Frame->hide();
    FrameOK->hide();
}

void TDefectView::Timer2Timer()
{
    if (!m_form.YJNG.HasRecords() || !m_blinkAllowed) {
        m_form.Timer2->stop();
        return;
    }
    // isHidden() tells the frame's own state even while its parent is not on screen, so the toggle
    // keeps working there.
    Frame->setVisible(Frame->isHidden());
}

// Builds both pictures in original size, draws window images and frames on them, then zooms,
// colours and shows them. showWindowImages pastes the stored window pictures; applyWindowColour
// leaves out the NG ones and applies the colour settings to the component picture instead.
void TDefectView::DrawComponentView(bool showWindowImages, bool applyWindowColour)
{
    TFrmNgCheck &f = m_form;
    // 1
    f.ShowWindowImages = showWindowImages;
    f.ApplyWindowColour = applyWindowColour;
    f.CompZoom = BlSpinEdit->value();
    ComPicture = BzPicture = QImage();
    ComImage->clear();
    BzImage->clear();
    ColourFlag = false;
    if (!f.YJNG.HasRecords())
        return;
    // Paired with EnableControls after the loop. A return added in between would leave the
    // controls of FrameNG switched off.
    f.FrameNG.DataSet().DisableControls();
    const double pxPerMm = ComponentPxPerMm();
    double boardPxPerMm = 0;
    f.MQNG.GetMmvsp1(boardPxPerMm);
    int yjid = 0, standardId = 0, txJd = 0;
    QString loc, compName, item;
    f.YJNG.GetComponent(yjid, standardId, txJd, loc, compName, item);
    double yjXmm = 0, yjYmm = 0;
    f.YJNG.GetPosition(yjXmm, yjYmm);
    // 2
    Bitmap24 component, standard;
    if (f.Settings.JtImgFromNgTable && f.HasFieldPictures && yjid != -1) {
        int jt = -1, width = 0, height = 0;
        f.YJNG.GetJt(jt);
        f.YJNG.GetSize(width, height);
        double own = 0;
        const bool hasOwn = f.YJNG.GetMmvsp1(own) && own > 0;
        // The stored size is in the component's own pixels, but the crop is taken at the board's
        // resolution. With 40 against 50 pixels per mm, a width of 100 becomes 125, both 2.5 mm.
        if (hasOwn && own < boardPxPerMm) {
            width = int(std::lround(width * boardPxPerMm / own));
            height = int(std::lround(height * boardPxPerMm / own));
        }
        if (const Bitmap24 *field = FieldOf(jt))
            component = f.ResultSave->CropComponentImage(*field, width, height);
        if (hasOwn && own < boardPxPerMm)
            ImageHelpers::RescaleBitmap(component, own, boardPxPerMm);
        f.YJNG.GetBZMImg(standard);
    } else {
        f.YJNG.GetImages(component, standard);
    }
    // 3
    if (IsTurned(txJd)) {
        if (!component.IsEmpty())
            RotateBitmap(component, txJd);
        if (!standard.IsEmpty())
            RotateBitmap(standard, txJd);
    }
    QImage com = ToQImage(component).convertToFormat(QImage::Format_RGB32);
    QImage bz = ToQImage(standard).convertToFormat(QImage::Format_RGB32);
    const QSize comSize = com.size(), bzSize = bz.size();
    // 4
    const QPen pen(f.BorderColour, 2, Qt::SolidLine);
    QPainter comPainter, bzPainter;
    // A painter starts only on an existing picture; the isActive() checks below rely on that.
    if (!com.isNull()) {
        comPainter.begin(&com);
        comPainter.setPen(pen);
        comPainter.setBrush(Qt::NoBrush);
    }
    if (!bz.isNull()) {
        bzPainter.begin(&bz);
        bzPainter.setPen(pen);
        bzPainter.setBrush(Qt::NoBrush);
    }
    // 5
    const QList<ViewWindow> windows = CurrentWindows();
    // These outlive the loop: colourStep uses the values of the last window read.
    int na = 0, nb = 0;
    double xa = 0, xb = 0;
    TdsFrameNG &frames = f.FrameNG;
    int index = 0;
    for (frames.First(); !frames.Eof(); frames.Next(), ++index) {
        const ViewWindow &w = windows.at(index);
        frames.GetNaNbXaXb(na, nb, xa, xb);
        // The standard picture uses the nominal centre of the window, the component picture the
        // centre moved by the measured deviation.
        const QPoint centre = WindowCentre(comSize, yjXmm, yjYmm, w.xmm, w.ymm, pxPerMm);
        const QPoint moved = DeviatedCentre(centre, w, pxPerMm);
        if (showWindowImages) {
            Bitmap24 bzImg, ngImg;
            frames.GetImages(bzImg, ngImg);
            if (IsTurned(w.angle)) {
                if (!bzImg.IsEmpty())
                    RotateBitmap(bzImg, w.angle);
                if (!ngImg.IsEmpty())
                    RotateBitmap(ngImg, w.angle);
            }
            // ColourFlag is set only while window images are drawn, so a call without them never
            // reaches the colour step.
            if (IsColourWindow(w.ngName))
                ColourFlag = true;
            if (!applyWindowColour && !ngImg.IsEmpty() && comPainter.isActive())
                comPainter.drawImage(moved - QPoint(ngImg.Width() / 2, ngImg.Height() / 2), ToQImage(ngImg));
            if (!bzImg.IsEmpty() && bzPainter.isActive()) {
                // centre is measured in the component picture, so the margin is taken off to get
                // the place in the standard picture. At 50 pixels per mm, x = 120 becomes 100,
                // less half the width of the window picture.
                const int r = int(std::lround(kStandardMarginMm * pxPerMm));
                bzPainter.drawImage(centre - QPoint(bzImg.Width() / 2 + r, bzImg.Height() / 2 + r), ToQImage(bzImg));
            }
        }
        if (f.DrawFrames) {
            if (comPainter.isActive())
                DrawTurnedRect(comPainter, QPointF(moved) - QPointF(2, 2), w.width + 4, w.height + 4, w.angle);
            if (bzPainter.isActive()) {
                // Half the size difference moves the frame into the standard picture: widths of
                // 200 and 160 give a shift of 20 pixels.
                const QPointF shift((comSize.width() - bzSize.width()) / 2.0,
                                    (comSize.height() - bzSize.height()) / 2.0);
                DrawTurnedRect(bzPainter, QPointF(centre) - shift, w.width, w.height, w.angle);
            }
        }
    }
    // Drawing must be finished before the images are scaled and converted below.
    if (comPainter.isActive())
        comPainter.end();
    if (bzPainter.isActive())
        bzPainter.end();
    // May replace the zoom taken from the spin box, so zoom is read from the form only after this
    // call.
    f.CompZoom = AutoComponentZoom(f.Settings.CompNotEnlarge, f.CompZoom, windows, bzSize);
    f.FrameNG.DataSet().EnableControls();

    // Works on the component picture after zooming, and only when the colour was asked for and a
    // colour window was found.
    auto colourStep = [&](QImage &picture) {
        if (!applyWindowColour || !ColourFlag || picture.isNull())
            return;
        Bitmap24 work = FromQImage(picture);
        ApplyColorMode(work, na, nb);
        AdjustBrightnessContrast(work, xb, xa);
        picture = ToQImage(work);
    };
    // The spin box allows 0, which is drawn like 1.
    const int zoom = std::max(1, f.CompZoom);
    const double r = zoom * kStandardMarginMm * pxPerMm;
    // 6 and 7: the component (zoomed smoothly) and the standard on a background of its size.
    QImage shownCom = zoom > 1 && !com.isNull()
                          ? com.scaled(com.size() * zoom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          : com;
    colourStep(shownCom);
    QImage shownBz;
    if (!shownCom.isNull()) {
        // The background has the size of the zoomed component, and the standard is drawn at the
        // zoomed margin, so the same spot lies at the same coordinates in both pictures. Zoom 2 at
        // 50 pixels per mm gives a margin of 40 pixels.
        shownBz = QImage(shownCom.size(), QImage::Format_RGB32);
        shownBz.fill(BzBox->palette().color(QPalette::Window));
        if (!bz.isNull()) {
            QPainter p(&shownBz);
            const QImage drawn =
                zoom > 1 ? bz.scaled(bz.size() * zoom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : bz;
            p.drawImage(QPoint(int(std::lround(r)), int(std::lround(r))), drawn);
        }
    } else if (!bz.isNull()) {
        // Without a component picture there is nothing to line up with, so the standard is shown
        // without margin.
        shownBz = zoom > 1 ? bz.scaled(bz.size() * zoom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : bz;
    }
    // 8
    SetComponentPicture(shownCom);
    SetStandardPicture(shownBz);
}

void TDefectView::SetComponentPicture(const QImage &picture)
{
    // ComPicture must match the shown pixmap: the fit on a click and the view stops calculate from
    // its size. The label is resized by hand because the scroll area does not resize its widget.
    ComPicture = picture;
    ComImage->setPixmap(QPixmap::fromImage(picture));
    ComImage->resize(picture.size());
}

void TDefectView::SetStandardPicture(const QImage &picture)
{
    BzPicture = picture;
    BzImage->setPixmap(QPixmap::fromImage(picture));
    BzImage->resize(picture.size());
    PlaceStandardPicture();
}

int TDefectView::RightAlignOffset() const
{
    // The qualified name calls the free function; the bare one would call this method again.
    return defectview::RightAlignOffset(m_form.Settings.RightAlignmentBzImg, BzBox->size(), BzImage->size());
}

void TDefectView::PlaceStandardPicture()
{
    const int left = RightAlignOffset();
    BzImage->move(left, 0);
    // The canvas includes the offset, otherwise the right part of a shifted picture could not be
    // scrolled to: offset 30 and width 200 need 230.
    BzCanvas->resize(left + BzImage->width(), BzImage->height());
}

void TDefectView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceStandardPicture();
}

void TDefectView::ComputeViewStops()
{
    TFrmNgCheck &f = m_form;
    double yjXmm = 0, yjYmm = 0;
    f.YJNG.GetPosition(yjXmm, yjYmm);
    const int zoom = std::max(1, f.CompZoom);
    // ComPicture is already zoomed, so 400 pixels at zoom 2 count as 200. This holds only right
    // after DrawComponentView, as DcPanelClick replaces ComPicture with one of another size.
    const QSize unzoomed = zoom > 1 ? ComPicture.size() / zoom : ComPicture.size();
    const QList<QRect> rectangles =
        ViewStopRectangles(CurrentWindows(), unzoomed, yjXmm, yjYmm, ComponentPxPerMm(), f.CompZoom);
    f.ViewStops = defectview::ComputeViewStops(rectangles, DcBox->viewport()->size());
    f.ViewStopIndex = 0;
}

void TDefectView::ScrollComponentTo(double x, double y)
{
    const QPoint at = ScrollPositionFor(QPointF(x, y), DcBox->viewport()->size());
    DcBox->horizontalScrollBar()->setValue(at.x());
    DcBox->verticalScrollBar()->setValue(at.y());
}

// Shows where the component lies on the board, with a frame around it. With field pictures, x, y,
// width and height are pixels of the field picture; with the thumbnail, x and y are millimetres,
// and field, width and height are not used.
void TDefectView::ShowFieldPicture(int field, double windowPxPerMm, double x, double y, int angle, int width,
                                   int height)
{
    TFrmNgCheck &f = m_form;
    const double fieldPxPerMm = f.Thumb.fieldPxPerMm;
    QImage picture;
    QRectF rect;
    if (f.Settings.JtImgFromNgTable && f.HasFieldPictures) {
        // 1: field picture mode.
        const Bitmap24 *decoded = FieldOf(field);
        // An id that is not found leaves the previous picture on screen, while an empty picture
        // clears it.
        if (!decoded)
            return;
        if (decoded->IsEmpty()) {
            JtPicture = QImage();
            JtImage->clear();
            return;
        }
        const QImage whole = ToQImage(*decoded);
        const QSize room = JtScrollBox->viewport()->size() - QSize(5, 5);
        const FieldFit fit = FitFieldPicture(whole.size(), room, CbBigSlt->isChecked(), QPointF(x, y), width);
        picture = whole.copy(fit.crop).scaled(QSize(int(std::lround(fit.crop.width() * fit.ratio)),
                                                    int(std::lround(fit.crop.height() * fit.ratio))),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Moves the component into the cropped and scaled picture: x = 500, crop at 300, ratio 0.5
        // and width 80 give a left edge of 100 - 20 = 80 and a width of 40.
        rect = QRectF((x - fit.crop.left()) * fit.ratio - width * fit.ratio / 2,
                      (y - fit.crop.top()) * fit.ratio - height * fit.ratio / 2, width * fit.ratio,
                      height * fit.ratio);
    } else {
        // 2: thumbnail mode.
        if (f.ThumbSource.isNull())
            return;
        // The crop is cut from the unscaled, unturned source, so the position is calculated with a
        // copy of the geometry that has no scale and no rotation.
        ThumbGeometry plain = f.Thumb;
        plain.scale = 1;
        plain.rotated = false;
        const QPointF centre = plain.Point(x, y);
        const QRect crop = ThumbnailCrop(f.ThumbSource.size(), centre, JtScrollBox->size());
        if (crop.isEmpty())
            return;
        picture = f.ThumbSource.copy(crop).convertToFormat(QImage::Format_RGB32);
        const int zoom = std::max(1, f.CompZoom);
        // The size comes from the standard picture as displayed, so zoom is passed along with it.
        // DrawComponentView must have run for this component.
        const double w = ThumbnailComponentSide(BzImage->width(), fieldPxPerMm, f.Thumb.pxPerMm, zoom);
        const double h = ThumbnailComponentSide(BzImage->height(), fieldPxPerMm, f.Thumb.pxPerMm, zoom);
        rect = QRectF(centre.x() - crop.left() - w / 2, centre.y() - crop.top() - h / 2, w, h);
    }
    // 3
    if (windowPxPerMm > 0 && windowPxPerMm < fieldPxPerMm) {
        const double s = fieldPxPerMm / windowPxPerMm;
        const QPointF c = rect.center();
        rect = QRectF(c.x() - rect.width() * s / 2, c.y() - rect.height() * s / 2, rect.width() * s,
                      rect.height() * s);
    }
    // 4
    if (!picture.isNull() && rect.width() > 0 && rect.height() > 0) {
        QPainter p(&picture);
        p.setPen(QPen(f.BorderColour, 2));
        p.setBrush(Qt::NoBrush);
        DrawTurnedRect(p, rect.center(), rect.width(), rect.height(), angle);
    }
    JtPicture = picture;
    JtImage->setPixmap(QPixmap::fromImage(picture));
    JtImage->resize(picture.size());
    // 5
    JtScrollBox->horizontalScrollBar()->setValue(0);
    JtScrollBox->verticalScrollBar()->setValue(0);
    JtImage->move(0, 0);
}

// Fits the component picture to its box, starting from the picture shown now. CompZoom stays as it
// is; the next DrawComponentView builds the picture from the tables again.
void TDefectView::DcPanelClick()
{
    if (ComPicture.isNull())
        return;
    const double factor = FitGraphicFactor(ComPicture.size(), DcBox->size());
    if (factor == 1)
        return;
    const QSize size(int(std::lround(ComPicture.width() * factor)), int(std::lround(ComPicture.height() * factor)));
    SetComponentPicture(ComPicture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Redraws both pictures without window images and colour, which also undoes a fit by DcPanelClick.
void TDefectView::ComImageDblClick()
{
    DrawComponentView(false, false);
}

void TDefectView::BzImageDblClick()
{
    DrawComponentView(false, false);
}

void TDefectView::Act_NotFrameExecute()
{
    m_form.DrawFrames = !m_form.DrawFrames;
    DrawComponentView(m_form.ShowWindowImages, m_form.ApplyWindowColour);
}

void TDefectView::CopyScroll(QScrollArea *from, QScrollArea *to)
{
    // Setting the bars may lead back here; the flag stops a nested call from copying the position
    // back.
    if (m_syncing)
        return;
    m_syncing = true;
    to->horizontalScrollBar()->setValue(from->horizontalScrollBar()->value());
    to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
    m_syncing = false;
}

// Returning false lets the event go on to its widget. Only a double click on the component or the
// standard picture is consumed.
bool TDefectView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == DcBox->viewport() || watched == BzBox->viewport())) {
        // DcBoxCanResize and BzBoxCanResize: the other box follows the scroll position.
        if (watched == DcBox->viewport())
            CopyScroll(DcBox, BzBox);
        else
            CopyScroll(BzBox, DcBox);
        PlaceStandardPicture();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == DcBox->viewport()) {
        // A press on the picture itself pans; only the free room of the box fits it.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A press that the label does not take travels on to the viewport, so the position must be
        // tested. The label's geometry is in viewport coordinates and moves with the scrolling.
        if (!ComImage->geometry().contains(at))
            DcPanelClick();
        return false;
    }
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label || (label != ComImage && label != BzImage && label != m_form.ImgSlt))
        return false;
    QScrollArea *box = label == ComImage ? DcBox : label == BzImage ? BzBox : m_form.SltScrollBox;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (label == ComImage)
            ComImageDblClick();
        else if (label == BzImage)
            BzImageDblClick();
        return label != m_form.ImgSlt;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragBox = box;
        // Global coordinates are needed because the label moves under the mouse while panning;
        // positions relative to it would shift with it.
        m_dragStart = mouse->globalPosition().toPoint();
        m_scrollStart = QPoint(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
        // Alt and a press enlarge the spot under the mouse. The square is painted on a copy, and
        // the untouched picture waits in MagnifierBackup for the release. While m_magnified is
        // set, moving the mouse does not pan.
        if ((mouse->modifiers() & Qt::AltModifier) && label != m_form.ImgSlt && !label->pixmap().isNull()) {
            MagnifierBackup = label->pixmap().toImage();
            m_magnified = label;
            const MagnifierSquares squares = MagnifierAt(mouse->position().toPoint(), BlSpinEdit->value());
            QImage shown = MagnifierBackup.convertToFormat(QImage::Format_RGB32);
            QPainter p(&shown);
            p.drawImage(QRectF(squares.target), MagnifierBackup, QRectF(squares.source));
            p.setPen(QPen(m_form.BorderColour, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(squares.target);
            p.end();
            label->setPixmap(QPixmap::fromImage(shown));
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragBox == box && (mouse->buttons() != Qt::NoButton) && !m_magnified) {
            const QPoint moved = mouse->globalPosition().toPoint() - m_dragStart;
            // The picture follows the mouse: from a scroll position of 100, moving 30 pixels to
            // the right scrolls to 70. Both values are measured from the press, so rounding and
            // limits do not add up.
            box->horizontalScrollBar()->setValue(m_scrollStart.x() - moved.x());
            box->verticalScrollBar()->setValue(m_scrollStart.y() - moved.y());
        }
        if (label != m_form.ImgSlt)
            CopyScroll(BzBox, DcBox);
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_dragBox = nullptr;
        // Puts the picture from before the magnifier back and frees the copy; clearing m_magnified
        // allows panning again.
        if (m_magnified == label) {
            label->setPixmap(QPixmap::fromImage(MagnifierBackup));
            MagnifierBackup = QImage();
            m_magnified = nullptr;
        }
        return false;
    default:
        return false;
    }
}
