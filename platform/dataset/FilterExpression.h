#pragma once
// A filter expression in the toolkit's syntax, compiled once against a field layout and then
// tested row by row. Field names compare case-insensitively; keywords (and, or, not, like, is,
// null, true, false) too. Anything the grammar does not cover is rejected with a reason.

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldDefs.h"

#include <QString>
#include <memory>

// text as one text literal of a filter: in single quotes, a quote inside doubled.
inline QString FilterLiteral(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

class FilterExpression
{
public:
    ~FilterExpression();
    // nullptr and the reason when the text does not parse or names a field that is not there.
    static std::unique_ptr<FilterExpression> Compile(const QString &text, const TFieldDefs &defs,
                                                     QString *error = nullptr);
    bool Matches(const DataRow &row, bool caseInsensitive) const;

    struct Node;

private:
    explicit FilterExpression(std::unique_ptr<Node> root);
    std::unique_ptr<Node> m_root;
};
