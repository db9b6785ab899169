#include "standards/PublicLibraryStore.h"

#include "foundation/HqmSqlLog.h"
#include "foundation/PublicHqm.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <cmath>
#include <limits>

namespace PublicLibraryStore {

namespace {

const QString kOfCustomerAndKind = QStringLiteral(" where CustomerNo = ? and PcbKind = ?");
const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

QString ConnectionOf(const QString &name)
{
    return name.isEmpty() ? TheDM().ConnHqm : name;
}

// A text as a bound value: an empty text is bound as "", never as null (the empty customer number
// is a customer of its own).
QVariant Text(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

} // namespace

QString ContainsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar ch : text) {
        // "[" opens a character class in SQL Server's LIKE; escaped it is itself on both servers.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_') ||
            ch == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QVariant HowUmOf(const QVariant &mmvsp1)
{
    bool ok = false;
    const double pixelsPerMm = mmvsp1.isNull() ? 0.0 : mmvsp1.toDouble(&ok);
    if (!ok || pixelsPerMm == 0.0 || !std::isfinite(pixelsPerMm))
        return QVariant();
    const double um = 1000.0 / pixelsPerMm;
    if (!std::isfinite(um) || um > std::numeric_limits<int>::max() || um < std::numeric_limits<int>::min())
        return QVariant();
    return RoundHalfEven(um);
}

void AppendRows(TClientDataSet &source, TClientDataSet &target,
                const std::function<void(TClientDataSet &source, TClientDataSet &target)> &fill)
{
    const bool logging = target.LogChanges();
    target.SetLogChanges(false);
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        for (int i = 0; i < source.FieldCount(); ++i)
            target.Fields(i)->SetValue(source.Fields(i)->Value());
        if (fill)
            fill(source, target);
        target.Post();
    }
    target.SetLogChanges(logging);
}

bool LoadStandardList(const QByteArray &packet, TClientDataSet &cdsM, QString *error)
{
    TClientDataSet rows;
    if (!rows.LoadFromBytes(packet, error)) {
        cdsM.Close();
        return false;
    }
    cdsM.Close();
    cdsM.FieldDefs() = rows.FieldDefs();
    const bool hadHowUm = cdsM.FieldDefs().IndexOf(QStringLiteral("HowUm")) >= 0;
    if (!hadHowUm)
        cdsM.FieldDefs().Add(QStringLiteral("HowUm"), ftInteger);
    if (!cdsM.CreateDataSet(error))
        return false;
    TField *howUm = cdsM.FieldByName(QStringLiteral("HowUm"));
    TField *source = rows.FindField(QStringLiteral("mmvsp1"));
    AppendRows(rows, cdsM, [&](TClientDataSet &, TClientDataSet &) {
        howUm->SetValue(HowUmOf(source ? source->Value() : QVariant()));
    });
    cdsM.SetIndexFieldNames(QStringLiteral("CompTypeId;Item"));
    cdsM.First();
    return true;
}

Store::Store(const QString &connectionName) : m_connection(connectionName)
{
}

bool Store::Standards(const QString &c, const QString &k, QByteArray &packet, const QString &item,
                      const QString &name)
{
    QString statement = QStringLiteral("select * from vwPubStandardM") + kOfCustomerAndKind;
    QVariantList values{Text(c), Text(k)};
    if (!item.isEmpty()) {
        statement += QStringLiteral(" and Item in (select Item from PubStandardItem") + kOfCustomerAndKind +
                     QStringLiteral(" and NewItem like ?") + kLikeEscape + QLatin1Char(')');
        values << Text(c) << Text(k) << ContainsPattern(item);
    }
    if (!name.isEmpty()) {
        statement += QStringLiteral(" and CompName like ?") + kLikeEscape;
        values << ContainsPattern(name);
    }
    return TPublicHqm(m_connection).GetRecodsetBase(statement, packet, values);
}

bool Store::Windows(const QString &c, const QString &k, QByteArray &packet, const QString &item)
{
    QString statement = QStringLiteral("select * from PubStandardD") + kOfCustomerAndKind;
    QVariantList values{Text(c), Text(k)};
    if (!item.isEmpty()) {
        statement += QStringLiteral(" and Item like ?") + kLikeEscape;
        values << ContainsPattern(item);
    }
    return TPublicHqm(m_connection).GetRecodsetBase(statement, packet, values);
}

bool Store::PartNumbers(const QString &c, const QString &k, QByteArray &packet)
{
    return TPublicHqm(m_connection)
        .GetRecodsetBase(QStringLiteral("select * from PubStandardItem") + kOfCustomerAndKind, packet,
                         {Text(c), Text(k)});
}

bool Store::Picture(const QString &c, const QString &k, const QString &item, QByteArray &jpeg)
{
    jpeg.clear();
    QByteArray packet;
    if (!TPublicHqm(m_connection)
             .GetRecodsetBase(QStringLiteral("select CustomerNo, PcbKind, Item, Img from PubStandardM") +
                                  kOfCustomerAndKind + QStringLiteral(" and Item = ?"),
                              packet, {Text(c), Text(k), Text(item)}))
        return false;
    TClientDataSet rows;
    if (!rows.LoadFromBytes(packet))
        return false;
    if (!rows.IsEmpty())
        jpeg = rows.FieldByName(QStringLiteral("Img"))->AsBytes();
    return true;
}

Store::AddResult Store::AddPartNumber(const QString &c, const QString &k, const QString &item,
                                      const QString &newItem)
{
    TPublicHqm hqm(m_connection);
    QByteArray packet;
    if (!hqm.GetRecodsetBase(QStringLiteral("select * from PubStandardItem") + kOfCustomerAndKind +
                                 QStringLiteral(" and NewItem = ?"),
                             packet, {Text(c), Text(k), Text(newItem)}))
        return AddResult::Failed;
    TClientDataSet rows;
    if (!rows.LoadFromBytes(packet))
        return AddResult::Failed;
    if (!rows.IsEmpty())
        return AddResult::Exists;
    return hqm.ExecuteBase(
               QStringLiteral(
                   "insert into PubStandardItem (CustomerNo, PcbKind, Item, NewItem) values (?, ?, ?, ?)"),
               {Text(c), Text(k), Text(item), Text(newItem)})
               ? AddResult::Added
               : AddResult::Failed;
}

Store::RemoveResult Store::RemovePartNumber(const QString &c, const QString &k, const QString &item,
                                            const QString &newItem)
{
    if (newItem == item)
        return RemoveResult::OwnPartNumber;
    return TPublicHqm(m_connection)
                   .ExecuteBase(QStringLiteral("delete from PubStandardItem") + kOfCustomerAndKind +
                                    QStringLiteral(" and Item = ? and NewItem = ?"),
                                {Text(c), Text(k), Text(item), Text(newItem)})
               ? RemoveResult::Removed
               : RemoveResult::Failed;
}

bool Store::DeleteStandard(const QString &c, const QString &k, const QString &item, QString *error)
{
    QSqlDatabase db = SqlConnection::Database(ConnectionOf(m_connection));
    QString why;
    auto fail = [&](const QString &reason) {
        why = reason;
        WriteHqmSqlError(QStringLiteral("Delete of public standard failed:") + why);
        if (error)
            *error = why;
        return false;
    };
    if (!db.isOpen())
        return fail(QStringLiteral("not connected"));
    if (!db.transaction())
        return fail(db.lastError().text());
    // Window, picture and part-number rows first, the standard itself last, so no statement
    // meets a row that refers to one already gone.
    const char *const tables[] = {"PubStandardItem", "PubStandardDImg", "PubStandardD", "PubStandardM"};
    for (const char *table : tables) {
        if (!SqlConnection::Run(db,
                                QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) +
                                    kOfCustomerAndKind + QStringLiteral(" and Item = ?"),
                                &why, {Text(c), Text(k), Text(item)})) {
            db.rollback();
            return fail(why);
        }
    }
    if (!db.commit()) {
        why = db.lastError().text();
        db.rollback();
        return fail(why);
    }
    return true;
}

bool Store::Customers(QByteArray &packet, bool *seeded)
{
    if (seeded)
        *seeded = false;
    TPublicHqm hqm(m_connection);
    const QString select = QStringLiteral("SELECT * FROM CustomerInfo");
    if (!hqm.GetRecodsetBase(select, packet))
        return false;
    TClientDataSet rows;
    if (!rows.LoadFromBytes(packet))
        return false;
    if (!rows.IsEmpty())
        return true;
    // Only into a table that is still empty: another station may have added a customer since.
    if (!hqm.ExecuteBase(
            QStringLiteral("INSERT INTO CustomerInfo (CustomerNo, CustomerName, CreateDate, Comment) "
                           "SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM CustomerInfo)"),
            {QStringLiteral("NEW"), Text(QString()),
             QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")), Text(QString())}))
        return false;
    if (seeded)
        *seeded = true;
    return hqm.GetRecodsetBase(select, packet);
}

} // namespace PublicLibraryStore
