/*
 * Builds two modal dialogs on one base and carries their settings from storage to the widgets and
 * back. ReadLights fills a StoredLights from the table or from gAoiSys, the constructors show it,
 * and on OK a new StoredLights goes through WriteLights to both places. The base constructor
 * creates the shared controls only; each derived constructor must still call LayOut, and then
 * ShowCommon once its own widgets exist, so that they get their captions too. On OK the camera is
 * handled first, then the light settings, then the language. The language differs from the rest: a
 * click applies it at once, and OK merely saves it.
 */
#include "machine/FrmSysInfoBase.h"

#include "foundation/AoiSys.h"
#include "foundation/NamedWidget.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/SystemInfoRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace SystemInfoRules;

namespace {

// One caption table serves both dialogs, keyed by the object names given in the constructors, so a
// renamed widget needs its key renamed here. The four texts stand in the order of the language
// numbers 1 to 4: simplified Chinese, English, traditional Chinese, Japanese. The table is built
// at the first call.
const CaptionTable &Texts()
{
    static const CaptionTable texts = {
        {"FrmSysInfoBaseNew", {"系统硬件配置", "configure", "系統硬體配置", "ハードウェア設定"}},
        {"SysInfoBaseFM", {"系统硬件配置", "configure", "系統硬體配置", "ハードウェア設定"}},
        {"RdgResolvingPower", {"分辨率", "Resolving power", "解析度", "解像度"}},
        {"GbLanguage", {"语言", "Language", "語言", "言語"}},
        {"RdbSimChn", {"简体中文", "Simplified Chinese", "簡體中文", "簡体中国語"}},
        {"RdbEng", {"英文", "English", "英文", "英語"}},
        {"RdbTriChn", {"繁体中文", "Traditional Chinese", "繁體中文", "繁体中国語"}},
        {"RdbJpn", {"日文", "Japanese", "日文", "日本語"}},
        {"RdgLightGroup", {"光源类型", "Light type", "光源類型", "光源タイプ"}},
        {"LightGroup0", {"双蓝灯光源", "Double blue lamps", "雙藍燈光源", "青ランプ2灯"}},
        {"LightGroup1", {"单蓝灯光源", "Single blue lamp", "單藍燈光源", "青ランプ1灯"}},
        {"LightGroup2", {"同轴灯光源", "Coaxial lamp", "同軸燈光源", "同軸照明"}},
        {"GbLayers", {"光源层", "Light layers", "光源層", "照明層"}},
        {"CkbLayer1", {"第一层", "Layer 1", "第一層", "第1層"}},
        {"CkbLayer2", {"第二层", "Layer 2", "第二層", "第2層"}},
        {"CkbLayer3", {"第三层", "Layer 3", "第三層", "第3層"}},
        {"CkbLayer4", {"第四层", "Layer 4", "第四層", "第4層"}},
        {"BtnConfirm", {"确定", "OK", "確定", "OK"}},
        {"BtnCancel", {"取消", "Cancel", "取消", "キャンセル"}},
    };
    return texts;
}

// One set of settings on its way between storage and widgets. The indexes of the two arrays are
// the light layers, 0 for layer 1 up to 3 for layer 4.
struct StoredLights
{
    int resolvingPower = 0;
    int lightGroup = 0;
    int lightOpenLayers = 0;
    std::array<int, 4> colours{};
    std::array<int, 4> brightness{};
};

// The settings as the table holds them, or the settings record without a table row.
StoredLights ReadLights()
{
    StoredLights s;
    if (!gdsSysConfigure || !gdsSysConfigure->GetResolutionAndLights(
                                s.resolvingPower, s.lightGroup, s.lightOpenLayers, s.colours, s.brightness)) {
        // All five fields are replaced, so values a failed read may have left behind are not mixed
        // with those of the record.
        s.resolvingPower = gAoiSys.ResolvingPower;
        s.lightGroup = gAoiSys.LightGroup;
        s.lightOpenLayers = gAoiSys.LightOpenLayers;
        s.colours = gAoiSys.ColorLayers;
        s.brightness = gAoiSys.LdLayers;
    }
    return s;
}

// Edits and posts the SysConfigure row; S1586 when that fails. The record follows the row.
void WriteLights(const StoredLights &s)
{
    gAoiSys.ResolvingPower = s.resolvingPower;
    gAoiSys.LightGroup = s.lightGroup;
    gAoiSys.LightOpenLayers = s.lightOpenLayers;
    gAoiSys.ColorLayers = s.colours;
    gAoiSys.LdLayers = s.brightness;
    // Derived from the light type and kept in step with it: type 1 sets it, types 0 and 2 clear
    // it.
    gRingLightGroup = s.lightGroup == 1;
    // Each step runs only if the one before succeeded, so nothing is posted after a failed Edit or
    // a failed set. A missing table counts as a failure as well.
    bool ok = gdsSysConfigure && gdsSysConfigure->Edit();
    ok = ok && gdsSysConfigure->SetResolutionAndLights(s.resolvingPower, s.lightGroup, s.lightOpenLayers,
                                                       s.colours, s.brightness);
    ok = ok && gdsSysConfigure->Post();
    if (!ok) {
        // A row still being edited after a failure is cancelled, so that the table does not stay
        // in edit mode with half the change. Without a table only the message remains.
        if (gdsSysConfigure && gdsSysConfigure->IsEditing())
            gdsSysConfigure->DataSet().Cancel();
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S1586")), kDialogError);
    }
}

} // namespace

THardwareDialog::THardwareDialog(QWidget *parent) : TBaseForm(parent)
{
    setModal(true);
    RdgResolvingPower = Named<QGroupBox>(this, QStringLiteral("RdgResolvingPower"));
    auto *resolution = new QHBoxLayout(RdgResolvingPower);
    // The position is the value that gets stored, and it does not follow the size: 0 is 20 um, 1
    // is 15 um, 2 is 10 um and 3 is 25 um. Sorting the list would give stored values another
    // meaning.
    const char *items[] = {"20 um", "15 um", "10 um", "25 um"};
    for (size_t i = 0; i < ResolvingItems.size(); ++i) {
        ResolvingItems[i] =
            Named<QRadioButton>(RdgResolvingPower, QStringLiteral("RdgResolvingPower%1").arg(i));
        ResolvingItems[i]->setText(QString::fromLatin1(items[i]));
        resolution->addWidget(ResolvingItems[i]);
    }
    GbLanguage = Named<QGroupBox>(this, QStringLiteral("GbLanguage"));
    RdbSimChn = Named<QRadioButton>(GbLanguage, QStringLiteral("RdbSimChn"));
    RdbEng = Named<QRadioButton>(GbLanguage, QStringLiteral("RdbEng"));
    RdbTriChn = Named<QRadioButton>(GbLanguage, QStringLiteral("RdbTriChn"));
    RdbJpn = Named<QRadioButton>(GbLanguage, QStringLiteral("RdbJpn"));
    auto *languages = new QHBoxLayout(GbLanguage);
    // Counts along with the radio buttons, from 1 for simplified Chinese to 4 for Japanese. The
    // handlers must capture it by value: each needs its own number, and the variable is gone once
    // the constructor returns.
    int language = 1;
    for (QRadioButton *rb : {RdbSimChn, RdbEng, RdbTriChn, RdbJpn}) {
        languages->addWidget(rb);
        // The language switches at once, and stays when the dialog is cancelled.
        connect(rb, &QRadioButton::clicked, this, [this, language] {
            gPublicFunc.SetLanguage(language);
            ApplyTexts(language);
        });
        ++language;
    }
    BtnConfirm = Named<QPushButton>(this, QStringLiteral("BtnConfirm"));
    BtnCancel = Named<QPushButton>(this, QStringLiteral("BtnCancel"));
    // Keeps Enter in a field, such as a brightness box, from confirming or cancelling the dialog.
    BtnConfirm->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    connect(BtnCancel, &QPushButton::clicked, this, &THardwareDialog::reject);
}

void THardwareDialog::ApplyTexts(int language)
{
    WidgetHelpers::ApplyCaptions(this, Texts(), language);
}

// To be called once per dialog, since a widget takes just one layout. The order of the list is the
// order on screen.
void THardwareDialog::LayOut(std::initializer_list<QWidget *> groups)
{
    auto *layout = new QVBoxLayout(this);
    for (QWidget *group : groups)
        layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
}

int THardwareDialog::ResolvingIndex() const
{
    for (size_t i = 0; i < ResolvingItems.size(); ++i) {
        if (ResolvingItems[i]->isChecked())
            return static_cast<int>(i);
    }
    // With no button checked the opening value is returned. A stored value of 7, for example,
    // matches no button, comes back as 7 and so counts as unchanged: the camera is not re-opened
    // and the value is kept.
    return m_openResolvingPower;
}

// Checking the radio buttons from code does not emit clicked, so the language handler does not run
// and the captions have to be applied here. Values out of range check nothing but are still
// remembered, because the confirm step compares against them.
void THardwareDialog::ShowCommon(int resolvingPower, int language)
{
    if (resolvingPower >= 0 && resolvingPower < static_cast<int>(ResolvingItems.size()))
        ResolvingItems[static_cast<size_t>(resolvingPower)]->setChecked(true);
    QRadioButton *radios[] = {RdbSimChn, RdbEng, RdbTriChn, RdbJpn};
    if (language >= 1 && language <= 4)
        radios[language - 1]->setChecked(true);
    m_openResolvingPower = resolvingPower;
    m_openLanguage = language;
    ApplyTexts(language);
}

// Compares with the value the dialog opened with and leaves that value untouched, since
// TSysInfoBaseFM::BtnConfirmClick compares with it again afterwards. The flag stays set after
// closing, for the caller to read through ResolvingPowerChanged.
bool THardwareDialog::ApplyResolvingPower(int index)
{
    if (index == m_openResolvingPower)
        return false;
    ReopenCamera(index);
    m_resolvingPowerChanged = true;
    return true;
}

void THardwareDialog::SaveLanguageWhenChanged()
{
    // The active language is compared, not the radio buttons. Switching from 1 to 2 and back to 1
    // therefore saves nothing.
    const int language = gLanguage.load();
    if (language == m_openLanguage)
        return;
    if (gdsMachine && gdsMachine->Edit()) {
        gdsMachine->SetLanguage(language);
        gdsMachine->Post();
    }
    // Runs even when the Machine row is absent or cannot be edited, so the language still reaches
    // the other store.
    SaveSysConfigure();
}

TFrmSysInfoBaseNew::TFrmSysInfoBaseNew(QWidget *parent) : THardwareDialog(parent)
{
    setObjectName(QStringLiteral("FrmSysInfoBaseNew"));
    auto *layers = Named<QGroupBox>(this, QStringLiteral("GbLayers"));
    auto *grid = new QGridLayout(layers);
    const StoredLights stored = ReadLights();
    const std::array<bool, 4> lit = LayersOf(stored.lightOpenLayers);
    for (size_t i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        CkbLayer[i] = Named<QCheckBox>(layers, QStringLiteral("CkbLayer") + n);
        CbColorLayer[i] = Named<QComboBox>(layers, QStringLiteral("CbColorLayer") + n);
        CbColorLayer[i]->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                                   QStringLiteral("White")});
        SpeLdLayer[i] = Named<QSpinBox>(layers, QStringLiteral("SpeLdLayer") + n);
        // The range has to be set before the value, because a spin box cuts values to its range
        // and starts with 0 to 99: a brightness of 200 would become 99. With this range a stored
        // 300 shows as 255.
        SpeLdLayer[i]->setRange(0, 255);
        SpeLdLayer[i]->setValue(kDesignBrightness[i]);
        grid->addWidget(CkbLayer[i], static_cast<int>(i), 0);
        grid->addWidget(CbColorLayer[i], static_cast<int>(i), 1);
        grid->addWidget(SpeLdLayer[i], static_cast<int>(i), 2);

        CkbLayer[i]->setChecked(lit[i]);
        CbColorLayer[i]->setCurrentIndex(ColourItemOf(stored.colours[i], kDesignColourItems[i]));
        SpeLdLayer[i]->setValue(stored.brightness[i]);
    }
    LayOut({RdgResolvingPower, GbLanguage, layers});
    ShowCommon(stored.resolvingPower, gLanguage.load());
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmSysInfoBaseNew::BtnConfirmClick);
}

void TFrmSysInfoBaseNew::BtnConfirmClick()
{
    // Read again at confirm, so that ColourOfItem gets the layer's colour as stored now beside the
    // index chosen in the combo box.
    const StoredLights old = ReadLights();
    StoredLights s;
    std::array<bool, 4> lit{};
    for (size_t i = 0; i < 4; ++i) {
        s.colours[i] = ColourOfItem(CbColorLayer[i]->currentIndex(), old.colours[i]);
        s.brightness[i] = SpeLdLayer[i]->value();
        lit[i] = CkbLayer[i]->isChecked();
    }
    // This dialog offers no choice of light type and always stores 2, the coaxial lamp in the
    // other dialog's list. WriteLights then clears gRingLightGroup, which only type 1 sets.
    s.lightGroup = 2;
    s.lightOpenLayers = LightOpenLayersOf(lit);
    s.resolvingPower = ResolvingIndex();
    // The index is handed over directly, as WriteLights has not yet put it into gAoiSys at this
    // point. Unlike the other dialog, this one then writes the lights on every OK, changed or not.
    ApplyResolvingPower(s.resolvingPower);
    WriteLights(s);
    SaveLanguageWhenChanged();
    accept();
}

TSysInfoBaseFM::TSysInfoBaseFM(QWidget *parent) : THardwareDialog(parent)
{
    setObjectName(QStringLiteral("SysInfoBaseFM"));
    RdgLightGroup = Named<QGroupBox>(this, QStringLiteral("RdgLightGroup"));
    auto *groups = new QVBoxLayout(RdgLightGroup);
    for (size_t i = 0; i < LightGroupItems.size(); ++i) {
        LightGroupItems[i] = Named<QRadioButton>(RdgLightGroup, QStringLiteral("LightGroup%1").arg(i));
        groups->addWidget(LightGroupItems[i]);
    }
    LayOut({RdgResolvingPower, RdgLightGroup, GbLanguage});
    const StoredLights stored = ReadLights();
    // The button's position is the light type. A stored type outside 0 to 2 checks no button, but
    // is remembered below as the opening value.
    if (stored.lightGroup >= 0 && stored.lightGroup < static_cast<int>(LightGroupItems.size()))
        LightGroupItems[static_cast<size_t>(stored.lightGroup)]->setChecked(true);
    m_openLightGroup = stored.lightGroup;
    ShowCommon(stored.resolvingPower, gLanguage.load());
    connect(BtnConfirm, &QPushButton::clicked, this, &TSysInfoBaseFM::BtnConfirmClick);
}

void TSysInfoBaseFM::BtnConfirmClick()
{
    StoredLights s;
    s.resolvingPower = ResolvingIndex();
    // Starts from the opening type, so that an unknown one with no button checked is kept: a
    // stored 5 stays 5 and counts as unchanged.
    s.lightGroup = m_openLightGroup;
    for (size_t i = 0; i < LightGroupItems.size(); ++i) {
        if (LightGroupItems[i]->isChecked())
            s.lightGroup = static_cast<int>(i);
    }
    ApplyResolvingPower(s.resolvingPower);
    // Both opening values are still the old ones here, also after the camera was re-opened. If
    // ApplyResolvingPower updated its own, a change of resolving power alone would not be written.
    if (s.resolvingPower != m_openResolvingPower || s.lightGroup != m_openLightGroup)
        WriteLights(s);
    SaveLanguageWhenChanged();
    accept();
}
