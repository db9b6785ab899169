#pragma once
// The statements of the public standard library windows on the central database, one operation
// each: the standard, window and part-number lists of a customer and board kind, the search, the
// picture of a standard, adding and deleting a further part number, deleting a standard and the
// customer list. Every value is a bound parameter; search texts match literally (their "%", "_",
// "[" and "\" are escaped). Errors go to HQMSqlError.log and come back as false or Failed, so a caller
// can tell a failed query from an empty result. Works on the central library connection unless
// told another. User-interface thread only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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

// The columns of an exchange file's tables that an import reads (Store::ImportStandard); a file
// whose table lacks one of them is not an exchange file.
enum class ExchangeTable { Standards, Windows, ImageRecords };
QStringList ExchangeColumns(ExchangeTable table);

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

    // Every column of PubStandardDImg of c and k.
    bool ImageRecords(const QString &c, const QString &k, QByteArray &packet);
    // StandardId and Img of the standards of PubStandardM with these ids (of any customer).
    bool PicturesOf(const QList<qint64> &ids, QByteArray &packet);
    // Customer c, added with its number as name, today's date and the comment "FromImport" when
    // CustomerInfo lacks it. False when a statement failed.
    bool EnsureImportCustomer(const QString &c);

    enum class ImportResult { Imported, Exists, Failed };
    // Adds one standard of an exchange file to customer c and board kind k, unless they have its
    // part number already: the list row at the current row of standard, the rows of windows and
    // records whose Item is the standard's (each indexed "Item;StandardIdd"), and the standard's
    // JPEG picture (none when empty). Everything goes in one transaction, the new StandardId (one
    // above the largest of PubStandardM) taken inside it; on any failure none of it stays and
    // error tells why. newId gets the id of an imported standard.
    ImportResult ImportStandard(const QString &c, const QString &k, TClientDataSet &standard,
                                TClientDataSet &windows, TClientDataSet &records, const QByteArray &jpeg,
                                qint64 *newId = nullptr, QString *error = nullptr);

    // CustomerInfo. When the query ran and the table is empty, the customer "NEW" (empty name,
    // today's date) is inserted first, only while the table is still empty; seeded tells whether
    // this call inserted it. False when a statement failed; nothing is ever deleted.
    bool Customers(QByteArray &packet, bool *seeded = nullptr);

private:
    QString m_connection;
};

} // namespace PublicLibraryStore
