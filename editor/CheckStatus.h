#pragma once
// What the machine status window shows, read from the motion card without a window: the boxes of
// an axis, the machine inputs, the input counters and the UDP texts with an offline-debug password
// masked. It only reads the card: it never moves the stage or writes an output.

#include <QString>

#include <cstdint>

class tMotion;

struct AxisCheck
{
    int32_t status = 0;
    bool positiveLimit = false; // the card's first limit flag
    bool negativeLimit = false; // the second limit flag
    bool origin = false;
    bool inPosition = false;
    bool moving = false;
    double coordinate = 0; // mm, as the card reports it in mode 2
};

// Axis 0 is X, 1 is Y. Without a card every flag is false and the coordinate 0.
AxisCheck ReadAxisCheck(tMotion *card, int axis);

// The five watched inputs in the order of the window's boxes.
enum CheckInput { kCheckLightCurtain, kCheckEmergencyStop, kCheckLoadPoint, kCheckTest, kCheckPause, kCheckInputCount };
// Whether a watched input is active: the emergency stop when the power-OK input is not active, the
// others when their input is. Without a card no input is active, so the emergency stop is.
bool CheckInputActive(tMotion *card, CheckInput input);

// An input's counter after a refresh: one more, modulo 1 000 000, while the input is active.
int NextInputCount(int count, bool active);
// A flag as the window shows it: "-1" for true, "0" for false.
QString CheckFlagText(bool flag);
// The texts with the password of every offline-debug command OFD 1 ("OFD" and "1" with any one
// separator character each, then share:user:password) replaced by asterisks up to the end of its line.
QString MaskOfdPassword(const QString &text);
