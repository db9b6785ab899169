#pragma once
// The camera calibration window (TFrmCameraVerify): the technician draws the field view's mark box
// around a calibration mark, the window learns it as the reference picture, drives the stage over
// a 17 x 17 grid around it, finds the mark in every picture and fits the pixel/machine coefficients,
// which are stored in table Machine when within tolerance. Non-modal, at the bottom right of the
// screen; the decisions are machine/CameraVerifyRules.

#include "vision/Bitmap24.h"
#include "vision/LensCalibration.h"

#include <QDialog>
#include <QRect>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmCameraVerify : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCameraVerify(QWidget *parent = nullptr);
    ~TFrmCameraVerify() override;

    void FormShow();
    void ShowResults();
    void BtnImgDefClick();
    void BtnConfirmClick();
    void BtnSaveClick();
    void CancelBtnClick();
    void SpeedButton2Click();

    // The box the operator drew, in picture pixels: the field view's MarkBox unless replaced.
    std::function<QRect()> MarkBoxRect;

    bool Running() const { return m_running; }
    double RefX() const { return m_refX; }
    double RefY() const { return m_refY; }
    const LensCalibrationResult &Result() const { return m_result; }
    const Bitmap24 &Template() const { return m_template; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    // Grabs, shows the picture and cuts (w + 2m) x (h + 2m) centred on (cx, cy), which moves to the
    // cut's exact centre; false when the grab brought no picture.
    bool CutPicture(Bitmap24 &out, int w, int h, int m, double &cx, double &cy);
    // The mark's position in a fresh search picture centred on (cx, cy): false when the grab failed
    // or the mark is lost (the box "图像差异太大，定位失败 !" shown for a lost mark).
    bool FindMark(int handle, double &cx, double &cy);
    bool MoveAndWait(double x, double y);
    void SetRealTime(bool on);
    void PlaceMarkBox(double cx, double cy, int w, int h);
    void MoveAndWaitIdle();
    void ClearReference();
    // Centres the mark found at (cx, cy), checks the travel around it and takes the reference.
    bool DefineReference(int handle, double cx, double cy);
    bool RunGrid(int handle);
    static int kMaxBoxShown();

    bool m_running = false;
    bool m_stopRequest = false;
    bool m_calibrated = false;
    bool m_realTimeWasOn = false;
    double m_refX = 0, m_refY = 0;
    double m_refCx = 0, m_refCy = 0;
    double m_nominal = 0, m_tolerance = 0;
    Bitmap24 m_template;
    LensCalibrationResult m_result;
    std::array<QLineEdit *, 20> m_coefEdits{};
    QLineEdit *m_angleEdit;
    QLabel *m_anticlockwise, *m_clockwise, *m_image, *m_lblTime;
    QCheckBox *m_ckbRed;
    QPushButton *m_btnImgDef, *m_btnConfirm, *m_btnSave, *m_cancel, *m_stop;
};
