/*
 * Builds controls whose object names are the names the caller passes, and ties a table view to the
 * current row of its dataset. The makers hand back the control for further setup; NewButton and
 * NewBox also place it in a layout, while NewBar and NewSpin leave that to the caller.
 */
#include "standards/WidgetControls.h"

#include "platform/dataset/DataSetModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>

namespace WidgetControls {

// The grid must already have its model: setting one later gives the view a new selection model,
// which the first connection would not know. Each direction acts only when the rows differ, which
// stops the two signals from calling each other without end.
void FollowDataSetRow(QTableView *grid, DataSetModel *model)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex &current) {
                         if (current.isValid() && current.row() != model->CurrentRow())
                             model->SetCurrentRow(current.row());
                     });
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, [grid](int row) {
        // The user's column is kept; without a current cell the column is -1, which is raised to
        // 0. A negative row leaves the grid alone.
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(grid->model()->index(row, std::max(0, grid->currentIndex().column())));
    });
}

QPushButton *NewButton(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}

QLineEdit *NewBox(QWidget *parent, QLayout *layout, const char *name, bool readOnly)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    layout->addWidget(box);
    return box;
}

QScrollBar *NewBar(QWidget *parent, const char *name, int low, int high)
{
    auto *bar = Named<QScrollBar>(parent, name);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(low, high);
    return bar;
}

QSpinBox *NewSpin(QWidget *parent, const char *name, int low, int high)
{
    auto *spin = Named<QSpinBox>(parent, name);
    spin->setRange(low, high);
    return spin;
}

int AddCrestRows(QWidget *sheet, QGridLayout *grid, QLineEdit **const (&edits)[8],
                 QCheckBox **const (&options)[3])
{
    // The order must match that of edits, since both are walked with the same index.
    static const char *const kEditNames[8] = {"Edt_bfhfz",          "Edt_bfhGrayfz",    "Edt_bfhGraydiff",
                                              "Edt_bfhSolderRange", "Edt_bfhPin",       "Edt_BfhSolderHole",
                                              "Edt_bfhBrightfz",    "Edt_bfhHoleAdjust"};
    static const char *const kOptionNames[3] = {"CBbfhAutoPickup", "CbbfhFootFn", "CkbFootFree"};
    int row = 0;
    for (int i = 0; i < 8; ++i) {
        // Adding 4 skips "Edt_", so "Edt_bfhfz" is captioned "bfhfz".
        grid->addWidget(new QLabel(QString::fromLatin1(kEditNames[i] + 4), sheet), row, 0);
        grid->addWidget(*edits[i] = Named<QLineEdit>(sheet, kEditNames[i]), row++, 1);
    }
    // The options span both columns and follow the edits in rows 8 to 10, so the result is 11.
    for (int i = 0; i < 3; ++i)
        grid->addWidget(*options[i] = Named<QCheckBox>(sheet, kOptionNames[i]), row++, 0, 1, 2);
    return row;
}

} // namespace WidgetControls
