#pragma once
// Control makers of the standards windows: a grid that follows its dataset's current row and moves
// it where the user goes, named controls (alone or added to a layout), the crest sheet's rows.

#include "foundation/NamedWidget.h"

#include <QString>

class DataSetModel;
class QCheckBox;
class QGridLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTableView;
class QWidget;

namespace WidgetControls {

// The grid's current row and the model's dataset row follow each other.
void FollowDataSetRow(QTableView *grid, DataSetModel *model);
QPushButton *NewButton(QWidget *parent, QLayout *layout, const char *name, const char *caption);
QLineEdit *NewBox(QWidget *parent, QLayout *layout, const char *name, bool readOnly);

// A control of parent under the object name.
using ::Named;
// A named horizontal scroll bar, and a named spin box, over low..high.
QScrollBar *NewBar(QWidget *parent, const char *name, int low, int high);
QSpinBox *NewSpin(QWidget *parent, const char *name, int low, int high);

// The crest sheet's eight labelled threshold edits (Edt_bfhfz … Edt_bfhHoleAdjust, each captioned
// by its name without "Edt_") and its three option boxes (CBbfhAutoPickup, CbbfhFootFn,
// CkbFootFree, without captions), one to a row of grid from row 0; returns the next free row.
int AddCrestRows(QWidget *sheet, QGridLayout *grid, QLineEdit **const (&edits)[8],
                 QCheckBox **const (&options)[3]);
// The same for a window holding those controls under those names.
template <class Form> int AddCrestRows(Form &form, QWidget *sheet, QGridLayout *grid)
{
    return AddCrestRows(sheet, grid,
                        {&form.Edt_bfhfz, &form.Edt_bfhGrayfz, &form.Edt_bfhGraydiff,
                         &form.Edt_bfhSolderRange, &form.Edt_bfhPin, &form.Edt_BfhSolderHole,
                         &form.Edt_bfhBrightfz, &form.Edt_bfhHoleAdjust},
                        {&form.CBbfhAutoPickup, &form.CbbfhFootFn, &form.CkbFootFree});
}

} // namespace WidgetControls
