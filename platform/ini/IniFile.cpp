/*
 * Keeps a settings file in memory as a list of its lines and answers reads by searching that list,
 * so comments, blank lines and order survive a write. Reload fills the list and sorts rows into
 * headers, key lines and other text; FindSection, SectionEnd and FindKey turn names into indexes
 * for the public methods. The typed readers go through ReadString and the typed writers through
 * WriteString. A change ends in Save, which rewrites the whole file from the list or, inside a
 * batch, only notes that EndBatch has to write.
 */
#include "platform/ini/IniFile.h"

#include "platform/storage/SafeFileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    Reload();
}

void TIniFile::Reload()
{
    m_lines.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QStringList rows = text.split(QLatin1Char('\n'));
    // A file that ends in a newline splits into one extra empty piece. Dropping it keeps Save,
    // which ends every row itself, from adding a blank line at each write.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    for (QString row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        Line line;
        line.text = row;
        const QString trimmed = row.trimmed();
        // "[ Main ] x" gives the section "Main": the name ends at the first closing bracket. This
        // test comes before the key test, so "[a]=b" is a header too.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            line.section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            // Only the first equals sign separates: "path=a=b" has the key "path" and the value
            // "a=b".
            const int eq = trimmed.indexOf(QLatin1Char('='));
            line.key = trimmed.left(eq).trimmed();
            line.value = trimmed.mid(eq + 1).trimmed();
        }
        m_lines.append(line);
    }
}

int TIniFile::FindSection(const QString &section) const
{
    // A null section name marks a line that is no header. The first match wins, so lookups by name
    // do not reach a second header of the same name.
    for (int i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].section.isNull() && m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Gives the index one past the section's last line: the next header or the end of the list.
// Comments and blank lines above the next header therefore count as part of this section.
int TIniFile::SectionEnd(int headerIndex) const
{
    int end = headerIndex + 1;
    while (end < m_lines.size() && m_lines[end].section.isNull())
        ++end;
    return end;
}

int TIniFile::FindKey(const QString &section, const QString &key) const
{
    const int header = FindSection(section);
    if (header < 0)
        return -1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (!m_lines[i].key.isEmpty() && m_lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &fallback) const
{
    const int i = FindKey(section, key);
    return i < 0 ? fallback : m_lines[i].value;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int fallback) const
{
    // A missing key gives empty text, which fails to convert just as malformed text does, so both
    // end in the fallback. "0x1F" loses its prefix and gives 31; "0xFFFFFFFF" does not fit an int
    // and gives the fallback.
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                               : text.toInt(&ok, 10);
    return ok ? value : fallback;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double fallback) const
{
    bool ok = false;
    // The C locale keeps the point as decimal mark whatever the user's locale is.
    const double value = QLocale::c().toDouble(ReadString(section, key, QString()), &ok);
    return ok ? value : fallback;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool fallback) const
{
    const QString text = ReadString(section, key, QString()).toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes") ||
        text == QLatin1String("y"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("false") || text == QLatin1String("no") ||
        text == QLatin1String("n"))
        return false;
    // Any other whole number counts by being non-zero: "2" is true, while "on" does not convert
    // and gives the fallback.
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : fallback;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Line line;
    line.key = key;
    // Trimmed as Reload would trim it, so a read before the next Reload gives the same value as
    // one after it.
    line.value = value.trimmed();
    line.text = key + QLatin1Char('=') + value;
    const int existing = FindKey(section, key);
    if (existing >= 0) {
        line.key = m_lines[existing].key;   // keep the key's spelling in the file
        line.text = line.key + QLatin1Char('=') + value;
        m_lines[existing] = line;
        return Save();
    }
    // FindKey gives -1 for a missing section as well as for a missing key, so the header needs its
    // own lookup.
    int header = FindSection(section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            m_lines.append(Line{});
        Line head;
        head.section = section;
        head.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.append(head);
        header = m_lines.size() - 1;
    }
    // After the section's last key, before any trailing blank lines.
    int insertAt = SectionEnd(header);
    // With the lines "[A]", "x=1", "" and "[B]", the section ends at index 3 and this steps back
    // to 2. The new key lands under "x=1" and the blank line still separates the sections.
    while (insertAt > header + 1 && m_lines[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, line);
    return Save();
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits write 0.1 as "0.1"; a double that needs 16 or 17 digits comes
    // back slightly rounded.
    return WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FindKey(section, key) >= 0;
}

QStringList TIniFile::ReadSections() const
{
    QStringList sections;
    for (const Line &line : m_lines)
        if (!line.section.isNull())
            sections << line.section;
    return sections;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const int header = FindSection(section);
    if (header < 0)
        return keys;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (!m_lines[i].key.isEmpty())
            keys << m_lines[i].key;
    return keys;
}

bool TIniFile::EraseSection(const QString &section)
{
    const int header = FindSection(section);
    // A section that is already absent counts as success and causes no write.
    if (header < 0)
        return true;
    m_lines.remove(header, SectionEnd(header) - header);
    return Save();
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    const int i = FindKey(section, key);
    if (i < 0)
        return true;
    m_lines.remove(i);
    return Save();
}

void TIniFile::BeginBatch()
{
    ++m_batchDepth;
}

bool TIniFile::EndBatch()
{
    if (m_batchDepth == 0)
        return true;
    if (--m_batchDepth > 0)
        return true;
    // The depth is 0 by now, so Save writes the file instead of setting the flag again.
    const bool dirty = m_batchDirty;
    m_batchDirty = false;
    return !dirty || Save();
}

bool TIniFile::Save()
{
    // Inside a batch, true means only that the change is in memory; a disk error shows up in the
    // result of the outermost EndBatch.
    if (m_batchDepth > 0) {
        m_batchDirty = true;
        return true;
    }
    QByteArray bytes;
    // Rows end in CR LF here, whichever ending Reload took off.
    for (const Line &line : m_lines) {
        bytes += line.text.toUtf8();
        bytes += "\r\n";
    }
    SafeFileReplace save(m_fileName);
    if (!save.Begin())
        return false;
    QFile out(save.TempFileName());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return false;
    // Closed before Commit, so the temporary file is complete and no longer open for writing when
    // it takes the old one's place.
    out.close();
    // The new file keeps the rights of the old one (a file holding protected passwords stays private).
    if (QFileInfo::exists(m_fileName))
        QFile::setPermissions(save.TempFileName(), QFileInfo(m_fileName).permissions());
    return save.Commit();
}
