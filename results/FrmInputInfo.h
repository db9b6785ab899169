#pragma once
// The work-order entry: the work order and, inside the machine program, the production line, whose
// known names are kept in LineName.cds in the program folder (one row per name, in the order they
// were confirmed). The station, operator number and a second line box are hidden and carry only
// what the caller puts in. Stays on top of other windows; takes the program's language.

#include "foundation/BaseForm.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TClientDataSet;
class TsiLang;

// The file of the known line names.
QString LineNameFile();

class TFrmInputInfo : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmInputInfo(QWidget *parent = nullptr);
    ~TFrmInputInfo() override;

    // Shows or hides CbLine and LblLine; without them LineName.cds is neither read nor written.
    void SetLineVisible(bool visible);
    bool LineVisible() const;
    QString Text(const QString &id) const;

    // Loads the known lines into CbLine (only while it is visible); a missing or unreadable file
    // gives an empty list.
    void FormShow() override;
    // A new line name (compared exactly) is appended and the file written at once; closes with OK.
    void BitBtn1Click();

    TsiLang *siLang1;
    QLabel *LblWorkingpaper, *LblLine;
    QLineEdit *Edt_Workingpaper;
    QComboBox *CbLine;
    QWidget *Panel1;
    QLineEdit *Edt_Station, *Edt_EmpID, *Edt_Line;
    QPushButton *BitBtn1, *BitBtn2;
    std::unique_ptr<TClientDataSet> CdsLine;

private:
    void Retranslate();
    bool m_lineVisible = true;
};
