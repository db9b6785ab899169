/*
 * Holds the component rows m_rows, fills them from the wizard's raw table and column roles, and
 * changes them in place by a formula, a unit factor or the radian conversion. Each operation hands
 * m_rows to a CadImport function and then calls RefreshGrid so that the grid shows the new values.
 * The changes build on one another; BuildCadRows runs again when Next is pressed in step 2.
 * Button3Click passes control on to step 4.
 */
#include "editor/FrmCADImport3.h"

#include "editor/CadImport.h"
#include "editor/FrmCADImport.h"
#include "editor/FrmCADImport2.h"
#include "editor/FrmCADImport4.h"
#include "editor/FrmCADImportParts.h"
#include "foundation/core/MessageTable.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace CadImport;

using CadImportParts::NewButton;

namespace {

// "转换公式：X'=X*" in the four languages.
QString FormulaText()
{
    // The label text is the same for each target; ShowFormulaLabel puts the chosen target in front
    // of it.
    static const char *const texts[4] = {"转换公式：X'=X*", "Formula: X'=X*", "轉換公式：X'=X*",
                                         "変換式：X'=X*"};
    return CadImportParts::LanguageText(texts);
}

} // namespace

TFrmCADImport3::TFrmCADImport3(TFrmCADImport *wizard, QWidget *parent) : QWidget(parent), m_wizard(wizard)
{
    setObjectName(QStringLiteral("FrmCADImport3"));
    setWindowTitle(QStringLiteral("坐标和角度变换（坐标单位为mm,角度单位为度）"));
    // The table needs its fields before the loop below, which goes through them to find the
    // columns to hide.
    m_rows.CreateTable();
    m_source = std::make_unique<TDataSource>(&m_rows.DataSet());
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    m_model = new DataSetModel(m_source.get(), DBGridEh1);
    DBGridEh1->setModel(m_model);
    // Location, X, Y, angle, standard name and part number; the link fields are not shown.
    const TClientDataSet &data = m_rows.DataSet();
    for (int i = 0; i < data.FieldCount(); ++i) {
        const QString name = data.Fields(i)->FieldName();
        // The columns are found by field name, so the order of the fields in the table does not
        // matter here.
        DBGridEh1->setColumnHidden(i, name == QLatin1String("ProgId") ||
                                          name == QLatin1String("StandardId") ||
                                          name == QLatin1String("LinkStus"));
    }

    auto *formulaBox = new QGroupBox(QStringLiteral("公式变换（三角函数单位为弧度）"), this);
    RadioGroup1 = new QButtonGroup(this);
    auto *targets = new QHBoxLayout;
    const char *const captions[] = {"X", "Y", "角度"};
    for (int i = 0; i < 3; ++i) {
        auto *item = new QRadioButton(QString::fromUtf8(captions[i]), formulaBox);
        item->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // The index becomes the button's id and is later passed to ApplyFormula as the target, so
        // the captions must stay in the order of kTargetX, kTargetY and kTargetAngle.
        RadioGroup1->addButton(item, i);
        targets->addWidget(item);
    }
    // With one button checked from the start, checkedId() does not return -1, and clicks in an
    // exclusive group cannot leave it empty.
    RadioGroup1->button(kTargetX)->setChecked(true);
    Label1 = new QLabel(formulaBox);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The starting formula gives 1 + SIN(0) = 1, a factor that leaves a value unchanged.
    Edit1 = new QLineEdit(QStringLiteral("1+SIN(0)"), formulaBox);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button4 = NewButton(formulaBox, "Button4", "变换");
    auto *formula = new QGridLayout(formulaBox);
    formula->addLayout(targets, 0, 0, 1, 3);
    formula->addWidget(Label1, 1, 0);
    formula->addWidget(Edit1, 1, 1);
    formula->addWidget(Button4, 1, 2);

    BitBtn1 = NewButton(this, "BitBtn1", "弧度→度");
    BitBtn2 = NewButton(this, "BitBtn2", "英寸→mm");
    BitBtn3 = NewButton(this, "BitBtn3", "mil→mm");
    BitBtn4 = NewButton(this, "BitBtn4", "µm→mm");
    Button1 = NewButton(this, "Button1", "上一步");
    Button3 = NewButton(this, "Button3", "下一步");
    SpeedButton1 = NewButton(this, "SpeedButton1", "退出");
    auto *units = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        units->addWidget(b);
    units->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(formulaBox);
    layout->addLayout(units);
    layout->addLayout(buttons);
    // idClicked reports only clicks by the user, so the label for the preselected X is set by
    // hand.
    ShowFormulaLabel();

    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { ShowFormulaLabel(); });
    connect(Button4, &QPushButton::clicked, this, &TFrmCADImport3::Button4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCADImport3::BitBtn1Click);
    // The factors give millimetres: an inch is 25.4 mm, a mil is a thousandth of an inch or 0.0254
    // mm, and a micrometre is 0.001 mm. So 100 mil become 2.54 mm. Each press scales the current
    // values again: 2 inches become 50.8, and a second press would make 1290.32.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ScaleCoordinates(25.4); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ScaleCoordinates(0.0254); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ScaleCoordinates(0.001); });
    connect(Button1, &QPushButton::clicked, this, &TFrmCADImport3::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TFrmCADImport3::Button3Click);
    connect(SpeedButton1, &QPushButton::clicked, wizard, &TFrmCADImport::SpeedButton1Click);
}

TFrmCADImport3::~TFrmCADImport3()
{
    // As in step 2, the model must go before m_source does. m_source in turn points to the data
    // set of m_rows and is declared after it, so it is destroyed first; keep that order in the
    // class.
    DBGridEh1->setModel(nullptr);
    delete m_model;
}

void TFrmCADImport3::ShowFormulaLabel()
{
    const QAbstractButton *target = RadioGroup1->checkedButton();
    Label1->setText((target ? target->text() : QString()) + QLatin1Char(' ') + FormulaText());
}

void TFrmCADImport3::RefreshGrid()
{
    // Setting null in between makes the same source count as a new one, so the model reads the
    // rows again.
    m_model->SetDataSource(nullptr);
    m_model->SetDataSource(m_source.get());
}

void TFrmCADImport3::BuildCadRows()
{
    // The raw table and the roles come from the wizard, so Roles must be set before this call, as
    // step 2 does. The qualified name picks the free function over this method.
    CadImport::BuildCadRows(m_wizard->Cad().DataSet(), m_wizard->Roles, m_rows);
    RefreshGrid();
}

void TFrmCADImport3::Button4Click()
{
    // Works on the one target chosen in RadioGroup1, unlike the unit buttons, which ignore that
    // choice.
    ApplyFormula(m_rows, RadioGroup1->checkedId(), Edit1->text());
    RefreshGrid();
}

void TFrmCADImport3::ScaleCoordinates(double factor)
{
    // Shows the factor used and leaves it ready as the formula for Button4. The text has at most
    // six significant digits, but the scaling below takes the number itself.
    Edit1->setText(QString::number(factor));
    CadImport::ScaleCoordinates(m_rows, factor);
    RefreshGrid();
}

void TFrmCADImport3::BitBtn1Click()
{
    // Takes neither the formula nor the chosen target into account, and leaves Edit1 as it is.
    RadiansToDegrees(m_rows);
    RefreshGrid();
}

void TFrmCADImport3::ShiftToOrigin()
{
    CadImport::ShiftToOrigin(m_rows);
    RefreshGrid();
}

void TFrmCADImport3::Button1Click()
{
    // Changes the page only; the rows keep their values until Next in step 2 builds them again.
    m_wizard->ShowStep(m_wizard->Step2());
}

void TFrmCADImport3::Button3Click()
{
    m_wizard->ShowStep(m_wizard->Step4());
    // The reload comes before the drawing, so that the preview follows the rows as they stand at
    // this click. Both run at each Next, since the user may have gone back and changed values.
    m_wizard->Step4()->LoadStep();
    m_wizard->Step4()->DrawPreview();
}
