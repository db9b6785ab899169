#pragma once
// The CAD import wizard "读取CAD文本文件": its first step reads a design tool's component list,
// shows it and splits its lines into the raw CAD table; the steps that follow (column roles,
// conversion, placement) are docked into its panel PanDockNext, so the user sees one window whose
// content changes. Modal and on top; closing it ends the wizard and frees every step.
//
// Every step is driven through its controls and public handlers, and every question goes through
// the dialogs seam, so a test runs the whole wizard offscreen.

#include "editor/CadImport.h"
#include "foundation/BaseForm.h"
#include "foundation/store/dsCad.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class TFrmCADImport2;
class TFrmCADImport3;
class TFrmCADImport4;

class TFrmCADImport : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmCADImport(QWidget *parent = nullptr);
    ~TFrmCADImport() override;

    // The main window's CAD import action: refused while a test runs, without an open program and
    // while the standard link window is open (S2464); after the mark correction, and only when
    // every mark block of the current side is located, the wizard runs modally.
    static void ActFileImportCadExecute(QWidget *parent);

    QStackedWidget *Pages; // PMain or PanDockNext in front
    QWidget *PMain;
    QStackedWidget *PanDockNext; // steps 2 to 4
    QPushButton *SpbtnCad, *SpBtnDataSet, *SpeedButton1;
    QPlainTextEdit *Memo1;
    QLineEdit *edit3, *edit4;
    QCheckBox *CBEnd;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5;
    QLineEdit *Edit5;
    QLineEdit *CBSide, *EdPcbW, *EdPcbH;
    QCheckBox *ChkQselect;
    QLineEdit *EdBzname;
    QSpinBox *SpinAngle;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel0, *StatusPanel1;

    TFrmCADImport2 *Step2() const { return m_step2; }
    TFrmCADImport3 *Step3() const { return m_step3; }
    TFrmCADImport4 *Step4() const { return m_step4; }

    // The raw CAD table, the file, the column count and the role indexes of the wizard.
    TdsCad &Cad() { return m_cad; }
    const QString &CadFileName() const { return m_fileName; }
    int ColumnCount() const { return m_columnCount; }
    CadImport::ColumnRoles Roles;

    // Asks for the file (dialogs seam) and shows it.
    void SpbtnCadClick();
    // Shows a file without asking (also the tail of SpbtnCadClick).
    void LoadCadFile(const QString &fileName);
    void SpBtnDataSetClick();
    // S2340; Yes closes the wizard. Every step's exit button asks this.
    void SpeedButton1Click();
    // The caret's line and column (from 1) in status panel 1.
    void ShowCaretPosition();
    CadImport::CadDelimiters Delimiters() const;

    // Brings the first page or the step panel with a step to the front.
    void ShowMainPage();
    void ShowStep(QWidget *step);

protected:
    void FormShow() override;

private:
    void RefreshEndLine();

    TdsCad m_cad;
    QString m_fileName;
    int m_columnCount = 1;
    TFrmCADImport2 *m_step2 = nullptr;
    TFrmCADImport3 *m_step3 = nullptr;
    TFrmCADImport4 *m_step4 = nullptr;
};
