/*
 * Fills a modal dialog with a private table of learn queue boards and keeps the number of the one
 * the user takes. Each showing asks gThreadManage to refill the table, resets the choice to -1 and
 * rebuilds the grid, whose cells are plain copies and not a bound view of the dataset. OK and a
 * double click share one handler that reads the number back from the first column, so that
 * column's text is part of the contract between filling and choosing.
 */
#include "standards/FrmSelectLearnQueue.h"

#include "foundation/WidgetHelpers.h"
#include "foundation/core/MessageTable.h"
#include "machine/ThreadManage.h"

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TFrmSelectLearnQueue> gFrmSelectLearnQueue;

namespace {

const CaptionTable &Texts()
{
    static const CaptionTable texts = {
        {"FrmSelectLearnQueue", {"选择学习队列", "Choose learn queue", "選擇學習隊列", "学習キューの選択"}},
        {"BtnOk", {"确定", "OK", "確定", "OK"}},
        {"BtnCancel", {"取消", "Cancel", "取消", "キャンセル"}},
        {"LearnQueueID", {"编号", "No.", "編號", "番号"}},
        {"TestTime", {"测试时间", "Test time", "測試時間", "検査時刻"}},
        {"NgQty", {"NG数量", "NG count", "NG數量", "NG数"}},
        {"CheckFlag", {"已学习", "Learned", "已學習", "学習済み"}},
    };
    return texts;
}

// The names serve twice: as caption keys for the headers and as the column order in which FillGrid
// writes its cells. LearnQueueID must stay first, because BtnOkClick reads the chosen number from
// column 0.
const char *const kColumns[] = {"LearnQueueID", "TestTime", "NgQty", "CheckFlag"};
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

} // namespace

TFrmSelectLearnQueue::TFrmSelectLearnQueue(QWidget *parent)
    : TBaseForm(parent), CdsLearnQueue(std::make_unique<TClientDataSet>())
{
    setObjectName(QStringLiteral("FrmSelectLearnQueue"));
    auto *root = new QVBoxLayout(this);
    GrdLearnQueue = new QTableWidget(this);
    GrdLearnQueue->setObjectName(QStringLiteral("GrdLearnQueue"));
    GrdLearnQueue->setColumnCount(4);
    GrdLearnQueue->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdLearnQueue->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdLearnQueue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdLearnQueue->verticalHeader()->hide();
    GrdLearnQueue->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(GrdLearnQueue);
    auto *buttons = new QHBoxLayout();
    BtnOk = new QPushButton(this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    connect(GrdLearnQueue, &QTableWidget::cellDoubleClicked, this, [this] { BtnOkClick(); });
    WidgetHelpers::ApplyCaptions(this, Texts(), gLanguage.load());
    QStringList headers;
    for (const char *column : kColumns)
        headers << WidgetHelpers::CaptionOf(Texts(), QString::fromLatin1(column), gLanguage.load());
    GrdLearnQueue->setHorizontalHeaderLabels(headers);
    resize(460, 320);
}

TFrmSelectLearnQueue::~TFrmSelectLearnQueue()
{
    CdsLearnQueue->Close();
}

void TFrmSelectLearnQueue::FormShow()
{
    TBaseForm::FormShow();
    if (gThreadManage)
        gThreadManage->FillLearnQueueTable(*CdsLearnQueue);
    // A dialog shown again must not report the board of its previous showing.
    m_chosen = -1;
    FillGrid();
}

void TFrmSelectLearnQueue::FillGrid()
{
    TClientDataSet &t = *CdsLearnQueue;
    GrdLearnQueue->setRowCount(0);
    // With an inactive table the grid stays empty, and BtnOkClick then has no row to take.
    if (!t.Active())
        return;
    GrdLearnQueue->setRowCount(t.RecordCount());
    int row = 0;
    for (t.First(); !t.Eof(); t.Next(), ++row) {
        const bool checked = t.FieldByName(QStringLiteral("CheckFlag"))->AsBoolean();
        const QString texts[4] = {QString::number(t.FieldByName(QStringLiteral("LearnQueueID"))->AsInteger()),
                                  t.FieldByName(QStringLiteral("TestTime"))->AsString(),
                                  QString::number(t.FieldByName(QStringLiteral("NgQty"))->AsInteger()),
                                  checked ? QStringLiteral("√") : QString()};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (checked)
                item->setBackground(QBrush(kMoneyGreen));
            // The grid takes ownership of the item, so nothing here deletes it; setRowCount(0) at
            // the next filling frees it.
            GrdLearnQueue->setItem(row, c, item);
        }
    }
    // Preselects the first board, so OK works without a click in the grid.
    if (GrdLearnQueue->rowCount() > 0)
        GrdLearnQueue->selectRow(0);
}

void TFrmSelectLearnQueue::BtnOkClick()
{
    const int row = GrdLearnQueue->currentRow();
    // currentRow() is -1 when no cell is current. The dialog then stays open instead of being
    // accepted without a number.
    if (GrdLearnQueue->rowCount() == 0 || row < 0)
        return;
    // FillGrid wrote this cell with QString::number, so board 17 is the text "17" and comes back
    // as 17.
    m_chosen = GrdLearnQueue->item(row, 0)->text().toInt();
    accept();
}

void TFrmSelectLearnQueue::BtnCancelClick()
{
    m_chosen = -1;
    reject();
}
