/*
 * Builds the filter boxes and the table-to-grid link shared by the program list windows. The
 * filter boxes take their customer entries from the customer table, read once when the boxes are
 * made, so later changes to that table do not show in an open window.
 */
#include "editor/FrmFileGrid.h"

#include "foundation/StartupData.h"
#include "foundation/store/dsProgType.h"
#include "platform/dataset/DataSetModel.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <utility>
#include <vector>

// Links the current row in both directions. Each side compares row numbers before it acts, which
// stops one change from bouncing back and forth between grid and model.
void FollowTableRow(QTableView *grid, DataSetModel *model)
{
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection model is connected after setModel because setModel gives the view a new one; a
    // later setModel on the same grid therefore loses this connection.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex &current) {
                         if (current.isValid() && model->CurrentRow() != current.row())
                             model->SetCurrentRow(current.row());
                     });
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, [grid](int row) {
        // A negative row means the table has no current row, and the grid's selection is then left
        // as it is.
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->selectRow(row);
    });
}

QStringList CustomerNames(TdsProgType *types)
{
    QStringList names;
    if (!types || !types->Active())
        return names;
    // Rows are collected first and sorted afterwards; the inner block ends the AllRows guard as
    // soon as the reading is done.
    std::vector<std::pair<int, QString>> rows;
    {
        AllRows all(*types);
        for (types->First(); !types->Eof(); types->Next()) {
            QString id, name, parent;
            int sort = 0;
            types->GetIdSort(id, sort);
            types->GetNameParent(name, parent);
            rows.emplace_back(sort, name);
        }
    }
    // Equal sort numbers keep their table order: A with 2, B with 1 and C with 2 come out as B, A,
    // C.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &row : rows)
        names << row.second;
    return names;
}

void MakeListFilterBoxes(QWidget *parent, int daysBack, QDateEdit *&from, QDateEdit *&to, QComboBox *&customer)
{
    // With daysBack 30 on 15 June the range runs from 16 May to 16 June.
    const QDate today = QDate::currentDate();
    from = new QDateEdit(today.addDays(-daysBack), parent);
    from->setObjectName(QStringLiteral("DtpFrom"));
    to = new QDateEdit(today.addDays(1), parent);
    to->setObjectName(QStringLiteral("DtpTo"));
    for (QDateEdit *d : {from, to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    customer = new QComboBox(parent);
    customer->setObjectName(QStringLiteral("CboType"));
    customer->addItem(QString());
    customer->addItems(CustomerNames(gdsProgType));
    customer->setCurrentIndex(0);
}
