/*
 * Puts the parameter preview dialogs behind a factory, so that callers deal in plain set-up and
 * value structures instead of form classes. A Create method builds a view that owns its form,
 * copies the set-up into it and hands the view to the caller. ShowModal then runs the dialog, and
 * Result reads the values out of the form, so the view has to live until they are read. Result
 * does not look at how the dialog ended: the caller must go by the bool from ShowModal.
 * RegisterParamViews installs the factory.
 */
#include "results/FrmParamViews.h"

#include "foundation/store/SideDataManage.h"
#include "results/FrmChipView.h"
#include "results/FrmCuImpurityView.h"
#include "results/FrmHoleView.h"
#include "results/FrmRedGlueView.h"
#include "results/FrmShort.h"
#include "results/FrmShort2View.h"
#include "results/FrmSnSelect.h"
#include "results/FrmSolderRegView.h"
#include "results/FrmWaveSolderView.h"
#include "results/PreviewChecks.h"

#include <QLabel>
#include <QScrollBar>

namespace {

// Fills its form in the constructor, where the other views are filled by their Create method after
// construction.
class CuImpurityView : public IParamView<CuImpurityViewValues>
{
public:
    explicit CuImpurityView(const CuImpurityViewSetup &setup)
    {
        m_form.WindowPicture = setup.pictures[0];
        m_form.ReferencePicture = setup.pictures[1];
        // The threshold order belongs to this set-up alone: here index 0 is ShortFz and 2 is TyFz,
        // while the red glue set-up has them the other way round.
        m_form.ShortFz = setup.thresholds[0];
        m_form.ShortFx = setup.thresholds[1];
        m_form.TyFz = setup.thresholds[2];
        // The side context is taken when the view is created, not when it is shown, so the right
        // side must be current by then.
        m_form.Context = CurrentSideContext();
    }
    bool ShowModal() override { return m_form.exec() == QDialog::Accepted; }
    CuImpurityViewValues Result() const override
    {
        // Filled by position: the order must match the members of CuImpurityViewValues.
        return {m_form.ScbCuFgyzAdd->value(), m_form.ScbCuCfyzAdd->value(), m_form.ScbCuAreaYzAdd->value()};
    }

private:
    TFrmCuImpurityView m_form;
};

// A modal preview form of the given type, filled by the set-up and read by the result.
template <typename Form, typename Values> class PreviewView : public IParamView<Values>
{
public:
    using Read = Values (*)(const Form &);
    // Read is a plain function pointer, so the lambdas passed in may not capture anything; what
    // they need must come from the form.
    explicit PreviewView(Read read) : m_read(read) {}
    bool ShowModal() override { return form.exec() == QDialog::Accepted; }
    Values Result() const override { return m_read(form); }
    // Public so that the factory can fill it between construction and ShowModal.
    Form form;

private:
    Read m_read;
};

} // namespace

std::unique_ptr<IParamView<ShortViewValues>> TParamViewFactory::CreateShortView(const ShortViewSetup &setup)
{
    auto view = std::make_unique<PreviewView<TFrmShort, ShortViewValues>>([](const TFrmShort &f) {
        // The three values go back in the order in which setup.values brought them, so a caller
        // can store them by the same index.
        return ShortViewValues{{f.Projection, f.Difference, f.Direction}};
    });
    TFrmShort &f = view->form;
    f.BZT24image = setup.standardPicture;
    f.dct24image = setup.windowPicture;
    f.Projection = setup.values[0];
    f.Difference = setup.values[1];
    // Only 2 is kept and anything else becomes 1: a stored 0 or 3 opens the form with direction 1.
    f.Direction = setup.values[2] == 2 ? 2 : 1;
    f.ColourMode = setup.moreValues[0];
    f.ChannelCode = setup.moreValues[1];
    f.Label7->setText(setup.caption);
    f.Label1->clear();
    f.Label3->clear();
    return view;
}

std::unique_ptr<IParamView<HoleViewValues>> TParamViewFactory::CreateHoleView(const HoleViewSetup &setup)
{
    auto view = std::make_unique<PreviewView<TFrmHoleView, HoleViewValues>>([](const TFrmHoleView &f) {
        return HoleViewValues{f.ScbFgfz->value(), f.ScbAreaFz->value()};
    });
    view->form.WindowPicture = setup.picture;
    // Two thresholds only: index 1 is TyFz here, not ShortFx as in the copper and red glue
    // set-ups.
    view->form.ShortFz = setup.thresholds[0];
    view->form.TyFz = setup.thresholds[1];
    return view;
}

std::unique_ptr<IParamView<RedGlueViewValues>>
TParamViewFactory::CreateRedGlueView(const RedGlueViewSetup &setup)
{
    auto view =
        std::make_unique<PreviewView<TFrmRedGlueView, RedGlueViewValues>>([](const TFrmRedGlueView &f) {
            // The results come from the scroll bars, not from the threshold fields set below,
            // which are inputs of the form.
            return RedGlueViewValues{f.ScbFgfzAdd->value(), f.ScbPositionAdd->value(),
                                     f.ScbMaskSizeAdd->value(), f.ScbAreaFzXs->value()};
        });
    TFrmRedGlueView &f = view->form;
    f.RedGlueMode = setup.redGlueMode;
    f.TestPicture = setup.pictures[0];
    f.StandardPicture = setup.pictures[1];
    // TyFz comes first and ShortFz last; swapping them would still compile, as they are told apart
    // only by index.
    f.TyFz = setup.thresholds[0];
    f.ShortFx = setup.thresholds[1];
    f.ShortFz = setup.thresholds[2];
    f.SnId = setup.values[0];
    f.SolderTolerance = setup.values[1];
    f.AreaFactor = setup.areaFactor;
    return view;
}

std::unique_ptr<IParamView<CuImpurityViewValues>>
TParamViewFactory::CreateCuImpurityView(const CuImpurityViewSetup &setup)
{
    return std::make_unique<CuImpurityView>(setup);
}

std::unique_ptr<IParamView<SolderSampleValues>>
TParamViewFactory::CreateSolderSampleView(const SolderSampleSetup &setup)
{
    // Returns the choice the form recorded, which is meaningful only after the dialog was
    // accepted.
    auto view = std::make_unique<PreviewView<TFrmSnSelect, SolderSampleValues>>([](const TFrmSnSelect &f) {
        return SolderSampleValues{f.ChosenSnId, f.ChosenArea, f.ChosenPicture};
    });
    view->form.SetPicture(setup.picture);
    return view;
}

std::unique_ptr<IParamView<SolderBinaryValues>>
TParamViewFactory::CreateSolderBinaryView(const SolderBinarySetup &setup)
{
    // A display-only view: its result is an empty structure, so nothing but the bool from
    // ShowModal comes back.
    auto view = std::make_unique<PreviewView<TFrmSolderRegView, SolderBinaryValues>>(
        [](const TFrmSolderRegView &) { return SolderBinaryValues{}; });
    view->form.ShowResult(setup.picture, setup.area, setup.otherArea);
    return view;
}

std::unique_ptr<IParamView<WaveSolderValues>>
TParamViewFactory::CreateWaveSolderView(const WaveSolderSetup &setup)
{
    // Values travels both ways as a whole: set-up values the form leaves alone come back
    // unchanged.
    auto view = std::make_unique<PreviewView<TFrmWaveSolderView, WaveSolderValues>>(
        [](const TFrmWaveSolderView &f) { return f.Values; });
    view->form.WindowPicture = setup.pictures[0];
    view->form.PinPicture = setup.pictures[1];
    view->form.Polarity = setup.polarity;
    view->form.Values = setup.values;
    return view;
}

std::unique_ptr<IParamView<ChipSolderValues>>
TParamViewFactory::CreateChipSolderView(const ChipSolderSetup &setup)
{
    // Works like the wave solder view, but the second picture is the cut-out and no polarity is
    // passed.
    auto view = std::make_unique<PreviewView<TFrmChipView, ChipSolderValues>>(
        [](const TFrmChipView &f) { return f.Values; });
    view->form.WindowPicture = setup.pictures[0];
    view->form.CutOut = setup.pictures[1];
    view->form.Values = setup.values;
    return view;
}

std::unique_ptr<IParamView<Short2Values>> TParamViewFactory::CreateShort2View(const Short2Setup &setup)
{
    // The bridge count is asked of the form when Result is called, together with the scroll bar's
    // position.
    auto view = std::make_unique<PreviewView<TFrmShort2View, Short2Values>>([](const TFrmShort2View &f) {
        return Short2Values{f.ScbFgfzAdd->value(), f.BridgeCount()};
    });
    view->form.Setup = setup;
    // The starting threshold is set separately, in addition to the whole set-up handed to the
    // form.
    view->form.ShortFz = setup.thresholdAdd;
    return view;
}

void RegisterParamViews()
{
    // The registration keeps a pointer, so the factory is static and outlives this call; calling
    // again registers the same object.
    static TParamViewFactory factory;
    SetParamViewFactory(&factory);
}
