#pragma once
// The test window of the line-camera reader (TFrmSetAca1300): while it is open the reader shows
// its frames and statistics here and the decoded texts go to the memo instead of gCodeList. It
// sets the code type, the frame height, the exposure and the gain, and starts and stops scans.
// It frees itself when closed.

#include "machine/Avt.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class TFrmSetAca1300 : public QDialog, public AvtDisplay
{
    Q_OBJECT
public:
    explicit TFrmSetAca1300(QWidget *parent = nullptr);
    ~TFrmSetAca1300() override;

    void ShowFrame(const Bitmap24 &frame) override;
    void ShowCaption(const QString &caption) override;
    void AddText(const QString &text) override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void RadioButton1Click();

    QLabel *m_image;
    QPlainTextEdit *m_memo;
    QGroupBox *m_codeTypes;
    QRadioButton *m_radios[9];
    QLineEdit *m_height;
    QLineEdit *m_shutter;
    QLineEdit *m_gain;
};
