#pragma once
// The start-up (splash) window: the picture of the machine or of the offline station, with the
// current start-up step blinking below it.

#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;
class TsiLang;

class TFrmWelcome : public QWidget
{
    Q_OBJECT
public:
    // machineModel chooses the picture of a machine; offlineStation shows the station's picture.
    TFrmWelcome(int machineModel, bool offlineStation, QWidget *parent = nullptr);
    ~TFrmWelcome() override;

    // Writes a start-up step into Label1 and LblMsg and repaints at once.
    void ShowStep(const QString &text);
    void Timer1Timer();

    QLabel *Image1;
    QLabel *Label1;
    QLabel *LblMsg;
    QTimer *Timer1;
    TsiLang *siLang1;

    static const QColor kBlinkGreen;
    static const QColor kBlinkBlue;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(int machineModel, bool offlineStation);
    void FormShow();
    void SetMsgColour(const QColor &colour);

    bool m_green = true;
};

// The splash picture of a machine model or of the offline station (drawn, same size for all).
QPixmap SplashPicture(int machineModel, bool offlineStation);

extern TFrmWelcome *gFrmWelcome;
