#pragma once
// The station's connect form FrmSelectAOI "选择AOI": asks the machine at Edt_IP for its program over
// the offline-debug link, waits up to 60 s for the replies, opens the offered program and opens the
// session; the machine address, the local user and the local password (protected) are kept in
// [Olp] of SPCIni.Ini. Modal, freed by its opener. User-interface thread only.

#include "foundation/BaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TOlpOper;

class TFrmSelectAOI : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSelectAOI(QWidget *parent = nullptr);
    ~TFrmSelectAOI() override;

    QLineEdit *Edt_IP, *Edt_Oper, *Edt_Psw;
    QPushButton *BtnOk, *BitBtn2;
    QStatusBar *SB;
    QLabel *SBPanel0;

    // True when the session was opened.
    bool BtnOkClick();
    void BitBtn2Click();
    // The longest wait for the machine, ms.
    static void SetReplyTimeout(int ms);

private:
    void WriteSettings();
    bool m_cancelled = false;
    bool m_waiting = false;
};

// The reply of the machine as the connect form takes it: the first character as the code (-1 when
// it is not a digit), the text from the third on as the argument.
struct ConnectReply
{
    int code = -1;
    QString argument;
};
ConnectReply SplitConnectReply(const QString &reply);
// The program offered with reply 0: a ".dat" file (any case) with a file name.
bool IsOfferedProgramName(const QString &path);
