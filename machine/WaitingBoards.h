#pragma once
// Boards whose result files could not be written, kept in the order they came until they are saved
// or the user discards them. Each one is a whole file of its own in one folder (the four result
// tables as in its .NG file plus a stream with the board time and the program), so a restart still
// has them; a board that cannot go to that folder either stays in memory. User-interface thread
// only.

#include "foundation/core/DateTime.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardRecords.h"

#include <QString>

#include <deque>
#include <memory>

// The folder of the waiting boards inside the program folder.
inline constexpr char kWaitingBoardsFolder[] = "UnsavedBoards";

// The four result tables of one board, owned.
struct BoardTableSet
{
    TdsMarkQuoteNG mqng;
    TdsJtImg jtng;
    TdsYJNG yjng;
    TdsFrameNG frameNg;

    BoardTableSet();
    // Opens the four tables empty with their layouts.
    void CreateTables();
    BoardTables Tables() { return {&mqng, &jtng, &yjng, &frameNg}; }
};

struct WaitingBoard
{
    TDateTime boardTime = 0;
    QString program;
    BoardTableSet tables;
};

class WaitingBoards
{
public:
    // folder: where the waiting boards are kept ("UnsavedBoards" of the program folder).
    explicit WaitingBoards(const QString &folder);

    const QString &Folder() const { return m_folder; }
    // Lists the boards kept in the folder, oldest first; unreadable files are left alone.
    void Load();
    int Count() const { return static_cast<int>(m_entries.size()); }
    // Keeps a copy of the board after the others; false when it could be kept only in memory.
    bool Add(const BoardTables &tables, TDateTime boardTime, const QString &program);
    // The oldest waiting board, read back; null when none waits or its file cannot be read.
    std::unique_ptr<WaitingBoard> Oldest() const;
    // The oldest board is saved or discarded: it no longer waits.
    void RemoveOldest();

private:
    struct Entry
    {
        QString file;                         // empty: kept in memory only
        std::shared_ptr<WaitingBoard> memory; // the board while it has no file
    };

    QString NextFileName() const;
    bool WriteBoardFile(const BoardTables &tables, TDateTime boardTime, const QString &program, QString &file,
                        QString &error) const;

    QString m_folder;
    std::deque<Entry> m_entries;
};
