/*
 * Tries out the parameters of the short check on one pair of pictures and shows the standard, the
 * test picture and the judged result side by side. Direction, Difference and Projection are the
 * shared state: a control's handler stores its new value there and calls RunShortCheck, which
 * writes them back to the controls, runs the check and redraws. The pictures, colour mode and
 * channel must be set before FormShow, because it runs the first check.
 */
#include "results/FrmShort.h"

#include "foundation/PublicFunc.h"
#include "machine/ThreadManage.h"
#include "results/FrmPreviewView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Builds the window and connects the buttons and the scroll boxes. The parameter controls stay
// unconnected until FormShow has filled them.
TFrmShort::TFrmShort(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmShort"));
    setWindowTitle(QStringLiteral("短路检测"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *root = new QVBoxLayout(this);
    Label7 = NewLabel(this, "Label7");
    Label1 = NewLabel(this, "Label1");
    Label3 = NewLabel(this, "Label3");
    auto *heads = new QHBoxLayout;
    heads->addWidget(Label7);
    heads->addWidget(Label1);
    heads->addWidget(Label3);
    heads->addStretch();
    root->addLayout(heads);

    auto *pictures = new QGridLayout;
    BzScrollBox = NewPictureBox(this, "BzScrollBox", "myytimage", myytimage);
    DcBox = NewPictureBox(this, "DcBox", "mydctimage", mydctimage);
    JGScrollBox = NewPictureBox(this, "JGScrollBox", "dctaimage", dctaimage);
    // Equal box sizes give equal scroll ranges for pictures of the same size, so one position
    // shows the same spot in the three boxes.
    for (QScrollArea *box : {BzScrollBox, DcBox, JGScrollBox})
        box->setFixedSize(240, 200);
    Label11 = NewLabel(this, "Label11", QStringLiteral(" 待测图"));
    Label8 = NewLabel(this, "Label8", QStringLiteral("判别结果图"));
    BztCheckBox = new QCheckBox(QStringLiteral("标准图"), this);
    BztCheckBox->setObjectName(QStringLiteral("BztCheckBox"));
    BztCheckBox->setChecked(true);
    ZttCheckBox = new QCheckBox(QStringLiteral("直通线图"), this);
    ZttCheckBox->setObjectName(QStringLiteral("ZttCheckBox"));
    ZttCheckBox->setChecked(true);
    auto *standardHead = new QHBoxLayout;
    standardHead->addWidget(BztCheckBox);
    standardHead->addWidget(ZttCheckBox);
    pictures->addLayout(standardHead, 0, 0);
    pictures->addWidget(Label11, 0, 1);
    pictures->addWidget(Label8, 0, 2);
    pictures->addWidget(BzScrollBox, 1, 0);
    pictures->addWidget(DcBox, 1, 1);
    pictures->addWidget(JGScrollBox, 1, 2);
    root->addLayout(pictures);

    auto *verdict = new QHBoxLayout;
    Label12 = NewLabel(this, "Label12", QStringLiteral("检测："));
    ResultLabel = NewLabel(this, "ResultLabel");
    QFont big = ResultLabel->font();
    big.setPointSize(16);
    big.setBold(true);
    ResultLabel->setFont(big);
    verdict->addWidget(Label12);
    verdict->addWidget(ResultLabel, 1);
    root->addLayout(verdict);

    GroupBox1 = new QGroupBox(QStringLiteral("设置参数"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *parameters = new QGridLayout(GroupBox1);
    auto bar = [this](const char *name) {
        auto *s = new QScrollBar(Qt::Horizontal, GroupBox1);
        s->setObjectName(QString::fromLatin1(name));
        // Limits both thresholds to 0 to 255. A click beside the slider moves it by the page step
        // of 5, an arrow by 1.
        s->setRange(0, 255);
        s->setPageStep(5);
        s->setMinimumWidth(260);
        return s;
    };
    auto box = [this](const char *name) {
        auto *e = new QLineEdit(GroupBox1);
        e->setObjectName(QString::fromLatin1(name));
        // The box only mirrors its scroll bar; a threshold is changed through the bar.
        e->setReadOnly(true);
        e->setMaximumWidth(60);
        return e;
    };
    LblFz = NewLabel(GroupBox1, "LblFz", QStringLiteral("差异阈值"));
    SbFg = bar("SbFg");
    EdCyFz = box("EdCyFz");
    Label2 = NewLabel(GroupBox1, "Label2", QStringLiteral("投影阈值"));
    SbTy = bar("SbTy");
    EdTy = box("EdTy");
    parameters->addWidget(LblFz, 0, 0);
    parameters->addWidget(SbFg, 0, 1);
    parameters->addWidget(EdCyFz, 0, 2);
    parameters->addWidget(Label2, 1, 0);
    parameters->addWidget(SbTy, 1, 1);
    parameters->addWidget(EdTy, 1, 2);
    DirGroup = new QGroupBox(GroupBox1);
    DirGroup->setObjectName(QStringLiteral("DirGroup"));
    auto *directions = new QHBoxLayout(DirGroup);
    DirHorizontal = new QRadioButton(QStringLiteral("水平方向"), DirGroup);
    DirVertical = new QRadioButton(QStringLiteral("垂直方向"), DirGroup);
    directions->addWidget(DirHorizontal);
    directions->addWidget(DirVertical);
    m_directions = new QButtonGroup(this);
    // The button ids are Direction minus 1: horizontal has id 0 for Direction 1, vertical has id 1
    // for Direction 2. RunShortCheck and DirGroupClick both count on this.
    m_directions->addButton(DirHorizontal, 0);
    m_directions->addButton(DirVertical, 1);
    parameters->addWidget(DirGroup, 2, 0, 1, 3);
    root->addWidget(GroupBox1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnConfirm = new QPushButton(QStringLiteral("确定修改"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnConfirm->setToolTip(QStringLiteral("Get"));
    BtnCancel = new QPushButton(QStringLiteral("取消修改"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (QPushButton *b : {BtnConfirm, BtnCancel, BtnClose}) {
        // Push buttons in a dialog are auto-default, so Enter would otherwise press one of them
        // and close the window.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmShort::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmShort::BtnCancelClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmShort::BtnCloseClick);

    // Whichever box scrolls, the other two take its positions.
    FollowEachOther(BzScrollBox, DcBox);
    // Both pairs contain DcBox, which thus passes a move of one outer box on to the other.
    FollowEachOther(DcBox, JGScrollBox);
    // The window keeps to the size its layout asks for: the user cannot resize it, and it adapts
    // when the result text gets longer.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Without the right to edit, the parameters and the confirm button are disabled, but the check
// still runs and its result can be viewed.
void TFrmShort::FormShow()
{
    TBaseForm::FormShow();
    const bool editing = gUI.editAllowed.load();
    GroupBox1->setEnabled(editing);
    BtnConfirm->setEnabled(editing);
    BtnCancel->setFocus();
    RunShortCheck();
    // Comes after the check because the pictures, and with them the scroll ranges, are only set
    // there.
    SyncShortScroll(0, 0);
    // Only now: filling the controls above must not rerun the check.
    if (!m_attached) {
        // The window can be shown repeatedly; connecting again each time would run the check
        // several times for one change.
        m_attached = true;
        // idClicked, like clicked below, reports only the user's clicks, so the setChecked call in
        // RunShortCheck does not come back here.
        connect(m_directions, &QButtonGroup::idClicked, this, &TFrmShort::DirGroupClick);
        connect(SbFg, &QScrollBar::valueChanged, this, &TFrmShort::SbFgChange);
        connect(SbTy, &QScrollBar::valueChanged, this, &TFrmShort::SbTyChange);
        // The check boxes have no value of their own to store. SbTyChange rereads the unchanged
        // projection threshold and reruns the check, which picks up their new state.
        connect(BztCheckBox, &QCheckBox::clicked, this, &TFrmShort::SbTyChange);
        connect(ZttCheckBox, &QCheckBox::clicked, this, &TFrmShort::SbTyChange);
    }
}

// Refreshes the controls from the members, runs the check and shows the verdict and pictures. It
// can be called from the scroll bars' own handlers without looping: after a move from 30 to 40 the
// member is already 40, and setting a bar to the value it has emits no signal.
void TFrmShort::RunShortCheck()
{
    // A Direction without a button, such as 3, finds none under id 2 and leaves the selection as
    // it is.
    if (QAbstractButton *item = m_directions->button(Direction - 1))
        item->setChecked(true);
    EdCyFz->setText(QString::number(Difference));
    SbFg->setValue(Difference);
    EdTy->setText(QString::number(Projection));
    SbTy->setValue(Projection);
    // The leading :: is needed, since the plain name would mean this method and not the free
    // function.
    m_preview = ::RunShortCheck(BZT24image, dct24image, Projection, Difference, Direction, ColourMode,
                                ChannelCode, BztCheckBox->isChecked(), ZttCheckBox->isChecked());
    // A count of 3 shows message S1666 followed by ": 3" in red; a count of 0 shows S1665 in
    // green.
    if (m_preview.count != 0) {
        ResultLabel->setStyleSheet(QStringLiteral("color: red;"));
        ResultLabel->setText(Msg("S1666") + QStringLiteral(": ") + QString::number(m_preview.count));
    } else {
        ResultLabel->setStyleSheet(QStringLiteral("color: green;"));
        ResultLabel->setText(Msg("S1665"));
    }
    ShowPreviewPicture(myytimage, m_preview.standardView);
    ShowPreviewPicture(mydctimage, dct24image);
    ShowPreviewPicture(dctaimage, m_preview.judged);
}

// Scroll bars limit a value to their own range, so a position beyond a picture's edge ends at that
// edge.
void TFrmShort::SyncShortScroll(int x, int y)
{
    for (QScrollArea *box : {BzScrollBox, DcBox, JGScrollBox}) {
        box->horizontalScrollBar()->setValue(x);
        box->verticalScrollBar()->setValue(y);
    }
}

void TFrmShort::DirGroupClick(int index)
{
    Direction = index + 1;
    RunShortCheck();
}

void TFrmShort::SbFgChange()
{
    Difference = SbFg->value();
    RunShortCheck();
}

void TFrmShort::SbTyChange()
{
    Projection = SbTy->value();
    EdTy->setText(QString::number(Projection));
    RunShortCheck();
}

void TFrmShort::wheelEvent(QWheelEvent *event)
{
    // Towards the user scrolls forward; the other boxes follow the test picture's box.
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    // Both bars of the test picture move, so the view travels diagonally. A wheel delta of -120
    // makes step 1 and moves each bar forward by its single step, stopping at the end of its
    // range.
    for (QScrollBar *bar : {DcBox->horizontalScrollBar(), DcBox->verticalScrollBar()})
        bar->setValue(bar->value() + step * bar->singleStep());
    event->accept();
}

// The tried values are already in Direction, Difference and Projection, whichever button closes
// the window. The caller has to go by the dialog's result, accepted here and rejected for the
// other two buttons, to decide whether to take them.
void TFrmShort::BtnConfirmClick()
{
    accept();
}

void TFrmShort::BtnCancelClick()
{
    reject();
}

void TFrmShort::BtnCloseClick()
{
    reject();
}
