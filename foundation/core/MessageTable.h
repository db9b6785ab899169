#pragma once
// The four-language table of user-interface texts, read at start from a UTF-8 data file, and the
// active language of the interface. Lookup is safe from any thread once the table is loaded.
//
// Languages: 1 Simplified Chinese, 2 English, 3 Traditional Chinese, 4 Japanese. A missing text
// falls back to language 1; an unknown id gives an empty text.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <vector>

// The active user-interface language (0 until the start-up data has been read).
extern std::atomic<int> gLanguage;

class MessageTable
{
public:
    static constexpr int kLanguageCount = 4;

    // Replaces the rows by those of the data file; on failure the table keeps its rows and error
    // tells why (file missing, line with a wrong number of columns, empty or repeated id).
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    bool LoadFromText(const QByteArray &utf8, QString *error = nullptr);

    // Text of id in language (1..4), or the Simplified Chinese text when that cell is empty.
    QString Text(const QString &id, int language) const;
    // Text of id in the active language.
    QString Text(const QString &id) const { return Text(id, ActiveLanguage()); }
    // The cell itself, without fall-back; empty for an unknown id or language.
    QString Cell(const QString &id, int language) const;
    bool Contains(const QString &id) const { return m_index.contains(id); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    QStringList Ids() const;

    int ActiveLanguage() const { return m_active.load(); }
    // Languages outside 1..4 select language 1.
    void SetActiveLanguage(int language);

private:
    struct Row
    {
        QString id;
        std::array<QString, kLanguageCount> texts;
    };
    std::vector<Row> m_rows;
    QHash<QString, int> m_index;
    std::atomic<int> m_active{1};
};

// Where the message data file is: <gAppPath>/data/messages/Messages.tsv when it exists there, else
// the copy in the source tree (so tests and the build tree find it).
QString MessageTableFile();

// A data file of the program by its path relative to the program folder: the installed copy under
// gAppPath when there is one, else the copy in the source tree.
QString ProgramDataFile(const QString &relativeFile);

// A table of the program's own texts (not the message table) in the same row format, loaded from
// ProgramDataFile(relativeFile) at first use and kept for the run; a file that cannot be read gives
// an empty table and is logged. Lookups take the active language of the message table.
const MessageTable &OwnTextTable(const QString &relativeFile);
// The text of id in such a table, in the active language of the message table.
QString OwnText(const QString &relativeFile, const char *id);

// The program's table, loaded from MessageTableFile() at first use. A file that cannot be read
// leaves the table empty (every lookup gives an empty text) and is logged.
MessageTable &TheMessageTable();
// Reads the program's table again from MessageTableFile(); false (table unchanged) on failure.
bool ReloadMessageTable(QString *error = nullptr);

// The form font of a language. The Windows font names of the system map to Debian fonts; the
// character set is kept for reference only (texts are Unicode).
struct LanguageFont
{
    QString windowsName;
    QString family;
    int pointSize = 0;
    int charset = 0;
};
// Font of language 1..4; false (font untouched) for other values.
bool FontOfLanguage(int language, LanguageFont &font);

// The language component of a form ("siLang1"): how many languages it has and which is active.
// The component of the message dialog is bound to the program's message table, so switching it
// switches the language of every lookup.
class TsiLang : public QObject
{
    Q_OBJECT
public:
    explicit TsiLang(QObject *parent, int languageCount = MessageTable::kLanguageCount,
                     MessageTable *boundTable = nullptr);
    int LanguageCount() const { return m_count; }
    int ActiveLanguage() const { return m_active; }
    void SetActiveLanguage(int language);

private:
    int m_count;
    int m_active = 1;
    MessageTable *m_table;
};
