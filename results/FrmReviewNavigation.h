#pragma once
// Classification and navigation of the NG review window: the NG-type buttons and their pages, the
// repair mark, the move between defects (with the view stops of a large component) and boards, the
// keys of the whole application (an application event filter forwards them to the window, so the
// keypad classifies wherever the focus is), the barcode and location entry, the NG/OK/All filter
// and the move of the machine to a component. Holds the navigator buttons DBHead, DBprior, DBNext,
// DBNext2 and DBEnd. User-interface thread only.

#include "results/ReviewKeyMap.h"

#include <QString>
#include <QWidget>

class QKeyEvent;
class QPushButton;
class TFrmNgCheck;

class TReviewNavigator : public QWidget
{
    Q_OBJECT
public:
    TReviewNavigator(TFrmNgCheck &form, QWidget *parent);
    ~TReviewNavigator() override;

    // True when the current component changed; see the window's MoveDefect.
    bool MoveDefect(const QString &direction);
    void SbNextClick();
    void SBPriorClick();
    void MarkCurrentNgType();
    // The click of NG-type button index (0 to 16).
    void NGSB2Click(int index);
    void SbRepairClick();
    void DBHeadClick();
    void DBpriorClick();
    void DBNextClick();
    void DBNext2Click();
    void DBEndClick();
    // Space (key 1) and M (key 2).
    void NextBoard(int key);
    // The main keyboard's Enter.
    void EnterKey();
    bool LocateBoardByBarcode();
    bool LocateDefectByLoc();
    void RBNGClick();
    void BToCompLocClick();
    void DBGrid1CellClick();
    // The window's key handlers; true when the key was handled (KeyHandled).
    bool HandleKeyDown(QKeyEvent *event);
    bool HandleKeyUp(QKeyEvent *event);

    QPushButton *DBHead, *DBprior, *DBNext, *DBNext2, *DBEnd, *BToCompLoc;
    ReviewKeyThrottle PageThrottle;

protected:
    // ApplicationEventsMessage: key events of the whole application go to the window's handlers.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PressButton(int index);
    void NextBoardWhenLast();
    // DBNext and DBNext2: direction "Next" or "Next2".
    void NextClick(const QString &direction);
    void RunNavigation(ReviewKeyAction action);
    void SetLook(ReviewNavigatorLook look, bool down);
    void UpdateLastComponentBlink();

    TFrmNgCheck &m_form;
};

// The machine's result output (conveyor models with automatic output off only); false when the
// model has none, as with both programs' models.
bool OutputResultSignal(bool ok);
