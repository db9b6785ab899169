#pragma once
// The offline data reader of the offline station's simulated camera, as the form facade and the
// program open reach it: the station's start-up registers the camera's reader; the machine program
// registers none, and every call then does nothing. User-interface thread only.

class IOfflineDataReader
{
public:
    virtual ~IOfflineDataReader() = default;
    // Loads the open program's offline data (useDefaultFile: its own file when it exists).
    virtual void LoadOfflineData(bool useDefaultFile) = 0;
    virtual void CloseOfflineData() = 0;
    virtual bool OfflineDataLoaded() const = 0;
    // The simulated camera's lens calibration back to the identity at the current pixels per mm.
    virtual void ResetCalibration() {}
};

// The reader in force, null when none is registered. The caller keeps ownership.
IOfflineDataReader *TheOfflineDataReader();
void SetOfflineDataReader(IOfflineDataReader *reader);
