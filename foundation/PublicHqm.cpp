/*
 * Carries the central library's database work from a Qt SQL connection to client datasets and
 * back. A fetched query is read completely into memory, its columns are typed from the driver's
 * metadata and the values found, and the result becomes one data packet. Statements and picture
 * updates share the same helpers for choosing the connection and binding values, and a failure
 * goes to the Qt log and the SQL error log before false is returned. The connection is looked up
 * anew on each call, so no method depends on an earlier one. The type tree and the default types
 * work on a TClientDataSet the caller owns, and they move its cursor.
 */
#include "foundation/PublicHqm.h"

#include "foundation/HqmSqlLog.h"
#include "foundation/HqmTextTable.h"
#include "foundation/PublicFunc.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/FieldValues.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QLoggingCategory>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <limits>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

TPublicHqm gPublicHqm;

// Returns the index of the new node. Callers keep this index rather than a pointer, because a
// later push_back may move the nodes in memory while indices stay valid. The parent index is
// stored without a check.
int TypeTree::AddNode(int parent, const QString &text, TBookmark bookmark)
{
    TypeTreeNode node;
    node.parent = parent;
    node.text = text;
    node.bookmark = bookmark;
    nodes.push_back(node);
    return static_cast<int>(nodes.size()) - 1;
}

namespace {

// The column classes a packet can carry. QueryToPacket chooses one for each column and uses it
// twice, for the field definition and for converting the values, so a new class needs a case in
// both switches.
enum class Kind { Integer, Real, DateTime, Bytes, Boolean, Text };

// Goes by the type the driver reports for the column, not by the values. A type not listed falls
// to Text, which works for whatever QVariant can turn into a string.
Kind KindOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return Kind::DateTime;
    case QMetaType::QByteArray:
        return Kind::Bytes;
    default:
        return Kind::Text;
    }
}

// Inclusive at both ends: 2147483647 fits, 2147483648 does not. A value that cannot be converted
// to an integer also counts as not fitting.
bool FitsInt32(const QVariant &value)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    return ok && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
}

// Day number of the stored form: days since 1899-12-30, the time of day as the fraction.
double DayNumberOf(const QVariant &value)
{
    // A bare time is placed on day zero of the count, so only the fraction remains: 06:00 becomes
    // 0.25.
    if (value.metaType().id() == QMetaType::QTime)
        return DayNumber(1899, 12, 30, value.toTime().msecsSinceStartOfDay());
    // A bare date has no fraction: 1900-01-01 becomes 2.
    if (value.metaType().id() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return DayNumber(d.year(), d.month(), d.day(), 0);
    }
    const QDateTime t = value.toDateTime();
    return DayNumber(t.date().year(), t.date().month(), t.date().day(), t.time().msecsSinceStartOfDay());
}

} // namespace

// The query must already be executed and not yet stepped, since reading starts with next(). It
// works in two passes, first fetching the rows and then typing and converting them. The packet is
// assigned only at the very end, so a refused layout leaves it as it was.
bool QueryToPacket(QSqlQuery &query, QByteArray &packet, QString *error)
{
    const QSqlRecord record = query.record();
    const int columns = record.count();
    // The rows are buffered because a column's type and text size depend on its values, and a
    // forward-only query cannot be read a second time.
    std::vector<QVariantList> raw;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(query.value(c));
        raw.push_back(row);
    }

    std::vector<Kind> kinds(columns);
    TFieldDefs defs;
    for (int c = 0; c < columns; ++c) {
        const QSqlField field = record.field(c);
        Kind kind = KindOf(field);
        if (kind == Kind::Integer) {
            // One large value changes the whole column: with 5 and 3000000000 both rows are stored
            // as Float, 5 as 5.0. Nulls have no say in this.
            for (const QVariantList &row : raw) {
                if (!row[c].isNull() && !FitsInt32(row[c])) {
                    kind = Kind::Real;
                    break;
                }
            }
        }
        kinds[c] = kind;
        QString name = field.name();
        // An expression without an alias may come back unnamed. It is then named by its position
        // counted from 1, so the third column becomes "Column3".
        if (name.isEmpty())
            name = QStringLiteral("Column%1").arg(c + 1);
        switch (kind) {
        case Kind::Integer:
            defs.Add(name, ftInteger);
            break;
        case Kind::Real:
            defs.Add(name, ftFloat);
            break;
        case Kind::DateTime:
            defs.Add(name, ftDateTime);
            break;
        case Kind::Bytes:
            defs.Add(name, ftBlob);
            break;
        case Kind::Boolean:
            defs.Add(name, ftBoolean);
            break;
        case Kind::Text: {
            // Drivers that know the declared length give it; otherwise room for the usual texts and
            // at least for the longest value fetched.
            int size =
                field.length() > 0 && field.length() < 1000000 ? static_cast<int>(field.length()) : 255;
            for (const QVariantList &row : raw)
                size = std::max(size, static_cast<int>(row[c].toString().size()));
            defs.Add(name, ftWideString, size);
            break;
        }
        }
    }
    // Checked before any row is converted, since the layout as a whole can be refused even though
    // each column found a type.
    const QString problem = defs.Problem();
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }

    std::vector<DataRowPtr> rows;
    rows.reserve(raw.size());
    for (const QVariantList &values : raw) {
        auto row = std::make_shared<DataRow>();
        row->id = NewRowId();
        row->values.resize(columns);
        for (int c = 0; c < columns; ++c) {
            const QVariant &v = values[c];
            // A null leaves the slot in its default state, which keeps it distinct from 0, false
            // or an empty text.
            if (v.isNull())
                continue;
            switch (kinds[c]) {
            case Kind::Integer:
                // The cast loses nothing: a column with a value outside 32 bits was already turned
                // into Real above.
                row->values[c] = static_cast<int64_t>(v.toLongLong());
                break;
            case Kind::Real:
                row->values[c] = v.toDouble();
                break;
            case Kind::DateTime:
                row->values[c] = DayNumberOf(v);
                break;
            case Kind::Bytes:
                row->values[c] = v.toByteArray();
                break;
            case Kind::Boolean:
                row->values[c] = v.toBool();
                break;
            case Kind::Text:
                row->values[c] = v.toString();
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    packet = DataPacket::Write(defs, rows);
    return true;
}

// Only keeps the name. No connection is looked up here, so the global gPublicHqm can be
// constructed before the database is set up.
TPublicHqm::TPublicHqm(const QString &connectionName) : m_connection(connectionName)
{
}

QString TPublicHqm::GetHqmText(const QString &id) const
{
    return TheHqmTextTable().Text(id);
}

QString TPublicHqm::GetMsgText(const QString &id) const
{
    return gPublicFunc.GetMsgText(id);
}

namespace {

// An empty name means the data module's central library connection. It is read at call time, so a
// later change of ConnHqm takes effect on the next call.
QString ConnectionOf(const QString &name)
{
    return name.isEmpty() ? TheDM().ConnHqm : name;
}

// Binds by position, so the values must stand in the order of the "?" marks in the statement. When
// preparing fails nothing is bound, and the reason stays in query.lastError() for the caller to
// report.
bool Prepare(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return true;
}

} // namespace

bool TPublicHqm::GetRecodsetBase(const QString &statement, QByteArray &data, const QVariantList &values)
{
    // Cleared first so that no failure path leaves rows of an earlier query behind.
    data.clear();
    QSqlDatabase db = SqlConnection::Database(ConnectionOf(m_connection));
    QString why;
    if (db.isOpen()) {
        QSqlQuery query(db);
        // Must be set before the query is executed. QueryToPacket only steps forward, so the
        // driver need not keep the rows for scrolling.
        query.setForwardOnly(true);
        if (Prepare(query, statement, values) && query.exec()) {
            if (QueryToPacket(query, data, &why))
                return true;
            data.clear();
        } else {
            why = query.lastError().text();
        }
    } else {
        why = QStringLiteral("not connected");
    }
    qCWarning(lcSql).noquote() << "query failed:" << why;
    // The reason goes to the Qt log, while this log gets the statement text. Bound values appear
    // in neither message built here, only their "?" marks.
    WriteHqmSqlError(QStringLiteral("Function GetRecodsetBase error:") + statement);
    return false;
}

// Starts no transaction of its own. True means the statement ran; the number of rows it changed is
// not reported.
bool TPublicHqm::ExecuteBase(const QString &statement, const QVariantList &values)
{
    QSqlDatabase db = SqlConnection::Database(ConnectionOf(m_connection));
    // Holds the reason for a closed connection and is replaced by the driver's message once a
    // query has been tried.
    QString why = QStringLiteral("not connected");
    if (db.isOpen()) {
        QSqlQuery query(db);
        if (Prepare(query, statement, values) && query.exec())
            return true;
        why = query.lastError().text();
    }
    qCWarning(lcSql).noquote() << "statement failed:" << why;
    WriteHqmSqlError(QStringLiteral("ExecuteBase SQL Statement Error(no transaction):") + statement);
    return false;
}

// Has two modes. With ";" for both delimiters "a;b;" gives "a" and "b", and "a;;b" keeps the empty
// middle part. With "[" and "]" the text "x[a]y[b" gives only "a", because the second start has no
// end.
QStringList TPublicHqm::SplitText(const QString &text, const QString &startDelim,
                                  const QString &endDelim) const
{
    QStringList parts;
    if (startDelim.isEmpty() || endDelim.isEmpty() || startDelim == endDelim) {
        // When one delimiter is empty the other serves alone; when both are, the whole text is the
        // only part.
        const QString delim = startDelim.isEmpty() ? endDelim : startDelim;
        if (delim.isEmpty())
            return {text};
        parts = text.split(delim);
        // Drops one empty end part only, so "a;;" still gives "a" and an empty text. An empty
        // input keeps its single empty part because of the size test.
        if (parts.size() > 1 && parts.last().isEmpty())
            parts.removeLast();
        return parts;
    }
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(startDelim, from);
        if (start < 0)
            break;
        const qsizetype begin = start + startDelim.size();
        const qsizetype end = text.indexOf(endDelim, begin);
        if (end < 0)
            break;
        parts << text.mid(begin, end - begin);
        // Continues behind the end delimiter, so parts do not overlap and a start delimiter inside
        // a part belongs to its text.
        from = end + endDelim.size();
    }
    return parts;
}

// Shared by both picture updates. It splits the keys, builds one condition per key field, checks
// names, counts and connection in that order, then runs the form of UPDATE that suits the row
// choice and the dialect. Names become part of the statement text, so they pass through QuoteName;
// key values and picture are bound.
bool TPublicHqm::StorePicture(const QString &table, const QString &keyFields, const QByteArray &bytes,
                              const QString &field, const QString &keyValues, PictureRows rows)
{
    QSqlDatabase db = SqlConnection::Database(ConnectionOf(m_connection));
    // Quoting needs a dialect even when the connection is closed. The default lets the name checks
    // run first; the closed connection is reported after them.
    const SqlConnection::Dialect dialect =
        db.isOpen() ? SqlConnection::DialectOf(db) : SqlConnection::Dialect::SqlServer;
    QStringList fields;
    QStringList values;
    // The separator in keyFields alone decides. With a single key field the value is taken whole,
    // so a ";" or blanks inside it remain part of the key.
    if (keyFields.contains(QLatin1Char(';'))) {
        fields = SplitText(keyFields, QStringLiteral(";"), QStringLiteral(";"));
        for (const QString &value : SplitText(keyValues, QStringLiteral(";"), QStringLiteral(";")))
            values << value.trimmed();
    } else {
        fields << keyFields;
        values << keyValues;
    }

    QString why;
    QString statement;
    const QString quotedTable = SqlConnection::QuoteName(table, dialect);
    const QString quotedField = SqlConnection::QuoteName(field, dialect);
    QStringList conditions;
    for (const QString &name : fields) {
        const QString quoted = SqlConnection::QuoteName(name.trimmed(), dialect);
        if (quoted.isEmpty()) {
            // One refused name empties the whole list, which the check below treats as an error.
            // Skipping just that name would drop a condition and let the update reach more rows.
            conditions.clear();
            break;
        }
        conditions << quoted + QStringLiteral(" = ?");
    }
    QVariantList keys;
    for (const QString &value : values)
        keys << value;

    if (quotedTable.isEmpty() || quotedField.isEmpty() || conditions.isEmpty()) {
        why = QStringLiteral("table, field or key names are not plain SQL names");
    } else if (fields.size() != values.size()) {
        why = QStringLiteral("%1 key fields but %2 key values").arg(fields.size()).arg(values.size());
    } else if (!db.isOpen()) {
        why = QStringLiteral("not connected");
    } else {
        const QString where = conditions.join(QStringLiteral(" and "));
        QVariantList bound;
        if (rows == PictureRows::Every) {
            // The three texts go into one arg call, which replaces the markers in a single pass,
            // so a percent sign in an inserted name is not taken for a marker. The picture's "?"
            // comes first here, hence bytes before keys.
            statement = QStringLiteral("UPDATE %1 SET %3 = ? WHERE %2").arg(quotedTable, where, quotedField);
            bound << bytes;
            bound << keys;
        } else if (dialect == SqlConnection::Dialect::SqlServer) {
            // Otherwise only the first row that matches takes the picture.
            statement = QStringLiteral(
                            "WITH FirstRow AS (SELECT TOP (1) * FROM %1 WHERE %2) UPDATE FirstRow SET %3 = ?")
                            .arg(quotedTable, where, quotedField);
            // In this form the key conditions stand before the SET, so the keys are bound first
            // and the picture last, the reverse of the other two forms.
            bound = keys;
            bound << bytes;
        } else {
            // The inner SELECT picks one rowid and the UPDATE touches that row only. SET precedes
            // the conditions again, so the picture is bound first.
            statement =
                QStringLiteral("UPDATE %1 SET %3 = ? WHERE rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
                    .arg(quotedTable, where, quotedField);
            bound << bytes;
            bound << keys;
        }
        QSqlQuery query(db);
        if (Prepare(query, statement, bound) && query.exec())
            return true;
        why = query.lastError().text();
    }
    qCWarning(lcSql).noquote() << "picture update failed:" << why;
    // The statement is still empty when a check refused the call, so the table name is what
    // identifies the entry.
    WriteHqmSqlError(QStringLiteral("UpdatePic Error(no transaction):") + statement +
                     QStringLiteral(" TableName:") + table + QStringLiteral(":Post error!"));
    return false;
}

bool TPublicHqm::UpdatePic(const QString &table, const QString &keyFields, const QByteArray &jpeg,
                           const QString &field, const QString &keyValues)
{
    return StorePicture(table, keyFields, jpeg, field, keyValues, PictureRows::First);
}

// Differs from UpdatePic in encoding the picture to BMP first and in letting the caller choose the
// rows.
bool TPublicHqm::UpdatePicBitmap(const QString &table, const QString &keyFields, const Bitmap24 &picture,
                                 const QString &field, const QString &keyValues, PictureRows rows)
{
    return StorePicture(table, keyFields, EncodeBmp(picture), field, keyValues, rows);
}

// Copies the type rows into memory, then builds the tree breadth first from rootId. With root
// "0000", A below "0000" and B below A, A becomes a child of the root with image 1 and B a child
// of A with image 2. Rows that cannot be reached from rootId do not appear.
void TPublicHqm::FillTypeTree(TypeTree &tree, TClientDataSet &types, bool showIds, const QString &rootCaption,
                              const QString &rootId, const QString &nameField, const QString &idField,
                              const QString &parentField) const
{
    // An active filter would hide types, and with them the branches below them.
    types.SetFiltered(false);
    TBookmark rootMark;
    // The root's own row is optional. Without it the root node is still added, with an empty
    // bookmark.
    if (types.Locate(idField, rootId))
        rootMark = types.GetBookmark();
    const int root = tree.AddNode(-1, rootCaption, rootMark);

    struct Row
    {
        QString id;
        QString parent;
        QString text;
        TBookmark bookmark;
    };
    std::vector<Row> rows;
    for (types.First(); !types.Eof(); types.Next()) {
        Row row;
        row.id = types.FieldByName(idField)->AsString();
        row.parent = types.FieldByName(parentField)->AsString();
        const QString name = types.FieldByName(nameField)->AsString();
        row.text = showIds ? row.id + QLatin1Char(' ') + name : name;
        row.bookmark = types.GetBookmark();
        rows.push_back(row);
    }

    // Children of a node in row order; each row is placed once.
    std::vector<bool> added(rows.size(), false);
    // Scans the rows for one parent and returns the new nodes with their type ids, ready for the
    // next level. A row naming itself as parent is skipped, so a root row with its own id as
    // parent does not appear below itself. Each call reads the whole list, so the time grows with
    // nodes times rows.
    auto addChildren = [&](int node, const QString &parentId) {
        std::vector<std::pair<int, QString>> children;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (added[r] || rows[r].parent != parentId || rows[r].id == parentId)
                continue;
            added[r] = true;
            children.push_back({tree.AddNode(node, rows[r].text, rows[r].bookmark), rows[r].id});
        }
        return children;
    };

    std::vector<std::pair<int, QString>> level = addChildren(root, rootId);
    while (!level.empty()) {
        // The next level is gathered separately because level must not change while it is being
        // walked.
        std::vector<std::pair<int, QString>> next;
        for (const auto &[node, id] : level) {
            const auto children = addChildren(node, id);
            // Known only after the search for children. The root is not part of any level, so its
            // image index is not set here.
            tree.nodes[node].imageIndex = children.empty() ? 2 : 1;
            next.insert(next.end(), children.begin(), children.end());
        }
        level = std::move(next);
    }

    types.SetFiltered(false);
    if (tree.nodes.size() > 1) {
        for (TypeTreeNode &node : tree.nodes)
            node.expanded = false;
        tree.nodes.front().expanded = true;
        types.First();
    }
}

// Replaces whatever the dataset held: it is closed, given the layout of the data module's
// CDSCompType, created empty and filled. That layout must contain the five fields written below.
bool TPublicHqm::CreateDefaultCompTypes(TClientDataSet &types) const
{
    struct DefaultType
    {
        const char *id;
        const char *preChar;
        const char *messageId;
    };
    // The order of the entries sets SortId, from 1 for FreeFrame to 15 for IcSide. The ids are
    // unique, but preChar is not: four types share "RN" and four share "IC", so it cannot serve as
    // a key.
    static const DefaultType kDefaults[] = {
        {"FreeFrame", "F", "S3042"}, {"FreeFrameS", "S", "S3043"}, {"ChipC", "C", "S3044"},
        {"ChipR", "R", "S3045"},     {"ChipP", "P", "S3046"},      {"U3", "Q", "S3047"},
        {"U13", "QN", "S3048"},      {"U4", "RN", "S3049"},        {"U5", "RN", "S3050"},
        {"U6", "RN", "S3051"},       {"U8", "RN", "S3052"},        {"SOP", "IC", "S3053"},
        {"QFP", "IC", "S3054"},      {"IcCross", "IC", "S3055"},   {"IcSide", "IC", "S3056"},
    };
    if (types.Active())
        types.Close();
    types.FieldDefs().Clear();
    types.FieldDefs() = TheDM().CDSCompType.FieldDefs();
    QString why;
    if (!types.CreateDataSet(&why) || !types.SetIndexFieldNames(QStringLiteral("SortId"))) {
        qCWarning(lcSql).noquote() << "component types:" << why;
        return false;
    }
    int sortId = 0;
    for (const DefaultType &type : kDefaults) {
        types.Append();
        types.FieldByName(QStringLiteral("SortId"))->SetAsInteger(++sortId);
        types.FieldByName(QStringLiteral("CompTypeId"))->SetAsString(QString::fromLatin1(type.id));
        types.FieldByName(QStringLiteral("PreChar"))->SetAsString(QString::fromLatin1(type.preChar));
        // The name is looked up once and stored as text, so rows already made keep their language
        // when the active one changes.
        types.FieldByName(QStringLiteral("CompTypeName"))
            ->SetAsString(TheMessageTable().Text(QString::fromLatin1(type.messageId)));
        // The types share one parent, so FillTypeTree called with "0000" as rootId puts them
        // directly below the root.
        types.FieldByName(QStringLiteral("ParentTypeId"))->SetAsString(QStringLiteral("0000"));
        types.Post();
    }
    types.First();
    return true;
}

QString TPublicHqm::PcbKindName(int kind) const
{
    static const char *const kNames[] = {"PCBA", "RedGlue", "Ring", "Solder", "WaveCrest"};
    // The upper bound must follow the name table: five names allow 0 to 4. Values such as -1 or 5
    // get the first name instead of reading outside the array.
    if (kind < 0 || kind > 4)
        return QStringLiteral("PCBA");
    return QString::fromLatin1(kNames[kind]);
}
