#include "results/FrmParamViews.h"

#include "foundation/store/SideDataManage.h"
#include "results/FrmCuImpurityView.h"

#include <QScrollBar>

namespace {

class CuImpurityView : public IParamView<CuImpurityViewValues>
{
public:
    explicit CuImpurityView(const CuImpurityViewSetup &setup)
    {
        m_form.WindowPicture = setup.pictures[0];
        m_form.ReferencePicture = setup.pictures[1];
        m_form.ShortFz = setup.thresholds[0];
        m_form.ShortFx = setup.thresholds[1];
        m_form.TyFz = setup.thresholds[2];
        if (gSideDataManage)
            m_form.Context.copperRef = gSideDataManage->CopperRef;
    }
    bool ShowModal() override { return m_form.exec() == QDialog::Accepted; }
    CuImpurityViewValues Result() const override
    {
        return {m_form.ScbCuFgyzAdd->value(), m_form.ScbCuCfyzAdd->value(), m_form.ScbCuAreaYzAdd->value()};
    }

private:
    TFrmCuImpurityView m_form;
};

} // namespace

std::unique_ptr<IParamView<ShortViewValues>> TParamViewFactory::CreateShortView(const ShortViewSetup &)
{
    return nullptr;
}

std::unique_ptr<IParamView<HoleViewValues>> TParamViewFactory::CreateHoleView(const HoleViewSetup &)
{
    return nullptr;
}

std::unique_ptr<IParamView<RedGlueViewValues>> TParamViewFactory::CreateRedGlueView(const RedGlueViewSetup &)
{
    return nullptr;
}

std::unique_ptr<IParamView<CuImpurityViewValues>>
TParamViewFactory::CreateCuImpurityView(const CuImpurityViewSetup &setup)
{
    return std::make_unique<CuImpurityView>(setup);
}

void RegisterParamViews()
{
    static TParamViewFactory factory;
    SetParamViewFactory(&factory);
}
