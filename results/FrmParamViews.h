#pragma once
// The parameter views of the window checks as the helpers open them: the factory that makes the
// forms built so far (copper impurity, hole, red glue, wave solder, chip joint and bridge views),
// registered at start-up. A view not built yet is not made, so its opener keeps the values it
// passed.

#include "foundation/ViewDialogs.h"

class TParamViewFactory : public IParamViewFactory
{
public:
    std::unique_ptr<IParamView<ShortViewValues>> CreateShortView(const ShortViewSetup &setup) override;
    std::unique_ptr<IParamView<HoleViewValues>> CreateHoleView(const HoleViewSetup &setup) override;
    std::unique_ptr<IParamView<RedGlueViewValues>> CreateRedGlueView(const RedGlueViewSetup &setup) override;
    std::unique_ptr<IParamView<CuImpurityViewValues>>
    CreateCuImpurityView(const CuImpurityViewSetup &setup) override;
    std::unique_ptr<IParamView<WaveSolderValues>> CreateWaveSolderView(const WaveSolderSetup &setup) override;
    std::unique_ptr<IParamView<ChipSolderValues>> CreateChipSolderView(const ChipSolderSetup &setup) override;
    std::unique_ptr<IParamView<Short2Values>> CreateShort2View(const Short2Setup &setup) override;
};

// Puts one factory in place for the life of the program.
void RegisterParamViews();
