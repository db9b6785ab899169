#pragma once
// The settings and test window of the serial barcode scanner (caption "扫描枪设置"): port and line
// settings, trigger texts and options from [Sys] of "Spcini.Ini"; connects, switches and reads the
// scanner through gReadCode and saves the settings. In continuous mode the receive thread waits
// while the window is open, so the window's reads get every code. Opened modally.

#include "machine/ScannerSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmSetCodeScanner : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSetCodeScanner(QWidget *parent = nullptr);
    // Resumes the receive thread the window stopped.
    ~TFrmSetCodeScanner() override;

    // The fields as they stand, and filling them.
    ScannerFormValues Values() const;
    void SetValues(const ScannerFormValues &values);

    // The buttons.
    void Connect();      // Button2
    void SendCloseStr(); // Button4, BitBtn2
    void SendOpenStr();  // BitBtn1
    void SendText();     // Button1
    void Receive();      // SbRcvFlag
    void Save();         // Button5

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QComboBox *m_com;
    QComboBox *m_baud;
    QComboBox *m_parity;
    QComboBox *m_data;
    QComboBox *m_stop;
    QLineEdit *m_openStr;
    QLineEdit *m_closeStr;
    QLineEdit *m_send;
    QCheckBox *m_needAgainOpen;
    QCheckBox *m_clearAllData;
    QPlainTextEdit *m_memo;
    bool m_shown = false;
    bool m_threadSuspended = false;
};
