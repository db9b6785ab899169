#pragma once
// The ROI window FrmMiniatureRange "ROI Operation": offsets, copies (turned or not) or deletes the
// current side's components inside the overview's selection frame, in the current mark block or on
// the whole side. The start and end points come from the live picture (the matched start picture or
// the centre of a selected body frame) or the offset is typed. It takes over the overview's SltXzk
// and the field view's MarkBox while open; the data operations are editor/RoiOperations.h.
// Modeless, one at a time, freed when closed. User-interface thread only.

#include "editor/RoiOperations.h"
#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"

#include <QPointF>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TFrmMiniatureRange : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmMiniatureRange(QWidget *parent = nullptr);
    ~TFrmMiniatureRange() override;

    // Opens the window as the overview's BitBtn1 and the main window's ActEditNcCompOperate do: only
    // with an open program, after the mark correction succeeded and when none is open. The window,
    // or null when refused.
    static TFrmMiniatureRange *Open(QWidget *parent);

    QGroupBox *RGArea, *RGFunction, *RGWay, *RGPitch, *GBInput, *GBPic;
    QWidget *PanOption;
    QLineEdit *edit1, *Edit2;
    QPushButton *Button3, *Button4, *BtnConfirm, *BtnCancel;
    QLabel *Image1, *Image2;

    // The item index of one of the four radio groups; setting it does not run the click handler.
    int ItemIndex(const QGroupBox *group) const;
    void SetItemIndex(QGroupBox *group, int index);

    // Handlers.
    void RGPitchClick();
    void Button3Click();
    void Button4Click();
    void BtnConfirmClick();
    void BtnCancelClick();

    // The private state, for the windows that look at it.
    int CurrentMark() const { return m_currentMark; }
    QPointF StartPoint() const { return {m_startX, m_startY}; }
    QPointF EndPoint() const { return {m_endX, m_endY}; }
    int StartMark() const { return m_startMark; }
    int EndMark() const { return m_endMark; }
    const RoiOps::RoiRange &Range() const { return m_range; }
    const Bitmap24 &StartPicture() const { return m_image1; }
    const Bitmap24 &EndPicture() const { return m_image2; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    // A click on either picture counts as an option click.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *NewRadioGroup(const char *name, const QString &caption, const QStringList &items);
    void UpdateControls();
    void PlaceRoiFrame();
    bool ComputeRoi();
    void OffsetOrCopy();
    void DeleteComponents(bool inside);
    RoiOps::RoiArea Area() const;
    RoiOps::RoiFunction Function() const;
    RoiOps::RoiWay Way() const;
    RoiOps::RoiPitch Pitch() const;
    void SetPicture(QLabel *label, Bitmap24 &store, const Bitmap24 &picture);

    int m_currentMark = -1;
    int m_startMark = -1, m_endMark = -1;
    double m_startX = 0, m_startY = 0, m_endX = 0, m_endY = 0;
    int m_sideHeight = 0; // the side's height in thumbnail pixels
    RoiOps::RoiRange m_range;
    Bitmap24 m_image1, m_image2;
    bool m_frameWasEnabled = true;
    bool m_frameTaken = false;
};
