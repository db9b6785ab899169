#pragma once
// The access object of the central library database, gPublicHqm: queries into data packets,
// statements, pictures into picture fields, the component-type tree, the default component types,
// the PCB kind names and the central-library texts. Every value from a user, a file, a barcode or
// another database is a bound parameter ("?" in the statement, values in order); table and column
// names are the caller's fixed names and are refused unless they are plain SQL names. Errors never
// reach the caller: they go to HQMSqlError.log, a query leaves its result empty and the picture
// updates return false. User-interface thread only.

#include "platform/dataset/DataSetTypes.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Bitmap24;
class TClientDataSet;

// The component-type tree as FillTypeTree builds it; the forms show it in a tree view
// (foundation/WidgetTypeTree.h).
struct TypeTreeNode
{
    int parent = -1; // index of the parent node, -1 for a top node
    QString text;
    TBookmark bookmark; // of the node's type row; empty when the row does not exist
    int imageIndex = -1;
    bool expanded = false;
};
struct TypeTree
{
    std::vector<TypeTreeNode> nodes;
    int AddNode(int parent, const QString &text, TBookmark bookmark = {});
};

// Turns the rows of an executed query into a data packet: integers as Integer (Float when a value
// does not fit 32 bits), reals as Float, dates and times as DateTime, bytes as Blob, Booleans as
// Boolean, everything else as text. False with the reason when the layout cannot be made.
bool QueryToPacket(QSqlQuery &query, QByteArray &packet, QString *error = nullptr);

class TPublicHqm
{
public:
    // Works on the central library connection of the data module unless told another.
    explicit TPublicHqm(const QString &connectionName = QString());

    QString GetHqmText(const QString &id) const;
    QString GetMsgText(const QString &id) const;

    // Runs a query; data gets its rows as a data packet, empty on error. True when it ran.
    bool GetRecodsetBase(const QString &statement, QByteArray &data, const QVariantList &values = {});
    // Runs a statement that returns no rows. True when it ran.
    bool ExecuteBase(const QString &statement, const QVariantList &values = {});
    // Stores the picture into field of the first row of table matching the keys: keyFields and
    // keyValues separated by ";" (values trimmed) or one field and its value. True when no error
    // happened (also when no row matched).
    bool UpdatePic(const QString &table, const QString &keyFields, const QByteArray &jpeg,
                   const QString &field, const QString &keyValues);
    // Which of the rows matching the keys take a picture.
    enum class PictureRows { First, Every };
    // The same for a bitmap picture, stored as BMP; with PictureRows::Every into every matching row.
    bool UpdatePicBitmap(const QString &table, const QString &keyFields, const Bitmap24 &picture,
                         const QString &field, const QString &keyValues,
                         PictureRows rows = PictureRows::First);
    // The parts of a delimited text: with equal delimiters the texts between them (a last empty
    // one dropped), otherwise each text between a start and the next end delimiter.
    QStringList SplitText(const QString &text, const QString &startDelim, const QString &endDelim) const;

    // Adds to tree a root node rootCaption and below it the type tree of types, level by level:
    // children of rootId first, then theirs. Node text is the name, or id, blank and name with
    // showIds; nodes with children get image 1, the others 2. Types ends unfiltered on its first
    // row, the tree collapsed but for its first node. A type seen once is not added again, so a
    // loop in the parent ids ends.
    void FillTypeTree(TypeTree &tree, TClientDataSet &types, bool showIds, const QString &rootCaption,
                      const QString &rootId, const QString &nameField, const QString &idField,
                      const QString &parentField) const;
    // Makes types a dataset of the component-type layout with the fifteen default types, named in
    // the active language, ordered by SortId.
    bool CreateDefaultCompTypes(TClientDataSet &types) const;
    // 0 "PCBA", 1 "RedGlue", 2 "Ring", 3 "Solder", 4 "WaveCrest", other values "PCBA".
    QString PcbKindName(int kind) const;

private:
    bool StorePicture(const QString &table, const QString &keyFields, const QByteArray &bytes,
                      const QString &field, const QString &keyValues, PictureRows rows);
    QString m_connection;
};

extern TPublicHqm gPublicHqm;
