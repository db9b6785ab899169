#pragma once
// The adjust-mode commands of the serial light controller as the light test sends them: the
// controller's pending input is read and dropped, then the command goes out up to ten times, 30 ms
// apart with window messages processed, until the controller answers "G".

#include <QString>

class TScm;

namespace LightTest {

inline const QString kEnterAdjustCommand = QStringLiteral("TSTAADJ");
inline const QString kStoreAdjustCommand = QStringLiteral("TADJLIX");
inline const QString kLeaveAdjustCommand = QStringLiteral("Tendadj");
constexpr int kCommandTries = 10;
constexpr int kCommandPauseMs = 30;

// True when the controller acknowledged the command.
bool SendAcknowledged(const TScm &scm, const QString &command);

} // namespace LightTest
