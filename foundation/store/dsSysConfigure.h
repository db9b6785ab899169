#pragma once
// Table SysConfigure of SysConfigure.dat: one row with the camera resolution, lights, display
// colours (Windows colour values) and origins. Stored streams that lack a field of the current
// layout are migrated on load (TDataSetRW::LoadFromContainer). Not change-tracked.

#include "foundation/store/DataSetRW.h"

#include <QString>

#include <array>

class TdsSysConfigure : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // ColorLayer1..4 and LdLayer1..4 in order.
    bool GetResolutionAndLights(int &resolvingPower, int &lightGroup, int &lightOpenLayers,
                                std::array<int, 4> &colorLayers, std::array<int, 4> &ldLayers) const;
    bool SetResolutionAndLights(int resolvingPower, int lightGroup, int lightOpenLayers,
                                const std::array<int, 4> &colorLayers, const std::array<int, 4> &ldLayers);
    bool GetProductLine(QString &productLine) const;
    bool SetProductLine(const QString &productLine);
    bool GetSoftOrigin(double &softX0, double &softY0) const;
    bool SetSoftOrigin(double softX0, double softY0);
    // The width reads 0.0 on an empty table; ConveyorOrg reads -1 when stored -1, else 1.
    bool GetTrackSettings(double &trackWidth, int &conveyorOrg) const;
    bool SetTrackSettings(double trackWidth, int conveyorOrg);
    bool GetColors(int &noJtColor, int &noBZColor, int &ngColor, int &okColor, int &fqColor, int &crossColor,
                   int &jtljColor) const;
    bool SetColors(int noJtColor, int noBZColor, int ngColor, int okColor, int fqColor, int crossColor,
                   int jtljColor);
    bool GetBatchColor(int &batchColor) const;
    bool SetBatchColor(int batchColor);
};
