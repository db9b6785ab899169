/*
 * Holds the named operators in a client data set with id, group and stored password, and supplies
 * the rules an operator form needs. LoadOperators and SaveOperators work as a pair through
 * m_loadFailed: a file that could not be read leaves an empty table in memory, and the flag makes
 * the next save move that file aside instead of overwriting it. The remaining functions keep no
 * state; they derive button states, group names and message ids from what they are given.
 */
#include "foundation/OperatorList.h"

#include "foundation/PasswordStore.h"
#include "foundation/core/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLogin)

namespace {
TClientDataSet &OperatorLayout()
{
    // Built once at the first call and never deleted, so the reference stays valid even while
    // static objects are destroyed at exit.
    static TClientDataSet *const layout = [] {
        auto *data = new TClientDataSet;
        data->FieldDefs().Add(QStringLiteral("OperID"), ftString, 30);
        data->FieldDefs().Add(QStringLiteral("GroupID"), ftInteger, 0);
        data->FieldDefs().Add(QStringLiteral("Psw"), ftString, PasswordStore::kStoredPasswordSize);
        return data;
    }();
    return *layout;
}

// True when every field of the layout is present with at least the layout's size.
bool HasCurrentLayout(const TClientDataSet &data)
{
    if (!FieldLayoutMatches(data, OperatorLayout()))
        return false;
    const TField *psw = data.FindField(QStringLiteral("Psw"));
    // A narrower Psw field could not hold the stored form of a password, so such a table counts as
    // outdated; a wider one passes.
    return psw && psw->DataType() == ftString && psw->Size() >= PasswordStore::kStoredPasswordSize;
}
} // namespace

TdsOperator::TdsOperator()
{
    SetTableName(QStringLiteral("Operator"));
}

const TClientDataSet &TdsOperator::Layout()
{
    return OperatorLayout();
}

bool TdsOperator::CreateTable()
{
    return CreateFromLayout(OperatorLayout());
}

bool TdsOperator::LoadOperators(const QString &fileName, QString *error)
{
    m_loadFailed = false;
    // A missing file is a normal first start: the result is an empty table and no error.
    if (!QFileInfo::exists(fileName))
        return CreateTable();
    QString reason;
    Close();
    if (!DataSet().LoadFromFile(fileName, &reason)) {
        qCWarning(lcLogin) << "Operator file cannot be read:" << reason;
        if (error)
            *error = reason;
        // The table is usable but empty from here on. Without the flag, the next save would
        // replace the unreadable file and lose its operators.
        m_loadFailed = true;
        CreateTable();
        return false;
    }
    // With change logging off, edits go straight into the data instead of piling up as a change
    // log.
    DataSet().SetLogChanges(false);
    if (!HasCurrentLayout(DataSet()))
        ConvertLayout(OperatorLayout());
    return true;
}

bool TdsOperator::SaveOperators(const QString &fileName, QString *error)
{
    if (!Active()) {
        if (error)
            *error = QStringLiteral("The operator table is not open");
        return false;
    }
    // A row still being edited is posted first, otherwise its changes would be missing from the
    // file.
    if (IsEditing() && !Post()) {
        if (error)
            *error = QStringLiteral("The operator row cannot be posted");
        return false;
    }
    if (m_loadFailed && QFileInfo::exists(fileName)) {
        // Gives a name such as "Operator.cds.unreadable-20240305-141500". QFile::rename does not
        // overwrite an existing file, so an earlier copy is never lost; when the move fails
        // nothing is written and the flag stays set for the next attempt.
        const QString aside = fileName + QStringLiteral(".unreadable-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        if (!QFile::rename(fileName, aside)) {
            if (error)
                *error = QStringLiteral("The unreadable operator file cannot be moved aside");
            return false;
        }
        qCWarning(lcLogin) << "Unreadable operator file kept as" << aside;
    }
    // Cleared once the bad file is out of the way, so later saves do not move a good file aside.
    m_loadFailed = false;
    if (!SaveToFile(fileName)) {
        if (error)
            *error = QStringLiteral("Cannot write '%1'").arg(fileName);
        return false;
    }
    return true;
}

OperatorCommands OperatorCommandState(const TdsOperator &operators)
{
    OperatorCommands c;
    if (!operators.Active())
        return c;
    const TDataSetState state = operators.DataSet().State();
    const bool inserting = state == dsInsert;
    const bool editing = state == dsEdit;
    // While browsing a table with rows, everything but cancel is enabled; on an empty one only add
    // and save. During an insert, add and edit are off and cancel is on.
    c.add = !inserting;
    c.edit = operators.HasRecords() && !editing && !inserting;
    c.cancel = editing || inserting;
    c.save = true;
    c.remove = operators.HasRecords();
    return c;
}

QString GroupName(int groupId, int language)
{
    static const char *const chinese[] = {"操作员", "编程员", "管理员"};
    static const char *const english[] = {"Operator", "Programmer", "Administrator"};
    // Guards the array index below; an unknown group such as 5 is shown as "5".
    if (groupId < 0 || groupId > 2)
        return QString::number(groupId);
    return QString::fromUtf8(language == 1 ? chinese[groupId] : english[groupId]);
}

QString OperatorFileName()
{
    return AppFile(QStringLiteral("Operator.cds"));
}

// Returns a message id, or an empty text when the value is acceptable. OperID must contain more
// than blanks. GroupID may be empty, but otherwise has to be 0 to 2: "2" passes, while "3" and "x"
// give S4011. Other fields are not checked.
QString OperatorValueError(const QString &fieldName, const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (fieldName.compare(QLatin1String("OperID"), Qt::CaseInsensitive) == 0)
        return text.isEmpty() ? QStringLiteral("S4010") : QString();
    if (fieldName.compare(QLatin1String("GroupID"), Qt::CaseInsensitive) == 0) {
        if (text.isEmpty())
            return QString();
        bool number = false;
        const int group = text.toInt(&number);
        return number && group >= 0 && group <= 2 ? QString() : QStringLiteral("S4011");
    }
    return QString();
}

QString PendingOperatorError(const TdsOperator &operators)
{
    if (!operators.IsEditing())
        return QString();
    // OperID is checked first, so when both fields are wrong S4010 is the one reported.
    for (const char *field : {"OperID", "GroupID"}) {
        const QString name = QString::fromLatin1(field);
        const QString error = OperatorValueError(name, operators.GetFieldValue(name));
        if (!error.isEmpty())
            return error;
    }
    return QString();
}
