/*
 * Shows two warning tables in read-only grids and, on request, empties them together with a third
 * that has no grid. Rows travel from a table through its TDataSource and DataSetModel to a
 * TitledColumns proxy and on to the grid. The proxy replaces field names by titles, while order
 * and hiding are settled in the grid's header. Titles are looked up whenever the header asks, so a
 * language change needs only a repaint. The tables are held by reference and must outlive the
 * dialog.
 */
#include "results/FrmDispWarning.h"
#include "results/FormTexts.h"

#include "foundation/core/MessageTable.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The ids of the column titles are also dataset field names, so a field added to a TitledColumns
// list needs an entry here under that name.
const FormText kTexts[] = {
    {"Caption", {"查看报警", "Check Warning", "查看警報", "警告の確認"}},
    {"YJID", {"元件号", "Component ID", "元件號", "部品番号"}},
    {"Loc", {"位置", "Position", "位置", "位置"}},
    {"TotalQty", {"NG次数", "NG Times", "NG次數", "NG回数"}},
    {"SeriallyQty", {"NG连续出现次数", "Continuous NG Times", "NG連續出現次數", "NG連続回数"}},
    {"TestTime", {"测试时间", "Test Time", "測試時間", "検査時刻"}},
    {"Barcode", {"条码", "Barcode", "條碼", "バーコード"}},
    {"NGResult", {"测试结果", "Test Result", "測試結果", "検査結果"}},
    {"Del", {"删除", "del", "刪除", "削除"}},
    {"Close", {"关闭", "Close", "關閉", "閉じる"}},
};

// The grid's columns: the named fields in this order, titled in the dialog's language.
class TitledColumns : public QIdentityProxyModel
{
public:
    TitledColumns(const TFrm_DispWarning &form, QStringList fields, QObject *parent)
        : QIdentityProxyModel(parent), m_form(form), m_fields(std::move(fields))
    {
    }
    // The source model answers with the field name, and a match is looked up by its listed
    // spelling. Vertical headers, other roles and unlisted fields keep the default answer.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = sourceModel()->headerData(section, orientation, role).toString();
            for (const QString &name : m_fields)
                if (name.compare(field, Qt::CaseInsensitive) == 0)
                    return m_form.Text(name);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    // The columns of fields not listed are hidden; the listed ones are moved into order.
    void Arrange(QTableView &view) const
    {
        QHeaderView *header = view.horizontalHeader();
        int visual = 0;
        // A listed field absent from the table takes up no place. visualIndex is asked anew for
        // each move because earlier moves shift the rest: with table order Other, YJID, Loc and
        // the list YJID, Loc, first YJID goes from 1 to 0, then Loc from 2 to 1.
        for (const QString &name : m_fields)
            for (int c = 0; c < sourceModel()->columnCount(); ++c)
                if (sourceModel()->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
                    header->moveSection(header->visualIndex(c), visual++);
        // visual now counts the columns placed, so whatever stands at or beyond it is unlisted; in
        // the example it is 2 and Other, at place 2, is hidden.
        for (int c = 0; c < sourceModel()->columnCount(); ++c)
            view.setColumnHidden(c, header->visualIndex(c) >= visual);
    }

private:
    const TFrm_DispWarning &m_form;
    QStringList m_fields;
};

} // namespace

TFrm_DispWarning::TFrm_DispWarning(TClientDataSet &disp, TClientDataSet &detail, TClientDataSet &total,
                                   QWidget *parent)
    : QDialog(parent), m_disp(disp), m_detail(detail), m_total(total),
      m_dispSource(std::make_unique<TDataSource>(&disp)), m_detailSource(std::make_unique<TDataSource>(&detail))
{
    setObjectName(QStringLiteral("Frm_DispWarning"));
    // Created before the grids, because their headers reach Text through the proxies and Text
    // reads siLang1.
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    auto *root = new QVBoxLayout(this);
    m_dispModel = std::make_unique<DataSetModel>(m_dispSource.get());
    m_detailModel = std::make_unique<DataSetModel>(m_detailSource.get());
    auto *dispTitles = new TitledColumns(
        *this, {QStringLiteral("YJID"), QStringLiteral("Loc"), QStringLiteral("TotalQty"), QStringLiteral("SeriallyQty"),
                QStringLiteral("TestTime")},
        this);
    auto *detailTitles = new TitledColumns(*this,
                                           {QStringLiteral("Barcode"), QStringLiteral("YJID"), QStringLiteral("LOC"),
                                            QStringLiteral("NGResult"), QStringLiteral("TestTime")},
                                           this);
    m_dispTitles = dispTitles;
    m_detailTitles = detailTitles;
    dispTitles->setSourceModel(m_dispModel.get());
    detailTitles->setSourceModel(m_detailModel.get());
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(dispTitles);
    DBGridEh2 = new QTableView(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setModel(detailTitles);
    for (QTableView *grid : {DBGridEh1, DBGridEh2}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        root->addWidget(grid);
    }
    dispTitles->Arrange(*DBGridEh1);
    detailTitles->Arrange(*DBGridEh2);
    auto *buttons = new QHBoxLayout;
    SpBtnDel = new QPushButton(this);
    SpBtnDel->setObjectName(QStringLiteral("SpBtnDel"));
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(SpBtnDel);
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    connect(SpBtnDel, &QPushButton::clicked, this, &TFrm_DispWarning::SpBtnDelClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_DispWarning::BitBtn2Click);
    // A language outside 1 to 4 falls back to 1: 0 and 5 both give 1, while 3 stays 3.
    siLang1->SetActiveLanguage(gLanguage.load() >= 1 && gLanguage.load() <= 4 ? gLanguage.load() : 1);
    Retranslate();
    resize(640, 480);
}

// The models are members and die before the grids, which are child widgets deleted by the base
// destructor; detaching first keeps the grids from using models that are going away.
TFrm_DispWarning::~TFrm_DispWarning()
{
    DBGridEh1->setModel(nullptr);
    DBGridEh2->setModel(nullptr);
}

QString TFrm_DispWarning::Text(const QString &id) const
{
    // Case is ignored so that LOC, as the lower grid lists the field, finds the entry Loc.
    return FormTextOrId(kTexts, id, siLang1->ActiveLanguage(), Qt::CaseInsensitive);
}

void TFrm_DispWarning::SetLanguage(int language, const QFont &font)
{
    siLang1->SetActiveLanguage(language);
    setFont(font);
    Retranslate();
}

void TFrm_DispWarning::Retranslate()
{
    setWindowTitle(Text(QStringLiteral("Caption")));
    SpBtnDel->setText(Text(QStringLiteral("Del")));
    BitBtn2->setText(Text(QStringLiteral("Close")));
    DBGridEh1->horizontalHeader()->viewport()->update();
    DBGridEh2->horizontalHeader()->viewport()->update();
}

// Acts at once, without asking. A closed table is skipped and the others are still emptied.
void TFrm_DispWarning::SpBtnDelClick()
{
    // EmptyDataSet drops the change logs with the rows.
    for (TClientDataSet *table : {&m_detail, &m_disp, &m_total})
        if (table->Active())
            table->EmptyDataSet();
}

void TFrm_DispWarning::BitBtn2Click()
{
    close();
}
