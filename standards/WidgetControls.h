#pragma once
// Control makers of the standards windows: a grid that follows its dataset's current row and moves
// it where the user goes, a named button and a named edit added to a layout.

class DataSetModel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace WidgetControls {

// The grid's current row and the model's dataset row follow each other.
void FollowDataSetRow(QTableView *grid, DataSetModel *model);
QPushButton *NewButton(QWidget *parent, QLayout *layout, const char *name, const char *caption);
QLineEdit *NewBox(QWidget *parent, QLayout *layout, const char *name, bool readOnly);

} // namespace WidgetControls
