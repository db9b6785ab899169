#include "foundation/store/dsNameMaxID.h"

#include "foundation/store/TableAccess.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {
const char *const kCounter[] = {"TableName", "NameID", "MaxID"};
// Prefixes of component names, in the order their counters are made.
const char *const kCompPrefixes[] = {"F", "S", "R", "C", "L", "RN", "Q", "QN", "P", "IC"};
const QStringList kChipPrefixes = {
    QStringLiteral("R0201"), QStringLiteral("R0402"), QStringLiteral("R0603"), QStringLiteral("R0805"),
    QStringLiteral("R1206"), QStringLiteral("R1210"), QStringLiteral("R1812"), QStringLiteral("R2225"),
    QStringLiteral("C0201"), QStringLiteral("C0402"), QStringLiteral("C0603"), QStringLiteral("C0805"),
    QStringLiteral("C1206"), QStringLiteral("C1210"), QStringLiteral("C1812"), QStringLiteral("C2225"),
};

// The value of the digits a text starts with; 0 when it starts with none. Saturates at the largest
// integer.
int LeadingNumber(QStringView text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = std::min<qint64>(value * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return int(value);
}

// Switches the filters off and orders the components by YJID when the build ends, however it ends.
class BuildCleanup
{
public:
    BuildCleanup(TDataSetRW &compTypes, TDataSetRW &components)
        : m_compTypes(compTypes), m_components(components)
    {
    }
    ~BuildCleanup()
    {
        m_compTypes.SetFilter(QString());
        m_components.SetFilter(QString());
        m_components.SetIndexFieldNames(QStringLiteral("YJID"));
    }
    BuildCleanup(const BuildCleanup &) = delete;
    BuildCleanup &operator=(const BuildCleanup &) = delete;

private:
    TDataSetRW &m_compTypes;
    TDataSetRW &m_components;
};

// The texts of one field in every visible row, read without moving the cursor; empty when the
// table is inactive or lacks the field.
QStringList ColumnTexts(const TClientDataSet &data, const QString &fieldName)
{
    QStringList texts;
    if (!data.Active())
        return texts;
    const TField *field = data.FindField(fieldName);
    if (!field)
        return texts;
    for (int position = 0; position < data.RecordCount(); ++position)
        texts << data.ValueAt(position, field->Index()).toString();
    return texts;
}
} // namespace

bool ParseStandardName(const QString &name, QString &prefix, int &number)
{
    if (name.isEmpty())
        return false;
    const QString upper = name.toUpper();
    const QChar c = upper.at(0);
    if (!QStringLiteral("FSRCLPQI").contains(c))
        return false;
    qsizetype length = 0;
    if (c == QLatin1Char('F') || c == QLatin1Char('S') || c == QLatin1Char('L') || c == QLatin1Char('P'))
        length = 1;
    else if (c == QLatin1Char('Q') && !upper.startsWith(QLatin1String("QN")))
        length = 1;
    else if (upper.startsWith(QLatin1String("RN")) || upper.startsWith(QLatin1String("QN")) ||
             upper.startsWith(QLatin1String("IC")))
        length = 2;
    else if (kChipPrefixes.contains(upper.left(5)))
        length = 5;
    else if (upper.startsWith(QLatin1String("R01005")) || upper.startsWith(QLatin1String("C01005")))
        length = 6;
    else
        return false;
    prefix = name.left(length);
    // The number follows the prefix and one separator character.
    number = LeadingNumber(QStringView(name).mid(std::min(length + 1, name.size()), 3));
    return true;
}

int CompNameNumber(const QString &name)
{
    qsizetype start = name.size();
    while (start > 0 && name.at(start - 1) >= QLatin1Char('0') && name.at(start - 1) <= QLatin1Char('9'))
        --start;
    return LeadingNumber(QStringView(name).mid(start));
}

void TdsNameMaxID::Build(const TDataSetRW &standards, TDataSetRW &compTypes, TDataSetRW &components)
{
    BuildCleanup cleanup(compTypes, components);
    TClientDataSet layout;
    layout.FieldDefs().Add(QStringLiteral("TableName"), ftString, 10);
    layout.FieldDefs().Add(QStringLiteral("NameID"), ftString, 10);
    layout.FieldDefs().Add(QStringLiteral("MaxID"), ftInteger);
    if (!CreateFromLayout(layout))
        return;

    for (const QString &name : ColumnTexts(standards.DataSet(), QStringLiteral("CompName"))) {
        QString prefix;
        int number = 0;
        if (ParseStandardName(name, prefix, number))
            RaiseMaxID(QStringLiteral("BZ"), prefix, number);
    }

    // Every row of both tables is looked at, whatever filter was on before; ids are compared
    // exactly, as a filter on them would.
    compTypes.SetFilter(QString());
    components.SetFilter(QString());
    const QStringList preChars = ColumnTexts(compTypes.DataSet(), QStringLiteral("PreChar"));
    const QStringList typeIds = ColumnTexts(compTypes.DataSet(), QStringLiteral("CompTypeID"));
    const QStringList compTypeIds = ColumnTexts(components.DataSet(), QStringLiteral("CompTypeId"));
    const QStringList compNames = ColumnTexts(components.DataSet(), QStringLiteral("CompName"));
    for (const char *prefixText : kCompPrefixes) {
        const QString prefix = QString::fromLatin1(prefixText);
        QSet<QString> types;
        for (qsizetype i = 0; i < preChars.size() && i < typeIds.size(); ++i)
            if (preChars[i] == prefix)
                types.insert(typeIds[i]);
        // The counter is the largest number any component name of these types ends with. Taking
        // only the alphabetically last name would miss R105 after R0100 and hand out names in use.
        int highest = 0;
        for (qsizetype i = 0; i < compTypeIds.size() && i < compNames.size(); ++i)
            if (types.contains(compTypeIds[i]))
                highest = std::max(highest, CompNameNumber(compNames[i]));
        RaiseMaxID(QStringLiteral("COMP"), prefix, highest);
    }
}

bool TdsNameMaxID::GetMaxID(const QString &tableName, const QString &nameId, int &maxId)
{
    maxId = 0;
    if (Locate(QStringLiteral("TableName;NameID"), QVariantList{tableName, nameId}))
        GetFields(*this, {"MaxID"}, maxId);
    return true;
}

bool TdsNameMaxID::RaiseMaxID(const QString &tableName, const QString &nameId, int n)
{
    if (!Active())
        return true;
    if (!Locate(QStringLiteral("TableName;NameID"), QVariantList{tableName, nameId})) {
        Append();
        SetFields(*this, kCounter, tableName, nameId, 0);
        Post();
    }
    int current = 0;
    GetFields(*this, {"MaxID"}, current);
    if (n > current) {
        Edit();
        SetFields(*this, {"MaxID"}, n);
        Post();
    }
    return true;
}
