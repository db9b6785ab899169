#include "foundation/store/DataSetRW.h"

#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/StoreState.h"
#include "platform/dataset/DataSource.h"
#include "platform/storage/SafeFileReplace.h"

#include <QLoggingCategory>

#include <array>
#include <vector>

Q_LOGGING_CATEGORY(lcTables, "aoi.store")

namespace {
// Detaches a dataset's scroll handlers while code walks its rows, so a handler neither runs once
// per row nor refuses a move and stalls the walk.
class ScrollHandlersOff
{
public:
    explicit ScrollHandlersOff(TClientDataSet &data)
        : m_data(data), m_before(data.BeforeScroll()), m_after(data.AfterScroll())
    {
        m_data.SetBeforeScroll({});
        m_data.SetAfterScroll({});
    }
    ~ScrollHandlersOff()
    {
        m_data.SetBeforeScroll(m_before);
        m_data.SetAfterScroll(m_after);
    }
    ScrollHandlersOff(const ScrollHandlersOff &) = delete;
    ScrollHandlersOff &operator=(const ScrollHandlersOff &) = delete;

private:
    TClientDataSet &m_data;
    TDataSetScrollQuery m_before;
    TDataSetNotifyEvent m_after;
};

// Closes a layout dataset used as a work table when the scope ends, also on errors.
class CloseOnExit
{
public:
    explicit CloseOnExit(TClientDataSet &data) : m_data(data) {}
    ~CloseOnExit() { m_data.Close(); }
    CloseOnExit(const CloseOnExit &) = delete;
    CloseOnExit &operator=(const CloseOnExit &) = delete;

private:
    TClientDataSet &m_data;
};

void CopyField(const TField &from, TField &to)
{
    if (to.IsBlob())
        to.Assign(from);
    else
        to.SetValue(from.Value());
}
} // namespace

TDataSetRW::TDataSetRW(bool changeTracking, TDataSetNotifyEvent afterScroll)
    : m_afterScroll(std::move(afterScroll)), m_changeTracking(changeTracking)
{
}

TDataSetRW::~TDataSetRW()
{
    if (m_data.Active()) {
        m_data.SetBeforeScroll({});
        m_data.SetAfterScroll({});
        m_data.EmptyDataSet();
        m_data.MergeChangeLog();
        m_data.Close();
    }
}

bool TDataSetRW::CreateFromLayout(const TClientDataSet &layout)
{
    m_data.Close();
    m_data.FieldDefs() = layout.FieldDefs();
    QString error;
    if (!m_data.CreateDataSet(&error)) {
        qCWarning(lcTables) << "Cannot create table" << m_tableName << error;
        return false;
    }
    m_data.SetLogChanges(false);
    return true;
}

// Storage.

bool TDataSetRW::LoadFromFile(const QString &fileName)
{
    m_data.Close();
    QString error;
    if (m_data.LoadFromFile(fileName, &error))
        return true;
    qCWarning(lcTables) << "Cannot load table" << m_tableName << error;
    return false;
}

bool TDataSetRW::SaveToFile(const QString &fileName)
{
    if (!m_data.Active())
        return false;
    m_data.MergeChangeLog();
    ClearReadOnlyAttr(fileName);
    QString error;
    if (ReplaceFileContents(fileName, m_data.SaveToBytes(), &error))
        return true;
    qCWarning(lcTables) << "Cannot save table" << m_tableName << error;
    return false;
}

void TDataSetRW::LoadFromContainer()
{
    if (!m_container)
        throw StorageError(QStringLiteral("Table %1 has no container to load from").arg(m_tableName));
    m_container->LoadDataSet(m_tableName, m_data);
    if (!m_data.Active())
        return;
    m_data.SetLogChanges(false);
    if (m_tableName == QLatin1String("SysConfigure"))
        MigrateSysConfigure();
    else
        AddFieldsOlderFilesLack();
}

namespace {
// Fields that older files lack and that the system's writers set with accessors that need them.
struct FieldsOlderFilesLack
{
    const char *table;
    TClientDataSet TDM::*layout;
    std::array<const char *, 4> fields; // unused places are null
};
const FieldsOlderFilesLack kFieldsOlderFilesLack[] = {
    {"MarkJT0", &TDM::CDSJTData, {"ManualSet"}},
    {"MQNG", &TDM::CdsMarkQuoteNG, {"BigPCBCode", "RelateCode", "RelateCodeType"}},
    {"YJNG", &TDM::CdsYJNG, {"FirstNgName"}},
    {"FrameNG", &TDM::CdsFrameNG, {"NA", "NB", "XA", "XB"}},
};
} // namespace

// The loaded layout plus the missing fields as the data module defines them; the rows are copied
// into it by name, so an integer field starts at 0 and the others empty (false, 0.0, ""). Fields
// other than these stay as the file has them, for the accessors that tolerate their absence.
void TDataSetRW::AddFieldsOlderFilesLack()
{
    const FieldsOlderFilesLack *entry = nullptr;
    for (const FieldsOlderFilesLack &e : kFieldsOlderFilesLack)
        if (m_tableName == QLatin1String(e.table))
            entry = &e;
    if (!entry)
        return;
    const TFieldDefs &layout = (TheDM().*(entry->layout)).FieldDefs();
    TClientDataSet wider;
    wider.FieldDefs() = m_data.FieldDefs();
    for (const char *name : entry->fields) {
        if (!name)
            continue;
        const QString field = QString::fromLatin1(name);
        const int at = layout.IndexOf(field);
        if (at >= 0 && wider.FieldDefs().IndexOf(field) < 0)
            wider.FieldDefs().Add(layout[at].Name, layout[at].DataType, layout[at].Size);
    }
    if (wider.FieldDefs().Count() == m_data.FieldDefs().Count())
        return;
    QString error;
    if (!wider.CreateDataSet(&error))
        throw StorageError(
            QStringLiteral("Table %1 cannot take its missing fields: %2").arg(m_tableName, error));
    AllRows all(*this);
    const int rows = m_data.RecordCount();
    CopyRowsByFieldName(m_data, wider);
    if (!wider.Active() || wider.RecordCount() != rows)
        throw StorageError(QStringLiteral("Table %1 cannot take its missing fields").arg(m_tableName));
    qCInfo(lcTables) << "Table" << m_tableName << "gets the fields an older file lacks";
    m_data.CopyDataFrom(wider);
    m_data.SetLogChanges(false);
}

void TDataSetRW::MigrateSysConfigure()
{
    TClientDataSet &layout = TheDM().CDSSysConfigure;
    if (FieldLayoutMatches(m_data, layout))
        return;
    qCInfo(lcTables) << "Bringing table SysConfigure to the current layout";
    CloseOnExit closeLayout(layout);
    layout.Close();
    if (!layout.CreateDataSet())
        return;
    CopyRowsByFieldName(m_data, layout);
    const QByteArray packet = layout.SaveToBytes();
    if (packet.isEmpty())
        return;
    QString error;
    if (!m_data.LoadFromBytes(packet, &error))
        throw StorageError(
            QStringLiteral("Table SysConfigure cannot take the current layout: %1").arg(error));
    m_data.SetLogChanges(false);
    SaveToContainer();
}

void TDataSetRW::SaveToContainer()
{
    if (!m_container)
        throw StorageError(QStringLiteral("Table %1 has no container to save to").arg(m_tableName));
    m_data.MergeChangeLog();
    m_container->SaveDataSet(m_tableName, m_data);
}

bool TDataSetRW::LoadFromClientDataSet(const TClientDataSet &source)
{
    m_data.CopyDataFrom(source);
    return m_data.Active();
}

void TDataSetRW::CopyDataFrom(const TDataSetRW &other)
{
    m_data.CopyDataFrom(other.m_data);
}

void TDataSetRW::ConvertLayout(TClientDataSet &templateDataSet)
{
    const bool wasFiltered = m_data.Filtered();
    const QString filterText = m_data.Filter();
    if (wasFiltered)
        m_data.SetFiltered(false);
    {
        CloseOnExit closeTemplate(templateDataSet);
        templateDataSet.Close();
        if (templateDataSet.CreateDataSet()) {
            if (m_data.Active()) {
                ScrollHandlersOff quiet(m_data);
                const int fieldCount = m_data.FieldCount();
                for (m_data.First(); !m_data.Eof(); m_data.Next()) {
                    templateDataSet.Append();
                    for (int i = 0; i < fieldCount; ++i) {
                        const TField *from = m_data.Fields(i);
                        TField *to = templateDataSet.FindField(from->FieldName());
                        if (!to)
                            continue;
                        try {
                            CopyField(*from, *to);
                        } catch (const EDatabaseError &error) {
                            qCWarning(lcTables)
                                << "Field skipped while converting" << m_tableName << error.Message();
                        }
                    }
                    templateDataSet.Post();
                }
            }
            m_data.CopyDataFrom(templateDataSet);
        }
    }
    if (wasFiltered) {
        m_data.SetFilter(filterText);
        m_data.SetFiltered(true);
    }
}

void TDataSetRW::StopChangeLog()
{
    if (!m_data.Active())
        return;
    m_data.SetLogChanges(false);
    m_data.MergeChangeLog();
}

void TDataSetRW::CancelUpdates()
{
    if (m_data.Active())
        m_data.CancelUpdates();
}

void TDataSetRW::EmptyTable()
{
    if (m_data.Active())
        m_data.EmptyDataSet();
}

void TDataSetRW::Close()
{
    m_data.Close();
}

// Rows and navigation.

bool TDataSetRW::HasRecords() const
{
    return m_data.Active() && m_data.RecordCount() > 0;
}

bool TDataSetRW::IsEditing() const
{
    return m_data.Active() && (m_data.State() == dsEdit || m_data.State() == dsInsert);
}

bool TDataSetRW::Edit()
{
    if (!m_data.Active())
        return false;
    m_data.Edit();
    return true;
}

void TDataSetRW::Append()
{
    if (m_data.Active())
        m_data.Append();
}

bool TDataSetRW::Post()
{
    if (!m_data.Active())
        return false;
    const TDataSetState state = m_data.State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        return true;
    m_data.Post();
    ApplyChangeRule(m_changeTracking, m_tableName, true);
    return true;
}

void TDataSetRW::Delete()
{
    if (!m_data.Active() || m_data.IsEmpty())
        return;
    m_data.Delete();
    ApplyChangeRule(m_changeTracking, m_tableName, false);
}

void TDataSetRW::First()
{
    if (m_data.Active())
        m_data.First();
}

void TDataSetRW::Prior()
{
    if (m_data.Active())
        m_data.Prior();
}

void TDataSetRW::Next()
{
    if (m_data.Active())
        m_data.Next();
}

void TDataSetRW::Last()
{
    if (m_data.Active())
        m_data.Last();
}

bool TDataSetRW::Eof() const
{
    return m_data.Eof();
}

bool TDataSetRW::Bof() const
{
    return m_data.Bof();
}

int TDataSetRW::RecordCount() const
{
    return m_data.Active() ? m_data.RecordCount() : 0;
}

int TDataSetRW::RecNo() const
{
    return m_data.Active() ? m_data.RecNo() : 0;
}

int TDataSetRW::FieldCount() const
{
    return m_data.FieldCount();
}

bool TDataSetRW::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    if (!HasRecords())
        return false;
    return m_data.Locate(keyFields, keyValues, options);
}

TBookmark TDataSetRW::GetBookmark() const
{
    if (!HasRecords())
        return TBookmark{};
    return m_data.GetBookmark();
}

bool TDataSetRW::GotoBookmark(TBookmark &bookmark, bool freeBookmark)
{
    if (!HasRecords() || bookmark.IsEmpty())
        return false;
    if (!m_data.BookmarkValid(bookmark) || !m_data.GotoBookmark(bookmark))
        return false;
    if (freeBookmark)
        bookmark = TBookmark{};
    return true;
}

// Filter, order and links.

bool TDataSetRW::SetFilter(const QString &expression)
{
    if (!m_data.Active())
        return false;
    // A text of blanks filters nothing in the dataset either: it is no filter.
    if (expression.trimmed().isEmpty()) {
        m_data.SetFiltered(false);
        m_data.SetFilter(QString());
        return true;
    }
    if (m_data.Filtered())
        m_data.SetFiltered(false);
    m_data.SetFilter(expression);
    return m_data.SetFiltered(true);
}

QString TDataSetRW::GetFilter() const
{
    return m_data.Filtered() && !m_data.Filter().trimmed().isEmpty() ? m_data.Filter() : QString();
}

bool TDataSetRW::SetIndexFieldNames(const QString &fieldNames)
{
    return m_data.SetIndexFieldNames(fieldNames);
}

void TDataSetRW::SetMaster(TDataSource *source, const QString &masterFields)
{
    m_data.SetMasterFields(masterFields);
    m_data.SetMasterSource(source);
}

void TDataSetRW::GetMaster(TDataSource *&source, QString &masterFields) const
{
    source = m_data.MasterSource();
    masterFields = m_data.MasterFields();
}

void TDataSetRW::BindDataSource(TDataSource *source)
{
    if (source)
        source->SetDataSet(&m_data);
}

void TDataSetRW::EnableAfterScroll(bool enable)
{
    m_data.SetAfterScroll(enable ? m_afterScroll : TDataSetNotifyEvent{});
    m_afterScrollAttached = enable && m_afterScroll;
}

void TDataSetRW::EnableBeforeScroll(bool enable)
{
    m_data.SetBeforeScroll(enable ? m_beforeScroll : TDataSetScrollQuery{});
}

void TDataSetRW::EnableControls(bool enable)
{
    if (enable)
        m_data.EnableControls();
    else
        m_data.DisableControls();
}

// Generic field access.

QVariant TDataSetRW::GetFieldValue(const QString &fieldName) const
{
    if (!HasRecords())
        return QVariant();
    return m_data.FieldByName(fieldName)->Value();
}

bool TDataSetRW::SetFieldValue(const QString &fieldName, const QVariant &value)
{
    if (!IsEditing())
        return false;
    m_data.FieldByName(fieldName)->SetValue(value);
    return true;
}

bool TDataSetRW::SetFieldValueByIndex(int index, const QVariant &value)
{
    if (!IsEditing())
        return false;
    m_data.Fields(index)->SetValue(value);
    return true;
}

TField *TDataSetRW::GetField(int index) const
{
    if (!HasRecords() || index < 0 || index >= m_data.FieldCount())
        return nullptr;
    return m_data.Fields(index);
}

bool TDataSetRW::GetFieldName(int index, QString &name) const
{
    if (index < 0 || index >= m_data.FieldCount())
        return false;
    name = m_data.Fields(index)->FieldName();
    return true;
}

bool TDataSetRW::GetFieldText(int index, int kind, QString &text) const
{
    if (index < 0 || index >= m_data.FieldCount())
        return false;
    const TField *field = m_data.Fields(index);
    if (kind == 1)
        text = field->DisplayLabel();
    else if (kind == 2)
        text = HasRecords() ? field->AsString() : QString();
    return true;
}

bool TDataSetRW::FieldExists(const QString &name) const
{
    const TFieldDefs &defs = m_data.FieldDefs();
    for (int i = 0; i < defs.Count(); ++i)
        if (defs[i].Name == name)
            return true;
    return false;
}

bool TDataSetRW::CopyRecordFrom(const TDataSetRW &other)
{
    if (!IsEditing() || !other.HasRecords())
        return false;
    const TClientDataSet &source = other.m_data;
    std::vector<std::pair<const TField *, TField *>> pairs;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const TField *from = source.Fields(i);
        TField *to = m_data.FindField(from->FieldName());
        if (!to)
            throw EDatabaseError(
                QStringLiteral("%1: Field '%2' not found").arg(m_tableName, from->FieldName()));
        pairs.emplace_back(from, to);
    }
    for (const auto &[from, to] : pairs)
        CopyField(*from, *to);
    return true;
}

KeepRow::KeepRow(TDataSetRW &table)
    : m_table(table), m_afterScroll(table.AfterScrollEnabled()), m_beforeScroll(table.DataSet().BeforeScroll()),
      m_bookmark(table.GetBookmark())
{
    table.EnableAfterScroll(false);
    table.DataSet().SetBeforeScroll({});
}

KeepRow::~KeepRow()
{
    if (!m_table.GotoBookmark(m_bookmark, true))
        m_table.First();
    m_table.DataSet().SetBeforeScroll(std::move(m_beforeScroll));
    m_table.EnableAfterScroll(m_afterScroll);
}

AllRows::AllRows(TDataSetRW &table) : m_table(table), m_row(table)
{
    m_filter = table.GetFilter();
    table.GetMaster(m_master, m_masterFields);
    if (m_master)
        table.SetMaster(nullptr, QString());
    if (!m_filter.isEmpty())
        table.SetFilter(QString());
}

AllRows::~AllRows()
{
    // Also a filter set while it lived goes, when there was none before. The row and the handlers
    // come back afterwards (m_row).
    if (m_table.GetFilter() != m_filter)
        m_table.SetFilter(m_filter);
    if (m_master)
        m_table.SetMaster(m_master, m_masterFields);
}

// Free functions.

bool FieldLayoutMatches(const TClientDataSet &dataSet, const TClientDataSet &templateDataSet)
{
    const TFieldDefs &wanted = templateDataSet.FieldDefs();
    const TFieldDefs &have = dataSet.FieldDefs();
    if (wanted.Count() == 0)
        return false;
    for (int i = 0; i < wanted.Count(); ++i) {
        bool found = false;
        for (int j = 0; j < have.Count() && !found; ++j)
            found = have[j].Name == wanted[i].Name && have[j].DataType == wanted[i].DataType &&
                    have[j].Size >= wanted[i].Size;
        if (!found)
            return false;
    }
    return true;
}

void CopyRowsByFieldName(TClientDataSet &source, TClientDataSet &target)
{
    if (!source.Active() || !target.Active()) {
        source.Close();
        target.Close();
        return;
    }
    const int fieldCount = target.FieldCount();
    std::vector<const TField *> from(fieldCount, nullptr);
    for (int i = 0; i < fieldCount; ++i)
        from[i] = source.FindField(target.Fields(i)->FieldName());
    ScrollHandlersOff quietSource(source);
    ScrollHandlersOff quietTarget(target);
    try {
        for (source.First(); !source.Eof(); source.Next()) {
            target.Append();
            for (int i = 0; i < fieldCount; ++i) {
                TField *to = target.Fields(i);
                bool copied = false;
                if (from[i]) {
                    try {
                        to->Assign(*from[i]);
                        copied = true;
                    } catch (const EDatabaseError &error) {
                        // A value that does not convert to the field's new type counts as missing.
                        qCWarning(lcTables) << "Value not taken over:" << error.Message();
                    }
                }
                if (!copied && to->DataType() == ftInteger)
                    to->SetAsInteger(0);
            }
            target.Post();
        }
    } catch (const EDatabaseError &error) {
        target.Cancel();
        qCWarning(lcTables) << "Row copy ended early:" << error.Message();
    }
}
