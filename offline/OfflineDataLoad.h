#pragma once
// The offline data reader of the simulated camera as the form facade and the program open reach
// it (editor/OfflineDataReader.h): registered by the offline station's start-up, it works on
// gCamera while that is the station's tCameraOLP and does nothing otherwise.

#include <QString>

// <app>/OlpData/<progName>.ODF.
QString OfflineDataFile(const QString &progName);

void RegisterOfflineDataReader();
void ReleaseOfflineDataReader();
