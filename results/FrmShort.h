#pragma once
// The short test dialog "短路检测": the difference threshold, projection threshold and lead direction
// of a SHORT window tuned on its standard and test pictures; every change reruns the short check and
// shows the bridge count, the judged picture and the lead-line picture. Fixed size, on top. Only a
// user who may edit can change a parameter or press OK.

#include "foundation/BaseForm.h"
#include "results/PreviewChecks.h"
#include "vision/Bitmap24.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;

class TFrmShort : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmShort(QWidget *parent = nullptr);

    // The fields the opener fills before showing and reads after OK.
    int Direction = 1;   // 1 horizontal, 2 vertical leads
    int Difference = 0;  // difference threshold
    int Projection = 0;  // projection threshold
    int ColourMode = 0;  // the window's NB
    int ChannelCode = 0; // the window's NA
    Bitmap24 BZT24image; // the standard picture as handed in
    Bitmap24 dct24image; // the test picture as handed in
    int BridgeCount() const { return m_preview.count; }
    const ShortPreview &Preview() const { return m_preview; }

    QGroupBox *GroupBox1, *DirGroup;
    QScrollBar *SbFg, *SbTy;
    QLineEdit *EdCyFz, *EdTy;
    QLabel *LblFz, *Label2, *Label1, *Label3, *Label7, *Label8, *Label11, *Label12, *ResultLabel;
    QRadioButton *DirHorizontal, *DirVertical;
    QCheckBox *BztCheckBox, *ZttCheckBox;
    QScrollArea *BzScrollBox, *DcBox, *JGScrollBox;
    QLabel *myytimage, *mydctimage, *dctaimage;
    QPushButton *BtnConfirm, *BtnCancel, *BtnClose;

    void RunShortCheck();
    void SyncShortScroll(int x, int y);
    void DirGroupClick(int index);
    void SbFgChange();
    void SbTyChange();
    void BtnConfirmClick();
    void BtnCancelClick();
    void BtnCloseClick();

protected:
    void FormShow() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    ShortPreview m_preview;
    QButtonGroup *m_directions;
    bool m_attached = false;
};
