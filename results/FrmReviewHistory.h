#pragma once
// Boards of the past in the NG review window and its list's popup menu: a board barcode looked up
// in the SPC database and its .NG file taken from the local NG folder or fetched from the shared
// NG folder or the machine's share; clearing the reviewed or all rows, fetching the side picture
// again, correcting a barcode; and the colours of reviewed rows in the review list's grid.
// User-interface thread only.

#include <QColor>
#include <QObject>
#include <QString>

class QCheckBox;
class QMenu;
class TFrmNgCheck;

// The text colour of a review-list row: for a reviewed row windowText when it has no confirmed NG
// frame, red while fewer are repaired than confirmed, green otherwise; invalid (the grid's own
// colours) for a row not reviewed.
QColor ReviewRowTextColour(bool reviewed, int okNgFrameQty, int repairQty, const QColor &windowText);

class TReviewHistory : public QObject
{
    Q_OBJECT
public:
    TReviewHistory(TFrmNgCheck &form, QObject *parent);

    // The lookup of text ("<block>,<barcode>", or a barcode after its first character); with
    // clearFirst the reviewed rows go first and every test of the barcode is taken (newest first),
    // without it only the newest. Returns how many boards were taken in.
    int FindBoardByBarcode(const QString &text, bool clearFirst);
    // The popup menu: clear reviewed rows, clear all rows (after SID_30), fetch the side picture
    // again, change the barcode (SID_14).
    void N1Click();
    void N4Click();
    void N2Click();
    void N3Click();

    QMenu *PopupMenu1;
    QCheckBox *CbAll; // all blocks of a found board, not only the barcode's

private:
    void WaitWhileSaving();
    void ShowListAfterDelete();

    TFrmNgCheck &m_form;
};
