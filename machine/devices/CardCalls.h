#pragma once
// What the card drivers share around their vendor libraries' calls: a sequence of calls whose fault
// is logged and gives a fallback value, and the working profile of their homing moves.

#include "machine/devices/Motion.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

// Runs a sequence of library calls; a fault is logged under category and gives fallback.
template <typename F, typename R>
R GuardedCardCall(const QLoggingCategory &category, const char *what, R fallback, F &&f)
{
    try {
        return std::forward<F>(f)();
    } catch (const std::exception &e) {
        qCWarning(category) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(category) << what << "failed";
    }
    return fallback;
}

// The working profile of homing: 30 and 42 mm/s at factor 0.6.
inline const AxisProfile kCardHomeProfile{50, 70, 0.03, 0.015};
inline constexpr double kCardHomeFactor = 0.6;
