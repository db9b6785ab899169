#pragma once
// The statements of the public standard library windows on the central database, one operation
// each: the standard, window and part-number lists of a customer and board kind, the search, the
// picture of a standard, adding and deleting a further part number, deleting a standard and the
// customer list. Every value is a bound parameter; search texts match literally (their "%", "_",
// "[" and "\" are escaped). Errors go to HQMSqlError.log and come back as false or Failed, so a caller
// can tell a failed query from an empty result. Works on the central library connection unless
// told another. User-interface thread only.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class TClientDataSet;

namespace PublicLibraryStore {

// Appends a copy of each visible row of source to target, field by field in source's order
// (target has at least those fields first); fill, when given, sets target's further fields of
// each new row before it is posted. The change log of target is left as it was.
void AppendRows(TClientDataSet &source, TClientDataSet &target,
                const std::function<void(TClientDataSet &source, TClientDataSet &target)> &fill = {});

// Search text of a LIKE ... ESCAPE '\' pattern that matches text literally anywhere:
// "%" + text with "\", "%", "_" and "[" escaped + "%".
QString ContainsPattern(const QString &text);

// Micrometres per pixel of a standard picture of mmvsp1 pixels per mm: 1000 / mmvsp1 rounded to
// the nearest integer (halves to even); null for 0, a null value or a result outside int.
QVariant HowUmOf(const QVariant &mmvsp1);

// The standard list of a data packet in a dataset: its fields plus the integer HowUm computed
// from mmvsp1, indexed on "CompTypeId;Item". False (dataset closed) when the packet is not valid.
bool LoadStandardList(const QByteArray &packet, TClientDataSet &cdsM, QString *error = nullptr);

class Store
{
public:
    explicit Store(const QString &connectionName = QString());

    // The view vwPubStandardM of customer c and board kind k; with a non-empty item only the
    // standards one of whose part numbers contains it, with a non-empty name only those whose
    // CompName contains it (both trimmed by the caller).
    bool Standards(const QString &c, const QString &k, QByteArray &packet, const QString &item = QString(),
                   const QString &name = QString());
    // PubStandardD of c and k; with a non-empty item only the windows of standards whose Item
    // contains it.
    bool Windows(const QString &c, const QString &k, QByteArray &packet, const QString &item = QString());
    // PubStandardItem of c and k.
    bool PartNumbers(const QString &c, const QString &k, QByteArray &packet);
    // The Img of the standard; empty when there is none. False when the query failed.
    bool Picture(const QString &c, const QString &k, const QString &item, QByteArray &jpeg);

    enum class AddResult { Added, Exists, Failed };
    // Part number newItem for the standard item, unless c and k have it already (for any standard).
    AddResult AddPartNumber(const QString &c, const QString &k, const QString &item, const QString &newItem);
    enum class RemoveResult { Removed, OwnPartNumber, Failed };
    // Removes part number newItem of the standard item; the row of the standard's own part number
    // (newItem equal to item) is never removed.
    RemoveResult RemovePartNumber(const QString &c, const QString &k, const QString &item,
                                  const QString &newItem);
    // Removes the standard's rows of PubStandardM, PubStandardD, PubStandardDImg and
    // PubStandardItem in one transaction: all of them or, on any failure, none.
    bool DeleteStandard(const QString &c, const QString &k, const QString &item, QString *error = nullptr);

    // CustomerInfo. When the query ran and the table is empty, the customer "NEW" (empty name,
    // today's date) is inserted first, only while the table is still empty; seeded tells whether
    // this call inserted it. False when a statement failed; nothing is ever deleted.
    bool Customers(QByteArray &packet, bool *seeded = nullptr);

private:
    QString m_connection;
};

} // namespace PublicLibraryStore
