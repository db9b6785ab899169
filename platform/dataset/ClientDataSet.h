#pragma once
// The in-memory client dataset every table of the system runs on: a field layout, rows in append
// order, and a view of them through a filter, an index and a master-detail range, with a cursor,
// edit states, a change log, bookmarks, scroll events and the binary data packet.
//
// Rows are shared, never changed in place: CopyDataFrom copies pointers only, so a worker thread
// can own a private copy made on the owner's thread. A dataset itself is used by one thread.

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class FilterExpression;

using TDataSetNotifyEvent = std::function<void(TClientDataSet &)>;
// A before-scroll handler returns false to refuse the move.
using TDataSetScrollQuery = std::function<bool(TClientDataSet &)>;

struct TIndexDef
{
    QString Name;
    QString Fields;        // separated by ";"
    TIndexOptions Options; // ixDescending / ixCaseInsensitive apply to every field
    QString DescFields;    // fields sorted descending
    QString CaseInsFields; // text fields compared without regard to case
};

class TClientDataSet
{
public:
    TClientDataSet();
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet &) = delete;
    TClientDataSet &operator=(const TClientDataSet &) = delete;

    // Layout and activity.
    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    const TFieldDefs &FieldDefs() const { return m_fieldDefs; }
    // Opens the dataset empty with the fields of FieldDefs; false with the reason for a bad layout.
    bool CreateDataSet(QString *error = nullptr);
    // True when already active; a closed dataset has no data to open.
    bool Open(QString *error = nullptr);
    // Drops the rows and the change log; field definitions, filter, index and links stay.
    void Close();
    bool Active() const { return m_state != dsInactive; }
    TDataSetState State() const { return m_state; }
    // Deletes every row; the change log is cleared too.
    void EmptyDataSet();

    // Fields (none while inactive). Names compare case-insensitively.
    int FieldCount() const;
    TField *Fields(int index) const;                // raises EDatabaseError outside 0..FieldCount()-1
    TField *FieldByName(const QString &name) const; // raises EDatabaseError when absent
    TField *FindField(const QString &name) const;   // nullptr when absent

    // Navigation over the visible rows.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // the distance actually moved
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_view.empty(); }
    int RecordCount() const { return static_cast<int>(m_view.size()); }
    int RecNo() const; // 1-based; 0 without a current posted row
    void SetRecNo(int recNo);

    // Editing. Moving, filtering or sorting while editing posts a modified row first and drops
    // an unmodified new one, as the toolkit does. Operations on a closed dataset raise.
    void Append();
    void Edit(); // on an empty view it appends
    void Post();
    void Cancel();
    void Delete(); // raises on an empty view
    bool Modified() const { return m_modified; }
    // Set-key state: field writes fill a key for the current index; GotoKey goes to its first row.
    void SetKey();
    bool GotoKey();

    // Change log.
    bool LogChanges() const { return m_logChanges; }
    void SetLogChanges(bool on) { m_logChanges = on; }
    int ChangeCount() const { return static_cast<int>(m_log.size()); }
    void MergeChangeLog() { m_log.clear(); }
    void CancelUpdates();

    // Filter in the toolkit's syntax: = <> < > <= >=, and, or, not, parentheses, 'text' and
    // number literals, is [not] null, = null, like with %, + on texts. Text compares with case
    // unless foCaseInsensitive is set. A comparison with a null value is false.
    QString Filter() const { return m_filterText; }
    // While filtering is on the text is applied at once: false (and filtering off) when rejected.
    bool SetFilter(const QString &text);
    bool Filtered() const { return m_filtered; }
    // Switching on compiles the text against the fields; false (and off) when it is rejected.
    bool SetFiltered(bool on);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);
    // Checks an expression against this dataset's fields without applying it.
    bool FilterIsValid(const QString &text, QString *error = nullptr) const;

    // Order. Setting one of IndexFieldNames and IndexName clears the other; empty = append order.
    QString IndexFieldNames() const { return m_indexFieldNames; }
    bool SetIndexFieldNames(const QString &fieldNames);
    QString IndexName() const { return m_indexName; }
    bool SetIndexName(const QString &name);
    bool AddIndex(const QString &name, const QString &fields, TIndexOptions options = {},
                  const QString &descFields = QString(), const QString &caseInsFields = QString(),
                  QString *error = nullptr);
    bool DeleteIndex(const QString &name);
    QStringList IndexNames() const;
    const std::vector<TIndexDef> &IndexDefs() const { return m_indexDefs; }

    // Goes to the first visible row (in view order) whose key fields (separated by ";") equal the
    // values: a QVariantList for several fields, one QVariant for one.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});

    TBookmark GetBookmark() const;                       // empty without a current row
    bool BookmarkValid(const TBookmark &bookmark) const; // the row exists and is visible
    bool GotoBookmark(const TBookmark &bookmark);

    // Master-detail: this dataset shows only the rows whose fields named in MasterFields (paired
    // with the leading fields of the current index when a name is missing here) equal the master's
    // current row. Appending a row fills those fields.
    TDataSource *MasterSource() const { return m_masterSource; }
    void SetMasterSource(TDataSource *source);
    QString MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString &fieldNames);

    // Scroll events, attached and detached by setting an empty function.
    const TDataSetScrollQuery &BeforeScroll() const { return m_beforeScroll; }
    void SetBeforeScroll(TDataSetScrollQuery handler) { m_beforeScroll = std::move(handler); }
    const TDataSetNotifyEvent &AfterScroll() const { return m_afterScroll; }
    void SetAfterScroll(TDataSetNotifyEvent handler) { m_afterScroll = std::move(handler); }

    // Bound controls and detail datasets follow no change while controls are disabled; the last
    // EnableControls refreshes them. Calls nest.
    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // The binary data packet: field definitions and every row (filter and range ignored, the
    // change log merged). A refused packet leaves the dataset as it was.
    QByteArray SaveToBytes() const; // empty while inactive
    bool LoadFromBytes(const QByteArray &packet, QString *error = nullptr);
    bool SaveToStream(QIODevice &device, QString *error = nullptr) const;
    bool LoadFromStream(QIODevice &device, QString *error = nullptr); // reads one packet
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    // Takes the other dataset's layout and all its rows; an inactive source closes this one.
    void CopyDataFrom(const TClientDataSet &other);

    // Visible rows without moving the cursor (for grids); 0-based positions.
    QVariant ValueAt(int position, int fieldIndex) const;
    QString TextAt(int position, int fieldIndex) const;

private:
    friend class TField;
    friend class TDataSource;
    class MasterLink;
    struct SortKey
    {
        int field;
        bool descending;
        bool caseInsensitive;
    };
    struct ChangeEntry
    {
        enum Kind { Inserted, Modified, Deleted } kind;
        uint64_t rowId;
        DataRowPtr oldRow;
        size_t position;
    };

    const FieldValue &CurrentValue(int field) const;
    void WriteValue(int field, const FieldValue &value);
    void CheckActive() const;
    void CheckBrowseMode();
    bool BeginScroll();
    void EndScroll();
    void Notify(int event, int info);
    void AttachSource(TDataSource *source);
    void DetachSource(TDataSource *source);

    void Activate(const TFieldDefs &defs, std::vector<DataRowPtr> rows);
    void RebuildView();
    bool ResolveSortKeys();
    bool RowVisible(const DataRow &row) const;
    bool RowLess(int a, int b) const;
    size_t SortedPosition(int rowIndex) const;
    int ViewPosition(int rowIndex) const;
    int RowIndexOf(uint64_t rowId) const;
    void PlaceCursorOn(uint64_t rowId, int fallbackPosition);
    void ApplyViewChange(bool toFirst, bool scrollEvent);
    bool CompileFilter(QString *error);
    void MasterChanged(bool force);
    void ComputeRange();
    std::vector<int> SplitFields(const QString &names, bool *ok) const;

    TFieldDefs m_fieldDefs;
    TFieldDefs m_activeDefs;
    std::vector<std::unique_ptr<TField>> m_fields;
    TDataSetState m_state = dsInactive;

    std::vector<DataRowPtr> m_rows; // append order
    std::vector<int> m_view;        // indexes into m_rows in view order
    int m_cursor = -1;              // position in m_view
    bool m_bof = true;
    bool m_eof = true;

    std::vector<FieldValue> m_buffer; // the row being edited, inserted or the key being set
    bool m_modified = false;
    int m_editRow = -1;         // index into m_rows of the row in edit
    uint64_t m_returnRowId = 0; // current row before an append, for Cancel

    bool m_logChanges = true;
    std::vector<ChangeEntry> m_log;

    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions;
    std::unique_ptr<FilterExpression> m_filter; // compiled while filtering is on

    QString m_indexFieldNames;
    QString m_indexName;
    std::vector<TIndexDef> m_indexDefs;
    std::vector<SortKey> m_sortKeys;

    TDataSource *m_masterSource = nullptr;
    QString m_masterFields;
    std::unique_ptr<MasterLink> m_masterLink;
    bool m_rangeOn = false;         // a master link is set: rows outside the master's key are hidden
    bool m_rangeValid = false;      // the master has a current row with a full key
    std::vector<int> m_rangeFields; // detail field per master field
    std::vector<FieldValue> m_rangeKey;
    bool m_inMasterChange = false;

    TDataSetScrollQuery m_beforeScroll;
    TDataSetNotifyEvent m_afterScroll;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    std::vector<TDataSource *> m_sources;
};
