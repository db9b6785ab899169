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
class QPushButton;
class TFrmNgCheck;

// The text colour of a review-list row: for a reviewed row windowText when it has no confirmed NG
// frame, red while fewer are repaired than confirmed, green otherwise; invalid (the grid's own
// colours) for a row not reviewed.
QColor ReviewRowTextColour(bool reviewed, int okNgFrameQty, int repairQty, const QColor &windowText);

// What the history load takes: dates "yyyymmdd" and times of day "hhmmss" (the time range applies
// to every day), the machine folder and, when not empty, one program (upper case).
struct HistoryRange
{
    QString startDate, endDate, startTime = QStringLiteral("000000"), endTime = QStringLiteral("235959");
    QString machine, program;
};

class TReviewHistory : public QObject
{
    Q_OBJECT
public:
    TReviewHistory(TFrmNgCheck &form, QObject *parent);

    // The lookup of text ("<block>,<barcode>", or a barcode after its first character); with
    // clearFirst the reviewed rows go first and every test of the barcode is taken (newest first),
    // without it only the newest. Returns how many boards were taken in.
    int FindBoardByBarcode(const QString &text, bool clearFirst);
    // Steps after the filter dialog of the history load: every .NG file of the machine (and the
    // program) in the range whose board is not in the review list yet is taken in as a history
    // row. Unreadable files are passed over. Returns how many boards were taken in.
    int LoadHistory(const HistoryRange &range);
    // The history load: the condition dialog (TFrmLoadFileFilter), then LoadHistory. Nothing on
    // Cancel.
    void Button2Click();
    // The popup menu: clear reviewed rows, clear all rows (after SID_30), fetch the side picture
    // again, change the barcode (SID_14).
    void N1Click();
    void N4Click();
    void N2Click();
    void N3Click();
    // Prints the confirmed defects of the board on screen (SID_18 without any): into pdfFile when
    // given, else on the default printer. True when a page was printed.
    bool BPrintClick(const QString &pdfFile = QString());

    QMenu *PopupMenu1;
    QPushButton *BPrint, *Button2;
    QCheckBox *CbAll; // all blocks of a found board, not only the barcode's

private:
    void WaitWhileSaving();
    void ShowListAfterDelete();

    TFrmNgCheck &m_form;
    bool m_loading = false;
};
