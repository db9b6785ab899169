/*
 * Shows the wizard's raw table in a grid and lets the user give each column a role from a popup
 * menu. The roles are kept in the data set, not in the grid: AssignColumnRole and Button4Click
 * change them there and then call RefreshGrid to bring the titles up to date. Button3Click reads
 * them back into the wizard's Roles, checks them and hands control to step 3.
 */
#include "editor/FrmCADImport2.h"

#include "editor/CadImport.h"
#include "editor/FrmCADImport.h"
#include "editor/FrmCADImport3.h"
#include "editor/FrmCADImportParts.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace CadImport;

using CadImportParts::NewButton;

TFrmCADImport2::TFrmCADImport2(TFrmCADImport *wizard, QWidget *parent) : QWidget(parent), m_wizard(wizard)
{
    setObjectName(QStringLiteral("FrmCADImport2"));
    setWindowTitle(QStringLiteral("定义数据字段"));
    m_source = std::make_unique<TDataSource>(&wizard->Cad().DataSet());
    DBGCad = new QTableView(this);
    DBGCad->setObjectName(QStringLiteral("DBGCad"));
    DBGCad->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new DataSetModel(m_source.get(), DBGCad);
    DBGCad->setModel(m_model);
    // The header is a widget of its own with its own signal, so it needs the policy as well as the
    // grid.
    DBGCad->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGCad->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each entry holds the address of the member it fills, so the loop below sets N1 to N7 and
    // connects them in one place.
    const struct
    {
        QAction **action;
        const char *name;
        const char *caption;
        int role;
    } items[] = {{&N1, "N1", "位置", kRoleLocation},   {&N2, "N2", "X坐标", kRoleX},
                 {&N3, "N3", "Y坐标", kRoleY},         {&N4, "N4", "角度", kRoleAngle},
                 {&N5, "N5", "标准名称", kRoleBzName}, {&N6, "N6", "元件料号", kRoleItem},
                 {&N7, "N7", "不使用", kRoleNone}};
    for (const auto &item : items) {
        QAction *action = PopupMenu1->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        // Copied because the slot runs long after the loop and its item are gone. The column is
        // different: m_menuColumn is read when the action is triggered.
        const int role = item.role;
        connect(action, &QAction::triggered, this, [this, role] { AssignColumnRole(m_menuColumn, role); });
        *item.action = action;
    }
    // The standard-name role is not offered.
    N5->setVisible(false);
    const auto popup = [this](QWidget *from, int column, const QPoint &at) {
        // A click to the right of the last column gives -1 and opens no menu.
        if (column < 0)
            return;
        // Stored first, because popup() returns at once and the action that uses the column is
        // triggered later.
        m_menuColumn = column;
        PopupMenu1->popup(from->mapToGlobal(at));
    };
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport and not from the grid's frame.
    connect(DBGCad, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup(DBGCad->viewport(), DBGCad->columnAt(at.x()), at); });
    connect(DBGCad->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) {
                popup(DBGCad->horizontalHeader(), DBGCad->horizontalHeader()->logicalIndexAt(at), at);
            });

    Button1 = NewButton(this, "Button1", "上一步");
    Button3 = NewButton(this, "Button3", "下一步");
    Button4 = NewButton(this, "Button4", "重置字段");
    SpeedButton1 = NewButton(this, "SpeedButton1", "退出");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGCad, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFrmCADImport2::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TFrmCADImport2::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmCADImport2::Button4Click);
    connect(SpeedButton1, &QPushButton::clicked, wizard, &TFrmCADImport::SpeedButton1Click);
}

TFrmCADImport2::~TFrmCADImport2()
{
    // The model is a child of DBGCad and would outlive m_source, which is destroyed with the
    // members. It is taken off the view and deleted here, while its source still exists.
    DBGCad->setModel(nullptr);
    delete m_model;
}

void TFrmCADImport2::RefreshGrid()
{
    // A new source makes the model read the rows and the column titles again.
    m_model->SetDataSource(nullptr);
    m_model->SetDataSource(m_source.get());
}

void TFrmCADImport2::AssignColumnRole(int column, int role)
{
    // The qualified name is needed, since the method of the same name hides the free function.
    CadImport::AssignColumnRole(m_wizard->Cad().DataSet(), column, role);
    RefreshGrid();
}

void TFrmCADImport2::Button4Click()
{
    TClientDataSet &cad = m_wizard->Cad().DataSet();
    ResetColumnRoles(cad);
    RefreshGrid();
    // Columns are shown as well as hidden, because the file before may have had another count.
    // With ColumnCount() at 5, indexes 0 to 4 are visible and those from 5 on are hidden.
    for (int column = 0; column < cad.FieldCount(); ++column)
        DBGCad->setColumnHidden(column, column >= m_wizard->ColumnCount());
}

void TFrmCADImport2::Button1Click()
{
    m_wizard->ShowMainPage();
}

void TFrmCADImport2::Button3Click()
{
    // The roles are read anew at each click, so a refused check leaves nothing to undo.
    m_wizard->Roles = ReadColumnRoles(m_wizard->Cad().DataSet());
    const RoleCheck check = CheckColumnRoles(m_wizard->Roles);
    if (!check.warning.isEmpty()) {
        gPublicFunc.ShowDialog(check.warning, kDialogWarning);
        return;
    }
    // A warning always stops the step, while a question lets the user go on with Yes.
    if (!check.question.isEmpty() && !gPublicFunc.ShowDialog(check.question, kDialogYesNo))
        return;
    m_wizard->ShowStep(m_wizard->Step3());
    // Uses the wizard's Roles, so it has to follow the assignment and the checks above.
    m_wizard->Step3()->BuildCadRows();
}
