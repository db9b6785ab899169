#pragma once
// Step 2 of the CAD import wizard, "定义数据字段": the raw CAD table in a grid whose column
// titles carry the roles given by the popup menu of a right click (location, X, Y, angle, part
// number, not used). Next checks the roles and builds the CAD rows of step 3.

#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTableView;
class DataSetModel;
class TDataSource;
class TFrmCADImport;

class TFrmCADImport2 : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmCADImport2(TFrmCADImport *wizard, QWidget *parent = nullptr);
    ~TFrmCADImport2() override;

    QTableView *DBGCad;
    QMenu *PopupMenu1;
    // Location, X, Y, angle, standard name (hidden), part number, not used.
    QAction *N1, *N2, *N3, *N4, *N5, *N6, *N7;
    QPushButton *Button1, *Button3, *Button4, *SpeedButton1;

    // Gives the column its role (CadImport::kRoleNone: not used); S2310 for a role in use.
    void AssignColumnRole(int column, int role);
    // Every column "No Use" and only the columns up to the column count shown.
    void Button4Click();
    // Reads the roles, checks them (S2080-S2087) and goes on to step 3.
    void Button3Click();
    void Button1Click();
    // The column the popup menu works on (the one right-clicked last).
    int MenuColumn() const { return m_menuColumn; }
    void RefreshGrid();

private:
    TFrmCADImport *m_wizard;
    std::unique_ptr<TDataSource> m_source;
    DataSetModel *m_model = nullptr;
    int m_menuColumn = -1;
};
