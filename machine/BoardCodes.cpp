#include "machine/BoardCodes.h"

#include "vision/CodeReading.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcBoardCodes, "aoi.machine.codes")

std::vector<QString> gCodeList;

bool StoreCodeWindow(const Bitmap24 &picture, int index, QString &code)
{
    code.clear();
    if (index < 0 || picture.IsEmpty())
        return false;
    bool read = false;
    for (int type = 0; type < static_cast<int>(gCodeTypeNames.size()) && !read; ++type) {
        Bitmap24 work = picture;
        try {
            read = type < 6 ? ReadBarcode1D(work, type, code, 1.5, 8.0, false)
                            : ReadDataCode2D(work, type, code, false);
        } catch (const std::exception &e) {
            qCWarning(lcBoardCodes) << "Reading a code window failed:" << e.what();
            read = false;
        }
    }
    if (!read || code.isEmpty())
        return false;
    if (static_cast<size_t>(index) >= gCodeList.size())
        gCodeList.resize(static_cast<size_t>(index) + 1);
    gCodeList[static_cast<size_t>(index)] = code;
    return true;
}
