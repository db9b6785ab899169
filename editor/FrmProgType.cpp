/*
 * Edits the customer table gdsProgType in place: the grid shows its rows, and the buttons work on
 * the current one. SetEditMode switches between browsing and editing and is called at the end of
 * nearly every action, so the buttons match the table again. New adds its row at once and m_newRow
 * remembers that, which lets Cancel take it out. Save changes the table in memory and the
 * destructor then writes the configuration, while the two central-library actions write it
 * immediately.
 */
#include "editor/FrmProgType.h"

#include "editor/FrmFileGrid.h"
#include "editor/ProgramFileRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgType.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace ProgramFileRules;

TFrmProgType::TFrmProgType(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmProgType"));
    setWindowTitle(QStringLiteral("客户资料表"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The source has no data set when the table does not exist; the handlers test gdsProgType for
    // the same reason.
    m_source = std::make_unique<TDataSource>(gdsProgType ? &gdsProgType->DataSet() : nullptr);
    m_model = new DataSetModel(m_source.get(), this);
    FollowTableRow(DBGrid1, m_model);

    PInput = new QWidget(this);
    PInput->setObjectName(QStringLiteral("PInput"));
    EdTypeName = new QLineEdit(PInput);
    EdTypeName->setObjectName(QStringLiteral("EdTypeName"));
    EdTypeName->setMaxLength(30);
    auto *input = new QFormLayout(PInput);
    input->addRow(QStringLiteral("客户简称"), EdTypeName);

    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so it both creates the button and fills the member. A
    // null click leaves the button unconnected, as for BtnClose, which is tied to reject below.
    auto button = [this, buttons](QPushButton *&b, const char *name, const QString &caption, void (TFrmProgType::*click)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        if (click)
            connect(b, &QPushButton::clicked, this, click);
    };
    button(BtnNew, "BtnNew", QStringLiteral("新增"), &TFrmProgType::BtnNewClick);
    button(BtnEdit, "BtnEdit", QStringLiteral("修改"), &TFrmProgType::BtnEditClick);
    button(BtnDelete, "BtnDelete", QStringLiteral("删除"), &TFrmProgType::BtnDeleteClick);
    button(BtnSave, "BtnSave", QStringLiteral("保存"), &TFrmProgType::BtnSaveClick);
    button(BtnCancel, "BtnCancel", QStringLiteral("放弃"), &TFrmProgType::BtnCancelClick);
    button(BtnFromHqm, "BtnFromHqm", QStringLiteral("从中央库"), &TFrmProgType::BtnFromHqmClick);
    button(Button1, "Button1", QStringLiteral("同步名称"), &TFrmProgType::Button1Click);
    button(BtnClose, "BtnClose", QStringLiteral("关闭"), nullptr);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmProgType::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addWidget(PInput);
    layout->addLayout(buttons);
    SetEditMode(false);
}

// m_source is destroyed with the members, but the grid and m_model are child objects and go only
// afterwards. Taking the model off the grid and the data set off the source first keeps them from
// reaching for data during that time.
TFrmProgType::~TFrmProgType()
{
    DBGrid1->setModel(nullptr);
    m_source->SetDataSet(nullptr);
    // One write for the whole session, however many times Save was pressed.
    if (m_saved)
        SaveSysConfigure();
}

void TFrmProgType::SetEditMode(bool editing)
{
    m_editing = editing;
    // The rule function decides from two facts, editing or not and rows or none, what may be used;
    // this method only applies the answer.
    const CustomerCommands c = CustomerWindowMode(editing, gdsProgType && gdsProgType->HasRecords());
    DBGrid1->setEditTriggers(c.gridEditable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            : QAbstractItemView::NoEditTriggers);
    PInput->setEnabled(c.input);
    BtnNew->setEnabled(c.add);
    BtnEdit->setEnabled(c.edit);
    BtnDelete->setEnabled(c.remove);
    BtnSave->setEnabled(c.save);
    BtnCancel->setEnabled(c.cancel);
    // Leaving edit mode by any button ends the new-row state, so a later Cancel cannot delete a
    // finished row.
    if (!editing)
        m_newRow = false;
}

void TFrmProgType::BtnNewClick()
{
    if (!gdsProgType || !gdsProgType->Active())
        return;
    // The row exists from here on, before a name has been typed; BtnCancelClick deletes it if the
    // entry is given up.
    NextProgTypeId(*gdsProgType, QString());
    EdTypeName->clear();
    SetEditMode(true);
    m_newRow = true;
    EdTypeName->setFocus();
}

void TFrmProgType::BtnEditClick()
{
    if (!gdsProgType || !gdsProgType->HasRecords())
        return;
    QString name, parent;
    gdsProgType->GetNameParent(name, parent);
    EdTypeName->setText(name);
    SetEditMode(true);
    EdTypeName->setFocus();
}

// New and Edit both end here, since in either case the row to fill is the current one.
void TFrmProgType::BtnSaveClick()
{
    if (gdsProgType && gdsProgType->HasRecords()) {
        QString name, parent;
        gdsProgType->GetNameParent(name, parent);
        gdsProgType->Edit();
        // The parent is written back unchanged, except that an empty one becomes "0". A typed "
        // ABC " is stored as "ABC".
        gdsProgType->SetNameParent(EdTypeName->text().trimmed(), parent.isEmpty() ? QStringLiteral("0") : parent);
        gdsProgType->Post();
    }
    m_saved = true;
    SetEditMode(false);
}

void TFrmProgType::BtnCancelClick()
{
    // Only a row made by New is removed. After Edit there is nothing to undo, as the typed name is
    // still only in the text box. The delete relies on the new row still being the current one.
    if (m_newRow && gdsProgType && gdsProgType->HasRecords())
        gdsProgType->Delete();
    SetEditMode(false);
}

void TFrmProgType::BtnDeleteClick()
{
    if (!gdsProgType || !gdsProgType->HasRecords())
        return;
    QString name, parent;
    gdsProgType->GetNameParent(name, parent);
    // Programs are looked up by the customer's name, and a customer that still has some is kept.
    if (gdsProgList && CustomerHasPrograms(*gdsProgList, name)) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S2360")));
        return;
    }
    gdsProgType->Delete();
    SetEditMode(false);
}

void TFrmProgType::BtnFromHqmClick()
{
    const QString number = ChooseCustomer();
    // An empty result means that no customer was chosen, and the table stays as it is.
    if (number.isEmpty() || !gdsProgType || !gdsProgType->Active())
        return;
    NextProgTypeId(*gdsProgType, number);
    SaveSysConfigure();
    // Puts the table on the customer just taken over by searching the name column for the chosen
    // text, so the grid shows it as the current row.
    gdsProgType->Locate(QStringLiteral("ProgTypeName"), number);
    SetEditMode(false);
}

void TFrmProgType::Button1Click()
{
    if (!gdsProgType || !gdsProgType->Active())
        return;
    QByteArray packet;
    gPublicHqm.GetRecodsetBase(QStringLiteral("SELECT * FROM  CustomerInfo"), packet);
    TClientDataSet rows;
    // Rows are added only from a packet that is not empty and can be loaded; otherwise the
    // customer table gains nothing.
    if (!packet.isEmpty() && rows.LoadFromBytes(packet))
        AddMissingCustomers(*gdsProgType, rows);
    SaveSysConfigure();
    gPublicFunc.ShowTimedMessage(QStringLiteral("OK"));
    SetEditMode(false);
}
