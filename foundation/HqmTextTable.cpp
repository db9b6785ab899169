/*
 * Keeps one message table for the whole process, loaded from its file under a once flag, so
 * threads that meet at the first use wait for a single load. The language hook reaches the table
 * through the same accessor and so may itself trigger the load.
 */
#include "foundation/HqmTextTable.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/Paths.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

namespace {
constexpr char kRelativeFile[] = "data/messages/HqmTexts.tsv";
}

QString HqmTextTableFile()
{
    return ProgramDataFile(QString::fromLatin1(kRelativeFile));
}

MessageTable &TheHqmTextTable()
{
    static MessageTable table;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        QString error;
        if (!table.LoadFromFile(HqmTextTableFile(), &error))
            qCWarning(lcSql).noquote() << error;
        // Picks up a language that was set before the hook was registered.
        if (gLanguage.load() > 0)
            table.SetActiveLanguage(gLanguage.load());
    });
    return table;
}

void RegisterHqmLanguageHook()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        gPublicFunc.AddLanguageHook([](int language) { TheHqmTextTable().SetActiveLanguage(language); });
    });
}
