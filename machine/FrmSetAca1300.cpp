/*
 * Drives the reader behind gAvt by hand and shows what it sends back. Showing the window registers
 * it as gAvt->display, through which the reader can reach ShowFrame, ShowCaption and AddText; done
 * and the destructor withdraw it. The start, stop, exposure and gain buttons act on gAvt directly
 * and do nothing while it is null, while the frame height goes through SetLineCameraRows. The code
 * type takes another path: it lives in the global gSideCodeType, which is read when the window is
 * shown and written at a radio click.
 */
#include "machine/FrmSetAca1300.h"

#include "foundation/core/Clock.h"
#include "foundation/core/NumberText.h"
#include "machine/BoardCodes.h"
#include "machine/ThreadManage.h"
#include "vision/PictureCodecs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The position gives the code type number: entry i is type i + 1, so "Code 128" at index 3 is type
// 4. Reordering the texts would change what a number in gSideCodeType selects.
const char *const kCodeTypeTexts[9] = {
    "2/5 Industrial", "2/5 Interleaved",     "Code 39", "Code 128", "EAN-13",
    "EAN-8",          "Data Matrix ECC 200", "QR Code", "PDF417"};

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLineEdit *NewEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TFrmSetAca1300::TFrmSetAca1300(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSetAca1300"));
    setWindowTitle(QStringLiteral("FrmSetAca1300"));
    // Closing deletes the window, so it must be created with new and its pointer not used after
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setMinimumSize(640, 480);
    m_image->setScaledContents(true);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));

    m_codeTypes = new QGroupBox(this);
    m_codeTypes->setObjectName(QStringLiteral("GbCodeType"));
    auto *types = new QVBoxLayout(m_codeTypes);
    for (int i = 0; i < 9; ++i) {
        m_radios[i] = new QRadioButton(QString::fromLatin1(kCodeTypeTexts[i]), m_codeTypes);
        m_radios[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        types->addWidget(m_radios[i]);
        // The setChecked in showEvent does not emit clicked, so opening the window leaves
        // gSideCodeType as it was.
        connect(m_radios[i], &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    }

    m_height = NewEdit(this, "Edit1");
    m_shutter = NewEdit(this, "Edit2");
    m_gain = NewEdit(this, "Edit3");
    auto *clear = NewButton(this, "Button1", "清除");
    auto *start = NewButton(this, "Button2", "开始");
    auto *stop = NewButton(this, "Button3", "停止");
    auto *closeButton = NewButton(this, "Button4", "关闭");
    auto *setHeight = NewButton(this, "Button5", "设置");
    auto *setShutter = NewButton(this, "Button6", "设置");
    auto *setGain = NewButton(this, "Button7", "设置");

    auto *settings = new QGridLayout;
    const struct
    {
        const char *label;
        QLineEdit *edit;
        QPushButton *button;
    } rows[] = {
        {"图象高度", m_height, setHeight}, {"爆光时间", m_shutter, setShutter}, {"增益", m_gain, setGain}};
    int row = 0;
    for (const auto &r : rows) {
        settings->addWidget(new QLabel(QString::fromUtf8(r.label), this), row, 0);
        settings->addWidget(r.edit, row, 1);
        settings->addWidget(r.button, row, 2);
        ++row;
    }
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {start, stop, clear, closeButton})
        buttons->addWidget(button);
    auto *side = new QVBoxLayout;
    side->addWidget(m_codeTypes);
    side->addLayout(settings);
    side->addLayout(buttons);
    side->addWidget(m_memo, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_image, 1);
    layout->addLayout(side);

    connect(clear, &QPushButton::clicked, m_memo, &QPlainTextEdit::clear);
    connect(start, &QPushButton::clicked, this, [] {
        if (!gAvt)
            return;
        // Tick and count are reset before the start, so that the reset cannot wipe out codes of
        // the new scan.
        gAvt->startTick = TheClock().TickMs();
        gAvt->decodedCount = 0;
        gAvt->StartAcquisition();
    });
    connect(stop, &QPushButton::clicked, this, [] {
        if (gAvt)
            gAvt->StopAcquisition();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(setHeight, &QPushButton::clicked, this, [this] { SetLineCameraRows(m_height->text()); });
    connect(setShutter, &QPushButton::clicked, this, [this] {
        int n = 0;
        // Text that TextToInt rejects leaves the exposure as it was; the gain below works the same
        // way.
        if (gAvt && TextToInt(m_shutter->text(), n))
            gAvt->SetShutter(n);
    });
    connect(setGain, &QPushButton::clicked, this, [this] {
        int n = 0;
        if (gAvt && TextToInt(m_gain->text(), n))
            gAvt->SetGain(n);
    });
}

TFrmSetAca1300::~TFrmSetAca1300()
{
    // Covers a window destroyed without passing through done. The comparison leaves the
    // registration of another display alone.
    if (gAvt && gAvt->display == this) {
        gAvt->displayFlag = false;
        gAvt->display = nullptr;
    }
}

void TFrmSetAca1300::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (gAvt) {
        gAvt->display = this;
        gAvt->displayFlag = true;
    }
    const int type = gSideCodeType.load();
    // A type outside 1 to 9, such as 0, checks no radio button instead of indexing outside the
    // array.
    if (type >= 1 && type <= 9)
        m_radios[type - 1]->setChecked(true);
}

// Shared by the nine radio buttons: it looks for the checked one instead of being told which was
// clicked. "QR Code" at index 7 gives 8; with none checked the type would be 4, "Code 128".
void TFrmSetAca1300::RadioButton1Click()
{
    int type = 4;
    for (int i = 0; i < 9; ++i) {
        if (m_radios[i]->isChecked())
            type = i + 1;
    }
    gSideCodeType = type;
}

// The close button, Esc and the title bar all end here, because QDialog turns a close into reject
// and that into done. The display is withdrawn before the acquisition stops, and the base call
// comes last because it hides the window and sets off its deletion.
void TFrmSetAca1300::done(int result)
{
    if (gAvt) {
        gAvt->displayFlag = false;
        gAvt->display = nullptr;
        gAvt->StopAcquisition();
    }
    // Back to the current side's own code settings.
    if (TheRunHooks().LoadSideView)
        TheRunHooks().LoadSideView(-1);
    QDialog::done(result);
}

void TFrmSetAca1300::ShowFrame(const Bitmap24 &frame)
{
    // An empty frame keeps the last picture on screen. QPixmap and the widgets belong to the GUI
    // thread, so the three display methods must be called there.
    if (!frame.IsEmpty())
        m_image->setPixmap(QPixmap::fromImage(ToQImage(frame)));
}

void TFrmSetAca1300::ShowCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TFrmSetAca1300::AddText(const QString &text)
{
    m_memo->appendPlainText(text);
}
