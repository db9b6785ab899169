#pragma once
// A calibrated lens while it lives: pixelsPerMm both ways, square to the stage, as a machine has
// after its calibration; the lens in force before comes back afterwards.

#include "vision/Zbzh.h"

#include <memory>

class CalibratedLens
{
public:
    explicit CalibratedLens(double pixelsPerMm) : m_before(LensSnapshot())
    {
        SetLensCoefficients(LensCoefficients::Default(pixelsPerMm));
    }
    ~CalibratedLens() { SetLensCoefficients(*m_before); }
    CalibratedLens(const CalibratedLens &) = delete;
    CalibratedLens &operator=(const CalibratedLens &) = delete;

private:
    std::shared_ptr<const LensCoefficients> m_before;
};
