#include "machine/WaitingBoards.h"

#include "foundation/store/MulFile.h"
#include "machine/BoardFiles.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcWaitingBoards, "aoi.machine.board")

namespace {

const QString kBoardStream = QStringLiteral("Board");
const QString kExtension = QStringLiteral(".NG");
constexpr int kNumberDigits = 8;

QRegularExpression BoardFilePattern()
{
    return QRegularExpression(QStringLiteral("^(\\d{%1})\\.NG$").arg(kNumberDigits),
                              QRegularExpression::CaseInsensitiveOption);
}

void DescribeBoard(TClientDataSet &data)
{
    data.FieldDefs().Clear();
    data.FieldDefs().Add(QStringLiteral("BoardTime"), ftDateTime);
    data.FieldDefs().Add(QStringLiteral("ProgName"), ftWideString, 100);
}

void CopyBoard(const BoardTables &from, BoardTableSet &to)
{
    to.mqng.CopyDataFrom(*from.mqng);
    to.jtng.CopyDataFrom(*from.jtng);
    to.yjng.CopyDataFrom(*from.yjng);
    to.frameNg.CopyDataFrom(*from.frameNg);
}

} // namespace

BoardTableSet::BoardTableSet()
{
    mqng.SetTableName(QStringLiteral("MQNG"));
    jtng.SetTableName(QStringLiteral("JtNG"));
    yjng.SetTableName(QStringLiteral("YJNG"));
    frameNg.SetTableName(QStringLiteral("FrameNG"));
}

void BoardTableSet::CreateTables()
{
    mqng.CreateTable();
    jtng.CreateTable();
    yjng.CreateTable();
    frameNg.CreateTable();
}

WaitingBoards::WaitingBoards(const QString &folder) : m_folder(folder)
{
}

void WaitingBoards::Load()
{
    if (m_folder.isEmpty())
        return;
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return !e.file.isEmpty(); }),
        m_entries.end());
    const QRegularExpression pattern = BoardFilePattern();
    QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name);
    std::deque<Entry> onDisk;
    for (const QString &name : names)
        if (pattern.match(name).hasMatch())
            onDisk.push_back({QDir(m_folder).filePath(name), nullptr});
    // Boards on disk came before those that could be kept in memory only.
    for (Entry &e : m_entries)
        onDisk.push_back(std::move(e));
    m_entries = std::move(onDisk);
}

QString WaitingBoards::NextFileName() const
{
    const QRegularExpression pattern = BoardFilePattern();
    qint64 highest = 0;
    for (const QString &name : QDir(m_folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toLongLong());
    }
    return QDir(m_folder).filePath(
        QStringLiteral("%1").arg(highest + 1, kNumberDigits, 10, QLatin1Char('0')) + kExtension);
}

bool WaitingBoards::WriteBoardFile(const BoardTables &tables, TDateTime boardTime, const QString &program,
                                   QString &file, QString &error) const
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        error = QStringLiteral("the folder cannot be made");
        return false;
    }
    file = NextFileName();
    return WriteNgFile(file, tables, &error, [&](TMulFile &container) {
        TClientDataSet board;
        DescribeBoard(board);
        board.CreateDataSet();
        board.Append();
        board.FieldByName(QStringLiteral("BoardTime"))->SetAsFloat(boardTime);
        board.FieldByName(QStringLiteral("ProgName"))->SetAsString(program);
        board.Post();
        if (!container.SaveDataSet(kBoardStream, board))
            throw StorageError(QStringLiteral("Cannot write the board stream"));
    });
}

bool WaitingBoards::Add(const BoardTables &tables, TDateTime boardTime, const QString &program)
{
    QString file, error;
    if (WriteBoardFile(tables, boardTime, program, file, error)) {
        m_entries.push_back({file, nullptr});
        return true;
    }
    qCWarning(lcWaitingBoards) << "The unsaved board is kept in memory only, not in" << m_folder << ":"
                               << error;
    auto board = std::make_shared<WaitingBoard>();
    board->boardTime = boardTime;
    board->program = program;
    CopyBoard(tables, board->tables);
    m_entries.push_back({QString(), board});
    return false;
}

std::unique_ptr<WaitingBoard> WaitingBoards::Oldest() const
{
    if (m_entries.empty())
        return nullptr;
    const Entry &e = m_entries.front();
    auto board = std::make_unique<WaitingBoard>();
    if (e.memory) {
        board->boardTime = e.memory->boardTime;
        board->program = e.memory->program;
        CopyBoard(e.memory->tables.Tables(), board->tables);
        return board;
    }
    try {
        TMulFile container(e.file, false);
        TClientDataSet info;
        if (!container.LoadDataSet(kBoardStream, info) || info.RecordCount() < 1)
            throw StorageError(QStringLiteral("no board stream"));
        info.First();
        board->boardTime = info.FieldByName(QStringLiteral("BoardTime"))->AsFloat();
        board->program = info.FieldByName(QStringLiteral("ProgName"))->AsString();
        BoardTables tables = board->tables.Tables();
        board->tables.CreateTables();
        for (TDataSetRW *table :
             {static_cast<TDataSetRW *>(tables.mqng), static_cast<TDataSetRW *>(tables.jtng),
              static_cast<TDataSetRW *>(tables.yjng), static_cast<TDataSetRW *>(tables.frameNg)}) {
            table->SetContainer(&container);
            table->LoadFromContainer();
            table->SetContainer(nullptr);
        }
    } catch (const std::exception &ex) {
        qCWarning(lcWaitingBoards) << "Cannot read the unsaved board" << e.file << ":" << ex.what();
        return nullptr;
    }
    return board;
}

void WaitingBoards::RemoveOldest()
{
    if (m_entries.empty())
        return;
    const Entry e = m_entries.front();
    m_entries.pop_front();
    if (!e.file.isEmpty() && QFileInfo::exists(e.file) && !QFile::remove(e.file))
        qCWarning(lcWaitingBoards) << "Cannot remove the saved board's copy" << e.file;
}
