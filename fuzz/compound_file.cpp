// Outside bytes through the compound-file reader; whatever it accepts is read, changed, committed
// and opened again, which must always succeed.
#include "platform/storage/CompoundFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto cf = CompoundFile::FromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!cf)
        return 0;
    const QStringList names = cf->StreamNames();
    for (const QString &name : names)
        cf->ReadStream(name);
    if (!names.isEmpty())
        cf->DeleteStream(names.front());
    const QByteArray small(100, 's');
    const QByteArray large(5000, 'L');
    if (!cf->WriteStream(QStringLiteral("FuzzSmall"), small) ||
        !cf->WriteStream(QStringLiteral("FuzzLarge"), large) || !cf->Commit())
        return 0;
    auto again = CompoundFile::FromBytes(cf->Bytes());
    if (!again || again->ReadStream(QStringLiteral("FuzzSmall")) != small ||
        again->ReadStream(QStringLiteral("fuzzlarge")) != large)
        std::abort(); // we wrote a file we cannot read back
    return 0;
}
