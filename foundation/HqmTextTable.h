#pragma once
// The text table of the central-library windows: 46 ids in the row format of the message table,
// some with texts of their own (data/messages/HqmTexts.tsv). Its active language follows the
// interface language through the language hook.

#include "foundation/core/MessageTable.h"

// <gAppPath>/data/messages/HqmTexts.tsv when it exists there, else the copy in the source tree.
QString HqmTextTableFile();
// Loaded at first use, in the interface language; a file that cannot be read leaves it empty and
// is logged.
MessageTable &TheHqmTextTable();
// Lets TPublicFunc::SetLanguage switch the table; registered once, later calls do nothing.
void RegisterHqmLanguageHook();
