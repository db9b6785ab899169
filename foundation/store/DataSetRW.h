#pragma once
// Base of every table object of the system: owns one in-memory client dataset and gives its loading
// and saving (.cds files and container streams), navigation, filters, indexes, locate, bookmarks,
// master-detail links, scroll handlers, generic field access, copying between tables and the change
// rule of the open program's tables. Subclasses (Tds*) add a CreateTable operation and typed
// accessors built on foundation/store/TableAccess.h. Used on the user-interface thread only.
//
// Container loads and saves do not catch the container's StorageError: the program document and
// the start-up load do. Generic field access raises EDatabaseError for a field name that does not
// exist, as the dataset does.

#include "platform/dataset/ClientDataSet.h"

#include <QString>
#include <QVariant>

class TDataSource;
class TMulFile;

class TDataSetRW
{
public:
    // The dataset starts closed; the after-scroll handler is kept but not attached.
    explicit TDataSetRW(bool changeTracking = false, TDataSetNotifyEvent afterScroll = {});
    virtual ~TDataSetRW();
    TDataSetRW(const TDataSetRW &) = delete;
    TDataSetRW &operator=(const TDataSetRW &) = delete;

    // Name of the table; equals its stream name inside a container.
    const QString &TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }
    bool ChangeTracking() const { return m_changeTracking; }
    // Container of the container load and save; not owned.
    TMulFile *Container() const { return m_container; }
    void SetContainer(TMulFile *container) { m_container = container; }
    TClientDataSet &DataSet() { return m_data; }
    const TClientDataSet &DataSet() const { return m_data; }

    // Storage.
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName);
    // Loads the stream named like the table; a missing stream leaves the dataset as it was. The
    // "SysConfigure" table is brought to the layout of the data module and written back when a
    // field of that layout is missing or stored with another type or a shorter size. Tables whose
    // writers need fields that older files lack (MarkJT0, MQNG, YJNG, FrameNG) get those fields
    // with their defaults (0, false, empty), in memory until the next save. Raises StorageError,
    // also when no container is set.
    void LoadFromContainer();
    void SaveToContainer();
    bool LoadFromClientDataSet(const TClientDataSet &source);
    void CopyDataFrom(const TDataSetRW &other);
    // Rebuilds the table in the template's layout: fields the template lacks are dropped, fields
    // it adds stay empty; a filter that was on stays on.
    void ConvertLayout(TClientDataSet &templateDataSet);
    void StopChangeLog();
    void CancelUpdates();
    void EmptyTable();
    void Close();

    // Rows and navigation.
    bool Active() const { return m_data.Active(); }
    bool HasRecords() const; // active with at least one row: the getters' guard
    bool IsEditing() const;  // active in edit or insert state: the setters' guard
    bool Edit();
    void Append();
    // Posts the row being edited and applies the change rule.
    bool Post();
    // Deletes the current row and applies the change rule (never the standards flag).
    void Delete();
    void First();
    void Prior();
    void Next();
    void Last();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    int RecNo() const;
    int FieldCount() const;
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});
    TBookmark GetBookmark() const;
    // Goes to a valid bookmark (and empties it when freeBookmark is set); false otherwise.
    bool GotoBookmark(TBookmark &bookmark, bool freeBookmark);

    // Filter, order and links.
    // False on an inactive table or for an expression the dataset rejects (filtering then off). An
    // empty or blank-only text means no filter: filtering off, text cleared.
    // A comparison (=, <>, <, >, <=, >=, like) with a null operand is false, and so is any
    // comparison of an expression that holds one (null + 'x' is null). So "not (X = 'c')" selects
    // the rows where X is null, "X <> 'c'" does not; "X is null" and "X = null" test for null.
    bool SetFilter(const QString &expression);
    // The filter text while filtering is on, else empty.
    QString GetFilter() const;
    bool SetIndexFieldNames(const QString &fieldNames);
    void SetMaster(TDataSource *source, const QString &masterFields);
    void GetMaster(TDataSource *&source, QString &masterFields) const;
    void BindDataSource(TDataSource *source);
    void SetAfterScroll(TDataSetNotifyEvent handler) { m_afterScroll = std::move(handler); }
    void SetBeforeScroll(TDataSetScrollQuery handler) { m_beforeScroll = std::move(handler); }
    void EnableAfterScroll(bool enable);
    void EnableBeforeScroll(bool enable);
    bool AfterScrollEnabled() const { return m_afterScrollAttached; }
    void EnableControls(bool enable);

    // Generic field access.
    QVariant GetFieldValue(const QString &fieldName) const; // null when the table has no rows
    bool SetFieldValue(const QString &fieldName, const QVariant &value);
    bool SetFieldValueByIndex(int index, const QVariant &value);
    TField *GetField(int index) const;
    bool GetFieldName(int index, QString &name) const;
    // Kind 1: the field's display label; kind 2: its value as text; other kinds leave text as it is.
    bool GetFieldText(int index, int kind, QString &text) const;
    bool FieldExists(const QString &name) const; // exact, case-sensitive name
    // Copies the other table's current row into the row being edited here, field by field by name.
    // False unless this table is editing and the other has rows; raises EDatabaseError (and copies
    // nothing) when a field of the other table does not exist here.
    bool CopyRecordFrom(const TDataSetRW &other);

protected:
    // The create-table step of the subclasses: closes the dataset, takes the layout's field
    // definitions, creates it empty and switches its change log off.
    bool CreateFromLayout(const TClientDataSet &layout);

private:
    void MigrateSysConfigure();
    void AddFieldsOlderFilesLack();

    TDataSetNotifyEvent m_afterScroll;
    TDataSetScrollQuery m_beforeScroll;
    QString m_tableName;
    bool m_afterScrollAttached = false;
    bool m_changeTracking;
    TMulFile *m_container = nullptr;
    TClientDataSet m_data;
};

// Keeps a table's current row and quiets its scroll handlers: the before- and after-scroll handlers
// are taken off while it lives, and afterwards the row (or the first one) comes back before the
// handlers do, so that no handler sees a walk over the rows.
class KeepRow
{
public:
    explicit KeepRow(TDataSetRW &table);
    ~KeepRow();
    KeepRow(const KeepRow &) = delete;
    KeepRow &operator=(const KeepRow &) = delete;

private:
    TDataSetRW &m_table;
    bool m_afterScroll = false;
    TDataSetScrollQuery m_beforeScroll;
    TBookmark m_bookmark;
};

// Sees every row of a table: filter, master link and both scroll handlers are taken off while it
// lives, and put back with the current row (or the first one) afterwards.
class AllRows
{
public:
    explicit AllRows(TDataSetRW &table);
    ~AllRows();
    AllRows(const AllRows &) = delete;
    AllRows &operator=(const AllRows &) = delete;

private:
    TDataSetRW &m_table;
    KeepRow m_row;
    QString m_filter;
    TDataSource *m_master = nullptr;
    QString m_masterFields;
};

// True when every field definition of the template has a field of the same (case-sensitive) name
// and type in the dataset, a text at least as long; false for a template without field definitions.
// A stored field of another type would make the typed accessors raise, a shorter text cut new values.
bool FieldLayoutMatches(const TClientDataSet &dataSet, const TClientDataSet &templateDataSet);

// Appends every row of source to target, field by field by name, converting values to the target's
// types; target integer fields without a source field, or whose value does not convert, get 0.
// Closes both when either is inactive; any other error ends the copy.
void CopyRowsByFieldName(TClientDataSet &source, TClientDataSet &target);
