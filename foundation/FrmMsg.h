#pragma once
// The timed message: a borderless window that shows only its text, yellow with a black shadow,
// and closes itself after 1.5 s plus 50 ms per stored byte of the text. Holding a mouse
// button on it keeps it open; "X" closes it at once. Time is read from TheClock(), so tests step it.

#include <QDialog>

class QLabel;
class QTimer;
class QToolButton;

class TFrmMsg : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmMsg(const QString &text, QWidget *parent = nullptr);
    ~TFrmMsg() override;

    int IntervalMs() const { return m_intervalMs; }
    bool TimerRunning() const { return m_running; }
    // Closes the window when its time has run out; called by the poll timer.
    void TimerTimer();

    QLabel *lbl_msg;  // shadow
    QLabel *lbl_msg0; // text, on top
    QToolButton *BtnClose;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormMouseDown();
    void FormMouseUp();
    void BtnCloseClick();

    QTimer *m_poll;
    int m_intervalMs = 900;
    bool m_running = false;
    uint32_t m_startMs = 0;
};

// The last timed message shown; null once it has closed.
extern TFrmMsg *gFrmMsg;
