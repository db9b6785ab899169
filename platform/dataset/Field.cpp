/*
 * Gives typed access to one column of a dataset's current row. Reads fetch the stored value
 * through CurrentValue and convert it to the requested type; writes convert to the field's own
 * type first and then go through WriteValue. A failed conversion throws EDatabaseError before
 * anything is written, so the old value stays.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValues.h"

namespace {
// Used by the typed getters. They handle null before calling it, because std::get on the result
// needs a real value of the target type. The size is passed as 0, since a getter has no declared
// field size to apply.
FieldValue Convert(const FieldValue &value, TFieldType from, TFieldType to)
{
    FieldValue out;
    QString error;
    if (!ConvertValue(value, from, to, 0, out, &error))
        throw EDatabaseError(error);
    return out;
}
} // namespace

TField::TField(TClientDataSet *dataSet, int index, const QString &name, TFieldType type, int size)
    : m_dataSet(dataSet), m_index(index), m_name(name), m_type(type), m_size(size)
{
}

const FieldValue &TField::StoredValue() const
{
    return m_dataSet->CurrentValue(m_index);
}

void TField::SetStoredValue(const FieldValue &value)
{
    m_dataSet->WriteValue(m_index, value);
}

bool TField::IsNull() const
{
    return IsNullValue(StoredValue());
}

QString TField::AsString() const
{
    return ValueText(StoredValue(), m_type);
}

int TField::AsInteger() const
{
    const FieldValue &v = StoredValue();
    // Null reads as 0 here and as the matching zero, false or empty value in the other typed
    // getters; only IsNull tells a null from a stored zero.
    return IsNullValue(v) ? 0 : static_cast<int>(std::get<int64_t>(Convert(v, m_type, ftInteger)));
}

double TField::AsFloat() const
{
    const FieldValue &v = StoredValue();
    return IsNullValue(v) ? 0.0 : std::get<double>(Convert(v, m_type, ftFloat));
}

bool TField::AsBoolean() const
{
    const FieldValue &v = StoredValue();
    return IsNullValue(v) ? false : std::get<bool>(Convert(v, m_type, ftBoolean));
}

double TField::AsDateTime() const
{
    const FieldValue &v = StoredValue();
    return IsNullValue(v) ? 0.0 : std::get<double>(Convert(v, m_type, ftDateTime));
}

int64_t TField::AsBCD() const
{
    const FieldValue &v = StoredValue();
    return IsNullValue(v) ? 0 : std::get<int64_t>(Convert(v, m_type, ftBCD));
}

QByteArray TField::AsBytes() const
{
    const FieldValue &v = StoredValue();
    return IsNullValue(v) ? QByteArray() : std::get<QByteArray>(Convert(v, m_type, ftBlob));
}

QVariant TField::Value() const
{
    return ValueToVariant(StoredValue(), m_type);
}

void TField::Clear()
{
    // Null needs no conversion, so it goes straight to the dataset for every field type.
    SetStoredValue(std::monostate{});
}

void TField::SetAsString(const QString &value)
{
    // An empty text clears the non-text fields, as the toolkit does.
    if (value.isEmpty() && m_type != ftString && m_type != ftWideString && m_type != ftMemo &&
        m_type != ftBlob) {
        Clear();
        return;
    }
    SetValue(QVariant(value));
}

void TField::SetAsInteger(int value)
{
    FieldValue out;
    QString error;
    if (!ConvertValue(FieldValue(static_cast<int64_t>(value)), ftInteger, m_type, m_size, out, &error))
        throw EDatabaseError(error);
    SetStoredValue(out);
}

void TField::SetAsFloat(double value)
{
    SetValue(QVariant(value));
}

void TField::SetAsBoolean(bool value)
{
    SetValue(QVariant(value));
}

void TField::SetAsDateTime(double value)
{
    FieldValue out;
    QString error;
    // Float and DateTime are both held as double, so the ftDateTime tag is what tells the
    // converter that this number is a day count.
    if (!ConvertValue(FieldValue(value), ftDateTime, m_type, m_size, out, &error))
        throw EDatabaseError(error);
    SetStoredValue(out);
}

void TField::SetAsBCD(int64_t scaledValue)
{
    FieldValue out;
    QString error;
    // The value is already scaled: 123456 tagged ftBCD means 12.3456, whereas tagged ftInteger it
    // would mean 123456.
    if (!ConvertValue(FieldValue(scaledValue), ftBCD, m_type, m_size, out, &error))
        throw EDatabaseError(error);
    SetStoredValue(out);
}

void TField::SetAsBytes(const QByteArray &value)
{
    FieldValue out;
    QString error;
    if (!ConvertValue(FieldValue(value), ftBlob, m_type, m_size, out, &error))
        throw EDatabaseError(error);
    SetStoredValue(out);
}

void TField::SetValue(const QVariant &value)
{
    FieldValue out;
    QString error;
    if (!VariantToValue(value, m_type, m_size, out, &error))
        throw EDatabaseError(error);
    SetStoredValue(out);
}

void TField::Assign(const TField &source)
{
    FieldValue out;
    QString error;
    // Converts between the stored forms without a detour through QVariant. The source keeps its
    // own type, while this field's type and size decide what is accepted.
    if (!ConvertValue(source.StoredValue(), source.DataType(), m_type, m_size, out, &error))
        throw EDatabaseError(error);
    SetStoredValue(out);
}
