// Feeds bytes as one stream of an otherwise sound program file and opens it as the program
// document: the first byte picks the stream, the second the format version, the rest is the
// stream's content (a dataset packet, or anything; nothing leaves the stream out), as it is and
// with a packet's length and checksum repaired. A document that opens is saved, and the saved file
// opened again. Refusals are fine; crashes are not.
#include "PacketRepair.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/storage/CompoundFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
class ShieldTable : public TdsShield
{
public:
    bool Create() { return CreateFromLayout(TheDM().CDSShield); }
};

const char *const kStreams[] = {"ProgM",        "ProgSide",    "MarkData",    "StandardM", "BZImgM1",
                                "StandardD",    "StandardImg", "BZImg1",      "Shield",    "SnPara",
                                "NcCompM",      "NcCompD",     "MarkJT0",     "Block",     "Mark0NcCompM",
                                "Mark0NcCompD", "Mark0JT0",    "Mark1NcCompM"};
const int kVersions[] = {5, 6, 8, 9, 29};

Bitmap24 Picture(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Pixel(x, y)[x % 3] = static_cast<uint8_t>(x * 31 + y * 7);
    return picture;
}

void Put(TMulFile &file, TDataSetRW &table, const char *name)
{
    table.SetContainer(&file);
    table.SetTableName(QString::fromLatin1(name));
    table.SaveToContainer();
}

// A small program: one side, one mark, one standard with a window and an image, one component
// with one window (in the side-wide tables and under mark 0 for the older layouts).
void WriteBase(const QString &path, int dbVer)
{
    TMulFile file(path, true);
    TdsProgMain progM;
    progM.CreateTable();
    progM.Append();
    progM.SetDBver(dbVer);
    progM.Post();
    Put(file, progM, "ProgM");
    TdsProgSide side;
    side.CreateTable();
    side.Append();
    side.SetSideName(QStringLiteral("A"));
    side.SetBoardRect(1, 2, 50, 40, false);
    side.Post();
    Put(file, side, "ProgSide");
    TdsMarkData marks;
    marks.CreateTable();
    marks.Append();
    marks.SetMarkID(0);
    marks.SetSideName(QStringLiteral("A"));
    marks.SetMarkImg(1, Picture(4, 4));
    marks.Post();
    Put(file, marks, "MarkData");
    TdsStandardM standardM;
    standardM.CreateTable();
    standardM.Append();
    standardM.SetStandardID(1);
    standardM.SetImage(Picture(6, 5));
    standardM.Post();
    Put(file, standardM, "StandardM");
    TdsStandardD standardD;
    standardD.CreateTable();
    standardD.Append();
    standardD.SetStandardIdIdd(1, 1);
    standardD.Post();
    Put(file, standardD, "StandardD");
    TdsStandardImg standardImg;
    standardImg.CreateTable();
    standardImg.Append();
    standardImg.SetImgIdStandardId(1, 1);
    standardImg.SetImgInfo(QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("OTHER"),
                           QStringLiteral("N"), QStringLiteral("Y"));
    standardImg.SetImgBlob(Picture(8, 4));
    standardImg.Post();
    Put(file, standardImg, "StandardImg");
    ShieldTable shield;
    shield.Create();
    Put(file, shield, "Shield");
    TdsNcCompM comps;
    comps.CreateTable();
    comps.Append();
    comps.SetYJID(1);
    comps.Post();
    Put(file, comps, dbVer > 6 ? "NcCompM" : "Mark0NcCompM");
    TdsNcCompD windows;
    windows.CreateTable();
    windows.Append();
    windows.SetYjidYjidd(1, 1);
    windows.Post();
    Put(file, windows, dbVer > 6 ? "NcCompD" : "Mark0NcCompD");
}

// Writes the sound program with content as the stream, opens it, saves it and opens the copy.
void Check(const char *stream, int dbVer, const QByteArray &content)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data/P1.Dat"));
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    WriteBase(path, dbVer);
    {
        auto file = CompoundFile::Open(path);
        if (!file)
            std::abort();
        // No content: the stream is left out, as files of other versions do.
        const QString name = QString::fromLatin1(stream);
        const bool written = content.isEmpty() ? (!file->StreamExists(name) || file->DeleteStream(name))
                                               : file->WriteStream(name, content);
        if (!written || !file->Commit())
            std::abort();
    }
    gSideDataManage = new TSideDataManage(path);
    if (gProgramOpen) {
        const QString saved = dir.filePath(QStringLiteral("Data/P2.Dat"));
        const bool ok = gSideDataManage->SaveToFile(saved);
        delete gSideDataManage;
        gSideDataManage = nullptr;
        if (ok) {
            gSideDataManage = new TSideDataManage(saved);
            if (!gProgramOpen)
                std::abort(); // a file the document wrote must open again
        }
    }
    delete gSideDataManage;
    gSideDataManage = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const char *stream = kStreams[data[0] % std::size(kStreams)];
    const int dbVer = kVersions[data[1] % std::size(kVersions)];
    const QByteArray content(reinterpret_cast<const char *>(data) + 2, static_cast<qsizetype>(size - 2));
    CheckAsIsAndRepaired(content, [&](const QByteArray &c) { Check(stream, dbVer, c); });
    return 0;
}
