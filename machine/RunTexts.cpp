#include "machine/RunTexts.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcRunTexts, "aoi.runtexts")

namespace {
constexpr char kRunTextFile[] = "data/messages/RunTexts.tsv";

// Loaded once: the installed copy beside the program when there is one, else the source tree's.
const MessageTable &RunTextTable()
{
    static MessageTable table;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        QString file = QStringLiteral(AOI_SOURCE_DIR "/") + QString::fromLatin1(kRunTextFile);
        if (!gAppPath.isEmpty()) {
            const QString installed = AppFile(QString::fromLatin1(kRunTextFile));
            if (QFileInfo::exists(installed))
                file = installed;
        }
        QString error;
        if (!table.LoadFromFile(file, &error))
            qCWarning(lcRunTexts).noquote() << error;
    });
    return table;
}
} // namespace

QString RunText(const char *id)
{
    return RunTextTable().Text(QString::fromLatin1(id), TheMessageTable().ActiveLanguage());
}
