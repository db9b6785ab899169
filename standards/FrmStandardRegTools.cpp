// The registration editor's code reading, solder-sample confirmation, wave-solder viewer and
// bridge viewer of the current window.
#include "standards/FrmStandardReg.h"

#include "editor/FormPublicFunc.h"
#include "foundation/ViewDialogs.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "machine/BoardFiles.h"
#include "standards/RegEditorTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

#include <utility>
#include <vector>

namespace {

QString ToolMsg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

QPushButton *ToolButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel *ToolLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Fields of the current window's working image row, edited and posted at once.
bool WriteCurrentImageRow(StandardRegModel &model, const std::vector<std::pair<QString, QVariant>> &fields,
                          const Bitmap24 *ezPicture = nullptr)
{
    TdsStandardImg &img = model.WorkImg();
    AllRows all(img);
    // Without a row for the current window nothing is edited and the result is false.
    if (!img.Locate(QStringLiteral("StandardIdD"), model.CurrentWindowId()))
        return false;
    img.Edit();
    for (const auto &[name, value] : fields)
        img.SetFieldValue(name, value);
    // The picture joins the fields before Post, so both land in the row together.
    if (ezPicture)
        img.SetEzImgBlob(*ezPicture);
    return img.Post();
}

} // namespace

// Needs the tab pages and their grid layouts built beforehand: the new controls are appended at
// rowCount(), below what is there. BtnSnId2 exists already and only gets its caption and handler.
void TFrmStandardReg::CreateToolControls()
{
    auto *code = static_cast<QGridLayout *>(TsCode->layout());
    int row = code->rowCount();
    code->addWidget(BtnBarcode = ToolButton(TsCode, "BtnBarcode", "解码"), row, 0);
    code->addWidget(PanBar2 = ToolLabel(TsCode, QStringLiteral("PanBar2")), row++, 1, 1, 2);
    PanBar2->setText(ToolMsg("S1402"));
    for (int i = 0; i < 9; ++i) {
        CodeLabels[static_cast<size_t>(i)] = ToolLabel(TsCode, QStringLiteral("Lbl%1").arg(i));
        // Three labels to a row: label 5 lands one row down in the third column.
        code->addWidget(CodeLabels[static_cast<size_t>(i)], row + i / 3, i % 3);
    }
    auto *other = static_cast<QGridLayout *>(GBarCode->layout());
    row = other->rowCount();
    other->addWidget(BitBtn1 = ToolButton(GBarCode, "BitBtn1", "解码"), row, 0);
    other->addWidget(PanBar = ToolLabel(GBarCode, QStringLiteral("PanBar")), row, 1);
    PanBar->setText(ToolMsg("S1402"));
    auto *crest = static_cast<QGridLayout *>(TsCrest->layout());
    crest->addWidget(BtnWaveView = ToolButton(TsCrest, "BtnWaveView", "查看"), crest->rowCount(), 0);
    auto *short2 = static_cast<QGridLayout *>(TsShort2->layout());
    short2->addWidget(BtnShort2View = ToolButton(TsShort2, "BtnShort2View", "查看"), short2->rowCount(), 0);
    BtnSnId2->setText(QStringLiteral("确认样本"));

    // Both decode buttons share a handler; it tells the sheet from the open tab page, not from the
    // button pressed.
    connect(BtnBarcode, &QPushButton::clicked, this, [this] { BtnBarcodeClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtnBarcodeClick(); });
    connect(BtnSnId2, &QPushButton::clicked, this, [this] { BtnSnId2Click(); });
    connect(BtnWaveView, &QPushButton::clicked, this, [this] { BtnWaveViewClick(); });
    connect(BtnShort2View, &QPushButton::clicked, this, [this] { BtnShort2ViewClick(); });
}

// Reads the code from the window picture with the values now in the controls and spreads the
// outcome: labels, maximum element size, result text and code length. A refusal carries a message
// id and is shown; an unsuccessful read without one ends silently, leaving the controls as they
// were.
void TFrmStandardReg::BtnBarcodeClick()
{
    if (m_busy || !m_model.WorkD().HasRecords())
        return;
    const WindowParameters p = ReadControls();
    RegEditorTools::CodeReadInput input;
    QWidget *page = PCType->currentWidget();
    input.sheet = page == TsCode    ? RegEditorTools::CodeSheet::Code
                  : page == TSOther ? RegEditorTools::CodeSheet::Other
                                    : RegEditorTools::CodeSheet::Elsewhere;
    input.codeGroup = BarCodeGroup->currentIndex();
    input.codeType = p.OverflowLen;
    input.minElementSize = p.BGjz;
    input.maxElementSize = p.BGfc;
    input.na = p.NA;
    input.nb = p.NB;
    input.xa = p.XA;
    input.xb = p.XB;
    const RegEditorTools::CodeReadOutcome out = RegEditorTools::ReadWindowCode(input, p.picture);
    if (!out.refusal.isEmpty()) {
        TheDialogs().ShowDialog(ToolMsg(qPrintable(out.refusal)), kDialogWarning, true);
        return;
    }
    if (!out.read)
        return;
    for (size_t i = 0; i < CodeLabels.size(); ++i)
        if (out.labels[i])
            CodeLabels[i]->setText(*out.labels[i]);
    // The reader may settle on another maximum size than it was given. m_busy is set while the
    // slider follows, and the label repeats the slider's value, which Qt holds within the slider's
    // range.
    if (out.maxElementSize != input.maxElementSize) {
        m_busy = true;
        SbSize_max->setValue(RoundHalfEven(out.maxElementSize));
        LblMax->setText(QString::number(SbSize_max->value()));
        m_busy = false;
    }
    (input.sheet == RegEditorTools::CodeSheet::Code ? PanBar2 : PanBar)->setText(ToolMsg("S1402") + out.result);
    // For a code the SNID field takes the code length; BtnSnId2Click puts the solder sample's id
    // in the same field.
    if (out.codeLength) {
        WriteCurrentImageRow(m_model, {{QStringLiteral("SNID"), *out.codeLength}});
        Edt_CodeLength->setText(QString::number(*out.codeLength));
    }
}

void TFrmStandardReg::BtnSnId2Click()
{
    if (m_busy || !gFormPublicFunc || !m_model.WorkD().HasRecords())
        return;
    Bitmap24 sample;
    double area = 0;
    int snId = 0;
    gFormPublicFunc->ConfirmSolderSample(m_shown, sample, area, snId);
    // snId starts at 0, so a confirmation that sets none writes nothing.
    if (snId <= 0)
        return;
    WriteCurrentImageRow(m_model, {{QStringLiteral("SNID"), snId}, {QStringLiteral("RectArea"), area}}, &sample);
    // The C locale keeps the decimal point whatever the system's settings, and the shortest form
    // adds no trailing zeros: 12.5 stays 12.5.
    Edt_SolderArea->setText(QLocale::c().toString(area, 'f', QLocale::FloatingPointShortest));
}

// Lets the wave-solder dialog edit copies of the crest values and puts them back into the controls
// on acceptance. No row is posted here; the new values stand in the controls only.
void TFrmStandardReg::BtnWaveViewClick()
{
    if (m_busy || !gFormPublicFunc || !m_model.WorkD().HasRecords())
        return;
    const WindowParameters p = ReadControls();
    const auto &c = p.crest;
    const Bitmap24 pin =
        RegEditorTools::WavePinPicture(m_shown, c.autoPickup, c.shortFz, c.bgjz, RoundHalfEven(c.rectArea));
    // The dialog works on these locals, so a cancelled edit leaves the controls untouched. Several
    // of the values are rounded to whole numbers on the way in.
    bool directionFree = c.footFree, fill = c.fill, automatic = c.autoPickup;
    int overflowLen = c.overflowLen, rectArea = RoundHalfEven(c.rectArea), grfc = RoundHalfEven(c.grfc),
        grjz = RoundHalfEven(c.grjz), bgfc = c.bgfc, bgjz = c.bgjz, tyFz = c.tyFz, shortFz = c.shortFz;
    if (!gFormPublicFunc->EditWaveSolderParams(m_shown, pin, directionFree, fill, automatic,
                                               p.JX == QLatin1String("Y"), overflowLen, rectArea, grfc, grjz,
                                               bgfc, bgjz, tyFz, shortFz))
        return;
    m_busy = true;
    // The pairs don't follow from the names: shortFz belongs to Edt_bfhfz, tyFz to Edt_bfhGrayfz,
    // rectArea to Edt_bfhBrightfz and overflowLen to Edt_bfhHoleAdjust.
    Edt_bfhfz->setText(QString::number(shortFz));
    Edt_bfhGrayfz->setText(QString::number(tyFz));
    Edt_bfhBrightfz->setText(QString::number(rectArea));
    Edt_bfhHoleAdjust->setText(QString::number(overflowLen));
    Edt_bfhGraydiff->setText(CsvNumber(bgjz));
    Edt_bfhSolderRange->setText(CsvNumber(bgfc));
    Edt_bfhPin->setText(CsvNumber(grjz));
    Edt_BfhSolderHole->setText(CsvNumber(grfc));
    CBbfhAutoPickup->setChecked(automatic);
    CbbfhFootFn->setChecked(fill);
    CkbFootFree->setChecked(directionFree);
    m_busy = false;
}

// Walks the whole window data set to gather pin rectangles and background pictures, goes back to
// the starting window and only then opens the dialog. The starting window's picture, values and
// placement are read before the walk, because the editor shows other windows during it.
void TFrmStandardReg::BtnShort2ViewClick()
{
    if (m_busy || !gFormPublicFunc || !m_model.WorkD().HasRecords())
        return;
    LimitTbnToOne();
    TdsStandardD &d = m_model.WorkD();
    const WindowParameters p = ReadControls();
    Short2Setup setup;
    setup.picture = m_shown;
    setup.allowed = SpeAllowShortQty->value();
    int imgId = 0, x0 = 0, y0 = 0, jd = 0;
    // The current window's position serves as the reference handed to Short2PinRectangle for each
    // pin.
    d.GetImgPlacement(imgId, x0, y0, jd);
    const int current = m_model.CurrentWindowId();

    // Every window passes through the editor's save and show on the way.
    bool walked = true;
    QCoreApplication::processEvents();
    d.First();
    while (!d.Eof()) {
        const int idd = m_model.CurrentWindowId();
        const WindowParameters w = m_model.LoadWindowParameters();
        int wImg = 0, x = 0, y = 0, angle = 0;
        d.GetImgPlacement(wImg, x, y, angle);
        // CAF and CREST windows become pins, BACKIMG windows supply backgrounds, and windows of
        // other kinds are passed over.
        if (w.InspectKind == QLatin1String("CAF") || w.InspectKind == QLatin1String("CREST")) {
            const RegEditorTools::PinRectangle r =
                RegEditorTools::Short2PinRectangle(x, y, w.Width1, w.Height1, angle, x0, y0);
            setup.pins.emplace_back(r.centreX, r.centreY, r.width, r.height);
        } else if (w.InspectKind == QLatin1String("BACKIMG")) {
            setup.backgrounds.push_back(m_model.WindowPicture(idd));
        }
        QCoreApplication::processEvents();
        d.Next();
        // A refused save keeps the grid on its window: the walk ends there.
        if (!d.Eof() && m_model.CurrentWindowId() == idd) {
            walked = false;
            break;
        }
    }
    // The walk may have ended elsewhere. If the starting window can't be reached again the dialog
    // isn't opened, since setup and p were taken from that window.
    d.Locate(QStringLiteral("StandardIDD"), current);
    if (!walked || m_model.CurrentWindowId() != current)
        return;

    // Seeds the dialog with the threshold read before the walk.
    int thresholdAdd = p.SHORTFZ;
    gFormPublicFunc->EditShort2Params(setup, thresholdAdd);
    m_busy = true;
    Edt_BackFgyz->setText(QString::number(thresholdAdd));
    m_busy = false;
    m_model.WriteShortValues(setup.allowed, thresholdAdd, p.TyFz);
}
