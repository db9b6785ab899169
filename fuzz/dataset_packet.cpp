// Feeds bytes to the dataset packet reader; a packet it accepts must write back to the same bytes
// and survive sorting, filtering, locating and walking every row.
#include "PacketRepair.h"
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
    CheckAsIsAndRepaired(packet, Check);
    return 0;
}
