/*
 * Displays a measurement made elsewhere and computes nothing itself. The constructor builds the
 * picture box, two read-only fields and the close button; ShowResult may then be called
 * repeatedly, each call replacing the picture and both numbers.
 */
#include "results/FrmSolderRegView.h"

#include "results/FrmPreviewView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TFrmSolderRegView::TFrmSolderRegView(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmSolderRegView"));
    setWindowTitle(QStringLiteral("锡膏二值图"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *root = new QVBoxLayout(this);
    // ImgBztEzh is handed over to be set to the label inside the box; ShowResult draws into that
    // label, so this has to come first.
    ScbBz = NewPictureBox(this, "ScbBz", "ImgBztEzh", ImgBztEzh);
    ScbBz->setMinimumSize(260, 220);
    root->addWidget(ScbBz, 1);

    auto *values = new QGridLayout;
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    Label22 = new QLabel(QStringLiteral("面积"), this);
    Label22->setObjectName(QStringLiteral("Label22"));
    EdSnAreaBz = edit("EdSnAreaBz");
    Label1 = new QLabel(QStringLiteral("形状因子"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EdSnCircleBz = edit("EdSnCircleBz");
    values->addWidget(Label22, 0, 0);
    values->addWidget(EdSnAreaBz, 0, 1);
    values->addWidget(Label1, 1, 0);
    values->addWidget(EdSnCircleBz, 1, 1);
    // The second value is hidden but still filled by ShowResult, so making these two widgets
    // visible is enough to see it.
    Label1->setVisible(false);
    EdSnCircleBz->setVisible(false);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    values->addWidget(BtnClose, 0, 2);
    root->addLayout(values);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmSolderRegView::BtnCloseClick);
}

// Both numbers get exactly four decimals, so 1.5 reads 1.5000 and 0 reads 0.0000.
void TFrmSolderRegView::ShowResult(const Bitmap24 &picture, double area, double otherArea)
{
    ShowPreviewPicture(ImgBztEzh, picture);
    EdSnAreaBz->setText(QString::number(area, 'f', 4));
    EdSnCircleBz->setText(QString::number(otherArea, 'f', 4));
}

void TFrmSolderRegView::BtnCloseClick()
{
    close();
}
