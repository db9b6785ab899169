/*
 * Turns a field layout and its rows into one contiguous byte packet and back. Write appends
 * header, field definitions and rows through Writer, then patches in the total length and closes
 * with a CRC. Read goes the other way through Reader: PacketLength checks magic, version and
 * length, the checksum is compared, and only then are fields and rows parsed. Read builds
 * everything in locals, so the caller's defs and rows change only once the whole packet is
 * accepted. Values carry no type tags, so both directions must keep the same order and widths.
 */
#include "platform/dataset/DataPacket.h"

#include "platform/dataset/FieldValues.h"

#include <QStringDecoder>
#include <array>
#include <cstring>

namespace {
const char kMagic[8] = {'A', 'O', 'I', 'C', 'D', 'S', 0x1A, 0x00};
// Limits that Read applies to numbers from the packet before it uses them. kMaxTextSize caps the
// declared Size of a text field at 1048576, not the length of a stored value.
constexpr uint32_t kMaxFields = 4096;
constexpr uint32_t kMaxNameBytes = 1024;
constexpr uint32_t kMaxTextSize = 1u << 20;

const std::array<uint32_t, 256> &CrcTable()
{
    // Built on the first call and reused after that. Each entry is one byte value after eight
    // shift steps: index 128 shifts down to 1 in seven steps, and the eighth turns it into
    // 0xEDB88320.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    void Raw(const void *data, size_t size)
    {
        m_out.append(static_cast<const char *>(data), static_cast<qsizetype>(size));
    }
    // Shifting instead of copying memory gives the same byte order on any host. A negative value
    // is sign-extended to 64 bits and only its low bytes are kept: int32 -2 becomes FE FF FF FF.
    template <typename T> void Le(T value)
    {
        unsigned char bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<unsigned char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
        Raw(bytes, sizeof(T));
    }
    void F64(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Le(bits);
    }
    void Bytes(const QByteArray &bytes)
    {
        Le(static_cast<uint32_t>(bytes.size()));
        Raw(bytes.constData(), static_cast<size_t>(bytes.size()));
    }

private:
    QByteArray &m_out;
};

// A cursor over bytes it does not own. m_pos never passes m_size, so Left() cannot wrap around.
class Reader
{
public:
    Reader(const char *data, size_t size) : m_data(data), m_size(size) {}
    size_t Left() const { return m_size - m_pos; }
    bool Take(size_t n, const char *&p)
    {
        // Comparing n with what is left, instead of adding it to m_pos, cannot overflow on a huge
        // n. A refused take leaves the position and p unchanged.
        if (n > Left())
            return false;
        p = m_data + m_pos;
        m_pos += n;
        return true;
    }
    template <typename T> bool Le(T &value)
    {
        const char *p = nullptr;
        if (!Take(sizeof(T), p))
            return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        // The narrowing cast restores the sign: FE FF FF FF gathers to 0xFFFFFFFE, which is -2 as
        // int32.
        value = static_cast<T>(v);
        return true;
    }
    bool F64(double &value)
    {
        uint64_t bits = 0;
        if (!Le(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

private:
    const char *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Strict UTF-8: a packet with broken text is damaged, not repaired.
bool DecodeUtf8(const char *bytes, size_t size, QString &out)
{
    // Stateless makes a sequence cut off at the end an error; ConvertInitialBom keeps a leading
    // byte order mark as a character instead of dropping it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    out = decoder.decode(QByteArrayView(bytes, static_cast<qsizetype>(size)));
    // decode() returns a lazy object that converts when it is assigned to out, so the error flag
    // is meaningful only after that assignment.
    return !decoder.hasError();
}

// Returns false in every case, so callers can report and leave in one statement; a null error
// pointer drops the text.
bool Refuse(QString *error, const QString &message)
{
    if (error)
        *error = QStringLiteral("Damaged data packet: ") + message;
    return false;
}
} // namespace

namespace DataPacket {

uint32_t Crc32(const char *data, size_t size)
{
    const auto &table = CrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Each row must hold at least as many values as defs has fields, and a non-null value must be the
// variant alternative its field type calls for, or std::get throws.
QByteArray Write(const TFieldDefs &defs, const std::vector<DataRowPtr> &rows)
{
    QByteArray out;
    Writer w(out);
    w.Raw(kMagic, sizeof kMagic);
    w.Le<uint32_t>(kVersion);
    w.Le<uint64_t>(0); // total length, filled in below
    w.Le<uint32_t>(static_cast<uint32_t>(defs.Count()));
    w.Le<uint32_t>(static_cast<uint32_t>(rows.size()));
    for (const TFieldDef &def : defs.Items()) {
        const QByteArray name = def.Name.toUtf8();
        w.Le<uint16_t>(static_cast<uint16_t>(name.size()));
        w.Raw(name.constData(), static_cast<size_t>(name.size()));
        w.Le<uint8_t>(def.DataType);
        w.Le<uint32_t>(static_cast<uint32_t>(def.Size));
    }
    const int fieldCount = defs.Count();
    // One bit per field, rounded up to whole bytes: 10 fields need 2 bytes, and field 9 is bit 1
    // of byte 1.
    const size_t mapBytes = (static_cast<size_t>(fieldCount) + 7) / 8;
    std::vector<unsigned char> nullMap(mapBytes);
    for (const DataRowPtr &row : rows) {
        std::fill(nullMap.begin(), nullMap.end(), 0);
        for (int f = 0; f < fieldCount; ++f)
            if (IsNullValue(row->values[f]))
                nullMap[f / 8] |= static_cast<unsigned char>(1u << (f % 8));
        w.Raw(nullMap.data(), mapBytes);
        for (int f = 0; f < fieldCount; ++f) {
            const FieldValue &v = row->values[f];
            if (IsNullValue(v))
                continue;
            switch (defs[f].DataType) {
            case ftInteger:
                w.Le<int32_t>(static_cast<int32_t>(std::get<int64_t>(v)));
                break;
            case ftBCD:
                w.Le<int64_t>(std::get<int64_t>(v));
                break;
            case ftFloat:
            case ftDateTime:
                w.F64(std::get<double>(v));
                break;
            case ftBoolean:
                w.Le<uint8_t>(std::get<bool>(v) ? 1 : 0);
                break;
            case ftString:
            case ftWideString:
            case ftMemo:
                w.Bytes(std::get<QString>(v).toUtf8());
                break;
            case ftBlob:
                w.Bytes(std::get<QByteArray>(v));
                break;
            case ftUnknown:
                break;
            }
        }
    }
    // The 4 extra bytes are the CRC still to come: one field named "ID" and no rows give 28 + 9 +
    // 4 = 41. The length sits at offset 12, after 8 magic and 4 version bytes, and must be patched
    // before the CRC is taken, because the CRC covers it.
    const uint64_t total = static_cast<uint64_t>(out.size()) + 4;
    for (int i = 0; i < 8; ++i)
        out[12 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
    w.Le<uint32_t>(Crc32(out.constData(), static_cast<size_t>(out.size())));
    return out;
}

// Needs only the first 20 bytes, so a caller can learn the length before it has the rest. length
// is assigned before its minimum is checked; use it only when this returns true.
bool PacketLength(const QByteArray &header, uint64_t &length, QString *error)
{
    if (header.size() < 20 || std::memcmp(header.constData(), kMagic, sizeof kMagic) != 0) {
        if (error)
            *error = QStringLiteral("Not a dataset packet");
        return false;
    }
    Reader r(header.constData() + 8, static_cast<size_t>(header.size()) - 8);
    uint32_t version = 0;
    r.Le(version);
    if (version != kVersion) {
        if (error)
            *error = QStringLiteral("Unsupported dataset packet version %1").arg(version);
        return false;
    }
    r.Le(length);
    // 28 header bytes plus the CRC. Read relies on this minimum of 32 when it subtracts from the
    // packet size and reads both counts without checking the result.
    if (length < kHeaderSize + 4)
        return Refuse(error, QStringLiteral("bad length"));
    return true;
}

bool Read(const QByteArray &packet, TFieldDefs &defsOut, std::vector<DataRowPtr> &rowsOut, QString *error)
{
    uint64_t total = 0;
    if (!PacketLength(packet, total, error))
        return false;
    if (total != static_cast<uint64_t>(packet.size()))
        return Refuse(error, QStringLiteral("%1 bytes present, %2 announced").arg(packet.size()).arg(total));
    const size_t bodySize = static_cast<size_t>(packet.size()) - 4;
    Reader tail(packet.constData() + bodySize, 4);
    uint32_t storedCrc = 0;
    tail.Le(storedCrc);
    if (Crc32(packet.constData(), bodySize) != storedCrc)
        return Refuse(error, QStringLiteral("checksum mismatch"));

    Reader r(packet.constData() + 20, bodySize - 20);
    uint32_t fieldCount = 0, rowCount = 0;
    r.Le(fieldCount);
    r.Le(rowCount);
    if (fieldCount == 0 || fieldCount > kMaxFields)
        return Refuse(error, QStringLiteral("field count %1").arg(fieldCount));
    TFieldDefs defs;
    for (uint32_t f = 0; f < fieldCount; ++f) {
        uint16_t nameSize = 0;
        const char *name = nullptr;
        uint8_t type = 0;
        uint32_t size = 0;
        if (!r.Le(nameSize) || nameSize == 0 || nameSize > kMaxNameBytes || !r.Take(nameSize, name) ||
            !r.Le(type) || !r.Le(size))
            return Refuse(error, QStringLiteral("field definition %1").arg(f + 1));
        // Only ftString and ftWideString may declare a size; other types, ftMemo included, must
        // store 0.
        const bool text = type == ftString || type == ftWideString;
        QString fieldName;
        if (!IsKnownFieldType(type) || size > kMaxTextSize || (!text && size != 0) ||
            !DecodeUtf8(name, nameSize, fieldName))
            return Refuse(error, QStringLiteral("field definition %1").arg(f + 1));
        defs.Add(fieldName, static_cast<TFieldType>(type), static_cast<int>(size));
    }
    const QString problem = defs.Problem();
    if (!problem.isEmpty())
        return Refuse(error, problem);

    const size_t mapBytes = (fieldCount + 7) / 8;
    // Each row takes at least its null map, so the bytes left bound the count before memory is
    // reserved: 16 bytes with 2-byte maps allow at most 8 rows.
    if (rowCount > r.Left() / mapBytes)
        return Refuse(error, QStringLiteral("row count %1").arg(rowCount));
    std::vector<DataRowPtr> rows;
    rows.reserve(rowCount);
    for (uint32_t n = 0; n < rowCount; ++n) {
        const char *map = nullptr;
        if (!r.Take(mapBytes, map))
            return Refuse(error, QStringLiteral("row %1").arg(n + 1));
        // Bits past the last field stay clear, so every packet has one spelling.
        if (fieldCount % 8 != 0 && (static_cast<unsigned char>(map[mapBytes - 1]) >> (fieldCount % 8)) != 0)
            return Refuse(error, QStringLiteral("null map of row %1").arg(n + 1));
        auto row = std::make_shared<DataRow>();
        // Row ids are not stored in the packet, so each row read gets a new one.
        row->id = NewRowId();
        row->values.resize(fieldCount);
        for (uint32_t f = 0; f < fieldCount; ++f) {
            // A skipped value keeps the std::monostate that resize gave it, which is null.
            if (static_cast<unsigned char>(map[f / 8]) & (1u << (f % 8)))
                continue;
            bool ok = true;
            FieldValue &v = row->values[f];
            switch (defs[static_cast<int>(f)].DataType) {
            case ftInteger: {
                int32_t x = 0;
                ok = r.Le(x);
                v = static_cast<int64_t>(x);
                break;
            }
            case ftBCD: {
                int64_t x = 0;
                ok = r.Le(x);
                v = x;
                break;
            }
            case ftFloat:
            case ftDateTime: {
                double x = 0;
                ok = r.F64(x);
                v = x;
                break;
            }
            case ftBoolean: {
                uint8_t x = 0;
                ok = r.Le(x) && x <= 1;
                v = x == 1;
                break;
            }
            case ftString:
            case ftWideString:
            case ftMemo:
            case ftBlob: {
                uint32_t size = 0;
                const char *bytes = nullptr;
                // Take compares the announced size with the bytes left before anything is
                // allocated for it.
                ok = r.Le(size) && r.Take(size, bytes);
                if (ok && defs[static_cast<int>(f)].DataType == ftBlob)
                    v = QByteArray(bytes, static_cast<qsizetype>(size));
                else if (ok) {
                    QString text;
                    ok = DecodeUtf8(bytes, size, text);
                    v = std::move(text);
                }
                break;
            }
            case ftUnknown:
                ok = false;
                break;
            }
            if (!ok)
                return Refuse(
                    error,
                    QStringLiteral("row %1, field '%2'").arg(n + 1).arg(defs[static_cast<int>(f)].Name));
        }
        rows.push_back(std::move(row));
    }
    if (r.Left() != 0)
        return Refuse(error, QStringLiteral("%1 bytes after the last row").arg(r.Left()));
    defsOut = defs;
    rowsOut = std::move(rows);
    return true;
}

} // namespace DataPacket
