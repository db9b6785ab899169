#pragma once
// The parameter views of the window checks as the helpers open them: the factory that makes the
// forms of the window checks (short, hole, red glue, copper impurity, solder sample and binary,
// wave solder, chip joint and bridge views), registered at start-up.

#include "foundation/ViewDialogs.h"

class TParamViewFactory : public IParamViewFactory
{
public:
    std::unique_ptr<IParamView<ShortViewValues>> CreateShortView(const ShortViewSetup &setup) override;
    std::unique_ptr<IParamView<HoleViewValues>> CreateHoleView(const HoleViewSetup &setup) override;
    std::unique_ptr<IParamView<RedGlueViewValues>> CreateRedGlueView(const RedGlueViewSetup &setup) override;
    std::unique_ptr<IParamView<CuImpurityViewValues>>
    CreateCuImpurityView(const CuImpurityViewSetup &setup) override;
    std::unique_ptr<IParamView<SolderSampleValues>>
    CreateSolderSampleView(const SolderSampleSetup &setup) override;
    std::unique_ptr<IParamView<SolderBinaryValues>>
    CreateSolderBinaryView(const SolderBinarySetup &setup) override;
    std::unique_ptr<IParamView<WaveSolderValues>> CreateWaveSolderView(const WaveSolderSetup &setup) override;
    std::unique_ptr<IParamView<ChipSolderValues>> CreateChipSolderView(const ChipSolderSetup &setup) override;
    std::unique_ptr<IParamView<Short2Values>> CreateShort2View(const Short2Setup &setup) override;
};

// Puts one factory in place for the life of the program.
void RegisterParamViews();
