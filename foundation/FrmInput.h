#pragma once
// The one-line input box: the caller sets the text and caption, shows it modally and reads Edit1
// when the result is OK. Enter in the edit box closes it with OK.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TsiLang;

class TFrmInput : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInput(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // OK
    QPushButton *BitBtn2; // Cancel
    TsiLang *siLang1;
};

// The input box while it is shown.
extern TFrmInput *gFrmInput;
