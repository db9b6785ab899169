/*
 * Writes component type rows and keeps the built-in types present. EnsureDefaults looks up each
 * built-in id, then renames the row it finds or appends a full one, and posts before going on to
 * the next type. A repeated run finds the rows by id and only refreshes their names.
 */
#include "foundation/store/dsCompType.h"

#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kRow[] = {"CompTypeId", "CompTypeName", "ParentTypeId", "PreChar", "SortId"};

// A built-in type. It carries a message id instead of a name, so the text is looked up on each
// run.
struct DefaultType
{
    const char *id;
    const char *preChar;
    const char *messageId;
};
// The order here sets the SortId of appended rows: FreeFrame gets 1, ChipC 3 and IcSide 15.
const DefaultType kDefaults[] = {
    {"FreeFrame", "F", "S3042"}, {"FreeFrameS", "S", "S3043"}, {"ChipC", "C", "S3044"},
    {"ChipR", "R", "S3045"},     {"ChipP", "P", "S3046"},      {"U3", "Q", "S3047"},
    {"U13", "QN", "S3048"},      {"U4", "RN", "S3049"},        {"U5", "RN", "S3050"},
    {"U6", "RN", "S3051"},       {"U8", "RN", "S3052"},        {"SOP", "IC", "S3053"},
    {"QFP", "IC", "S3054"},      {"IcCross", "IC", "S3055"},   {"IcSide", "IC", "S3056"},
};
} // namespace

bool TdsCompType::CreateTable()
{
    return CreateFromLayout(TheDM().CDSCompType);
}

bool TdsCompType::SetRow(const QString &compTypeId, const QString &compTypeName, const QString &parentTypeId,
                         const QString &preChar, double sortId)
{
    return SetFields(*this, kRow, compTypeId, compTypeName, parentTypeId, preChar, sortId);
}

void TdsCompType::EnsureDefaults()
{
    if (!Active())
        return;
    First();
    int position = 0;
    for (const DefaultType &type : kDefaults) {
        // Counts types that already exist too, so a missing ChipR is appended with 4 whichever
        // others are present.
        ++position;
        const QString id = QString::fromLatin1(type.id);
        const QString name = TheMessageTable().Text(QString::fromLatin1(type.messageId));
        if (Locate(QStringLiteral("CompTypeId"), id, loCaseInsensitive)) {
            Edit();
            // Only the name changes; parent, PreChar and SortId of an existing row stay as they
            // are.
            SetFields(*this, {"CompTypeName"}, name);
        } else {
            Append();
            SetRow(id, name, QStringLiteral("0000"), QString::fromLatin1(type.preChar), position);
        }
        // Ends the Edit or the Append above, so each type is stored before the next Locate moves
        // the cursor.
        Post();
    }
}
