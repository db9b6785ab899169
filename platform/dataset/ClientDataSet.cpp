/*
 * Keeps a table in memory and walks it through a sorted, filtered view. m_rows holds the rows in
 * stored order, m_view holds indexes into it for the visible rows, and m_cursor is a position in
 * m_view, so a change to m_rows has to be followed by a repair of the other two. Edits collect in
 * m_buffer and reach the rows through Post, which also logs them for CancelUpdates. Cursor moves
 * start with BeginScroll, which settles a pending edit and can be vetoed, and report through
 * EndScroll. Filter, order and master changes rebuild the view in ApplyViewChange.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/FilterExpression.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

// Listens to the master's source for a detail dataset. An activity change forces the detail's view
// to be rebuilt; other events rebuild it only when the range computed from the master differs from
// the last one.
class TClientDataSet::MasterLink : public TDataLink
{
public:
    explicit MasterLink(TClientDataSet &detail) : m_detail(detail) {}

protected:
    void DataEvent(TDataEvent event, int) override
    {
        // The source may be going away; the detail forgets it at once.
        m_detail.m_masterSource = DataSource();
        m_detail.MasterChanged(event == deActiveChange);
    }

private:
    TClientDataSet &m_detail;
};

namespace {
// CurrentValue returns a reference, so the null it hands out has to be an object that outlives the
// call.
const FieldValue kNullValue;

bool Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}
} // namespace

TClientDataSet::TClientDataSet() = default;

TClientDataSet::~TClientDataSet()
{
    // The list is copied and cleared first, so a source that detaches itself during its
    // notification does not disturb the loop. Each source loses its dataset pointer before it is
    // notified, so its listeners no longer reach this half-destroyed object through it.
    const std::vector<TDataSource *> sources = m_sources;
    m_sources.clear();
    for (TDataSource *source : sources) {
        source->m_dataSet = nullptr;
        source->Notify(deActiveChange, -1);
    }
    m_masterLink.reset();
}

void TClientDataSet::AttachSource(TDataSource *source)
{
    m_sources.push_back(source);
}

void TClientDataSet::DetachSource(TDataSource *source)
{
    std::erase(m_sources, source);
}

void TClientDataSet::Notify(int event, int info)
{
    // While controls are disabled the kind and number of events are dropped; only the fact that
    // something changed is kept.
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    // A handler may attach or detach sources. The loop therefore runs over a copy and looks each
    // source up in the live list before calling it, as a detached one may already be deleted.
    const std::vector<TDataSource *> sources = m_sources;
    for (TDataSource *source : sources)
        if (std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end())
            source->Notify(static_cast<TDataEvent>(event), info);
}

void TClientDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // Nested disabling is counted: after two disables, the second enable sends a single
    // deDataSetChange for everything that happened in between.
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        Notify(deDataSetChange, -1);
    }
}

void TClientDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TClientDataSet::CheckBrowseMode()
{
    switch (m_state) {
    case dsEdit:
    case dsInsert:
        // An edit or insert in which no field was written is dropped, so an untouched Append
        // leaves no row behind.
        if (m_modified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Cancel();
        break;
    default:
        break;
    }
}

bool TClientDataSet::BeginScroll()
{
    CheckBrowseMode();
    if (m_beforeScroll) {
        // The handler is called through a copy, so it may replace or clear m_beforeScroll while it
        // runs. If it returns false the move is off, but an edit pending before the call has
        // already been posted.
        const TDataSetScrollQuery handler = m_beforeScroll;
        if (!handler(*this))
            return false;
        // The handler may have left the row in edit: it is saved before the cursor moves.
        CheckBrowseMode();
    }
    return true;
}

void TClientDataSet::EndScroll()
{
    Notify(deScroll, m_cursor);
    if (m_afterScroll) {
        const TDataSetNotifyEvent handler = m_afterScroll;
        handler(*this);
    }
}

// Layout and activity.

bool TClientDataSet::CreateDataSet(QString *error)
{
    const QString problem = m_fieldDefs.Problem();
    if (!problem.isEmpty())
        return Fail(error, problem);
    // Activate takes the definitions by reference and assigns m_fieldDefs itself, so it gets a
    // separate copy.
    const TFieldDefs defs = m_fieldDefs;
    Activate(defs, {});
    return true;
}

bool TClientDataSet::Open(QString *error)
{
    if (Active())
        return true;
    // There is nothing to open from: a closed dataset becomes active through CreateDataSet, a load
    // or CopyDataFrom.
    return Fail(error, QStringLiteral("Missing data provider or data packet"));
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    // The field objects, definitions, index names and filter text stay, so a later Activate can
    // take them up again. The rows and the change log are gone.
    m_state = dsInactive;
    m_rows.clear();
    m_view.clear();
    m_log.clear();
    m_buffer.clear();
    m_modified = false;
    m_editRow = -1;
    m_cursor = -1;
    m_bof = m_eof = true;
    m_filter.reset();
    Notify(deActiveChange, -1);
}

void TClientDataSet::Activate(const TFieldDefs &defs, std::vector<DataRowPtr> rows)
{
    if (m_state == dsEdit || m_state == dsInsert || m_state == dsSetKey)
        Cancel();
    // The field objects are reused when the layout is the same, so TField pointers held by callers
    // stay good over a reload. A different layout destroys them.
    if (!(defs == m_activeDefs) || m_fields.empty()) {
        m_fields.clear();
        for (int i = 0; i < defs.Count(); ++i)
            m_fields.push_back(
                std::make_unique<TField>(this, i, defs[i].Name, defs[i].DataType, defs[i].Size));
    }
    m_activeDefs = defs;
    m_fieldDefs = defs;
    m_rows = std::move(rows);
    // The log starts empty, so CancelUpdates goes back to the rows given here and not further.
    m_log.clear();
    m_logChanges = true;
    m_state = dsBrowse;
    m_buffer.clear();
    m_modified = false;
    m_editRow = -1;
    // An index that does not fit the new fields is dropped and the rows appear in stored order; a
    // filter that does not compile is switched off likewise.
    if (!ResolveSortKeys()) {
        m_indexFieldNames.clear();
        m_indexName.clear();
        m_sortKeys.clear();
    }
    if (m_filtered && !CompileFilter(nullptr))
        m_filtered = false;
    // Needs the sort keys resolved above, which it may use to pair master and detail fields, and
    // has to come before RebuildView, which tests rows against the range.
    ComputeRange();
    RebuildView();
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    Notify(deActiveChange, -1);
    if (m_afterScroll) {
        const TDataSetNotifyEvent handler = m_afterScroll;
        handler(*this);
    }
}

void TClientDataSet::EmptyDataSet()
{
    // Unlike Close, this keeps the dataset active with its fields. The log is cleared too, so
    // CancelUpdates cannot bring the rows back.
    CheckActive();
    if (m_state != dsBrowse)
        Cancel();
    m_rows.clear();
    m_view.clear();
    m_log.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    Notify(deDataSetChange, -1);
    if (m_afterScroll) {
        const TDataSetNotifyEvent handler = m_afterScroll;
        handler(*this);
    }
}

// Fields.

int TClientDataSet::FieldCount() const
{
    return Active() ? static_cast<int>(m_fields.size()) : 0;
}

TField *TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return m_fields[index].get();
}

TField *TClientDataSet::FindField(const QString &name) const
{
    // A closed dataset still holds its field objects but reports none of them; FieldByName turns
    // the null into an exception.
    if (!Active())
        return nullptr;
    const int index = m_activeDefs.IndexOf(name.trimmed());
    return index < 0 ? nullptr : m_fields[index].get();
}

TField *TClientDataSet::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

// Reads the edit buffer while editing, inserting or setting a key, and the stored row otherwise.
// The reference points into that buffer or row, so it must not be kept over a Post, a Cancel or
// another change.
const FieldValue &TClientDataSet::CurrentValue(int field) const
{
    if (field < 0 || field >= static_cast<int>(m_activeDefs.Count()))
        return kNullValue;
    if (m_state == dsEdit || m_state == dsInsert || m_state == dsSetKey)
        return m_buffer[field];
    if (m_state == dsBrowse && m_cursor >= 0)
        return m_rows[m_view[m_cursor]]->values[field];
    return kNullValue;
}

void TClientDataSet::WriteValue(int field, const FieldValue &value)
{
    if (m_state != dsEdit && m_state != dsInsert && m_state != dsSetKey)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // The stored row stays untouched until Post. m_modified is what makes CheckBrowseMode post the
    // buffer instead of dropping it.
    m_buffer[field] = value;
    m_modified = true;
}

// Navigation.

void TClientDataSet::First()
{
    if (!Active() || !BeginScroll())
        return;
    m_cursor = m_view.empty() ? -1 : 0;
    // The begin flag is set even though the cursor stands on a row. Next from the first row clears
    // it again.
    m_bof = true;
    m_eof = m_view.empty();
    EndScroll();
}

void TClientDataSet::Last()
{
    if (!Active() || !BeginScroll())
        return;
    m_cursor = static_cast<int>(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    EndScroll();
}

void TClientDataSet::Next()
{
    MoveBy(1);
}

void TClientDataSet::Prior()
{
    MoveBy(-1);
}

int TClientDataSet::MoveBy(int distance)
{
    if (!Active() || distance == 0 || !BeginScroll())
        return 0;
    if (m_view.empty()) {
        m_cursor = -1;
        m_bof = m_eof = true;
        return 0;
    }
    // The sum is taken in 64 bits, so a very large distance cannot overflow before it is clamped
    // to the view.
    const long long last = static_cast<long long>(m_view.size()) - 1;
    const long long wanted = static_cast<long long>(m_cursor) + distance;
    const long long target = std::clamp(wanted, 0LL, last);
    const int moved = static_cast<int>(target - m_cursor);
    m_cursor = static_cast<int>(target);
    // The end flag needs an attempt to go past the last row. With three rows, Next from position 1
    // reaches position 2 with m_eof false; another Next wants 3, stays at 2, sets m_eof and
    // returns 0 without a scroll event. Loops that run until Eof rely on this.
    m_eof = distance > 0 && wanted > last;
    m_bof = distance < 0 && wanted < 0;
    if (moved != 0)
        EndScroll();
    return moved;
}

int TClientDataSet::RecNo() const
{
    // Counts from 1 within the view; 0 stands for no row, which includes a row still being
    // inserted.
    if ((m_state == dsBrowse || m_state == dsEdit) && m_cursor >= 0)
        return m_cursor + 1;
    return 0;
}

void TClientDataSet::SetRecNo(int recNo)
{
    if (!Active() || recNo < 1 || recNo > RecordCount())
        return;
    // The shortcut holds in browse state only: in edit state, going to the same number still
    // settles the edit through BeginScroll.
    if (m_state == dsBrowse && recNo - 1 == m_cursor)
        return;
    if (!BeginScroll() || m_view.empty())
        return;
    // The number is bounded again because the post in BeginScroll may have moved a row out of the
    // view and made it shorter.
    m_cursor = std::min(recNo, RecordCount()) - 1;
    m_bof = m_eof = false;
    EndScroll();
}

// Editing.

void TClientDataSet::Append()
{
    CheckActive();
    if (!BeginScroll())
        return;
    // Remembers the current row by id, so that Cancel, or a Post whose row is not visible, can go
    // back to it. Id 0 means there was none.
    m_returnRowId = m_cursor >= 0 ? m_rows[m_view[m_cursor]]->id : 0;
    m_buffer.assign(m_fields.size(), FieldValue{});
    // The new row starts with the master's key values, so it falls into the current range unless
    // these fields are changed.
    if (m_rangeOn && m_rangeValid)
        for (size_t i = 0; i < m_rangeFields.size(); ++i)
            m_buffer[m_rangeFields[i]] = m_rangeKey[i];
    m_state = dsInsert;
    m_modified = false;
    m_bof = m_eof = false;
    EndScroll();
}

void TClientDataSet::Edit()
{
    CheckActive();
    if (m_state == dsEdit || m_state == dsInsert || m_state == dsSetKey)
        return;
    // With no row to edit, the call turns into an insert.
    if (m_view.empty()) {
        Append();
        return;
    }
    m_editRow = m_view[m_cursor];
    // The values are copied, so Cancel only has to drop the buffer.
    m_buffer = m_rows[m_editRow]->values;
    m_state = dsEdit;
    m_modified = false;
}

void TClientDataSet::Post()
{
    CheckActive();
    if (m_state == dsSetKey) {
        Cancel();
        return;
    }
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // An edit puts a new row object in place of the old one instead of changing it, because the
    // old object is kept in the change log and may be shared with another dataset through
    // CopyDataFrom.
    auto row = std::make_shared<DataRow>();
    row->values = std::move(m_buffer);
    m_buffer.clear();
    const bool inserting = m_state == dsInsert;
    m_state = dsBrowse;
    m_modified = false;
    int rowIndex = 0;
    int oldPosition = m_cursor;
    if (inserting) {
        row->id = NewRowId();
        m_rows.push_back(row);
        rowIndex = static_cast<int>(m_rows.size()) - 1;
        if (m_logChanges)
            m_log.push_back({ChangeEntry::Inserted, row->id, nullptr, 0});
    } else {
        rowIndex = m_editRow;
        m_editRow = -1;
        row->id = m_rows[rowIndex]->id;
        if (m_logChanges)
            m_log.push_back({ChangeEntry::Modified, row->id, m_rows[rowIndex], 0});
        m_rows[rowIndex] = row;
        // The edited row leaves the view before its new place is searched: its key may have
        // changed, and the binary search needs the remaining entries in order.
        m_view.erase(m_view.begin() + oldPosition);
    }
    if (RowVisible(*row)) {
        const size_t position = SortedPosition(rowIndex);
        m_view.insert(m_view.begin() + static_cast<std::ptrdiff_t>(position), rowIndex);
        m_cursor = static_cast<int>(position);
        m_bof = m_eof = false;
        // With sort values 10, 20, 30, changing 10 to 15 leaves the row at position 0 and reports
        // one changed record. Changing it to 25 moves it to position 1, so the whole dataset is
        // reported as changed.
        if (!inserting && m_cursor == oldPosition)
            Notify(deRecordChange, m_cursor);
        else
            Notify(deDataSetChange, -1);
        return;
    }
    // The row left the view (filter or master range): the cursor stays where the row was.
    if (inserting)
        PlaceCursorOn(m_returnRowId, oldPosition);
    else
        PlaceCursorOn(0, oldPosition);
    Notify(deDataSetChange, -1);
}

void TClientDataSet::Cancel()
{
    const TDataSetState state = m_state;
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        return;
    // The state is back to browse before the notification, so listeners read the stored row and
    // not the emptied buffer. Leaving key entry sends no event.
    m_state = dsBrowse;
    m_buffer.clear();
    m_modified = false;
    m_editRow = -1;
    if (state == dsInsert) {
        PlaceCursorOn(m_returnRowId, m_cursor);
        Notify(deScroll, m_cursor);
    } else if (state == dsEdit) {
        Notify(deRecordChange, m_cursor);
    }
}

void TClientDataSet::Delete()
{
    CheckActive();
    // Deleting a row that was never posted just abandons the insert.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    // A pending edit is dropped here, since BeginScroll would otherwise post it just before the
    // row goes.
    Cancel();
    if (m_view.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!BeginScroll() || m_view.empty())
        return;
    const int position = m_cursor;
    const int rowIndex = m_view[position];
    // The log keeps the row and its index in m_rows, which CancelUpdates needs to put it back in
    // the same place.
    if (m_logChanges)
        m_log.push_back(
            {ChangeEntry::Deleted, m_rows[rowIndex]->id, m_rows[rowIndex], static_cast<size_t>(rowIndex)});
    m_rows.erase(m_rows.begin() + rowIndex);
    m_view.erase(m_view.begin() + position);
    // The view stores indexes into m_rows, and the erase moved later rows down by one. After
    // removing row 2, a view of 4, 0, 3 becomes 3, 0, 2.
    for (int &index : m_view)
        if (index > rowIndex)
            --index;
    // The cursor lands on the row that followed. If the last of three rows was deleted, position 2
    // lies past the new last position 1, so the cursor goes to 1 and m_eof is set.
    PlaceCursorOn(0, position);
    Notify(deDataSetChange, -1);
    if (m_afterScroll) {
        const TDataSetNotifyEvent handler = m_afterScroll;
        handler(*this);
    }
}

void TClientDataSet::SetKey()
{
    CheckActive();
    CheckBrowseMode();
    // The buffer becomes a row of nulls that collects the search values; GotoKey ends this state,
    // and Post or Cancel abandons it.
    m_buffer.assign(m_fields.size(), FieldValue{});
    m_state = dsSetKey;
    m_modified = false;
}

bool TClientDataSet::GotoKey()
{
    if (m_state != dsSetKey)
        return false;
    // Copied because Cancel empties the buffer.
    const std::vector<FieldValue> key = m_buffer;
    Cancel();
    std::vector<SortKey> used;
    // Only the fields of the current order take part, and those left null are ignored. Without an
    // order, or with no value in its fields, nothing is searched.
    for (const SortKey &k : m_sortKeys)
        if (!IsNullValue(key[k.field]))
            used.push_back(k);
    if (used.empty())
        return false;
    for (size_t position = 0; position < m_view.size(); ++position) {
        const DataRow &row = *m_rows[m_view[position]];
        const bool match = std::all_of(used.begin(), used.end(), [&](const SortKey &k) {
            return CompareValues(row.values[k.field], key[k.field], m_activeDefs[k.field].DataType,
                                 k.caseInsensitive) == 0;
        });
        if (!match)
            continue;
        // The row is remembered by id because the scroll handler may post, delete or reorder; its
        // position and the reference may then no longer hold.
        const uint64_t id = row.id;
        if (!BeginScroll())
            return false;
        PlaceCursorOn(id, -1);
        // PlaceCursorOn falls back to another row when the wanted one has gone, so the landing has
        // to be checked.
        if (m_cursor < 0 || m_rows[m_view[m_cursor]]->id != id)
            return false;
        EndScroll();
        return true;
    }
    return false;
}

// Change log.

void TClientDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    // Taken as an id because the undo below shifts row indexes.
    const uint64_t keep = m_cursor >= 0 ? m_rows[m_view[m_cursor]]->id : 0;
    // Undone from the newest entry to the oldest, since each entry describes the state just before
    // its own change. A row changed from 1 to 2 to 3 has logged 1 and then 2, so it goes back to 2
    // and then to 1.
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
        const int index = RowIndexOf(it->rowId);
        switch (it->kind) {
        case ChangeEntry::Inserted:
            if (index >= 0)
                m_rows.erase(m_rows.begin() + index);
            break;
        case ChangeEntry::Modified:
            if (index >= 0)
                m_rows[index] = it->oldRow;
            break;
        case ChangeEntry::Deleted:
            m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(std::min(it->position, m_rows.size())),
                          it->oldRow);
            break;
        }
    }
    m_log.clear();
    RebuildView();
    PlaceCursorOn(keep, 0);
    if (m_cursor == 0)
        m_bof = true;
    Notify(deDataSetChange, -1);
}

// Filter.

bool TClientDataSet::CompileFilter(QString *error)
{
    m_filter.reset();
    // Blank text leaves m_filter null and counts as success; RowVisible then lets the rows pass.
    if (m_filterText.trimmed().isEmpty())
        return true;
    m_filter = FilterExpression::Compile(m_filterText, m_activeDefs, error);
    return m_filter != nullptr;
}

bool TClientDataSet::SetFilter(const QString &text)
{
    if (Active())
        CheckBrowseMode();
    // The text is kept even if it does not compile. While filtering is off or the dataset is
    // closed it is not checked, and true only means that it was stored.
    m_filterText = text;
    if (!m_filtered || !Active())
        return true;
    const bool ok = CompileFilter(nullptr);
    // Text that cannot be compiled switches filtering off, so the rows reappear instead of being
    // matched against the former expression.
    if (!ok)
        m_filtered = false;
    ApplyViewChange(true, true);
    return ok;
}

bool TClientDataSet::SetFiltered(bool on)
{
    if (!Active()) {
        // Just remembered while closed; Activate compiles the filter once the fields are known.
        m_filtered = on;
        return true;
    }
    CheckBrowseMode();
    if (!on) {
        const bool was = m_filtered;
        m_filtered = false;
        m_filter.reset();
        if (was)
            ApplyViewChange(true, true);
        return true;
    }
    if (!CompileFilter(nullptr)) {
        m_filtered = false;
        ApplyViewChange(true, true);
        return false;
    }
    m_filtered = true;
    ApplyViewChange(true, true);
    return true;
}

void TClientDataSet::SetFilterOptions(TFilterOptions options)
{
    if (options == m_filterOptions)
        return;
    m_filterOptions = options;
    if (Active() && m_filtered) {
        CheckBrowseMode();
        ApplyViewChange(true, true);
    }
}

bool TClientDataSet::FilterIsValid(const QString &text, QString *error) const
{
    if (text.trimmed().isEmpty())
        return true;
    // A closed dataset is checked against the definitions it would be created with.
    return FilterExpression::Compile(text, Active() ? m_activeDefs : m_fieldDefs, error) != nullptr;
}

// Order.

std::vector<int> TClientDataSet::SplitFields(const QString &names, bool *ok) const
{
    // Empty parts are skipped, so "A;;B" gives two fields. One unknown name fails the whole list
    // and returns no fields.
    std::vector<int> fields;
    *ok = true;
    for (const QString &part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const int index = m_activeDefs.IndexOf(name);
        if (index < 0) {
            *ok = false;
            return {};
        }
        fields.push_back(index);
    }
    return fields;
}

// Turns the current index into m_sortKeys; a named index takes precedence over plain field names.
// On failure the keys are left empty, so callers that want the former order have to save it first.
bool TClientDataSet::ResolveSortKeys()
{
    m_sortKeys.clear();
    if (!Active())
        return true;
    bool ok = true;
    if (!m_indexName.isEmpty()) {
        const auto def = std::find_if(m_indexDefs.begin(), m_indexDefs.end(), [this](const TIndexDef &d) {
            return d.Name.compare(m_indexName, Qt::CaseInsensitive) == 0;
        });
        if (def == m_indexDefs.end())
            return false;
        const std::vector<int> fields = SplitFields(def->Fields, &ok);
        bool descOk = true, ciOk = true;
        const std::vector<int> desc = SplitFields(def->DescFields, &descOk);
        const std::vector<int> ci = SplitFields(def->CaseInsFields, &ciOk);
        if (!ok || !descOk || !ciOk)
            return false;
        // A field sorts descending if the whole index does or if the field is in DescFields; case
        // is ignored by the same rule with CaseInsFields.
        for (int f : fields)
            m_sortKeys.push_back(
                {f,
                 def->Options.testFlag(ixDescending) || std::find(desc.begin(), desc.end(), f) != desc.end(),
                 def->Options.testFlag(ixCaseInsensitive) || std::find(ci.begin(), ci.end(), f) != ci.end()});
    } else if (!m_indexFieldNames.isEmpty()) {
        for (int f : SplitFields(m_indexFieldNames, &ok))
            m_sortKeys.push_back({f, false, false});
        if (!ok)
            return false;
    }
    // Blob and memo fields cannot be sort keys, and one of them rejects the whole order.
    for (const SortKey &k : m_sortKeys)
        if (m_activeDefs[k.field].DataType == ftBlob || m_activeDefs[k.field].DataType == ftMemo) {
            m_sortKeys.clear();
            return false;
        }
    return true;
}

bool TClientDataSet::SetIndexFieldNames(const QString &fieldNames)
{
    // Saved so that a list with an unknown or unsortable field leaves the former order in force.
    const QString oldNames = m_indexFieldNames, oldIndex = m_indexName;
    m_indexFieldNames = fieldNames.trimmed();
    m_indexName.clear();
    // A closed dataset takes the names unchecked; Activate drops them if they do not fit.
    if (!Active())
        return true;
    CheckBrowseMode();
    const std::vector<SortKey> oldKeys = m_sortKeys;
    if (!ResolveSortKeys()) {
        m_indexFieldNames = oldNames;
        m_indexName = oldIndex;
        m_sortKeys = oldKeys;
        return false;
    }
    // A new order keeps the cursor on the same row, so no after-scroll handler is called.
    ApplyViewChange(false, false);
    return true;
}

bool TClientDataSet::SetIndexName(const QString &name)
{
    const QString wanted = name.trimmed();
    const auto def = std::find_if(m_indexDefs.begin(), m_indexDefs.end(), [&wanted](const TIndexDef &d) {
        return d.Name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    // A blank name is valid and means no index, which returns the view to stored order.
    if (!wanted.isEmpty() && def == m_indexDefs.end())
        return false;
    const QString oldNames = m_indexFieldNames, oldIndex = m_indexName;
    m_indexName = wanted.isEmpty() ? QString() : def->Name;
    m_indexFieldNames.clear();
    if (!Active())
        return true;
    CheckBrowseMode();
    const std::vector<SortKey> oldKeys = m_sortKeys;
    if (!ResolveSortKeys()) {
        m_indexFieldNames = oldNames;
        m_indexName = oldIndex;
        m_sortKeys = oldKeys;
        return false;
    }
    ApplyViewChange(false, false);
    return true;
}

bool TClientDataSet::AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                              const QString &descFields, const QString &caseInsFields, QString *error)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Fail(error, QStringLiteral("An index needs a name"));
    if (IndexNames().contains(trimmed, Qt::CaseInsensitive))
        return Fail(error, QStringLiteral("Index '%1' already exists").arg(trimmed));
    // The fields can be checked only while the dataset is active. An index added earlier is
    // checked when ResolveSortKeys uses it.
    if (Active()) {
        bool ok = true, descOk = true, ciOk = true;
        const std::vector<int> keys = SplitFields(fields, &ok);
        SplitFields(descFields, &descOk);
        SplitFields(caseInsFields, &ciOk);
        if (!ok || !descOk || !ciOk || keys.empty())
            return Fail(error, QStringLiteral("Index '%1' names a field that is not there").arg(trimmed));
        for (int f : keys)
            if (m_activeDefs[f].DataType == ftBlob || m_activeDefs[f].DataType == ftMemo)
                return Fail(error, QStringLiteral("Field '%1' cannot be indexed").arg(m_activeDefs[f].Name));
    }
    m_indexDefs.push_back({trimmed, fields, options, descFields, caseInsFields});
    return true;
}

bool TClientDataSet::DeleteIndex(const QString &name)
{
    const auto def = std::find_if(m_indexDefs.begin(), m_indexDefs.end(), [&name](const TIndexDef &d) {
        return d.Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (def == m_indexDefs.end())
        return false;
    // Worked out before the erase, which invalidates def.
    const bool current = def->Name.compare(m_indexName, Qt::CaseInsensitive) == 0;
    m_indexDefs.erase(def);
    if (current) {
        m_indexName.clear();
        if (Active()) {
            CheckBrowseMode();
            ResolveSortKeys();
            ApplyViewChange(false, false);
        }
    }
    return true;
}

QStringList TClientDataSet::IndexNames() const
{
    QStringList names;
    for (const TIndexDef &def : m_indexDefs)
        names << def.Name;
    return names;
}

// The view.

bool TClientDataSet::RowVisible(const DataRow &row) const
{
    if (m_rangeOn) {
        // A range that is on but has no usable key hides all rows: the detail of a closed master,
        // or of one whose key is null, is empty rather than unfiltered.
        if (!m_rangeValid)
            return false;
        for (size_t i = 0; i < m_rangeFields.size(); ++i) {
            const int f = m_rangeFields[i];
            if (CompareValues(row.values[f], m_rangeKey[i], m_activeDefs[f].DataType, false) != 0)
                return false;
        }
    }
    if (m_filtered && m_filter)
        return m_filter->Matches(row, m_filterOptions.testFlag(foCaseInsensitive));
    return true;
}

bool TClientDataSet::RowLess(int a, int b) const
{
    const DataRow &x = *m_rows[a];
    const DataRow &y = *m_rows[b];
    for (const SortKey &k : m_sortKeys) {
        int c = CompareValues(x.values[k.field], y.values[k.field], m_activeDefs[k.field].DataType,
                              k.caseInsensitive);
        if (k.descending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    // Equal keys fall back to stored order. This makes the order total, so std::sort gives a
    // repeatable result and SortedPosition finds one definite place even when there are no sort
    // keys.
    return a < b;
}

// Expects the row to be in m_rows already and not in m_view, and the view to be in the order
// RowLess defines.
size_t TClientDataSet::SortedPosition(int rowIndex) const
{
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), rowIndex,
                                     [this](int a, int b) { return RowLess(a, b); });
    return static_cast<size_t>(it - m_view.begin());
}

// Has to run after changes to the rows, filter, range or sort keys that are not repaired in place.
// It leaves m_cursor alone, so the caller must set the cursor afterwards.
void TClientDataSet::RebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (RowVisible(*m_rows[i]))
            m_view.push_back(static_cast<int>(i));
    if (!m_sortKeys.empty())
        std::sort(m_view.begin(), m_view.end(), [this](int a, int b) { return RowLess(a, b); });
}

int TClientDataSet::RowIndexOf(uint64_t rowId) const
{
    // Recent rows are searched first: the change log and new rows sit at the end.
    for (size_t i = m_rows.size(); i-- > 0;)
        if (m_rows[i]->id == rowId)
            return static_cast<int>(i);
    return -1;
}

int TClientDataSet::ViewPosition(int rowIndex) const
{
    const auto it = std::find(m_view.begin(), m_view.end(), rowIndex);
    return it == m_view.end() ? -1 : static_cast<int>(it - m_view.begin());
}

// Puts the cursor on the row with this id if it is visible, otherwise on the fallback position
// held inside the view. Id 0 asks for the fallback directly. It sends no events; that is left to
// the caller.
void TClientDataSet::PlaceCursorOn(uint64_t rowId, int fallbackPosition)
{
    if (rowId != 0) {
        const int index = RowIndexOf(rowId);
        const int position = index < 0 ? -1 : ViewPosition(index);
        if (position >= 0) {
            m_cursor = position;
            m_bof = m_eof = false;
            return;
        }
    }
    if (m_view.empty()) {
        m_cursor = -1;
        m_bof = m_eof = true;
        return;
    }
    const int last = static_cast<int>(m_view.size()) - 1;
    // A fallback past the last row means the cursor ran off the end, which m_eof reports although
    // it then stands on the last row.
    m_eof = fallbackPosition > last;
    m_bof = false;
    m_cursor = std::clamp(fallbackPosition, 0, last);
}

void TClientDataSet::ApplyViewChange(bool toFirst, bool scrollEvent)
{
    // The id is read before the rebuild, after which the old position may belong to another row.
    const uint64_t keep =
        m_cursor >= 0 && m_cursor < static_cast<int>(m_view.size()) ? m_rows[m_view[m_cursor]]->id : 0;
    RebuildView();
    if (toFirst || keep == 0) {
        m_cursor = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
    } else {
        // If the filter or range now hides the row, the cursor goes to the first visible one.
        PlaceCursorOn(keep, 0);
    }
    Notify(deDataSetChange, -1);
    if (scrollEvent && m_afterScroll) {
        const TDataSetNotifyEvent handler = m_afterScroll;
        handler(*this);
    }
}

// Locate and bookmarks.

bool TClientDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    if (!Active())
        return false;
    // A pending edit is settled even if nothing is found afterwards.
    CheckBrowseMode();
    bool ok = true;
    const std::vector<int> fields = SplitFields(keyFields, &ok);
    if (!ok || fields.empty())
        return false;
    QVariantList values;
    // One key field may come with a bare value; several need a list with one value per field, so
    // "A;B" with a single value fails.
    if (keyValues.metaType().id() == QMetaType::QVariantList)
        values = keyValues.toList();
    else
        values << keyValues;
    if (values.size() != static_cast<qsizetype>(fields.size()))
        return false;
    const Qt::CaseSensitivity cs =
        options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::vector<FieldValue> keys(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const TFieldDef &def = m_activeDefs[fields[i]];
        const bool text = def.DataType == ftString || def.DataType == ftWideString || def.DataType == ftMemo;
        if (text && !values[i].isNull())
            keys[i] = values[i].toString(); // not cut to size: a longer key matches nothing
        else if (!VariantToValue(values[i], def.DataType, def.Size, keys[i]))
            return false;
    }
    for (size_t position = 0; position < m_view.size(); ++position) {
        const DataRow &row = *m_rows[m_view[position]];
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i) {
            const FieldValue &v = row.values[fields[i]];
            const TFieldType type = m_activeDefs[fields[i]].DataType;
            // loPartialKey applies to text alone: "Bo" then finds "Board". Other types, and nulls
            // on either side, go through CompareValues.
            if (std::holds_alternative<QString>(keys[i]) && std::holds_alternative<QString>(v)) {
                const QString &have = std::get<QString>(v);
                const QString &want = std::get<QString>(keys[i]);
                match =
                    options.testFlag(loPartialKey) ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
            } else {
                match = CompareValues(v, keys[i], type, cs == Qt::CaseInsensitive) == 0;
            }
        }
        if (!match)
            continue;
        // Moving through the bookmark lets the before-scroll handler refuse, so a match can still
        // return false with the cursor unmoved.
        return GotoBookmark(TBookmark{row.id});
    }
    return false;
}

TBookmark TClientDataSet::GetBookmark() const
{
    // A bookmark holds the row id, so it survives sorting and filtering. A row being inserted has
    // no id yet and gives an empty bookmark.
    if ((m_state == dsBrowse || m_state == dsEdit) && m_cursor >= 0)
        return TBookmark{m_rows[m_view[m_cursor]]->id};
    return TBookmark{};
}

bool TClientDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    if (!Active() || bookmark.IsEmpty())
        return false;
    const int index = RowIndexOf(bookmark.rowId);
    // A row that exists but is hidden by the filter or range does not count as valid.
    return index >= 0 && ViewPosition(index) >= 0;
}

bool TClientDataSet::GotoBookmark(const TBookmark &bookmark)
{
    if (!Active() || bookmark.IsEmpty())
        return false;
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        return false;
    // The before-scroll handler may post and so reorder the view: the row is looked up after it.
    if (!BeginScroll())
        return false;
    const int index = RowIndexOf(bookmark.rowId);
    const int position = index < 0 ? -1 : ViewPosition(index);
    if (position < 0)
        return false;
    m_cursor = position;
    m_bof = m_eof = false;
    EndScroll();
    return true;
}

// Master-detail.

void TClientDataSet::SetMasterSource(TDataSource *source)
{
    if (source == m_masterSource)
        return;
    // Walks up the chain of masters. If it comes back to this dataset, the assignment is ignored,
    // since change events would otherwise run in a circle.
    for (TClientDataSet *up = source ? source->DataSet() : nullptr; up;
         up = up->m_masterSource ? up->m_masterSource->DataSet() : nullptr)
        if (up == this)
            return; // a dataset cannot be its own master, directly or through others
    if (!m_masterLink)
        m_masterLink = std::make_unique<MasterLink>(*this);
    m_masterSource = source;
    m_masterLink->SetDataSource(source);
}

void TClientDataSet::SetMasterFields(const QString &fieldNames)
{
    m_masterFields = fieldNames;
    MasterChanged(true);
}

void TClientDataSet::ComputeRange()
{
    m_rangeOn = false;
    m_rangeValid = false;
    m_rangeFields.clear();
    m_rangeKey.clear();
    if (!m_masterSource || m_masterFields.trimmed().isEmpty() || !Active())
        return;
    // Set before the checks below, so that a return from them leaves the range on but invalid and
    // the detail shows no rows.
    m_rangeOn = true;
    const TClientDataSet *master = m_masterSource->DataSet();
    if (!master || !master->Active())
        return;
    int position = 0;
    std::vector<int> fields;
    std::vector<FieldValue> key;
    for (const QString &part : m_masterFields.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const TField *masterField = master->FindField(name);
        // A master field is paired with the detail field of the same name, otherwise with the sort
        // key at the same place. For "A;B" and a detail without B that is ordered by "A;C", B is
        // paired with C.
        int detail = m_activeDefs.IndexOf(name);
        if (detail < 0 && position < static_cast<int>(m_sortKeys.size()))
            detail = m_sortKeys[position].field;
        ++position;
        if (!masterField || detail < 0)
            return;
        FieldValue value;
        const TFieldDef &def = m_activeDefs[detail];
        // The master's value is converted to the detail's field type before comparison; a value
        // that does not convert, or is null, matches no detail row.
        if (!ConvertValue(masterField->StoredValue(), masterField->DataType(), def.DataType, def.Size,
                          value) ||
            IsNullValue(value))
            return;
        fields.push_back(detail);
        key.push_back(value);
    }
    // Stored only when all the fields have been paired, so a failure halfway leaves no partial
    // key.
    m_rangeFields = std::move(fields);
    m_rangeKey = std::move(key);
    m_rangeValid = !m_rangeFields.empty();
}

void TClientDataSet::MasterChanged(bool force)
{
    // Posting an edit or rebuilding the view sends events that may lead back here; the inner call
    // is ignored.
    if (m_inMasterChange)
        return;
    m_inMasterChange = true;
    // Clears the flag on every way out, including an exception from a post or a handler; otherwise
    // later master changes would be ignored.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inMasterChange};
    // A pending edit is posted while the old range still applies, before the view turns to the new
    // master row.
    if (Active())
        CheckBrowseMode();
    const bool oldOn = m_rangeOn, oldValid = m_rangeValid;
    const std::vector<int> oldFields = m_rangeFields;
    const std::vector<FieldValue> oldKey = m_rangeKey;
    ComputeRange();
    const bool changed = oldOn != m_rangeOn || oldValid != m_rangeValid || oldFields != m_rangeFields ||
                         !(oldKey == m_rangeKey);
    // Master events that leave the key as it was do not rebuild the view, so the detail keeps its
    // cursor.
    if (Active() && (force || changed))
        ApplyViewChange(true, true);
}

// Packets.

QByteArray TClientDataSet::SaveToBytes() const
{
    if (!Active())
        return QByteArray();
    // Writes the stored rows in stored order, whatever the filter, range or sort order shows, and
    // without an edit that is not posted.
    return DataPacket::Write(m_activeDefs, m_rows);
}

bool TClientDataSet::LoadFromBytes(const QByteArray &packet, QString *error)
{
    // The packet is read into locals, so damaged data leaves the current rows and fields as they
    // were.
    TFieldDefs defs;
    std::vector<DataRowPtr> rows;
    if (!DataPacket::Read(packet, defs, rows, error))
        return false;
    Activate(defs, std::move(rows));
    return true;
}

bool TClientDataSet::SaveToStream(QIODevice &device, QString *error) const
{
    if (!Active())
        return Fail(error, QStringLiteral("The dataset is not active"));
    const QByteArray bytes = SaveToBytes();
    if (device.write(bytes) != bytes.size())
        return Fail(error, QStringLiteral("Cannot write the data packet: %1").arg(device.errorString()));
    return true;
}

bool TClientDataSet::LoadFromStream(QIODevice &device, QString *error)
{
    // The first 20 bytes tell the length of the whole packet, themselves included: for a length of
    // 100 another 80 are read. No more is taken, so the device is left at whatever follows the
    // packet.
    QByteArray packet = device.read(20);
    uint64_t length = 0;
    if (!DataPacket::PacketLength(packet, length, error))
        return false;
    if (length > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return Fail(error, QStringLiteral("Damaged data packet: bad length"));
    const qint64 rest = static_cast<qint64>(length) - packet.size();
    packet += device.read(rest);
    // Catches a stream that ends early as well as a stated length shorter than the bytes already
    // read.
    if (static_cast<uint64_t>(packet.size()) != length)
        return Fail(error, QStringLiteral("Damaged data packet: the stream ends early"));
    return LoadFromBytes(packet, error);
}

bool TClientDataSet::SaveToFile(const QString &fileName, QString *error) const
{
    if (!Active())
        return Fail(error, QStringLiteral("The dataset is not active"));
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed save leaves
    // the former file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString()));
    const QByteArray bytes = SaveToBytes();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString()));
    return true;
}

bool TClientDataSet::LoadFromFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("Cannot open '%1': %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The reason is collected apart from error so that the file name can be put in front of it.
    QString reason;
    if (!LoadFromBytes(bytes, &reason))
        return Fail(error, QStringLiteral("'%1': %2").arg(fileName, reason));
    return true;
}

void TClientDataSet::CopyDataFrom(const TClientDataSet &other)
{
    if (&other == this)
        return;
    if (!other.Active()) {
        Close();
        return;
    }
    // The vector is copied but the row objects are shared by pointer. This holds because Post
    // replaces a row instead of changing it. This dataset's own index and filter stay if they fit
    // the copied fields.
    Activate(other.m_activeDefs, other.m_rows);
}

QVariant TClientDataSet::ValueAt(int position, int fieldIndex) const
{
    // The position counts from 0 within the view, unlike RecNo, and the cursor does not move. For
    // the row being edited this gives the stored value, not the one in the buffer.
    if (position < 0 || position >= RecordCount() || fieldIndex < 0 || fieldIndex >= FieldCount())
        return QVariant();
    return ValueToVariant(m_rows[m_view[position]]->values[fieldIndex], m_activeDefs[fieldIndex].DataType);
}

QString TClientDataSet::TextAt(int position, int fieldIndex) const
{
    if (position < 0 || position >= RecordCount() || fieldIndex < 0 || fieldIndex >= FieldCount())
        return QString();
    return ValueText(m_rows[m_view[position]]->values[fieldIndex], m_activeDefs[fieldIndex].DataType);
}
