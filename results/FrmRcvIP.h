#pragma once
// The partner-address dialog: the list of SendIP.a in the program folder, one row per partner with
// its address (SPCIP), its key (sid) and whether it receives (RcvFlag). The list is kept in the order
// of sid, which is the order the review window picks its first and last partner by.

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;
class TsiLang;

struct PartnerAddress
{
    QString SPCIP;
    QString sid;
    bool RcvFlag = false;
};

// The file of the list: SendIP.a in the program folder.
QString PartnerListFile();
// Reads a list written by WritePartnerList (or an older one with a numeric sid); false with the
// reason for a missing or unreadable file.
bool ReadPartnerList(const QString &fileName, QList<PartnerAddress> &rows, QString *why = nullptr);
// Writes the rows ordered by sid (as numbers where both are numbers, else as text) as a dataset file with the fields SPCIP, sid and RcvFlag.
bool WritePartnerList(const QString &fileName, QList<PartnerAddress> rows, QString *why = nullptr);

class TFrmRcvIP : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRcvIP(QWidget *parent = nullptr);

    void SetLanguage(int language, const QFont &font);
    QString Text(const QString &id) const;

    // The rows of the grid; rows with an empty address are left out.
    QList<PartnerAddress> Rows() const;
    void SetRows(const QList<PartnerAddress> &rows);
    // Writes the grid to SendIP.a and closes with OK; a write error is shown and the dialog stays.
    bool BitBtn1Click();

    TsiLang *siLang1;
    QTableWidget *Grid;
    QPushButton *BtnAdd, *BtnDel, *BitBtn1, *BitBtn2;

private:
    void Retranslate();
};
