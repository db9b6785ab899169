/*
 * Compiles a filter text into a tree of nodes and tests dataset rows against it. The Lexer cuts
 * the text into tokens, the Parser builds and checks the tree by recursive descent, and Matches
 * then walks that tree for a row without touching the text again. In the tree, Eval yields values
 * and Test yields conditions. Field names are resolved to indexes and types during compilation, so
 * the rows tested must have the layout that was compiled against. Syntax errors and unreadable
 * literals are reported by Compile, while a null or incomparable value met in a row just makes its
 * comparison false.
 */
#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/FieldValues.h"

#include <cmath>

namespace {
// Bounds the recursion of the parser. Each grammar level adds one, so a pair of parentheses costs
// seven: 142 nested pairs pass and the 143rd fails.
constexpr int kMaxDepth = 1000;
// Counts primaries, not nesting. A long chain such as "a or b or c" builds a tree that leans left
// and gets deeper with each term although the parser stays shallow, so this limit is what bounds
// the recursion of Eval, Test and the destructor.
constexpr int kMaxNodes = 4000;

// A value while an expression is evaluated.
struct Scalar
{
    // Null is the default, so a fresh Scalar is the result for a missing value.
    enum Kind { Null, Number, Text, Bool, Date } kind = Null;
    double num = 0;     // Number, Date
    // num is filled in as well, so an exact number can still be compared with an inexact one.
    bool exact = false; // Number: scaled holds the value exactly
    int64_t scaled = 0; // Number: value * 10000
    bool flag = false;  // Bool
    QString text;       // Text
};

enum CompareOp { opEq, opNe, opLt, opGt, opLe, opGe };

// Prefers the exact form: "1.25" gives scaled 12500. A text with more decimals, an exponent or too
// many whole digits for ParseBcd is read as a double. out is overwritten even on failure, so the
// return value has to be checked first.
bool NumberFromText(const QString &text, Scalar &out)
{
    const QString t = text.trimmed();
    out = Scalar{};
    out.kind = Scalar::Number;
    const int point = t.indexOf(QLatin1Char('.'));
    // ParseBcd would accept a fifth decimal by rounding it, and the number would then wrongly
    // count as exact.
    const bool fewDecimals = point < 0 || t.size() - point - 1 <= 4;
    int64_t scaled = 0;
    if (fewDecimals && !t.contains(QLatin1Char('e'), Qt::CaseInsensitive) && ParseBcd(t, scaled)) {
        out.exact = true;
        out.scaled = scaled;
        out.num = static_cast<double>(scaled) / kBcdScale;
        return true;
    }
    return ParseFloat(t, out.num);
}

// The text used when values are joined by '+' or matched by like; null gives an empty text.
QString ScalarText(const Scalar &s)
{
    switch (s.kind) {
    case Scalar::Number:
        return s.exact ? BcdText(s.scaled) : FloatText(s.num);
    case Scalar::Text:
        return s.text;
    case Scalar::Bool:
        return s.flag ? QStringLiteral("True") : QStringLiteral("False");
    case Scalar::Date:
        return DateTimeText(s.num);
    case Scalar::Null:
        break;
    }
    return QString();
}

// Yields 0 when a number is NaN, so the numeric branch of CompareScalars tests for NaN before
// calling it.
int Order(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// False in ok when the two values cannot be compared.
int CompareScalars(const Scalar &x, const Scalar &y, bool caseInsensitive, bool &ok)
{
    // Neither value may be Null; Test rules that out before the call. The branches go from numbers
    // to dates to texts, and the mixed pairs with a text come last.
    ok = true;
    auto numeric = [](const Scalar &s) { return s.kind == Scalar::Number || s.kind == Scalar::Bool; };
    auto asNumber = [](const Scalar &s) {
        // A Boolean counts as exactly 1 or 0, so a Boolean field can be compared with the number
        // 1: both sides have scaled 10000.
        Scalar n = s;
        if (s.kind == Scalar::Bool) {
            n.kind = Scalar::Number;
            n.exact = true;
            n.scaled = s.flag ? kBcdScale : 0;
            n.num = s.flag ? 1 : 0;
        }
        return n;
    };
    if (numeric(x) && numeric(y)) {
        const Scalar a = asNumber(x), b = asNumber(y);
        // Two exact numbers compare as integers, so a BCD field holding 0.1 equals the literal 0.1
        // without any binary rounding.
        if (a.exact && b.exact)
            return a.scaled < b.scaled ? -1 : (a.scaled > b.scaled ? 1 : 0);
        if (std::isnan(a.num) || std::isnan(b.num)) {
            // NaN has no order, and ok = false makes the comparison fail under each operator, <>
            // included.
            ok = false;
            return 0;
        }
        return Order(a.num, b.num);
    }
    if (x.kind == Scalar::Date || y.kind == Scalar::Date) {
        auto dateOf = [&ok](const Scalar &s) {
            double d = 0;
            // A number beside a date is taken as a day number and a text must read as a date; a
            // Boolean cannot be compared with a date.
            if (s.kind == Scalar::Date || s.kind == Scalar::Number)
                d = s.num;
            else if (s.kind != Scalar::Text || !ParseDateTimeText(s.text, d))
                ok = false;
            return d;
        };
        const double a = dateOf(x), b = dateOf(y);
        return ok ? Order(a, b) : 0;
    }
    if (x.kind == Scalar::Text && y.kind == Scalar::Text) {
        const int c = x.text.compare(y.text, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A number or Boolean against a text: the text is read in the other's type.
    const Scalar &text = x.kind == Scalar::Text ? x : y;
    const Scalar &other = x.kind == Scalar::Text ? y : x;
    Scalar converted;
    if (other.kind == Scalar::Bool) {
        bool b = false;
        if (!ParseBoolean(text.text, b)) {
            ok = false;
            return 0;
        }
        converted.kind = Scalar::Bool;
        converted.flag = b;
    } else if (!NumberFromText(text.text, converted)) {
        ok = false;
        return 0;
    }
    // The operands keep their sides, since swapping them would turn the sign of the result. The
    // recursion goes one level deep, because both values are now numbers or Booleans.
    return x.kind == Scalar::Text ? CompareScalars(converted, other, caseInsensitive, ok)
                                  : CompareScalars(other, converted, caseInsensitive, ok);
}

// '%' matches any run of characters; everything else matches itself.
bool LikeMatch(const QString &text, const QString &pattern, bool caseInsensitive)
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The first and last parts are fixed to the ends of the text, and the parts between them must
    // follow in order. "a%b%c" splits into a head "a", a middle "b" and a tail "c"; a pattern that
    // starts or ends with '%' has an empty head or tail, which fits anywhere.
    const QStringList parts = pattern.split(QLatin1Char('%'));
    if (parts.size() == 1)
        return text.compare(pattern, cs) == 0;
    const QString &head = parts.first();
    const QString &tail = parts.last();
    // Keeps head and tail from sharing characters: "aba" does not match "ab%ba", since four
    // characters are needed.
    if (text.size() < head.size() + tail.size())
        return false;
    if (!text.startsWith(head, cs) || !text.endsWith(tail, cs))
        return false;
    qsizetype pos = head.size();
    const qsizetype end = text.size() - tail.size();
    for (int i = 1; i + 1 < parts.size(); ++i) {
        // Comes from neighbouring '%' signs, which mean the same as one.
        if (parts[i].isEmpty())
            continue;
        // Taking the leftmost hit leaves the most text for the later parts, so no other position
        // has to be tried. A hit may not reach into the tail.
        const qsizetype found = text.indexOf(parts[i], pos, cs);
        if (found < 0 || found + parts[i].size() > end)
            return false;
        pos = found + parts[i].size();
    }
    return true;
}

enum TokenKind { tkEnd, tkName, tkText, tkNumber, tkLParen, tkRParen, tkOp, tkWord };

struct Token
{
    TokenKind kind = tkEnd;
    QString text; // name, text literal, number, operator, or keyword in lower case
};

// Delivers one token for each call of Next. It holds a reference to the text, which must outlive
// it; the caller's string in Compile does.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    bool Next(Token &token, QString &error)
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        token = Token{};
        // The end of the text is a successful tkEnd token and not an error; whether the end is
        // allowed here is for the parser to decide.
        if (m_pos >= m_text.size())
            return true;
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('\'')) {
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size()) {
                    error = QStringLiteral("Unterminated text literal");
                    return false;
                }
                if (m_text[m_pos] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the literal, so 'it''s' gives
                    // it's.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos++];
            }
            token = {tkText, value};
            return true;
        }
        if (c == QLatin1Char('[')) {
            // Brackets allow names with spaces and names that are keywords, such as [and]. The
            // name is taken as written up to the first ']', so it cannot contain that character.
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos + 1);
            if (close < 0 || close == m_pos + 1) {
                error = QStringLiteral("Bad field name in brackets");
                return false;
            }
            token = {tkName, m_text.mid(m_pos + 1, close - m_pos - 1)};
            m_pos = close + 1;
            return true;
        }
        // A sign is not part of the number; "-5" arrives as an operator and a number, and
        // ParseUnary joins them.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            const qsizetype start = m_pos;
            // Several points are let through here: "1.2.3" becomes one token, which NumberFromText
            // then refuses as a bad number.
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            if (m_pos < m_text.size() &&
                (m_text[m_pos] == QLatin1Char('e') || m_text[m_pos] == QLatin1Char('E'))) {
                qsizetype p = m_pos + 1;
                if (p < m_text.size() && (m_text[p] == QLatin1Char('+') || m_text[p] == QLatin1Char('-')))
                    ++p;
                // The exponent is taken only when a digit follows. For "2e" the position stays on
                // the letter, and the test below reports it.
                if (p < m_text.size() && m_text[p].isDigit()) {
                    m_pos = p;
                    while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                        ++m_pos;
                }
            }
            token = {tkNumber, m_text.mid(start, m_pos - start)};
            // Without this, "12abc" would split into a number and a name and give a less clear
            // error later.
            if (m_pos < m_text.size() && (m_text[m_pos].isLetter() || m_text[m_pos] == QLatin1Char('_'))) {
                error = QStringLiteral("Bad number '%1'").arg(m_text.mid(start, m_pos - start + 1));
                return false;
            }
            return true;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            const QString word = m_text.mid(start, m_pos - start);
            // Matched in any case but stored in lower case, so IsWord can compare directly. A
            // field with one of these names has to be written in brackets.
            static const char *const keywords[] = {"and", "or", "not", "like", "is", "null", "true", "false"};
            for (const char *k : keywords)
                if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) {
                    token = {tkWord, QLatin1String(k)};
                    return true;
                }
            token = {tkName, word};
            return true;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            token = {c == QLatin1Char('(') ? tkLParen : tkRParen, QString(c)};
            ++m_pos;
            return true;
        }
        // Two-character operators are tried first; otherwise "<=" would fall apart into "<" and
        // "=".
        const QString two = m_text.mid(m_pos, 2);
        if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")) {
            token = {tkOp, two};
            m_pos += 2;
            return true;
        }
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('+') || c == QLatin1Char('-')) {
            token = {tkOp, QString(c)};
            ++m_pos;
            return true;
        }
        error = QStringLiteral("Unexpected character '%1'").arg(c);
        return false;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};
} // namespace

// One node of the compiled tree, owning its operands. Nodes with a single operand use a and leave
// b empty, while Field and Const have neither. Nothing in a node changes while rows are tested.
struct FilterExpression::Node
{
    enum Kind { Field, Const, Add, Subtract, Negate, Compare, Like, IsNull, And, Or, Not } kind = Const;
    int op = opEq;
    bool negated = false; // is not null
    int field = -1;
    TFieldType fieldType = ftUnknown;
    Scalar value; // Const
    // Marks a null written in the filter, as opposed to a field that happens to be null. The two
    // are treated differently in comparisons, and sums and like refuse the literal.
    bool nullConst = false;
    std::unique_ptr<Node> a, b;

    // Tells whether the node can stand as a condition. A Boolean field or literal is both a
    // condition and a value, so it can be used alone or be compared.
    bool IsPredicate() const
    {
        switch (kind) {
        case Compare:
        case Like:
        case IsNull:
        case And:
        case Or:
        case Not:
            return true;
        case Field:
            return fieldType == ftBoolean;
        case Const:
            return value.kind == Scalar::Bool;
        default:
            return false;
        }
    }

    // Computes the value of the node for one row. A Null result means that there is no value, and
    // Test turns it into a failed comparison.
    Scalar Eval(const DataRow &row) const
    {
        switch (kind) {
        case Const:
            return value;
        case Field: {
            Scalar s;
            // The index was fixed at compile time and is not checked here, so the row must have at
            // least the fields of that layout.
            const FieldValue &v = row.values[field];
            if (IsNullValue(v))
                return s;
            switch (fieldType) {
            case ftInteger:
            case ftBCD: {
                const int64_t x = std::get<int64_t>(v);
                s.kind = Scalar::Number;
                s.exact = true;
                // Integers and BCD values share one scale, so an integer 5 equals a BCD 5.00 as
                // 50000 on both sides.
                s.scaled = fieldType == ftInteger ? x * kBcdScale : x;
                s.num = fieldType == ftInteger ? static_cast<double>(x) : static_cast<double>(x) / kBcdScale;
                break;
            }
            case ftFloat:
                s.kind = Scalar::Number;
                s.num = std::get<double>(v);
                break;
            case ftDateTime:
                s.kind = Scalar::Date;
                s.num = std::get<double>(v);
                break;
            case ftBoolean:
                s.kind = Scalar::Bool;
                s.flag = std::get<bool>(v);
                break;
            case ftString:
            case ftWideString:
            case ftMemo:
                s.kind = Scalar::Text;
                s.text = std::get<QString>(v);
                break;
            default:
                break;
            }
            return s;
        }
        case Add:
        case Subtract: {
            const Scalar x = a->Eval(row), y = b->Eval(row);
            Scalar r;
            // A missing operand makes the whole sum null; it is not counted as zero or as an empty
            // text.
            if (x.kind == Scalar::Null || y.kind == Scalar::Null)
                return r;
            const bool numbers = (x.kind == Scalar::Number || x.kind == Scalar::Date) &&
                                 (y.kind == Scalar::Number || y.kind == Scalar::Date);
            // As soon as one side is neither number nor date, '+' joins texts: 5 + 'a' gives "5a",
            // and '5' + 3 gives "53".
            if (kind == Add && !numbers) {
                r.kind = Scalar::Text;
                r.text = ScalarText(x) + ScalarText(y);
                return r;
            }
            // Texts cannot be subtracted, so the result is null and a comparison with it is false.
            if (!numbers)
                return r;
            // The difference of two dates is also marked as Date, with the days between them in
            // num. CompareScalars compares a date with a number by num, so "[a] - [b] > 30" works
            // as a count of days.
            r.kind = (x.kind == Scalar::Date || y.kind == Scalar::Date) ? Scalar::Date : Scalar::Number;
            const double sign = kind == Add ? 1.0 : -1.0;
            r.num = x.num + sign * y.num;
            // Below 9.0e14 the scaled sum stays under 9e18 and fits int64_t; larger sums go on as
            // doubles.
            r.exact = r.kind == Scalar::Number && x.exact && y.exact && std::fabs(r.num) < 9.0e14;
            r.scaled = r.exact ? x.scaled + (kind == Add ? y.scaled : -y.scaled) : 0;
            return r;
        }
        case Negate: {
            Scalar x = a->Eval(row);
            // The operand may be a sum whose kind is known only now; anything but a number gives
            // null.
            if (x.kind != Scalar::Number)
                return Scalar{};
            x.num = -x.num;
            x.scaled = -x.scaled;
            return x;
        }
        // The parser accepts no condition as an operand, so this only completes the switch.
        default: {
            Scalar r;
            r.kind = Scalar::Bool;
            return r;
        }
        }
    }

    // Decides the node as a condition with plain true and false; there is no third state for
    // unknown. A null field makes "x > 5" false, and "not (x > 5)" is therefore true for the same
    // row. ci makes text comparisons and like ignore case.
    bool Test(const DataRow &row, bool ci) const
    {
        switch (kind) {
        case And:
            return a->Test(row, ci) && b->Test(row, ci);
        case Or:
            return a->Test(row, ci) || b->Test(row, ci);
        case Not:
            return !a->Test(row, ci);
        case IsNull:
            // Comparing with negated flips the answer for "is not null": a null value gives true
            // != true, which is false.
            return (a->Eval(row).kind == Scalar::Null) != negated;
        case Compare: {
            // "field = null" reads as "field is null", as the toolkit accepts it.
            if (a->nullConst || b->nullConst) {
                const Node &other = a->nullConst ? *b : *a;
                // Two null literals count as equal. With a null literal only = and <> can be true;
                // the ordering operators give false.
                const bool isNull = other.nullConst || other.Eval(row).kind == Scalar::Null;
                return op == opEq ? isNull : (op == opNe ? !isNull : false);
            }
            const Scalar x = a->Eval(row), y = b->Eval(row);
            // A null field value fails each operator, so "x <> 5" does not select rows where x is
            // null.
            if (x.kind == Scalar::Null || y.kind == Scalar::Null)
                return false;
            bool ok = true;
            const int c = CompareScalars(x, y, ci, ok);
            // An unreadable text or a NaN met in a row drops that row from the comparison and
            // raises no error.
            if (!ok)
                return false;
            switch (op) {
            case opEq:
                return c == 0;
            case opNe:
                return c != 0;
            case opLt:
                return c < 0;
            case opGt:
                return c > 0;
            case opLe:
                return c <= 0;
            case opGe:
                return c >= 0;
            default:
                return false;
            }
        }
        case Like: {
            const Scalar x = a->Eval(row), y = b->Eval(row);
            if (x.kind == Scalar::Null || y.kind == Scalar::Null)
                return false;
            // Other types are matched by their text, so an integer 125 is like '12%'.
            return LikeMatch(ScalarText(x), ScalarText(y), ci);
        }
        case Field:
        case Const: {
            const Scalar x = Eval(row);
            // A null Boolean field gives a Null scalar and so counts as false.
            return x.kind == Scalar::Bool && x.flag;
        }
        default:
            return false;
        }
    }
};

namespace {
using Node = FilterExpression::Node;

// A recursive descent parser with one token of look-ahead in m_token. From loosest to tightest the
// levels are or, and, not, comparison, sum, unary minus and primary. Each level starts with
// m_token on its first token and leaves it on the first token it did not use. A null result means
// failure with the reason in m_error, and the callers pass it straight up.
class Parser
{
public:
    Parser(const QString &text, const TFieldDefs &defs) : m_lexer(text), m_defs(defs) {}

    std::unique_ptr<Node> Parse(QString &error)
    {
        // Loads the first token, which the parsing methods expect to find in m_token.
        if (!Advance())
            return Fail(error);
        if (m_token.kind == tkEnd) {
            m_error = QStringLiteral("Empty filter expression");
            return Fail(error);
        }
        auto root = ParseOr(0);
        if (!root)
            return Fail(error);
        // Catches leftovers after a complete condition, such as the second '=' in "a = b = c",
        // since comparisons do not chain.
        if (m_token.kind != tkEnd) {
            m_error = QStringLiteral("Unexpected '%1'").arg(m_token.text);
            return Fail(error);
        }
        // "price + 1" parses but has no truth value, so it cannot serve as a filter.
        if (!root->IsPredicate()) {
            m_error = QStringLiteral("The filter expression is no condition");
            return Fail(error);
        }
        return root;
    }

private:
    std::unique_ptr<Node> Fail(QString &error)
    {
        // Lets a step fail without giving its own reason, and still leaves the caller with a
        // message.
        error = m_error.isEmpty() ? QStringLiteral("Bad filter expression") : m_error;
        return nullptr;
    }

    bool Advance()
    {
        QString error;
        if (!m_lexer.Next(m_token, error)) {
            m_error = error;
            return false;
        }
        return true;
    }

    bool IsWord(const char *word) const
    {
        return m_token.kind == tkWord && m_token.text == QLatin1String(word);
    }

    // Called once for each primary, parentheses included; nodes built by Make are not counted, but
    // their number is bounded by that of the primaries and the depth.
    bool CountNode()
    {
        if (++m_nodes <= kMaxNodes)
            return true;
        m_error = QStringLiteral("The filter expression is too long");
        return false;
    }

    std::unique_ptr<Node> Make(Node::Kind kind, std::unique_ptr<Node> a, std::unique_ptr<Node> b = nullptr)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    bool NeedPredicate(const Node &n)
    {
        if (n.IsPredicate())
            return true;
        m_error = QStringLiteral("A condition is expected");
        return false;
    }

    // Checked in ParseOr, ParseNot and ParseUnary. Any recursion in the grammar runs through one
    // of these, so the other levels only pass the depth on.
    bool DepthOk(int depth)
    {
        if (depth <= kMaxDepth)
            return true;
        m_error = QStringLiteral("The filter expression is nested too deeply");
        return false;
    }

    std::unique_ptr<Node> ParseOr(int depth)
    {
        if (!DepthOk(depth))
            return nullptr;
        auto left = ParseAnd(depth + 1);
        while (left && IsWord("or")) {
            if (!Advance())
                return nullptr;
            auto right = ParseAnd(depth + 1);
            // Both sides are checked only once an "or" has been seen. Without one, a plain value
            // must get through, as in "(price + 1) > 5", where the parentheses lead back into this
            // method.
            if (!right || !NeedPredicate(*left) || !NeedPredicate(*right))
                return nullptr;
            // The tree built so far becomes the left operand, so "a or b or c" groups as (a or b)
            // or c and Test stops at the first true term from the left.
            left = Make(Node::Or, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> ParseAnd(int depth)
    {
        // Lies below ParseOr, so "and" binds tighter: "a or b and c" means a or (b and c).
        auto left = ParseNot(depth + 1);
        while (left && IsWord("and")) {
            if (!Advance())
                return nullptr;
            auto right = ParseNot(depth + 1);
            if (!right || !NeedPredicate(*left) || !NeedPredicate(*right))
                return nullptr;
            left = Make(Node::And, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> ParseNot(int depth)
    {
        if (!DepthOk(depth))
            return nullptr;
        if (IsWord("not")) {
            if (!Advance())
                return nullptr;
            // Calls itself, so "not not a" is allowed. The operand includes a whole comparison:
            // "not a = 1" means not (a = 1).
            auto operand = ParseNot(depth + 1);
            if (!operand || !NeedPredicate(*operand))
                return nullptr;
            return Make(Node::Not, std::move(operand));
        }
        return ParseCondition(depth + 1);
    }

    // Takes one sum and at most one comparison, like or null test after it. With none of these the
    // sum goes up unchanged, which is how a Boolean field or a condition in parentheses passes
    // through.
    std::unique_ptr<Node> ParseCondition(int depth)
    {
        auto left = ParseSum(depth + 1);
        if (!left)
            return nullptr;
        if (m_token.kind == tkOp && m_token.text != QLatin1String("+") &&
            m_token.text != QLatin1String("-")) {
            // Copied because Advance overwrites m_token, while the operator is still needed after
            // the right side has been read.
            const QString opText = m_token.text;
            if (!Advance())
                return nullptr;
            auto right = ParseSum(depth + 1);
            // CheckTypes runs in both directions, since the literal may stand on either side, as
            // in '5' = field. All checks have to come before the operands are moved into the new
            // node.
            if (!right || !CheckOperand(*left) || !CheckOperand(*right) || !CheckTypes(*left, *right) ||
                !CheckTypes(*right, *left))
                return nullptr;
            auto n = Make(Node::Compare, std::move(left), std::move(right));
            n->op = opText == QLatin1String("=")    ? opEq
                    : opText == QLatin1String("<>") ? opNe
                    : opText == QLatin1String("<")  ? opLt
                    : opText == QLatin1String(">")  ? opGt
                    : opText == QLatin1String("<=") ? opLe
                                                    : opGe;
            return n;
        }
        if (IsWord("like")) {
            if (!Advance())
                return nullptr;
            auto right = ParseSum(depth + 1);
            if (!right || !CheckOperand(*left) || !CheckOperand(*right) || left->nullConst ||
                right->nullConst) {
                // CheckOperand has already set a more precise reason; only a null literal arrives
                // here without one.
                if (m_error.isEmpty())
                    m_error = QStringLiteral("Bad operand of like");
                return nullptr;
            }
            return Make(Node::Like, std::move(left), std::move(right));
        }
        if (IsWord("is")) {
            if (!Advance())
                return nullptr;
            bool negated = false;
            if (IsWord("not")) {
                negated = true;
                if (!Advance())
                    return nullptr;
            }
            if (!IsWord("null")) {
                m_error = QStringLiteral("'null' is expected after 'is'");
                return nullptr;
            }
            if (!Advance())
                return nullptr;
            // A comparison or a Boolean literal is no operand of the null test, but a Boolean
            // field is one, although it also counts as a condition.
            if (left->IsPredicate() && left->kind != Node::Field) {
                m_error = QStringLiteral("Bad operand of is null");
                return nullptr;
            }
            auto n = Make(Node::IsNull, std::move(left));
            n->negated = negated;
            return n;
        }
        return left;
    }

    // Values only: a condition is no operand of a comparison, a blob is compared with nothing.
    bool CheckOperand(const Node &n)
    {
        // Boolean fields and literals count as conditions too, but they have a value and are let
        // through.
        if (n.IsPredicate() && n.kind != Node::Field && n.kind != Node::Const) {
            m_error = QStringLiteral("A value is expected");
            return false;
        }
        if (n.kind == Node::Field && n.fieldType == ftBlob) {
            m_error = QStringLiteral("Field '%1' cannot be compared").arg(m_defs[n.field].Name);
            return false;
        }
        return true;
    }

    // A text literal compared with a typed field must read as that type.
    bool CheckTypes(const Node &field, const Node &other)
    {
        // Other pairs are left to CompareScalars, because their values are known only when a row
        // is tested. This check turns an integer field = 'abc' into a compile error instead of a
        // filter that matches nothing.
        if (field.kind != Node::Field || other.kind != Node::Const || other.value.kind != Scalar::Text)
            return true;
        const QString &t = other.value.text;
        Scalar n;
        double d = 0;
        bool b = false;
        bool ok = true;
        switch (field.fieldType) {
        case ftInteger:
        case ftFloat:
        case ftBCD:
            ok = NumberFromText(t, n);
            break;
        case ftDateTime:
            // A date field needs a date or time text, so the text '45000' is refused here, whereas
            // the number 45000 is not checked and compares as a day number.
            ok = ParseDateTimeText(t, d);
            break;
        case ftBoolean:
            ok = ParseBoolean(t, b);
            break;
        default:
            break;
        }
        if (!ok)
            m_error = QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                          .arg(t, FieldTypeName(field.fieldType), m_defs[field.field].Name);
        return ok;
    }

    // Builds sums from left to right, so 10 - 3 - 2 is (10 - 3) - 2 and gives 5. Literal nulls are
    // refused as operands; fields that are null are handled by Eval.
    std::unique_ptr<Node> ParseSum(int depth)
    {
        auto left = ParseUnary(depth + 1);
        while (left && m_token.kind == tkOp &&
               (m_token.text == QLatin1String("+") || m_token.text == QLatin1String("-"))) {
            const bool add = m_token.text == QLatin1String("+");
            if (!Advance())
                return nullptr;
            auto right = ParseUnary(depth + 1);
            if (!right || !CheckOperand(*left) || !CheckOperand(*right) || left->nullConst ||
                right->nullConst) {
                if (m_error.isEmpty())
                    m_error =
                        QStringLiteral("Bad operand of '%1'").arg(add ? QLatin1Char('+') : QLatin1Char('-'));
                return nullptr;
            }
            left = Make(add ? Node::Add : Node::Subtract, std::move(left), std::move(right));
        }
        return left;
    }

    // Binds tighter than the sum, so -a + b means (-a) + b; repeated signs are handled by
    // recursion, and the depth check limits them.
    std::unique_ptr<Node> ParseUnary(int depth)
    {
        if (!DepthOk(depth))
            return nullptr;
        if (m_token.kind == tkOp && m_token.text == QLatin1String("-")) {
            if (!Advance())
                return nullptr;
            auto operand = ParseUnary(depth + 1);
            if (!operand)
                return nullptr;
            // Texts, dates and Booleans are refused at once. A sum is accepted, because whether it
            // yields a number is known only when a row is evaluated, and Eval then gives null if
            // it does not.
            const bool numeric = (operand->kind == Node::Const && operand->value.kind == Scalar::Number) ||
                                 (operand->kind == Node::Field &&
                                  (operand->fieldType == ftInteger || operand->fieldType == ftFloat ||
                                   operand->fieldType == ftBCD)) ||
                                 operand->kind == Node::Negate || operand->kind == Node::Add ||
                                 operand->kind == Node::Subtract;
            if (!numeric) {
                m_error = QStringLiteral("Bad operand of '-'");
                return nullptr;
            }
            // A literal is negated in place and stays a constant, so no Negate node is evaluated
            // for each row. Both forms of the number must change together, as either may be used
            // in a comparison.
            if (operand->kind == Node::Const) {
                operand->value.num = -operand->value.num;
                operand->value.scaled = -operand->value.scaled;
                return operand;
            }
            return Make(Node::Negate, std::move(operand));
        }
        return ParsePrimary(depth + 1);
    }

    // Reads a literal, a field name or an expression in parentheses. The new node starts as a
    // Const with a Null value, and the cases fill in what differs.
    std::unique_ptr<Node> ParsePrimary(int depth)
    {
        if (!CountNode())
            return nullptr;
        auto n = std::make_unique<Node>();
        switch (m_token.kind) {
        case tkNumber:
            if (!NumberFromText(m_token.text, n->value)) {
                m_error = QStringLiteral("Bad number '%1'").arg(m_token.text);
                return nullptr;
            }
            break;
        case tkText:
            n->value.kind = Scalar::Text;
            n->value.text = m_token.text;
            break;
        case tkWord:
            if (IsWord("null")) {
                n->nullConst = true;
            } else if (IsWord("true") || IsWord("false")) {
                n->value.kind = Scalar::Bool;
                n->value.flag = IsWord("true");
            } else {
                m_error = QStringLiteral("Unexpected '%1'").arg(m_token.text);
                return nullptr;
            }
            break;
        case tkName: {
            // From here on the tree holds the index and type and no longer the name.
            const int index = m_defs.IndexOf(m_token.text);
            if (index < 0) {
                m_error = QStringLiteral("Field '%1' not found").arg(m_token.text);
                return nullptr;
            }
            n->kind = Node::Field;
            n->field = index;
            n->fieldType = m_defs[index].DataType;
            break;
        }
        case tkLParen: {
            if (!Advance())
                return nullptr;
            // Starts again at the loosest level and returns the inner node itself, so parentheses
            // shape the tree without adding a node. This case steps past the ')' on its own and
            // skips the common Advance below.
            auto inner = ParseOr(depth + 1);
            if (!inner)
                return nullptr;
            if (m_token.kind != tkRParen) {
                m_error = QStringLiteral("')' is missing");
                return nullptr;
            }
            if (!Advance())
                return nullptr;
            return inner;
        }
        default:
            m_error = m_token.kind == tkEnd ? QStringLiteral("The filter expression ends too early")
                                            : QStringLiteral("Unexpected '%1'").arg(m_token.text);
            return nullptr;
        }
        if (!Advance())
            return nullptr;
        return n;
    }

    Lexer m_lexer;
    // Needed only while parsing: the nodes copy the index and type, so the finished tree holds no
    // reference to the definitions.
    const TFieldDefs &m_defs;
    Token m_token;
    QString m_error;
    int m_nodes = 0;
};
} // namespace

FilterExpression::FilterExpression(std::unique_ptr<Node> root) : m_root(std::move(root))
{
}

// Defined here because destroying the root through std::unique_ptr needs the complete Node type.
FilterExpression::~FilterExpression() = default;

// Returns null when the text does not compile and then puts the reason in error, if given; on
// success error is left untouched. The text and the definitions are needed only during the call.
std::unique_ptr<FilterExpression> FilterExpression::Compile(const QString &text, const TFieldDefs &defs,
                                                            QString *error)
{
    QString reason;
    Parser parser(text, defs);
    auto root = parser.Parse(reason);
    if (!root) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return std::unique_ptr<FilterExpression>(new FilterExpression(std::move(root)));
}

bool FilterExpression::Matches(const DataRow &row, bool caseInsensitive) const
{
    // The root is a condition, as Parse has checked, so Test has an answer for it. After a change
    // of the field layout the filter must be compiled again, because the stored indexes and types
    // would no longer fit the rows.
    return m_root->Test(row, caseInsensitive);
}
