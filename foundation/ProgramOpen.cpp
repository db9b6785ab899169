#include "foundation/ProgramOpen.h"

#include "foundation/ImageHelpers.h"
#include "foundation/ProgramFiles.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/DataSource.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/LearnedImage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

QString gProgTypeId;

namespace {

Q_LOGGING_CATEGORY(lcOpen, "aoi.foundation")

IProgramOpenHost *gHost = nullptr;

// The shield table has no create step of its own.
class ShieldTable : public TdsShield
{
public:
    bool CreateTable() { return CreateFromLayout(TheDM().CDSShield); }
};
bool gOpening = false;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// A resolution above the machine's by more than rounding noise of the stored value.
bool FinerThanMachine(double mmvsp1, double machine)
{
    return mmvsp1 > machine + std::max(1e-6, machine * 1e-9);
}

int Scale(double value, double r)
{
    return static_cast<int>(RoundHalfEven(value * r));
}

int IntOf(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field)).toInt();
}

double FloatOf(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field)).toDouble();
}

QString TextOf(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field)).toString();
}

void Put(TDataSetRW &table, const char *field, const QVariant &value)
{
    table.SetFieldValue(QString::fromLatin1(field), value);
}

// Highest (or lowest, optionally above 0) value of an integer field over every row; fallback when
// no row qualifies. The caller has the table in AllRows.
int Highest(TDataSetRW &table, const char *field, int fallback)
{
    int best = fallback;
    bool any = false;
    for (table.First(); !table.Eof(); table.Next()) {
        const int v = IntOf(table, field);
        best = any ? std::max(best, v) : v;
        any = true;
    }
    return best;
}

int Lowest(TDataSetRW &table, const char *field, int fallback, bool aboveZero)
{
    int best = fallback;
    bool any = false;
    for (table.First(); !table.Eof(); table.Next()) {
        const int v = IntOf(table, field);
        if (aboveZero && v <= 0)
            continue;
        best = any ? std::min(best, v) : v;
        any = true;
    }
    return best;
}

void LoadTable(TMulFile &file, TDataSetRW &table, const char *streamName)
{
    table.SetContainer(&file);
    table.SetTableName(QString::fromLatin1(streamName));
    table.LoadFromContainer();
}

// Appends a copy of the source's current row to target; the caller sets the changed fields and posts.
void AppendCopy(TDataSetRW &target, const TDataSetRW &source)
{
    target.Append();
    if (!target.CopyRecordFrom(source))
        throw std::runtime_error("row copy failed");
}

// The program-list row of a key (case-insensitive); false without a list or a key.
bool LocateListed(const QString &key)
{
    return !key.isEmpty() && gdsProgList && gdsProgList->Active() &&
           gdsProgList->Locate(QStringLiteral("ProgName"), key, loCaseInsensitive);
}

void SaveProgramList()
{
    if (gdsProgList && !gdsProgList->SaveToFile(AppFile(QStringLiteral("MyProgList.cds"))))
        qCWarning(lcOpen) << "program list could not be saved";
}

void FreeDocument()
{
    delete gSideDataManage;
    gSideDataManage = nullptr;
    gProgramOpen = false;
}

QString ThumbnailFile(const QString &progName, const QString &sideName)
{
    return AppFile(QStringLiteral("slt/") + progName + sideName + QStringLiteral(".JPG"));
}

// Every side name of the document can be part of a file name.
// S2463 with the file it is about on a line of its own.
QString LoadingFailedText(const QString &fileName)
{
    return Msg("S2463") + QLatin1Char('\n') + QDir::toNativeSeparators(fileName);
}

bool SideNamesSafe(TdsProgSide &sides)
{
    AllRows all(sides);
    for (sides.First(); !sides.Eof(); sides.Next()) {
        QString name;
        sides.GetSideName(name);
        if (!ProgramOpen::IsSafeFileNamePart(name))
            return false;
    }
    return true;
}

void WriteMissingThumbnails(TdsProgSide &sides)
{
    const bool attached = sides.AfterScrollEnabled();
    sides.EnableAfterScroll(false);
    try {
        for (sides.First(); !sides.Eof(); sides.Next()) {
            QString sideName;
            sides.GetSideName(sideName);
            const QString file = ThumbnailFile(gProgName, sideName);
            if (QFileInfo::exists(file))
                continue;
            ProgramFiles::ForceFolder(AppFile(QStringLiteral("slt")));
            sides.SaveSltToFile(file);
        }
    } catch (const std::exception &e) {
        qCWarning(lcOpen) << "thumbnail not written:" << e.what();
    }
    sides.First();
    sides.EnableAfterScroll(attached);
}

// The file on disk whatever the letter case of its folders and name ("Data" = "data", ".Dat" =
// ".dat"); a relative name is taken inside the program folder.
QString ResolveProgramFile(const QString &fileName)
{
    const QString native = QDir::fromNativeSeparators(fileName);
    if (QFileInfo::exists(native))
        return native;
    if (QDir::isRelativePath(native))
        return AppFile(native);
    const QString app = QDir::fromNativeSeparators(gAppPath);
    if (!app.isEmpty() && native.startsWith(app + QLatin1Char('/')))
        return ResolveCaseInsensitive(app, native.mid(app.size() + 1));
    return QDir::cleanPath(ResolveCaseInsensitive(QStringLiteral("/"), native.mid(1)));
}

struct OpeningGuard
{
    OpeningGuard() { gOpening = true; }
    ~OpeningGuard() { gOpening = false; }
};

// The closing step of a wait window shown by the open, on every way out; closed early before a
// message, which the wait window would otherwise cover.
struct WaitWindow
{
    explicit WaitWindow(const QString &text)
    {
        TheDialogs().ShowWaitWindow(text, true);
        UiPump::ProcessPendingMessages();
    }
    ~WaitWindow() { Close(); }
    void Close()
    {
        if (m_shown)
            TheDialogs().ShowWaitWindow(QString(), false);
        m_shown = false;
    }
    WaitWindow(const WaitWindow &) = delete;
    WaitWindow &operator=(const WaitWindow &) = delete;

private:
    bool m_shown = true;
};

// "Program loading failed." with the file and the reason, one to a line.
QString LoadFailedText(const QString &path, const QString &reason)
{
    return Msg("S2463") + QLatin1Char('\n') + FormatMessage(Msg("S4005"), {QDir::toNativeSeparators(path)}) +
           QLatin1Char('\n') + FormatMessage(Msg("S4006"), {reason});
}

} // namespace

IProgramOpenHost &TheProgramOpenHost()
{
    static IProgramOpenHost base;
    return gHost ? *gHost : base;
}

void SetProgramOpenHost(IProgramOpenHost *host)
{
    gHost = host;
}

namespace ProgramOpen {

bool IsSafeFileNamePart(const QString &name)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    if (name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name)
        if (bad.contains(c) || c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool Opening()
{
    return gOpening;
}

bool Ready()
{
    return gProgramOpen.load() && !gOpening;
}

void OpenProgram(const QString &fileName, int, bool loadOfflineData)
{
    if (gOpening)
        return;
    const OpeningGuard guard;
    IProgramOpenHost &host = TheProgramOpenHost();

    TheStandardHelperHost().FreeFrames();
    host.UncheckShowComps();
    if (gProgramOpen.load() || gSideDataManage) {
        FreeDocument();
        if (host.OfflineStation())
            host.CloseOfflineData();
    }

    QString key;
    if (fileName.right(11).toUpper() != QLatin1String("LOCALDB.DAT")) {
        const QString native = QDir::fromNativeSeparators(fileName);
        key = native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
        key.chop(4);
    }

    const QString path = ResolveProgramFile(fileName);
    if (!QFileInfo(path).isFile()) {
        TheDialogs().ShowDialog(Msg("S2367"), kDialogError, true);
        if (LocateListed(key)) {
            gdsProgList->Delete();
            SaveProgramList();
        }
        return;
    }

    WaitWindow wait(Msg("S1487"));
    gSideDataManage = new TSideDataManage(path);
    bool usable = gProgramOpen.load();
    QString reason = gSideDataManage->LoadError();
    QString progName, progTypeId;
    int dbVer = kCurrentProgDBver;
    const bool hasHeader = usable && gdsProgMain && gdsProgMain->HasRecords();
    if (hasHeader) {
        gdsProgMain->GetTypeAndName(progTypeId, progName);
        gdsProgMain->GetDBver(dbVer);
        // Names read from the file become parts of file names (thumbnails, results).
        usable = IsSafeFileNamePart(progName) && SideNamesSafe(*gSideDataManage->ProgSide);
        if (!usable) {
            qCWarning(lcOpen) << "program file refused for its names:" << path;
            reason = Msg("S4007");
        }
    }
    if (!usable) {
        // The machine stays usable with no program open; the user learns which file failed and why.
        FreeDocument();
        gProgName.clear();
        host.SetMainCaption(QString());
        host.ClearOverview();
        wait.Close();
        TheDialogs().ShowDialog(LoadFailedText(path, reason), kDialogError, true);
        return;
    }

    if (LocateListed(key) && gdsProgList->Edit()) {
        Put(*gdsProgList, "LastOpenDate", DateTimeFromQt(QDateTime::currentDateTime()));
        gdsProgList->Post();
        SaveProgramList();
    }

    if (hasHeader) {
        gProgTypeId = progTypeId;
        gProgName = progName;
        host.SetMainCaption(gProgName + QStringLiteral(",") + gProgTypeId);
        if (dbVer < kCurrentProgDBver) {
            TheDialogs().ShowWaitWindow(Msg("S2459"), true);
            host.UpgradeProgramData();
            TheDialogs().ShowWaitWindow(QString(), false);
        }
    }

    if (host.OfflineStation() && loadOfflineData)
        host.LoadOfflineData();
    if (!host.OfflineStation() || host.OfflineDataLoaded())
        ReduceStandardResolution();

    host.BindNcDataWindow();
    WriteMissingThumbnails(*gSideDataManage->ProgSide);
    host.ResetAfterProgramChange();

    if (gAutoLoadProg.load()) {
        int codes = host.ScannerCodesPerBoard();
        if (codes == 0)
            codes = gSideDataManage->GetCodeCount();
        if (codes == 0)
            codes = 1;
        host.ArmScanner(codes);
    }
}

void ReduceStandardResolution()
{
    if (!gProgramOpen.load() || !gSideDataManage || !gdsStandardM || !gdsStandardD || !gdsStandardImg)
        return;
    const double machine = gPixelsPerMm.load();
    if (machine <= 0)
        return;
    TdsStandardM &stdM = *gdsStandardM;
    TdsStandardD &stdD = *gdsStandardD;
    TdsStandardImg &stdImg = *gdsStandardImg;

    std::vector<int> standards;
    {
        AllRows all(stdM);
        for (stdM.First(); !stdM.Eof(); stdM.Next()) {
            double mmvsp1 = 0;
            stdM.GetMmvsp1(mmvsp1);
            if (FinerThanMachine(mmvsp1, machine))
                standards.push_back(IntOf(stdM, "StandardId"));
        }
    }
    // Without a finer standard the components are left as they are too.
    if (standards.empty())
        return;
    {
        TheDialogs().ShowDialog(FormatMessage(Msg("S3006"), {static_cast<int>(standards.size())}),
                                kDialogWarning, true);
        AllRows allM(stdM), allD(stdD), allImg(stdImg);
        for (const int standardId : standards) {
            if (!stdM.Locate(QStringLiteral("StandardId"), standardId))
                continue;
            double mmvsp1 = 0;
            stdM.GetMmvsp1(mmvsp1);
            if (mmvsp1 <= 0)
                continue;
            const double r = machine / mmvsp1;
            for (stdD.First(); !stdD.Eof(); stdD.Next()) {
                if (IntOf(stdD, "StandardId") != standardId)
                    continue;
                stdD.Edit();
                Put(stdD, "DLeft", Scale(FloatOf(stdD, "DLeft"), r));
                Put(stdD, "DTop", Scale(FloatOf(stdD, "DTop"), r));
                stdD.Post();
                if (TextOf(stdD, "StandardOrLink") != QLatin1String("Register"))
                    continue;
                if (!stdImg.Locate(QStringLiteral("ImgId"), IntOf(stdD, "ImgId")))
                    continue;
                const QString kind = TextOf(stdImg, "InspectKind");
                Bitmap24 picture;
                stdImg.GetCachedImage(picture);
                ImageHelpers::RescaleBitmap(picture, machine, mmvsp1);
                stdImg.Edit();
                if (!IsLearnedKind(kind)) {
                    stdImg.SetCachedImage(picture, kind);
                } else {
                    Bitmap24 packed;
                    ExpandBitmap4x(picture, packed);
                    stdImg.SetCachedImage(packed, kind);
                    Bitmap24 work = picture;
                    ApplyColorMode(work, IntOf(stdImg, "NA"), IntOf(stdImg, "NB"));
                    const QVariant tbnValue = stdImg.GetFieldValue(QStringLiteral("TBN"));
                    const int tbn = tbnValue.isNull() ? 1 : tbnValue.toInt();
                    if (tbn > 1)
                        IncreaseSaturation(work, tbn);
                    Put(stdImg, "pjhd", MeanBrightness(work));
                    Put(stdImg, "StudyQty", 0);
                    Put(stdImg, "Dp", 0.0);
                    Put(stdImg, "DDP", 0.0);
                    Put(stdImg, "DPXS", 1.0);
                }
                Put(stdImg, "Width1", picture.Width());
                Put(stdImg, "Height1", picture.Height());
                for (const char *field : {"DwkL", "DwkT", "DwkW", "DwkH"})
                    Put(stdImg, field, Scale(FloatOf(stdImg, field), r));
                if (kind == QLatin1String("RGLUE") || kind == QLatin1String("SOLDER2")) {
                    Put(stdImg, "ShortFx", Scale(FloatOf(stdImg, "ShortFx"), r));
                    Put(stdImg, "ShortFz", Scale(FloatOf(stdImg, "ShortFz"), r));
                    Put(stdImg, "DPXS", FloatOf(stdImg, "DPXS") * r);
                    Put(stdImg, "TyFz", RoundHalfEven(FloatOf(stdImg, "TyFz")));
                }
                if (kind == QLatin1String("SOLDER") || kind == QLatin1String("SOLDER2") ||
                    kind == QLatin1String("BGA")) {
                    Bitmap24 ez;
                    stdImg.GetCachedEzImage(ez);
                    ImageHelpers::RescaleBitmap(ez, machine, mmvsp1);
                    stdImg.SetCachedEzImage(ez);
                }
                stdImg.Post();
            }
            Bitmap24 own;
            stdM.GetImage(own);
            ImageHelpers::RescaleBitmap(own, machine, mmvsp1);
            int width = 0, height = 0;
            stdM.GetWidthHeight(width, height);
            stdM.Edit();
            stdM.SetMmvsp1(machine);
            if (!own.IsEmpty())
                stdM.SetImage(own);
            stdM.SetWidthHeight(Scale(width, r), Scale(height, r));
            stdM.Post();
        }
    }

    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    TdsNcCompD &windows = *gSideDataManage->NcCompD;
    AllRows allComps(comps), allWindows(windows);
    for (comps.First(); !comps.Eof(); comps.Next()) {
        double mmvsp1 = 0;
        comps.GetMmvsp1(mmvsp1);
        if (!FinerThanMachine(mmvsp1, machine))
            continue;
        const double r = machine / mmvsp1;
        const int yjid = IntOf(comps, "YJID");
        for (windows.First(); !windows.Eof(); windows.Next()) {
            if (IntOf(windows, "YJID") != yjid)
                continue;
            windows.Edit();
            Put(windows, "Width1", Scale(FloatOf(windows, "Width1"), r));
            Put(windows, "Height1", Scale(FloatOf(windows, "Height1"), r));
            windows.Post();
        }
        comps.Edit();
        Put(comps, "Width1", Scale(FloatOf(comps, "Width1"), r));
        Put(comps, "Height1", Scale(FloatOf(comps, "Height1"), r));
        Put(comps, "mmvsp1", machine);
        comps.Post();
    }
}

void MergeProgram(const QString &otherProgName, const QString &newProgName)
{
    if (!gProgramOpen.load() || !gSideDataManage || !gdsProgMain || !gdsStandardM || !gdsStandardD ||
        !gdsStandardImg || !gdsShield || !gdsBlock)
        return;
    if (otherProgName.compare(gProgName, Qt::CaseInsensitive) == 0)
        return;
    if (!IsSafeFileNamePart(otherProgName) || !IsSafeFileNamePart(newProgName))
        return;
    const QString otherFile = AppFile(QStringLiteral("Data/") + otherProgName + QStringLiteral(".dat"));
    if (!QFileInfo(otherFile).isFile())
        return;
    TSideDataManage &doc = *gSideDataManage;

    const int savedDBver = gProgDBver;
    try {
        TMulFile file(otherFile, false);
        TdsProgMain otherM;
        otherM.CreateTable();
        LoadTable(file, otherM, "ProgM");
        int otherDBver = 0;
        otherM.First();
        otherM.GetDBver(otherDBver);
        if (otherDBver <= 28) {
            TheDialogs().ShowDialog(Msg("S2511"), kDialogHint, true);
            return;
        }
        TdsProgSide otherSides;
        otherSides.CreateTable();
        LoadTable(file, otherSides, "ProgSide");
        QString badSide;
        if (!SideNamesSafe(otherSides) || !otherSides.SltblsAllowed(badSide)) {
            TheDialogs().ShowDialog(LoadingFailedText(otherFile), kDialogError, true);
            return;
        }
        TdsProgSide &sides = *doc.ProgSide;
        AllRows allSides(sides);
        if (sides.RecordCount() == 0 || otherSides.RecordCount() == 0) {
            TheDialogs().ShowDialog(Msg("S2514"), kDialogHint, true);
            return;
        }
        if (sides.RecordCount() + otherSides.RecordCount() > 4) {
            TheDialogs().ShowDialog(Msg("S2515"), kDialogHint, true);
            return;
        }
        TdsMarkData otherMarks;
        otherMarks.CreateTable();
        LoadTable(file, otherMarks, "MarkData");
        ShieldTable otherShield;
        otherShield.CreateTable();
        LoadTable(file, otherShield, "Shield");
        TdsBlock otherBlocks;
        otherBlocks.CreateTable();
        LoadTable(file, otherBlocks, "Block");
        TdsJtData otherPositions;
        otherPositions.CreateTable();
        LoadTable(file, otherPositions, "MarkJT0");
        gProgDBver = otherDBver;
        TdsStandardM otherStdM;
        otherStdM.CreateTable();
        otherStdM.SetContainer(&file);
        otherStdM.SetTableName(QStringLiteral("StandardM"));
        otherStdM.LoadWithImages();
        TdsStandardD otherStdD;
        otherStdD.CreateTable();
        LoadTable(file, otherStdD, "StandardD");
        TdsStandardImg otherImg;
        otherImg.CreateTable();
        otherImg.SetContainer(&file);
        otherImg.SetTableName(QStringLiteral("StandardImg"));
        otherImg.LoadWithImages();
        gProgDBver = savedDBver;
        TdsNcCompM otherComps;
        otherComps.CreateTable();
        LoadTable(file, otherComps, "NcCompM");
        TdsNcCompD otherWindows;
        otherWindows.CreateTable();
        LoadTable(file, otherWindows, "NcCompD");

        // Every mark number of the merged program must stay in range; checked before anything changes.
        TdsMarkData &marks = *doc.MarkData;
        int markOffset = 0;
        {
            AllRows allMarks(marks);
            markOffset = marks.RecordCount() == 0 ? 0 : Highest(marks, "MarkID", 0) + 1;
        }
        for (otherMarks.First(); !otherMarks.Eof(); otherMarks.Next()) {
            const int markId = IntOf(otherMarks, "MarkID") + markOffset;
            if (IntOf(otherMarks, "MarkID") < 0 || markId > kMaxMarkID) {
                TheDialogs().ShowDialog(LoadingFailedText(otherFile), kDialogError, true);
                return;
            }
        }

        // Sides: the first free letter each.
        std::map<QString, QString> letters;
        std::vector<QString> used;
        for (sides.First(); !sides.Eof(); sides.Next())
            used.push_back(TextOf(sides, "SideName").toUpper());
        for (otherSides.First(); !otherSides.Eof(); otherSides.Next()) {
            QString letter;
            for (const char *candidate : {"A", "B", "C", "D"})
                if (std::find(used.begin(), used.end(), QLatin1String(candidate)) == used.end()) {
                    letter = QLatin1String(candidate);
                    break;
                }
            used.push_back(letter);
            letters[TextOf(otherSides, "SideName")] = letter;
            AppendCopy(sides, otherSides);
            Put(sides, "SideName", letter);
            sides.Post();
        }
        const auto mapSide = [&](const TDataSetRW &row) {
            const auto it = letters.find(TextOf(row, "SideName"));
            return it == letters.end() ? TextOf(row, "SideName") : it->second;
        };
        ProgramFiles::ForceFolder(AppFile(QStringLiteral("slt")));
        for (sides.First(); !sides.Eof(); sides.Next())
            sides.SaveSltToFile(ThumbnailFile(newProgName, TextOf(sides, "SideName")));

        // Marks.
        {
            AllRows allMarks(marks);
            for (otherMarks.First(); !otherMarks.Eof(); otherMarks.Next()) {
                const int markId = IntOf(otherMarks, "MarkID") + markOffset;
                AppendCopy(marks, otherMarks);
                Put(marks, "MarkID", markId);
                Put(marks, "SideName", mapSide(otherMarks));
                marks.Post();
                doc.AddMark(markId);
                doc.LoadMarkFromTable();
            }
        }

        // Shields, blocks and camera positions count within their side.
        const std::pair<TDataSetRW *, TDataSetRW *> sideOnly[] = {
            {gdsShield, &otherShield}, {gdsBlock, &otherBlocks}, {doc.MarkJT0.get(), &otherPositions}};
        for (const auto &[target, source] : sideOnly) {
            AllRows all(*target);
            for (source->First(); !source->Eof(); source->Next()) {
                AppendCopy(*target, *source);
                Put(*target, "SideName", mapSide(*source));
                target->Post();
            }
        }

        // Standards.
        const StandardTables standards = ProgramStandardTables();
        StandardHelpers::BindStandardTables(standards, false);
        TdsStandardM &stdM = *gdsStandardM;
        TdsStandardD &stdD = *gdsStandardD;
        TdsStandardImg &stdImg = *gdsStandardImg;
        AllRows allStdM(stdM), allStdD(stdD), allImg(stdImg);
        const int standardOffset = stdM.MaxStandardID - Lowest(otherStdM, "StandardId", 0, false) + 1;
        for (otherStdM.First(); !otherStdM.Eof(); otherStdM.Next()) {
            const int newId = IntOf(otherStdM, "StandardId") + standardOffset;
            QByteArray jpeg;
            const bool hasPicture = otherStdM.GetImageJpeg(jpeg);
            stdM.MaxStandardID = std::max(stdM.MaxStandardID, newId);
            stdM.AppendRow();
            if (!stdM.CopyRecordFrom(otherStdM))
                throw std::runtime_error("row copy failed");
            Put(stdM, "StandardId", newId);
            if (hasPicture)
                stdM.SetImageJpeg(jpeg);
            stdM.Post();
        }

        int highestGP = stdImg.MaxGP;
        for (stdImg.First(); !stdImg.Eof(); stdImg.Next())
            highestGP = std::max(highestGP, IntOf(stdImg, "GP"));
        for (stdD.First(); !stdD.Eof(); stdD.Next())
            highestGP = std::max(highestGP, IntOf(stdD, "GP"));
        const int groupOffset = highestGP - Lowest(otherImg, "GP", 1, true) + 1;
        std::map<int, int> imageIds;
        otherImg.SetIndexFieldNames(QStringLiteral("ImgId"));
        for (otherImg.First(); !otherImg.Eof(); otherImg.Next()) {
            const QString kind = TextOf(otherImg, "InspectKind");
            Bitmap24 picture, ez;
            if (IsLearnedKind(kind))
                otherImg.GetCachedPackedImage(picture);
            else
                otherImg.GetCachedImage(picture);
            otherImg.GetCachedEzImage(ez);
            stdImg.AppendNewImage();
            const int newImgId = IntOf(stdImg, "ImgId");
            if (!stdImg.CopyRecordFrom(otherImg))
                throw std::runtime_error("row copy failed");
            Put(stdImg, "ImgId", newImgId);
            Put(stdImg, "StandardId", IntOf(otherImg, "StandardId") + standardOffset);
            const int gp = IntOf(otherImg, "GP");
            if (gp > 0) {
                Put(stdImg, "GP", gp + groupOffset);
                stdImg.MaxGP = std::max(stdImg.MaxGP, gp + groupOffset);
            }
            if (!picture.IsEmpty())
                stdImg.SetCachedImage(picture, kind);
            if (!ez.IsEmpty() && (kind == QLatin1String("SOLDER") || kind == QLatin1String("SOLDER2") ||
                                  kind == QLatin1String("BGA")))
                stdImg.SetCachedEzImage(ez);
            stdImg.Post();
            imageIds[IntOf(otherImg, "ImgId")] = newImgId;
        }
        const auto mapImage = [&](int oldId) {
            const auto it = imageIds.find(oldId);
            return it == imageIds.end() ? oldId : it->second;
        };
        for (otherStdD.First(); !otherStdD.Eof(); otherStdD.Next()) {
            AppendCopy(stdD, otherStdD);
            Put(stdD, "StandardId", IntOf(otherStdD, "StandardId") + standardOffset);
            Put(stdD, "ImgId", mapImage(IntOf(otherStdD, "ImgId")));
            const int gp = IntOf(otherStdD, "GP");
            if (gp > 0)
                Put(stdD, "GP", gp + groupOffset);
            stdD.Post();
        }

        // Components and their windows.
        TdsNcCompM &comps = *doc.NcCompM;
        TdsNcCompD &windows = *doc.NcCompD;
        AllRows allComps(comps), allWindows(windows);
        const int compOffset = gdsProgMain->YJID() - Lowest(otherComps, "YJID", 0, false) + 1;
        int highestYJID = gdsProgMain->YJID();
        for (otherComps.First(); !otherComps.Eof(); otherComps.Next()) {
            AppendCopy(comps, otherComps);
            const int yjid = IntOf(otherComps, "YJID") + compOffset;
            Put(comps, "YJID", yjid);
            Put(comps, "StandardId", IntOf(otherComps, "StandardId") + standardOffset);
            Put(comps, "MarkID", IntOf(otherComps, "MarkID") + markOffset);
            Put(comps, "SideName", mapSide(otherComps));
            comps.Post();
            highestYJID = std::max(highestYJID, yjid);
        }
        gdsProgMain->SetYJID(highestYJID);
        const int highestWindow = std::max(doc.MaxYJIDD(), StandardHelpers::HighestWindowId(windows));
        const int windowOffset = highestWindow - Lowest(otherWindows, "YJIDD", 0, false) + 1;
        int newHighestWindow = highestWindow;
        for (otherWindows.First(); !otherWindows.Eof(); otherWindows.Next()) {
            AppendCopy(windows, otherWindows);
            const int yjidd = IntOf(otherWindows, "YJIDD") + windowOffset;
            Put(windows, "YJID", IntOf(otherWindows, "YJID") + compOffset);
            Put(windows, "YJIDD", yjidd);
            Put(windows, "ImgID", mapImage(IntOf(otherWindows, "ImgID")));
            windows.Post();
            newHighestWindow = std::max(newHighestWindow, yjidd);
        }
        doc.SetMaxYJIDD(newHighestWindow);

        gdsProgMain->First();
        gdsProgMain->Edit();
        gdsProgMain->SetTypeAndName(gProgTypeId.isEmpty() ? TextOf(*gdsProgMain, "ProgTypeId") : gProgTypeId,
                                    newProgName);
        gdsProgMain->Post();
        gProgName = newProgName;
    } catch (const std::exception &e) {
        gProgDBver = savedDBver;
        qCWarning(lcOpen) << "merge stopped:" << e.what();
        TheDialogs().ShowDialog(LoadingFailedText(otherFile), kDialogError, true);
    }
    if (doc.ProgSide)
        doc.ProgSide->First();
}

void CloseProgram()
{
    IProgramOpenHost &host = TheProgramOpenHost();
    if (gProgramOpen.load() || gSideDataManage)
        FreeDocument();
    host.SetMainCaption(QString());
    host.ClearOverview();
    TheStandardHelperHost().FreeFrames();
}

} // namespace ProgramOpen
