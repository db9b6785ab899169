#pragma once
// One field of a dataset: reads and writes the current row (or the row being edited) with the
// conversions of the toolkit. Owned by its dataset; a field object stays valid while the dataset
// keeps the same field layout.

#include "platform/dataset/DataSetTypes.h"

#include <QString>
#include <QVariant>

class TClientDataSet;

class TField
{
public:
    TField(TClientDataSet *dataSet, int index, const QString &name, TFieldType type, int size);

    const QString &FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    TClientDataSet *DataSet() const { return m_dataSet; }
    bool IsBlob() const { return m_type == ftBlob || m_type == ftMemo; }
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }

    // Reads of a null value give the type's empty value (0, false, ""); reads that cannot convert
    // raise EDatabaseError.
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const; // a real number rounds half to even
    double AsFloat() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    int64_t AsBCD() const; // scaled by kBcdScale
    QByteArray AsBytes() const;
    QVariant Value() const; // null QVariant for null

    // Writes need the dataset in edit, insert or set-key state; otherwise, and for a value that
    // does not convert, they raise EDatabaseError. Texts longer than the field's size are cut.
    void Clear();
    void SetAsString(const QString &value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(double value);
    void SetAsBCD(int64_t scaledValue);
    void SetAsBytes(const QByteArray &value);
    void SetValue(const QVariant &value);
    // Takes the other field's value, exactly when the types are the same.
    void Assign(const TField &source);

    const FieldValue &StoredValue() const;
    void SetStoredValue(const FieldValue &value);

private:
    TClientDataSet *m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_type;
    int m_size;
    QString m_displayLabel;
};
