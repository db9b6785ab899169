#pragma once
// The exchange file of the public library (".DBS"): the standards of one customer and board kind
// with their windows, image records and pictures, carried from one central library database to
// another. A compound file of data packets: "PubStandardM", "PubStandardD", "PubStandardDImg" and
// the picture blocks "ImgM<n>" of up to 50 standards each, taken in ascending StandardId and named
// after the number of their last standard. An export builds the whole file under a temporary name
// and puts it in place only when complete; an import checks the whole file before it writes
// anything and adds each standard in a transaction of its own. User-interface thread only.

#include <QString>
#include <QStringList>

#include <functional>

class TClientDataSet;
namespace PublicLibraryStore {
class Store;
}

namespace PublicLibraryExchange {

inline constexpr int kBlockSize = 50;

// The file name an exchange file gets: the chosen one when its own name holds "DBS" in any case,
// else the chosen one with ".DBS" appended.
QString ExchangeFileName(const QString &chosen);
// The picture block that covers standard number (from 1) of count standards: "ImgM" followed by
// the number of the block's last standard.
QString PictureBlockName(int number, int count);
// Every block of count standards, in order.
QStringList PictureBlockNames(int count);

// Told the standard being worked on (from 1) and the number of standards.
using Progress = std::function<void(int position, int count)>;

// Writes fileName from every loaded row of list (the standard list, its filter and master range
// ignored) and of windows, the image records of the first standard's customer and board kind
// (loaded into records) and the pictures of the standards, read block by block from the store.
// An old file of that name is replaced only by a complete new one. scratch is used and left
// closed. False with the reason; the old file is then as it was.
bool Export(const QString &fileName, TClientDataSet &list, TClientDataSet &windows, TClientDataSet &records,
            TClientDataSet &scratch, PublicLibraryStore::Store &store, const Progress &progress,
            QString *error = nullptr);

struct ImportReport
{
    QStringList messages; // lines of the message panel: skipped and failed standards
    int imported = 0;
    int skipped = 0; // the target had the part number already
    int failed = 0;  // rolled back
};

// Checks the whole file first: a missing stream or block, a packet that cannot be read, a table
// without the columns the import reads or a block holding more rows than standards it covers ends
// with false and the reason, nothing written and the lists as they were. Otherwise the file's
// customer is made sure of, every standard of the file is added through the store (the picture
// looked up by its StandardId in the block that covers its number) and the lists get the file's
// content: list the standards (an imported one with its picture), windows the window rows,
// records the image records. scratch is used and left closed.
bool Import(const QString &fileName, TClientDataSet &list, TClientDataSet &windows, TClientDataSet &records,
            TClientDataSet &scratch, PublicLibraryStore::Store &store, const Progress &progress,
            ImportReport &report, QString *error = nullptr);

} // namespace PublicLibraryExchange
