#pragma once
// The allowed score of an inspection window: the threshold of its kind, or for the body kinds the
// allowed error derived from what the window has learned. A window passes when its score does not
// exceed this limit. Shared by the inspection dispatcher and the helper object.

#include <QString>

// kind: the window's inspection kind; sampleCount: its StudyQty; b: SHORTFZ; t: the threshold DPXS;
// d, e: the learned figures DDP and DP; redArea: the current side's RedArea (kind "RGLUE"). A body
// kind with one sample is given the limit of one picture learned twice, whatever its figures.
double GetInspectLimit(const QString &kind, int sampleCount, double b, double t, double d, double e,
                       double redArea);
