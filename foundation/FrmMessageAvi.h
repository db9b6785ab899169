#pragma once
// The wait window: a text beside a small search animation, borderless, stays on top, dragged by
// its panels. Shown without waiting; closed by its owner or by "X".

#include <QPoint>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class QToolButton;

// Stands in for the platform's "find computer" animation: frames 1 to 8 of a moving magnifier.
class WaitAnimation : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStopFrame = 8;
    explicit WaitAnimation(QWidget *parent = nullptr);
    void Start();
    void Stop();
    bool Active() const;
    int Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_frame = 1;
};

class TFrmMessageAvi : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmMessageAvi(QWidget *parent = nullptr);
    ~TFrmMessageAvi() override;
    void SetText(const QString &text);

    QFrame *Panel120;
    QLabel *Panel12;
    WaitAnimation *ANI1;
    QToolButton *BtnClose;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void BtnCloseClick();

    bool m_dragging = false;
    QPoint m_downPoint;
};

// Created at start-up by the program; WidgetDialogs creates it on first use when it is missing.
extern TFrmMessageAvi *gFrmMessageAvi;
