// The link window's bulk changes: the service panel opened from the error group and the standard
// grid's popup entries. What they write is in standards/BulkStandardChanges.h.
#include "standards/FrmStandardLink.h"

#include "foundation/PublicFunc.h"
#include "foundation/StandardHelpers.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "standards/BulkStandardChanges.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

// Receives the warning RunBulk writes when a bulk change throws.
Q_LOGGING_CATEGORY(lcBulk, "aoi.standards.bulk")

namespace {

QString Text(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// The form's own question of N14 and N15.
QString ReallyUpdate()
{
    // The table is built once, on the first call, while the language is read on each call, so a
    // language switch shows in the next question.
    static const CaptionTable texts{
        {"ReallyUpdate", {"真的更新吗？", "Really update?", "真的更新嗎？", "本当に更新しますか？"}}};
    return WidgetHelpers::CaptionOf(texts, QStringLiteral("ReallyUpdate"), gLanguage.load());
}

// Mouse-downs on the error group and double clicks on the panel.
class PanelMouse : public QObject
{
public:
    // The form is the parent, so it deletes the filter and m_form stays valid for the filter's
    // whole life.
    PanelMouse(TFrmStandardLink *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // One filter object sits on both widgets, so the event type alone is not enough: a press
        // counts only on GpbWc, a double click only on PanModify.
        if (event->type() == QEvent::MouseButtonPress && watched == m_form->GpbWc)
            m_form->GpbWcMouseDown(static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier);
        else if (event->type() == QEvent::MouseButtonDblClick && watched == m_form->PanModify)
            m_form->PanModifyDblClick();
        // False lets the event go on to the widget, so the filter only listens and the group and
        // the panel keep their normal mouse handling.
        return false;
    }

private:
    TFrmStandardLink *m_form;
};

// Makes a full-width button of the service panel: it spans columns 0 and 1, the width of the code
// label and its edit, while column 2 holds only BtnExit in row 0.
QPushButton *PanelButton(QWidget *parent, QGridLayout *grid, int row, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    grid->addWidget(button, row, 0, 1, 2);
    return button;
}

} // namespace

// Fills PanModify and wires its buttons. PanModify and GpbWc must already exist, since the layout
// is set on the first and the mouse filter is installed on both.
void TFrmStandardLink::BuildServicePanel()
{
    auto *grid = new QGridLayout(PanModify);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Psw:"), PanModify), 0, 0);
    EdPsw = new QLineEdit(PanModify);
    EdPsw->setObjectName(QStringLiteral("EdPsw"));
    EdPsw->setEchoMode(QLineEdit::Password);
    grid->addWidget(EdPsw, 0, 1);
    BtnExit = new QPushButton(QStringLiteral("X"), PanModify);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    grid->addWidget(BtnExit, 0, 2);
    BtnModifyWcbs = PanelButton(PanModify, grid, 1, "BtnModifyWcbs", "更改全部误差倍数");
    Button1 = PanelButton(PanModify, grid, 2, "Button1", "按类型更改误差倍数");
    BtnZero = PanelButton(PanModify, grid, 3, "BtnZero", "学习次数全部清零");
    BtnBfhYz = PanelButton(PanModify, grid, 4, "BtnBfhYz", "统一更改波峰焊阈值");
    Button4 = PanelButton(PanModify, grid, 5, "Button4", "修改短路参数");
    auto *mouse = new PanelMouse(this);
    GpbWc->installEventFilter(mouse);
    PanModify->installEventFilter(mouse);
    connect(BtnExit, &QPushButton::clicked, PanModify, &QWidget::hide);
    connect(BtnModifyWcbs, &QPushButton::clicked, this, [this] { BtnModifyWcbsClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1ClickKind(); });
    connect(BtnZero, &QPushButton::clicked, this, [this] { BtnZeroClick(); });
    connect(BtnBfhYz, &QPushButton::clicked, this, [this] { BtnBfhYzClick(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

// Ctrl with a press on the error group opens the panel, in edit mode only. Any other press on the
// group closes it, so a plain click also works as a way out.
void TFrmStandardLink::GpbWcMouseDown(bool ctrl)
{
    if (ctrl && gEditMode.load()) {
        PanModify->adjustSize();
        PanModify->show();
        PanModify->raise();
        // Emptied at each opening, so a code typed earlier does not carry over to the next use of
        // the panel.
        EdPsw->clear();
        EdPsw->setFocus();
    } else {
        PanModify->hide();
    }
}

void TFrmStandardLink::PanModifyDblClick()
{
    PanModify->hide();
}

// Compares the text in EdPsw anew on each call and keeps no unlocked state, so every handler
// behind a panel button has to call it first.
bool TFrmStandardLink::ServiceCodeAccepted()
{
    if (BulkChanges::ServiceCodeMatches(EdPsw->text()))
        return true;
    TheDialogs().ShowTimedMessage(Text("S1692"));
    return false;
}

// Common path of the bulk handlers: checks that writing is allowed and the three standard tables
// exist, then runs the body at once on this thread. Because the call is synchronous, the lambdas
// may capture the caller's locals by reference. The template is defined in this source file, so
// its callers have to be here too.
template <class Body> void TFrmStandardLink::RunBulk(Body body)
{
    if (!MayWrite() || !gdsStandardM || !gdsStandardD || !gdsStandardImg)
        return;
    // An std::exception ends here as a log entry, so the caller's lines after RunBulk, which
    // enable the buttons again and hide the panel, still run.
    try {
        body(ProgramStandardTables());
    } catch (const std::exception &error) {
        qCWarning(lcBulk) << "bulk change failed:" << error.what();
    }
}

void TFrmStandardLink::BtnModifyWcbsClick()
{
    if (!ServiceCodeAccepted())
        return;
    // The scroll bar holds hundredths: position 150 gives 1.5, shown as "1.50" in the question. It
    // is read once before the question, so the factor confirmed is the factor written.
    const double factor = ScrollBar1->value() / 100.0;
    if (!gPublicFunc.ShowDialog(Text("S2467").replace(QLatin1String("%f"), QString::number(factor, 'f', 2)),
                                kDialogYesNo))
        return;
    BtnModifyWcbs->setEnabled(false);
    RunBulk(
        [factor](const StandardTables &tables) { BulkChanges::SetErrorFactor(tables, factor, QString()); });
    BtnModifyWcbs->setEnabled(true);
    PanModify->hide();
}

// Like BtnModifyWcbsClick, but limited to the InspectKind of the image record current in
// gdsStandardImg, which is why that table must have a record.
void TFrmStandardLink::Button1ClickKind()
{
    if (!ServiceCodeAccepted() || !gdsStandardImg || !gdsStandardImg->HasRecords())
        return;
    const double factor = ScrollBar1->value() / 100.0;
    // Copied out before the run, so the kind stays the one named in the question whatever record
    // the tables stand on later.
    const QString kind = gdsStandardImg->GetFieldValue(QStringLiteral("InspectKind")).toString();
    if (!gPublicFunc.ShowDialog(Text("S2469")
                                    .replace(QLatin1String("%s"), kind)
                                    .replace(QLatin1String("%f"), QString::number(factor, 'f', 2)),
                                kDialogYesNo))
        return;
    BtnModifyWcbs->setEnabled(false);
    RunBulk(
        [factor, &kind](const StandardTables &tables) { BulkChanges::SetErrorFactor(tables, factor, kind); });
    BtnModifyWcbs->setEnabled(true);
    PanModify->hide();
}

void TFrmStandardLink::BtnZeroClick()
{
    if (!ServiceCodeAccepted() || !gPublicFunc.ShowDialog(Text("S2056"), kDialogYesNo))
        return;
    setEnabled(false);
    // Disabled on its own besides the form. Qt keeps such an explicit disable when the parent is
    // enabled again, so the grid needs its own setEnabled(true) below.
    GrdD->setEnabled(false);
    RunBulk([](const StandardTables &tables) { BulkChanges::ClearStudy(tables); });
    GrdD->setEnabled(true);
    setEnabled(true);
    PanModify->hide();
}

// Writes the two values now in the crest sheet's edits to the program's standards, after the code,
// the number check and the question, in that order.
void TFrmStandardLink::BtnBfhYzClick()
{
    if (!ServiceCodeAccepted())
        return;
    // toInt returns 0 on failure, so the flags are what tell a typed 0 from bad input: "120"
    // passes, while "120.5" or an empty edit brings S2358 and nothing is written.
    bool okFz = false, okGray = false;
    const int shortFz = Edt_bfhfz->text().toInt(&okFz);
    const int tyFz = Edt_bfhGrayfz->text().toInt(&okGray);
    if (!okFz || !okGray) {
        gPublicFunc.ShowDialog(Text("S2358"), kDialogHint);
        return;
    }
    if (!gPublicFunc.ShowDialog(Text("S3020"), kDialogYesNo))
        return;
    BtnModifyWcbs->setEnabled(false);
    RunBulk([shortFz, tyFz](const StandardTables &tables) {
        BulkChanges::SetCrestThresholds(tables, shortFz, tyFz);
    });
    BtnModifyWcbs->setEnabled(true);
    PanModify->hide();
}

// Goes through every standard and, for its registered, not derived windows of kind SHORT, cuts the
// image anew from the standard picture and resets the learned values.
void TFrmStandardLink::Button4Click()
{
    if (!ServiceCodeAccepted())
        return;
    BtnModifyWcbs->setEnabled(false);
    RunBulk([this](const StandardTables &tables) {
        BulkChanges::StandardLoop loop(tables);
        TdsStandardD &windows = *tables.StandardD;
        TdsStandardImg &images = *tables.StandardImg;
        loop.ForEachStandard([&](int) {
            Bitmap24 standardPicture;
            // Read from the current StandardM record, so it relies on the loop having moved there.
            // One read serves all windows of the standard.
            tables.StandardM->GetImage(standardPicture);
            for (windows.First(); !windows.Eof(); windows.Next()) {
                bool derived = false;
                QString name, link;
                windows.GetDeriveFlag(derived);
                windows.GetNameAndLink(name, link);
                int imgId = 0, left = 0, top = 0, angle = 0;
                windows.GetImgPlacement(imgId, left, top, angle);
                // The order matters: Locate moves the image table to this window's image, and only
                // then does InspectKind belong to it. The record read and written below relies on
                // the same position. Upper-casing makes "Register" and "short" match as well.
                if (derived || link.toUpper() != QLatin1String("REGISTER") ||
                    !images.Locate(QStringLiteral("ImgID"), imgId) ||
                    images.GetFieldValue(QStringLiteral("InspectKind")).toString().toUpper() !=
                        QLatin1String("SHORT"))
                    continue;
                // Restored as BtnGetImg does and saved as Act_Save does (the kind is unchanged).
                WindowEditing::WindowRecord record = WindowEditing::ReadWindowRecord(windows, images);
                // The whole record is read first and only some fields are changed, so the window's
                // other parameters are written back as they were.
                WindowEditing::SaveImages pictures;
                gPublicFunc.CropRotatedBitmap(standardPicture, left, top, record.Width1, record.Height1,
                                              angle, pictures.working);
                // An empty cut is not passed on as a changed image; the resets below are made
                // either way.
                pictures.imageChanged = !pictures.working.IsEmpty();
                record.StudyQty = 0;
                record.DP = record.DDP = 0;
                record.DPXS = 1;
                record.R1 = record.R2 = record.G1 = record.G2 = record.B1 = record.B2 = 0;
                WindowEditing::WriteWindowRecord(windows, images, record, pictures);
            }
        });
    });
    BtnModifyWcbs->setEnabled(true);
    PanModify->hide();
}

// Shared by N9Click and N10Click. The kind comes from the current image record, and without one it
// returns before asking.
void TFrmStandardLink::SetNeedInspectOfKind(bool inspect)
{
    if (!gdsStandardImg || !gdsStandardImg->HasRecords())
        return;
    const QString kind = gdsStandardImg->GetFieldValue(QStringLiteral("InspectKind")).toString();
    if (!gPublicFunc.ShowDialog(Text(inspect ? "S2465" : "S2466").replace(QLatin1String("%s"), kind),
                                kDialogYesNo))
        return;
    RunBulk([&kind, inspect](const StandardTables &tables) {
        BulkChanges::SetNeedInspect(tables, kind, inspect);
    });
}

void TFrmStandardLink::N9Click()
{
    SetNeedInspectOfKind(true);
}

void TFrmStandardLink::N10Click()
{
    SetNeedInspectOfKind(false);
}

// Like the other popup entries, it asks a question but no service code; that belongs to the
// panel's buttons.
void TFrmStandardLink::N13Click()
{
    if (!gPublicFunc.ShowDialog(Text("S2483"), kDialogYesNo))
        return;
    RunBulk([](const StandardTables &tables) { BulkChanges::DeleteAllDerived(tables); });
}

// RunBulk makes its own checks after the answer, so a Yes still writes nothing when MayWrite is
// false.
void TFrmStandardLink::N14Click()
{
    if (!gPublicFunc.ShowDialog(ReallyUpdate(), kDialogYesNo))
        return;
    RunBulk([](const StandardTables &tables) { BulkChanges::SwitchOffCafBesideShort2(tables); });
}

void TFrmStandardLink::N15Click()
{
    if (!gPublicFunc.ShowDialog(ReallyUpdate(), kDialogYesNo))
        return;
    RunBulk([](const StandardTables &tables) { BulkChanges::ApplyWaveSolderDefaults(tables); });
}
