/*
 * Runs the dialog that turns the component selected in the field view into a registered inspection
 * standard. The working tables live in m_model, and the controls mirror one window (one row of
 * GrdD) at a time. FormCreate builds the controls and FormShow loads the component and its
 * picture. After that, each move between rows saves through SaveWindowParameters and displays
 * through ShowCurrentWindow. BtnRegClick saves the current window and hands the model to
 * StandardRegistration::Register. While m_busy is set, widget changes come from the code, so the
 * handlers must not treat them as user input. Callers reach the dialog through the factory
 * installed by RegisterStandardRegForm.
 */
#include "standards/FrmStandardReg.h"

#include "editor/FrameCanvas.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/ChannelCodes.h"
#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "platform/dataset/DataSetModel.h"
#include "standards/StandardRegistration.h"
#include "standards/WidgetControls.h"
#include "vision/PictureCodecs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <map>
#include <string>

// The most recently constructed form, or null. The constructor sets it once FormCreate has
// finished, so code running inside FormCreate can't rely on it.
TFrmStandardReg *gFrmStandardReg = nullptr;

namespace {

// The form's strings: Simplified Chinese, English, Traditional Chinese, Japanese.
const CaptionTable &Texts()
{
    // Most keys are the names given to the widgets, so renaming a widget also means renaming its
    // entry here. S3 and S4 are not widgets: ShowWindowParameters looks them up for the title of
    // the shared glue and solder sheet. An ampersand marks the keyboard shortcut letter of a
    // button.
    static const CaptionTable texts{
        {"FrmStandardReg", {"标准注册", "Standard Registration", "標準註冊", "標準登録"}},
        {"BtnReg", {"注册标准(&R)", "&Register Standard", "註冊標準(&R)", "標準登録(&R)"}},
        {"BtnLink",
         {"根据公用标准链接(&L)", "&Link by Public Standard", "根據公用標準鏈接(&L)",
          "共用標準でリンク(&L)"}},
        {"BtnClose", {"关闭(&C)", "&Close", "關閉(&C)", "閉じる(&C)"}},
        {"BtnGenSnPin", {"生成焊点", "Make Solder Pins", "生成焊點", "はんだ点生成"}},
        {"BtnGenBfhDot", {"生成波峰焊点", "Make Wave Pins", "生成波峰焊點", "フローはんだ点生成"}},
        {"PanLink",
         {"此检测点为内链接", "This window is linked inside the standard", "此檢測點為內鏈接",
          "この検査点は内部リンクです"}},
        {"LblCompName", {"标准名", "Standard name", "標準名", "標準名"}},
        {"LblCompTypeName", {"元件类型", "Type", "元件類型", "部品種類"}},
        {"LblItem", {"料号", "Item", "料號", "品番"}},
        {"LblInspectKind", {"检测类型", "Inspect kind", "檢測類型", "検査種類"}},
        {"LblDx", {"X偏移(mm)", "X offset (mm)", "X偏移(mm)", "Xずれ(mm)"}},
        {"LblDy", {"Y偏移(mm)", "Y offset (mm)", "Y偏移(mm)", "Yずれ(mm)"}},
        {"LblJd", {"角度", "Angle", "角度", "角度"}},
        {"LblTBN", {"容差", "Tolerance", "容差", "許容差"}},
        {"LblContrast", {"对比度", "Contrast", "對比度", "コントラスト"}},
        {"LblBright", {"亮度", "Brightness", "亮度", "明るさ"}},
        {"C_NeedInspect", {"检测", "Inspect", "檢測", "検査"}},
        {"C_JX", {"极性", "Polarity", "極性", "極性"}},
        {"C_JDYZ", {"角度验证", "Check angle", "角度驗證", "角度確認"}},
        {"C_DwkYn", {"屏蔽区", "Mask", "屏蔽區", "マスク"}},
        {"CkbR", {"红色", "Red", "紅色", "赤"}},
        {"CkbG", {"绿色", "Green", "綠色", "緑"}},
        {"CkbB", {"蓝色", "Blue", "藍色", "青"}},
        {"RbMultiColor", {"彩色图像", "Colour", "彩色圖像", "カラー"}},
        {"RbAvgColor", {"平均值", "Average", "平均值", "平均値"}},
        {"RbMaxColor", {"最大值", "Maximum", "最大值", "最大値"}},
        {"S3", {"红胶", "Red glue", "紅膠", "赤ボンド"}},
        {"S4", {"锡膏", "Solder", "錫膏", "はんだ"}},
        {"GpbShort", {"短路", "Short", "短路", "ショート"}},
        {"GBarCode", {"条码", "Bar code", "條碼", "バーコード"}},
        {"CBbfhAutoPickup", {"自动提取引脚", "Pick up pins", "自動提取引腳", "ピン自動抽出"}},
        {"CbbfhFootFn", {"填充", "Fill", "填充", "充填"}},
        {"CkbFootFree", {"方向无关", "Any direction", "方向無關", "方向不問"}},
    };
    return texts;
}

QString TextOf(const QString &name, int language)
{
    return WidgetHelpers::CaptionOf(Texts(), name, language);
}

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

using WidgetControls::Named;
using WidgetControls::NewBar;
using WidgetControls::NewSpin;

// The name serves both as the widget's name and as the key into Texts(). The text set here is
// provisional: ApplyTexts, run at the end of FormCreate and again in FormShow, works with the
// language then in force.
QLabel *Caption(QWidget *parent, const char *name)
{
    auto *label = Named<QLabel>(parent, name);
    label->setText(TextOf(QString::fromLatin1(name), 1));
    return label;
}

// "#####0.##": up to two decimals, no trailing zeros.
QString Number(double value)
{
    QString text = QString::number(value, 'f', 2);
    // The test for a point stops the trimming at the whole number. 12.50 loses one zero and
    // becomes "12.5"; 100.00 loses two zeros and the point and stays "100" instead of shrinking to
    // "1".
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

double NumberOf(const QLineEdit *edit)
{
    return edit->text().trimmed().toDouble();
}

// A row of labelled edits on a sheet.
void AddRow(QGridLayout *grid, int row, const QString &label, QWidget *control)
{
    // The label gets the same parent as the control, so the control must already have been created
    // on its sheet. The label always lands in column 0, which the lookup of Lbl_CodeLength depends
    // on.
    grid->addWidget(new QLabel(label, control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
}

// The comparison is case sensitive, so a kind has to be spelled exactly as it is stored.
bool IsKind(const QString &kind, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

// The link column of GrdD: a choice among "Register" and the windows.
class LinkDelegate : public QStyledItemDelegate
{
public:
    LinkDelegate(StandardRegModel &model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The choices are read from the model each time an editor opens, so the list follows the
        // current set of windows.
        auto *box = new QComboBox(parent);
        box->addItems(m_model.LinkChoices());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The box is not editable, so setCurrentText selects a matching entry and does nothing
        // when there is none. A cell whose text is no longer among the choices therefore opens on
        // the first entry.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    // Held by reference, so the model has to stay alive for as long as the grid can open an
    // editor.
    StandardRegModel &m_model;
};

// The camera behind the capture: the field picture grabbed into the field view, regions at 40 px/mm.
class CameraCaptureSource : public IRegCaptureSource
{
public:
    Bitmap24 GrabFieldPicture() override
    {
        CameraMotion::GrabToFovView(200, 1);
        return CameraMotion::GrabBitmap();
    }
    Bitmap24 GrabRegion(double pictureX, double pictureY, int width, int height, double pixelsPerMm) override
    {
        // A scale that is zero or negative is replaced by 50, which keeps the divisions below
        // valid.
        const double ppm = gPixelsPerMm.load() > 0 ? gPixelsPerMm.load() : 50;
        // Converts a picture pixel into a position by its distance from the picture centre. At 50
        // px/mm with a camera 1000 pixels wide, pictureX 600 lies 100 pixels right of the centre,
        // so centreX is gViewPosX + 2 mm. Y is subtracted because picture rows count downwards
        // while the position counts upwards.
        const double centreX = gViewPosX + (pictureX - CameraWidth() / 2.0) / ppm;
        const double centreY = gViewPosY - (pictureY - CameraHeight() / 2.0) / ppm;
        // The requested size is in pixels of the result, so it is divided by the requested scale
        // and not by the camera's: 200 pixels at 40 px/mm cover 5 mm. The grab below takes a
        // corner, hence the subtraction of half the size.
        const double widthMm = width / pixelsPerMm, heightMm = height / pixelsPerMm;
        Bitmap24 region;
        CameraMotion::GrabRegionImage(region, centreX - widthMm / 2, centreY - heightMm / 2, widthMm,
                                      heightMm);
        // Repeats the grab that GrabFieldPicture makes, so a region grab ends with the field
        // picture in the field view.
        CameraMotion::GrabToFovView(200, 1);
        return region;
    }
    int CameraWidth() const override { return gCameraWidth.load(); }
    int CameraHeight() const override { return gCameraHeight.load(); }
    double PictureAngle() const override
    {
        double boardAngle = 0;
        // The mark is checked before CurrentMark is used as an index into Marks. Without side data
        // or a valid mark the board angle counts as 0, and the result is just the negated lens
        // angle. With a board angle of 1.5 and a lens angle of 0.5 the result is 1.0.
        if (gSideDataManage && gSideDataManage->IsMarkValid(gSideDataManage->CurrentMark))
            boardAngle =
                gSideDataManage->Marks[static_cast<size_t>(gSideDataManage->CurrentMark)].Transform.Angle;
        return boardAngle - gAoiSys.LensAngle;
    }
    double PicturePixelsPerMmX() const override
    {
        // Each axis has its own scale. An axis without a positive value falls back to the common
        // one, so X and Y can come from different sources.
        return gAoiSys.PixelsPerMmX > 0 ? gAoiSys.PixelsPerMmX : gPixelsPerMm.load();
    }
    double PicturePixelsPerMmY() const override
    {
        return gAoiSys.PixelsPerMmY > 0 ? gAoiSys.PixelsPerMmY : gPixelsPerMm.load();
    }
};

// Adapts the dialog to the interface that callers use. It owns the dialog, which has no parent
// widget, and deletes it with itself; StandardId must therefore be read before this object goes.
class StandardRegForm : public IStandardForm
{
public:
    explicit StandardRegForm(const StandardRegSetup &setup) : m_form(new TFrmStandardReg())
    {
        m_form->Setup(setup);
    }
    ~StandardRegForm() override { delete m_form; }
    bool ShowModal() override { return m_form->exec() == QDialog::Accepted; }
    int StandardId() const override { return m_form->NewStandardId(); }

private:
    TFrmStandardReg *m_form;
};

// The registration editor in front of the factory that was in force before.
class StandardRegFactory : public ChainedStandardFormFactory
{
public:
    std::unique_ptr<IStandardForm> CreateStandardReg(const StandardRegSetup &setup) override
    {
        return std::make_unique<StandardRegForm>(setup);
    }
};

} // namespace

void RegisterStandardRegForm()
{
    // Static, so the installed factory stays alive until the program ends and no caller has to own
    // it.
    static StandardRegFactory factory;
    factory.Install();
}

TFrmStandardReg::TFrmStandardReg(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmStandardReg"));
    FormCreate();
    gFrmStandardReg = this;
}

TFrmStandardReg::~TFrmStandardReg()
{
    // FormDestroy: the handlers go before the working tables.
    m_model.AttachScrollHandlers(false);
    m_shown = Bitmap24();
    m_model.SetScrollHandlers({}, {});
    // Cleared only if it still points here. When a second form has been created meanwhile, the
    // variable belongs to that one, and destroying the older form must leave it alone.
    if (gFrmStandardReg == this)
        gFrmStandardReg = nullptr;
}

// Builds the whole widget tree and connects it to the model. Order matters in several places: the
// grid model needs m_model's data source, UseFramesPanel needs PanM, and ApplyTexts runs after all
// controls exist. The values of a component are filled in later by FormShow.
void TFrmStandardReg::FormCreate()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(Caption(this, "LblCompName"));
    top->addWidget(Edt_CompName = Named<QLineEdit>(this, "Edt_CompName"));
    top->addWidget(Caption(this, "LblCompTypeName"));
    top->addWidget(Edt_CompTypeName = Named<QLineEdit>(this, "Edt_CompTypeName"));
    Edt_CompTypeName->setReadOnly(true);
    top->addWidget(Caption(this, "LblItem"));
    top->addWidget(Edt_Item = Named<QLineEdit>(this, "Edt_Item"));
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    GrdD = Named<QTableView>(this, "GrdD");
    m_gridModel = std::make_unique<DataSetModel>(&m_model.DataSourceD());
    GrdD->setModel(m_gridModel.get());
    // Columns are found by field name, not by position. The link column gets the combo box editor,
    // CompDName stays visible as plain text, and every other field is hidden but remains available
    // in the table.
    for (int i = 0; i < m_model.WorkD().FieldCount(); ++i) {
        QString name;
        m_model.WorkD().GetFieldName(i, name);
        if (name.compare(QLatin1String("StandardOrLink"), Qt::CaseInsensitive) == 0)
            GrdD->setItemDelegateForColumn(i, new LinkDelegate(m_model, GrdD));
        else if (name.compare(QLatin1String("CompDName"), Qt::CaseInsensitive) != 0)
            GrdD->setColumnHidden(i, true);
    }
    GrdD->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdD->setMinimumWidth(220);
    connect(GrdD->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The grid has already highlighted the new row when this runs. If SetCurrentRow
                // refuses the move, the highlight is put back on the row that is still current.
                // m_busy keeps that selectRow from entering this handler a second time.
                if (current.isValid() && !m_busy && !m_gridModel->SetCurrentRow(current.row())) {
                    m_busy = true;
                    GrdD->selectRow(m_gridModel->CurrentRow());
                    m_busy = false;
                }
            });
    middle->addWidget(GrdD);

    ScbM = Named<QScrollArea>(this, "ScbM");
    PanM = new TFrameCanvas(QStringLiteral("ImgM"));
    PanM->setObjectName(QStringLiteral("PanM"));
    ScbM->setWidget(PanM);
    ScbM->setWidgetResizable(false);
    // The model places its window frames on this panel, so it has to be known before FormShow
    // captures a component.
    m_model.UseFramesPanel(PanM->Panel());
    middle->addWidget(ScbM, 2);

    auto *detailSide = new QVBoxLayout;
    ScbD = Named<QScrollArea>(this, "ScbD");
    PanD = new TFrameCanvas(QStringLiteral("ImgD"));
    PanD->setObjectName(QStringLiteral("PanD"));
    ImgD = &PanD->Picture();
    // The picture sits 2 pixels inside its canvas. ShowCurrentWindow adds this offset when it
    // positions the Dwk frame over the picture.
    ImgD->Left = 2;
    ImgD->Top = 2;
    ScbD->setWidget(PanD);
    ScbD->setWidgetResizable(false);
    ScbD->setMinimumHeight(120);
    detailSide->addWidget(ScbD);
    PanLink = Named<QLabel>(this, "PanLink");
    PanLink->setAlignment(Qt::AlignCenter);
    PanLink->hide();
    detailSide->addWidget(PanLink);

    PanDetail = Named<QWidget>(this, "PanDetail");
    auto *detail = new QGridLayout(PanDetail);
    int row = 0;
    detail->addWidget(Caption(PanDetail, "LblInspectKind"), row, 0);
    detail->addWidget(CB_InspectKind = Named<QComboBox>(PanDetail, "CB_InspectKind"), row++, 1);
    detail->addWidget(Caption(PanDetail, "LblDx"), row, 0);
    detail->addWidget(Edt_Dx = Named<QLineEdit>(PanDetail, "Edt_Dx"), row++, 1);
    detail->addWidget(Caption(PanDetail, "LblDy"), row, 0);
    detail->addWidget(Edt_dy = Named<QLineEdit>(PanDetail, "Edt_dy"), row++, 1);
    detail->addWidget(Caption(PanDetail, "LblJd"), row, 0);
    detail->addWidget(Edt_jd = Named<QLineEdit>(PanDetail, "Edt_jd"), row++, 1);
    detail->addWidget(Caption(PanDetail, "LblTBN"), row, 0);
    detail->addWidget(SE_TBN = NewSpin(PanDetail, "SE_TBN", 0, 10), row++, 1);
    auto *flags = new QHBoxLayout;
    flags->addWidget(C_NeedInspect = Named<QCheckBox>(PanDetail, "C_NeedInspect"));
    flags->addWidget(C_JX = Named<QCheckBox>(PanDetail, "C_JX"));
    flags->addWidget(C_JDYZ = Named<QCheckBox>(PanDetail, "C_JDYZ"));
    flags->addWidget(C_DwkYn = Named<QCheckBox>(PanDetail, "C_DwkYn"));
    detail->addLayout(flags, row++, 0, 1, 2);
    auto *channels = new QHBoxLayout;
    channels->addWidget(CkbR = Named<QCheckBox>(PanDetail, "CkbR"));
    channels->addWidget(CkbG = Named<QCheckBox>(PanDetail, "CkbG"));
    channels->addWidget(CkbB = Named<QCheckBox>(PanDetail, "CkbB"));
    detail->addLayout(channels, row++, 0, 1, 2);
    auto *modes = new QHBoxLayout;
    // Radio buttons exclude each other among those with the same parent. These three belong to
    // PanDetail, the code types to TsCode and the resolution buttons to the form, so a choice in
    // one group leaves the others alone.
    modes->addWidget(RbMultiColor = Named<QRadioButton>(PanDetail, "RbMultiColor"));
    modes->addWidget(RbAvgColor = Named<QRadioButton>(PanDetail, "RbAvgColor"));
    modes->addWidget(RbMaxColor = Named<QRadioButton>(PanDetail, "RbMaxColor"));
    detail->addLayout(modes, row++, 0, 1, 2);
    detail->addWidget(Caption(PanDetail, "LblContrast"), row, 0);
    // The bar runs on its own scale, not in contrast values. ContrastFromScroll and
    // ContrastToScroll translate between position and stored value, and Edt_XA shows the
    // translated one. The brightness bar needs no such step: its position is the value.
    detail->addWidget(ScbContrast = NewBar(PanDetail, "ScbContrast", -1000, 400), row++, 1);
    detail->addWidget(Edt_XA = Named<QLineEdit>(PanDetail, "Edt_XA"), row++, 1);
    detail->addWidget(Caption(PanDetail, "LblBright"), row, 0);
    detail->addWidget(ScbBrightNess = NewBar(PanDetail, "ScbBrightNess", -128, 128), row++, 1);
    detail->addWidget(Edt_XB = Named<QLineEdit>(PanDetail, "Edt_XB"), row++, 1);
    Edt_XA->setReadOnly(true);
    Edt_XB->setReadOnly(true);
    connect(ScbContrast, &QScrollBar::valueChanged, this,
            [this](int p) { Edt_XA->setText(QString::number(Conversions::ContrastFromScroll(p))); });
    connect(ScbBrightNess, &QScrollBar::valueChanged, this,
            [this](int p) { Edt_XB->setText(QString::number(p)); });

    PCType = Named<QTabWidget>(PanDetail, "PCType");
    // Adds a page and returns it for filling. All pages are created here; which ones can be seen
    // is decided by ShowWindowParameters for each inspection kind.
    auto sheet = [this](const char *name, const char *title) {
        auto *page = Named<QWidget>(PCType, name);
        PCType->addTab(page, QString::fromUtf8(title));
        return page;
    };
    TSRedGlue = sheet("TSRedGlue", "红胶");
    {
        auto *g = new QGridLayout(TSRedGlue);
        AddRow(g, 0, QStringLiteral("DPXS"), Edt_dpxs = Named<QLineEdit>(TSRedGlue, "Edt_dpxs"));
        AddRow(g, 1, QStringLiteral("面积"), Edt_SolderArea = Named<QLineEdit>(TSRedGlue, "Edt_SolderArea"));
        AddRow(g, 2, QStringLiteral("误差范围"),
               Edt_SnAreaWcfw = Named<QLineEdit>(TSRedGlue, "Edt_SnAreaWcfw"));
        GpbMaskChip = Named<QGroupBox>(TSRedGlue, "GpbMaskChip");
        auto *m = new QGridLayout(GpbMaskChip);
        AddRow(m, 0, QStringLiteral("阈值"), Edt_fz = Named<QLineEdit>(GpbMaskChip, "Edt_fz"));
        AddRow(m, 1, QStringLiteral("宽"), Edt_Width = Named<QLineEdit>(GpbMaskChip, "Edt_Width"));
        AddRow(m, 2, QStringLiteral("高"), Edt_Height = Named<QLineEdit>(GpbMaskChip, "Edt_Height"));
        g->addWidget(GpbMaskChip, 3, 0, 1, 2);
        PSolder = Named<QGroupBox>(TSRedGlue, "PSolder");
        auto *s = new QHBoxLayout(PSolder);
        s->addWidget(BtnSnId2 = Named<QPushButton>(PSolder, "BtnSnId2"));
        BtnSnId2->setText(QStringLiteral("锡膏样本"));
        g->addWidget(PSolder, 4, 0, 1, 2);
    }
    TsHole = sheet("TsHole", "通孔");
    {
        auto *g = new QGridLayout(TsHole);
        AddRow(g, 0, QStringLiteral("阈值"), Edt_HoleFZ = Named<QLineEdit>(TsHole, "Edt_HoleFZ"));
        AddRow(g, 1, QStringLiteral("面积"), Edt_HoleArea = Named<QLineEdit>(TsHole, "Edt_HoleArea"));
    }
    TsCrest = sheet("TsCrest", "波峰焊");
    {
        auto *g = new QGridLayout(TsCrest);
        WidgetControls::AddCrestRows(*this, TsCrest, g);
    }
    TsShort2 = sheet("TsShort2", "连锡");
    {
        auto *g = new QGridLayout(TsShort2);
        AddRow(g, 0, QStringLiteral("允许数量"),
               SpeAllowShortQty = NewSpin(TsShort2, "SpeAllowShortQty", 0, 100));
        AddRow(g, 1, QStringLiteral("背景阈值"), Edt_BackFgyz = Named<QLineEdit>(TsShort2, "Edt_BackFgyz"));
    }
    TSCuImpurity = sheet("TSCuImpurity", "铜箔杂质");
    {
        auto *g = new QGridLayout(TSCuImpurity);
        AddRow(g, 0, QStringLiteral("分割阈值"), EdCuFgyzAdd = Named<QLineEdit>(TSCuImpurity, "EdCuFgyzAdd"));
        AddRow(g, 1, QStringLiteral("差分阈值"), EdCuCfyzAdd = Named<QLineEdit>(TSCuImpurity, "EdCuCfyzAdd"));
        AddRow(g, 2, QStringLiteral("面积阈值"),
               EdCuAreaYzAdd = Named<QLineEdit>(TSCuImpurity, "EdCuAreaYzAdd"));
    }
    TsChip = sheet("TsChip", "CHIP");
    {
        auto *g = new QGridLayout(TsChip);
        AddRow(g, 0, QStringLiteral("阈值"), Edt_Chipfz = Named<QLineEdit>(TsChip, "Edt_Chipfz"));
        AddRow(g, 1, QStringLiteral("灰度阈值"), Edt_ChipGrayfz = Named<QLineEdit>(TsChip, "Edt_ChipGrayfz"));
        AddRow(g, 2, QStringLiteral("灰度差"),
               Edt_ChipGraydiff = Named<QLineEdit>(TsChip, "Edt_ChipGraydiff"));
        AddRow(g, 3, QStringLiteral("检测长度"), SBChip = NewBar(TsChip, "SBChip", 0, 100));
        g->addWidget(lblchiplength = Named<QLabel>(TsChip, "lblchiplength"), 3, 2);
        connect(SBChip, &QScrollBar::valueChanged, this,
                [this](int v) { lblchiplength->setText(QString::number(v)); });
    }
    TSOther = sheet("TSOther", "其它");
    {
        auto *g = new QGridLayout(TSOther);
        GpbShort = Named<QGroupBox>(TSOther, "GpbShort");
        auto *s = new QGridLayout(GpbShort);
        AddRow(s, 0, QStringLiteral("阈值"), SE_ShortFZ = NewSpin(GpbShort, "SE_ShortFZ", 0, 255));
        AddRow(s, 1, QStringLiteral("方向"), RG_shortFx = Named<QComboBox>(GpbShort, "RG_shortFx"));
        RG_shortFx->addItems({QStringLiteral("竖直"), QStringLiteral("水平")});
        g->addWidget(GpbShort, 0, 0, 1, 2);
        AddRow(g, 1, QStringLiteral("检测长度"),
               SE_IcInspectLength = NewSpin(TSOther, "SE_IcInspectLength", 0, 100));
        GBarCode = Named<QGroupBox>(TSOther, "GBarCode");
        auto *b = new QGridLayout(GBarCode);
        AddRow(b, 0, QStringLiteral("长度"), Edt_CodeLength = Named<QLineEdit>(GBarCode, "Edt_CodeLength"));
        // AddRow creates its label itself and doesn't return it, so it is fetched from the grid
        // cell. The cast relies on AddRow putting a QLabel in column 0. ShowWindowParameters needs
        // the pointer to hide the label together with the edit.
        Lbl_CodeLength = static_cast<QLabel *>(b->itemAtPosition(0, 0)->widget());
        Lbl_CodeLength->setObjectName(QStringLiteral("Lbl_CodeLength"));
        g->addWidget(GBarCode, 2, 0, 1, 2);
        PanSilk = Named<QGroupBox>(TSOther, "PanSilk");
        auto *p = new QVBoxLayout(PanSilk);
        GpSilk = Named<QGroupBox>(PanSilk, "GpSilk");
        auto *gs = new QGridLayout(GpSilk);
        AddRow(gs, 0, QStringLiteral("范围"), OcvFw = NewBar(GpSilk, "OcvFw", 0, 255));
        gs->addWidget(Edt_SilkThreshold = Named<QLineEdit>(GpSilk, "Edt_SilkThreshold"), 0, 2);
        AddRow(gs, 1, QStringLiteral("大小"), OcvSize = NewBar(GpSilk, "OcvSize", 0, 255));
        gs->addWidget(Edt_SilkSize = Named<QLineEdit>(GpSilk, "Edt_SilkSize"), 1, 2);
        AddRow(gs, 2, QStringLiteral("平滑"), gassbox = Named<QComboBox>(GpSilk, "gassbox"));
        gassbox->addItems(
            {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")});
        connect(OcvFw, &QScrollBar::valueChanged, this,
                [this](int v) { Edt_SilkThreshold->setText(QString::number(v)); });
        connect(OcvSize, &QScrollBar::valueChanged, this,
                [this](int v) { Edt_SilkSize->setText(QString::number(v)); });
        p->addWidget(GpSilk);
        EdgeOcr = Named<QGroupBox>(PanSilk, "EdgeOcr");
        auto *eo = new QGridLayout(EdgeOcr);
        AddRow(eo, 0, QStringLiteral("Closing1"), Closing1 = NewBar(EdgeOcr, "Closing1", 0, 100));
        eo->addWidget(EdtClose1 = Named<QLineEdit>(EdgeOcr, "EdtClose1"), 0, 2);
        AddRow(eo, 1, QStringLiteral("Closing2"), Closing2 = NewBar(EdgeOcr, "Closing2", 0, 100));
        eo->addWidget(EdtClose2 = Named<QLineEdit>(EdgeOcr, "EdtClose2"), 1, 2);
        AddRow(eo, 2, QStringLiteral("阈值"), Fz = NewBar(EdgeOcr, "Fz", 0, 100));
        eo->addWidget(EdtFz = Named<QLineEdit>(EdgeOcr, "EdtFz"), 2, 2);
        AddRow(eo, 3, QStringLiteral("黑白"), BlackWhite = Named<QComboBox>(EdgeOcr, "BlackWhite"));
        BlackWhite->addItems({QStringLiteral("亮"), QStringLiteral("暗")});
        AddRow(eo, 4, QStringLiteral("字符"), EdtChars = Named<QLineEdit>(EdgeOcr, "EdtChars"));
        p->addWidget(EdgeOcr);
        g->addWidget(PanSilk, 3, 0, 1, 2);
    }
    TsCode = sheet("TsCode", "条码");
    {
        auto *g = new QGridLayout(TsCode);
        AddRow(g, 0, QStringLiteral("类别"), BarCodeGroup = Named<QComboBox>(TsCode, "BarCodeGroup"));
        BarCodeGroup->addItems({QStringLiteral("Linear"), QStringLiteral("Matrix"), QStringLiteral("QR"),
                                QStringLiteral("PDF417")});
        auto *types = new QHBoxLayout;
        // Button i stands for the stored code type i + 1: RadioButton1 at index 0 is type 1, and
        // RadioButton9 at index 8 is type 9. ShowWindowParameters and ReadControlsOf both rely on
        // this shift.
        for (int i = 0; i < 9; ++i) {
            CodeTypes[static_cast<size_t>(i)] =
                Named<QRadioButton>(TsCode, qPrintable(QStringLiteral("RadioButton%1").arg(i + 1)));
            CodeTypes[static_cast<size_t>(i)]->setText(QString::number(i + 1));
            types->addWidget(CodeTypes[static_cast<size_t>(i)]);
        }
        g->addLayout(types, 1, 0, 1, 2);
        // This bar counts tenths: its range of 15 to 100 stands for 1.5 to 10.0. The bar for the
        // maximum below counts whole units from 4 to 60.
        AddRow(g, 2, QStringLiteral("最小"), SbSize_min = NewBar(TsCode, "SbSize_min", 15, 100));
        g->addWidget(LblMin = Named<QLabel>(TsCode, "LblMin"), 2, 2);
        AddRow(g, 3, QStringLiteral("最大"), SbSize_max = NewBar(TsCode, "SbSize_max", 4, 60));
        g->addWidget(LblMax = Named<QLabel>(TsCode, "LblMax"), 3, 2);
    }
    detail->addWidget(PCType, row++, 0, 1, 2);
    detailSide->addWidget(PanDetail);
    middle->addLayout(detailSide, 1);
    layout->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    for (size_t i = 0; i < kResolutionMicrometres.size(); ++i) {
        const int um = kResolutionMicrometres[i];
        auto *rb = Named<QRadioButton>(this, qPrintable(ResolutionButtonName(um)));
        rb->setText(QStringLiteral("%1um").arg(um));
        // The Tag holds the resolution in micrometres and is how ResolutionButton and Rb15Click
        // identify the button, so they don't depend on its caption or position.
        rb->setProperty("Tag", um);
        connect(rb, &QRadioButton::clicked, this, [this, rb] { Rb15Click(rb); });
        RbResolution[i] = rb;
        bottom->addWidget(rb);
    }
    bottom->addStretch(1);
    // Each pair holds the address of a button member and its name, so the assignment through the
    // pointer fills the member. The order of the list is the order on screen.
    for (auto [button, name] : {std::pair{&BtnGenSnPin, "BtnGenSnPin"},
                                {&BtnGenBfhDot, "BtnGenBfhDot"},
                                {&BtnLink, "BtnLink"},
                                {&BtnReg, "BtnReg"},
                                {&BtnClose, "BtnClose"}}) {
        *button = Named<QPushButton>(this, name);
        bottom->addWidget(*button);
    }
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    connect(BtnReg, &QPushButton::clicked, this, [this] { BtnRegClick(); });
    connect(BtnLink, &QPushButton::clicked, this, [this] { BtnLinkClick(); });
    layout->addLayout(bottom);

    // Step 3 to 7 of the set-up need the side and the camera.
    const int boardKind = gSideDataManage ? gSideDataManage->AppliModelID : 0;
    // At most one of the two pin buttons is shown. Without side data the kind is 0 and both stay
    // hidden.
    BtnGenSnPin->setVisible(boardKind == 3);
    BtnGenBfhDot->setVisible(boardKind == 4);
    CB_InspectKind->addItems(InspectKindChoices(boardKind, gCamera ? gCamera->GetName() : QString()));
    m_resolution = InitialResolutionChoice(gRegMMvspIndex.load(), gPixelsPerMm.load());
    m_model.RegPixelsPerMm = RegistrationPixelsPerMmOfIndex(gAoiSys.ResolvingPower);
    // The first handler stores the controls into the window being left, and the second displays
    // the window arrived at. The save can return false to refuse. Both capture this form, which is
    // why the destructor detaches and replaces them.
    m_model.SetScrollHandlers([this] { return SaveWindowParameters(); }, [this] { ShowCurrentWindow(); });
    CreateEditingControls();
    CreatePlacementControls();
    CreateToolControls();
    ApplyTexts(gLanguage.load());
    resize(1100, 720);
}

// The caption from the set-up is applied last, so it wins over the title that the table lists
// under the form's name.
void TFrmStandardReg::ApplyTexts(int language)
{
    WidgetHelpers::ApplyCaptions(this, Texts(), language);
    if (!m_setup.caption.isEmpty())
        setWindowTitle(m_setup.caption);
}

// Runs after the constructor, so the texts have already been applied once without a caption; the
// title is therefore set here as well. An empty caption leaves the current title in place.
void TFrmStandardReg::Setup(const StandardRegSetup &setup)
{
    m_setup = setup;
    if (!setup.caption.isEmpty())
        setWindowTitle(setup.caption);
}

// Needs RbResolution to be completely filled, which FormCreate does. Returns null for a resolution
// that has no button.
QRadioButton *TFrmStandardReg::ResolutionButton(int micrometres) const
{
    for (QRadioButton *rb : RbResolution)
        if (rb->property("Tag").toInt() == micrometres)
            return rb;
    return nullptr;
}

void TFrmStandardReg::SetResolutionButtons()
{
    m_busy = true;
    // The leading :: selects the type; inside this class the plain name means the member function
    // ResolutionButton. Each entry has to name a resolution from kResolutionMicrometres, because
    // the button found is used without a null check.
    for (const ::ResolutionButton &b : m_resolution.buttons) {
        QRadioButton *rb = ResolutionButton(b.micrometres);
        rb->setEnabled(b.enabled);
        rb->setStyleSheet(b.red ? QStringLiteral("color: red") : QString());
        rb->setChecked(b.micrometres == m_resolution.checked);
    }
    m_busy = false;
}

// Loads the selected component afresh every time the form is shown: find the body frame, read the
// component, build the working tables, capture the picture, then display one window. Saving and
// displaying are switched off during the middle part because the tables are still changing.
void TFrmStandardReg::FormShow()
{
    TBaseForm::FormShow();
    ApplyTexts(gLanguage.load());
    BtnReg->setEnabled(true);
    m_model.RegEnabled = true;
    m_model.LinkEnabled = true;

    // The body frame of the field view: the last selected one.
    TFramePanel *view = m_setup.viewPanel;
    // The search runs from the last frame to the first and stops at the first hit, so the highest
    // index wins when several bodies are selected. A null view leaves body null and leads to the
    // refusal below.
    TFrameModel *body = nullptr;
    if (view)
        for (int i = view->Count() - 1; i >= 0 && !body; --i)
            if (!view->At(i).Fixed && view->At(i).FocusMode() > 0 && view->At(i).IsBody)
                body = &view->At(i);
    const CompTables comps = ProgramCompTables();
    RegComponent comp;
    if (!body || !comps.NcCompM || !comps.NcCompD ||
        !ReadRegComponent(*comps.NcCompM, *comps.NcCompD, gdsCompType, body->CompId, comp)) {
        TheDialogs().ShowTimedMessage(Msg("S1371"));
        m_bodyFound = false;
        // Queued, so the dialog finishes showing before it is closed instead of being rejected in
        // the middle of its own show handling.
        QMetaObject::invokeMethod(
            this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    m_bodyFound = true;
    comp.bodyFx = body->Fx();
    // Settings supplied from outside are kept. Otherwise they are rebuilt on every show, so
    // changes to the board kind or the pixel scale since the last time take effect.
    if (!m_settingsGiven) {
        m_settings = RegSettings{};
        m_settings.boardKind = gSideDataManage ? gSideDataManage->AppliModelID : 0;
        m_settings.bodyDefaultInspect = gBodyDefaultInspect.load();
        m_settings.pixelsPerMm = gPixelsPerMm.load();
        m_settings.newStandardName = [](const QString &prefix, int w, int h, double ppm) {
            return gPublicFunc.NewStandardName(prefix, w, h, ppm);
        };
    }
    // Building and capturing move through the working tables. With the handlers attached, each
    // move would write the controls of the previous component into the new rows.
    m_busy = true;
    m_model.AttachScrollHandlers(false);
    m_model.BuildStandardFromComponent(comp, m_settings, m_setup.name);
    Edt_CompName->setText(m_model.StandardName);
    Edt_CompTypeName->setText(m_model.CompTypeName);
    Edt_Item->setText(m_model.Item);
    // A capture source that is already set is kept. Otherwise the camera source is created once:
    // m_cameraSource owns it and m_source merely points to it.
    if (!m_source) {
        m_cameraSource = std::make_unique<CameraCaptureSource>();
        m_source = m_cameraSource.get();
    }
    // view can't be null here, since a body was found in it. The result steers the next step: a
    // bar code sets its own resolution choice, and a component that is too big is masked in the
    // component table. The model's enable flags are read only after this call.
    const CaptureResult captured = m_model.CaptureComponentPicture(*view, *m_source);
    if (captured == CaptureResult::Barcode)
        ApplyBarcodeChoice(m_resolution);
    else if (captured == CaptureResult::TooBig)
        MaskComponentTooBig(*comps.NcCompM, comp.yjid);
    BindFrames();
    BtnReg->setEnabled(m_model.RegEnabled);
    BtnLink->setEnabled(m_model.LinkEnabled);

    // The first window is the default. The block then looks for the first SILK or OCV image among
    // all windows and moves to the window that owns it. The extra braces end the AllRows guard
    // before any window is displayed.
    m_model.WorkD().First();
    {
        AllRows all(m_model.WorkImg());
        TdsStandardImg &img = m_model.WorkImg();
        for (img.First(); !img.Eof(); img.Next()) {
            const QString kind = img.GetFieldValue(QStringLiteral("InspectKind")).toString();
            if (kind == QLatin1String("SILK") || kind == QLatin1String("OCV")) {
                const int idd = img.GetFieldValue(QStringLiteral("StandardIdD")).toInt();
                m_model.WorkD().Locate(QStringLiteral("StandardIDD"), idd);
                break;
            }
        }
    }
    m_busy = false;
    m_model.AttachScrollHandlers(true);
    // The moves above were made with the handlers detached, so nothing has been displayed yet and
    // the current window has to be shown explicitly.
    ShowCurrentWindow();

    const Bitmap24 &picture = m_model.StandardPicture();
    // The longer side of the picture decides which resolutions apply. A bar code keeps the choice
    // made right after the capture. This has to come before SetResolutionButtons, which copies
    // m_resolution onto the buttons.
    if (!m_model.BarcodeCapture)
        ApplyPictureSizeRules(m_resolution, std::max(picture.Width(), picture.Height()), gPixelsPerMm.load());
    SetResolutionButtons();
    ShowPictures();
}

void TFrmStandardReg::ShowPictures()
{
    const Bitmap24 &picture = m_model.StandardPicture();
    PanM->Picture().SetPicture(ToQImage(picture));
    // The canvas is 4 pixels larger than the picture in each direction: a 400 x 300 picture gets a
    // 404 x 304 canvas.
    PanM->resize(picture.Width() + 4, picture.Height() + 4);
    PanM->update();
}

void TFrmStandardReg::FormResize()
{
    // The scroll box asks for the picture width plus 8, but at least 200 and at most half the
    // form. In a form 1100 wide, a picture of 800 gives 550, one of 400 gives 408 and one of 100
    // gives 200.
    ScbM->setMinimumWidth(std::min(width() / 2, std::max(200, m_model.StandardPicture().Width() + 8)));
    // PanTools spans the form in its layout; PanM is at least the scroll box less 40 px.
    const int minWidth = ScbM->width() - 40, minHeight = ScbM->height() - 40;
    // The canvas is only ever enlarged here, so a picture bigger than the scroll box keeps its
    // size and can be scrolled.
    if (PanM->width() < minWidth || PanM->height() < minHeight)
        PanM->resize(std::max(PanM->width(), minWidth), std::max(PanM->height(), minHeight));
    PanMResize();
}

void TFrmStandardReg::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

bool TFrmStandardReg::FormKeyDown(QKeyEvent *event)
{
    const bool handled = TBaseForm::FormKeyDown(event);
    // ArrowKeyDown stands on the left of the || so that it runs even when the base form has
    // already handled the key. Swapping the operands would skip it in that case.
    return ArrowKeyDown(event) || handled;
}

void TFrmStandardReg::BtnCloseClick()
{
    reject();
}

// Saves the current window, collects the request, registers, then reports the outcome. Does
// nothing while the form is busy or when there are no windows.
void TFrmStandardReg::BtnRegClick()
{
    if (m_busy || !m_model.WorkD().HasRecords())
        return;
    // Register works from the model, so edits still sitting in the controls have to be stored
    // first. SaveWindowParameters has already told the user why when it returns false.
    if (!SaveWindowParameters())
        return;
    RegRequest request;
    request.cameraPixelsPerMm = gPixelsPerMm.load();
    request.resolutionIndex = gAoiSys.ResolvingPower;
    request.compName = Edt_CompName->text();
    request.item = Edt_Item->text();
    request.compTypeId = RegisterTypeId();
    request.shownKind = CB_InspectKind->currentText();
    request.ocrCharacters = EdtChars->text();
    request.solderSamples = gdsSnPara;
    // Passed as a callback so that the question appears only if the registration gets to the point
    // of asking it.
    request.askReplaceAll = [] { return TheDialogs().ShowDialog(Msg("S2415"), kDialogYesNo, true); };

    // The bracket: no window shown or saved while writing, nothing clicked twice.
    m_model.AttachScrollHandlers(false);
    BtnReg->setEnabled(false);
    BtnClose->setEnabled(false);
    GrdD->setEnabled(false);
    setEnabled(false);
    RegOutcome outcome;
    try {
        outcome = StandardRegistration::Register(m_model, ProgramStandardTables(), ProgramCompTables(),
                                                 TheStandardHelperHost(), request);
    } catch (const std::exception &error) {
        // Turned into an ordinary outcome so that the lines below still run. Otherwise the form
        // would stay disabled and the scroll handlers detached.
        outcome.error = QString::fromUtf8(error.what());
    }
    setEnabled(true);
    GrdD->setEnabled(true);
    BtnClose->setEnabled(true);
    BtnReg->setEnabled(true);
    m_model.AttachScrollHandlers(true);

    // Success leaves the dialog open and just records the new id. For the rest, the order of the
    // tests sets the priority: a refusal is reported before a warning, and a warning before an
    // error, so one message appears even when several fields are filled.
    if (outcome.Registered()) {
        m_newStandardId = outcome.standardId;
        return;
    }
    if (outcome.refusal == QLatin1String("S3363")) {
        TheDialogs().ShowTimedMessage(Msg("S3363"));
        for (QRadioButton *rb : RbResolution)
            if (rb && rb->objectName() == outcome.checkButton) {
                // setChecked doesn't emit clicked, and clicked is what Rb15Click is connected to.
                // The call below is therefore needed for the model to switch to the resolution
                // that the registration asked for.
                rb->setChecked(true);
                Rb15Click(rb);
            }
    } else if (outcome.refusal == QLatin1String("S2414")) {
        TheDialogs().ShowDialog(Msg("S2414"), kDialogError, true);
    } else if (!outcome.refusal.isEmpty()) {
        TheDialogs().ShowDialog(Msg(qPrintable(outcome.refusal)), kDialogWarning, true);
    } else if (!outcome.warning.isEmpty()) {
        TheDialogs().ShowDialog(outcome.warning, kDialogWarning, true);
    } else if (!outcome.error.isEmpty()) {
        TheDialogs().ShowDialog(
            QStringLiteral("The standard was not registered (%1); the program is unchanged.")
                .arg(outcome.error),
            kDialogError, true);
    }
}

// Records the choice even when the model doesn't change; the pictures are redrawn only when
// ChangeResolution reports true.
void TFrmStandardReg::Rb15Click(QRadioButton *button)
{
    if (m_busy || !button)
        return;
    const int um = button->property("Tag").toInt();
    m_resolution.checked = um;
    if (m_model.ChangeResolution(ResolutionPixelsPerMm(um)))
        ShowPictures();
}

// Displays the window on the current row: controls, frame highlight, link state and grid
// selection. It runs as the second scroll handler, and FormShow calls it directly.
void TFrmStandardReg::ShowCurrentWindow()
{
    if (!m_model.WorkD().HasRecords())
        return;
    const WindowParameters params = m_model.LoadWindowParameters();
    // Filling the controls fires their change signals, and selectRow below fires the grid's. The
    // flag makes the grid handler and SaveWindowParameters ignore them, so a half-filled set of
    // controls is never stored.
    m_busy = true;
    ShowWindowParameters(params);
    const int idd = m_model.CurrentWindowId();
    if (TFrameModel *frame = m_model.FrameOf(idd)) {
        // Exactly one frame keeps the focus: this one is raised and focused, and the loop resets
        // all the others. The shape follows the kind and the polarity flag, so it is set again on
        // every display.
        frame->WriteFocusMode(1);
        frame->Panel().BringToFront(*frame);
        frame->EllipseYn =
            FieldFrames::WindowFrameEllipse(params.InspectKind, params.JX == QLatin1String("Y"));
        for (int i = 0; i < m_model.FramesM().Count(); ++i)
            if (&m_model.FramesM().At(i) != frame)
                m_model.FramesM().At(i).WriteFocusMode(0);
    }
    QString name, link;
    m_model.WorkD().GetNameAndLink(name, link);
    // A linked window is recognised by the text in its link column. Its own parameters and picture
    // are hidden, and the PanLink notice appears in their place.
    const bool linked = link.contains(QLatin1String("Link to:"));
    PanDetail->setVisible(!linked);
    ScbD->setVisible(!linked);
    PanLink->setVisible(linked);
    HWindowXCtrl1->hide();
    Dwk->Visible = params.DwkYn == QLatin1String("Y");
    // DwkL and DwkT are measured from the picture, while the frame lies on the canvas. With the
    // picture at 2, a stored DwkL of 10 gives a Left of 12.
    Dwk->Left = ImgD->Left + params.DwkL;
    Dwk->Top = ImgD->Top + params.DwkT;
    Dwk->WriteWidth1(params.DwkW);
    Dwk->WriteHeight1(params.DwkH);
    FieldFrames::UpdateFrameBounds(*Dwk);
    const int row = m_gridModel->CurrentRow();
    // Brings the grid into line when the row was changed by something other than the grid. m_busy
    // is still set, so the selection doesn't start another move.
    if (row >= 0 && GrdD->currentIndex().row() != row)
        GrdD->selectRow(row);
    PanM->update();
    m_busy = false;
    // Runs after m_busy has been cleared, and only for windows with parameters of their own.
    if (!linked)
        RefreshPreview();
}

// Fills the controls from p and shows the sheet that belongs to its kind. Each kind reads the
// shared fields in its own way: SHORTFZ is a height for RGLUE, a threshold for HOLE and an index
// for CODE. ReadControlsOf is the counterpart, so a changed mapping here has to be changed there
// too.
void TFrmStandardReg::ShowWindowParameters(const WindowParameters &p)
{
    const QString &kind = p.InspectKind;
    m_shownKind = kind;
    for (int i = 0; i < PCType->count(); ++i)
        PCType->setTabVisible(i, false);
    auto showSheet = [this](QWidget *page) {
        const int index = PCType->indexOf(page);
        PCType->setTabVisible(index, true);
        PCType->setCurrentIndex(index);
    };
    CB_InspectKind->setCurrentText(kind);
    Edt_Dx->setText(Number(p.Dx));
    Edt_dy->setText(Number(p.Dy));
    Edt_jd->setText(Number(p.jd));
    SE_TBN->setValue(p.TBN);
    C_NeedInspect->setChecked(p.NeedInspect == QLatin1String("Y"));
    C_JX->setChecked(p.JX == QLatin1String("Y"));
    C_JDYZ->setChecked(p.JDYZ == QLatin1String("Y"));
    C_DwkYn->setChecked(p.DwkYn == QLatin1String("Y"));
    WidgetHelpers::SetChannelChecks(p.NA, CkbR, CkbB, CkbG);
    WidgetHelpers::SetColorModeRadios(p.NB, RbMultiColor, RbMaxColor, RbAvgColor);
    // The edits are set after the bars on purpose. A bar that moves writes its own value into the
    // edit, and a bar that doesn't move emits nothing and would leave the text of the previous
    // window.
    ScbBrightNess->setValue(p.XB);
    Edt_XB->setText(QString::number(p.XB));
    ScbContrast->setValue(Conversions::ContrastToScroll(p.XA));
    Edt_XA->setText(QString::number(p.XA));
    // Enabled again only in the last branch. A disabled box still holds its loaded state and is
    // still read by ReadControlsOf, so saving one of the other kinds keeps the stored flags.
    C_JDYZ->setEnabled(false);
    C_DwkYn->setEnabled(false);
    Edt_CodeLength->setVisible(kind == QLatin1String("CODE"));
    Lbl_CodeLength->setVisible(kind == QLatin1String("CODE"));

    if (IsKind(kind, {"RGLUE", "SOLDER", "SOLDER2", "BGA"})) {
        showSheet(TSRedGlue);
        // RGLUE and the solder kinds share this sheet, so its title is set on every display, in
        // the current language.
        PCType->setTabText(
            PCType->indexOf(TSRedGlue),
            TextOf(kind == QLatin1String("RGLUE") ? QStringLiteral("S3") : QStringLiteral("S4"),
                   gLanguage.load()));
        const bool solder = kind != QLatin1String("RGLUE");
        BtnSnId2->setVisible(solder);
        PSolder->setVisible(solder);
        Edt_dpxs->setText(Number(p.DPXS));
        Edt_SolderArea->setText(Number(p.RectArea));
        Edt_SnAreaWcfw->setText(Number(p.BGjz));
        const bool mask = IsKind(kind, {"RGLUE", "SOLDER2"});
        GpbMaskChip->setVisible(mask);
        // The three mask edits show 0 when SHORTFZ is above 20 and TyFz is above 50 at the same
        // time. 30 and 60 show zeros; 20 and 60 show the stored numbers, because both tests are
        // strict.
        const bool zero = p.SHORTFZ > 20 && p.TyFz > 50;
        Edt_fz->setText(zero ? QStringLiteral("0") : Number(p.TyFz));
        Edt_Width->setText(zero ? QStringLiteral("0") : QString::number(p.SHORTFX));
        Edt_Height->setText(zero ? QStringLiteral("0") : QString::number(p.SHORTFZ));
    } else if (kind == QLatin1String("HOLE")) {
        showSheet(TsHole);
        Edt_HoleFZ->setText(QString::number(p.SHORTFZ));
        Edt_HoleArea->setText(Number(p.TyFz));
    } else if (kind == QLatin1String("CREST")) {
        showSheet(TsCrest);
        Edt_bfhfz->setText(QString::number(p.crest.shortFz));
        Edt_bfhGrayfz->setText(QString::number(p.crest.tyFz));
        Edt_bfhGraydiff->setText(QString::number(p.crest.bgjz));
        Edt_bfhSolderRange->setText(QString::number(p.crest.bgfc));
        Edt_bfhPin->setText(Number(p.crest.grjz));
        Edt_BfhSolderHole->setText(Number(p.crest.grfc));
        Edt_bfhBrightfz->setText(Number(p.crest.rectArea));
        Edt_bfhHoleAdjust->setText(QString::number(p.crest.overflowLen));
        CBbfhAutoPickup->setChecked(p.crest.autoPickup);
        CbbfhFootFn->setChecked(p.crest.fill);
        CkbFootFree->setChecked(p.crest.footFree);
    } else if (kind == QLatin1String("SHORT2")) {
        showSheet(TsShort2);
        SpeAllowShortQty->setValue(p.SHORTFX);
        Edt_BackFgyz->setText(QString::number(p.SHORTFZ));
    } else if (kind == QLatin1String("CuImpurity")) {
        showSheet(TSCuImpurity);
        // The stored increments as they stand: the save before the next move writes these edits
        // back, so anything else shown here would replace the tuned values.
        EdCuFgyzAdd->setText(Number(p.TyFz));
        EdCuCfyzAdd->setText(QString::number(p.SHORTFX));
        EdCuAreaYzAdd->setText(QString::number(p.SHORTFZ));
    } else if (kind == QLatin1String("CHIP")) {
        showSheet(TsChip);
        Edt_Chipfz->setText(QString::number(p.SHORTFZ));
        Edt_ChipGrayfz->setText(Number(p.TyFz));
        Edt_ChipGraydiff->setText(Number(p.BGjz));
        SBChip->setValue(p.IcInspectLength);
        lblchiplength->setText(QString::number(p.IcInspectLength));
    } else if (kind == QLatin1String("CODE")) {
        showSheet(TsCode);
        // Bar codes use two sheets. TsCode was selected by showSheet and stays in front; TSOther
        // is made visible as well because it holds the code length group.
        PCType->setTabVisible(PCType->indexOf(TSOther), true);
        GBarCode->setVisible(true);
        // The box has four entries, so a stored number outside 0 to 3 is moved to the nearest one:
        // 7 selects entry 3 and -1 selects entry 0.
        BarCodeGroup->setCurrentIndex(std::clamp(p.SHORTFZ, 0, 3));
        for (int i = 0; i < 9; ++i)
            CodeTypes[static_cast<size_t>(i)]->setChecked(p.OverflowLen == i + 1);
        // Stored units become tenths: 2.5 sets the bar to 25, and 1.0 is first raised to 1.5 and
        // gives 15, the lowest position. The label is read back from the bar, so it shows what
        // will be saved.
        SbSize_min->setValue(RoundHalfEven(std::max(1.5, p.BGjz) * 10));
        LblMin->setText(Number(SbSize_min->value() / 10.0));
        // Values below 4, the bar's lower limit, are replaced by 15. Values above 60 are cut by
        // the bar itself: 80 becomes 60, and the label shows 60 because it reads the bar.
        SbSize_max->setValue(p.BGfc < 4 ? 15 : RoundHalfEven(p.BGfc));
        LblMax->setText(QString::number(SbSize_max->value()));
    } else {
        // Every kind without a branch above ends up here, including SHORT, IC, SILK, OCV, EDGE and
        // OCR. The sheet is shared, so each group is switched on or off according to the kind.
        showSheet(TSOther);
        C_JDYZ->setEnabled(true);
        C_DwkYn->setEnabled(true);
        GBarCode->setVisible(false);
        GpbShort->setVisible(kind == QLatin1String("SHORT"));
        SE_ShortFZ->setValue(p.SHORTFZ);
        // The direction is stored from 1 and the box counts from 0: 1 selects entry 0 and 2
        // selects entry 1. The clamp turns a stored 0 into entry 0 instead of -1, which would
        // clear the selection.
        RG_shortFx->setCurrentIndex(std::clamp(p.SHORTFX - 1, 0, 1));
        SE_IcInspectLength->setValue(p.IcInspectLength);
        SE_IcInspectLength->setEnabled(kind == QLatin1String("IC"));
        const bool silk = IsKind(kind, {"SILK", "OCV", "EDGE", "OCR"});
        PanSilk->setVisible(silk);
        GpSilk->setVisible(kind == QLatin1String("OCV"));
        EdgeOcr->setVisible(IsKind(kind, {"EDGE", "OCR"}));
        if (kind == QLatin1String("OCV")) {
            OcvFw->setValue(p.match.bgjz);
            Edt_SilkThreshold->setText(QString::number(p.match.bgjz));
            OcvSize->setValue(p.match.grfc);
            Edt_SilkSize->setText(QString::number(p.match.grfc));
            // The stored value is the position in the list, not the number displayed: 2 selects
            // the entry "5". Reordering the entries would change the meaning of stored standards.
            gassbox->setCurrentIndex(std::clamp(p.match.bgfc, 0, gassbox->count() - 1));
        } else if (IsKind(kind, {"EDGE", "OCR"})) {
            Closing1->setValue(0);
            Closing2->setValue(0);
            Fz->setValue(5);
            BlackWhite->setCurrentIndex(0);
            EdtChars->clear();
        }
    }
}

// Uses the kind now selected in the box, which may differ from the kind the window was last
// displayed with.
WindowParameters TFrmStandardReg::ReadControls() const
{
    return ReadControlsOf(CB_InspectKind->currentText());
}

WindowParameters TFrmStandardReg::ReadControlsOf(const QString &kind) const
{
    // Starts from the stored parameters and overwrites what the kind has controls for. Fields that
    // belong to other kinds, such as the crest values of a CHIP window, therefore survive the
    // save.
    WindowParameters p = m_model.LoadWindowParameters();
    p.InspectKind = kind;
    p.NeedInspect = C_NeedInspect->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    p.JX = C_JX->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    p.JDYZ = C_JDYZ->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    p.DwkYn = C_DwkYn->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    p.TBN = SE_TBN->value();
    p.XA = Conversions::ContrastFromScroll(ScbContrast->value());
    p.XB = ScbBrightNess->value();
    p.NA = ChannelCodes::GetChannelCode(CkbR->isChecked(), CkbG->isChecked(), CkbB->isChecked());
    p.NB = ChannelCodes::GetColorModeCode(RbMultiColor->isChecked(), RbAvgColor->isChecked(),
                                          RbMaxColor->isChecked());
    // Two controls feed this one field: CHIP has its own bar, and every other kind takes the value
    // from the spin box text.
    p.IcInspectLength = kind == QLatin1String("CHIP")
                            ? SBChip->value()
                            : IcLeadGuideOf(SE_IcInspectLength->cleanText(), 0).value;
    // Separate from the chain below because RGLUE and SOLDER2 need both parts: the mask values
    // here and the area values there. The casts to int cut off decimals, so a width of "12.7" is
    // stored as 12.
    if (IsKind(kind, {"RGLUE", "SOLDER2"})) {
        p.TyFz = NumberOf(Edt_fz);
        p.SHORTFX = static_cast<int>(NumberOf(Edt_Width));
        p.SHORTFZ = static_cast<int>(NumberOf(Edt_Height));
        p.DPXS = NumberOf(Edt_dpxs);
    }
    if (IsKind(kind, {"RGLUE", "SOLDER", "SOLDER2", "BGA"})) {
        p.BGjz = NumberOf(Edt_SnAreaWcfw);
        p.RectArea = NumberOf(Edt_SolderArea);
    } else if (kind == QLatin1String("OCV")) {
        p.match.bgjz = OcvFw->value();
        p.match.grfc = OcvSize->value();
        p.match.bgfc = gassbox->currentIndex();
    } else if (IsKind(kind, {"EDGE", "OCR"})) {
        p.match.bgjz = Closing1->value();
        p.match.grfc = Closing2->value();
        p.match.rectArea = Fz->value();
        p.match.bgfc = BlackWhite->currentIndex();
        p.match.ocrStr = EdtChars->text();
    } else if (kind == QLatin1String("CuImpurity")) {
        p.TyFz = NumberOf(EdCuFgyzAdd);
        p.SHORTFX = static_cast<int>(NumberOf(EdCuCfyzAdd));
        p.SHORTFZ = static_cast<int>(NumberOf(EdCuAreaYzAdd));
    } else if (kind == QLatin1String("CODE")) {
        p.SHORTFX = RG_shortFx->currentIndex() + 1;
        p.SHORTFZ = BarCodeGroup->currentIndex();
        // The checked button at index i is stored as i + 1. If none is checked, the value loaded
        // at the top remains.
        for (int i = 0; i < 9; ++i)
            if (CodeTypes[static_cast<size_t>(i)]->isChecked())
                p.OverflowLen = i + 1;
        // Reverses the scaling used for display: position 25 is stored as 2.5. The maximum is
        // stored without scaling.
        p.BGjz = SbSize_min->value() / 10.0;
        p.BGfc = SbSize_max->value();
    } else if (kind == QLatin1String("SHORT2")) {
        p.SHORTFX = SpeAllowShortQty->value();
        p.SHORTFZ = static_cast<int>(NumberOf(Edt_BackFgyz));
    } else if (kind == QLatin1String("CREST")) {
        p.crest.shortFz = static_cast<int>(NumberOf(Edt_bfhfz));
        p.crest.tyFz = static_cast<int>(NumberOf(Edt_bfhGrayfz));
        p.crest.bgjz = static_cast<int>(NumberOf(Edt_bfhGraydiff));
        p.crest.bgfc = static_cast<int>(NumberOf(Edt_bfhSolderRange));
        p.crest.grjz = NumberOf(Edt_bfhPin);
        p.crest.grfc = NumberOf(Edt_BfhSolderHole);
        p.crest.rectArea = NumberOf(Edt_bfhBrightfz);
        p.crest.overflowLen = static_cast<int>(NumberOf(Edt_bfhHoleAdjust));
        p.crest.autoPickup = CBbfhAutoPickup->isChecked();
        p.crest.fill = CbbfhFootFn->isChecked();
        p.crest.footFree = CkbFootFree->isChecked();
    } else if (kind == QLatin1String("CHIP")) {
        p.SHORTFZ = static_cast<int>(NumberOf(Edt_Chipfz));
        p.TyFz = NumberOf(Edt_ChipGrayfz);
        p.BGjz = NumberOf(Edt_ChipGraydiff);
    } else if (kind == QLatin1String("HOLE")) {
        p.SHORTFZ = static_cast<int>(NumberOf(Edt_HoleFZ));
        p.TyFz = NumberOf(Edt_HoleArea);
    } else {
        // Reached by the kinds shown on the TSOther sheet that have no branch above. The direction
        // goes back to counting from 1.
        p.SHORTFX = RG_shortFx->currentIndex() + 1;
        p.SHORTFZ = SE_ShortFZ->value();
    }
    return p;
}

// Stores the controls into the current window. Returns false to stop the caller, which is either a
// move to another row or a registration.
bool TFrmStandardReg::SaveWindowParameters()
{
    // Having nothing to save counts as success. Returning false while the form fills its own
    // controls would report a refusal that the user never caused.
    if (m_busy || !m_model.WorkD().HasRecords())
        return true;
    QString refusal;
    // The offsets and the angle are passed as typed, not as numbers, so the model can refuse a
    // text that NumberOf would silently turn into 0. The user sees the fixed S2358 message; the
    // refusal is only tested for being empty.
    if (!m_model.SaveWindowParameters(ReadControls(), Edt_Dx->text(), Edt_dy->text(), Edt_jd->text(),
                                      refusal) &&
        !refusal.isEmpty()) {
        TheDialogs().ShowDialog(Msg("S2358"), kDialogWarning, true);
        return false;
    }
    return true;
}
