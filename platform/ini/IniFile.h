#pragma once
// A settings file with Windows INI semantics, as other programs and people edit it: sections and
// keys compare case-insensitively, values are read as written (blanks around them trimmed, nothing
// unescaped), and a write changes only its own line: other sections, keys, comments and blank lines
// stay as they were. Every write goes to disk at once through a temporary file and a rename (a
// batch of writes goes at its end, in one rename).

#include <QString>
#include <QStringList>
#include <QVector>

class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &fallback) const;
    int ReadInteger(const QString &section, const QString &key, int fallback) const;
    double ReadFloat(const QString &section, const QString &key, double fallback) const;
    // "1"/"0" as the system writes them; also accepts true/false, yes/no, y/n.
    bool ReadBool(const QString &section, const QString &key, bool fallback) const;

    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteFloat(const QString &section, const QString &key, double value);
    bool WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;   // the keys of a section, in file order
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &key);

    // Writes between BeginBatch and EndBatch change the file in memory only; EndBatch replaces the
    // file once with all of them, so a save of several keys is never half on disk. Batches nest;
    // the outermost EndBatch writes. False when the file could not be replaced.
    void BeginBatch();
    bool EndBatch();

    // Re-reads the file (another program may have changed it).
    void Reload();

private:
    struct Line
    {
        QString text;      // the line as it stands in the file
        QString section;   // for a section header: its name
        QString key;       // for a key line: its key
        QString value;     // for a key line: its trimmed value
    };

    int FindSection(const QString &section) const;
    int FindKey(const QString &section, const QString &key) const;
    int SectionEnd(int headerIndex) const;
    bool Save();

    QString m_fileName;
    QVector<Line> m_lines;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};
