#pragma once
// The mark result window (TShowMark, "MARK识别结果"): the taught picture on the left half, the found
// picture on the right, the allowed error and the match result in "0.00", the result red when it is
// larger than the allowed error. The mark search of the program document shows it modally; closing
// frees it.

#include "foundation/store/MarkSearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TShowMark : public QDialog
{
    Q_OBJECT
public:
    explicit TShowMark(QWidget *parent = nullptr);

    // Caption, pictures, allowed error and result of one search.
    void SetResult(const MarkResultView &view);
    // The form's show: the active language's font; the left panel takes half the width.
    void FormShow();

    QWidget *PanLeft;
    QWidget *PanRight;
    QLabel *BzImage;
    QLabel *DcImage;
    QLineEdit *WCFWEdit;
    QLineEdit *CyEdit;
    QPushButton *BtnClose;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// Shows the result window modally; the window is freed when it closes.
void ShowMarkResultWindow(const MarkResultView &view);
