/*
 * Walks a message text once, copying plain characters and replacing each placeholder with the next
 * unused argument, with real numbers going through the shared number helpers.
 */
#include "foundation/core/MessageFormat.h"

#include "foundation/core/NumberText.h"
#include "foundation/core/Rounding.h"

namespace {
QString ArgAsText(const QVariant &arg)
{
    if (arg.typeId() == QMetaType::Double || arg.typeId() == QMetaType::Float)
        return FloatToText(arg.toDouble());
    return arg.toString();
}

QString ArgAsInteger(const QVariant &arg)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text that is no number gives
    // 0.
    if (arg.typeId() == QMetaType::Double || arg.typeId() == QMetaType::Float)
        return QString::number(RoundHalfEven64(arg.toDouble()));
    return QString::number(arg.toLongLong());
}
} // namespace

QString FormatMessage(const QString &text, const QVariantList &args)
{
    QString out;
    out.reserve(text.size() + 16);
    int next = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('%') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar kind = text[i + 1];
        if (kind == QLatin1Char('%')) {
            out += QLatin1Char('%');
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('S')) {
            if (next < args.size())
                out += ArgAsText(args[next]);
            ++next;
        } else if (kind == QLatin1Char('d') || kind == QLatin1Char('D')) {
            if (next < args.size())
                out += ArgAsInteger(args[next]);
            ++next;
        } else {
            // Just the percent sign is consumed; the character after it goes through the loop as
            // ordinary text.
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

QString FormatMessage(const QString &text, std::initializer_list<QVariant> args)
{
    // The explicit list type selects the other overload; passing args as it is would call this
    // function again without end.
    return FormatMessage(text, QVariantList(args));
}
