#include "standards/FrmStandardReg.h"

#include "editor/FormPublicFunc.h"
#include "foundation/FieldFrames.h"
#include "foundation/ViewDialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNcCompM.h"
#include "tests/standards/RegEditorFixture.h"
#include "tests/support/CodeSymbols.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

template <typename Values> class ScriptedView : public IParamView<Values>
{
public:
    ScriptedView(bool ok, Values values) : m_ok(ok), m_values(std::move(values)) {}
    bool ShowModal() override { return m_ok; }
    Values Result() const override { return m_values; }

private:
    bool m_ok;
    Values m_values;
};

// The solder-sample, wave-solder and bridge views answered from a script; what each was opened with
// is kept.
class ToolViews : public IParamViewFactory
{
public:
    ToolViews() { SetParamViewFactory(this); }
    ~ToolViews() override { SetParamViewFactory(nullptr); }
    bool ok = true;
    int opened = 0;
    SolderSampleValues sample;
    WaveSolderValues wave;
    WaveSolderSetup waveSetup;
    Short2Values short2;
    Short2Setup short2Setup;

    std::unique_ptr<IParamView<ShortViewValues>> CreateShortView(const ShortViewSetup &) override { return nullptr; }
    std::unique_ptr<IParamView<HoleViewValues>> CreateHoleView(const HoleViewSetup &) override { return nullptr; }
    std::unique_ptr<IParamView<RedGlueViewValues>> CreateRedGlueView(const RedGlueViewSetup &) override
    {
        return nullptr;
    }
    std::unique_ptr<IParamView<CuImpurityViewValues>> CreateCuImpurityView(const CuImpurityViewSetup &) override
    {
        return nullptr;
    }
    std::unique_ptr<IParamView<SolderSampleValues>> CreateSolderSampleView(const SolderSampleSetup &) override
    {
        ++opened;
        return std::make_unique<ScriptedView<SolderSampleValues>>(ok, sample);
    }
    std::unique_ptr<IParamView<WaveSolderValues>> CreateWaveSolderView(const WaveSolderSetup &setup) override
    {
        ++opened;
        waveSetup = setup;
        return std::make_unique<ScriptedView<WaveSolderValues>>(ok, wave);
    }
    std::unique_ptr<IParamView<Short2Values>> CreateShort2View(const Short2Setup &setup) override
    {
        ++opened;
        short2Setup = setup;
        return std::make_unique<ScriptedView<Short2Values>>(ok, short2);
    }
};

// The editor on a component of a body and windows of the kinds given, captured from a random field
// picture; the kinds of every board kind are offered.
class FrmRegTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
        gFormPublicFunc = &facade;
        for (const char *kind : {"SOLDER", "CREST", "SHORT2", "BACKIMG", "CAF"})
            if (form.CB_InspectKind->findText(QString::fromLatin1(kind)) < 0)
                form.CB_InspectKind->addItem(QString::fromLatin1(kind));
    }

    void Open(const std::vector<const char *> &kinds) { OpenEditorOnKinds(form, kinds); }
    void Go(const char *name) { GoToWindow(form, name); }
    // Writes fields of a window's rows with the editor's handlers off, then shows the current one.
    void SetRows(int idd, const std::vector<std::pair<const char *, QVariant>> &imageFields,
                 const std::vector<std::pair<const char *, QVariant>> &windowFields = {})
    {
        StandardRegModel &m = form.Model();
        m.AttachScrollHandlers(false);
        {
            AllRows all(m.WorkImg());
            ASSERT_TRUE(m.WorkImg().Locate(QStringLiteral("StandardIdD"), idd));
            m.WorkImg().Edit();
            for (const auto &[name, value] : imageFields)
                m.WorkImg().SetFieldValue(QString::fromLatin1(name), value);
            m.WorkImg().Post();
        }
        if (!windowFields.empty()) {
            const int current = m.CurrentWindowId();
            ASSERT_TRUE(m.WorkD().Locate(QStringLiteral("StandardIDD"), idd));
            m.WorkD().Edit();
            for (const auto &[name, value] : windowFields)
                m.WorkD().SetFieldValue(QString::fromLatin1(name), value);
            m.WorkD().Post();
            m.WorkD().Locate(QStringLiteral("StandardIDD"), current);
        }
        m.AttachScrollHandlers(true);
        form.ShowCurrentWindow();
    }
    QVariant ImageField(int idd, const char *name)
    {
        AllRows all(form.Model().WorkImg());
        if (!form.Model().WorkImg().Locate(QStringLiteral("StandardIdD"), idd))
            return QVariant();
        return form.Model().WorkImg().GetFieldValue(QString::fromLatin1(name));
    }
    static Bitmap24 Symbol(ZXing::BarcodeFormat format, const std::string &text)
    {
        const cv::Mat grey = code_symbols::DrawSymbol(format, text, 3, 60, 10);
        cv::Mat colour;
        cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
        return Bitmap24(colour);
    }

    TFrmStandardReg form;
    ToolViews views;
    TFormPublicFunc facade;
    ScriptedDialogs dialogs;

private:
    ScopedFieldResolution resolution;
};

// TsCode with Code 39 and element sizes 5.0 and 4: the six readings run with the maximum raised to
// 15, the Code 39 text is the caption's and its length the window's SNID.
TEST_F(FrmRegTools, CodeSheetReadsCode39)
{
    Open({"CODE"});
    Go("Item001");
    const int idd = form.Model().CurrentWindowId();
    form.Model().SetWindowPicture(idd, Symbol(ZXing::BarcodeFormat::Code39, "ZX39"));
    SetRows(idd, {{"OverflowLen", 3}, {"BGjz", 5.0}, {"BGfc", 4}});
    ASSERT_EQ(form.PCType->currentWidget(), form.TsCode);
    ASSERT_EQ(form.SbSize_max->value(), 4);
    form.BtnBarcode->click();
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(form.CodeLabels[2]->text(), QStringLiteral("ZX39"));
    EXPECT_EQ(form.SbSize_max->value(), 15);
    EXPECT_EQ(form.PanBar2->text(), Msg("S1402") + QStringLiteral("ZX39"));
    EXPECT_FALSE(Msg("S1402").isEmpty());
    EXPECT_EQ(ImageField(idd, "SNID").toInt(), 4);
    EXPECT_EQ(form.Edt_CodeLength->text(), QStringLiteral("4"));
}

// TSOther: no code group gives S2410, an empty picture S2411; a failed decoding shows "Error" in
// the caption and keeps SNID and the length shown.
TEST_F(FrmRegTools, OtherSheetRefusalsAndFailedRead)
{
    Open({"CODE"});
    Go("Item001");
    const int idd = form.Model().CurrentWindowId();
    Bitmap24 blank(200, 80);
    blank.View().setTo(cv::Scalar::all(210));
    form.Model().SetWindowPicture(idd, blank);
    SetRows(idd, {{"SNID", 7}});
    form.Edt_CodeLength->setText(QStringLiteral("7"));
    form.PCType->setCurrentWidget(form.TSOther);
    form.BarCodeGroup->setCurrentIndex(-1);
    form.BitBtn1->click();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2410"));

    form.BarCodeGroup->setCurrentIndex(0);
    form.BitBtn1->click();
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(form.PanBar->text(), Msg("S1402") + QStringLiteral("Error"));
    EXPECT_EQ(ImageField(idd, "SNID").toInt(), 7);
    EXPECT_EQ(form.Edt_CodeLength->text(), QStringLiteral("7"));

    form.Model().SetWindowPicture(idd, Bitmap24());
    form.ShowCurrentWindow();
    form.PCType->setCurrentWidget(form.TSOther);
    form.BitBtn1->click();
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[1].text, Msg("S2411"));
}

// A cancelled sample (id 0) changes neither record nor row; a confirmed one writes SNID, RectArea
// and EzImg at once and shows the area.
TEST_F(FrmRegTools, SolderSampleConfirmed)
{
    Open({"SOLDER"});
    Go("Item001");
    const int idd = form.Model().CurrentWindowId();
    const QString areaBefore = form.Edt_SolderArea->text();
    views.sample = {0, 9.0, Bitmap24(4, 4)};
    form.BtnSnId2->click();
    EXPECT_EQ(views.opened, 1);
    EXPECT_EQ(ImageField(idd, "SNID").toInt(), 0);
    EXPECT_EQ(form.Edt_SolderArea->text(), areaBefore);

    views.sample = {3, 12.25, Bitmap24(5, 4)};
    form.BtnSnId2->click();
    EXPECT_EQ(ImageField(idd, "SNID").toInt(), 3);
    EXPECT_DOUBLE_EQ(ImageField(idd, "RectArea").toDouble(), 12.25);
    EXPECT_FALSE(ImageField(idd, "EzImg").toByteArray().isEmpty());
    EXPECT_EQ(form.Edt_SolderArea->text(), QStringLiteral("12.25"));
}

// With pick-up off the wave-solder view gets the whole shown picture as pin picture; its values
// come back into the edits and boxes.
TEST_F(FrmRegTools, WaveViewWithoutPickup)
{
    Open({"CREST"});
    Go("Item001");
    form.CBbfhAutoPickup->setChecked(false);
    views.wave = {true, true, false, 50, 240, 9, 6, 70, 150, 85, 55};
    form.BtnWaveView->click();
    ASSERT_EQ(views.opened, 1);
    EXPECT_TRUE(views.waveSetup.pictures[1] == form.ShownPicture());
    EXPECT_TRUE(views.waveSetup.pictures[0] == form.ShownPicture());
    EXPECT_FALSE(views.waveSetup.values.automatic);
    EXPECT_EQ(form.Edt_bfhfz->text(), QStringLiteral("55"));
    EXPECT_EQ(form.Edt_bfhGrayfz->text(), QStringLiteral("85"));
    EXPECT_EQ(form.Edt_bfhGraydiff->text(), QStringLiteral("150"));
    EXPECT_EQ(form.Edt_bfhSolderRange->text(), QStringLiteral("70"));
    EXPECT_EQ(form.Edt_bfhBrightfz->text(), QStringLiteral("240"));
    EXPECT_EQ(form.Edt_bfhHoleAdjust->text(), QStringLiteral("50"));
    EXPECT_TRUE(form.CkbFootFree->isChecked());
    EXPECT_TRUE(form.CbbfhFootFn->isChecked());
    EXPECT_FALSE(form.CBbfhAutoPickup->isChecked());
}

// The bridge view of a SHORT2 window at (100, 50): a CREST window at (120, 60) of 20 x 10 gives the
// pin centre (30, 15) with extents 20 and 10 at Jd 0, (25, 20) with 10 and 20 at Jd 90; the
// BACKIMG window's picture is a background sample; TBN goes to 1; the returned increment is the
// window's ShortFz; the editor is back on the SHORT2 window.
TEST_F(FrmRegTools, Short2ViewCollectsPinsAndBackgrounds)
{
    const struct
    {
        int jd;
        QRectF pin;
    } cases[] = {{0, QRectF(30, 15, 20, 10)}, {90, QRectF(25, 20, 10, 20)}};
    Open({"SHORT2", "CREST", "BACKIMG"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jd);
        Go("Item002");
        const int crest = form.Model().CurrentWindowId();
        SetRows(crest, {{"Width1", 20}, {"Height1", 10}}, {{"DLeft", 120}, {"DTop", 60}, {"Jd", c.jd}});
        Go("Item001");
        const int short2 = form.Model().CurrentWindowId();
        SetRows(short2, {{"TBN", 3}}, {{"DLeft", 100}, {"DTop", 50}});
        form.SpeAllowShortQty->setValue(2);
        views.short2 = {17, 1};
        form.BtnShort2View->click();
        EXPECT_EQ(form.SE_TBN->value(), 1);
        ASSERT_EQ(views.short2Setup.pins.size(), 1u);
        EXPECT_EQ(views.short2Setup.pins[0], c.pin);
        ASSERT_EQ(views.short2Setup.backgrounds.size(), 1u);
        Go("Item003");
        EXPECT_TRUE(views.short2Setup.backgrounds[0] ==
                    form.Model().WindowPicture(form.Model().CurrentWindowId()));
        Go("Item001");
        EXPECT_EQ(views.short2Setup.allowed, 2);
        EXPECT_EQ(ImageField(short2, "ShortFz").toInt(), 17);
        EXPECT_EQ(ImageField(short2, "ShortFx").toInt(), 2);
        EXPECT_EQ(form.Edt_BackFgyz->text(), QStringLiteral("17"));
    }
    // The walk ends on the window it started from.
    form.BtnShort2View->click();
    EXPECT_EQ(form.Model().WorkD().GetFieldValue(QStringLiteral("CompDName")).toString(), QStringLiteral("Item001"));
}

} // namespace
