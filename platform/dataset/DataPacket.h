#pragma once
// The binary data packet of a dataset, little-endian:
//   magic "AOICDS" 0x1A 0x00 | version u32 | total length u64 | field count u32 | row count u32
//   per field: name length u16, UTF-8 name, type u8, size u32
//   per row: null map (one bit per field, set = null), then each non-null value:
//     Integer i32, Float and DateTime f64, BCD i64 (scaled by 10000), Boolean u8 (0/1),
//     texts and blobs u32 length + bytes (texts as UTF-8)
//   CRC-32 u32 of everything before it.
// The reader checks every length and count against the bytes present before it trusts them.

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldDefs.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace DataPacket {
constexpr int kHeaderSize = 28;
constexpr uint32_t kVersion = 1;

QByteArray Write(const TFieldDefs &defs, const std::vector<DataRowPtr> &rows);
// Fills defs and rows only on success; false with a clear reason otherwise.
bool Read(const QByteArray &packet, TFieldDefs &defs, std::vector<DataRowPtr> &rows, QString *error);
// The total length a header announces; false when the bytes are no packet header.
bool PacketLength(const QByteArray &header, uint64_t &length, QString *error);
uint32_t Crc32(const char *data, size_t size);
} // namespace DataPacket
