#pragma once
// Setting the computer's clock, behind a small interface so tests put a recorder in its place.
// The Linux implementation asks the system's time service (timedatectl), which needs the right
// to set the time; it never changes the time zone.

#include <QDateTime>
#include <memory>

class ISystemTimeSetter
{
public:
    virtual ~ISystemTimeSetter() = default;
    virtual bool SetLocalTime(const QDateTime &localTime) = 0;
};

class TimedatectlTimeSetter : public ISystemTimeSetter
{
public:
    bool SetLocalTime(const QDateTime &localTime) override;
};

// The setter in force (the timedatectl one unless replaced); the caller keeps ownership of a
// replacement, nullptr restores the default.
ISystemTimeSetter &TheSystemTimeSetter();
void SetSystemTimeSetter(ISystemTimeSetter *setter);
