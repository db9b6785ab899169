#pragma once
// The NG names of the board result: the name a window record gets from its check's result text,
// and the first NG name of a component, the highest-ranked name among its windows. The names are
// the message texts of the active language, read once when a TNgNames is made (user-interface
// thread); afterwards any thread may use the object.

#include <QString>
#include <QStringList>

#include <array>

// The nine NG names in their ranking order, the most important first.
enum class NgKind : int { WrongPart, Missing, Short, Offset, Polarity, ResinFlow, Insufficient, Hole, Other };
inline constexpr int kNgKindCount = 9;
// Message ids of the nine names in ranking order: S3022, S3029, S3024, S3026, S3023, S3025, S3027,
// S3060, S3028.
extern const std::array<const char *, kNgKindCount> kNgNameIds;

// The kind of a window's result text (compared in upper case); false for "OK". errorRange is the
// window's limit, realDifference the measured value, windowName the window's LOC.
bool NgKindOfResult(const QString &resultText, double errorRange, double realDifference,
                    const QString &windowName, NgKind &kind);

class TNgNames
{
public:
    TNgNames();
    // Names given directly (tests, other languages), in ranking order.
    explicit TNgNames(const std::array<QString, kNgKindCount> &names) : m_names(names) {}

    const QString &Name(NgKind kind) const { return m_names[static_cast<int>(kind)]; }
    // "OK" for a result text "OK", else the name of its kind.
    QString WindowNgName(const QString &resultText, double errorRange, double realDifference,
                         const QString &windowName) const;
    // The highest-ranked of the nine names among the given window names; empty when none occurs.
    QString FirstNgName(const QStringList &windowNgNames) const;

private:
    std::array<QString, kNgKindCount> m_names;
};
