#pragma once
// Shared pieces of the program file windows: a read-only grid that follows its table's current row
// and moves it when the user picks a row, and the customer names of the customer table in sort
// order.

#include <QStringList>

class DataSetModel;
class QTableView;
class TdsProgType;

// Binds the grid to the model and keeps the grid's current row and the table's in step.
void FollowTableRow(QTableView *grid, DataSetModel *model);
// Every ProgTypeName of the table in SortId order; the table's filter and row are kept.
QStringList CustomerNames(TdsProgType *types);
