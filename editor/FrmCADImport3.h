#pragma once
// Step 3 of the CAD import wizard, "坐标和角度变换（坐标单位为mm,角度单位为度）": the CAD rows in
// a grid (values may be corrected there), a formula applied to X, Y or the angle, and the unit
// buttons (radians to degrees, inch, mil and µm to mm).

#include "foundation/store/dsCad.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class DataSetModel;
class TDataSource;
class TFrmCADImport;

class TFrmCADImport3 : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmCADImport3(TFrmCADImport *wizard, QWidget *parent = nullptr);
    ~TFrmCADImport3() override;

    QTableView *DBGridEh1;
    QButtonGroup *RadioGroup1; // ids CadImport::kTargetX, kTargetY, kTargetAngle
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button4, *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *Button1, *Button3, *SpeedButton1;

    TdsCad1 &Rows() { return m_rows; }

    void BuildCadRows();
    void Button4Click();
    void ScaleCoordinates(double factor);
    void BitBtn1Click();
    void ShiftToOrigin();
    void Button1Click();
    // Hands the rows to step 4, which reloads and redraws.
    void Button3Click();
    void RefreshGrid();

private:
    void ShowFormulaLabel();

    TFrmCADImport *m_wizard;
    TdsCad1 m_rows;
    std::unique_ptr<TDataSource> m_source;
    DataSetModel *m_model = nullptr;
};
