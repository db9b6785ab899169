#include "standards/WidgetControls.h"

#include "platform/dataset/DataSetModel.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace WidgetControls {

void FollowDataSetRow(QTableView *grid, DataSetModel *model)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex &current) {
                         if (current.isValid() && current.row() != model->CurrentRow())
                             model->SetCurrentRow(current.row());
                     });
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, [grid](int row) {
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

} // namespace WidgetControls
