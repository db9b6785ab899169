#pragma once
// The camera height window (TFrmCameraHeight): while the technician turns the camera's height it
// grabs every 150 ms and plots the picture's sharpness against the best one seen: a red line at
// the best, a green one at the current value. Sits at the bottom right of the screen.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace CameraHeight {

// Rows of the chart's lines in a chart of height rows: height - round(value).
int ChartRow(int height, double value);
// The current value shows red when it lies 3 or more from the best.
bool CurrentFarFromBest(double best, double current);
// The best after a new reading: the reading when it is at least the best so far.
double NextBest(double best, double current);

} // namespace CameraHeight

class TFrmCameraHeight : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTimerMs = 150;

    explicit TFrmCameraHeight(QWidget *parent = nullptr);

    void FormShow();
    void Timer1Timer();
    void BtnCancelClick();
    void FormClose();

    double Best() const { return m_best; }
    double Current() const { return m_current; }
    QTimer *Timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void DrawChart();

    double m_best = 0;
    double m_current = 0;
    QLineEdit *m_bestEdit;
    QLineEdit *m_currentEdit;
    QLabel *m_chart;
    QTimer *m_timer;
};
