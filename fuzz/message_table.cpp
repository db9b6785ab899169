// Reads arbitrary bytes as a message table file: it is taken or refused, and lookups on whatever
// was taken stay in bounds.
#include "foundation/core/MessageTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MessageTable table;
    QString error;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (table.LoadFromText(bytes, &error)) {
        const QStringList ids = table.Ids();
        for (const QString &id : ids)
            for (int language = 0; language <= MessageTable::kLanguageCount + 1; ++language)
                (void)table.Text(id, language);
    }
    return 0;
}
