#pragma once
// Named operators, kept in "Operator.cds" in the program folder: a binary client-dataset file with
// OperID (the operator's name or number), GroupID (0 Operator, 1 Programmer, 2 Administrator) and
// Psw (stored form of the password, see foundation/PasswordStore.h). A missing file means no named
// operators.
//
// A file in an older layout (a narrower Psw, a missing field) is brought to the current layout when
// loaded. A file that cannot be read gives an empty list; it is moved aside as
// "Operator.cds.unreadable-<time>" before the next save writes a new one, so it is never lost.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsOperator : public TDataSetRW
{
public:
    TdsOperator();

    // Opens the table empty in the current layout.
    bool CreateTable();
    // Loads the file, or opens an empty table when it does not exist or cannot be read. False
    // only when the file exists and could not be read (error tells why).
    bool LoadOperators(const QString &fileName, QString *error = nullptr);
    // Posts a pending change and writes the whole table to the file through a temporary file.
    bool SaveOperators(const QString &fileName, QString *error = nullptr);
    bool LoadFailed() const { return m_loadFailed; }

    // The layout of the file.
    static const TClientDataSet &Layout();

private:
    bool m_loadFailed = false;
};

// Which commands of the operator editor are enabled for the table's state.
struct OperatorCommands
{
    bool add = false;    // open and not inserting
    bool edit = false;   // open, not empty, neither editing nor inserting
    bool cancel = false; // editing or inserting
    bool save = false;   // open
    bool remove = false; // not empty
};
OperatorCommands OperatorCommandState(const TdsOperator &operators);
// The name a group is shown with: 操作员, 编程员, 管理员 in language 1, the English words otherwise;
// the number itself for other values.
QString GroupName(int groupId, int language);

// The message id that refuses a value entered in the operator editor, empty when it may be stored:
// an operator needs a name (OperID not blank), and GroupID is empty or one of 0, 1 and 2.
QString OperatorValueError(const QString &fieldName, const QVariant &value);
// The same for the row being added or edited, empty when there is none or it may be stored.
QString PendingOperatorError(const TdsOperator &operators);

// The program's operator file: <gAppPath>/Operator.cds, found whatever its letter case.
QString OperatorFileName();
