/*
 * Turns two stage points and a row and column count into a row pitch and a column pitch, and makes
 * copies at that spacing. Both Set buttons and both spin boxes end in UpdatePitch, so the stored
 * pitches are current whenever BtnOKClick reads them. In mode 0 the grid goes to FieldViewEditing
 * together with the copy buffers; in mode 1 new rows are appended to gdsBlock, each shifted from
 * the row whose id is SourceBlock. A completed run reports its count in a timed message and leaves
 * the window open for another.
 */
#include "editor/FrmCopyComponent.h"

#include "editor/FieldViewEditing.h"
#include "editor/FrmMiniature.h"
#include "editor/FrameGenerator.h"
#include "editor/ProgramSetRules.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The label of P2: start of row %d column %d.
QString StartOfCellText(int rows, int cols)
{
    static const char *const texts[4] = {"第%1行第%2列起点", "Start of row %1 column %2", "第%1行第%2列起點",
                                         "%1行目%2列目の始点"};
    // A language outside 1 to 4 falls back to the first text, which keeps the index inside the
    // array. With language 2, row 3 and column 4 the result is "Start of row 3 column 4".
    const int language = gLanguage.load() >= 1 && gLanguage.load() <= 4 ? gLanguage.load() : 1;
    return QString::fromUtf8(texts[language - 1]).arg(rows).arg(cols);
}

// The component-data follow flag is off while the paste runs, and on again however it ends.
struct FollowOff
{
    FollowOff() { gNcFollow = false; }
    ~FollowOff() { gNcFollow = true; }
};

} // namespace

TFrmCopyComponent::TFrmCopyComponent(int mode, TdsNcCompM *clipComps, TdsNcCompD *clipWindows,
                                     QWidget *parent)
    : TBaseForm(parent), m_mode(mode), m_clipComps(clipComps), m_clipWindows(clipWindows)
{
    setObjectName(QStringLiteral("FrmCopyComponent"));
    setWindowTitle(QStringLiteral("批量粘贴"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Closing deletes the object, so a pointer to this window must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    Edt0 = named(new QLineEdit(this), "Edt0");
    Edt2 = named(new QLineEdit(this), "Edt2");
    Edt0->setReadOnly(true);
    Edt2->setReadOnly(true);
    BtnSet1 = named(new QPushButton(QStringLiteral("设置"), this), "BtnSet1");
    BtnSet2 = named(new QPushButton(QStringLiteral("设置"), this), "BtnSet2");
    LblP2 = named(new QLabel(this), "LblP2");
    SERow = named(new QSpinBox(this), "SERow");
    SECol = named(new QSpinBox(this), "SECol");
    for (QSpinBox *box : {SERow, SECol}) {
        // The lower limit of 1 keeps a count from reaching zero, so UpdatePitch needs a special
        // case for 1 only. The start value is set before the signals are connected and therefore
        // triggers nothing.
        box->setRange(1, 1000);
        box->setValue(2);
    }
    LblRow = named(new QLabel(QStringLiteral("0"), this), "LblRow");
    LblCol = named(new QLabel(QStringLiteral("0"), this), "LblCol");
    BtnOK = named(new QPushButton(QStringLiteral("确定"), this), "BtnOK");
    BtnClose = named(new QPushButton(QStringLiteral("关闭"), this), "BtnClose");
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a field would
    // then press one of them.
    for (QPushButton *b : {BtnSet1, BtnSet2, BtnOK, BtnClose})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(StartOfCellText(1, 1), this), 0, 0);
    grid->addWidget(Edt0, 0, 1);
    grid->addWidget(BtnSet1, 0, 2);
    grid->addWidget(LblP2, 1, 0);
    grid->addWidget(Edt2, 1, 1);
    grid->addWidget(BtnSet2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("行"), this), 2, 0);
    grid->addWidget(SERow, 2, 1);
    grid->addWidget(LblRow, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("列"), this), 3, 0);
    grid->addWidget(SECol, 3, 1);
    grid->addWidget(LblCol, 3, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnClose);
    grid->addLayout(buttons, 4, 0, 1, 3);

    connect(BtnSet1, &QPushButton::clicked, this, &TFrmCopyComponent::BtnSet1Click);
    connect(BtnSet2, &QPushButton::clicked, this, &TFrmCopyComponent::BtnSet2Click);
    connect(SERow, &QSpinBox::valueChanged, this, &TFrmCopyComponent::ShowCounts);
    connect(SECol, &QSpinBox::valueChanged, this, &TFrmCopyComponent::ShowCounts);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmCopyComponent::BtnOKClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmCopyComponent::close);
    // Fills the P2 label and the pitch labels for the starting 2 x 2 grid, since no signal has
    // done so yet.
    ShowCounts();
}

void TFrmCopyComponent::FormShow()
{
    TBaseForm::FormShow();
    ShowCounts();
}

// Runs on each change of a count: the P2 label names the last cell of the grid, and the pitches
// depend on the counts too.
void TFrmCopyComponent::ShowCounts()
{
    LblP2->setText(StartOfCellText(SERow->value(), SECol->value()));
    UpdatePitch();
}

void TFrmCopyComponent::BtnSet1Click()
{
    // Without a motion object the point keeps its previous values, 0,0 at first, and these are
    // what the box shows.
    if (gMotion)
        gMotion->GetXY(2, X1, Y1);
    Edt0->setText(ProgramSetRules::FormatMm(X1) + QLatin1Char(',') + ProgramSetRules::FormatMm(Y1));
    UpdatePitch();
}

void TFrmCopyComponent::BtnSet2Click()
{
    if (gMotion)
        gMotion->GetXY(2, X2, Y2);
    Edt2->setText(ProgramSetRules::FormatMm(X2) + QLatin1Char(',') + ProgramSetRules::FormatMm(Y2));
    UpdatePitch();
}

void TFrmCopyComponent::UpdatePitch()
{
    const int rows = SERow->value(), cols = SECol->value();
    // The points are the starts of the first and last cells, so n rows span n - 1 pitches: Y1 =
    // 10, Y2 = 40 and 4 rows give 10. A single row gets pitch 0, which avoids dividing by zero.
    // The sign is kept, so a P2 below P1 in value gives a negative pitch.
    m_rowPitch = rows > 1 ? (Y2 - Y1) / (rows - 1) : 0;
    m_colPitch = cols > 1 ? (X2 - X1) / (cols - 1) : 0;
    LblRow->setText(ProgramSetRules::FormatMm(m_rowPitch));
    LblCol->setText(ProgramSetRules::FormatMm(m_colPitch));
}

void TFrmCopyComponent::BtnOKClick()
{
    // A 1 x 1 grid holds just the first cell, so there is nothing to spread and the operator is
    // told so.
    if (SERow->value() <= 1 && SECol->value() <= 1) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S3364")));
        return;
    }
    // One positive pitch is enough to go on, because a single row or column has pitch 0 by design.
    // When neither is positive, as before the points are set, OK does nothing and shows no
    // message.
    if (m_rowPitch <= 0 && m_colPitch <= 0)
        return;
    // OK stays disabled during the work so that it cannot be pressed again before the run ends.
    BtnOK->setEnabled(false);
    if (m_mode == 0)
        PasteArray();
    else if (m_mode == 1)
        CopyBlockArray();
    BtnOK->setEnabled(true);
}

int TFrmCopyComponent::PasteArray()
{
    if (!gSideDataManage || !m_clipComps || !m_clipWindows || !gSideDataManage->NcCompM ||
        !gSideDataManage->NcCompD)
        return 0;
    TSideDataManage &doc = *gSideDataManage;
    int count = 0;
    {
        // The inner block limits the lifetime of this guard: the follow flag is on again before
        // the frames are redrawn and the message is shown below.
        FollowOff follow;
        FieldViewEditing::ArrayPaste grid;
        grid.x1 = X1;
        grid.y1 = Y1;
        grid.x2 = X2;
        grid.y2 = Y2;
        grid.rows = SERow->value();
        grid.cols = SECol->value();
        // The pitches are passed as already computed, so the paste uses the same values the labels
        // show.
        grid.rowPitch = m_rowPitch;
        grid.colPitch = m_colPitch;
        FieldViewEditing::ArraySeams seams;
        // A result of 0 or more means a mark was found at the point; a negative one means there is
        // none.
        seams.markHolds = [&doc](double x, double y) { return doc.FindMarkContaining(-1, x, y, 1, 1) >= 0; };
        // Pasted components and windows get their ids from FrameGenerator instead of keeping those
        // in the copy buffers.
        seams.nextCompId = &FrameGenerator::NextComponentId;
        seams.nextWindowId = [] { return FrameGenerator::ProgramComponentStore().NextWindowId(); };
        count = FieldViewEditing::PasteArray(*doc.NcCompM, *doc.NcCompD, *m_clipComps, *m_clipWindows, grid,
                                             seams);
    }
    FieldFrames::ShowCompFramesInView(false);
    gPublicFunc.ShowTimedMessage(QString::number(count) + gPublicFunc.GetMsgText(QStringLiteral("S2112")));
    return count;
}

int TFrmCopyComponent::CopyBlockArray()
{
    if (!gdsBlock)
        return 0;
    // The block table's highlight stays off while the copies are appended, and the overview shows
    // the blocks anew however the copy ends.
    struct Refresh
    {
        Refresh() { gdsBlock->EnableAfterScroll(false); }
        ~Refresh()
        {
            if (gdsBlock)
                gdsBlock->EnableAfterScroll(true);
            if (gFrmMiniature)
                gFrmMiniature->ShowBlockFrames();
        }
    } refresh;
    if (!gdsBlock->HasRecords())
        return 0;
    // The id of the last row is the base for the new ids. It has to be read before Locate moves
    // the table to the source block.
    gdsBlock->Last();
    int lastId = 0;
    gdsBlock->GetBlockID(lastId);
    // An unknown SourceBlock ends the copy before a row is added; the opener has to set that field
    // for mode 1.
    if (!gdsBlock->Locate(QStringLiteral("BlockID"), SourceBlock))
        return 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, width1 = 0, height1 = 0;
    int angle = 0;
    QString side;
    // The source values are read into locals first, because Append makes the new row the current
    // one and the source can no longer be read from it.
    gdsBlock->GetRectAngle(x0, x1, y0, y1, angle);
    gdsBlock->GetWidth1Height1(width1, height1);
    gdsBlock->GetSideName(side);
    int count = 0;
    // Rows count from 1 and columns from 0, and the cell r = 1, c = 0 is skipped because the
    // source block already stands there. A 3 x 2 grid therefore makes 5 copies, and with a last id
    // of 20 they get 21 to 25.
    for (int r = 1; r <= SERow->value(); ++r) {
        for (int c = 0; c < SECol->value(); ++c) {
            if (r == 1 && c == 0)
                continue;
            // Offsets are measured from the source block, not from P1, so the points matter here
            // only through their spacing. With a column pitch of 50 and a row pitch of 30, the
            // cell r = 2, c = 1 moves by 50 in X and 30 in Y. Both edges of each axis get the same
            // offset, so the size is unchanged.
            const double offX = c * m_colPitch, offY = (r - 1) * m_rowPitch;
            gdsBlock->Append();
            gdsBlock->SetBlockID(lastId + count + 1);
            gdsBlock->SetRectAngle(x0 + offX, x1 + offX, y0 + offY, y1 + offY, angle);
            gdsBlock->SetWidth1Height1(width1, height1);
            gdsBlock->SetSideName(side);
            gdsBlock->Post();
            ++count;
        }
    }
    // The message text carries a literal %d, which is replaced by the count.
    gPublicFunc.ShowTimedMessage(
        gPublicFunc.GetMsgText(QStringLiteral("S3365")).replace(QLatin1String("%d"), QString::number(count)));
    return count;
}
