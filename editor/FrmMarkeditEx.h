#pragma once
// The advanced mark settings dialog FrmMarkeditEx "Mark高级设置" of one exactly located fiducial: the
// template pre-processing and the grey range tuned against the grey histogram of the processed
// template and a trial location in the search picture grabbed around the fiducial, judged OK or NG
// against the tolerance. Modal; the result is Cancel until "保存". The decisions are
// editor/MarkAdvanced.h. User-interface thread only.

#include "editor/FrmMarkEdit.h"
#include "editor/MarkAdvanced.h"
#include "foundation/BaseForm.h"

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QToolButton;
class TemplateControls;

class TFrmMarkeditEx : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmMarkeditEx(QWidget *parent = nullptr);
    ~TFrmMarkeditEx() override;

    // The mark editor's seam: the dialog shown modally over parent with values; true on OK with
    // the pre-processing and the grey range written back (the tolerance never is).
    static bool Ask(QWidget *parent, MarkAdvancedValues &values);

    QCheckBox *CheckRed2, *CheckGreen2, *CheckBlue2, *ImgCheck;
    QRadioButton *RadioColor2, *RadioAverage2, *RadioLargest2;
    QScrollBar *ScrollContrast2, *ScrollLight2;
    QLineEdit *Edt_Xa2, *Edt_XB2, *FzEdt, *ScoreEdt;
    QPushButton *BtnReset2, *BtnSave;
    QToolButton *SBClose;
    QLabel *MarkBzImg, *ZftImage, *MarkExImage, *CurValueLabel, *IncpectResult;
    QSpinBox *SpeMin, *SpeMax;
    QFrame *low, *high, *CurGary, *DcShape;

    // The values handed in (grey high taken as at least 5) and, after OK, those to give back.
    void SetValues(const MarkAdvancedValues &values);
    MarkAdvancedValues Values() const;
    // The tolerance of the trial (starts as the one handed in).
    double Tolerance() const { return m_tolerance; }
    const MarkAdvanced::TrialResult &Trial() const { return m_trial; }

    // Runs the trial with the current values and shows it.
    void RunTrial();
    // Marker drags, x in the marker's own coordinates as a mouse event gives it.
    void MarkerMouseDown(QFrame *marker, int x);
    void MarkerMouseMove(QFrame *marker, int x);
    void MarkerMouseUp();
    // The mouse over the processed template at (x, y) of the picture.
    void MarkBzImgMouseMove(int x, int y);

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowValues();
    void PlaceMarker(QFrame *marker, int grey);

    std::unique_ptr<TemplateControls> m_template;
    MarkAdvancedValues m_values;
    double m_tolerance = 20;
    MarkAdvanced::TrialResult m_trial;
    bool m_showing = false;
    bool m_dragging = false;
    int m_dragX = 0;
};
