#pragma once
// The operator change of the review: the operator names of the SPC database and a password box. OK
// takes the operator only when the name is found (whatever the case of its letters) and the
// password matches exactly; otherwise the dialog stays open without a message. Without the
// database the list is empty and only Cancel closes the dialog. Stays on top of other windows.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TsiLang;

class TFrmSPCOperator : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSPCOperator(QWidget *parent = nullptr);

    void SetLanguage(int language, const QFont &font);
    QString Text(const QString &id) const;

    // Fills the list from the SPC table Operator; false (list empty) without a connection.
    bool FormShow();
    // True (and closed with OK) when the operator was taken.
    bool BitBtn1Click();

    // The operator taken: the combo box's text as typed.
    QString ReviewOperator;
    bool ListOpen = false;
    TsiLang *siLang1;
    QLabel *Label1, *Label2;
    QComboBox *DBLCOper;
    QLineEdit *Edt_Psw;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Retranslate();
    bool m_shown = false;
};
