/*
 * Parses tab-separated rows into a vector plus a hash from id to row position, and answers lookups
 * by id and language number. A load works on local containers and swaps them in after the last
 * line, so a failure leaves the old rows. The program's main table is filled once on first use,
 * while further tables are made on demand, one per file name. Those further tables use the active
 * language of the main table, so a bound language component switches them all.
 */
#include "foundation/core/MessageTable.h"

#include "foundation/core/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <map>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcMessages, "aoi.foundation.messages")

std::atomic<int> gLanguage{0};

namespace {

constexpr char kRelativeFile[] = "data/messages/Messages.tsv";
// The id plus one cell per language, 1 + 4 = 5; an empty text still needs its tab.
constexpr int kColumns = 1 + MessageTable::kLanguageCount;

} // namespace

bool MessageTable::LoadFromFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open message file %1: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString why;
    if (!LoadFromText(bytes, &why)) {
        if (error)
            *error = QStringLiteral("Message file %1: %2").arg(fileName, why);
        return false;
    }
    return true;
}

bool MessageTable::LoadFromText(const QByteArray &utf8, QString *error)
{
    std::vector<Row> rows;
    QHash<QString, int> index;
    const QList<QByteArray> lines = utf8.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        // Skipped lines still advance n, so the line number in an error matches the file as an
        // editor shows it.
        if (line.isEmpty() || line.startsWith('#') || line.startsWith("id\t"))
            continue;
        const QList<QByteArray> cells = line.split('\t');
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        if (cells.size() != kColumns)
            return fail(QStringLiteral("%1 columns instead of %2").arg(cells.size()).arg(kColumns));
        Row row;
        row.id = QString::fromUtf8(cells[0]);
        if (row.id.isEmpty())
            return fail(QStringLiteral("empty id"));
        if (index.contains(row.id))
            return fail(QStringLiteral("id %1 repeated").arg(row.id));
        for (int l = 0; l < kLanguageCount; ++l)
            row.texts[l] = QString::fromUtf8(cells[l + 1]);
        // Taken before push_back, so the first row gets position 0. Rows are not reordered
        // afterwards, which keeps these positions right.
        index.insert(row.id, static_cast<int>(rows.size()));
        rows.push_back(std::move(row));
    }
    // Both members change together because m_index holds positions in m_rows. No lock is taken, so
    // a load must not overlap lookups on other threads.
    m_rows = std::move(rows);
    m_index = std::move(index);
    return true;
}

QString MessageTable::Cell(const QString &id, int language) const
{
    const auto it = m_index.constFind(id);
    if (it == m_index.constEnd() || language < 1 || language > kLanguageCount)
        return QString();
    return m_rows[*it].texts[language - 1];
}

QString MessageTable::Text(const QString &id, int language) const
{
    const auto it = m_index.constFind(id);
    if (it == m_index.constEnd())
        return QString();
    const Row &row = m_rows[*it];
    if (language >= 1 && language <= kLanguageCount && !row.texts[language - 1].isEmpty())
        return row.texts[language - 1];
    // Also reached for a language outside 1..4, such as 0, not just for an empty cell.
    return row.texts[0];
}

QStringList MessageTable::Ids() const
{
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const Row &row : m_rows)
        ids << row.id;
    return ids;
}

void MessageTable::SetActiveLanguage(int language)
{
    m_active.store(language >= 1 && language <= kLanguageCount ? language : 1);
}

QString ProgramDataFile(const QString &relativeFile)
{
    // With an empty program folder the name would resolve against the current folder, so the
    // installed copy is not looked for.
    if (!gAppPath.isEmpty()) {
        const QString installed = AppFile(relativeFile);
        if (QFileInfo::exists(installed))
            return installed;
    }
    return QStringLiteral(AOI_SOURCE_DIR "/") + relativeFile;
}

QString MessageTableFile()
{
    return ProgramDataFile(QString::fromLatin1(kRelativeFile));
}

const MessageTable &OwnTextTable(const QString &relativeFile)
{
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<MessageTable>> tables;
    // Held during the file load too, so two threads asking for the same new table load it once.
    // The reference returned stays good after unlocking, because entries are never removed.
    const std::lock_guard<std::mutex> lock(guard);
    auto &table = tables[relativeFile];
    // A table whose load failed stays in the map empty, so its file is not tried again and the
    // warning appears once.
    if (!table) {
        table = std::make_unique<MessageTable>();
        QString error;
        if (!table->LoadFromFile(ProgramDataFile(relativeFile), &error))
            qCWarning(lcMessages).noquote() << error;
    }
    return *table;
}

QString OwnText(const QString &relativeFile, const char *id)
{
    return OwnTextTable(relativeFile).Text(QString::fromLatin1(id), TheMessageTable().ActiveLanguage());
}

namespace {

MessageTable &Table()
{
    static MessageTable table;
    return table;
}

std::once_flag gLoaded;

} // namespace

MessageTable &TheMessageTable()
{
    // The lambda returns normally even when the load fails, so the attempt counts as made. A later
    // try goes through ReloadMessageTable.
    std::call_once(gLoaded, [] {
        QString error;
        if (!Table().LoadFromFile(MessageTableFile(), &error))
            qCWarning(lcMessages).noquote() << error;
    });
    return Table();
}

bool ReloadMessageTable(QString *error)
{
    MessageTable &table = TheMessageTable();
    QString why;
    const bool ok = table.LoadFromFile(MessageTableFile(), &why);
    if (!ok) {
        qCWarning(lcMessages).noquote() << why;
        if (error)
            *error = why;
    }
    return ok;
}

bool FontOfLanguage(int language, LanguageFont &font)
{
    static const LanguageFont fonts[MessageTable::kLanguageCount] = {
        {QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"), 10, 0},
        {QStringLiteral("Roman"), QStringLiteral("DejaVu Sans"), 9, 0},
        {QStringLiteral("PMingLiU"), QStringLiteral("Noto Sans CJK TC"), 8, 136},
        {QStringLiteral("MS PGothic"), QStringLiteral("Noto Sans CJK JP"), 8, 128},
    };
    if (language < 1 || language > MessageTable::kLanguageCount)
        return false;
    font = fonts[language - 1];
    return true;
}

TsiLang::TsiLang(QObject *parent, int languageCount, MessageTable *boundTable)
    : QObject(parent), m_count(languageCount), m_table(boundTable)
{
    setObjectName(QStringLiteral("siLang1"));
    if (m_table)
        m_active = m_table->ActiveLanguage();
}

void TsiLang::SetActiveLanguage(int language)
{
    // The component's own count is checked first: with two languages, asking for 3 selects 1 here
    // and in the bound table.
    m_active = language >= 1 && language <= m_count ? language : 1;
    if (m_table)
        m_table->SetActiveLanguage(m_active);
}
