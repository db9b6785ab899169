/*
 * Builds and checks the ordered list of field definitions that a dataset is made from. Add takes a
 * definition without testing it, and Problem tells afterwards whether the finished list is usable.
 * Name lookup and the duplicate test both ignore case, so they agree on which names mean the same
 * field.
 */
#include "platform/dataset/FieldDefs.h"

#include <QSet>
#include <atomic>

QString FieldTypeName(TFieldType type)
{
    switch (type) {
    case ftInteger:
        return QStringLiteral("Integer");
    case ftFloat:
        return QStringLiteral("Float");
    case ftString:
        return QStringLiteral("String");
    case ftWideString:
        return QStringLiteral("WideString");
    case ftBoolean:
        return QStringLiteral("Boolean");
    case ftDateTime:
        return QStringLiteral("DateTime");
    case ftBCD:
        return QStringLiteral("BCD");
    case ftBlob:
        return QStringLiteral("Blob");
    case ftMemo:
        return QStringLiteral("Memo");
    case ftUnknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// A range test, so it relies on the enum keeping the storable types together from ftInteger to
// ftMemo.
bool IsKnownFieldType(int type)
{
    return type >= ftInteger && type <= ftMemo;
}

uint64_t NewRowId()
{
    // Ids start at 1 and are unique within the process; relaxed order is enough, as no other data
    // is published through the counter.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void TFieldDefs::Add(const QString &name, TFieldType type, int size)
{
    // For other types the size becomes 0, so a meaningless size cannot make two equal layouts
    // compare as different.
    m_defs.append(TFieldDef{name, type, (type == ftString || type == ftWideString) ? size : 0});
}

int TFieldDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TFieldDefs::Problem() const
{
    if (m_defs.isEmpty())
        return QStringLiteral("The dataset has no field definitions");
    QSet<QString> seen;
    for (const TFieldDef &def : m_defs) {
        if (def.Name.trimmed().isEmpty())
            return QStringLiteral("A field has no name");
        if (!IsKnownFieldType(def.DataType))
            return QStringLiteral("Field '%1' has an unknown type").arg(def.Name);
        if ((def.DataType == ftString || def.DataType == ftWideString) && def.Size <= 0)
            return QStringLiteral("Field '%1' has no size").arg(def.Name);
        const QString key = def.Name.toLower();
        if (seen.contains(key))
            return QStringLiteral("Duplicate field name '%1'").arg(def.Name);
        seen.insert(key);
    }
    return QString();
}
