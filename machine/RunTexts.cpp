/*
 * Binds the engine's table path so that callers pass only an id.
 */
#include "machine/RunTexts.h"

#include "foundation/core/MessageTable.h"

QString RunText(const char *id)
{
    return OwnText(QStringLiteral("data/messages/RunTexts.tsv"), id);
}
