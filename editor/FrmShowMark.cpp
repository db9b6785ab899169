/*
 * Shows one mark search result as two pictures side by side above two read-only figures.
 * ShowMarkResultWindow creates the dialog, fills it through SetResult and then blocks in exec()
 * until the user closes it. The left panel has a fixed width that is set again on show and on each
 * resize, and the layout gives the rest to the right panel.
 */
#include "editor/FrmShowMark.h"

#include "foundation/BaseForm.h"
#include "foundation/core/MessageTable.h"
#include "vision/PictureCodecs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TShowMark::TShowMark(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowMark"));
    setWindowTitle(QStringLiteral("MARK识别结果"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 320);

    auto *pictures = new QHBoxLayout;
    PanLeft = new QWidget(this);
    PanLeft->setObjectName(QStringLiteral("PanLeft"));
    PanRight = new QWidget(this);
    PanRight->setObjectName(QStringLiteral("PanRight"));
    BzImage = new QLabel(PanLeft);
    BzImage->setObjectName(QStringLiteral("BzImage"));
    DcImage = new QLabel(PanRight);
    DcImage->setObjectName(QStringLiteral("DcImage"));
    for (auto [panel, image] : {std::pair{PanLeft, BzImage}, std::pair{PanRight, DcImage}}) {
        image->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(image);
    }
    pictures->addWidget(PanLeft);
    pictures->addWidget(PanRight, 1);

    auto *figures = new QHBoxLayout;
    WCFWEdit = new QLineEdit(this);
    WCFWEdit->setObjectName(QStringLiteral("WCFWEdit"));
    CyEdit = new QLineEdit(this);
    CyEdit->setObjectName(QStringLiteral("CyEdit"));
    for (QLineEdit *edit : {WCFWEdit, CyEdit})
        edit->setReadOnly(true);
    figures->addWidget(new QLabel(QStringLiteral("Mark误差范围:"), this));
    figures->addWidget(WCFWEdit);
    figures->addWidget(new QLabel(QStringLiteral("Mark匹配结果:"), this));
    figures->addWidget(CyEdit);

    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    figures->addStretch(1);
    figures->addWidget(BtnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pictures, 1);
    layout->addLayout(figures);
}

void TShowMark::SetResult(const MarkResultView &view)
{
    // Without a caption id the constructor's title stays. A language of 0 or below is looked up as
    // language 1.
    if (!view.captionId.isEmpty())
        setWindowTitle(TheMessageTable().Text(view.captionId, gLanguage.load() > 0 ? gLanguage.load() : 1));
    // An empty bitmap becomes a null pixmap, which clears the label, so no picture of an earlier
    // call remains.
    BzImage->setPixmap(view.templ.IsEmpty() ? QPixmap() : QPixmap::fromImage(ToQImage(view.templ)));
    DcImage->setPixmap(view.matched.IsEmpty() ? QPixmap() : QPixmap::fromImage(ToQImage(view.matched)));
    WCFWEdit->setText(view.allowedText);
    CyEdit->setText(view.differenceText);
    // Works on a copy of the edit's palette and changes its text colour only. The other branch
    // takes the application's colour, so red from an earlier call is undone.
    QPalette palette = CyEdit->palette();
    palette.setColor(QPalette::Text, view.differenceRed ? Qt::red : QApplication::palette().color(QPalette::Text));
    CyEdit->setPalette(palette);
}

void TShowMark::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    PanLeft->setFixedWidth(width() / 2);
}

void TShowMark::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TShowMark::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A fixed width does not follow the layout, so it is derived anew here: a window 520 wide
    // gives the left panel 260.
    PanLeft->setFixedWidth(width() / 2);
}

void ShowMarkResultWindow(const MarkResultView &view)
{
    auto *form = new TShowMark(QApplication::activeWindow());
    form->SetResult(view);
    // exec() deletes a dialog that has WA_DeleteOnClose before it returns, so form must not be
    // used after this line.
    form->exec();
}
