#pragma once
// Small datasets built in code for the dataset tests.

#include "platform/dataset/ClientDataSet.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

// Appends one row: values in field order, an invalid QVariant leaves the field null.
inline void AddRow(TClientDataSet &data, std::initializer_list<QVariant> values)
{
    data.Append();
    int i = 0;
    for (const QVariant &v : values) {
        if (v.isValid())
            data.Fields(i)->SetValue(v);
        ++i;
    }
    data.Post();
}

// The values of one field over the visible rows, in view order; the cursor is left on the first.
inline QStringList Column(TClientDataSet &data, const QString &field)
{
    QStringList out;
    for (data.First(); !data.Eof(); data.Next())
        out << data.FieldByName(field)->AsString();
    data.First();
    return out;
}
