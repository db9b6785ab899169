/*
 * Buttons, keypad keys and typed text all end in the same few methods here, which move the record
 * cursors of the form and then ask it to redraw. A key comes in through the application event
 * filter; its press sets the look of a button, and its release runs the action. Moves between
 * defects go through MoveDefect, whose result tells the caller whether ShowDefect is needed. The
 * cursors, view stops and flags such as Idle, SaveBusy and ClassifiedChanged belong to the form,
 * so the form must outlive the navigator.
 */
#include "results/FrmReviewNavigation.h"

#include "editor/FormPublicFunc.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "machine/BoardCodes.h"
#include "machine/ThreadManage.h"
#include "results/FrmDefectView.h"
#include "results/FrmNgCheck.h"
#include "results/NgReview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QUdpSocket>

namespace {

// The dialogs whose keys stay theirs.
const char *const kOwnKeyForms[] = {"FrmLoadFileFilter", "FrmInput",   "Frm_Setup", "FrmSPCOperator",
                                    "FrmInputCode",      "FrmInputInfo", "FrmRcvIP"};

constexpr quint16 kSignalPort = 6301;

// Board ids are compared as text down to the second, so NextBoard treats rows whose ids give the
// same text as one board.
QString BoardSecond(TDateTime pcbId)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), pcbId);
}

} // namespace

bool OutputResultSignal(bool ok)
{
    // Only conveyor models with automatic output off have the result output of the motion card;
    // neither program's model is one.
    Q_UNUSED(ok);
    return IsConveyorModel(gMachineModel.load()) && false;
}

// Connects to the form's buttons and grids, so these must exist before the navigator is built.
TReviewNavigator::TReviewNavigator(TFrmNgCheck &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("DBNavigator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto make = [this, row](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // A click must not take the focus away from the barcode or location edit, because EnterKey
        // decides by hasFocus which of them to read.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    };
    make(DBHead, "DBHead", QStringLiteral("|<"));
    make(DBprior, "DBprior", QStringLiteral("<"));
    make(DBNext, "DBNext", QStringLiteral(">"));
    make(DBNext2, "DBNext2", QStringLiteral(">>"));
    make(DBEnd, "DBEnd", QStringLiteral(">|"));
    make(BToCompLoc, "BToCompLoc", QStringLiteral("到元件位置"));
    connect(DBHead, &QPushButton::clicked, this, &TReviewNavigator::DBHeadClick);
    connect(DBprior, &QPushButton::clicked, this, &TReviewNavigator::DBpriorClick);
    connect(DBNext, &QPushButton::clicked, this, &TReviewNavigator::DBNextClick);
    connect(DBNext2, &QPushButton::clicked, this, &TReviewNavigator::DBNext2Click);
    connect(DBEnd, &QPushButton::clicked, this, &TReviewNavigator::DBEndClick);
    connect(BToCompLoc, &QPushButton::clicked, this, &TReviewNavigator::BToCompLocClick);

    for (int i = 0; i <= 16; ++i)
        connect(form.NgTypeButtons[i], &QPushButton::clicked, this, [this, i] { NGSB2Click(i); });
    connect(form.SbNext, &QPushButton::clicked, this, &TReviewNavigator::SbNextClick);
    connect(form.SBPrior, &QPushButton::clicked, this, &TReviewNavigator::SBPriorClick);
    connect(form.SbRepair, &QPushButton::clicked, this, &TReviewNavigator::SbRepairClick);
    for (QRadioButton *b : {form.RBNG, form.RBOK, form.RBALL})
        connect(b, &QRadioButton::clicked, this, &TReviewNavigator::RBNGClick);
    for (QTableView *grid : {form.DBGrid1, form.DBGridEh1})
        connect(grid, &QTableView::clicked, this, &TReviewNavigator::DBGrid1CellClick);
    qApp->installEventFilter(this);
}

TReviewNavigator::~TReviewNavigator()
{
    qApp->removeEventFilter(this);
}

// The parent widget of button 1 stands for the whole keypad. While it is hidden, NGSB2Click and
// SbRepairClick do nothing and HandleKeyDown lets presses through.
QWidget *KeypadPanel(TFrmNgCheck &form)
{
    return form.NgTypeButtons[1]->parentWidget();
}

// False means the caller has nothing to redraw: either the view only scrolled to another stop, or
// the move was refused. With three stops and index 0, two "Next" calls scroll to stops 1 and 2;
// the third finds 2 + 1 < 3 untrue and goes on to the next defect. An empty defect list gives
// true, so the caller still calls ShowDefect.
bool TReviewNavigator::MoveDefect(const QString &direction)
{
    TFrmNgCheck &f = m_form;
    // 1
    if (f.ViewStopIndex + 1 < f.ViewStops.size() && direction != QLatin1String("Next2") &&
        direction != QLatin1String("Last")) {
        ++f.ViewStopIndex;
        const QPointF stop = f.ViewStops.at(f.ViewStopIndex);
        f.DefectView->ScrollComponentTo(stop.x(), stop.y());
        return false;
    }
    // 2
    f.ViewStops.clear();
    // The stops belong to the defect being left. They go before the end-of-list tests, so a
    // refused move drops them as well.
    f.ViewStopIndex = 0;
    if (ThumbZoomPercent(f.SltBlSpinEdit->text()) == 500)
        f.ActZoomSltExecute();
    // 3
    if (!f.YJNG.HasRecords())
        return true;
    // RecNo counts from 1, so record 5 of 5 is the last.
    const bool atLast = f.YJNG.RecNo() >= f.YJNG.RecordCount();
    // 4
    if (direction == QLatin1String("Next") || direction == QLatin1String("Next2")) {
        if (atLast) {
            if (f.Settings.CtrlToNext)
                NextBoardWhenLast();
            // False also after a change of board, so the caller does not call ShowDefect for it.
            return false;
        }
        f.YJNG.Next();
    } else if (direction == QLatin1String("Prior")) {
        // 5
        if (f.YJNG.RecNo() <= 1)
            return false;
        f.YJNG.Prior();
    } else if (direction == QLatin1String("First")) {
        f.YJNG.First();
    } else if (direction == QLatin1String("Last")) {
        if (atLast)
            return false;
        f.YJNG.Last();
    } else {
        return false;
    }
    // 6
    f.FrameNG.First();
    return true;
}

// On the last board of the list there is no row to go to, so the board is saved instead. Idle is
// set back by a plain assignment at the end, so an early return added between would leave it
// false.
void TReviewNavigator::NextBoardWhenLast()
{
    TFrmNgCheck &f = m_form;
    f.Idle = false;
    if (f.ReviewList.RecNo() >= f.ReviewList.RecordCount())
        f.SaveCurrentBoard();
    else
        f.ReviewList.Next();
    f.Idle = true;
}

void TReviewNavigator::SbNextClick()
{
    m_form.FillNgTypeButtons(m_form.NgPageMode, m_form.NgPage + 1);
    // The page change fills the buttons anew, so the mark of the current type has to be placed
    // again.
    MarkCurrentNgType();
}

void TReviewNavigator::SBPriorClick()
{
    if (m_form.NgPage > 0)
        m_form.FillNgTypeButtons(m_form.NgPageMode, m_form.NgPage - 1);
    MarkCurrentNgType();
}

void TReviewNavigator::MarkCurrentNgType()
{
    m_form.DefectView->MarkCurrentNgType();
}

// The caption of the button is what gets stored as the result, so a changed caption changes the
// data. Hidden buttons are refused here because PressButton clicks by index without looking
// whether the current page shows that button.
void TReviewNavigator::NGSB2Click(int index)
{
    TFrmNgCheck &f = m_form;
    QPushButton *b = f.NgTypeButtons[index];
    TDefectView &v = *f.DefectView;
    // 1
    if (KeypadPanel(f)->isHidden() || b->isHidden())
        return;
    // 2
    if (index != 0) {
        // The frame is a sibling lying behind the button and showing as a border. A button at (10,
        // 20) of 50 x 30 gets a frame at (6, 16) of 57 x 37; the adjusted call for button 0 gives
        // the same margins.
        v.Frame->setGeometry(b->x() - 4, b->y() - 4, b->width() + 7, b->height() + 7);
        v.Frame->show();
        v.Frame->lower();
        v.FrameOK->hide();
        f.SbRepair->setEnabled(true);
    } else {
        v.FrameOK->setGeometry(b->geometry().adjusted(-4, -4, 3, 3));
        v.FrameOK->show();
        v.FrameOK->lower();
        v.Frame->hide();
        // Button 0 is the OK result, and an OK defect has nothing to repair.
        f.SbRepair->setEnabled(false);
    }
    // 3
    if (f.YJNG.HasRecords()) {
        f.YJNG.Edit();
        f.YJNG.SetNGResult(b->text());
        f.YJNG.Post();
        v.Lbl_NgResult->setText(b->text());
        f.Timer2->stop();
        v.StopBlinking();
        v.SetColumnFourColour(palette().color(QPalette::WindowText));
        f.ClassifiedChanged = true;
    }
}

// Sets only the repaired mark; the NG result chosen before stays as it is.
void TReviewNavigator::SbRepairClick()
{
    TFrmNgCheck &f = m_form;
    if (KeypadPanel(f)->isHidden() || !f.YJNG.HasRecords())
        return;
    f.YJNG.Edit();
    f.YJNG.SetRepaired(true);
    f.YJNG.Post();
    f.DefectView->SetColumnFourColour(QColor(0, 160, 0));
    f.ClassifiedChanged = true;
}

// Timer1 runs only while the cursor stands on the last defect. The forward moves call this, while
// the moves to the prior and first defect stop the timer themselves.
void TReviewNavigator::UpdateLastComponentBlink()
{
    TFrmNgCheck &f = m_form;
    if (f.YJNG.HasRecords() && f.YJNG.RecNo() >= f.YJNG.RecordCount())
        f.Timer1->start();
    else
        f.Timer1->stop();
}

void TReviewNavigator::DBNextClick()
{
    NextClick(QStringLiteral("Next"));
}

void TReviewNavigator::DBNext2Click()
{
    NextClick(QStringLiteral("Next2"));
}

void TReviewNavigator::NextClick(const QString &direction)
{
    TFrmNgCheck &f = m_form;
    // The empty list is handled before MoveDefect, which would return true for it and never reach
    // its own step to the next board.
    if (!f.YJNG.HasRecords()) {
        if (f.Settings.CtrlToNext)
            NextBoardWhenLast();
        return;
    }
    if (MoveDefect(direction))
        f.ShowDefect(false);
    // Needed after a false result too, since the move may have changed the board and with it the
    // defect list.
    UpdateLastComponentBlink();
}

void TReviewNavigator::DBpriorClick()
{
    if (MoveDefect(QStringLiteral("Prior")))
        m_form.ShowDefect(false);
    m_form.Timer1->stop();
}

void TReviewNavigator::DBHeadClick()
{
    if (MoveDefect(QStringLiteral("First")))
        m_form.ShowDefect(false);
    m_form.Timer1->stop();
}

void TReviewNavigator::DBEndClick()
{
    if (MoveDefect(QStringLiteral("Last")))
        m_form.ShowDefect(false);
}

void TReviewNavigator::NextBoard(int key)
{
    TFrmNgCheck &f = m_form;
    // 1
    if (f.SaveBusy || f.ReviewList.RecordCount() == 0)
        return;
    // The key is kept as text, "1" or "2", before any saving or moving starts.
    f.NextBoardKey = QString::number(key);
    f.Idle = false;
    // The destructor sets Idle back on each way out, including the return after a refused
    // question.
    struct IdleAgain
    {
        TFrmNgCheck &f;
        ~IdleAgain() { f.Idle = true; }
    } idleAgain{f};
    // 2
    if (f.ReviewList.RecNo() < f.ReviewList.RecordCount()) {
        bool reviewed = false;
        f.ReviewList.GetFlag(reviewed);
        if (f.Settings.NextBoardHint && !reviewed && f.YJNG.RecNo() < f.YJNG.RecordCount() && !f.AskOpen) {
            // Key events still reach the application filter while the dialog is open; the flag
            // keeps a second Space or M from putting the question again.
            f.AskOpen = true;
            const bool go = TheDialogs().ShowDialog(f.Text(QStringLiteral("SID_29")), kDialogYesNo, false);
            f.AskOpen = false;
            if (!go)
                return;
        }
        TDateTime pcbId = 0;
        QString side, barcode;
        int lineId = 0;
        f.ReviewList.GetBoard(pcbId, side, barcode, lineId);
        // Taken before the loop, because GetBoard overwrites pcbId on each pass.
        const QString remembered = BoardSecond(pcbId);
        // Passes over rows of the starting board that have no NG component. Starting at 10:00:05,
        // a next row of the same second with ngComp 0 is skipped and one with ngComp 2 ends the
        // loop; a row of 10:00:07 ends it whatever its count.
        while (f.ReviewList.RecordCount() > 0) {
            f.ReviewList.GetFlag(reviewed);
            // Cleared on each pass so that it speaks only of the save and display just below. When
            // a row was deleted, Next is left out, as the cursor already counts as standing on the
            // following row.
            f.RowDeleted = false;
            if (!reviewed && f.Settings.NotDispCheck) {
                f.SaveCurrentBoard();
                f.ShowBoard();
            }
            if (!f.RowDeleted) {
                if (f.ReviewList.RecNo() >= f.ReviewList.RecordCount())
                    break;
                // A refused Next leaves RecNo unchanged; without this comparison the loop could go
                // round forever on the same row.
                const int before = f.ReviewList.RecNo();
                f.ReviewList.Next();
                if (f.ReviewList.RecNo() == before)
                    break; // the move was refused
            } else if (f.ReviewList.RecordCount() == 0) {
                break;
            }
            int comp = 0, frame = 0, ngComp = 0;
            f.ReviewList.GetBoard(pcbId, side, barcode, lineId);
            f.ReviewList.GetQuantities(comp, frame, ngComp);
            if (BoardSecond(pcbId) != remembered || ngComp > 0)
                break;
        }
        return;
    }
    // 3
    f.SaveCurrentBoard();
    // Stops left over would make MoveDefect use up the call on scrolling and return false, and the
    // first defect would not be shown.
    f.ViewStops.clear();
    f.ViewStopIndex = 0;
    if (MoveDefect(QStringLiteral("First")))
        f.ShowDefect(false);
    f.Timer1->stop();
}

// A pending signal goes out first, wherever the focus is. After that the focused edit decides:
// barcode entry, or the search for a location on the board.
void TReviewNavigator::EnterKey()
{
    TFrmNgCheck &f = m_form;
    // 1
    if (f.SignalPending) {
        if (f.InMachineProgram) {
            OutputResultSignal(f.SignalOk);
        } else if (!f.SignalHost.isEmpty()) {
            QUdpSocket socket;
            socket.writeDatagram(f.SignalText.toUtf8(), QHostAddress(f.SignalHost), kSignalPort);
        }
        // Cleared in either program, even when no host is set, so one pending signal is handled by
        // one Enter only.
        f.SignalPending = false;
    }
    // 2
    if (f.BarcodeEdit->hasFocus()) {
        const QString typed = f.BarcodeEdit->text().trimmed();
        if (f.Settings.InputCodeBeforeTest && f.InMachineProgram) {
            // A length of 0 turns the check off. With 12 required and 11 typed, the message
            // appears, nothing is stored and the text stays in the edit to be corrected.
            const int required = gSideCodeLength.load();
            if (required > 0 && f.BarcodeEdit->text().size() != required) {
                TheDialogs().ShowTimedMessage(
                    FormatMessage(TheMessageTable().Text(QStringLiteral("S3061")), {required}));
                f.BarcodeEdit->setFocus();
                return;
            }
            gBarcodeBeforeTest = typed;
            f.BarcodeEdit->clear();
        } else if (!LocateBoardByBarcode()) {
            // Reached only when the review list does not hold the barcode, so a listed board is
            // never looked up a second time.
            f.FindBoardByBarcode(QStringLiteral(","), typed, f.Settings.RsFlag);
            f.BarcodeEdit->clear();
        }
        return;
    }
    // 3
    if (f.ComnameEdit->hasFocus() && !LocateDefectByLoc())
        TheDialogs().ShowDialog(f.Text(QStringLiteral("SID_3")).replace(QStringLiteral("%s"), f.ComnameEdit->text().trimmed()),
                                kDialogHint, true);
}

// True without any move when the current row already has this barcode. The search through the
// other rows ignores case, so "ab12" finds "AB12".
bool TReviewNavigator::LocateBoardByBarcode()
{
    TFrmNgCheck &f = m_form;
    const QString typed = f.BarcodeEdit->text().trimmed();
    if (f.ReviewList.RecordCount() == 0)
        return false;
    TDateTime pcbId = 0;
    QString side, barcode;
    int lineId = 0;
    f.ReviewList.GetBoard(pcbId, side, barcode, lineId);
    if (barcode == typed)
        return true;
    if (!f.ReviewList.Locate(QStringLiteral("PcbBarcode"), typed, TLocateOptions{loCaseInsensitive}))
        return false;
    // The grid takes the found row as its current one first, or its focus would put it back.
    if (QAbstractItemModel *model = f.DBGrid1->model(); model && f.DBGrid1->selectionModel()) {
        // RecNo counts from 1 and model rows from 0, so record 5 is row 4. With no current cell
        // the column is -1, which max turns into 0.
        const QModelIndex at = model->index(f.ReviewList.RecNo() - 1, std::max(0, f.DBGrid1->currentIndex().column()));
        f.DBGrid1->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    }
    f.DBGrid1->setFocus();
    return true;
}

// Moves the defect cursor directly instead of through MoveDefect, and therefore redraws itself.
// False, for an empty list or no match, makes EnterKey show its hint.
bool TReviewNavigator::LocateDefectByLoc()
{
    TFrmNgCheck &f = m_form;
    const QString typed = f.ComnameEdit->text().trimmed();
    if (!f.YJNG.HasRecords() ||
        !f.YJNG.Locate(QStringLiteral("Loc"), typed, TLocateOptions{loCaseInsensitive}))
        return false;
    f.ShowDefect(false);
    return true;
}

void TReviewNavigator::RBNGClick()
{
    TFrmNgCheck &f = m_form;
    if (f.ReviewList.RecordCount() == 0)
        return;
    // Loading the file again renews the defect list, so the old cursor position has no meaning and
    // the display starts at the first defect.
    f.LoadBoardNgFile(f.CurrentMachine, QString(), true);
    if (MoveDefect(QStringLiteral("First")))
        f.ShowDefect(false);
}

void TReviewNavigator::BToCompLocClick()
{
    TFrmNgCheck &f = m_form;
    if (!f.FrameNG.HasRecords() || !gFormPublicFunc)
        return;
    QString loc, bzname;
    int width = 0, height = 0, angle = 0, yjid = 0, yjidd = 0;
    double xmm = 0, ymm = 0;
    // The call fills all the window values, but only the position in millimetres is used; the
    // component id comes from GetIds.
    f.FrameNG.GetWindow(loc, bzname, width, height, angle, xmm, ymm);
    f.FrameNG.GetIds(yjid, yjidd);
    gFormPublicFunc->MoveToComponent(yjid, xmm, ymm);
}

void TReviewNavigator::DBGrid1CellClick()
{
    // The focus returns to the barcode edit, so the next barcode typed lands there and Enter takes
    // the barcode branch.
    m_form.BarcodeEdit->setFocus();
}

// Changes the appearance only: setDown emits no clicked signal, so nothing is run. Looks without a
// button are ignored.
void TReviewNavigator::SetLook(ReviewNavigatorLook look, bool down)
{
    QPushButton *b = look == ReviewNavigatorLook::Next    ? DBNext
                     : look == ReviewNavigatorLook::Prior ? DBprior
                     : look == ReviewNavigatorLook::Head  ? DBHead
                     : look == ReviewNavigatorLook::End   ? DBEnd
                                                          : nullptr;
    if (b)
        b->setDown(down);
}

// Runs no action; the result only says whether the press is kept from the focused widget.
bool TReviewNavigator::HandleKeyDown(QKeyEvent *event)
{
    TFrmNgCheck &f = m_form;
    SetLook(ReviewKeyLook(event->key(), event->modifiers(), event->isAutoRepeat()), true);
    return !KeypadPanel(f)->isHidden() &&
           ReviewKeyDownHandled(event->key(), event->modifiers(), event->isAutoRepeat(),
                                f.Settings.NumberKeyPageUp);
}

void TReviewNavigator::PressButton(int index)
{
    QPushButton *b = m_form.NgTypeButtons[index];
    b->setDown(true);
    // click emits the signal at once, so NGSB2Click has finished before the button is let up.
    b->click();
    b->setDown(false);
}

void TReviewNavigator::RunNavigation(ReviewKeyAction action)
{
    switch (action) {
    case ReviewKeyAction::NextDefect:
        DBNextClick();
        break;
    case ReviewKeyAction::PriorDefect:
        DBpriorClick();
        break;
    case ReviewKeyAction::FirstDefect:
        DBHeadClick();
        break;
    case ReviewKeyAction::LastDefect:
        DBEndClick();
        break;
    default:
        break;
    }
}

bool TReviewNavigator::HandleKeyUp(QKeyEvent *event)
{
    TFrmNgCheck &f = m_form;
    // Ctrl and Shift are masked out, so a key pressed alone but released while one of them is held
    // still lets its button up. The action below is chosen with the real modifiers.
    SetLook(ReviewKeyLook(event->key(), event->modifiers() & ~Qt::ControlModifier & ~Qt::ShiftModifier,
                          event->isAutoRepeat()),
            false);
    const ReviewKey key =
        ReviewKeyMap(event->key(), event->modifiers(), event->isAutoRepeat(), f.Settings.NumberKeyPageUp);
    switch (key.action) {
    case ReviewKeyAction::None:
        return false;
    case ReviewKeyAction::PressButton:
        PressButton(key.button);
        return true;
    case ReviewKeyAction::Enter:
        EnterKey();
        return true;
    case ReviewKeyAction::NextBoard:
        NextBoard(key.boardKey);
        return true;
    case ReviewKeyAction::WindowColour:
        f.DefectView->DrawComponentView(true, true);
        return true;
    case ReviewKeyAction::WindowPlain:
        f.DefectView->DrawComponentView(true, false);
        return true;
    default:
        // A paging key that comes too soon counts as handled, so it is dropped and does not reach
        // the focused widget.
        if (key.throttled && !PageThrottle.Accept(f.Settings.PageInterval))
            return true;
        RunNavigation(key.action);
        return true;
    }
}

bool TReviewNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // Each key once: at the widget it is delivered to first.
    QWidget *focus = QApplication::focusWidget();
    // Without a focus widget the active window takes its place, so keys still work when nothing
    // has the focus.
    if (focus ? watched != focus : watched != QApplication::activeWindow())
        return false;
    TFrmNgCheck &f = m_form;
    QWidget *active = QApplication::activeWindow();
    if (!f.isVisible() || f.isMinimized() || !active)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString name = active->objectName();
    for (const char *own : kOwnKeyForms)
        if (name == QLatin1String(own))
            return false;
    // This dialog keeps its keys too, apart from Shift and Ctrl, which still go to the handlers.
    if (name == QLatin1String("FrmInputCode2") && key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control)
        return false;
    f.KeyHandled = event->type() == QEvent::KeyPress ? HandleKeyDown(key) : HandleKeyUp(key);
    // True ends the delivery, so a key used for classifying is not also typed into the focused
    // edit; false lets it go on as usual.
    return f.KeyHandled;
}
