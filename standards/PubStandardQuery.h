#pragma once
// What the public standard management window and the customer window decide, apart from their
// widgets: the texts of their own string table, the type filter of the type tree, the quantity
// label, when the main window may open the manager, and the copy of the picked standard's windows.

#include <QPoint>
#include <QSize>
#include <QString>

class TClientDataSet;

namespace PubStandardQuery {

// A text of the windows' own table in the interface language (gLanguage): IDS2 "Input part No.",
// IDS3 "Already have public standard of part No.[%s]", IDS4 "Cannot be deleted", DeleteFailed,
// Quantity "数量:", and the exchange file's ExportFailed, ImportDamaged and ImportFailed (each
// followed by the reason or the part number). Empty for an unknown id.
QString Text(const QString &id);
// IDS3 with the part number.
QString AlreadyHavePartNumber(const QString &partNumber);

// The type chosen in the tree: "0000" for the root node; else the type id of the node's type row
// when its bookmark is still valid; else the previous hint unchanged.
inline const QString kRootType = QStringLiteral("0000");
QString TypeHintOf(bool rootSelected, bool bookmarkValid, const QString &typeId, const QString &previousHint);
// The quantity label: "数量:" and the count.
QString QuantityText(int count);

// Top left corner that centres a panel of panelSize in a window of windowSize: half the
// differences, to the nearest pixel (halves to even).
QPoint CentredPosition(const QSize &windowSize, const QSize &panelSize);

// The main window's action opens the manager only while no test runs and in edit mode.
bool CanOpenManager(bool testRunning, bool editMode);

// Copies the visible rows of source (its filter and master range applied) into target, which gets
// source's layout. False when source is not open.
bool CopyVisibleRows(TClientDataSet &source, TClientDataSet &target);

} // namespace PubStandardQuery
