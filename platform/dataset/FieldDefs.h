#pragma once
// The field layout of a dataset: name, type and size of each field in order. A value type, so one
// dataset's layout is copied to another by assignment.

#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QString>

struct TFieldDef
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0; // characters of ftString and ftWideString; 0 elsewhere
    bool operator==(const TFieldDef &other) const = default;
};

class TFieldDefs
{
public:
    void Add(const QString &name, TFieldType type, int size = 0);
    void Clear() { m_defs.clear(); }
    int Count() const { return static_cast<int>(m_defs.size()); }
    const TFieldDef &operator[](int index) const { return m_defs[index]; }
    // Field names compare case-insensitively, as the toolkit's do; -1 when absent.
    int IndexOf(const QString &name) const;
    // Empty when the layout can make a dataset, else the reason (no fields, an empty or repeated
    // name, an unknown type, a text field without a size).
    QString Problem() const;
    const QList<TFieldDef> &Items() const { return m_defs; }
    bool operator==(const TFieldDefs &other) const = default;

private:
    QList<TFieldDef> m_defs;
};
