#pragma once
// The run engine's own operator texts (data/messages/RunTexts.tsv, in the row format of the message
// table), in the interface language.

#include <QString>

QString RunText(const char *id);
