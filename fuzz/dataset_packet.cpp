// Feeds bytes to the dataset packet reader; a packet it accepts must write back to the same bytes
// and survive sorting, filtering, locating and walking every row.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

static void Check(const QByteArray &packet)
{
    TClientDataSet dataSet;
    QString error;
    if (!dataSet.LoadFromBytes(packet, &error)) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    if (dataSet.SaveToBytes() != packet)
        std::abort();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField *field = dataSet.Fields(i);
        if (field->DataType() != ftBlob && field->DataType() != ftMemo)
            dataSet.SetIndexFieldNames(field->FieldName());
        dataSet.First();
        const QVariant first = field->Value();
        dataSet.Last();
        dataSet.Locate(field->FieldName(), first, loCaseInsensitive | loPartialKey);
        if (field->DataType() != ftBlob) {
            dataSet.SetFilter(field->FieldName() + " is not null and " + field->FieldName() + "<>''");
            dataSet.SetFiltered(true);
            dataSet.SetFiltered(false);
        }
    }
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            TField *field = dataSet.Fields(i);
            (void)field->AsString();
            try {
                (void)field->AsFloat();
            } catch (const EDatabaseError &) {
                // texts and blobs that are no numbers
            }
        }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray packet(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Check(packet);
    // The same bytes with a matching length and checksum, so that mutations reach the row reader.
    if (packet.size() >= DataPacket::kHeaderSize + 4) {
        QByteArray fixed = packet;
        const uint64_t total = static_cast<uint64_t>(fixed.size());
        for (int i = 0; i < 8; ++i)
            fixed[12 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
        const uint32_t crc = DataPacket::Crc32(fixed.constData(), static_cast<size_t>(fixed.size()) - 4);
        for (int i = 0; i < 4; ++i)
            fixed[fixed.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        Check(fixed);
    }
    return 0;
}
