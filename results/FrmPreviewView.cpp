/*
 * Builds a preview dialog and keeps its controls, the values behind them and the shown result in
 * step. Descendants add rows through AddBar and AddCheckBox; a change made by the user writes the
 * value through a field pointer and then calls the descendant's Refresh, which reports back
 * through ShowVerdict and ShowPictures. m_filling is the shared switch that lets code set controls
 * without starting a check. The picture, scrolling and verdict parts are free functions, so they
 * can be used without the class.
 */
#include "results/FrmPreviewView.h"

#include "vision/PictureCodecs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The label's size sets the scroll range, because the boxes from NewPictureBox do not resize their
// content. A 640 x 480 picture needs a 640 x 480 label, and an empty one shrinks the label to 1 x
// 1 so that no old scroll range stays.
void ShowPreviewPicture(QLabel *image, const Bitmap24 &picture)
{
    if (picture.IsEmpty()) {
        image->clear();
        image->resize(1, 1);
        return;
    }
    image->setPixmap(QPixmap::fromImage(ToQImage(picture)));
    image->resize(picture.Width(), picture.Height());
}

// Returns the box and hands the new label back through label. setWidget makes the box the owner of
// the label, so the label is deleted along with it.
QScrollArea *NewPictureBox(QWidget *parent, const char *name, const char *image, QLabel *&label)
{
    auto *box = new QScrollArea(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setWidgetResizable(false);
    label = new QLabel;
    label->setObjectName(QString::fromLatin1(image));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setWidget(label);
    return box;
}

QLabel *NewResultLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LblResult"));
    QFont big = label->font();
    big.setPointSize(20);
    big.setBold(true);
    label->setFont(big);
    return label;
}

// Connects both directions. The echo ends by itself, because QScrollBar emits valueChanged only
// when its value really changes.
void FollowEachOther(QScrollArea *first, QScrollArea *second)
{
    for (auto [from, to] : {std::pair{first, second}, std::pair{second, first}}) {
        QObject::connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, to->horizontalScrollBar(),
                         &QScrollBar::setValue);
        QObject::connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(),
                         &QScrollBar::setValue);
    }
}

void ShowPreviewVerdict(QLabel *result, QLabel *value, bool ok, const QString &valueText)
{
    const QString colour = ok ? QStringLiteral("green") : QStringLiteral("red");
    for (QLabel *label : {result, value})
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    result->setText(ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    value->setText(valueText);
}

TFrmPreviewView::TFrmPreviewView(const QString &caption, const QString &pictureTitle, QWidget *parent)
    : TBaseForm(parent)
{
    setWindowTitle(caption);
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_controls = new QGridLayout;
    top->addLayout(m_controls, 1);
    auto *verdict = new QVBoxLayout;
    LblResult = NewResultLabel(this);
    LblCy = new QLabel(this);
    LblCy->setObjectName(QStringLiteral("LblCy"));
    LblWcfw = new QLabel(this);
    LblWcfw->setObjectName(QStringLiteral("LblWcfw"));
    for (QLabel *label : {LblResult, LblCy, LblWcfw})
        label->setMinimumWidth(90);
    verdict->addWidget(LblResult);
    verdict->addWidget(LblCy);
    verdict->addWidget(LblWcfw);
    verdict->addStretch();
    top->addLayout(verdict);
    root->addLayout(top);

    auto pictureBox = [this](const char *panel, const QString &title, const char *box, const char *image,
                             QLabel *&label) {
        auto *group = new QGroupBox(title, this);
        group->setObjectName(QString::fromLatin1(panel));
        QScrollArea *area = NewPictureBox(group, box, image, label);
        area->setMinimumSize(250, 250);
        auto *layout = new QVBoxLayout(group);
        layout->addWidget(area);
        return area;
    };
    auto *pictures = new QHBoxLayout;
    ScbRGB = pictureBox("PanRgb", QStringLiteral(" 原图"), "ScbRGB", "ImgRGB", ImgRGB);
    Scb4Color = pictureBox("Pan4Color", pictureTitle, "Scb4Color", "Img4Color", Img4Color);
    // Each box was created with its group box as parent, so parentWidget() yields the titled panel
    // that has to be laid out.
    pictures->addWidget(ScbRGB->parentWidget());
    pictures->addWidget(Scb4Color->parentWidget());
    root->addLayout(pictures, 1);
    // Both boxes show the same part of the window.
    FollowEachOther(ScbRGB, Scb4Color);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnConfirm = new QPushButton(QStringLiteral("确定"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnConfirm->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);
    connect(BtnConfirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The start value goes into the bar before the signal is connected, so neither onChange nor
// Refresh runs here and the field is written directly. field may be null; otherwise it must live
// as long as the bar, since the handler keeps the pointer.
QScrollBar *TFrmPreviewView::AddBar(const char *name, const char *edit, const QString &label, int low,
                                    int high, int value, int *field, std::function<void(int)> onChange)
{
    auto *caption = new QLabel(label, this);
    auto *bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(low, high);
    bar->setValue(value);
    bar->setMinimumWidth(200);
    auto *text = new QLineEdit(QString::number(value), this);
    text->setObjectName(QString::fromLatin1(edit));
    text->setReadOnly(true);
    text->setMaximumWidth(70);
    m_controls->addWidget(caption, m_rows, 0);
    m_controls->addWidget(bar, m_rows, 1);
    m_controls->addWidget(text, m_rows, 2);
    ++m_rows;
    if (field)
        *field = value;
    // The order matters: the field is set before onChange, and onChange runs before Refresh, so a
    // value derived from the position is ready when the check reads it.
    connect(bar, &QScrollBar::valueChanged, this, [this, text, field, onChange](int position) {
        text->setText(QString::number(position));
        if (field)
            *field = position;
        if (onChange && !m_filling)
            onChange(position);
        if (!m_filling)
            Refresh();
    });
    return bar;
}

// Unlike AddBar, this needs a non-null field and does not write it here: the box starts unticked
// and the field keeps its value until the first toggle.
QCheckBox *TFrmPreviewView::AddCheckBox(const char *name, const QString &caption, bool *field)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    m_controls->addWidget(box, m_rows++, 0, 1, 3);
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        *field = on;
        if (!m_filling)
            Refresh();
    });
    return box;
}

// The bar limits value to its range, and the limited position is what reaches the field: 60 on a
// bar of -50..50 stores 50. onChange is skipped too, so the caller must set anything derived from
// the position.
void TFrmPreviewView::FillBar(QScrollBar *bar, int value)
{
    // The former state is put back instead of false, so a caller that fills several bars under its
    // own m_filling keeps it set after each call.
    const bool filling = m_filling;
    m_filling = true;
    bar->setValue(value);
    // The box and field show the position even when the bar did not move.
    emit bar->valueChanged(bar->value());
    m_filling = filling;
}

void TFrmPreviewView::ShowVerdict(const PreviewVerdict &verdict, const QString &valueText,
                                  const QString &allowedText)
{
    ShowPreviewVerdict(LblResult, LblCy, verdict.ok, valueText);
    LblWcfw->setText(allowedText);
}

void TFrmPreviewView::ShowPictures(const Bitmap24 &original, const Bitmap24 &checked)
{
    ShowPreviewPicture(ImgRGB, original);
    ShowPreviewPicture(Img4Color, checked);
}
