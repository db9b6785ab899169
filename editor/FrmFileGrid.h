#pragma once
// Shared pieces of the program file windows: a read-only grid that follows its table's current row
// and moves it when the user picks a row, and the customer names of the customer table in sort
// order.

#include <QStringList>

class DataSetModel;
class QComboBox;
class QDateEdit;
class QWidget;
class QTableView;
class TdsProgType;

// Binds the grid to the model and keeps the grid's current row and the table's in step.
void FollowTableRow(QTableView *grid, DataSetModel *model);
// Every ProgTypeName of the table in SortId order; the table's filter and row are kept.
QStringList CustomerNames(TdsProgType *types);
// The filter boxes of the program list windows: the date range from daysBack days ago to tomorrow
// and the customer box with an empty first entry, selected.
void MakeListFilterBoxes(QWidget *parent, int daysBack, QDateEdit *&from, QDateEdit *&to, QComboBox *&customer);
