#pragma once
// The small types every part of the in-memory dataset shares: field types, dataset states,
// options of locate, filters and indexes, bookmarks, the error a dataset raises, and the stored
// form of one value.

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

// The numbers are part of the binary packet; never renumber them.
enum TFieldType : uint8_t {
    ftUnknown = 0,
    ftInteger = 1,    // 32-bit signed
    ftFloat = 2,      // double
    ftString = 3,     // text of at most Size characters
    ftWideString = 4, // text of at most Size characters
    ftBoolean = 5,
    ftDateTime = 6, // day number: days since 1899-12-30, time of day as the fraction
    ftBCD = 7,      // exact decimal with 4 digits after the point (scaled by 10000)
    ftBlob = 8,     // bytes (pictures)
    ftMemo = 9,     // text of any length
};

QString FieldTypeName(TFieldType type);
bool IsKnownFieldType(int type);

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 0x1 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

enum TIndexOption { ixDescending = 0x1, ixCaseInsensitive = 0x2 };
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// The BCD value 12.3456 is held as 123456.
constexpr int64_t kBcdScale = 10000;

// A row's identity: stays valid across sorting, filtering, master-detail ranges and edits of the
// row, and inside copies of the data packet; becomes invalid when the row is deleted.
struct TBookmark
{
    uint64_t rowId = 0;
    bool IsEmpty() const { return rowId == 0; }
    bool operator==(const TBookmark &other) const = default;
};

// Raised where the toolkit raises: a missing field, a write outside edit state, a value that does
// not convert to the field's type.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// One stored value. Integer and BCD hold int64, Float and DateTime double, the texts QString, Blob
// QByteArray; monostate is null.
using FieldValue = std::variant<std::monostate, int64_t, double, bool, QString, QByteArray>;

inline bool IsNullValue(const FieldValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

// Rows are never changed in place: an edit posts a new row with the same id, so copies of a packet
// share rows and can be read on another thread while the original is edited.
struct DataRow
{
    uint64_t id = 0;
    std::vector<FieldValue> values;
};
using DataRowPtr = std::shared_ptr<const DataRow>;

uint64_t NewRowId();
