#pragma once
// The offline station's main block: the machine program's start-up (apps/zep970/MainBlock.h) in
// offline-station mode, with the station's simulated camera and motion card in place of the
// hardware. The main window's start-up reopens the local copy of the program, which loads its
// offline data in offline-station mode.

#include "apps/zep970/MainBlock.h"

// The steps of a real start of the station: its title as the single-instance name, the widget
// dialogs, the simulated camera (opened; its picture size becomes the camera size) and card (settle
// 40 ms), and the offline data reader of the camera for the form facade and the program open.
MainBlockSteps OfflineStationSteps();
// Runs the station's start-up; steps given by a caller still start the station.
StartupEnd OfflineStationMain(MainBlockSteps steps = OfflineStationSteps());
