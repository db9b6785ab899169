/*
 * Edits a small partner list in a grid and keeps it in a dataset file. The constructor reads the
 * file into the grid through ReadPartnerList and SetRows; from then on the grid alone holds the
 * edits, until BitBtn1Click collects them with Rows and writes them with WritePartnerList.
 * Cancelling leaves the file as it was. Captions come from a table by text id and active language,
 * so a language change only needs Retranslate.
 */
#include "results/FrmRcvIP.h"
#include "results/FormTexts.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The four texts of an entry stand in the order simplified Chinese, English, traditional Chinese,
// Japanese. Text looks entries up by the id, so an id changed here must be changed in its callers
// too.
const FormText kTexts[] = {
    {"Caption", {"接收端地址", "Partner addresses", "接收端位址", "受信先アドレス"}},
    {"SPCIP", {"IP地址", "IP address", "IP位址", "IPアドレス"}},
    {"sid", {"序号", "Key", "序號", "番号"}},
    {"RcvFlag", {"接收", "Receives", "接收", "受信"}},
    {"Add", {"增加", "Add", "增加", "追加"}},
    {"Del", {"删除", "Delete", "刪除", "削除"}},
    {"OK", {"确定", "OK", "確定", "OK"}},
    {"Cancel", {"取消", "Cancel", "取消", "キャンセル"}},
    {"SaveFail", {"Save File fail!", "Save File fail!", "Save File fail!", "Save File fail!"}},
};

// Grid column numbers; the header labels in Retranslate must keep the same order.
enum Column { kIp, kSid, kRcv };

} // namespace

QString PartnerListFile()
{
    return QDir(gAppPath).filePath(QStringLiteral("SendIP.a"));
}

// rows is emptied first, so a failed read leaves no old entries behind. Only SPCIP is required:
// without a sid field the keys are empty, and without RcvFlag no partner receives.
bool ReadPartnerList(const QString &fileName, QList<PartnerAddress> &rows, QString *why)
{
    rows.clear();
    TClientDataSet list;
    if (!list.LoadFromFile(fileName, why))
        return false;
    TField *ip = list.FindField(QStringLiteral("SPCIP")), *sid = list.FindField(QStringLiteral("sid")),
           *rcv = list.FindField(QStringLiteral("RcvFlag"));
    if (!ip) {
        if (why)
            *why = QStringLiteral("no field SPCIP");
        return false;
    }
    for (list.First(); !list.Eof(); list.Next())
        rows.append({ip->AsString(), sid ? sid->AsString() : QString(), rcv && rcv->AsBoolean()});
    return true;
}

// rows is taken by value, so sorting does not reorder the caller's list.
bool WritePartnerList(const QString &fileName, QList<PartnerAddress> rows, QString *why)
{
    // Compared as numbers, 9 comes before 10; as text, 10 would come first. The stable sort keeps
    // rows with equal keys in their grid order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PartnerAddress &a, const PartnerAddress &b) {
                         bool na = false, nb = false;
                         const qlonglong x = a.sid.toLongLong(&na), y = b.sid.toLongLong(&nb);
                         return na && nb ? x < y : a.sid < b.sid;
                     });
    TClientDataSet list;
    list.FieldDefs().Add(QStringLiteral("SPCIP"), ftString, 50);
    list.FieldDefs().Add(QStringLiteral("sid"), ftString, 20);
    list.FieldDefs().Add(QStringLiteral("RcvFlag"), ftBoolean);
    // The fields must be defined before the dataset is created, and it must exist before rows can
    // be appended.
    if (!list.CreateDataSet(why))
        return false;
    for (const PartnerAddress &row : rows) {
        list.Append();
        list.FieldByName(QStringLiteral("SPCIP"))->SetAsString(row.SPCIP);
        list.FieldByName(QStringLiteral("sid"))->SetAsString(row.sid);
        list.FieldByName(QStringLiteral("RcvFlag"))->SetValue(row.RcvFlag);
        list.Post();
    }
    return list.SaveToFile(fileName, why);
}

TFrmRcvIP::TFrmRcvIP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRcvIP"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    auto *root = new QVBoxLayout(this);
    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("DBGridEh1"));
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    root->addWidget(Grid);
    auto *buttons = new QHBoxLayout;
    const auto button = [&](QPushButton *&b, const char *name) {
        b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BtnAdd, "BtnAdd");
    button(BtnDel, "BtnDel");
    buttons->addStretch();
    button(BitBtn1, "BitBtn1");
    button(BitBtn2, "BitBtn2");
    root->addLayout(buttons);
    connect(BtnAdd, &QPushButton::clicked, this, [this] {
        // Rows drops lines without an address, so a blank line left from an earlier click
        // disappears before the new one is added.
        QList<PartnerAddress> rows = Rows();
        rows.append({QString(), QString::number(Grid->rowCount() + 1), true});
        const int row = Grid->rowCount();
        SetRows(rows);
        // With three lines of which one is blank, the rebuilt grid again has three, so old count 3
        // is limited to row 2, the new line. Without blanks, 3 is already the new line's index.
        Grid->setCurrentCell(std::min(row, Grid->rowCount() - 1), kIp);
    });
    connect(BtnDel, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no cell is current. Only the grid changes; the file follows on OK.
        if (Grid->currentRow() >= 0)
            Grid->removeRow(Grid->currentRow());
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // A language number outside 1 to 4 falls back to 1.
    siLang1->SetActiveLanguage(gLanguage.load() >= 1 && gLanguage.load() <= 4 ? gLanguage.load() : 1);
    Retranslate();
    QList<PartnerAddress> rows;
    ReadPartnerList(PartnerListFile(), rows); // a missing or unreadable list starts empty
    SetRows(rows);
    resize(420, 300);
}

QString TFrmRcvIP::Text(const QString &id) const
{
    return FormTextOrId(kTexts, id, siLang1->ActiveLanguage());
}

// The language must be active before Retranslate, because Text reads it from siLang1. The rows and
// any edits in them stay untouched.
void TFrmRcvIP::SetLanguage(int language, const QFont &font)
{
    siLang1->SetActiveLanguage(language);
    setFont(font);
    Retranslate();
}

void TFrmRcvIP::Retranslate()
{
    setWindowTitle(Text(QStringLiteral("Caption")));
    Grid->setHorizontalHeaderLabels(
        {Text(QStringLiteral("SPCIP")), Text(QStringLiteral("sid")), Text(QStringLiteral("RcvFlag"))});
    BtnAdd->setText(Text(QStringLiteral("Add")));
    BtnDel->setText(Text(QStringLiteral("Del")));
    BitBtn1->setText(Text(QStringLiteral("OK")));
    BitBtn2->setText(Text(QStringLiteral("Cancel")));
}

// Cell texts are trimmed, so an address of blanks counts as empty. A cell without an item reads as
// empty text or as not ticked.
QList<PartnerAddress> TFrmRcvIP::Rows() const
{
    QList<PartnerAddress> rows;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        const auto text = [&](int column) {
            const QTableWidgetItem *item = Grid->item(r, column);
            return item ? item->text().trimmed() : QString();
        };
        const QTableWidgetItem *rcv = Grid->item(r, kRcv);
        if (!text(kIp).isEmpty())
            rows.append({text(kIp), text(kSid), rcv && rcv->checkState() == Qt::Checked});
    }
    return rows;
}

// Dropping to zero rows deletes the old items, so edits that must survive have to be fetched with
// Rows beforehand.
void TFrmRcvIP::SetRows(const QList<PartnerAddress> &rows)
{
    Grid->setRowCount(0);
    for (const PartnerAddress &row : rows) {
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        Grid->setItem(r, kIp, new QTableWidgetItem(row.SPCIP));
        Grid->setItem(r, kSid, new QTableWidgetItem(row.sid));
        auto *rcv = new QTableWidgetItem;
        // Without the editable flag the cell offers only its tick box and no text input.
        rcv->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        rcv->setCheckState(row.RcvFlag ? Qt::Checked : Qt::Unchecked);
        Grid->setItem(r, kRcv, rcv);
    }
}

// The dialog is accepted only after the file has been written, so the edits remain in the grid for
// another try after an error.
bool TFrmRcvIP::BitBtn1Click()
{
    QString why;
    if (!WritePartnerList(PartnerListFile(), Rows(), &why)) {
        TheDialogs().ShowDialog(Text(QStringLiteral("SaveFail")) + QLatin1Char(' ') + why, kDialogError, true);
        return false;
    }
    accept();
    return true;
}
