// Connection strings come from the settings file, which people edit: the reader must refuse or
// read any text without crashing, and a string rebuilt from what it read, every value quoted, must
// read back to the same keys and values.
#include "foundation/SqlConnection.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    SqlConnection::KeyValues pairs;
    if (!SqlConnection::Parse(text, pairs))
        return 0;
    QString rebuilt;
    for (const auto &pair : pairs)
        rebuilt += pair.first + QLatin1Char('=') + SqlConnection::QuoteValue(pair.second) + QLatin1Char(';');
    SqlConnection::KeyValues again;
    if (!SqlConnection::Parse(rebuilt, again) || again != pairs)
        std::abort();
    return 0;
}
