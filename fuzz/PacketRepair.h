#pragma once
// Mutated dataset packets almost never keep a matching total length and checksum, so the readers
// behind those two checks are barely reached. The harnesses that feed packets hand the bytes on as
// they are and, where they differ, once more with both repaired.
#include "platform/dataset/DataPacket.h"

#include <QByteArray>

#include <cstdint>

// The bytes with the total length in the header and the CRC-32 at the end that a packet of their
// size needs; bytes too short to hold both come back unchanged.
inline QByteArray RepairedPacket(QByteArray packet)
{
    constexpr int kLengthAt = 12; // after the magic and the version
    if (packet.size() < DataPacket::kHeaderSize + 4)
        return packet;
    const uint64_t total = static_cast<uint64_t>(packet.size());
    for (int i = 0; i < 8; ++i)
        packet[kLengthAt + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
    const uint32_t crc = DataPacket::Crc32(packet.constData(), static_cast<size_t>(packet.size()) - 4);
    for (int i = 0; i < 4; ++i)
        packet[packet.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return packet;
}

// Calls check(bytes) and, when the repair changes them, check(repaired bytes).
template <typename Check> void CheckAsIsAndRepaired(const QByteArray &bytes, Check &&check)
{
    check(bytes);
    const QByteArray repaired = RepairedPacket(bytes);
    if (repaired != bytes)
        check(repaired);
}
