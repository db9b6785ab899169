/*
 * Turns the kind text of a standard into its enum value through a fixed table and tells which of
 * the resulting kinds count as marking checks.
 */
#include "vision/dispatch/StdImgData.h"

#include <array>
#include <utility>

TInspectKind InspectKindOf(const QString &text)
{
    static const std::array<std::pair<const char *, TInspectKind>, 15> kinds{{
        {"SILK", TInspectKind::Silk},
        {"OCV", TInspectKind::Ocv},
        {"EDGE", TInspectKind::Edge},
        {"OCR", TInspectKind::Ocr},
        {"SHORT", TInspectKind::Short},
        {"RGLUE", TInspectKind::RedGlue},
        {"HOLE", TInspectKind::Hole},
        {"CuImpurity", TInspectKind::CuImpurity},
        {"CREST", TInspectKind::Crest},
        {"SHORT2", TInspectKind::Short2},
        {"SOLDER", TInspectKind::Solder},
        {"SOLDER2", TInspectKind::Solder2},
        {"BGA", TInspectKind::Bga},
        {"BADBLOCK", TInspectKind::BadBlock},
        {"CHIP", TInspectKind::Chip},
    }};
    // The comparison is exact and case-sensitive, so "CuImpurity" is found while "CUIMPURITY" is
    // not.
    for (const auto &[name, kind] : kinds)
        if (text == QLatin1String(name))
            return kind;
    // Empty or unlisted text, "IC" for instance, ends up as a body check instead of an error.
    return TInspectKind::Body;
}

bool IsMarkingKind(TInspectKind kind)
{
    return kind == TInspectKind::Silk || kind == TInspectKind::Ocv || kind == TInspectKind::Edge ||
           kind == TInspectKind::Ocr;
}
