#pragma once
// The exit form: every stop of the start-up before the main window exists makes it the main form and
// runs the message loop; its 1 ms timer closes it, and closing it ends the loop. It is never shown.

#include <QWidget>

class QLabel;
class QTimer;

class TFrmQuit : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmQuit(QWidget *parent = nullptr);
    ~TFrmQuit() override;

    QLabel *Label1;
    QTimer *tm_m;

    void tm_mTimer();

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormClose();
};

// Caption and label of the exit form in a language 1..4 (others: language 1).
QString QuitCaption(int language);
QString QuitLabel(int language);

extern TFrmQuit *gFrmQuit;
