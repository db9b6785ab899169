#pragma once
// The four-language string tables of the review's forms: one row per text id with its Simplified
// Chinese, English, Traditional Chinese and Japanese text.

#include <QString>

#include <cstddef>

struct FormText
{
    const char *id;
    const char *texts[4]; // Simplified Chinese, English, Traditional Chinese, Japanese
};

// The text of id in language (1 to 4; anything else gives Simplified Chinese); empty for an unknown id.
template <std::size_t N>
QString FormTextOf(const FormText (&table)[N], const QString &id, int language,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    const int column = language >= 1 && language <= 4 ? language - 1 : 0;
    for (const FormText &t : table)
        if (id.compare(QLatin1String(t.id), cs) == 0)
            return QString::fromUtf8(t.texts[column]);
    return QString();
}

// The text of id in language, or id itself when the table lacks it.
template <std::size_t N>
QString FormTextOrId(const FormText (&table)[N], const QString &id, int language,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    const QString text = FormTextOf(table, id, language, cs);
    return text.isEmpty() ? id : text;
}
