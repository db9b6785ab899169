/*
 * Lets the user tune three threshold increments against the picture of one window and see the
 * verdict at once. FormShow copies the fields TyFz, ShortFx and ShortFz into the scroll bars; from
 * then on ScrollBarChange writes each movement back to its field and reruns the check. The check
 * reads the fields, not the bars, so both must stay in step. The pictures and the context must be
 * set before the form is shown, because showing it runs the first check.
 */
#include "results/FrmCuImpurityView.h"

#include "foundation/core/MessageTable.h"
#include "results/CuImpurityCheck.h"
#include "results/FrmPreviewView.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <map>
#include <string>

namespace {

// Simplified Chinese, English, traditional Chinese and Japanese texts by control name.
const std::map<std::string, std::array<const char *, 4>> &Texts()
{
    static const std::map<std::string, std::array<const char *, 4>> texts = {
        {"FrmCuImpurityView",
         {"铜箔异物查看", "Check Copper Foil Impurities", "銅箔異物查看", "銅箔異物チェック"}},
        {"LblCuFgyzAdd", {"分割阈值增量", "Adjust the threshold", "分割閾值增量", "分割しきい値増分"}},
        {"LblCuCfyzAdd", {"成份阈值增量", "Adjust Element Threshold", "成份閾值增量", "成分しきい値増分"}},
        {"LblCuAreaYzAdd", {"面积阈值增量", "Area Threshold ", "面積閾值增量", "面積しきい値増分"}},
        {"PanRGB", {" 原图", "Orignal Image", " 原圖", " 元画像"}},
        {"Pan4Color", {" 四色图", "Four Color Image", " 四色圖", " 四色画像"}},
        {"BtnConfirm", {"确定", "Yes", "確定", "はい"}},
        {"BtnCancel", {"取消", "Cancle", "取消", "キャンセル"}},
    };
    return texts;
}

// An unknown control name gives an empty text. A language outside 1 to 4 reads the first column,
// so 3 reads index 2 and 7 reads index 0.
QString TextOf(const std::string &name, int language)
{
    const auto it = Texts().find(name);
    if (it == Texts().end())
        return {};
    const int index = language >= 1 && language <= 4 ? language - 1 : 0;
    return QString::fromUtf8(it->second[static_cast<size_t>(index)]);
}

} // namespace

TFrmCuImpurityView::TFrmCuImpurityView(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmCuImpurityView"));
    ScbCuFgyzAdd = AddIncrement("ScbCuFgyzAdd", EdCuFgyzAdd, LblCuFgyzAdd, -50, 50, 0);
    ScbCuCfyzAdd = AddIncrement("ScbCuCfyzAdd", EdCuCfyzAdd, LblCuCfyzAdd, -10, 50, 1);
    ScbCuAreaYzAdd = AddIncrement("ScbCuAreaYzAdd", EdCuAreaYzAdd, LblCuAreaYzAdd, -10, 50, 2);
    LblResult = NewResultLabel(this);
    LblResult->setGeometry(470, 10, 80, 40);
    LblCy = new QLabel(this);
    LblCy->setObjectName(QStringLiteral("LblCy"));
    LblCy->setGeometry(470, 56, 80, 24);
    SbRGB = AddPictureBox("PanRGB", ImgRGB, 0);
    Sb4Color = AddPictureBox("Pan4Color", Img4Color, 1);
    ImgRGB->setObjectName(QStringLiteral("ImgRGB"));
    Img4Color->setObjectName(QStringLiteral("Img4Color"));
    // Both boxes show the same part of the window.
    FollowEachOther(SbRGB, Sb4Color);
    BtnConfirm = new QPushButton(this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnConfirm->setGeometry(370, 420, 85, 28);
    BtnConfirm->setDefault(true);
    BtnCancel = new QPushButton(this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(465, 420, 85, 28);
    // The fields follow the bars while the form is open and neither button sets them back, so only
    // the dialog result tells the opener whether the values were accepted.
    connect(BtnConfirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(560, 460);
    ApplyTexts(gLanguage.load());
}

// Builds one row of label, bar and read-only value, and hands the label and the edit back through
// the reference parameters. The object names come from the bar's name without "Scb":
// "ScbCuFgyzAdd" gives "LblCuFgyzAdd", which ApplyTexts uses as its key. Rows are 32 pixels apart,
// so row 2 lies at y = 74.
QScrollBar *TFrmCuImpurityView::AddIncrement(const char *name, QLineEdit *&edit, QLabel *&label, int minimum,
                                             int maximum, int row)
{
    const QString stem = QString::fromLatin1(name).mid(3); // "CuFgyzAdd"
    const int y = 10 + row * 32;
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("Lbl") + stem);
    label->setGeometry(10, y, 150, 24);
    auto *bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(minimum, maximum);
    bar->setGeometry(165, y + 2, 220, 20);
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Ed") + stem);
    edit->setReadOnly(true);
    edit->setGeometry(395, y, 60, 24);
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { ScrollBarChange(bar); });
    return bar;
}

QScrollArea *TFrmCuImpurityView::AddPictureBox(const char *name, QLabel *&image, int column)
{
    auto *panel = new QGroupBox(this);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(10 + column * 275, 110, 265, 300);
    auto *box = new QScrollArea(panel);
    box->setObjectName(QStringLiteral("Sb") + QString::fromLatin1(name).mid(3));
    box->setWidgetResizable(false);
    // The label needs no parent here: setWidget hands it to the scroll area, which deletes it.
    image = new QLabel;
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setWidget(image);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(box);
    return box;
}

// Labels and group boxes are looked up by object name, so a renamed control needs the same name in
// Texts() or its text becomes empty.
void TFrmCuImpurityView::ApplyTexts(int language)
{
    setWindowTitle(TextOf("FrmCuImpurityView", language));
    for (QLabel *label : {LblCuFgyzAdd, LblCuCfyzAdd, LblCuAreaYzAdd})
        label->setText(TextOf(label->objectName().toStdString(), language));
    for (const char *panel : {"PanRGB", "Pan4Color"})
        if (auto *box = findChild<QGroupBox *>(QString::fromLatin1(panel)))
            box->setTitle(TextOf(panel, language));
    BtnConfirm->setText(TextOf("BtnConfirm", language));
    BtnCancel->setText(TextOf("BtnCancel", language));
}

void TFrmCuImpurityView::FormShow()
{
    TBaseForm::FormShow();
    ApplyTexts(gLanguage.load());
    // While this flag is set, ScrollBarChange updates edits and fields but runs no check.
    // Otherwise the check would run for each bar, partly with increments not yet loaded.
    m_showing = true;
    ScbCuFgyzAdd->setValue(TyFz);
    ScbCuCfyzAdd->setValue(ShortFx);
    ScbCuAreaYzAdd->setValue(ShortFz);
    // setValue sends no signal when the bar already stands at the value, for example 0 at the
    // first showing, so the edits are filled explicitly. This also writes a limited value back: a
    // TyFz of 80 becomes 50, the end of its bar.
    for (QScrollBar *bar : {ScbCuFgyzAdd, ScbCuCfyzAdd, ScbCuAreaYzAdd})
        ScrollBarChange(bar);
    m_showing = false;
    RunCuImpurityCheck();
}

void TFrmCuImpurityView::ScrollBarChange(QScrollBar *bar)
{
    const int value = bar->value();
    if (bar == ScbCuFgyzAdd) {
        EdCuFgyzAdd->setText(QString::number(value));
        TyFz = value;
    } else if (bar == ScbCuCfyzAdd) {
        EdCuCfyzAdd->setText(QString::number(value));
        ShortFx = value;
    } else {
        EdCuAreaYzAdd->setText(QString::number(value));
        ShortFz = value;
    }
    if (!m_showing)
        RunCuImpurityCheck();
}

void TFrmCuImpurityView::RunCuImpurityCheck()
{
    // The leading :: picks the free function; without it the name would find this method.
    const CuImpurityVerdict verdict =
        ::RunCuImpurityCheck(Context, WindowPicture, ReferencePicture, TyFz, ShortFx, ShortFz);
    ShowPreviewVerdict(LblResult, LblCy, verdict.ok, QString::number(verdict.count));
    ShowPreviewPicture(ImgRGB, WindowPicture);
    ShowPreviewPicture(Img4Color, verdict.work);
}
